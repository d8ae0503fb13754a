/*
 * Checks drawing through ce::IPaintSurface pixel by pixel, on a small white image that needs no
 * window. Paint wraps the image in a painter and a surface for one callback and closes both before
 * returning, so the assertions read finished pixels. Calls to Paint add to the same image until a
 * test fills it with white again. The surface takes its fonts from the running driver's cache, so
 * a driver instance must exist, while the cache's own test builds a separate one.
 */
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "QtTestSupport.h"
#include "commctrl/CommCtrl.h"
#include "qt/QtDriver.h"
#include "qt/QtFontCache.h"
#include "qt/QtPainterSurface.h"

namespace {

using qttest::CountPixels;
using qttest::Rgb;

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(200, 10, 20);
constexpr COLORREF kBlue = RGB(10, 20, 200);

// A negative height asks for a character height and a positive one for a cell height, which
// includes the internal leading. The copy stops one short of LF_FACESIZE, so the zeroed structure
// keeps its terminator.
LOGFONTW Font(const char16_t* face, LONG height) {
    LOGFONTW lf{};
    lf.lfHeight = height;
    lf.lfWeight = FW_NORMAL;
    for (int i = 0; face[i] && i < LF_FACESIZE - 1; ++i) {
        lf.lfFaceName[i] = face[i];
    }
    return lf;
}

// A white image painted through the surface.
class SurfaceTest : public ::testing::Test {
  protected:
    // RGB32 pixels read back as fully opaque, so they compare equal to the values Rgb makes.
    SurfaceTest() : image(80, 40, QImage::Format_RGB32) { image.fill(Rgb(kWhite)); }

    template <class F> void Paint(F draw) {
        // The surface uses the painter, so it is declared second and destroyed first. The painter
        // then ends before the caller touches the image.
        QPainter painter(&image);
        ce::QtPainterSurface surface(painter, ce::QtDriver::Instance()->Fonts(), image.rect());
        draw(surface);
    }
    int Ink(const QRect& area) {
        return CountPixels(image, area, [](QRgb p) { return p != Rgb(kWhite); });
    }
    // The smallest rectangle around everything that is not white, or a null rectangle when nothing
    // was drawn.
    QRect InkBox() {
        QRect box;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixel(x, y) != Rgb(kWhite)) {
                    box |= QRect(x, y, 1, 1);
                }
            }
        }
        return box;
    }

    QImage image;
};

TEST_F(SurfaceTest, RectanglesExcludeTheirRightAndBottomEdgesAndKeepTheOutlineInside) {
    ce::PenInfo pen{PS_SOLID, 1, kBlue};
    COLORREF brush = kRed;
    Paint([&](ce::IPaintSurface& s) {
        s.FillRect(RECT{0, 0, 10, 5}, kRed);
        s.Rectangle(RECT{20, 10, 30, 20}, &pen, &brush);
    });
    EXPECT_EQ(image.pixel(9, 4), Rgb(kRed));
    EXPECT_EQ(image.pixel(10, 4), Rgb(kWhite));
    EXPECT_EQ(image.pixel(9, 5), Rgb(kWhite));
    // 10 by 5 pixels, with column 10 and row 5 left white.
    EXPECT_EQ(Ink(QRect(0, 0, 10, 5)), 50);
    EXPECT_EQ(image.pixel(20, 10), Rgb(kBlue));
    // The outline runs from 20 to 29 and from 10 to 19, so the brush colour fills 21 to 28 across
    // and 11 to 18 down.
    EXPECT_EQ(image.pixel(29, 19), Rgb(kBlue));
    EXPECT_EQ(image.pixel(30, 19), Rgb(kWhite));
    EXPECT_EQ(image.pixel(21, 11), Rgb(kRed));
    EXPECT_EQ(image.pixel(28, 18), Rgb(kRed));
    // The expected value works out to 30 by 20, since the small red block lies within the union.
    EXPECT_EQ(InkBox(), QRect(0, 0, 30, 20).united(QRect(0, 0, 10, 5)) & QRect(0, 0, 30, 20));
}

TEST_F(SurfaceTest, RectangleWithoutPenFillsAllAndWithoutBrushOnlyOutlines) {
    ce::PenInfo wide{PS_SOLID, 2, kBlue};
    COLORREF brush = kRed;
    Paint([&](ce::IPaintSurface& s) {
        s.Rectangle(RECT{0, 0, 6, 6}, nullptr, &brush);
        s.Rectangle(RECT{10, 0, 20, 10}, &wide, nullptr);
    });
    // With no pen the brush reaches the edges, so all 6 * 6 pixels are coloured.
    EXPECT_EQ(Ink(QRect(0, 0, 6, 6)), 36);
    EXPECT_EQ(image.pixel(11, 11 - 10), Rgb(kBlue));
    EXPECT_EQ(image.pixel(12, 2), Rgb(kWhite));
    // A two-pixel outline inside a 10 by 10 rectangle leaves 6 by 6 untouched, which gives 64
    // coloured pixels.
    EXPECT_EQ(Ink(QRect(10, 0, 10, 10)), 100 - 36);
}

TEST_F(SurfaceTest, LinesLeaveOutTheirEndPointAndNullPensDrawNothing) {
    ce::PenInfo pen{PS_SOLID, 1, kBlue};
    ce::PenInfo none{PS_NULL, 1, kRed};
    Paint([&](ce::IPaintSurface& s) {
        s.Line(POINT{0, 0}, POINT{10, 0}, pen);
        s.Line(POINT{0, 5}, POINT{5, 10}, pen);
        s.Line(POINT{0, 20}, POINT{30, 20}, none);
    });
    EXPECT_EQ(Ink(QRect(0, 0, 80, 1)), 10);
    EXPECT_EQ(image.pixel(10, 0), Rgb(kWhite));
    // The diagonal colours (0,5) to (4,9), five pixels. The area counted reaches row 10, so an end
    // point drawn by mistake would be counted.
    EXPECT_EQ(Ink(QRect(0, 5, 10, 6)), 5);
    EXPECT_EQ(image.pixel(4, 9), Rgb(kBlue));
    EXPECT_EQ(image.pixel(5, 10), Rgb(kWhite));
    EXPECT_EQ(Ink(QRect(0, 20, 80, 1)), 0);
}

TEST_F(SurfaceTest, ClipBoundsEveryDrawingUntilReset) {
    Paint([&](ce::IPaintSurface& s) {
        RECT clip{5, 5, 10, 10};
        s.SetClip(&clip);
        s.FillRect(RECT{0, 0, 80, 40}, kRed);
        s.SetClip(nullptr);
        s.FillRect(RECT{70, 30, 80, 40}, kBlue);
    });
    // The clip leaves 5 by 5 of the red fill. The area stops at x = 60 to keep out the blue block
    // drawn after the reset.
    EXPECT_EQ(Ink(QRect(0, 0, 60, 40)), 25);
    EXPECT_EQ(InkBox().topLeft(), QPoint(5, 5));
    EXPECT_EQ(image.pixel(75, 35), Rgb(kBlue));
}

TEST_F(SurfaceTest, FocusRectangleIsDottedAndASecondOneTakesItAway) {
    Paint([&](ce::IPaintSurface& s) { s.DrawFocusRect(RECT{2, 2, 12, 8}); });
    int dots = Ink(image.rect());
    // The outline of a 10 by 6 rectangle has 28 pixels, and painting every other one gives about
    // 14.
    EXPECT_GT(dots, 10);
    EXPECT_LT(dots, 2 * (10 + 6));
    EXPECT_EQ(image.pixel(2, 2), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(3, 2), Rgb(kWhite));
    EXPECT_EQ(Ink(QRect(3, 3, 8, 4)), 0);
    // Drawn on the same image without clearing it: the focus rectangle inverts pixels, so a second
    // pass restores the white.
    Paint([&](ce::IPaintSurface& s) { s.DrawFocusRect(RECT{2, 2, 12, 8}); });
    EXPECT_EQ(Ink(image.rect()), 0);
}

TEST_F(SurfaceTest, PixelsSkipTheTransparentColourOnlyWhenAsked) {
    const COLORREF key = RGB(255, 0, 255);
    // Two rows of two: red and key above, key and blue below.
    COLORREF pixels[4] = {kRed, key, key, kBlue};
    Paint([&](ce::IPaintSurface& s) {
        s.DrawPixels(0, 0, 2, 2, pixels, key, ILD_TRANSPARENT);
        s.DrawPixels(10, 0, 2, 2, pixels, key, ILD_NORMAL);
    });
    EXPECT_EQ(image.pixel(0, 0), Rgb(kRed));
    EXPECT_EQ(image.pixel(1, 0), Rgb(kWhite));
    EXPECT_EQ(image.pixel(1, 1), Rgb(kBlue));
    EXPECT_EQ(image.pixel(11, 0), Rgb(key));
}

TEST_F(SurfaceTest, TextAlignsInItsRectangleAndIsClippedUnlessNoClip) {
    LOGFONTW lf = Font(u"Arial", -11);
    struct Case {
        UINT format;
        bool inkLeftHalf;
        bool inkRightHalf;
    } cases[] = {
        {DT_LEFT | DT_SINGLELINE | DT_VCENTER, true, false},
        {DT_RIGHT | DT_SINGLELINE | DT_VCENTER, false, true},
    };
    for (const Case& c : cases) {
        image.fill(Rgb(kWhite));
        Paint([&](ce::IPaintSurface& s) {
            s.DrawText(RECT{0, 0, 80, 40}, u"ab", c.format, lf, 0, TRANSPARENT, 0);
        });
        EXPECT_EQ(Ink(QRect(0, 0, 40, 40)) > 0, c.inkLeftHalf) << c.format;
        EXPECT_EQ(Ink(QRect(40, 0, 40, 40)) > 0, c.inkRightHalf) << c.format;
        QRect ink = InkBox();
        // Both cases ask for vertical centring, and the image is 40 high, so the ink should sit
        // around y = 20.
        EXPECT_NEAR(ink.center().y(), 20, 4) << c.format;
    }
    image.fill(Rgb(kWhite));
    Paint([&](ce::IPaintSurface& s) {
        // Four wide letters do not fit in 8 pixels, so any ink from x = 8 on shows whether the
        // text was clipped.
        s.DrawText(RECT{0, 0, 8, 40}, u"WWWW", DT_LEFT, lf, 0, TRANSPARENT, 0);
    });
    EXPECT_GT(Ink(QRect(0, 0, 8, 40)), 0);
    EXPECT_EQ(Ink(QRect(8, 0, 72, 40)), 0);
    image.fill(Rgb(kWhite));
    Paint([&](ce::IPaintSurface& s) {
        s.DrawText(RECT{0, 0, 8, 40}, u"WWWW", DT_LEFT | DT_NOCLIP, lf, 0, TRANSPARENT, 0);
    });
    EXPECT_GT(Ink(QRect(8, 0, 72, 40)), 0);
}

TEST_F(SurfaceTest, OpaqueTextFillsItsBackgroundAndTabsExpandToStops) {
    LOGFONTW lf = Font(u"System", -11);
    const ce::QtFont& font = ce::QtDriver::Instance()->Fonts().Get(lf);
    Paint([&](ce::IPaintSurface& s) {
        s.DrawText(RECT{0, 0, 80, 20}, u"\tx", DT_LEFT | DT_EXPANDTABS, lf, 0, OPAQUE, kRed);
    });
    // Tab stops lie eight average character widths apart, so the x after one tab should start at
    // the first stop. The few pixels of tolerance below allow for the space at the glyph's side
    // and its smoothed edge.
    int stop = 8 * font.ce.aveCharWidth;
    EXPECT_EQ(image.pixel(1, 1), Rgb(kRed));
    QRect black;
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 80; ++x) {
            // Finds the black text alone: the background has a red value of 200 and white is high
            // in both channels.
            if (qRed(image.pixel(x, y)) < 100 && qBlue(image.pixel(x, y)) < 100) {
                black |= QRect(x, y, 1, 1);
            }
        }
    }
    EXPECT_GE(black.left(), stop - 1);
    EXPECT_LE(black.left(), stop + 2);
}

TEST_F(SurfaceTest, PrefixUnderlinesTheMarkedLetterUnlessNoPrefix) {
    LOGFONTW lf = Font(u"Arial", -11);
    Paint([&](ce::IPaintSurface& s) {
        s.DrawText(RECT{0, 0, 80, 20}, u"&Ok", DT_LEFT, lf, 0, TRANSPARENT, 0);
    });
    // QImage copies share their pixels until one is changed, so the fill below leaves this picture
    // intact.
    QImage withPrefix = image;
    image.fill(Rgb(kWhite));
    Paint([&](ce::IPaintSurface& s) {
        s.DrawText(RECT{0, 0, 80, 20}, u"Ok", DT_LEFT, lf, 0, TRANSPARENT, 0);
    });
    QImage plain = image;
    // Both pictures hold the same letters, so the extra ink in the first is the underline.
    int more = CountPixels(withPrefix, withPrefix.rect(),
                           [](QRgb p) { return p != qRgb(255, 255, 255); }) -
               CountPixels(plain, plain.rect(), [](QRgb p) { return p != qRgb(255, 255, 255); });
    EXPECT_GE(more, 4); // the underline under O
    image.fill(Rgb(kWhite));
    Paint([&](ce::IPaintSurface& s) {
        s.DrawText(RECT{0, 0, 80, 20}, u"&Ok", DT_LEFT | DT_NOPREFIX, lf, 0, TRANSPARENT, 0);
    });
    EXPECT_NE(image, plain); // the ampersand shows
}

// Hangul comes from the CJK font: real glyphs, not the box of a missing character.
TEST_F(SurfaceTest, HangulRendersAsGlyphsNotBoxes) {
    auto render = [&](const char16_t* text, const char16_t* face) {
        image.fill(Rgb(kWhite));
        Paint([&](ce::IPaintSurface& s) {
            s.DrawText(RECT{0, 0, 80, 40}, text, DT_LEFT, Font(face, -16), 0, TRANSPARENT, 0);
        });
        // Returns a separate picture, because the next call paints over the same image.
        return image.copy();
    };
    for (const char16_t* face : {u"System", u"Arial"}) {
        QImage search = render(u"검색", face);
        // Two characters, to match the two syllables of the search text. Each lies beyond 16 bits
        // and takes a surrogate pair in the string.
        QImage missing = render(u"\U000E0FFF\U000E0FFF", face);
        QImage dong = render(u"동", face);
        // Counts dark pixels and leaves out the pale ones at smoothed edges.
        int ink = CountPixels(search, search.rect(), [](QRgb p) { return qGray(p) < 160; });
        EXPECT_GT(ink, 30);
        EXPECT_NE(search, missing);
        EXPECT_NE(dong, missing);
        // Two different syllables do not draw the same picture (a box would).
        QImage geom = render(u"검", face);
        QImage saek = render(u"색", face);
        EXPECT_NE(geom, saek);
    }
}

TEST(QtFontCacheTest, MetricsFollowTheLogicalHeight) {
    ce::QtFontCache fonts;
    // This reference is read again after further calls to Get, so entries must stay where they are
    // as the cache grows.
    const ce::QtFont& chars = fonts.Get(Font(u"System", -11));
    EXPECT_EQ(chars.font.pixelSize(), 11);
    EXPECT_EQ(chars.ce.height, chars.ce.ascent + chars.ce.descent);
    EXPECT_EQ(chars.ce.internalLeading, chars.ce.height - 11);
    EXPECT_GT(chars.ce.aveCharWidth, 2);
    // A positive height limits the whole cell, so the font chosen may come out a little smaller
    // than 20 but not larger.
    const ce::QtFont& cell = fonts.Get(Font(u"System", 20));
    EXPECT_LE(cell.ce.height, 20);
    EXPECT_GE(cell.ce.height, 17);
    // Comparing addresses shows whether an entry is shared: the face name matches regardless of
    // case, while another height gets its own entry.
    EXPECT_EQ(&fonts.Get(Font(u"system", -11)), &chars);
    EXPECT_NE(&fonts.Get(Font(u"System", -12)), &chars);
    SIZE one = fonts.Measure(Font(u"System", -11), u"검");
    SIZE two = fonts.Measure(Font(u"System", -11), u"검색");
    EXPECT_GT(one.cx, 5);
    // Hangul syllables have equal widths, so two measure twice one, give or take a pixel of
    // rounding.
    EXPECT_NEAR(two.cx, 2 * one.cx, 1);
    EXPECT_EQ(two.cy, chars.ce.height);
    LOGFONTW bold = Font(u"Arial", -11);
    bold.lfWeight = FW_BOLD;
    EXPECT_EQ(fonts.Get(bold).font.weight(), QFont::Bold);
}

} // namespace
