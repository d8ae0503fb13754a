/*
 * Carries out GDI-style drawing calls on a borrowed QPainter. Shapes are built from filled
 * rectangles and single points, not Qt's stroked outlines, so that the exact pixels are decided
 * here. Painting stays inside m_bounds, and SetClip can only narrow that. Methods that change the
 * pen, font, clip or composition mode for one call save and restore the painter around it, so the
 * clip in m_clip stays in force between calls.
 */
#include "qt/QtPainterSurface.h"

#include <QImage>
#include <QVector>
#include <algorithm>
#include <cstdlib>

#include "commctrl/CommCtrl.h"
#include "qt/QtFontCache.h"

namespace ce {

namespace {

constexpr int kTabColumns = 8;
// Dash lengths in plotted points: six drawn, then two left out.
constexpr int kDashOn = 6;
constexpr int kDashOff = 2;

// A stretch of text between tabs; x counts from the left edge of the whole text, before alignment.
struct Run {
    QString text;
    int start; // index in the shown text
    int x;
};

} // namespace

QtPainterSurface::QtPainterSurface(QPainter& painter, QtFontCache& fonts, const QRect& bounds)
    : m_painter(painter), m_fonts(fonts), m_bounds(bounds), m_clip(bounds) {
    m_painter.setRenderHint(QPainter::Antialiasing, false);
    m_painter.setClipRect(m_clip);
}

QColor QtPainterSurface::ToColor(COLORREF color) {
    return QColor(GetRValue(color), GetGValue(color), GetBValue(color));
}

// RECT leaves out its right and bottom edges, so the size is a plain difference: {2, 3, 10, 8}
// becomes 8 by 5, and QRect::right() is then 9.
QRect QtPainterSurface::ToRect(const RECT& rect) {
    return QRect(static_cast<int>(rect.left), static_cast<int>(rect.top),
                 static_cast<int>(rect.right - rect.left),
                 static_cast<int>(rect.bottom - rect.top));
}

// Null brings back the full bounds; a rectangle is cut down to them.
void QtPainterSurface::SetClip(const RECT* rect) {
    m_clip = rect ? (m_bounds & ToRect(*rect)) : m_bounds;
    m_painter.setClipRect(m_clip);
}

void QtPainterSurface::Fill(const QRect& rect, COLORREF color) {
    if (rect.width() > 0 && rect.height() > 0) {
        m_painter.fillRect(rect, ToColor(color));
    }
}

void QtPainterSurface::FillRect(const RECT& rect, COLORREF color) {
    Fill(ToRect(rect), color);
}

// Draws the frame inside the rectangle and the brush in what is left. With a pen 2 wide, a 10 by 8
// rectangle keeps a 6 by 4 interior. Without a pen, or with PS_NULL, the brush covers the whole
// rectangle.
void QtPainterSurface::Rectangle(const RECT& rect, const PenInfo* pen, const COLORREF* brush) {
    QRect r = ToRect(rect);
    if (r.width() <= 0 || r.height() <= 0) {
        return;
    }
    QRect inner = r;
    if (pen && pen->style != PS_NULL) {
        int w = std::max(1, pen->width);
        if (pen->style == PS_SOLID || w > 1) {
            Fill(QRect(r.left(), r.top(), r.width(), std::min(w, r.height())), pen->color);
            Fill(QRect(r.left(), r.bottom() + 1 - w, r.width(), std::min(w, r.height())),
                 pen->color);
            Fill(QRect(r.left(), r.top(), std::min(w, r.width()), r.height()), pen->color);
            Fill(QRect(r.right() + 1 - w, r.top(), std::min(w, r.width()), r.height()), pen->color);
        } else {
            // The last column and row inside the RECT are one less than right and bottom. Each
            // edge restarts the dash pattern at its own first point, so the four corners are
            // drawn.
            LONG l = rect.left, t = rect.top, rr = rect.right - 1, b = rect.bottom - 1;
            Stroke({l, t}, {rr, t}, *pen, true);
            Stroke({rr, t}, {rr, b}, *pen, true);
            Stroke({rr, b}, {l, b}, *pen, true);
            Stroke({l, b}, {l, t}, *pen, true);
        }
        // A pen too thick for the rectangle leaves an empty or negative size here, which Fill
        // ignores.
        inner = r.adjusted(w, w, -w, -w);
    }
    if (brush) {
        Fill(inner, *brush);
    }
}

void QtPainterSurface::Line(POINT from, POINT to, const PenInfo& pen) {
    Stroke(from, to, pen, false);
}

// Bresenham's line; the end point is drawn only when last is set, as LineTo leaves it out.
void QtPainterSurface::Stroke(POINT from, POINT to, const PenInfo& pen, bool last) {
    if (pen.style == PS_NULL) {
        return;
    }
    int w = std::max(1, pen.width);
    // Only one-pixel PS_DASH pens are dashed; wider ones come out solid.
    bool dashed = pen.style == PS_DASH && w == 1;
    int x0 = static_cast<int>(from.x), y0 = static_cast<int>(from.y), x1 = static_cast<int>(to.x),
        y1 = static_cast<int>(to.y);
    // Solid horizontal and vertical lines need just one fill. From (2,5) to (7,5) with width 3 and
    // no last point, ex becomes 6 and the fill is 7 by 3 at (1,4).
    if (!dashed && (x0 == x1 || y0 == y1)) {
        int ex = x1, ey = y1;
        if (!last) {
            if (x0 == x1 && y0 == y1) {
                return;
            }
            // Pulls the end back by one pixel towards the start, whichever way the line runs.
            ex += x0 == x1 ? 0 : (x1 > x0 ? -1 : 1);
            ey += y0 == y1 ? 0 : (y1 > y0 ? -1 : 1);
        }
        int left = std::min(x0, ex), right = std::max(x0, ex);
        int top = std::min(y0, ey), bottom = std::max(y0, ey);
        // Centres the width on the line; an even width puts its extra pixel to the right or below.
        int off = (w - 1) / 2;
        Fill(QRect(left - off, top - off, right - left + w, bottom - top + w), pen.color);
        return;
    }
    QVector<QPoint> points;
    int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    // err decides when to step in x, in y or in both. From (0,0) to (3,1) it starts at 3 - 1 = 2,
    // and the points are (0,0), (1,0) and (2,1), with (3,1) added only when last is set.
    int err = dx + dy;
    int step = 0;
    for (;;) {
        bool end = x0 == x1 && y0 == y1;
        if (end && !last) {
            break;
        }
        // Steps 0 to 5 are drawn, 6 and 7 skipped, and step 8 starts the pattern again.
        if (!dashed || step % (kDashOn + kDashOff) < kDashOn) {
            points.push_back(QPoint(x0, y0));
        }
        ++step;
        if (end) {
            break;
        }
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
    if (w == 1) {
        m_painter.save();
        // Width 0 makes a cosmetic pen, one pixel wide whatever the painter's scale.
        m_painter.setPen(QPen(ToColor(pen.color), 0));
        m_painter.drawPoints(points.data(), static_cast<int>(points.size()));
        m_painter.restore();
        return;
    }
    int off = (w - 1) / 2;
    // A wide slanted line is made by stamping a w by w square on each point.
    for (const QPoint& p : points) {
        Fill(QRect(p.x() - off, p.y() - off, w, w), pen.color);
    }
}

// Lays the text out as a single line: line breaks and prefixes are removed, tabs split it into
// runs, and the total width then decides the alignment. Background, glyphs and underline are drawn
// in that order so that the fill does not cover the text.
void QtPainterSurface::DrawText(const RECT& rect, std::u16string_view text, UINT format,
                                const LOGFONTW& font, COLORREF color, int bkMode,
                                COLORREF bkColor) {
    const QtFont& f = m_fonts.Get(font);
    // Prefixes: "&x" underlines x, "&&" is one ampersand.
    QString shown;
    // Index in the shown text, or -1 for none. "a&bc" shows as "abc" with index 1; with several
    // prefixes the last one counts.
    int underline = -1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        if (c == u'\r' || c == u'\n') {
            continue;
        }
        if (c == u'&' && !(format & DT_NOPREFIX)) {
            // A single ampersand at the very end has nothing to mark and is dropped.
            if (i + 1 < text.size()) {
                ++i;
                if (text[i] != u'&') {
                    underline = static_cast<int>(shown.size());
                }
                shown.append(QChar(text[i]));
            }
            continue;
        }
        shown.append(QChar(c));
    }
    // Tabs: stops every eight average character widths from the rectangle's left edge.
    std::vector<Run> runs;
    int width = 0;
    int tabStop = kTabColumns * f.ce.aveCharWidth;
    int start = 0;
    // Runs one step past the end so that the last piece is closed like the others.
    for (int i = 0; i <= static_cast<int>(shown.size()); ++i) {
        if (i < int(shown.size()) && shown[i] != QChar(u'\t')) {
            continue;
        }
        QString piece = shown.mid(start, i - start);
        runs.push_back(Run{piece, start, width});
        width += f.metrics.horizontalAdvance(piece);
        if (i < int(shown.size())) {
            if (format & DT_EXPANDTABS) {
                // Moves to the next stop even when already on one: with stops every 40, a width of
                // 37 goes to 40 and a width of 40 goes to 80. Without DT_EXPANDTABS a tab takes no
                // room.
                width = (width / tabStop + 1) * tabStop;
            }
        }
        start = i + 1;
    }
    QRect box = ToRect(rect);
    int x = box.left();
    if (format & DT_CENTER) {
        // Text wider than the box gives a negative offset and sticks out on both sides.
        x = box.left() + (box.width() - width) / 2;
    } else if (format & DT_RIGHT) {
        x = box.left() + box.width() - width;
    }
    int y = box.top();
    int lineHeight = f.ce.height;
    // Vertical alignment counts only together with DT_SINGLELINE; otherwise the text starts at the
    // top.
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER) {
            y = box.top() + (box.height() - lineHeight) / 2;
        } else if (format & DT_BOTTOM) {
            y = box.top() + box.height() - lineHeight;
        }
    }
    m_painter.save();
    if (!(format & DT_NOCLIP)) {
        // The surface's clip still applies; DT_NOCLIP lifts only the limit to the rectangle.
        m_painter.setClipRect(m_clip & box);
    }
    if (bkMode == OPAQUE) {
        // The opaque background covers the text's own width and line height, not the whole
        // rectangle.
        Fill(QRect(x, y, width, lineHeight), bkColor);
    }
    m_painter.setFont(f.font);
    m_painter.setPen(ToColor(color));
    int baseline = y + f.ce.ascent;
    for (const Run& run : runs) {
        if (!run.text.isEmpty()) {
            m_painter.drawText(QPoint(x + run.x, baseline), run.text);
        }
    }
    for (const Run& run : runs) {
        // Position of the marked character inside this run; other runs are skipped.
        int at = underline - run.start;
        if (underline < 0 || at < 0 || at >= static_cast<int>(run.text.size())) {
            continue;
        }
        int ux = x + run.x + f.metrics.horizontalAdvance(run.text.left(at));
        int uw = f.metrics.horizontalAdvance(run.text.at(at));
        Fill(QRect(ux, baseline + std::max(1, f.metrics.underlinePos()), uw,
                   std::max(1, f.metrics.lineWidth())),
             color);
    }
    m_painter.restore();
}

void QtPainterSurface::DrawFocusRect(const RECT& rect) {
    QRect r = ToRect(rect);
    if (r.width() <= 0 || r.height() <= 0) {
        return;
    }
    // Takes the pixels whose x + y is even, so the dots keep their rhythm around the corners. Each
    // pixel may be listed only once, since inverting it twice would undo it; hence the checks for
    // a one-pixel size and the side loop that leaves out both corner rows.
    QVector<QPoint> points;
    int l = r.left(), t = r.top(), rr = r.right(), b = r.bottom();
    for (int x = l; x <= rr; ++x) {
        if ((x + t) % 2 == 0) {
            points.push_back(QPoint(x, t));
        }
        if (b != t && (x + b) % 2 == 0) {
            points.push_back(QPoint(x, b));
        }
    }
    for (int y = t + 1; y < b; ++y) {
        if ((l + y) % 2 == 0) {
            points.push_back(QPoint(l, y));
        }
        if (rr != l && (rr + y) % 2 == 0) {
            points.push_back(QPoint(rr, y));
        }
    }
    m_painter.save();
    // Drawn by inverting, so a second call takes it away again.
    m_painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    // XOR with white flips each colour bit.
    m_painter.setPen(QPen(QColor(255, 255, 255), 0));
    m_painter.drawPoints(points.data(), static_cast<int>(points.size()));
    m_painter.restore();
}

void QtPainterSurface::DrawPixels(int x, int y, int cx, int cy, const COLORREF* pixels,
                                  COLORREF transparent, UINT style) {
    if (cx <= 0 || cy <= 0 || !pixels) {
        return;
    }
    QImage image(cx, cy, QImage::Format_ARGB32);
    for (int j = 0; j < cy; ++j) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(j));
        for (int i = 0; i < cx; ++i) {
            // Rows follow each other without padding, cx pixels to a row.
            COLORREF p = pixels[static_cast<std::size_t>(j) * static_cast<std::size_t>(cx) +
                                static_cast<std::size_t>(i)];
            // The transparent colour counts only with ILD_TRANSPARENT; such pixels get alpha 0 and
            // leave what is below. COLORREF keeps red in its low byte, so each colour is repacked
            // for QRgb.
            line[i] = ((style & ILD_TRANSPARENT) && p == transparent)
                          ? qRgba(0, 0, 0, 0)
                          : qRgb(GetRValue(p), GetGValue(p), GetBValue(p));
        }
    }
    m_painter.drawImage(QPoint(x, y), image);
}

} // namespace ce
