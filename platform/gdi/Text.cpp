// Text output and measurement.
#include <algorithm>
#include <string>

#include "gdi/DeviceContext.h"
#include "gdi/GdiCore.h"

using ce::DeviceContext;

namespace {

// No clip means unbounded, so the result is then r itself. Rectangles that do not meet give an
// empty one, not a negative one: a clip spanning 0 to 10 and an r spanning 20 to 30 give left 20
// and right 10, which is raised to 20.
std::optional<RECT> Intersect(const std::optional<RECT>& clip, const RECT& r) {
    if (!clip) {
        return r;
    }
    RECT c{std::max(clip->left, r.left), std::max(clip->top, r.top), std::min(clip->right, r.right),
           std::min(clip->bottom, r.bottom)};
    if (c.right < c.left) {
        c.right = c.left;
    }
    if (c.bottom < c.top) {
        c.bottom = c.top;
    }
    return c;
}

} // namespace

BOOL ExtTextOutW(HDC hdc, int x, int y, UINT options, LPCRECT rect, LPCWSTR text, UINT count,
                 const int*) {
    DeviceContext* dc = DeviceContext::Find(hdc);
    // Null text is fine when count is 0, which lets a caller only fill the rectangle.
    if (!dc || (count > 0 && !text)) {
        return FALSE;
    }
    const ce::DcState& st = dc->State();
    std::optional<RECT> clip = dc->EffectiveClip();
    std::optional<RECT> box;
    if (rect) {
        box = dc->ToDevice(*rect);
    }
    // The background is painted before the text and under the DC's own clip. It comes before the
    // count test, so an empty string still fills.
    if ((options & ETO_OPAQUE) && box && box->right > box->left && box->bottom > box->top) {
        if (ce::IPaintSurface* s = dc->Prepare(clip)) {
            s->FillRect(*box, st.bkColor);
        }
    }
    if (count == 0) {
        return TRUE;
    }
    std::u16string_view line(text, count);
    const LOGFONTW& font = dc->Font();
    SIZE size = ce::Driver().MeasureText(font, line);
    POINT at = dc->ToDevice(x, y);
    RECT where{at.x, at.y, at.x + size.cx, at.y + size.cy};
    // Narrows the clip for the text alone. Both rectangles are already in device coordinates.
    if ((options & ETO_CLIPPED) && box) {
        clip = Intersect(clip, *box);
    }
    if (ce::IPaintSurface* s = dc->Prepare(clip)) {
        // The rectangle only places the text at its measured size; cutting is left to the clip
        // sent by Prepare, hence DT_NOCLIP. DT_NOPREFIX keeps an ampersand as an ordinary
        // character.
        s->DrawText(where, line, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP, font,
                    st.textColor, st.bkMode, st.bkColor);
    }
    return TRUE;
}

BOOL GetTextExtentExPointW(HDC hdc, LPCWSTR text, int count, int maxExtent, int* fit, int* dx,
                           LPSIZE size) {
    DeviceContext* dc = DeviceContext::Find(hdc);
    if (!dc || count < 0 || (count > 0 && !text)) {
        return FALSE;
    }
    const LOGFONTW& font = dc->Font();
    std::u16string_view all(text ? text : u"", static_cast<std::size_t>(count));
    // The loop measures once per character, so it is skipped when neither result is wanted.
    if (fit || dx) {
        int fitting = 0;
        bool fits = true;
        for (int i = 1; i <= count; ++i) {
            // Measures the whole prefix instead of adding up single characters, so dx holds
            // running widths from the start of the text.
            int w = ce::Driver().MeasureText(font, all.substr(0, static_cast<std::size_t>(i))).cx;
            if (dx) {
                dx[i - 1] = w;
            }
            // The first prefix that is too wide ends the count for good, while dx is still filled
            // to the end. With widths 5, 11 and 18 and maxExtent 12, fit is 2 and dx is 5, 11, 18.
            if (fits && w <= maxExtent) {
                fitting = i;
            } else {
                fits = false;
            }
        }
        if (fit) {
            *fit = fitting;
        }
    }
    if (size) {
        *size = ce::Driver().MeasureText(font, all);
    }
    return TRUE;
}

BOOL GetTextExtentPoint32W(HDC hdc, LPCWSTR text, int count, LPSIZE size) {
    // With fit and dx null the prefix loop does not run, so the maxExtent of 0 limits nothing.
    return GetTextExtentExPointW(hdc, text, count, 0, nullptr, nullptr, size);
}

BOOL GetTextMetricsW(HDC hdc, TEXTMETRICW* metrics) {
    DeviceContext* dc = DeviceContext::Find(hdc);
    if (!dc || !metrics) {
        return FALSE;
    }
    const LOGFONTW& font = dc->Font();
    // The driver supplies the measures, but the weight comes from the logical font, where 0 means
    // no preference and is reported as FW_NORMAL.
    ce::FontMetrics m = ce::Driver().GetFontMetrics(font);
    *metrics = TEXTMETRICW{m.height,          m.ascent,
                           m.descent,         m.internalLeading,
                           m.externalLeading, m.aveCharWidth,
                           m.maxCharWidth,    font.lfWeight ? font.lfWeight : FW_NORMAL};
    return TRUE;
}
