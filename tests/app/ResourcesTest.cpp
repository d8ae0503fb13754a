/*
 * Checks the resources linked into the program against literal values: the two dialog templates,
 * the ids and the main icon. Each template is looked up by its number and handed to
 * ExpectTemplate, which compares it field by field and item by item. The remaining tests look
 * inside the About text and the icon's pixels, where a plain comparison would say too little. No
 * window is created, but the templates must already have been registered, which happens in static
 * constructors before the tests start.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Windows.h"
#include "res/resource.h"
#include "user/WindowCore.h"

namespace {

// The expected form of one control, in dialog units. It holds strings by value, so comparison is
// by content and not by pointer.
struct ExpectedItem {
    int id;
    std::u16string windowClass;
    std::u16string title;
    DWORD style;
    short x, y, cx, cy;
};

struct ExpectedDialog {
    int id;
    DWORD style;
    DWORD exStyle;
    short x, y, cx, cy;
    std::u16string caption;
    WORD pointSize;
    std::u16string typeFace;
    std::vector<ExpectedItem> items;
};

// A null pointer and an empty string come out alike, so a template may use either for a missing
// text.
std::u16string Text(LPCWSTR s) {
    return s ? std::u16string(s) : std::u16string();
}

// A failed ASSERT returns from this helper alone, not from the calling test, so a caller must not
// go on to use the template afterwards.
void ExpectTemplate(const ExpectedDialog& want) {
    const DLGTEMPLATE_DATA* got = ce::FindDialogResource(want.id);
    ASSERT_NE(got, nullptr) << "template " << want.id;
    EXPECT_EQ(got->style, want.style);
    EXPECT_EQ(got->exStyle, want.exStyle);
    EXPECT_EQ(got->x, want.x);
    EXPECT_EQ(got->y, want.y);
    EXPECT_EQ(got->cx, want.cx);
    EXPECT_EQ(got->cy, want.cy);
    EXPECT_EQ(Text(got->caption), want.caption);
    EXPECT_EQ(got->pointSize, want.pointSize);
    EXPECT_EQ(Text(got->typeFace), want.typeFace);
    // Asserted before the loop because got's count drives it while want.items is indexed too;
    // unequal counts could run past the end.
    ASSERT_EQ(got->itemCount, static_cast<int>(want.items.size()));
    for (int i = 0; i < got->itemCount; ++i) {
        SCOPED_TRACE("template " + std::to_string(want.id) + " item " + std::to_string(i));
        const DLGITEMTEMPLATE_DATA& item = got->items[i];
        // Items are matched by position, not by id. That keeps the tab order under test and copes
        // with the static controls that share the id -1.
        const ExpectedItem& w = want.items[i];
        EXPECT_EQ(item.id, w.id);
        EXPECT_EQ(Text(item.windowClass), w.windowClass);
        EXPECT_EQ(Text(item.title), w.title);
        EXPECT_EQ(item.style, w.style);
        EXPECT_EQ(item.exStyle, 0u);
        EXPECT_EQ(item.x, w.x);
        EXPECT_EQ(item.y, w.y);
        EXPECT_EQ(item.cx, w.cx);
        EXPECT_EQ(item.cy, w.cy);
    }
}

// The numbers are written out so that a changed constant fails here instead of carrying the
// expectation along with it.
TEST(Resources, IdsAreTheProgramsOwn) {
    EXPECT_EQ(IDD_SEARCH_DIALOG, 102);
    EXPECT_EQ(IDD_ABOUTBOX, 129);
    EXPECT_EQ(IDR_MAINFRAME, 128);
    EXPECT_EQ(IDC_DONG, 1000);
    EXPECT_EQ(IDC_SEARCH, 1001);
    EXPECT_EQ(IDC_RESULTS, 1002);
}

TEST(Resources, SearchDialogTemplate) {
    // The styles are the numeric sums of the template's flags. The list's 0x50810001, for example,
    // is WS_CHILD, WS_VISIBLE, WS_BORDER, WS_TABSTOP and LVS_REPORT.
    ExpectTemplate({102,
                    0x90C00040,
                    0x80040000,
                    0,
                    0,
                    139,
                    151,
                    u"포스비아",
                    8,
                    u"System",
                    {
                        {1001, u"BUTTON", u"검색", 0x50010001, 103, 7, 29, 12},
                        {-1, u"STATIC", u"동", 0x50020000, 7, 9, 10, 11},
                        {1002, u"SysListView32", u"List1", 0x50810001, 7, 25, 125, 119},
                        {1000, u"COMBOBOX", u"", 0x50210002, 17, 7, 86, 80},
                    }});
}

TEST(Resources, AboutBoxTemplate) {
    const std::u16string about = u"포스비아 v1.2\n\n\tPosvia 개발팀\n\t( posvia.invalid )";
    // The style holds WS_BORDER without the rest of WS_CAPTION, which gives a frame but no title
    // bar. The first button's id 1 is IDOK, and the static text must stay at index 1, where the
    // next test reads it.
    ExpectTemplate({129,
                    0x80800040,
                    0,
                    0,
                    0,
                    129,
                    78,
                    u"",
                    10,
                    u"System",
                    {
                        {1, u"BUTTON", u"닫기", 0x50010001, 39, 55, 50, 11},
                        {-1, u"STATIC", about, 0x50020000, 9, 12, 110, 36},
                        {-1, u"BUTTON", u"", 0x50000007, 4, 2, 121, 70},
                    }});
}

// Title, empty line, then two tab-indented lines; the last one a parenthesised address.
TEST(Resources, AboutTextHasFourLines) {
    const DLGTEMPLATE_DATA* about = ce::FindDialogResource(IDD_ABOUTBOX);
    ASSERT_NE(about, nullptr);
    std::u16string text = Text(about->items[1].title);
    std::vector<std::u16string> lines;
    // Splits at each newline and keeps empty pieces, so "a\n\nb" gives three lines. On the last
    // piece end is npos, which substr takes as the rest of the text.
    for (size_t start = 0;;) {
        size_t end = text.find(u'\n', start);
        lines.push_back(text.substr(start, end == std::u16string::npos ? end : end - start));
        if (end == std::u16string::npos) {
            break;
        }
        start = end + 1;
    }
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], u"포스비아 v1.2");
    EXPECT_EQ(lines[1], u"");
    // The length is asserted first because two characters are read below: one tab and then
    // something that is not a tab.
    ASSERT_GT(lines[2].size(), 1u);
    EXPECT_EQ(lines[2][0], u'\t');
    EXPECT_NE(lines[2][1], u'\t');
    // The opening "\t( " and the closing " )" take five characters, so a sixth proves that there
    // is something between them and that the two do not overlap.
    ASSERT_GT(lines[3].size(), 5u);
    EXPECT_EQ(lines[3].substr(0, 3), u"\t( ");
    EXPECT_EQ(lines[3].substr(lines[3].size() - 2), u" )");
    // Lines break with a bare newline, with no carriage return before it.
    EXPECT_EQ(text.find(u'\r'), std::u16string::npos);
}

TEST(Resources, UnknownTemplateIsNotFound) {
    // 130 is the number just after the About box's, so the lookup must match exactly and not fall
    // back to a neighbour.
    EXPECT_EQ(ce::FindDialogResource(130), nullptr);
}

// True for the sixteen colours of the standard Windows palette, compared exactly: a near shade
// such as RGB(127, 0, 0) is refused.
bool IsWindowsColour(COLORREF c) {
    static const std::set<COLORREF> palette = {
        RGB(0, 0, 0),       RGB(128, 0, 0),   RGB(0, 128, 0),   RGB(128, 128, 0),
        RGB(0, 0, 128),     RGB(128, 0, 128), RGB(0, 128, 128), RGB(192, 192, 192),
        RGB(128, 128, 128), RGB(255, 0, 0),   RGB(0, 255, 0),   RGB(255, 255, 0),
        RGB(0, 0, 255),     RGB(255, 0, 255), RGB(0, 255, 255), RGB(255, 255, 255),
    };
    return palette.count(c) != 0;
}

TEST(Resources, MainFrameIconHasBothSizesInSixteenColours) {
    HICON icon = LoadIconW(GetModuleHandleW(NULL), MAKEINTRESOURCE(IDR_MAINFRAME));
    ASSERT_NE(icon, nullptr);
    for (int size : {32, 16}) {
        SCOPED_TRACE(size);
        const ce::IconImage* image = ce::GetIconImage(icon, size);
        ASSERT_NE(image, nullptr);
        // Both dimensions are asserted before the loop, which reads size * size pixels.
        ASSERT_EQ(image->width, size);
        ASSERT_EQ(image->height, size);
        std::set<COLORREF> colours;
        int opaque = 0;
        for (int i = 0; i < size * size; ++i) {
            COLORREF c = image->pixels[i];
            colours.insert(c);
            EXPECT_TRUE(IsWindowsColour(c)) << std::hex << c;
            if (c != image->transparent) {
                ++opaque;
            }
        }
        // The transparent colour takes a place among the sixteen even when no pixel uses it.
        colours.insert(image->transparent);
        EXPECT_LE(colours.size(), 16u);
        // A drawing, not a blank or solid square.
        EXPECT_GE(colours.size(), 4u);
        // At 32 pixels, 1024 / 3 is 341, so between 342 and 1023 pixels must be opaque; at 16
        // pixels it is between 86 and 255.
        EXPECT_GT(opaque, size * size / 3);
        EXPECT_LT(opaque, size * size);
    }
}

} // namespace
