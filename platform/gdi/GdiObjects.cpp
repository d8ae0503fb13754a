// Brushes, pens and fonts.
#include <cstring>

#include "gdi/DeviceContext.h"
#include "gdi/GdiCore.h"
#include "gdi/GdiObjectTable.h"

using ce::GdiKind;
using ce::GdiObject;
using ce::GdiObjectTable;

HBRUSH CreateSolidBrush(COLORREF color) {
    GdiObject o{GdiKind::Brush};
    // Keeps only the three colour bytes: 0xFF123456 is stored as 0x00123456.
    o.brushColor = color & 0x00FFFFFF;
    return static_cast<HBRUSH>(GdiObjectTable::Instance().Add(o));
}

HPEN CreatePen(int style, int width, COLORREF color) {
    // Other styles are refused with a null handle rather than replaced by a solid pen.
    if (style != PS_SOLID && style != PS_DASH && style != PS_NULL) {
        return nullptr;
    }
    GdiObject o{GdiKind::Pen};
    // A width of 0 or less becomes 1, so a pen that draws is at least one pixel wide.
    o.pen = ce::PenInfo{style, width < 1 ? 1 : width, color & 0x00FFFFFF};
    return static_cast<HPEN>(GdiObjectTable::Instance().Add(o));
}

HFONT CreateFontIndirectW(const LOGFONTW* lf) {
    if (!lf) {
        return nullptr;
    }
    GdiObject o{GdiKind::Font};
    o.font = *lf;
    // The caller's face name may fill the whole array, so the copy is cut to end in a zero.
    o.font.lfFaceName[LF_FACESIZE - 1] = 0;
    return static_cast<HFONT>(GdiObjectTable::Instance().Add(o));
}

HGDIOBJ GetStockObject(int index) {
    return GdiObjectTable::Instance().Stock(index);
}

BOOL DeleteObject(HGDIOBJ object) {
    auto& table = GdiObjectTable::Instance();
    GdiObject* o = table.Find(object);
    if (!o) {
        return FALSE;
    }
    // Deleting a permanent object reports success yet leaves it in place. This must be asked
    // first, because the table's Delete answers false for such objects.
    if (o->permanent) {
        return TRUE;
    }
    // Fails while a DC or one of its saved states still holds the object; select another one
    // first.
    return table.Delete(object) ? TRUE : FALSE;
}

int GetObjectW(HGDIOBJ object, int size, LPVOID buffer) {
    GdiObject* o = GdiObjectTable::Instance().Find(object);
    if (!o) {
        return 0;
    }
    switch (o->kind) {
    case GdiKind::Pen: {
        // The width travels in the x of the point; y is 0.
        LOGPEN pen{static_cast<UINT>(o->pen.style), POINT{o->pen.width, 0}, o->pen.color};
        // A null buffer asks for the size needed, whatever size was passed. Each kind of object
        // answers this way.
        if (!buffer) {
            return static_cast<int>(sizeof pen);
        }
        // Pens and brushes are copied whole or not at all, unlike fonts below.
        if (size < int(sizeof pen)) {
            return 0;
        }
        std::memcpy(buffer, &pen, sizeof pen);
        return static_cast<int>(sizeof pen);
    }
    case GdiKind::Brush: {
        LOGBRUSH brush{o->nullBrush ? BS_NULL : BS_SOLID, o->brushColor, 0};
        if (!buffer) {
            return static_cast<int>(sizeof brush);
        }
        if (size < int(sizeof brush)) {
            return 0;
        }
        std::memcpy(buffer, &brush, sizeof brush);
        return static_cast<int>(sizeof brush);
    }
    case GdiKind::Font:
        if (!buffer) {
            return static_cast<int>(sizeof(LOGFONTW));
        }
        // A negative size must stop here: converted to size_t for the copy it would become huge.
        if (size <= 0) {
            return 0;
        }
        // As on Windows, a short buffer takes the start of the structure.
        size = size < int(sizeof(LOGFONTW)) ? size : static_cast<int>(sizeof(LOGFONTW));
        std::memcpy(buffer, &o->font, static_cast<size_t>(size));
        return size;
    }
    return 0;
}

// The object's kind picks the slot of the DC state to replace, so selecting a pen leaves brush and
// font alone. An unknown DC or object changes nothing and returns null.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object) {
    ce::DeviceContext* dc = ce::DeviceContext::Find(hdc);
    GdiObject* o = GdiObjectTable::Instance().Find(object);
    if (!dc || !o) {
        return nullptr;
    }
    switch (o->kind) {
    case GdiKind::Pen:
        return dc->Select(&ce::DcState::pen, object);
    case GdiKind::Brush:
        return dc->Select(&ce::DcState::brush, object);
    case GdiKind::Font:
        return dc->Select(&ce::DcState::font, object);
    }
    return nullptr;
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT type) {
    ce::DeviceContext* dc = ce::DeviceContext::Find(hdc);
    if (!dc) {
        return nullptr;
    }
    switch (type) {
    case OBJ_PEN:
        return dc->State().pen;
    case OBJ_BRUSH:
        return dc->State().brush;
    case OBJ_FONT:
        return dc->State().font;
    default:
        return nullptr;
    }
}

int GdiGetLiveObjectCount() {
    return GdiObjectTable::Instance().LiveCount();
}

namespace ce {

// The kind is checked because a font handle may really name a pen or brush. The result points into
// the table and is good only while the font exists.
const LOGFONTW* GetFontInfo(HFONT font) {
    GdiObject* o = GdiObjectTable::Instance().Find(font);
    return o && o->kind == GdiKind::Font ? &o->font : nullptr;
}

HFONT GetSystemFont() {
    return static_cast<HFONT>(GdiObjectTable::Instance().Stock(SYSTEM_FONT));
}

// Dereferences without a check: this relies on the table's constructor adding SYSTEM_FONT and on
// Delete refusing permanent objects.
const LOGFONTW& SystemLogFont() {
    return *GetFontInfo(GetSystemFont());
}

HBRUSH CreatePermanentBrush(COLORREF color) {
    GdiObject o{GdiKind::Brush};
    o.brushColor = color;
    // Keeps the brush out of the live count as well as protecting it from deletion.
    o.permanent = true;
    return static_cast<HBRUSH>(GdiObjectTable::Instance().Add(o));
}

// The colour is written only on success, and may be null when the caller just wants to know
// whether the brush paints. Rectangle uses the result to decide about filling.
bool GetBrushColor(HBRUSH brush, COLORREF* color) {
    GdiObject* o = GdiObjectTable::Instance().Find(brush);
    if (!o || o->kind != GdiKind::Brush || o->nullBrush) {
        return false;
    }
    if (color) {
        *color = o->brushColor;
    }
    return true;
}

void CountLiveObject(int delta) {
    GdiObjectTable::Instance().CountForeign(delta);
}

} // namespace ce
