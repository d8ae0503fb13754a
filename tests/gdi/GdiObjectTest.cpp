/*
 * Checks the life of GDI objects: when a handle counts as live, what keeps it from being deleted,
 * and what GetObjectW reports for pens, brushes and fonts. Tests of the live count compare with a
 * reading taken first, so objects alive from elsewhere do not matter. Selection ties an object to
 * a DC: DeleteObject fails while it is selected and succeeds once it has been replaced or the DC
 * released.
 */
#include "GdiFixture.h"

#include "user/WinUser.h"

namespace {

class GdiObjectTest : public GdiFixture {};

TEST_F(GdiObjectTest, CreatedObjectsCountUntilDeleted) {
    int before = GdiGetLiveObjectCount();
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(4, 5, 6));
    LOGFONTW lf = Font(u"Arial", -11);
    HFONT font = CreateFontIndirectW(&lf);
    ASSERT_TRUE(brush && pen && font);
    EXPECT_EQ(GdiGetLiveObjectCount(), before + 3);

    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_TRUE(DeleteObject(font));
    EXPECT_EQ(GdiGetLiveObjectCount(), before);
    // A deleted handle is gone for good.
    EXPECT_FALSE(DeleteObject(brush));
    EXPECT_EQ(GetObjectW(font, sizeof lf, &lf), 0);
    // Selecting a dead handle fails with null instead of returning the pen it would have replaced.
    EXPECT_EQ(SelectObject(m_dc, pen), nullptr);
}

TEST_F(GdiObjectTest, StockObjectsSurviveDeletionAndAreNotCounted) {
    int before = GdiGetLiveObjectCount();
    for (int index : {WHITE_BRUSH, LTGRAY_BRUSH, GRAY_BRUSH, BLACK_BRUSH, NULL_BRUSH, WHITE_PEN,
                      BLACK_PEN, NULL_PEN, SYSTEM_FONT, DEFAULT_GUI_FONT}) {
        HGDIOBJ stock = GetStockObject(index);
        ASSERT_NE(stock, nullptr) << index;
        // Deleting a stock object reports success but has no effect: the index still gives the
        // same handle and the count stays as it was.
        EXPECT_TRUE(DeleteObject(stock));
        EXPECT_EQ(GetStockObject(index), stock);
        // Without a buffer GetObjectW returns the size it would need, so a positive result shows
        // that the handle still works.
        EXPECT_GT(GetObjectW(stock, 0, nullptr), 0) << index;
    }
    EXPECT_EQ(GdiGetLiveObjectCount(), before);
    EXPECT_EQ(GetStockObject(99), nullptr);
}

TEST_F(GdiObjectTest, SelectedObjectCannotBeDeleted) {
    HBRUSH brush = CreateSolidBrush(RGB(9, 9, 9));
    HGDIOBJ old = SelectObject(m_dc, brush);
    // The refused deletion must leave the brush whole, which reading its colour back confirms.
    EXPECT_FALSE(DeleteObject(brush));
    COLORREF color = 0;
    EXPECT_TRUE(ce::GetBrushColor(brush, &color));
    EXPECT_EQ(color, RGB(9, 9, 9));

    // SelectObject returns the object it replaces. Here that is the brush, which is then free to
    // be deleted.
    EXPECT_EQ(SelectObject(m_dc, old), brush);
    EXPECT_TRUE(DeleteObject(brush));
}

TEST_F(GdiObjectTest, ReleasedDcLetsGoOfItsObjects) {
    ce::RecordingSurface surface;
    HDC dc = ce::CreateWindowDC(nullptr, &surface);
    HPEN pen = CreatePen(PS_SOLID, 1, 0);
    SelectObject(dc, pen);
    // Puts the pen in a saved state that is never restored, so releasing the DC has to let go of
    // that one as well as the current selection.
    SaveDC(dc);
    EXPECT_FALSE(DeleteObject(pen));
    ce::ReleaseWindowDC(dc);
    EXPECT_TRUE(DeleteObject(pen));
    // Zero is SaveDC's failure value: the released handle no longer names a DC.
    EXPECT_EQ(SaveDC(dc), 0);
}

TEST_F(GdiObjectTest, GetObjectDescribesEachKind) {
    HPEN pen = CreatePen(PS_DASH, 3, RGB(10, 20, 30));
    LOGPEN lp{};
    EXPECT_EQ(GetObjectW(pen, sizeof lp, &lp), static_cast<int>(sizeof lp));
    EXPECT_EQ(lp.lopnStyle, static_cast<UINT>(PS_DASH));
    EXPECT_EQ(lp.lopnWidth.x, 3);
    EXPECT_EQ(lp.lopnColor, RGB(10, 20, 30));

    HBRUSH brush = CreateSolidBrush(RGB(40, 50, 60));
    LOGBRUSH lb{};
    EXPECT_EQ(GetObjectW(brush, sizeof lb, &lb), static_cast<int>(sizeof lb));
    EXPECT_EQ(lb.lbStyle, BS_SOLID);
    EXPECT_EQ(lb.lbColor, RGB(40, 50, 60));
    // A null brush fills the whole LOGBRUSH like any other and is told apart by its style.
    EXPECT_EQ(GetObjectW(GetStockObject(NULL_BRUSH), sizeof lb, &lb), static_cast<int>(sizeof lb));
    EXPECT_EQ(lb.lbStyle, BS_NULL);

    LOGFONTW in = Font(u"Arial", -11);
    in.lfWeight = FW_BOLD;
    HFONT font = CreateFontIndirectW(&in);
    LOGFONTW out{};
    EXPECT_EQ(GetObjectW(font, sizeof out, &out), static_cast<int>(sizeof out));
    EXPECT_EQ(out.lfHeight, -11);
    EXPECT_EQ(out.lfWeight, FW_BOLD);
    EXPECT_EQ(std::u16string(out.lfFaceName), u"Arial");
    // A buffer too small for a pen or brush gets nothing.
    EXPECT_EQ(GetObjectW(pen, 2, &lp), 0);

    DeleteObject(pen);
    DeleteObject(brush);
    DeleteObject(font);
}

TEST_F(GdiObjectTest, SystemFontIsTwelvePixelSystem) {
    const LOGFONTW* lf = ce::GetFontInfo(ce::GetSystemFont());
    ASSERT_NE(lf, nullptr);
    EXPECT_EQ(std::u16string(lf->lfFaceName), u"System");
    // A negative lfHeight gives the character height in pixels, so -12 is the twelve in the test's
    // name.
    EXPECT_EQ(lf->lfHeight, -12);
    EXPECT_EQ(ce::GetSystemFont(), GetStockObject(SYSTEM_FONT));
    HBRUSH brush = CreateSolidBrush(0);
    // The cast gets past the compiler, but the lookup checks the object's kind and gives null for
    // a brush.
    EXPECT_EQ(ce::GetFontInfo(reinterpret_cast<HFONT>(brush)), nullptr);
    DeleteObject(brush);
}

TEST_F(GdiObjectTest, BadArgumentsMakeNothing) {
    int before = GdiGetLiveObjectCount();
    // 77 is not a pen style. Neither failed call may leave an object behind in the count.
    EXPECT_EQ(CreatePen(77, 1, 0), nullptr);
    EXPECT_EQ(CreateFontIndirectW(nullptr), nullptr);
    EXPECT_EQ(GdiGetLiveObjectCount(), before);
}

} // namespace
