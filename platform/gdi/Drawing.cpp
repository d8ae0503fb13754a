// Rectangles and lines.
#include <utility>

#include "gdi/DeviceContext.h"
#include "gdi/GdiCore.h"
#include "gdi/GdiObjectTable.h"

using ce::DeviceContext;
using ce::GdiObjectTable;

namespace {

// Corners may come in either order: (10, 10, 4, 2) becomes (4, 2, 10, 10), so the emptiness test
// in Rectangle sees a real width and height.
RECT Ordered(RECT r) {
    if (r.right < r.left) {
        std::swap(r.left, r.right);
    }
    if (r.bottom < r.top) {
        std::swap(r.top, r.bottom);
    }
    return r;
}

// Null means no outline: the handle is unknown or the pen's style is PS_NULL. Otherwise the
// pointer leads into the object table's own entry, so use it at once and do not keep it.
const ce::PenInfo* SelectedPen(DeviceContext* dc) {
    ce::GdiObject* pen = GdiObjectTable::Instance().Find(dc->State().pen);
    return pen && pen->pen.style != PS_NULL ? &pen->pen : nullptr;
}

} // namespace

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
    DeviceContext* dc = DeviceContext::Find(hdc);
    if (!dc) {
        return FALSE;
    }
    RECT r = dc->ToDevice(Ordered(RECT{left, top, right, bottom}));
    const ce::PenInfo* pen = SelectedPen(dc);
    COLORREF brushColor = 0;
    bool filled = ce::GetBrushColor(static_cast<HBRUSH>(dc->State().brush), &brushColor);
    // Without an outline Windows fills one pixel less to the right and below.
    if (!pen) {
        // With no pen, (0, 0, 10, 10) fills 9 by 9 pixels, and a box one pixel wide becomes empty
        // and is dropped below.
        --r.right;
        --r.bottom;
    }
    // Having nothing to paint still counts as success.
    if (r.right <= r.left || r.bottom <= r.top || (!pen && !filled)) {
        return TRUE;
    }
    if (ce::IPaintSurface* s = dc->Prepare()) {
        s->Rectangle(r, pen, filled ? &brushColor : nullptr);
    }
    return TRUE;
}

BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT previous) {
    DeviceContext* dc = DeviceContext::Find(hdc);
    if (!dc) {
        return FALSE;
    }
    if (previous) {
        *previous = dc->State().position;
    }
    dc->State().position = POINT{x, y};
    return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y) {
    DeviceContext* dc = DeviceContext::Find(hdc);
    if (!dc) {
        return FALSE;
    }
    POINT from = dc->State().position;
    // The position moves before the pen and surface are looked at, so a line that draws nothing
    // still advances it. It is kept in logical units and gets the origin added only when drawn.
    dc->State().position = POINT{x, y};
    const ce::PenInfo* pen = SelectedPen(dc);
    if (!pen) {
        return TRUE;
    }
    if (ce::IPaintSurface* s = dc->Prepare()) {
        s->Line(dc->ToDevice(from.x, from.y), dc->ToDevice(x, y), *pen);
    }
    return TRUE;
}
