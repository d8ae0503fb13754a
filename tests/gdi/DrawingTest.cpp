/*
 * Checks GDI drawing calls from two sides: the records the surface keeps of drawing operations,
 * and the pixels it ends up with. The tests draw through the fixture's DC, read the records back
 * with Drawn, filtered by kind of operation, and sample single pixels with PixelAt. Brushes and
 * pens a test creates are taken out of the DC before DeleteObject, which refuses a selected
 * object. Two tests open a further DC with CreateWindowDC to pin down the base clip and the
 * separation of clips between DCs.
 */
#include "GdiFixture.h"

#include "user/WinUser.h"

namespace {

class DrawingTest : public GdiFixture {};

constexpr COLORREF kWhite = RGB(255, 255, 255);

TEST_F(DrawingTest, RectangleOutlinesWithPenAndFillsWithBrush) {
    HBRUSH brush = CreateSolidBrush(RGB(200, 255, 200));
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(150, 205, 150));
    HGDIOBJ oldBrush = SelectObject(m_dc, brush);
    HGDIOBJ oldPen = SelectObject(m_dc, pen);
    EXPECT_TRUE(Rectangle(m_dc, 10, 10, 20, 15));
    SelectObject(m_dc, oldBrush);
    SelectObject(m_dc, oldPen);
    DeleteObject(brush);
    DeleteObject(pen);

    auto rects = Drawn(ce::PaintOp::Rectangle);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0].rect, (RECT{10, 10, 20, 15}));
    EXPECT_TRUE(rects[0].hasPen);
    EXPECT_EQ(rects[0].pen.style, PS_SOLID);
    EXPECT_EQ(rects[0].pen.width, 1);
    EXPECT_EQ(rects[0].pen.color, RGB(150, 205, 150));
    EXPECT_TRUE(rects[0].hasBrush);
    EXPECT_EQ(rects[0].color, RGB(200, 255, 200));
    // The outline takes the first and the last row and column inside the rectangle.
    EXPECT_EQ(m_surface.PixelAt(10, 10), RGB(150, 205, 150));
    // Right and bottom are exclusive: 10..20 by 10..15 covers columns 10 to 19 and rows 10 to 14.
    // So (19, 14) is the last corner of the outline, while (20, 12) and (15, 15) already lie
    // outside.
    EXPECT_EQ(m_surface.PixelAt(19, 14), RGB(150, 205, 150));
    EXPECT_EQ(m_surface.PixelAt(11, 11), RGB(200, 255, 200));
    EXPECT_EQ(m_surface.PixelAt(20, 12), kWhite);
    EXPECT_EQ(m_surface.PixelAt(15, 15), kWhite);
}

TEST_F(DrawingTest, RectangleWithNullPenOrBrush) {
    SelectObject(m_dc, GetStockObject(NULL_PEN));
    SelectObject(m_dc, GetStockObject(BLACK_BRUSH));
    Rectangle(m_dc, 0, 0, 10, 10);
    SelectObject(m_dc, GetStockObject(BLACK_PEN));
    SelectObject(m_dc, GetStockObject(NULL_BRUSH));
    Rectangle(m_dc, 20, 0, 30, 10);
    // Neither outline nor interior: nothing to draw.
    SelectObject(m_dc, GetStockObject(NULL_PEN));
    Rectangle(m_dc, 40, 0, 50, 10);

    auto rects = Drawn(ce::PaintOp::Rectangle);
    // Three calls leave two records, since the call with neither pen nor brush is not recorded at
    // all.
    ASSERT_EQ(rects.size(), 2u);
    // Without a pen Windows fills one pixel less to the right and below.
    EXPECT_EQ(rects[0].rect, (RECT{0, 0, 9, 9}));
    EXPECT_FALSE(rects[0].hasPen);
    EXPECT_TRUE(rects[0].hasBrush);
    EXPECT_EQ(rects[1].rect, (RECT{20, 0, 30, 10}));
    EXPECT_TRUE(rects[1].hasPen);
    EXPECT_FALSE(rects[1].hasBrush);
    // (25, 5) is inside the second rectangle, where the null brush leaves the background as it
    // was.
    EXPECT_EQ(m_surface.PixelAt(25, 5), kWhite);
}

TEST_F(DrawingTest, ViewportOriginMovesDrawingAndClipIsInDeviceSpace) {
    SetViewportOrgEx(m_dc, 30, 20, nullptr);
    // The clip is given in logical units but kept in device units: 0..10 moved by the origin (30,
    // 20) becomes {30, 20, 40, 30}.
    EXPECT_EQ(IntersectClipRect(m_dc, 0, 0, 10, 10), SIMPLEREGION);
    RECT r{-5, -5, 20, 20};
    FillRect(m_dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));

    auto fills = Drawn(ce::PaintOp::FillRect);
    ASSERT_EQ(fills.size(), 1u);
    // The record holds the moved rectangle before clipping: -5 + 30 = 25 on the left and 20 + 20 =
    // 40 at the bottom. The clip is recorded beside it and limits only the pixels.
    EXPECT_EQ(fills[0].rect, (RECT{25, 15, 50, 40}));
    ASSERT_TRUE(fills[0].clip.has_value());
    EXPECT_EQ(*fills[0].clip, (RECT{30, 20, 40, 30}));
    EXPECT_EQ(m_surface.PixelAt(30, 20), RGB(0, 0, 0));
    EXPECT_EQ(m_surface.PixelAt(29, 20), kWhite);
    EXPECT_EQ(m_surface.PixelAt(40, 25), kWhite);

    // Clips only narrow; an empty one is a null region.
    EXPECT_EQ(IntersectClipRect(m_dc, 50, 50, 60, 60), NULLREGION);
    // A null region drops the selected clip, so the same fill now reaches (45, 35), which is in
    // {25, 15, 50, 40} but was outside the old clip.
    EXPECT_EQ(SelectClipRgn(m_dc, nullptr), SIMPLEREGION);
    FillRect(m_dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(m_surface.PixelAt(45, 35), RGB(0, 0, 0));
}

TEST_F(DrawingTest, BaseClipOfTheDcAlwaysApplies) {
    ce::RecordingSurface surface(50, 50);
    RECT base{0, 0, 20, 20};
    // The third argument is the base clip. SelectClipRgn with null drops only the selected clip,
    // so the fill lands where 0..20 and 10..40 overlap, that is 10..20 on both axes.
    HDC dc = ce::CreateWindowDC(nullptr, &surface, &base);
    SelectClipRgn(dc, nullptr);
    IntersectClipRect(dc, 10, 10, 40, 40);
    RECT all{0, 0, 50, 50};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    ce::ReleaseWindowDC(dc);
    EXPECT_EQ(surface.PixelAt(15, 15), RGB(0, 0, 0));
    // (25, 15) is in the selected clip but past the base, and (5, 5) is in the base but before the
    // selected clip.
    EXPECT_EQ(surface.PixelAt(25, 15), kWhite);
    EXPECT_EQ(surface.PixelAt(5, 5), kWhite);
}

TEST_F(DrawingTest, LinesRunFromTheCurrentPositionInTheSelectedPen) {
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    HGDIOBJ old = SelectObject(m_dc, pen);
    // Starts at -1 so that the 0 expected below proves MoveToEx wrote the initial position here.
    POINT previous{-1, -1};
    MoveToEx(m_dc, 5, 5, &previous);
    EXPECT_EQ(previous.x, 0);
    LineTo(m_dc, 15, 5);
    LineTo(m_dc, 15, 10);
    SelectObject(m_dc, GetStockObject(NULL_PEN));
    // With a null pen this line leaves no record, yet it still moves the current position, as the
    // check at the end of the test shows.
    LineTo(m_dc, 0, 0);
    SelectObject(m_dc, old);
    DeleteObject(pen);

    auto lines = Drawn(ce::PaintOp::Line);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].from.x, 5);
    EXPECT_EQ(lines[0].to.x, 15);
    EXPECT_EQ(lines[1].from.x, 15);
    EXPECT_EQ(lines[1].to.y, 10);
    EXPECT_EQ(lines[0].pen.color, RGB(255, 0, 0));
    EXPECT_EQ(m_surface.PixelAt(14, 5), RGB(255, 0, 0));
    EXPECT_EQ(m_surface.PixelAt(15, 10), kWhite); // the end point is not drawn
    POINT at{};
    GetCurrentPositionEx(m_dc, &at);
    EXPECT_EQ(at.x, 0);
}

TEST_F(DrawingTest, EachDrawingPaintsInTheClipItWasGiven) {
    // Two DCs on one surface (a paint DC lent to a child's drawing) keep their own clips.
    HDC other = ce::CreateWindowDC(nullptr, &m_surface);
    // Only this DC is narrowed. Its fill carries a clip and the fixture's fill carries none, so
    // pixel (8, 8), outside 0..5, is black from the second fill alone.
    IntersectClipRect(other, 0, 0, 5, 5);
    RECT all{0, 0, 10, 10};
    HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    FillRect(other, &all, black);
    FillRect(m_dc, &all, black);
    ce::ReleaseWindowDC(other);
    auto fills = Drawn(ce::PaintOp::FillRect);
    ASSERT_EQ(fills.size(), 2u);
    ASSERT_TRUE(fills[0].clip.has_value());
    EXPECT_FALSE(fills[1].clip.has_value());
    EXPECT_EQ(m_surface.PixelAt(8, 8), RGB(0, 0, 0));
}

} // namespace
