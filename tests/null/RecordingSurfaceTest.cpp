/*
 * Checks a surface that records drawing calls and, when given a size, also applies them to a
 * canvas of pixels. The clip is state that stays in force for later calls until it is changed or
 * cleared. Tests draw first, then read the records in order, by operation, or the canvas pixel by
 * pixel.
 */
#include <gtest/gtest.h>

#include "commctrl/CommCtrl.h"
#include "null/RecordingSurface.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kInk = RGB(10, 20, 30);

TEST(RecordingSurfaceTest, RecordsEveryCallInOrderWithTheClipInEffect) {
    ce::RecordingSurface s;
    RECT clip{1, 2, 3, 4};
    s.FillRect(RECT{0, 0, 5, 5}, kInk);
    s.SetClip(&clip);
    LOGFONTW lf{};
    lf.lfHeight = -11;
    lf.lfFaceName[0] = u'X';
    s.DrawText(RECT{0, 0, 9, 9}, u"가", DT_CENTER, lf, kInk, TRANSPARENT, kWhite);
    s.SetClip(nullptr);
    s.DrawFocusRect(RECT{1, 1, 2, 2});

    const auto& r = s.Records();
    // Setting and clearing the clip are recorded too, which makes five: fill, set, text, clear,
    // focus rectangle.
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(r[0].op, ce::PaintOp::FillRect);
    EXPECT_FALSE(r[0].clip.has_value());
    EXPECT_EQ(r[1].op, ce::PaintOp::SetClip);
    EXPECT_EQ(r[2].op, ce::PaintOp::DrawText);
    // Each record has its own copy of the clip, so this one survives the later clearing.
    ASSERT_TRUE(r[2].clip.has_value());
    EXPECT_EQ(r[2].clip->right, 3);
    EXPECT_EQ(r[2].text, u"가");
    EXPECT_EQ(r[2].face, u"X");
    EXPECT_EQ(r[2].fontHeight, -11);
    EXPECT_EQ(r[2].format, DT_CENTER);
    EXPECT_EQ(r[2].bkMode, TRANSPARENT);
    EXPECT_FALSE(r[4].clip.has_value());
    EXPECT_EQ(s.Of(ce::PaintOp::DrawFocusRect).size(), 1u);
    // Without a size there is no canvas.
    EXPECT_EQ(s.PixelAt(0, 0), 0xFFFFFFFFu);
}

TEST(RecordingSurfaceTest, CanvasKeepsFillsWithinTheClip) {
    ce::RecordingSurface s(10, 10);
    RECT clip{2, 2, 6, 6};
    s.SetClip(&clip);
    // The fill is cut to columns and rows 2 to 5, as the clip's right and bottom edges are
    // exclusive.
    s.FillRect(RECT{0, 0, 10, 10}, kInk);
    EXPECT_EQ(s.PixelAt(2, 2), kInk);
    EXPECT_EQ(s.PixelAt(5, 5), kInk);
    EXPECT_EQ(s.PixelAt(6, 5), kWhite);
    EXPECT_EQ(s.PixelAt(1, 2), kWhite);
    // Column 10 is one past the last. The result there is not a colour RGB can make, so it differs
    // from white.
    EXPECT_EQ(s.PixelAt(10, 0), 0xFFFFFFFFu);
}

TEST(RecordingSurfaceTest, WidePenOutlinesInsideTheRectangle) {
    ce::RecordingSurface s(10, 10);
    ce::PenInfo pen{PS_SOLID, 2, kInk};
    COLORREF brush = RGB(1, 1, 1);
    // A pen of width 2 stays within 0 to 7: it covers 0, 1, 6 and 7 on each axis and leaves 2 to 5
    // to the brush.
    s.Rectangle(RECT{0, 0, 8, 8}, &pen, &brush);
    EXPECT_EQ(s.PixelAt(1, 1), kInk);
    EXPECT_EQ(s.PixelAt(6, 6), kInk);
    EXPECT_EQ(s.PixelAt(2, 2), brush);
    EXPECT_EQ(s.PixelAt(5, 5), brush);
    EXPECT_EQ(s.PixelAt(8, 8), kWhite);
}

TEST(RecordingSurfaceTest, PixelsSkipTheKeyOnlyWhenTransparent) {
    ce::RecordingSurface s(4, 1);
    const COLORREF key = RGB(255, 0, 255);
    const COLORREF row[] = {key, kInk};
    s.DrawPixels(0, 0, 2, 1, row, key, ILD_NORMAL);
    // The key pixel is skipped here and column 2 stays white, whereas the normal draw above wrote
    // the key colour itself.
    s.DrawPixels(2, 0, 2, 1, row, key, ILD_TRANSPARENT);
    EXPECT_EQ(s.PixelAt(0, 0), key);
    EXPECT_EQ(s.PixelAt(2, 0), kWhite);
    EXPECT_EQ(s.PixelAt(3, 0), kInk);
    auto pixels = s.Of(ce::PaintOp::DrawPixels);
    ASSERT_EQ(pixels.size(), 2u);
    EXPECT_EQ(pixels[1].style, ILD_TRANSPARENT);
    // The record keeps the whole row, including the pixel that was not drawn.
    EXPECT_EQ(pixels[1].pixels.size(), 2u);
}

TEST(RecordingSurfaceTest, DiagonalLinesStopBeforeTheirEnd) {
    ce::RecordingSurface s(5, 5);
    // The end point is excluded, so the line sets (0, 0) to (3, 3) and steps diagonally without
    // touching neighbours such as (1, 0).
    s.Line(POINT{0, 0}, POINT{4, 4}, ce::PenInfo{PS_SOLID, 1, kInk});
    EXPECT_EQ(s.PixelAt(0, 0), kInk);
    EXPECT_EQ(s.PixelAt(3, 3), kInk);
    EXPECT_EQ(s.PixelAt(4, 4), kWhite);
    EXPECT_EQ(s.PixelAt(1, 0), kWhite);
}

} // namespace
