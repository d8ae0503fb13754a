#include "GdiFixture.h"

#include "user/WinUser.h"

namespace {

// The null driver: a -12 px font is 12 px high, 6 px a Latin letter, 12 px a Hangul one.
class TextTest : public GdiFixture {
  protected:
    std::vector<ce::PaintRecord> Texts() const { return Drawn(ce::PaintOp::DrawText); }
};

TEST_F(TextTest, SingleLineGoesToTheSurfaceAsGiven) {
    SetTextColor(m_dc, RGB(1, 2, 3));
    SetBkMode(m_dc, TRANSPARENT);
    LOGFONTW lf = Font(u"Arial", -11);
    HFONT font = CreateFontIndirectW(&lf);
    HGDIOBJ old = SelectObject(m_dc, font);
    SetViewportOrgEx(m_dc, 1, 2, nullptr);
    RECT r{10, 10, 60, 30};
    UINT format = DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_WORDBREAK | DT_NOCLIP | DT_NOPREFIX;
    EXPECT_EQ(format, 0x934u);
    int height = DrawTextW(m_dc, u"1234567", -1, &r, format);
    SelectObject(m_dc, old);
    DeleteObject(font);

    auto texts = Texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, u"1234567");
    EXPECT_EQ(texts[0].rect, (RECT{11, 12, 61, 32}));
    EXPECT_EQ(texts[0].format, format);
    EXPECT_EQ(texts[0].face, u"Arial");
    EXPECT_EQ(texts[0].fontHeight, -11);
    EXPECT_EQ(texts[0].color, RGB(1, 2, 3));
    EXPECT_EQ(texts[0].bkMode, TRANSPARENT);
    // Vertically centred: the offset to the bottom of the text.
    EXPECT_EQ(height, (20 - 11) / 2 + 11);
    EXPECT_EQ(r, (RECT{10, 10, 60, 30}));
}

TEST_F(TextTest, CountLimitsTheText) {
    RECT r{0, 0, 100, 20};
    DrawTextW(m_dc, u"abcdef", 3, &r, DT_SINGLELINE);
    DrawTextW(m_dc, u"", -1, &r, DT_CENTER | DT_WORDBREAK | DT_NOCLIP | DT_NOPREFIX);
    auto texts = Texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, u"abc");
    EXPECT_EQ(texts[1].text, u"");
    EXPECT_EQ(texts[1].format, DT_CENTER | DT_WORDBREAK | DT_NOCLIP | DT_NOPREFIX);
}

struct CalcCase {
    const char16_t* text;
    UINT format;
    RECT in;
    RECT out;
    int height;
};

TEST_F(TextTest, CalcRectMeasuresWithoutDrawing) {
    const CalcCase cases[] = {
        {u"abc", DT_SINGLELINE, {5, 5, 100, 100}, {5, 5, 23, 17}, 12},
        {u"우편", DT_SINGLELINE, {0, 0, 1, 1}, {0, 0, 24, 12}, 12},
        {u"", DT_SINGLELINE, {3, 4, 50, 50}, {3, 4, 3, 16}, 12},
        // Words move to the next line where they pass the width; the widest line counts.
        {u"aa bb cc", DT_WORDBREAK, {0, 0, 30, 0}, {0, 0, 30, 24}, 24},
        {u"aa bb cc", DT_WORDBREAK, {0, 0, 100, 0}, {0, 0, 48, 12}, 12},
        {u"aaaaaaaa b", DT_WORDBREAK, {0, 0, 20, 0}, {0, 0, 48, 24}, 24},
        // Line breaks count without DT_WORDBREAK; DT_SINGLELINE ignores them.
        {u"ab\ncdef\r\ng", DT_LEFT, {0, 0, 5, 0}, {0, 0, 24, 36}, 36},
        {u"a&bc", DT_SINGLELINE, {0, 0, 0, 0}, {0, 0, 18, 12}, 12},
        {u"a&&b", DT_SINGLELINE, {0, 0, 0, 0}, {0, 0, 18, 12}, 12},
        {u"a&bc", DT_SINGLELINE | DT_NOPREFIX, {0, 0, 0, 0}, {0, 0, 24, 12}, 12},
        // Tabs stop every eight average characters (48 px).
        {u"ab\tc", DT_SINGLELINE | DT_EXPANDTABS, {0, 0, 0, 0}, {0, 0, 54, 12}, 12},
    };
    for (const CalcCase& c : cases) {
        RECT r = c.in;
        EXPECT_EQ(DrawTextW(m_dc, c.text, -1, &r, c.format | DT_CALCRECT), c.height)
            << int(&c - cases);
        EXPECT_EQ(r, c.out) << int(&c - cases);
    }
    EXPECT_TRUE(Texts().empty());
}

TEST_F(TextTest, WrappedTextIsDrawnLineByLine) {
    RECT r{10, 0, 30, 20};
    int height = DrawTextW(m_dc, u"aa bb cc", -1, &r, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
    EXPECT_EQ(height, 36);
    auto texts = Texts();
    // Clipped to the rectangle: the third line starts below it.
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, u"aa");
    EXPECT_EQ(texts[0].rect, (RECT{10, 0, 30, 12}));
    EXPECT_EQ(texts[1].text, u"bb");
    EXPECT_EQ(texts[1].rect, (RECT{10, 12, 30, 20}));
    EXPECT_EQ(texts[1].format, DT_CENTER | DT_NOPREFIX | DT_SINGLELINE);

    m_surface.Clear();
    DrawTextW(m_dc, u"aa bb cc", -1, &r, DT_WORDBREAK | DT_NOCLIP);
    ASSERT_EQ(Texts().size(), 3u);
    EXPECT_EQ(Texts()[2].text, u"cc");
    EXPECT_EQ(Texts()[2].rect, (RECT{10, 24, 30, 36}));
}

TEST_F(TextTest, BlankWidthInAGivenFont) {
    LOGFONTW lf = Font(u"Arial", -11);
    HFONT font = CreateFontIndirectW(&lf);
    SIZE blank{};
    ASSERT_TRUE(GetTextExtentExPointW(m_dc, u" ", 1, 0, nullptr, nullptr, &blank));
    EXPECT_EQ(blank.cx, 6);
    EXPECT_EQ(blank.cy, 12);
    HGDIOBJ old = SelectObject(m_dc, font);
    ASSERT_TRUE(GetTextExtentExPointW(m_dc, u" ", 1, 0, nullptr, nullptr, &blank));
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
    EXPECT_EQ(fit, 2);
    EXPECT_EQ(dx[0], 6);
    EXPECT_EQ(dx[1], 18);
    EXPECT_EQ(dx[3], 30);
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
    EXPECT_EQ(texts[0].rect, (RECT{12, 14, 36, 26}));
    EXPECT_EQ(texts[0].text, u"abcd");
    ASSERT_TRUE(texts[0].clip.has_value());
    EXPECT_EQ(*texts[0].clip, box);
    EXPECT_TRUE(texts[0].format & DT_NOPREFIX);
}

TEST_F(TextTest, BadArgumentsDrawNothing) {
    RECT r{0, 0, 10, 10};
    EXPECT_EQ(DrawTextW(reinterpret_cast<HDC>(0x55), u"a", -1, &r, 0), 0);
    EXPECT_EQ(DrawTextW(m_dc, nullptr, 3, &r, 0), 0);
    EXPECT_EQ(DrawTextW(m_dc, u"a", -1, nullptr, 0), 0);
    EXPECT_TRUE(Texts().empty());
}

} // namespace
