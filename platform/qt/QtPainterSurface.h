// A paint surface on a QPainter whose origin is the window's client origin.
#pragma once

#include <QPainter>
#include <QRect>

#include "driver/Driver.h"

namespace ce {

class QtFontCache;

class QtPainterSurface : public IPaintSurface {
  public:
    // bounds: the part of the client area that may be painted (client coordinates).
    QtPainterSurface(QPainter& painter, QtFontCache& fonts, const QRect& bounds);

    void SetClip(const RECT* rect) override;
    void FillRect(const RECT& rect, COLORREF color) override;
    void Rectangle(const RECT& rect, const PenInfo* pen, const COLORREF* brush) override;
    void Line(POINT from, POINT to, const PenInfo& pen) override;
    void DrawText(const RECT& rect, std::u16string_view text, UINT format, const LOGFONTW& font,
                  COLORREF color, int bkMode, COLORREF bkColor) override;
    void DrawFocusRect(const RECT& rect) override;
    void DrawPixels(int x, int y, int cx, int cy, const COLORREF* pixels, COLORREF transparent,
                    UINT style) override;

    static QColor ToColor(COLORREF color);
    static QRect ToRect(const RECT& rect);

  private:
    void Fill(const QRect& rect, COLORREF color);
    void Stroke(POINT from, POINT to, const PenInfo& pen, bool last);

    QPainter& m_painter;
    QtFontCache& m_fonts;
    QRect m_bounds;
    QRect m_clip;
};

} // namespace ce
