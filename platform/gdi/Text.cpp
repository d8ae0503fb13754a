// Text output and measurement.
#include <algorithm>
#include <string>

#include "gdi/DeviceContext.h"
#include "gdi/GdiInternal.h"
#include "gdi/TextLayout.h"
#include "user/WinUser.h"

using ce::DeviceContext;

namespace {

std::u16string_view TextOf(LPCWSTR text, int count) {
    if (!text)
        return {};
    if (count < 0)
        return std::u16string_view(text);
    return std::u16string_view(text, std::size_t(count));
}

std::optional<RECT> Intersect(const std::optional<RECT>& clip, const RECT& r) {
    if (!clip)
        return r;
    RECT c{std::max(clip->left, r.left), std::max(clip->top, r.top), std::min(clip->right, r.right),
           std::min(clip->bottom, r.bottom)};
    if (c.right < c.left)
        c.right = c.left;
    if (c.bottom < c.top)
        c.bottom = c.top;
    return c;
}

} // namespace

BOOL ExtTextOutW(HDC hdc, int x, int y, UINT options, LPCRECT rect, LPCWSTR text, UINT count,
                 const int*) {
    DeviceContext* dc = DeviceContext::Find(hdc);
    if (!dc || (count > 0 && !text))
        return FALSE;
    const ce::DcState& st = dc->State();
    std::optional<RECT> clip = dc->EffectiveClip();
    std::optional<RECT> box;
    if (rect)
        box = dc->ToDevice(*rect);
    if ((options & ETO_OPAQUE) && box && box->right > box->left && box->bottom > box->top) {
        if (ce::IPaintSurface* s = dc->Prepare(clip))
            s->FillRect(*box, st.bkColor);
    }
    if (count == 0)
        return TRUE;
    std::u16string_view line(text, count);
    const LOGFONTW& font = dc->Font();
    SIZE size = ce::Driver().MeasureText(font, line);
    POINT at = dc->ToDevice(x, y);
    RECT where{at.x, at.y, at.x + size.cx, at.y + size.cy};
    if ((options & ETO_CLIPPED) && box)
        clip = Intersect(clip, *box);
    if (ce::IPaintSurface* s = dc->Prepare(clip))
        s->DrawText(where, line, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP, font,
                    st.textColor, st.bkMode, st.bkColor);
    return TRUE;
}

BOOL GetTextExtentExPointW(HDC hdc, LPCWSTR text, int count, int maxExtent, int* fit, int* dx,
                           LPSIZE size) {
    DeviceContext* dc = DeviceContext::Find(hdc);
    if (!dc || count < 0 || (count > 0 && !text))
        return FALSE;
    const LOGFONTW& font = dc->Font();
    std::u16string_view all(text ? text : u"", std::size_t(count));
    if (fit || dx) {
        int fitting = 0;
        bool fits = true;
        for (int i = 1; i <= count; ++i) {
            int w = ce::Driver().MeasureText(font, all.substr(0, std::size_t(i))).cx;
            if (dx)
                dx[i - 1] = w;
            if (fits && w <= maxExtent)
                fitting = i;
            else
                fits = false;
        }
        if (fit)
            *fit = fitting;
    }
    if (size)
        *size = ce::Driver().MeasureText(font, all);
    return TRUE;
}

BOOL GetTextExtentPoint32W(HDC hdc, LPCWSTR text, int count, LPSIZE size) {
    return GetTextExtentExPointW(hdc, text, count, 0, nullptr, nullptr, size);
}

BOOL GetTextMetricsW(HDC hdc, TEXTMETRICW* metrics) {
    DeviceContext* dc = DeviceContext::Find(hdc);
    if (!dc || !metrics)
        return FALSE;
    const LOGFONTW& font = dc->Font();
    ce::FontMetrics m = ce::Driver().GetFontMetrics(font);
    *metrics = TEXTMETRICW{m.height,          m.ascent,
                           m.descent,         m.internalLeading,
                           m.externalLeading, m.aveCharWidth,
                           m.maxCharWidth,    font.lfWeight ? font.lfWeight : FW_NORMAL};
    return TRUE;
}

int DrawTextW(HDC hdc, LPCWSTR text, int count, LPRECT rect, UINT format) {
    DeviceContext* dc = DeviceContext::Find(hdc);
    if (!dc || !rect || (count != 0 && !text))
        return 0;
    std::u16string_view all = TextOf(text, count);
    const LOGFONTW& font = dc->Font();
    ce::TextLayout layout(font, format);
    int lineHeight = layout.LineHeight();
    std::vector<ce::TextLayout::Line> lines = layout.Lines(all, int(rect->right - rect->left));
    int height = lineHeight * int(lines.size());

    if (format & DT_CALCRECT) {
        int width = 0;
        for (const auto& line : lines)
            width = std::max(width, line.width);
        rect->right = rect->left + width;
        rect->bottom = rect->top + height;
        return height;
    }

    const ce::DcState& st = dc->State();
    ce::IPaintSurface* s = dc->Prepare();
    UINT drawn = format & ~DT_CALCRECT;
    // One line goes to the surface as the caller gave it; more lines go one by one.
    bool oneLine = (format & DT_SINGLELINE) ||
                   (lines.size() == 1 && lines[0].start == 0 && lines[0].length == all.size());
    if (oneLine) {
        if (s)
            s->DrawText(dc->ToDevice(*rect), all, drawn, font, st.textColor, st.bkMode, st.bkColor);
        if (format & DT_SINGLELINE) {
            int box = int(rect->bottom - rect->top);
            if (format & DT_BOTTOM)
                return box;
            if (format & DT_VCENTER)
                return (box - lineHeight) / 2 + lineHeight;
        }
        return height;
    }
    UINT lineFormat = (drawn & ~(DT_VCENTER | DT_BOTTOM | DT_WORDBREAK)) | DT_SINGLELINE;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        RECT r{rect->left, rect->top + LONG(i) * lineHeight, rect->right,
               rect->top + LONG(i + 1) * lineHeight};
        if (!(format & DT_NOCLIP)) {
            if (r.top >= rect->bottom)
                break;
            r.bottom = std::min(r.bottom, rect->bottom);
        }
        if (s)
            s->DrawText(dc->ToDevice(r), all.substr(lines[i].start, lines[i].length), lineFormat,
                        font, st.textColor, st.bkMode, st.bkColor);
    }
    return height;
}
