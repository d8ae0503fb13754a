/*
 * Keeps brushes, pens and fonts in one table shared by the whole process, keyed by handle value.
 * The table's constructor adds the stock objects, which are permanent and stay out of the live
 * count. Other objects are counted from Add until Delete, which refuses while a DC still holds
 * them. Hold keeps that count of holders on the object itself.
 */
#include "gdi/GdiObjectTable.h"

namespace ce {

namespace {
// Object handles never repeat, so a deleted handle stays unknown.
constexpr std::uintptr_t kObjectTag = 0x1;

GdiObject MakeBrush(COLORREF color) {
    GdiObject o{GdiKind::Brush};
    o.brushColor = color;
    return o;
}
GdiObject MakePen(int style, COLORREF color) {
    GdiObject o{GdiKind::Pen};
    o.pen = PenInfo{style, 1, color};
    return o;
}
GdiObject MakeFont(const LOGFONTW& lf) {
    GdiObject o{GdiKind::Font};
    o.font = lf;
    return o;
}
} // namespace

// A longer face name is cut to LF_FACESIZE - 1 characters; the zeroed structure supplies the
// terminator.
LOGFONTW MakeLogFont(const char16_t* face, LONG height, LONG weight) {
    LOGFONTW lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfCharSet = DEFAULT_CHARSET;
    for (int i = 0; face[i] && i < LF_FACESIZE - 1; ++i) {
        lf.lfFaceName[i] = face[i];
    }
    return lf;
}

GdiObjectTable& GdiObjectTable::Instance() {
    static GdiObjectTable table;
    return table;
}

GdiObjectTable::GdiObjectTable() {
    AddStock(WHITE_BRUSH, MakeBrush(RGB(255, 255, 255)));
    AddStock(LTGRAY_BRUSH, MakeBrush(RGB(192, 192, 192)));
    AddStock(GRAY_BRUSH, MakeBrush(RGB(128, 128, 128)));
    AddStock(DKGRAY_BRUSH, MakeBrush(RGB(64, 64, 64)));
    AddStock(BLACK_BRUSH, MakeBrush(RGB(0, 0, 0)));
    GdiObject null{GdiKind::Brush};
    // The flag, not the colour, marks this brush as painting nothing, so GetBrushColor can tell it
    // from a black one.
    null.nullBrush = true;
    AddStock(NULL_BRUSH, null);
    AddStock(WHITE_PEN, MakePen(PS_SOLID, RGB(255, 255, 255)));
    AddStock(BLACK_PEN, MakePen(PS_SOLID, RGB(0, 0, 0)));
    AddStock(NULL_PEN, MakePen(PS_NULL, RGB(0, 0, 0)));
    AddStock(SYSTEM_FONT, MakeFont(MakeLogFont(u"System", -12, FW_NORMAL)));
    AddStock(DEFAULT_GUI_FONT, MakeFont(MakeLogFont(u"System", -12, FW_NORMAL)));
}

HGDIOBJ GdiObjectTable::AddStock(int index, const GdiObject& object) {
    GdiObject o = object;
    // Must be set before Add, which would otherwise count the stock object as live.
    o.permanent = true;
    HGDIOBJ h = Add(o);
    m_stock[index] = h;
    return h;
}

HGDIOBJ GdiObjectTable::Add(const GdiObject& object) {
    // The first key is (1 << 4) | 1 = 0x11 and the next 0x21, so a handle is not null and its
    // number is not used again after deletion.
    std::uintptr_t key = (m_nextKey++ << 4) | kObjectTag;
    m_objects.emplace(key, object);
    if (!object.permanent) {
        ++m_live;
    }
    return reinterpret_cast<HGDIOBJ>(key);
}

// The pointer stays good while other objects are added, but ends when this object is deleted.
GdiObject* GdiObjectTable::Find(HGDIOBJ handle) {
    auto it = m_objects.find(reinterpret_cast<std::uintptr_t>(handle));
    return it == m_objects.end() ? nullptr : &it->second;
}

bool GdiObjectTable::Delete(HGDIOBJ handle) {
    auto it = m_objects.find(reinterpret_cast<std::uintptr_t>(handle));
    if (it == m_objects.end() || it->second.permanent || it->second.holds > 0) {
        return false;
    }
    m_objects.erase(it);
    // Permanent objects were turned away above, so this undoes exactly the increment made in Add.
    --m_live;
    return true;
}

HGDIOBJ GdiObjectTable::Stock(int index) const {
    auto it = m_stock.find(index);
    return it == m_stock.end() ? nullptr : it->second;
}

void GdiObjectTable::Hold(HGDIOBJ handle, int delta) {
    if (GdiObject* o = Find(handle)) {
        o->holds += delta;
    }
}

} // namespace ce
