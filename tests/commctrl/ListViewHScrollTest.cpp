// Report view wider than its client: the horizontal scroll bar, and rows and header moving
// together under every way of scrolling sideways.
#include "CommctrlFixture.h"

namespace cctest {
namespace {

class ListViewHScrollTest : public ListViewTest {
  protected:
    // The main dialog's list: 173 pixels wide, columns of 50 and 200.
    void MakeWide(int rows) {
        // Owner drawing makes each painted row reach the parent as WM_DRAWITEM, which is how the
        // tests learn where a row was put.
        MakeList(LVS_OWNERDRAWFIXED, 173, 200);
        AddColumn(u"우편", 50);
        AddColumn(u"주소", 200);
        for (int i = 0; i < rows; ++i) {
            Insert(i, u"135-080", i);
            SetText(i, 1, u"서울 강남구 역삼동 아주 긴 주소의 끝");
        }
        // The notifications sent while the rows went in must not show up in a test's own sequence.
        ClearRecords();
    }
    POINT Origin() {
        // Starts at -1 so that an answer that writes nothing cannot pass for offset 0.
        POINT origin{-1, -1};
        EXPECT_TRUE(SendMessageW(m_list, LVM_GETORIGIN, 0, Lp(&origin)));
        return origin;
    }
    // Where the header window lies in the list's client area.
    RECT HeaderPlace() {
        RECT r{};
        GetWindowRect(m_header, &r);
        // Maps both corners from screen to client coordinates; a header moved 40 pixels to the
        // left reads as left = -40.
        MapWindowPoints(nullptr, m_list, reinterpret_cast<POINT*>(&r), 2);
        return r;
    }
};

TEST_F(ListViewHScrollTest, ColumnsWiderThanTheListGetAHorizontalBar) {
    MakeWide(3);
    ce::ListViewLayout layout{};
    ASSERT_TRUE(ce::ListViewGetLayout(m_list, &layout));
    const int bar = GetSystemMetrics(SM_CYHSCROLL);
    EXPECT_TRUE(layout.hscroll);
    EXPECT_FALSE(layout.vscroll);
    EXPECT_EQ(layout.columnsWidth, 250);
    EXPECT_EQ(layout.rowsArea, (RECT{0, kHeaderHeight, 173, 200 - bar}));
    EXPECT_EQ(Origin().x, 0);

    // Eleven rows fit above the bar's place only without it: each bar brings the other.
    MakeWide(11);
    ASSERT_TRUE(ce::ListViewGetLayout(m_list, &layout));
    const int vbar = GetSystemMetrics(SM_CXVSCROLL);
    EXPECT_TRUE(layout.hscroll);
    EXPECT_TRUE(layout.vscroll);
    EXPECT_EQ(layout.rowsArea, (RECT{0, kHeaderHeight, 173 - vbar, 200 - bar}));
    SendMessageW(m_list, WM_HSCROLL, SB_RIGHT, 0);
    // The farthest offset brings the right edge of the columns to the right edge of the rows area,
    // which the vertical bar has narrowed.
    EXPECT_EQ(Origin().x, 250 - (173 - vbar));

    // Narrow columns need no bar, and the scroll goes back to the start.
    SendMessageW(m_list, LVM_SETCOLUMNWIDTH, 1, MAKELPARAM(80, 0));
    ASSERT_TRUE(ce::ListViewGetLayout(m_list, &layout));
    EXPECT_FALSE(layout.hscroll);
    EXPECT_EQ(Origin().x, 0);
    EXPECT_EQ(HeaderPlace().left, 0);
}

TEST_F(ListViewHScrollTest, EachWayOfScrollingMovesRowsAndHeaderTogether) {
    MakeWide(3);
    // One line is the font's average character width: 6 pixels; the most is 250 - 173.
    struct Case {
        UINT msg;
        WPARAM wParam;
        LPARAM lParam;
        int x;
        UINT note; // a notification the action sends before the paint, or 0
    };
    // The order matters, because each action starts from the offset the one before it left.
    // LVM_SCROLL by -50, for example, goes from 77 to 27. A wheel notch of 120 is three lines, 18
    // pixels: with Shift it goes from 27 to 9, and the horizontal wheel adds 18 to reach 45, then
    // 9 for half a notch. Each entry changes the offset, so all three rows are drawn each time.
    const Case cases[] = {
        {WM_HSCROLL, SB_LINERIGHT, 0, 6, 0},
        {WM_HSCROLL, SB_PAGERIGHT, 0, 77, 0},
        {WM_HSCROLL, SB_LINELEFT, 0, 71, 0},
        {WM_HSCROLL, SB_LEFT, 0, 0, 0},
        {WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 40), 0, 40, 0},
        {WM_HSCROLL, SB_RIGHT, 0, 77, 0},
        {WM_HSCROLL, SB_PAGELEFT, 0, 0, 0},
        {LVM_SCROLL, 30, 0, 30, 0},
        {LVM_SCROLL, 1000, 0, 77, 0},
        {LVM_SCROLL, static_cast<WPARAM>(-50), 0, 27, 0},
        {WM_KEYDOWN, VK_RIGHT, 0, 33, LVN_KEYDOWN},
        {WM_KEYDOWN, VK_LEFT, 0, 27, LVN_KEYDOWN},
        {WM_MOUSEWHEEL, MAKEWPARAM(MK_SHIFT, 120), 0, 9, 0},
        {WM_MOUSEWHEEL, MAKEWPARAM(MK_SHIFT, static_cast<WORD>(-120)), 0, 27, 0},
        {WM_MOUSEHWHEEL, MAKEWPARAM(0, 120), 0, 45, 0},
        {WM_MOUSEHWHEEL, MAKEWPARAM(0, 60), 0, 54, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(&c - cases));
        ClearRecords();
        SendMessageW(m_list, c.msg, c.wParam, c.lParam);
        Paint(m_list);
        std::vector<seq::Msg> expected;
        if (c.note != 0) {
            expected.push_back({WM_NOTIFY, sent | parent, m_parent, c.note, m_list});
        }
        for (int i = 0; i < 3; ++i) {
            expected.push_back({WM_DRAWITEM, sent | parent, m_parent, kListId, m_list, i, 0});
        }
        EXPECT_SEQUENCE(Events(), expected);
        ASSERT_EQ(Rec().draws.size(), 3u);
        for (int i = 0; i < 3; ++i) {
            const int top = kHeaderHeight + i * kRowHeight;
            // The rectangle covers all 250 pixels of columns and is not cut to the client: at
            // offset 77 it runs from -77 to 173.
            EXPECT_EQ(Rec().draws[static_cast<std::size_t>(i)].rcItem,
                      (RECT{-c.x, top, 250 - c.x, top + kRowHeight}));
        }
        EXPECT_EQ(Origin().x, c.x);
        // The header's right edge stays at 173 while its left edge goes negative, so the window
        // grows: at offset 40 it is 213 pixels wide.
        EXPECT_EQ(HeaderPlace(), (RECT{-c.x, 0, 173, kHeaderHeight}));
        EXPECT_EQ(SubItemRect(0, 1, LVIR_LABEL).left, 50 - c.x);
    }
}

TEST_F(ListViewHScrollTest, DeletingAllRowsBringsTheListBackToItsLeftEdgeAndTop) {
    MakeWide(12);
    SendMessageW(m_list, WM_HSCROLL, SB_RIGHT, 0);
    SendMessageW(m_list, WM_VSCROLL, SB_BOTTOM, 0);
    // If either offset were still 0 here, the later checks for a return to 0 would prove nothing.
    ASSERT_GT(Origin().x, 0);
    ASSERT_GT(Origin().y, 0);

    // The next search: every row goes, three new ones come, and the list paints.
    ClearRecords();
    EXPECT_TRUE(SendMessageW(m_list, LVM_DELETEALLITEMS, 0, 0));
    for (int i = 0; i < 3; ++i) {
        Insert(i, u"135-080", i);
    }
    Paint(m_list);
    std::vector<seq::Msg> expected = {
        {WM_NOTIFY, sent | parent, m_parent, LVN_DELETEALLITEMS, m_list, -1, 0}};
    for (int i = 0; i < 12; ++i) {
        expected.push_back({WM_NOTIFY, sent | parent, m_parent, LVN_DELETEITEM, m_list, i, 0});
    }
    for (int i = 0; i < 3; ++i) {
        expected.push_back({WM_NOTIFY, sent | parent, m_parent, LVN_INSERTITEM, m_list, i, 0});
    }
    for (int i = 0; i < 3; ++i) {
        expected.push_back({WM_DRAWITEM, sent | parent, m_parent, kListId, m_list, i, 0});
    }
    EXPECT_SEQUENCE(Events(), expected);
    ASSERT_EQ(Rec().draws.size(), 3u);
    EXPECT_EQ(Rec().draws[0].rcItem, (RECT{0, kHeaderHeight, 250, kHeaderHeight + kRowHeight}));
    // Three rows are still 250 wide and could stay scrolled by up to 77, so limiting x to its
    // range would not bring it to 0; the offset has to go with the deleted rows.
    EXPECT_EQ(Origin().x, 0);
    EXPECT_EQ(Origin().y, 0);
    EXPECT_EQ(HeaderPlace(), (RECT{0, 0, 173, kHeaderHeight}));
    EXPECT_EQ(SubItemRect(0, 1, LVIR_LABEL).left, 50);
}

TEST_F(ListViewHScrollTest, HitTestsFollowTheScroll) {
    MakeWide(3);
    const POINT pt{20, kHeaderHeight + kRowHeight + 3};
    // The point stays put while the columns move under it: x 20 is column position 20 at offset 0,
    // inside column 0, and 60 at offset 40, inside column 1.
    for (int x : {0, 40}) {
        SendMessageW(m_list, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, x), 0);
        LVHITTESTINFO hit{};
        hit.pt = pt;
        EXPECT_EQ(SendMessageW(m_list, LVM_SUBITEMHITTEST, 0, Lp(&hit)), 1);
        EXPECT_EQ(hit.iSubItem, x == 0 ? 0 : 1);
    }
    // The bar's own strip shows no row.
    LVHITTESTINFO below{};
    below.pt = POINT{20, 200 - 2};
    EXPECT_EQ(SendMessageW(m_list, LVM_HITTEST, 0, Lp(&below)), -1);
}

TEST_F(ListViewHScrollTest, NoScrollStyleKeepsTheColumnsWhereTheyAre) {
    MakeList(LVS_NOSCROLL, 173, 200);
    AddColumn(u"우편", 50);
    AddColumn(u"주소", 200);
    ce::ListViewLayout layout{};
    ASSERT_TRUE(ce::ListViewGetLayout(m_list, &layout));
    EXPECT_FALSE(layout.hscroll);
    // The columns are 250 wide in a list of 173, so it is the style that keeps this message from
    // moving them.
    SendMessageW(m_list, WM_HSCROLL, SB_RIGHT, 0);
    EXPECT_EQ(Origin().x, 0);
}

} // namespace
} // namespace cctest
