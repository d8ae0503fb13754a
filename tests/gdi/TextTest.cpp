/*
 * Checks text measuring and text output against the null driver's fixed letter sizes, so that the
 * expected numbers follow by arithmetic. Measuring uses the font selected in the DC, or the DC's
 * initial font where a test selects none. Output is checked through the records, where one
 * ExtTextOutW call can leave both a fill and a text.
 */
#include "GdiFixture.h"

#include "user/WinUser.h"

namespace {

// The null driver: a -12 px font is 12 px high, 6 px a Latin letter, 12 px a Hangul one.
class TextTest : public GdiFixture {
  protected:
    std::vector<ce::PaintRecord> Texts() const { return Drawn(ce::PaintOp::DrawText); }
};

TEST_F(TextTest, BlankWidthInAGivenFont) {
    LOGFONTW lf = Font(u"Arial", -11);
    HFONT font = CreateFontIndirectW(&lf);
    SIZE blank{};
    ASSERT_TRUE(GetTextExtentExPointW(m_dc, u" ", 1, 0, nullptr, nullptr, &blank));
    // No font has been selected yet, so the DC's initial one gives the sizes of a -12 px font.
    EXPECT_EQ(blank.cx, 6);
    EXPECT_EQ(blank.cy, 12);
    HGDIOBJ old = SelectObject(m_dc, font);
    ASSERT_TRUE(GetTextExtentExPointW(m_dc, u" ", 1, 0, nullptr, nullptr, &blank));
    // Half of 11 is rounded down to 5.
    EXPECT_EQ(blank.cx, 5);
    EXPECT_EQ(blank.cy, 11);
    SelectObject(m_dc, old);
    DeleteObject(font);
}

TEST_F(TextTest, ExtentGivesFitAndPartialWidths) {
    int fit = -1;
    int dx[4] = {};
    SIZE size{};
    ASSERT_TRUE(GetTextExtentExPointW(m_dc, u"a동bc", 4, 20, &fit, dx, &size));
    EXPECT_EQ(size.cx, 30);
    // The running widths are 6, 18, 24 and 30. With a limit of 20 the second still fits and the
    // third does not. The size and dx cover the whole string all the same.
    EXPECT_EQ(fit, 2);
    EXPECT_EQ(dx[0], 6);
    EXPECT_EQ(dx[1], 18);
    EXPECT_EQ(dx[3], 30);
    // The count decides, not the terminator: 2 letters of 6 px make 12.
    EXPECT_TRUE(GetTextExtentPoint32W(m_dc, u"abc", 2, &size));
    EXPECT_EQ(size.cx, 12);
    EXPECT_FALSE(GetTextExtentExPointW(m_dc, u"a", -1, 0, nullptr, nullptr, &size));
}

TEST_F(TextTest, MetricsComeFromTheDriverForTheSelectedFont) {
    LOGFONTW lf = Font(u"Arial", -16);
    lf.lfWeight = FW_BOLD;
    HFONT font = CreateFontIndirectW(&lf);
    HGDIOBJ old = SelectObject(m_dc, font);
    TEXTMETRICW tm{};
    ASSERT_TRUE(GetTextMetricsW(m_dc, &tm));
    EXPECT_EQ(tm.tmHeight, 16);
    EXPECT_EQ(tm.tmAveCharWidth, 8);
    EXPECT_EQ(tm.tmAscent + tm.tmDescent, 16);
    EXPECT_EQ(tm.tmWeight, FW_BOLD);
    SelectObject(m_dc, old);
    DeleteObject(font);
}

TEST_F(TextTest, ExtTextOutFillsOpaqueAndClipsToItsRectangle) {
    SetBkColor(m_dc, RGB(9, 9, 9));
    RECT box{10, 10, 20, 30};
    EXPECT_TRUE(ExtTextOutW(m_dc, 12, 14, ETO_OPAQUE | ETO_CLIPPED, &box, u"abcd", 4, nullptr));
    auto fills = Drawn(ce::PaintOp::FillRect);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].rect, box);
    EXPECT_EQ(fills[0].color, RGB(9, 9, 9));
    auto texts = Texts();
    ASSERT_EQ(texts.size(), 1u);
    // The rectangle starts at the given point and takes the text's own size: 12 + 4 * 6 = 36 and
    // 14 + 12 = 26. It runs past the box, and the clip rather than the rectangle holds it in.
    EXPECT_EQ(texts[0].rect, (RECT{12, 14, 36, 26}));
    EXPECT_EQ(texts[0].text, u"abcd");
    ASSERT_TRUE(texts[0].clip.has_value());
    EXPECT_EQ(*texts[0].clip, box);
    // ExtTextOutW draws an ampersand as it stands, hence the no-prefix flag in the record.
    EXPECT_TRUE(texts[0].format & DT_NOPREFIX);
}

} // namespace
