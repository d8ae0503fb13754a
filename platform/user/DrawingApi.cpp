// Drawing that lives in USER: filled and framed rectangles, focus rectangles and DrawTextW.
#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "gdi/GdiCore.h"
#include "user/TextLayout.h"
#include "user/WinUser.h"

namespace {

// Draws filled and framed rectangles, focus rectangles and text for a device context. The drawing
// calls check their arguments, shift the caller's rectangle by the viewport origin and hand the
// result to the context's paint surface. A context without a surface still reports success, with
// nothing drawn. Text is first split into lines by TextLayout, and that result serves both
// measuring and drawing.
RECT Offset(const RECT& r, POINT origin) {
    return RECT{r.left + origin.x, r.top + origin.y, r.right + origin.x, r.bottom + origin.y};
}

// An inverted rectangle counts as empty; it is not turned round.
bool IsEmpty(const RECT& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

// A brush handle, or a system colour index plus one as FillRect takes it.
bool BrushColor(HBRUSH brush, COLORREF* color) {
    auto value = reinterpret_cast<std::uintptr_t>(brush);
    // Small values are colour indexes plus one, so that index 0 differs from a null brush: 6 means
    // GetSysColor(5). Other values, null included, go to GetBrushColor.
    if (value >= 1 && value <= 32) {
        *color = GetSysColor(static_cast<int>(value - 1));
        return true;
    }
    return ce::GetBrushColor(brush, color);
}

// A negative count means the text ends at its terminator. Otherwise the count is taken as given,
// and no terminator is needed.
std::u16string_view TextOf(LPCWSTR text, int count) {
    if (!text) {
        return {};
    }
    if (count < 0) {
        return std::u16string_view(text);
    }
    return std::u16string_view(text, static_cast<std::size_t>(count));
}

} // namespace

int FillRect(HDC hdc, LPCRECT rect, HBRUSH brush) {
    POINT origin{};
    COLORREF color = 0;
    if (!GetViewportOrgEx(hdc, &origin) || !rect || !BrushColor(brush, &color)) {
        return 0;
    }
    RECT r = Offset(*rect, origin);
    // Nothing to paint is a success, unlike a bad context, rectangle or brush.
    if (IsEmpty(r)) {
        return 1;
    }
    if (ce::IPaintSurface* s = ce::GetDrawingSurface(hdc, nullptr)) {
        s->FillRect(r, color);
    }
    return 1;
}

// The frame is one pixel wide and lies inside the rectangle. In a 10 by 5 rectangle the top and
// bottom rows span the full width and the sides fill the 3 rows between, so no pixel is painted
// twice.
int FrameRect(HDC hdc, LPCRECT rect, HBRUSH brush) {
    POINT origin{};
    COLORREF color = 0;
    if (!GetViewportOrgEx(hdc, &origin) || !rect || !BrushColor(brush, &color)) {
        return 0;
    }
    RECT r = Offset(*rect, origin);
    if (IsEmpty(r)) {
        return 1;
    }
    if (ce::IPaintSurface* s = ce::GetDrawingSurface(hdc, nullptr)) {
        s->FillRect(RECT{r.left, r.top, r.right, r.top + 1}, color);
        // At a height of one the top row is already the whole frame.
        if (r.bottom - r.top > 1) {
            s->FillRect(RECT{r.left, r.bottom - 1, r.right, r.bottom}, color);
        }
        if (r.bottom - r.top > 2) {
            s->FillRect(RECT{r.left, r.top + 1, r.left + 1, r.bottom - 1}, color);
            if (r.right - r.left > 1) {
                s->FillRect(RECT{r.right - 1, r.top + 1, r.right, r.bottom - 1}, color);
            }
        }
    }
    return 1;
}

BOOL DrawFocusRect(HDC hdc, LPCRECT rect) {
    POINT origin{};
    if (!GetViewportOrgEx(hdc, &origin) || !rect) {
        return FALSE;
    }
    RECT r = Offset(*rect, origin);
    if (IsEmpty(r)) {
        return TRUE;
    }
    if (ce::IPaintSurface* s = ce::GetDrawingSurface(hdc, nullptr)) {
        s->DrawFocusRect(r);
    }
    return TRUE;
}

int DrawTextW(HDC hdc, LPCWSTR text, int count, LPRECT rect, UINT format) {
    const LOGFONTW* font = ce::GetDCFont(hdc);
    POINT origin{};
    // Null text is accepted only with a count of zero.
    if (!font || !rect || (count != 0 && !text)) {
        return 0;
    }
    GetViewportOrgEx(hdc, &origin);
    std::u16string_view all = TextOf(text, count);
    ce::TextLayout layout(*font, format);
    int lineHeight = layout.LineHeight();
    std::vector<ce::TextLayout::Line> lines =
        layout.Lines(all, static_cast<int>(rect->right - rect->left));
    int height = lineHeight * static_cast<int>(lines.size());

    // Measures without drawing: left and top stay, right follows the widest line and bottom the
    // line count.
    if (format & DT_CALCRECT) {
        int width = 0;
        for (const auto& line : lines) {
            width = std::max(width, line.width);
        }
        rect->right = rect->left + width;
        rect->bottom = rect->top + height;
        return height;
    }

    COLORREF textColor = GetTextColor(hdc);
    COLORREF bkColor = GetBkColor(hdc);
    int bkMode = GetBkMode(hdc);
    ce::IPaintSurface* s = ce::GetDrawingSurface(hdc, nullptr);
    UINT drawn = format & ~DT_CALCRECT;
    // One line goes to the surface as the caller gave it; more lines go one by one.
    bool oneLine = (format & DT_SINGLELINE) ||
                   (lines.size() == 1 && lines[0].start == 0 && lines[0].length == all.size());
    // The surface gets the whole rectangle and the original flags, so vertical alignment is left
    // to it.
    if (oneLine) {
        if (s) {
            s->DrawText(Offset(*rect, origin), all, drawn, *font, textColor, bkMode, bkColor);
        }
        if (format & DT_SINGLELINE) {
            int box = static_cast<int>(rect->bottom - rect->top);
            if (format & DT_BOTTOM) {
                return box;
            }
            // The value returned is the distance from the top of the rectangle to the bottom of
            // the text: a box of 40 and a line of 16 give 12 + 16 = 28.
            if (format & DT_VCENTER) {
                return (box - lineHeight) / 2 + lineHeight;
            }
        }
        return height;
    }
    // Each row gets a rectangle of its own, so breaking and vertical alignment must not be applied
    // a second time.
    UINT lineFormat = (drawn & ~(DT_VCENTER | DT_BOTTOM | DT_WORDBREAK)) | DT_SINGLELINE;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        RECT r{rect->left, rect->top + static_cast<LONG>(i) * lineHeight, rect->right,
               rect->top + static_cast<LONG>(i + 1) * lineHeight};
        if (!(format & DT_NOCLIP)) {
            // With rows of 16 in a height of 40, the third row is cut from 48 to 40 and the
            // fourth, starting at 48, ends the loop.
            if (r.top >= rect->bottom) {
                break;
            }
            r.bottom = std::min(r.bottom, rect->bottom);
        }
        if (s) {
            s->DrawText(Offset(r, origin), all.substr(lines[i].start, lines[i].length), lineFormat,
                        *font, textColor, bkMode, bkColor);
        }
    }
    // The full text height, even when rows were cut off or left out.
    return height;
}
