// A paint surface that records every call, for tests; given a size it also keeps the pixels
// that fills, rectangles, lines and images leave (text and focus rectangles are not drawn).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "driver/Driver.h"

namespace ce {

enum class PaintOp { SetClip, FillRect, Rectangle, Line, DrawText, DrawFocusRect, DrawPixels };

struct PaintRecord {
    PaintOp op;
    RECT rect{};                  // the call's rectangle; DrawPixels: x, y, x + cx, y + cy
    std::optional<RECT> clip;     // the clip in effect (SetClip: the new one)
    COLORREF color = 0;           // FillRect: fill; DrawText: text; Rectangle: brush
    bool hasPen = false;          // Rectangle
    bool hasBrush = false;        // Rectangle
    PenInfo pen{};                // Rectangle, Line
    POINT from{}, to{};           // Line
    std::u16string text;          // DrawText
    UINT format = 0;              // DrawText
    std::u16string face;          // DrawText
    LONG fontHeight = 0;          // DrawText
    LONG fontWeight = 0;          // DrawText
    int bkMode = 0;               // DrawText
    COLORREF bkColor = 0;         // DrawText
    std::vector<COLORREF> pixels; // DrawPixels
    COLORREF transparent = 0;     // DrawPixels
    UINT style = 0;               // DrawPixels
};

class RecordingSurface : public IPaintSurface {
  public:
    RecordingSurface() = default;
    RecordingSurface(int width, int height, COLORREF background = RGB(255, 255, 255));

    void SetClip(const RECT* rect) override;
    void FillRect(const RECT& rect, COLORREF color) override;
    void Rectangle(const RECT& rect, const PenInfo* pen, const COLORREF* brush) override;
    void Line(POINT from, POINT to, const PenInfo& pen) override;
    void DrawText(const RECT& rect, std::u16string_view text, UINT format, const LOGFONTW& font,
                  COLORREF color, int bkMode, COLORREF bkColor) override;
    void DrawFocusRect(const RECT& rect) override;
    void DrawPixels(int x, int y, int cx, int cy, const COLORREF* pixels, COLORREF transparent,
                    UINT style) override;

    const std::vector<PaintRecord>& Records() const { return m_records; }
    // The records of one kind, in order.
    std::vector<PaintRecord> Of(PaintOp op) const;
    void Clear() { m_records.clear(); }

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // A pixel of the canvas; 0xFFFFFFFF outside it or without one.
    COLORREF PixelAt(int x, int y) const;

  private:
    PaintRecord& Add(PaintOp op);
    void Plot(int x, int y, COLORREF color);
    void Fill(const RECT& rect, COLORREF color);

    std::vector<PaintRecord> m_records;
    std::optional<RECT> m_clip;
    int m_width = 0;
    int m_height = 0;
    std::vector<COLORREF> m_pixels;
};

// Paints a window now, as its peer would, and returns what was drawn: the client area is
// invalidated and WM_PAINT sent inside a PaintScope on a recording surface.
std::vector<PaintRecord> PaintWindowForTest(HWND hwnd);

} // namespace ce
