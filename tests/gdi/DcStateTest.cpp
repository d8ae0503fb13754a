/*
 * Checks the state a device context carries: its selected objects, colours, background mode,
 * viewport origin and clip. The tests start from the m_dc that GdiFixture provides, change it
 * through selection and setters, and read it back with the Get calls. SaveDC and RestoreDC treat
 * that state as a stack. An object that is selected or held by a saved state cannot be deleted, so
 * the tests select the old or a stock object back before DeleteObject.
 */
#include "GdiFixture.h"

#include "user/WinUser.h"

namespace {

class DcStateTest : public GdiFixture {};

TEST_F(DcStateTest, NewDcHoldsTheDefaults) {
    EXPECT_EQ(GetCurrentObject(m_dc, OBJ_PEN), GetStockObject(BLACK_PEN));
    EXPECT_EQ(GetCurrentObject(m_dc, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(GetCurrentObject(m_dc, OBJ_FONT), ce::GetSystemFont());
    EXPECT_EQ(GetTextColor(m_dc), RGB(0, 0, 0));
    EXPECT_EQ(GetBkColor(m_dc), RGB(255, 255, 255));
    EXPECT_EQ(GetBkMode(m_dc), OPAQUE);
    EXPECT_EQ(GetDeviceCaps(m_dc, LOGPIXELSY), 96);
}

TEST_F(DcStateTest, SelectObjectReturnsThePreviousOfItsKind) {
    HPEN pen1 = CreatePen(PS_SOLID, 1, RGB(1, 0, 0));
    HPEN pen2 = CreatePen(PS_SOLID, 1, RGB(2, 0, 0));
    HBRUSH brush = CreateSolidBrush(RGB(3, 0, 0));
    LOGFONTW lf = Font(u"Arial", -11);
    HFONT font = CreateFontIndirectW(&lf);

    EXPECT_EQ(SelectObject(m_dc, pen1), GetStockObject(BLACK_PEN));
    EXPECT_EQ(SelectObject(m_dc, brush), GetStockObject(WHITE_BRUSH));
    // Each kind has its own slot: selecting the brush in between did not disturb the pen, so pen1
    // is what comes back.
    EXPECT_EQ(SelectObject(m_dc, pen2), pen1);
    EXPECT_EQ(SelectObject(m_dc, font), ce::GetSystemFont());
    EXPECT_EQ(ce::GetDCFont(m_dc)->lfHeight, -11);
    EXPECT_EQ(GetCurrentObject(m_dc, OBJ_PEN), pen2);
    EXPECT_EQ(GetCurrentObject(m_dc, OBJ_BRUSH), brush);
    // Unknown objects leave the DC as it was.
    EXPECT_EQ(SelectObject(m_dc, reinterpret_cast<HGDIOBJ>(0x12345)), nullptr);
    EXPECT_EQ(SelectObject(reinterpret_cast<HDC>(0x12345), pen1), nullptr);
    EXPECT_EQ(GetCurrentObject(m_dc, OBJ_PEN), pen2);

    SelectObject(m_dc, GetStockObject(BLACK_PEN));
    SelectObject(m_dc, GetStockObject(WHITE_BRUSH));
    SelectObject(m_dc, ce::GetSystemFont());
    for (HGDIOBJ o : {static_cast<HGDIOBJ>(pen1), static_cast<HGDIOBJ>(pen2),
                      static_cast<HGDIOBJ>(brush), static_cast<HGDIOBJ>(font)}) {
        EXPECT_TRUE(DeleteObject(o));
    }
}

TEST_F(DcStateTest, RestoreDcBringsBackObjectsColoursOriginAndClip) {
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    HPEN pen = CreatePen(PS_SOLID, 2, RGB(0, 255, 0));

    SelectObject(m_dc, red);
    SetTextColor(m_dc, RGB(1, 1, 1));
    int first = SaveDC(m_dc);
    EXPECT_EQ(first, 1);

    SelectObject(m_dc, blue);
    SelectObject(m_dc, pen);
    EXPECT_EQ(SetTextColor(m_dc, RGB(2, 2, 2)), RGB(1, 1, 1));
    EXPECT_EQ(SetBkColor(m_dc, RGB(3, 3, 3)), RGB(255, 255, 255));
    EXPECT_EQ(SetBkMode(m_dc, TRANSPARENT), OPAQUE);
    SetViewportOrgEx(m_dc, 5, 6, nullptr);
    IntersectClipRect(m_dc, 0, 0, 10, 10);
    EXPECT_EQ(SaveDC(m_dc), 2);
    SelectObject(m_dc, GetStockObject(BLACK_BRUSH));

    // A negative level counts back from the newest save: -1 pops level 2, taken while blue and
    // TRANSPARENT were set. Level 1 stays for the absolute restore below.
    EXPECT_TRUE(RestoreDC(m_dc, -1));
    EXPECT_EQ(GetCurrentObject(m_dc, OBJ_BRUSH), blue);
    EXPECT_EQ(GetBkMode(m_dc), TRANSPARENT);

    EXPECT_TRUE(RestoreDC(m_dc, first));
    EXPECT_EQ(GetCurrentObject(m_dc, OBJ_BRUSH), red);
    EXPECT_EQ(GetCurrentObject(m_dc, OBJ_PEN), GetStockObject(BLACK_PEN));
    EXPECT_EQ(GetTextColor(m_dc), RGB(1, 1, 1));
    EXPECT_EQ(GetBkColor(m_dc), RGB(255, 255, 255));
    EXPECT_EQ(GetBkMode(m_dc), OPAQUE);
    // Starts at -1 so that the zeros checked below must have been written by GetViewportOrgEx.
    POINT org{-1, -1};
    GetViewportOrgEx(m_dc, &org);
    EXPECT_EQ(org.x, 0);
    EXPECT_EQ(org.y, 0);
    // The clip went with the restored state: a fill reaches the whole surface again.
    RECT all{0, 0, 120, 80};
    FillRect(m_dc, &all, red);
    // (100, 70) lies well outside the 10 by 10 clip set earlier, so red here needs that clip gone.
    EXPECT_EQ(m_surface.PixelAt(100, 70), RGB(255, 0, 0));

    // Every saved state has been used up.
    EXPECT_FALSE(RestoreDC(m_dc, -1));
    EXPECT_FALSE(RestoreDC(m_dc, 1));

    // Objects the restore let go of can be deleted; the selected one cannot.
    EXPECT_TRUE(DeleteObject(blue));
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_FALSE(DeleteObject(red));
    SelectObject(m_dc, GetStockObject(WHITE_BRUSH));
    EXPECT_TRUE(DeleteObject(red));
}

TEST_F(DcStateTest, ObjectHeldBySavedStateStaysAlive) {
    HFONT font = CreateFontIndirectW(&ce::GetFontInfo(ce::GetSystemFont())[0]);
    HGDIOBJ old = SelectObject(m_dc, font);
    SaveDC(m_dc);
    // From here only the saved state refers to font.
    SelectObject(m_dc, old);
    // RestoreDC would bring it back, so it must stay.
    EXPECT_FALSE(DeleteObject(font));
    RestoreDC(m_dc, -1);
    EXPECT_EQ(GetCurrentObject(m_dc, OBJ_FONT), font);
    // The restore made font current again, so it has to be selected out once more before it can be
    // deleted.
    SelectObject(m_dc, old);
    EXPECT_TRUE(DeleteObject(font));
}

TEST_F(DcStateTest, RestoreLevelsOutOfRangeFail) {
    EXPECT_FALSE(RestoreDC(m_dc, 0));
    EXPECT_FALSE(RestoreDC(m_dc, -1));
    SaveDC(m_dc);
    SaveDC(m_dc);
    // With two saves the valid levels are 1 and 2, or -1 and -2; a refused level leaves both saves
    // in place.
    EXPECT_FALSE(RestoreDC(m_dc, 3));
    EXPECT_FALSE(RestoreDC(m_dc, -3));
    // Going back two levels discards both saves, so the next SaveDC numbers from 1 again.
    EXPECT_TRUE(RestoreDC(m_dc, -2));
    EXPECT_EQ(SaveDC(m_dc), 1);
}

TEST_F(DcStateTest, BadModesAreRefused) {
    // Zero means failure here, since a successful call returns the previous mode.
    EXPECT_EQ(SetBkMode(m_dc, 7), 0);
    EXPECT_EQ(GetBkMode(m_dc), OPAQUE);
    EXPECT_EQ(GetDeviceCaps(reinterpret_cast<HDC>(0x777), LOGPIXELSY), 0);
}

TEST_F(DcStateTest, MemoryDcMeasuresAndDropsDrawing) {
    HDC mem = CreateCompatibleDC(m_dc);
    ASSERT_NE(mem, nullptr);
    SIZE size{};
    EXPECT_TRUE(GetTextExtentPoint32W(mem, u"abc", 3, &size));
    EXPECT_EQ(size.cx, 18);
    RECT r{0, 0, 5, 5};
    EXPECT_EQ(FillRect(mem, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))), 1);
    // A window DC is not for DeleteDC.
    EXPECT_FALSE(DeleteDC(m_dc));
    EXPECT_TRUE(DeleteDC(mem));
    // The first DeleteDC ended the handle, so a second one is refused.
    EXPECT_FALSE(DeleteDC(mem));
}

} // namespace
