/*
 * Keeps two results of each paint call: a record of its arguments as given, and, for fills,
 * rectangles, lines and images, the pixels it leaves on a canvas. The drawing calls add their
 * record first and then reach the canvas through Plot, which applies the bounds and the clip, so
 * records are never cut down to the visible part. A surface made without a size drops each pixel
 * but still records. PaintWindowForTest runs a window's WM_PAINT on such a surface and hands back
 * the records.
 */
#include "null/RecordingSurface.h"

#include <algorithm>
#include <cstdlib>

#include "commctrl/CommCtrl.h"
#include "null/NullPeer.h"
#include "user/WindowCore.h"

namespace ce {

// Negative sizes become 0 before the canvas is allocated, since m_width and m_height are
// initialised ahead of m_pixels and their product is its length.
RecordingSurface::RecordingSurface(int width, int height, COLORREF background)
    : m_width(std::max(width, 0)), m_height(std::max(height, 0)),
      m_pixels(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height), background) {
}

// The reference points into m_records and is good only until the next Add, which may move the
// vector's storage.
PaintRecord& RecordingSurface::Add(PaintOp op) {
    PaintRecord& r = m_records.emplace_back();
    r.op = op;
    r.clip = m_clip;
    return r;
}

void RecordingSurface::Plot(int x, int y, COLORREF color) {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) {
        return;
    }
    if (m_clip &&
        (x < m_clip->left || x >= m_clip->right || y < m_clip->top || y >= m_clip->bottom)) {
        return;
    }
    m_pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) +
             static_cast<std::size_t>(x)] = color;
}

// Right and bottom are exclusive, and an inverted rectangle fills nothing; Rectangle relies on
// this when its pen leaves no interior.
void RecordingSurface::Fill(const RECT& rect, COLORREF color) {
    for (LONG y = rect.top; y < rect.bottom; ++y) {
        for (LONG x = rect.left; x < rect.right; ++x) {
            Plot(x, y, color);
        }
    }
}

COLORREF RecordingSurface::PixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) {
        // No colour made by RGB() equals this value, because RGB() leaves the top byte 0; white is
        // 0x00FFFFFF.
        return 0xFFFFFFFF;
    }
    return m_pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) +
                    static_cast<std::size_t>(x)];
}

std::vector<PaintRecord> RecordingSurface::Of(PaintOp op) const {
    std::vector<PaintRecord> out;
    for (const PaintRecord& r : m_records) {
        if (r.op == op) {
            out.push_back(r);
        }
    }
    return out;
}

void RecordingSurface::SetClip(const RECT* rect) {
    // The clip changes before Add copies it, so this record already carries the new clip. Null
    // removes the clip, and the record's rect then stays empty.
    m_clip = rect ? std::optional<RECT>(*rect) : std::nullopt;
    PaintRecord& r = Add(PaintOp::SetClip);
    if (rect) {
        r.rect = *rect;
    }
}

void RecordingSurface::FillRect(const RECT& rect, COLORREF color) {
    PaintRecord& r = Add(PaintOp::FillRect);
    r.rect = rect;
    r.color = color;
    Fill(rect, color);
}

void RecordingSurface::Rectangle(const RECT& rect, const PenInfo* pen, const COLORREF* brush) {
    PaintRecord& r = Add(PaintOp::Rectangle);
    r.rect = rect;
    r.hasPen = pen != nullptr;
    if (pen) {
        r.pen = *pen;
    }
    r.hasBrush = brush != nullptr;
    if (brush) {
        r.color = *brush;
    }
    // A pen counts as at least 1 pixel wide and is drawn inside the rectangle. With {0,0,10,10}
    // and width 2, the brush fills {2,2,8,8} and the four edge strips cover the rest; without a
    // pen, the brush fills it all.
    LONG w = pen ? std::max(pen->width, 1) : 0;
    if (brush) {
        Fill(RECT{rect.left + w, rect.top + w, rect.right - w, rect.bottom - w}, *brush);
    }
    if (pen) {
        Fill(RECT{rect.left, rect.top, rect.right, rect.top + w}, pen->color);
        Fill(RECT{rect.left, rect.bottom - w, rect.right, rect.bottom}, pen->color);
        Fill(RECT{rect.left, rect.top, rect.left + w, rect.bottom}, pen->color);
        Fill(RECT{rect.right - w, rect.top, rect.right, rect.bottom}, pen->color);
    }
}

void RecordingSurface::Line(POINT from, POINT to, const PenInfo& pen) {
    PaintRecord& r = Add(PaintOp::Line);
    r.from = from;
    r.to = to;
    r.pen = pen;
    // The end point is not drawn, as with LineTo.
    int dx = std::abs(static_cast<int>(to.x - from.x)),
        dy = -std::abs(static_cast<int>(to.y - from.y));
    int sx = from.x < to.x ? 1 : -1, sy = from.y < to.y ? 1 : -1;
    int err = dx + dy;
    int x = from.x, y = from.y;
    while (x != to.x || y != to.y) {
        Plot(x, y, pen.color);
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

void RecordingSurface::DrawText(const RECT& rect, std::u16string_view text, UINT format,
                                const LOGFONTW& font, COLORREF color, int bkMode,
                                COLORREF bkColor) {
    PaintRecord& r = Add(PaintOp::DrawText);
    r.rect = rect;
    r.text = std::u16string(text);
    r.format = format;
    r.face = std::u16string(font.lfFaceName);
    r.fontHeight = font.lfHeight;
    r.fontWeight = font.lfWeight;
    r.color = color;
    r.bkMode = bkMode;
    r.bkColor = bkColor;
}

void RecordingSurface::DrawFocusRect(const RECT& rect) {
    PaintRecord& r = Add(PaintOp::DrawFocusRect);
    r.rect = rect;
}

void RecordingSurface::DrawPixels(int x, int y, int cx, int cy, const COLORREF* pixels,
                                  COLORREF transparent, UINT style) {
    PaintRecord& r = Add(PaintOp::DrawPixels);
    r.rect = RECT{x, y, x + cx, y + cy};
    // The record takes its own copy of all cx * cy pixels, row by row, transparent ones included,
    // so the caller's buffer need not outlive the call.
    r.pixels.assign(pixels, pixels + static_cast<std::size_t>(cx) * static_cast<std::size_t>(cy));
    r.transparent = transparent;
    r.style = style;
    for (int j = 0; j < cy; ++j) {
        for (int i = 0; i < cx; ++i) {
            COLORREF p = pixels[static_cast<std::size_t>(j) * static_cast<std::size_t>(cx) +
                                static_cast<std::size_t>(i)];
            if ((style & ILD_TRANSPARENT) && p == transparent) {
                continue;
            }
            Plot(x + i, y + j, p);
        }
    }
}

std::vector<PaintRecord> PaintWindowForTest(HWND hwnd) {
    if (!IsWindow(hwnd)) {
        return {};
    }
    InvalidateRect(hwnd, nullptr, TRUE);
    if (NullPeer* peer = GetNullPeer(hwnd)) {
        // Update returns early when nothing is pending, and the records would then be those of an
        // earlier paint; marking the peer directly makes sure that it paints now.
        if (!peer->HasPendingPaint()) {
            peer->Invalidate(nullptr);
        }
        peer->Update();
        return peer->LastPaint().Records();
    }
    // A window whose peer is not a NullPeer is painted on a local surface instead, with the whole
    // client area as the update rectangle.
    RECT client{};
    GetClientRect(hwnd, &client);
    RecordingSurface surface(static_cast<int>(client.right), static_cast<int>(client.bottom));
    {
        PaintScope scope(hwnd, surface, client);
        SendMessageW(hwnd, WM_PAINT, 0, 0);
    }
    return surface.Records();
}

} // namespace ce
