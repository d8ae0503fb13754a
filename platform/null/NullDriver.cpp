#include "null/NullDriver.h"

#include <cstdlib>

#include "kernel/ReadyDescriptors.h"
#include "null/NullPeer.h"
#include "user/WindowCore.h"

namespace ce {

namespace {
bool IsWide(char16_t c) {
    return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x2E80 && c <= 0xA4CF) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0xD800 && c <= 0xDBFF);
}
// Serves until a driver is installed, in every process that links the null driver.
const bool g_isDefault = (SetDefaultDriver(&NullDriver::Instance()), true);
} // namespace

// Referenced by the link options so this file, and its registration, are always linked.
extern "C" const int ce_null_driver_anchor = g_isDefault ? 1 : 0;

NullDriver& NullDriver::Instance() {
    static NullDriver driver;
    return driver;
}

std::unique_ptr<IWindowPeer> NullDriver::CreatePeer(HWND hwnd) {
    return std::make_unique<NullPeer>(hwnd);
}

int NullDriver::FontPixels(const LOGFONTW& font) {
    int h = std::abs(static_cast<int>(font.lfHeight));
    return h == 0 ? 12 : h;
}

int NullDriver::CharWidth(const LOGFONTW& font, char16_t c) {
    int h = FontPixels(font);
    if (c >= 0xDC00 && c <= 0xDFFF) {
        return 0;
    }
    if (IsWide(c)) {
        return h;
    }
    return h / 2 < 1 ? 1 : h / 2;
}

FontMetrics NullDriver::GetFontMetrics(const LOGFONTW& font) {
    int h = FontPixels(font);
    int half = h / 2 < 1 ? 1 : h / 2;
    return FontMetrics{h, h - h / 4, h / 4, 0, 0, half, h};
}

SIZE NullDriver::MeasureText(const LOGFONTW& font, std::u16string_view text) {
    LONG width = 0;
    for (char16_t c : text) {
        width += CharWidth(font, c);
    }
    return SIZE{width, FontPixels(font)};
}

// Descriptors the UI thread watches (the single-instance listener) are served without
// waiting: whatever is readable now runs.
bool NullDriver::RunReadySources() {
    bool ran = false;
    for (int fd : ReadyDescriptors(IdleSourceFds())) {
        RunIdleSource(fd);
        ran = true;
    }
    return ran;
}

bool NullDriver::WaitForEvents() {
    if (m_woken) {
        m_woken = false;
        return true;
    }
    if (RunReadySources()) {
        return true;
    }
    if (!m_script) {
        return false;
    }
    // The script may replace itself; keep it alive while it runs.
    auto script = m_script;
    return script();
}

// No time passes here: a timed wait is an untimed one.
bool NullDriver::WaitForEventsFor(DWORD) {
    return WaitForEvents();
}

void NullDriver::Wake() {
    ++m_wakes;
    m_woken = true;
}

int NullDriver::MessageBox(HWND owner, std::u16string_view text, std::u16string_view caption,
                           UINT type) {
    MessageBoxCall call{owner, std::u16string(text), std::u16string(caption), type};
    m_boxes.push_back(call);
    if (m_sink) {
        m_sink(call);
    }
    if (m_answer) {
        return m_answer;
    }
    return (type & MB_TYPEMASK) == MB_YESNO ? IDYES : IDOK;
}

void NullDriver::SetCursor(CursorKind cursor) {
    m_cursors.push_back(cursor);
}

void NullDriver::ShowHoldRing(POINT center, int lit, int total) {
    m_rings.push_back(HoldRingCall{center, lit, total});
}

UINT NullDriver::TrackPopupMenu(HWND owner, POINT at, const std::vector<MenuEntry>& entries) {
    m_menus.push_back(MenuCall{owner, at, entries});
    if (!m_chooser) {
        return 0;
    }
    // The chooser may replace itself.
    auto chooser = m_chooser;
    return chooser(m_menus.back());
}

void NullDriver::SetClipboardText(std::u16string_view text) {
    m_clipboard = std::u16string(text);
}

bool NullDriver::GetClipboardText(std::u16string* text) {
    if (!m_clipboard) {
        return false;
    }
    if (text != nullptr) {
        *text = *m_clipboard;
    }
    return true;
}

void NullDriver::Reset() {
    m_answer = 0;
    m_sink = nullptr;
    m_boxes.clear();
    m_cursors.clear();
    m_script = nullptr;
    m_wakes = 0;
    m_woken = false;
    m_pointerDown = false;
    m_rings.clear();
    m_chooser = nullptr;
    m_menus.clear();
    m_clipboard.reset();
}

} // namespace ce
