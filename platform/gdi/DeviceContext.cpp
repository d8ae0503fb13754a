/*
 * Maps HDC handles to live DCs, keeps each DC's current and saved states, and remembers which clip
 * each surface was last sent. Add issues a handle, Find resolves it, and Remove retires it and
 * deletes the DC. Each state, current or saved, counts one hold on its pen, brush and font in
 * GdiObjectTable, so code that copies, replaces or drops a state must adjust the holds with it.
 * Prepare comes before drawing and brings the surface's clip up to date.
 */
#include "gdi/DeviceContext.h"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "gdi/GdiCore.h"
#include "gdi/GdiObjectTable.h"

namespace ce {

namespace {
constexpr std::uintptr_t kDcTag = 0x2;

struct DcTable {
    std::unordered_map<std::uintptr_t, DeviceContext*> dcs;
    std::uintptr_t nextKey = 1;
};
DcTable& Dcs() {
    static DcTable table;
    return table;
}

// What clip each surface was last given, and by how many DCs it is in use: a surface may be
// shared by nested DCs (a list's paint DC handed to its parent's DrawItem).
struct SurfaceClip {
    // When known is false nothing has been sent yet; known with an empty clip means the surface
    // was told to draw unclipped.
    int users = 0;
    bool known = false;
    std::optional<RECT> clip;
};
std::map<IPaintSurface*, SurfaceClip>& SurfaceClips() {
    static std::map<IPaintSurface*, SurfaceClip> clips;
    return clips;
}

bool SameClip(const std::optional<RECT>& a, const std::optional<RECT>& b) {
    if (a.has_value() != b.has_value()) {
        return false;
    }
    return !a || (a->left == b->left && a->top == b->top && a->right == b->right &&
                  a->bottom == b->bottom);
}

RECT Intersect(const RECT& a, const RECT& b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    // Edges are exclusive, so 0 to 10 and 10 to 20 share nothing. Every empty result becomes the
    // same zero rectangle, which lets SameClip see two empty clips as equal.
    if (r.right <= r.left || r.bottom <= r.top) {
        r = RECT{0, 0, 0, 0};
    }
    return r;
}
} // namespace

DeviceContext::DeviceContext(IPaintSurface* surface, const RECT* baseClip, HGDIOBJ font,
                             bool memory)
    : m_surface(surface), m_memory(memory) {
    if (baseClip) {
        m_baseClip = *baseClip;
    }
    auto& table = GdiObjectTable::Instance();
    m_state.pen = table.Stock(BLACK_PEN);
    m_state.brush = table.Stock(WHITE_BRUSH);
    m_state.font = font;
    // The first hold on the starting objects; the destructor gives it back, along with those of
    // states still saved.
    HoldState(m_state, +1);
    if (m_surface) {
        ++SurfaceClips()[m_surface].users;
    }
}

DeviceContext::~DeviceContext() {
    HoldState(m_state, -1);
    for (const DcState& s : m_saved) {
        HoldState(s, -1);
    }
    if (m_surface) {
        auto it = SurfaceClips().find(m_surface);
        // The record goes with its last DC, so a later surface at the same address does not
        // inherit a stale clip.
        if (it != SurfaceClips().end() && --it->second.users <= 0) {
            SurfaceClips().erase(it);
        }
    }
}

DeviceContext* DeviceContext::Find(HDC hdc) {
    auto& table = Dcs();
    auto it = table.dcs.find(reinterpret_cast<std::uintptr_t>(hdc));
    return it == table.dcs.end() ? nullptr : it->second;
}

HDC DeviceContext::Add(DeviceContext* dc) {
    auto& table = Dcs();
    // The counter sits above the four tag bits: the first handle is 0x12, the next 0x22, and none
    // is null.
    std::uintptr_t key = (table.nextKey++ << 4) | kDcTag;
    table.dcs.emplace(key, dc);
    return reinterpret_cast<HDC>(key);
}

void DeviceContext::Remove(HDC hdc) {
    auto& table = Dcs();
    auto it = table.dcs.find(reinterpret_cast<std::uintptr_t>(hdc));
    if (it == table.dcs.end()) {
        return;
    }
    DeviceContext* dc = it->second;
    // The entry goes first, so Find no longer returns the DC while it is being destroyed.
    table.dcs.erase(it);
    delete dc;
}

void DeviceContext::HoldState(const DcState& state, int delta) {
    auto& table = GdiObjectTable::Instance();
    table.Hold(state.pen, delta);
    table.Hold(state.brush, delta);
    table.Hold(state.font, delta);
}

// The member pointer picks which of pen, brush or font to replace.
HGDIOBJ DeviceContext::Select(HGDIOBJ DcState::*slot, HGDIOBJ object) {
    auto& table = GdiObjectTable::Instance();
    HGDIOBJ previous = m_state.*slot;
    // The new object is held before the old one is released, so selecting the same object again
    // never lowers its count in between.
    table.Hold(object, +1);
    table.Hold(previous, -1);
    m_state.*slot = object;
    return previous;
}

int DeviceContext::Save() {
    m_saved.push_back(m_state);
    HoldState(m_state, +1);
    return static_cast<int>(m_saved.size());
}

bool DeviceContext::Restore(int level) {
    int count = static_cast<int>(m_saved.size());
    // With three states saved, level -1 and level 3 both give index 2, and level 1 gives index 0.
    // Level 0 gives -1 and is refused.
    int index = level < 0 ? count + level : level - 1;
    if (index < 0 || index >= count) {
        return false;
    }
    HoldState(m_state, -1);
    m_state = m_saved[index];
    // Restoring an older level also discards the newer ones, whose holds must be released before
    // the stack is cut.
    for (int i = index + 1; i < count; ++i) {
        HoldState(m_saved[i], -1);
    }
    // The restored state's holds move from the saved copy to the current one.
    m_saved.resize(index);
    return true;
}

// A missing clip sets no limit, so the other one applies alone; with neither, the result is empty
// and drawing is unclipped.
std::optional<RECT> DeviceContext::EffectiveClip() const {
    if (m_baseClip && m_state.clip) {
        return Intersect(*m_baseClip, *m_state.clip);
    }
    return m_state.clip ? m_state.clip : m_baseClip;
}

IPaintSurface* DeviceContext::Prepare(const std::optional<RECT>& clip) {
    if (!m_surface) {
        return nullptr;
    }
    SurfaceClip& sent = SurfaceClips()[m_surface];
    // The comparison is with what the surface last received, not with what this DC last sent,
    // because another DC sharing the surface may have changed the clip since.
    if (!sent.known || !SameClip(sent.clip, clip)) {
        m_surface->SetClip(clip ? &*clip : nullptr);
        sent.known = true;
        sent.clip = clip;
    }
    return m_surface;
}

RECT DeviceContext::ToDevice(const RECT& r) const {
    return RECT{r.left + m_state.origin.x, r.top + m_state.origin.y, r.right + m_state.origin.x,
                r.bottom + m_state.origin.y};
}

const LOGFONTW& DeviceContext::Font() const {
    const LOGFONTW* lf = GetFontInfo(static_cast<HFONT>(m_state.font));
    // The system font stands in when the selected font has no information; its own lookup must
    // succeed, as the result is dereferenced directly.
    return lf ? *lf : *GetFontInfo(GetSystemFont());
}

} // namespace ce
