/*
 * Sends mouse and key messages straight to the list and its header, then compares the recorded
 * notifications, in order, with the expected ones. What happens on the header is first reported to
 * the list, its parent window, and a caption click is then passed on to the list's own parent as
 * LVN_COLUMNCLICK; ToList and ToParent build the expected entries for these two steps. The
 * HeaderUser calls must have the same effect as the stylus, so they are checked against the same
 * kinds of sequence. Records pile up until cleared, so a test clears them before each part it
 * compares.
 */
#include "CommctrlFixture.h"

namespace cctest {
namespace {

class ListViewInputTest : public ListViewTest {
  protected:
    void SetUp() override {
        ListViewTest::SetUp();
        MakeList();
        AddColumn(u"우편", 50);
        AddColumn(u"주소", 150);
        // The row data is 100 plus the index, so a notification that carries the data shows which
        // row it came from.
        for (int i = 0; i < 3; ++i) {
            Insert(i, u"row", 100 + i);
        }
        ClearRecords();
    }

    // A move also carries MK_LBUTTON, so it counts as a drag with the button held; only the
    // release goes without it.
    void Press(HWND hwnd, UINT msg, int x, int y) {
        SendMessageW(hwnd, msg, msg == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(x, y));
    }
    void Tap(HWND hwnd, int x, int y) {
        Press(hwnd, WM_LBUTTONDOWN, x, y);
        Press(hwnd, WM_LBUTTONUP, x, y);
    }
    // Windows sends the second press of a double click as WM_LBUTTONDBLCLK in place of a second
    // WM_LBUTTONDOWN.
    void DoubleTap(HWND hwnd, int x, int y) {
        Tap(hwnd, x, y);
        Press(hwnd, WM_LBUTTONDBLCLK, x, y);
        Press(hwnd, WM_LBUTTONUP, x, y);
    }
    seq::Msg ToParent(UINT code, int item = 0, int sub = 0) {
        return {WM_NOTIFY, sent | parent, m_parent, code, m_list, item, sub};
    }
    seq::Msg ToList(UINT code, int item = 0) {
        return {WM_NOTIFY, sent | parent, m_list, code, m_header, item, 0};
    }
};

TEST_F(ListViewInputTest, TapOnACaptionBecomesAColumnClick) {
    for (int column = 0; column < 2; ++column) {
        ClearRecords();
        // Column 0 covers 0 to 50 and column 1 covers 50 to 200, so 25 and 120 fall well inside a
        // caption, away from the divider.
        Tap(m_header, column == 0 ? 25 : 120, kHeaderHeight / 2);
        const std::vector<seq::Msg> expected = {
            ToList(HDN_ITEMCLICKW, column),
            ToParent(LVN_COLUMNCLICK, -1, column),
        };
        EXPECT_SEQUENCE(Events(), expected) << column;
    }
    // A press that leaves its caption is no click.
    ClearRecords();
    Press(m_header, WM_LBUTTONDOWN, 25, 5);
    Press(m_header, WM_LBUTTONUP, 120, 5);
    EXPECT_TRUE(Events().empty());
}

TEST_F(ListViewInputTest, ThePeersCaptionClickSendsWhatATapSends) {
    for (int column = 0; column < 2; ++column) {
        ClearRecords();
        EXPECT_TRUE(ce::HeaderUserClickItem(m_header, column));
        const std::vector<seq::Msg> expected = {
            ToList(HDN_ITEMCLICKW, column),
            ToParent(LVN_COLUMNCLICK, -1, column),
        };
        EXPECT_SEQUENCE(Events(), expected) << column;
    }
    // The click made by the call must not leave the mouse captured.
    EXPECT_EQ(GetCapture(), nullptr);

    // No click out of range or while the stylus holds a caption: only the stylus's own tap.
    ClearRecords();
    EXPECT_FALSE(ce::HeaderUserClickItem(m_header, 2));
    EXPECT_FALSE(ce::HeaderUserClickItem(m_header, -1));
    Press(m_header, WM_LBUTTONDOWN, 25, 5);
    // The refused call must not disturb the press in progress: the release below still completes
    // the click on column 0.
    EXPECT_FALSE(ce::HeaderUserClickItem(m_header, 1));
    Press(m_header, WM_LBUTTONUP, 25, 5);
    EXPECT_SEQUENCE(Events(), (std::vector<seq::Msg>{ToList(HDN_ITEMCLICKW, 0),
                                                     ToParent(LVN_COLUMNCLICK, -1, 0)}));

    // Captions that are not buttons are not clicked.
    ClearRecords();
    SetWindowLongW(m_header, GWL_STYLE, GetWindowLongW(m_header, GWL_STYLE) & ~HDS_BUTTONS);
    EXPECT_FALSE(ce::HeaderUserClickItem(m_header, 0));
    EXPECT_TRUE(Events().empty());
}

TEST_F(ListViewInputTest, DoubleTapOnARowOrOnEmptySpaceReachesTheParent) {
    DoubleTap(m_list, 10, kHeaderHeight + kRowHeight + 3);
    // Selection and focus arrive as one change, and the second press adds NM_DBLCLK without a
    // second NM_CLICK.
    const std::vector<seq::Msg> onRow = {
        ToParent(NM_SETFOCUS), ToParent(LVN_ITEMCHANGING, 1), ToParent(LVN_ITEMCHANGED, 1),
        ToParent(NM_CLICK, 1), ToParent(NM_DBLCLK, 1),
    };
    EXPECT_SEQUENCE(Events(), onRow);
    EXPECT_EQ(State(1), LVIS_SELECTED | LVIS_FOCUSED);
    // The first activation is the click and the second is the double click, whose data must be
    // that of row 1: 100 + 1.
    ASSERT_EQ(Rec().activations.size(), 2u);
    EXPECT_EQ(Rec().activations[1].lParam, 101);
    EXPECT_EQ(Rec().activations[1].ptAction.y, kHeaderHeight + kRowHeight + 3);

    // Below the last row: the selection goes, the double tap still arrives with iItem -1.
    ClearRecords();
    DoubleTap(m_list, 10, 150);
    const std::vector<seq::Msg> onEmpty = {
        ToParent(LVN_ITEMCHANGING, 1),
        ToParent(LVN_ITEMCHANGED, 1),
        ToParent(NM_CLICK, -1),
        ToParent(NM_DBLCLK, -1),
    };
    EXPECT_SEQUENCE(Events(), onEmpty);
    EXPECT_EQ(State(1), LVIS_FOCUSED);
    EXPECT_EQ(GetFocus(), m_list);
}

TEST_F(ListViewInputTest, ATapSelectsByLabelOrByFullRow) {
    // x 100 lies in column 1, outside the label in column 0, so the tap selects nothing until
    // full-row selection is on.
    Tap(m_list, 100, kHeaderHeight + 2);
    EXPECT_EQ(SendMessageW(m_list, LVM_GETSELECTEDCOUNT, 0, 0), 0);
    // A mask of 0 sets the whole extended style, not just chosen bits.
    SendMessageW(m_list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT);
    Tap(m_list, 100, kHeaderHeight + 2);
    EXPECT_EQ(State(0), LVIS_SELECTED | LVIS_FOCUSED);
    Tap(m_list, 100, kHeaderHeight + 2 * kRowHeight + 2);
    EXPECT_EQ(State(0), 0u);
    EXPECT_EQ(State(2), LVIS_SELECTED | LVIS_FOCUSED);
    EXPECT_EQ(SendMessageW(m_list, LVM_GETSELECTEDCOUNT, 0, 0), 1);
}

TEST_F(ListViewInputTest, KeysMoveFocusAndSelectionAndScroll) {
    for (int i = 3; i < 30; ++i) {
        Insert(i, u"row", 100 + i);
    }
    SetFocus(m_list);
    struct Case {
        UINT key;
        int focus;
        int top;
    };
    // 11 rows to a page.
    const Case cases[] = {
        {VK_DOWN, 0, 0},  {VK_DOWN, 1, 0},   {VK_END, 29, 19},   {VK_HOME, 0, 0},
        {VK_NEXT, 10, 0}, {VK_NEXT, 20, 10}, {VK_PRIOR, 10, 10}, {VK_PRIOR, 0, 0},
        {VK_UP, 0, 0},    {VK_NEXT, 10, 0},  {VK_UP, 9, 0},
    };
    for (const Case& c : cases) {
        ClearRecords();
        SendMessageW(m_list, WM_KEYDOWN, c.key, 0);
        const int i = static_cast<int>(&c - cases);
        EXPECT_EQ(SendMessageW(m_list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED),
                  c.focus)
            << i;
        EXPECT_EQ(SendMessageW(m_list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED),
                  c.focus)
            << i;
        EXPECT_EQ(SendMessageW(m_list, LVM_GETSELECTEDCOUNT, 0, 0), 1) << i;
        EXPECT_EQ(SendMessageW(m_list, LVM_GETTOPINDEX, 0, 0), c.top) << i;
        ASSERT_FALSE(Events().empty());
        // Only the first notification is fixed: Up on row 0, for example, has no change to report
        // after the key.
        EXPECT_TRUE(seq::Matches({Events()[0]}, {ToParent(LVN_KEYDOWN)})) << i;
    }
}

TEST_F(ListViewInputTest, DraggingADividerResizesTheColumn) {
    // The divider is at 50 and the press lands one pixel off it. The width grows by the distance
    // moved, 71 - 51 = 20, and so becomes 70, not 71.
    Press(m_header, WM_LBUTTONDOWN, 51, 5);
    Press(m_header, WM_MOUSEMOVE, 71, 5);
    Press(m_header, WM_LBUTTONUP, 71, 5);
    const std::vector<seq::Msg> expected = {
        ToList(HDN_BEGINTRACKW, 0),  ToList(HDN_TRACKW, 0),    ToList(HDN_ITEMCHANGINGW, 0),
        ToList(HDN_ITEMCHANGEDW, 0), ToList(HDN_ENDTRACKW, 0),
    };
    EXPECT_SEQUENCE(Events(), expected);
    EXPECT_EQ(SendMessageW(m_list, LVM_GETCOLUMNWIDTH, 0, 0), 70);
    // The row's bounds follow the columns at once: 70 + 150 = 220.
    EXPECT_EQ(ItemRect(0, LVIR_BOUNDS), (RECT{0, kHeaderHeight, 220, kHeaderHeight + kRowHeight}));
    RECT update{};
    EXPECT_TRUE(GetUpdateRect(m_list, &update, FALSE)); // the rows repaint

    // The peer's resize sends the same notifications, the change at the end.
    ClearRecords();
    EXPECT_TRUE(ce::HeaderUserResizeItem(m_header, 1, 100));
    const std::vector<seq::Msg> peer = {
        ToList(HDN_BEGINTRACKW, 1),   ToList(HDN_TRACKW, 1),       ToList(HDN_ENDTRACKW, 1),
        ToList(HDN_ITEMCHANGINGW, 1), ToList(HDN_ITEMCHANGEDW, 1),
    };
    EXPECT_SEQUENCE(Events(), peer);
    EXPECT_EQ(SendMessageW(m_list, LVM_GETCOLUMNWIDTH, 1, 0), 100);
    EXPECT_EQ(Rec().headerItems.back().cxy, 100);

    // A vetoed track changes nothing.
    ClearRecords();
    Rec().answer = [](const NMHDR& hdr) -> LRESULT { return hdr.code == HDN_BEGINTRACKW; };
    EXPECT_FALSE(ce::HeaderUserResizeItem(m_header, 1, 30));
    // The divider of column 0 now stands at 70, so the press lands one pixel off it again.
    Press(m_header, WM_LBUTTONDOWN, 51 + 20, 5);
    Press(m_header, WM_MOUSEMOVE, 90, 5);
    Press(m_header, WM_LBUTTONUP, 90, 5);
    EXPECT_EQ(SendMessageW(m_list, LVM_GETCOLUMNWIDTH, 0, 0), 70);
    EXPECT_EQ(SendMessageW(m_list, LVM_GETCOLUMNWIDTH, 1, 0), 100);
    // Each refused resize stops after its first notification: the call on column 1, then the drag
    // on column 0.
    EXPECT_SEQUENCE(
        Events(), (std::vector<seq::Msg>{ToList(HDN_BEGINTRACKW, 1), ToList(HDN_BEGINTRACKW, 0)}));
}

TEST_F(ListViewInputTest, DraggingACaptionReordersColumnsWhenAllowed) {
    // Without LVS_EX_HEADERDRAGDROP a moving press is neither a drag nor a click.
    Press(m_header, WM_LBUTTONDOWN, 25, 5);
    Press(m_header, WM_MOUSEMOVE, 150, 5);
    Press(m_header, WM_LBUTTONUP, 150, 5);
    EXPECT_TRUE(Events().empty());

    SendMessageW(m_list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
                 LVS_EX_HEADERDRAGDROP | LVS_EX_FULLROWSELECT);
    ClearRecords();
    Press(m_header, WM_LBUTTONDOWN, 25, 5);
    Press(m_header, WM_MOUSEMOVE, 150, 5);
    Press(m_header, WM_LBUTTONUP, 150, 5);
    const std::vector<seq::Msg> expected = {ToList(HDN_BEGINDRAG, 0), ToList(HDN_ENDDRAG, 0)};
    EXPECT_SEQUENCE(Events(), expected);
    // The second record belongs to HDN_ENDDRAG, whose iOrder is the position the column was
    // dropped at.
    EXPECT_EQ(Rec().headerItems[1].iOrder, 1);
    int order[2] = {};
    // The array is indexed by position and holds column numbers, so {1, 0} means column 1 stands
    // leftmost.
    SendMessageW(m_list, LVM_GETCOLUMNORDERARRAY, 2, Lp(order));
    EXPECT_EQ(order[0], 1);
    EXPECT_EQ(order[1], 0);
    // Column 0 now sits right of column 1, in the rows too.
    EXPECT_EQ(ItemRect(0, LVIR_LABEL), (RECT{150, kHeaderHeight, 200, kHeaderHeight + kRowHeight}));
    LVHITTESTINFO hit{};
    // Column 1 now takes 0 to 150, so x 160 is in column 0.
    hit.pt = {160, kHeaderHeight + 2};
    SendMessageW(m_list, LVM_SUBITEMHITTEST, 0, Lp(&hit));
    EXPECT_EQ(hit.iSubItem, 0);
    // A tap on the caption now at the left reports its own column.
    ClearRecords();
    Tap(m_header, 25, 5);
    EXPECT_TRUE(seq::Matches({Events().back()}, {ToParent(LVN_COLUMNCLICK, -1, 1)}));
}

} // namespace
} // namespace cctest
