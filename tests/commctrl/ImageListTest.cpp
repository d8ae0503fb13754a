/*
 * Checks image lists through the records and pixels that drawing leaves on the surface behind
 * m_dc. The fixture's list holds a red image and a blue one with key-coloured pixels, and
 * ImageList_Draw puts them on a white surface under different style flags. Records show the
 * position, style and pixels handed to the surface; PixelAt shows what was left there after the
 * key colour was honoured or ignored. Further tests cover handle lifetime, bad arguments and icons
 * scaled to the list's image size.
 */
#include "gdi/GdiFixture.h"

#include "commctrl/CommCtrl.h"
#include "user/WindowCore.h"

namespace {

constexpr COLORREF kKey = RGB(255, 0, 255);
constexpr COLORREF kRed = RGB(200, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 200);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// 2 x 2 images: a red one with a transparent top-left pixel, a blue overlay that only
// covers its bottom-right pixel.
class ImageListTest : public GdiFixture {
  protected:
    // The constructor runs before SetUp and the destructor after TearDown, so the list exists
    // throughout both. The two images are added in the body, red first, which gives them indexes 0
    // and 1.
    ImageListTest() : m_list(ImageList_Create(2, 2, ILC_COLOR | ILC_MASK, 2, 2)) {
        const COLORREF red[] = {kKey, kRed, kRed, kRed};
        const COLORREF blue[] = {kKey, kKey, kKey, kBlue};
        m_red = ImageList_AddPixels(m_list, red, kKey);
        m_blue = ImageList_AddPixels(m_list, blue, kKey);
    }
    ~ImageListTest() override { ImageList_Destroy(m_list); }

    HIMAGELIST m_list;
    int m_red;
    int m_blue;
};

// Averages channel by channel in int, so 255 + 255 doesn't overflow; halves are rounded down, for
// example (200 + 51) / 2 = 125.
COLORREF Half(COLORREF a, COLORREF b) {
    return RGB((GetRValue(a) + GetRValue(b)) / 2, (GetGValue(a) + GetGValue(b)) / 2,
               (GetBValue(a) + GetBValue(b)) / 2);
}

TEST_F(ImageListTest, HoldsImagesOfItsSize) {
    EXPECT_EQ(m_red, 0);
    EXPECT_EQ(m_blue, 1);
    EXPECT_EQ(ImageList_GetImageCount(m_list), 2);
    int cx = 0, cy = 0;
    EXPECT_TRUE(ImageList_GetIconSize(m_list, &cx, &cy));
    EXPECT_EQ(cx, 2);
    EXPECT_EQ(cy, 2);
    // A width of zero is refused with a null handle.
    EXPECT_EQ(ImageList_Create(0, 16, ILC_COLOR, 1, 1), nullptr);
}

TEST_F(ImageListTest, CountsAsALiveObject) {
    // The fixture's own list is already alive here, so the test compares with this count and not
    // with zero.
    int before = GdiGetLiveObjectCount();
    HIMAGELIST list = ImageList_Create(16, 16, ILC_COLOR, 1, 1);
    EXPECT_EQ(GdiGetLiveObjectCount(), before + 1);
    EXPECT_TRUE(ImageList_Destroy(list));
    EXPECT_EQ(GdiGetLiveObjectCount(), before);
    // A handle that was already destroyed is refused, and asking it for its image count gives 0.
    EXPECT_FALSE(ImageList_Destroy(list));
    EXPECT_EQ(ImageList_GetImageCount(list), 0);
}

TEST_F(ImageListTest, NormalDrawsEveryPixelAtTheOrigin) {
    SetViewportOrgEx(m_dc, 10, 20, nullptr);
    EXPECT_TRUE(ImageList_Draw(m_list, m_red, m_dc, 1, 2, ILD_NORMAL));
    auto drawn = Drawn(ce::PaintOp::DrawPixels);
    ASSERT_EQ(drawn.size(), 1u);
    // The viewport origin (10, 20) is added to the position (1, 2), giving (11, 22); the image
    // size of 2 sets the far corner at (13, 24).
    EXPECT_EQ(drawn[0].rect, (RECT{11, 22, 13, 24}));
    EXPECT_EQ(drawn[0].style, ILD_NORMAL);
    EXPECT_EQ(drawn[0].transparent, kKey);
    EXPECT_EQ(drawn[0].pixels, (std::vector<COLORREF>{kKey, kRed, kRed, kRed}));
    // ILD_NORMAL paints the key colour like any other, although the list has a mask.
    EXPECT_EQ(m_surface.PixelAt(11, 22), kKey);
}

TEST_F(ImageListTest, TransparentSkipsTheKeyColour) {
    ImageList_Draw(m_list, m_red, m_dc, 0, 0, ILD_TRANSPARENT);
    auto drawn = Drawn(ce::PaintOp::DrawPixels);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].style, ILD_TRANSPARENT);
    EXPECT_EQ(m_surface.PixelAt(0, 0), kWhite);
    EXPECT_EQ(m_surface.PixelAt(1, 0), kRed);
}

TEST_F(ImageListTest, SelectedBlendsHalfWithTheHighlight) {
    ImageList_Draw(m_list, m_red, m_dc, 0, 0, ILD_TRANSPARENT | ILD_SELECTED);
    auto drawn = Drawn(ce::PaintOp::DrawPixels);
    ASSERT_EQ(drawn.size(), 1u);
    COLORREF blended = Half(kRed, GetSysColor(COLOR_HIGHLIGHT));
    // Blending leaves the key pixel unchanged. If it were mixed too, it would no longer match the
    // key and would be painted over the white corner.
    EXPECT_EQ(drawn[0].pixels, (std::vector<COLORREF>{kKey, blended, blended, blended}));
    EXPECT_EQ(m_surface.PixelAt(0, 0), kWhite);
    EXPECT_EQ(m_surface.PixelAt(1, 1), blended);
}

TEST_F(ImageListTest, OverlayIsDrawnOnTopThroughItsMask) {
    ASSERT_TRUE(ImageList_SetOverlayImage(m_list, m_blue, 1));
    // Slot 1 is encoded into the style bits beside ILD_NORMAL; overlay slots count from 1.
    ImageList_Draw(m_list, m_red, m_dc, 4, 4, ILD_NORMAL | INDEXTOOVERLAYMASK(1));
    auto drawn = Drawn(ce::PaintOp::DrawPixels);
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[1].rect, (RECT{4, 4, 6, 6}));
    // The overlay is drawn transparently even though the image itself is drawn with ILD_NORMAL.
    // Its three key pixels leave the red at (5, 4), and just (5, 5) turns blue.
    EXPECT_EQ(drawn[1].style, ILD_TRANSPARENT);
    EXPECT_EQ(m_surface.PixelAt(5, 5), kBlue);
    EXPECT_EQ(m_surface.PixelAt(5, 4), kRed);

    // An overlay slot without an image draws the image alone.
    m_surface.Clear();
    ImageList_Draw(m_list, m_red, m_dc, 0, 0, INDEXTOOVERLAYMASK(2));
    EXPECT_EQ(Drawn(ce::PaintOp::DrawPixels).size(), 1u);
    // The list has no image 5, and the overlay field has four bits, so slot 16 doesn't fit.
    EXPECT_FALSE(ImageList_SetOverlayImage(m_list, 5, 1));
    EXPECT_FALSE(ImageList_SetOverlayImage(m_list, m_blue, 16));
}

TEST_F(ImageListTest, BadIndexOrDcDrawsNothing) {
    // The list holds two images, so 2 is the first index past the end.
    EXPECT_FALSE(ImageList_Draw(m_list, 2, m_dc, 0, 0, ILD_NORMAL));
    EXPECT_FALSE(ImageList_Draw(m_list, -1, m_dc, 0, 0, ILD_NORMAL));
    EXPECT_FALSE(ImageList_Draw(m_list, 0, reinterpret_cast<HDC>(0x99), 0, 0, ILD_NORMAL));
    EXPECT_TRUE(Drawn(ce::PaintOp::DrawPixels).empty());
}

TEST_F(ImageListTest, IconsAreScaledToTheListSize) {
    static const COLORREF pixels[] = {kRed, kBlue, kKey, kRed};
    ce::RegisterIconResource(7001, {ce::IconImage{2, 2, pixels, kKey}});
    HICON icon = LoadIconW(nullptr, MAKEINTRESOURCE(7001));
    ASSERT_NE(icon, nullptr);
    HIMAGELIST list = ImageList_Create(4, 4, ILC_COLOR | ILC_MASK, 1, 1);
    EXPECT_EQ(ImageList_AddIcon(list, icon), 0);
    ImageList_Draw(list, 0, m_dc, 0, 0, ILD_TRANSPARENT);
    // Scaling 2 x 2 to 4 x 4 turns a source pixel into a 2 x 2 block: (1, 1) comes from (0, 0),
    // (3, 0) from (1, 0), and (0, 3) from the key pixel at (0, 1), which stays transparent.
    EXPECT_EQ(m_surface.PixelAt(1, 1), kRed);
    EXPECT_EQ(m_surface.PixelAt(3, 0), kBlue);
    EXPECT_EQ(m_surface.PixelAt(0, 3), kWhite);
    EXPECT_EQ(ImageList_AddIcon(list, nullptr), -1);
    ImageList_Destroy(list);
}

} // namespace
