// USER's drawing calls (DrawTextW, FillRect, FrameRect, DrawFocusRect) on a recording DC.
#include "gdi/GdiFixture.h"

#include <cstdint>

#include "user/WinUser.h"

namespace {

// The null driver: a -12 px font is 12 px high, 6 px a Latin letter, 12 px a Hangul one.
class DrawTextTest : public GdiFixture {
  protected:
    std::vector<ce::PaintRecord> Texts() const { return Drawn(ce::PaintOp::DrawText); }
};

// Each record holds the rectangle in device coordinates together with the font, colour and
// background mode the DC had at the call. The viewport origin (1, 2) therefore turns {10, 10, 60,
// 30} into {11, 12, 61, 32}.
TEST_F(DrawTextTest, SingleLineGoesToTheSurfaceAsGiven) {
    SetTextColor(m_dc, RGB(1, 2, 3));
    SetBkMode(m_dc, TRANSPARENT);
    LOGFONTW lf = Font(u"Arial", -11);
    HFONT font = CreateFontIndirectW(&lf);
    HGDIOBJ old = SelectObject(m_dc, font);
    SetViewportOrgEx(m_dc, 1, 2, nullptr);
    RECT r{10, 10, 60, 30};
    // DT_SINGLELINE wins over DT_WORDBREAK here: the text arrives in one record, with both flags
    // still in its format.
    UINT format = DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_WORDBREAK | DT_NOCLIP | DT_NOPREFIX;
    EXPECT_EQ(format, 0x934u);
    int height = DrawTextW(m_dc, u"1234567", -1, &r, format);
    // The old font goes back first, because GDI does not let a font be deleted while a DC has it
    // selected. The record is read after the deletion, so it has to carry the face and height
    // itself.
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
    // Only the recorded rectangle is shifted by the origin; without DT_CALCRECT the caller's own
    // rectangle stays as it was.
    EXPECT_EQ(r, (RECT{10, 10, 60, 30}));
}

// A count of 3 cuts "abcdef" to "abc", while -1 takes the text up to its terminator. An empty
// string still leaves a record, and its format keeps DT_WORDBREAK, unlike the lines of a wrapped
// text.
TEST_F(DrawTextTest, CountLimitsTheText) {
    RECT r{0, 0, 100, 20};
    DrawTextW(m_dc, u"abcdef", 3, &r, DT_SINGLELINE);
    DrawTextW(m_dc, u"", -1, &r, DT_CENTER | DT_WORDBREAK | DT_NOCLIP | DT_NOPREFIX);
    auto texts = Texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, u"abc");
    EXPECT_EQ(texts[1].text, u"");
    EXPECT_EQ(texts[1].format, DT_CENTER | DT_WORDBREAK | DT_NOCLIP | DT_NOPREFIX);
}

// One measurement: out is the rectangle after the call and height is the return value. The left
// and top edges stay, right becomes left plus the widest line, and bottom becomes top plus height.
struct CalcCase {
    const char16_t* text;
    UINT format;
    RECT in;
    RECT out;
    int height;
};

TEST_F(DrawTextTest, CalcRectMeasuresWithoutDrawing) {
    // Widths follow from 6 px a letter. "abc" is 18 px, so right is 5 + 18 = 23. "aa bb" is
    // exactly 30 px and still fits a width of 30, leaving "cc" for a second line. A single word of
    // 48 px is not split at a width of 20; the rectangle widens instead. "ab", a tab to 48 and "c"
    // end at 54.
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
        // The call writes its result into the rectangle, so each case works on a copy.
        RECT r = c.in;
        EXPECT_EQ(DrawTextW(m_dc, c.text, -1, &r, c.format | DT_CALCRECT), c.height)
            << int(&c - cases);
        EXPECT_EQ(r, c.out) << int(&c - cases);
    }
    EXPECT_TRUE(Texts().empty());
}

// At 20 px wide, "aa bb" (30 px) does not fit, so each word gets its own line at 0, 12 and 24. The
// second line is cut at the bottom edge, 20, and the returned height is that of all three lines,
// 36.
TEST_F(DrawTextTest, WrappedTextIsDrawnLineByLine) {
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
    // Each line is handed on as a single line, so DT_WORDBREAK is replaced by DT_SINGLELINE and
    // the alignment is kept.
    EXPECT_EQ(texts[1].format, DT_CENTER | DT_NOPREFIX | DT_SINGLELINE);

    // Without this the two lines drawn above would count towards the next check.
    m_surface.Clear();
    DrawTextW(m_dc, u"aa bb cc", -1, &r, DT_WORDBREAK | DT_NOCLIP);
    ASSERT_EQ(Texts().size(), 3u);
    EXPECT_EQ(Texts()[2].text, u"cc");
    EXPECT_EQ(Texts()[2].rect, (RECT{10, 24, 30, 36}));
}

// An unknown DC, a null text even with a count, and a null rectangle each give 0 and leave no
// record.
TEST_F(DrawTextTest, BadArgumentsDrawNothing) {
    RECT r{0, 0, 10, 10};
    EXPECT_EQ(DrawTextW(reinterpret_cast<HDC>(0x55), u"a", -1, &r, 0), 0);
    EXPECT_EQ(DrawTextW(m_dc, nullptr, 3, &r, 0), 0);
    EXPECT_EQ(DrawTextW(m_dc, u"a", -1, nullptr, 0), 0);
    EXPECT_TRUE(Texts().empty());
}

class DrawingApiTest : public GdiFixture {};

constexpr COLORREF kWhite = RGB(255, 255, 255);

// The brush is deleted halfway on purpose: the last FillRect must return 0 and add no fill to the
// count below.
TEST_F(DrawingApiTest, FillFrameAndFocusRectangles) {
    HBRUSH brush = CreateSolidBrush(RGB(100, 150, 100));
    RECT r{2, 2, 8, 6};
    EXPECT_EQ(FillRect(m_dc, &r, brush), 1);
    RECT f{20, 20, 30, 26};
    EXPECT_EQ(FrameRect(m_dc, &f, brush), 1);
    EXPECT_TRUE(DrawFocusRect(m_dc, &f));
    DeleteObject(brush);
    EXPECT_EQ(FillRect(m_dc, &r, brush), 0);

    auto fills = Drawn(ce::PaintOp::FillRect);
    // One fill comes from FillRect and four from FrameRect, one for each side. The focus rectangle
    // has an operation of its own.
    ASSERT_EQ(fills.size(), 5u);
    EXPECT_EQ(fills[0].rect, r);
    EXPECT_EQ(fills[0].color, RGB(100, 150, 100));
    // Right and bottom are exclusive: {2, 2, 8, 6} ends at pixel (7, 5), and (8, 5) keeps the
    // background.
    EXPECT_EQ(m_surface.PixelAt(7, 5), RGB(100, 150, 100));
    EXPECT_EQ(m_surface.PixelAt(8, 5), kWhite);
    EXPECT_EQ(m_surface.PixelAt(29, 25), RGB(100, 150, 100));
    // The frame paints its border only, so a pixel in the middle stays white.
    EXPECT_EQ(m_surface.PixelAt(25, 23), kWhite);
    auto focus = Drawn(ce::PaintOp::DrawFocusRect);
    ASSERT_EQ(focus.size(), 1u);
    EXPECT_EQ(focus[0].rect, f);
}

// FillRect also takes a small number in place of a brush handle. The index is raised by one so
// that colour 0 does not look like a null handle.
TEST_F(DrawingApiTest, FillRectTakesASystemColourIndexPlusOne) {
    RECT r{0, 0, 4, 4};
    FillRect(m_dc, &r, reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_HIGHLIGHT + 1)));
    auto fills = Drawn(ce::PaintOp::FillRect);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].color, GetSysColor(COLOR_HIGHLIGHT));
    COLORREF c = 0;
    EXPECT_TRUE(ce::GetBrushColor(GetSysColorBrush(COLOR_WINDOW), &c));
    EXPECT_EQ(c, GetSysColor(COLOR_WINDOW));
}

} // namespace
