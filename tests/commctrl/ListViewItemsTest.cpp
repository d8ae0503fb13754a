/*
 * Drives the list's storage of rows through window messages alone: inserting, reading and changing
 * texts, data, images and states, and deleting. A change is checked twice, by reading the row back
 * and, where order or count matters, by the notifications recorded at the parent. Rec().answer
 * lets a test reply in the parent's place, which is how vetoes and the short form of deleting all
 * rows are reached. SetUp gives the tests a list with two columns and no rows, and clears the
 * records, so the counts start with the test's own actions.
 */
#include "CommctrlFixture.h"

namespace cctest {
namespace {

class ListViewItemsTest : public ListViewTest {
  protected:
    void SetUp() override {
        ListViewTest::SetUp();
        MakeList();
        AddColumn(u"우편", 50);
        AddColumn(u"주소", 150);
        ClearRecords();
    }
};

TEST_F(ListViewItemsTest, ClassesAreThereWithoutInitCommonControls) {
    WNDCLASSW wc{};
    EXPECT_TRUE(GetClassInfoW(nullptr, WC_LISTVIEWW, &wc));
    EXPECT_TRUE(GetClassInfoW(nullptr, WC_HEADERW, &wc));
    // wc was last filled for the header class, so it is the header whose double-click style is
    // checked here.
    EXPECT_TRUE(wc.style & CS_DBLCLKS);
    InitCommonControls(); // a second registration is harmless
    EXPECT_NE(m_header, nullptr);
    // The header is a child window of the list, so its notifications go to the list first.
    EXPECT_EQ(GetParent(m_header), m_list);
    EXPECT_EQ(GetDlgCtrlID(m_header), 0);
}

TEST_F(ListViewItemsTest, InsertClampsTheIndexAndReturnsWhereTheRowWent) {
    struct Case {
        int index;
        const char16_t* text;
        int expected;
    };
    // The list grows as b, then bd (5 is cut to 1), abd, abde (-1 appends) and abcde. The returned
    // index is where the row went, not the one asked for.
    const Case cases[] = {{0, u"b", 0}, {5, u"d", 1}, {0, u"a", 0}, {-1, u"e", 3}, {2, u"c", 2}};
    for (const Case& c : cases) {
        EXPECT_EQ(Insert(c.index, c.text), c.expected) << static_cast<int>(&c - cases);
    }
    ASSERT_EQ(Count(), 5);
    EXPECT_EQ(Text(0) + Text(1) + Text(2) + Text(3) + Text(4), u"abcde");

    LVITEMW sub{};
    sub.mask = LVIF_TEXT;
    sub.iItem = 0;
    sub.iSubItem = 1; // a row is inserted with sub-item 0 only
    EXPECT_EQ(SendMessageW(m_list, LVM_INSERTITEMW, 0, Lp(&sub)), -1);
    EXPECT_EQ(SendMessageW(m_list, LVM_INSERTITEMW, 0, 0), -1);
    EXPECT_EQ(Count(), 5);

    std::vector<seq::Msg> inserts = m_rec.Only({WM_NOTIFY});
    // Five rows went in and the two refused inserts sent nothing. The second entry belongs to the
    // insert asked for at 5 and reports index 1.
    ASSERT_EQ(inserts.size(), 5u);
    EXPECT_TRUE(seq::Matches({inserts[1]},
                             {{WM_NOTIFY, sent | parent, m_parent, LVN_INSERTITEM, m_list, 1}}));
}

TEST_F(ListViewItemsTest, SubItemTextsAreKeptPerRowAndCopiedWithinTheBuffer) {
    Insert(0, u"135-080", 7);
    Insert(1, u"135-081", 8);
    EXPECT_TRUE(SetText(0, 1, u"서울 강남구 역삼동"));
    EXPECT_TRUE(SetText(1, 1, u"서울 강남구 역삼1동"));
    // The list has two columns, yet a text for sub-item 4 is kept; sub-items that were never set,
    // such as 3, read as empty.
    EXPECT_TRUE(SetText(1, 4, u"far sub-item"));
    EXPECT_FALSE(SetText(2, 1, u"no such row"));
    EXPECT_EQ(Text(0, 1), u"서울 강남구 역삼동");
    EXPECT_EQ(Text(1, 1), u"서울 강남구 역삼1동");
    EXPECT_EQ(Text(1, 4), u"far sub-item");
    EXPECT_EQ(Text(0, 4), u"");
    EXPECT_EQ(Text(1, 3), u"");

    // Replacing texts shorter and longer keeps every other text intact.
    EXPECT_TRUE(SetText(0, 0, u"1"));
    EXPECT_TRUE(SetText(0, 1, u"a much longer address than before"));
    EXPECT_EQ(Text(0), u"1");
    EXPECT_EQ(Text(0, 1), u"a much longer address than before");
    EXPECT_EQ(Text(1), u"135-081");

    char16_t small[4] = {u'x', u'x', u'x', u'x'};
    LVITEMW item{};
    item.iSubItem = 1;
    item.pszText = small;
    item.cchTextMax = 4;
    // cchTextMax includes the terminator, so a buffer of 4 receives three characters, and the
    // return value counts only those.
    EXPECT_EQ(SendMessageW(m_list, LVM_GETITEMTEXTW, 1, Lp(&item)), 3);
    EXPECT_EQ(std::u16string(small), u"서울 ");
    // Room for one character holds just the terminator, so nothing is copied and the result is 0.
    item.cchTextMax = 1;
    EXPECT_EQ(SendMessageW(m_list, LVM_GETITEMTEXTW, 1, Lp(&item)), 0);
    EXPECT_EQ(small[0], 0);

    // The buffer is made non-empty first, so the check shows that a missing row still writes a
    // terminator.
    small[0] = u'x';
    item.cchTextMax = 4;
    EXPECT_EQ(SendMessageW(m_list, LVM_GETITEMTEXTW, 9, Lp(&item)), 0);
    EXPECT_EQ(small[0], 0);
}

TEST_F(ListViewItemsTest, ManyTextRewritesStayCorrect) {
    for (int i = 0; i < 200; ++i) {
        Insert(i, u"row");
    }
    // Enough rewrites that the text store drops what is no longer used.
    std::u16string last;
    for (int round = 0; round < 50; ++round) {
        for (int i = 0; i < 200; ++i) {
            // The length runs from 20 to 59 and changes each round, so a new text seldom fits
            // exactly where the old one was; the letter shows which round wrote it.
            std::u16string text(static_cast<std::size_t>(20 + (round + i) % 40), u'a' + round % 26);
            SetText(i, 1, text.c_str());
            if (i == 199) {
                last = text;
            }
        }
    }
    EXPECT_EQ(Text(199, 1), last);
    EXPECT_EQ(Text(0, 0), u"row");
    // Row 0 was last written in round 49: 20 + 9 = 29 characters, each 'a' + 23, which is 'x'.
    const std::u16string expected(static_cast<std::size_t>(20 + 49 % 40), u'a' + 49 % 26);
    EXPECT_EQ(Text(0, 1), expected);
}

TEST_F(ListViewItemsTest, SetItemWithParamAloneChangesNothingElse) {
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_PARAM | LVIF_STATE | LVIF_IMAGE;
    item.pszText = const_cast<LPWSTR>(u"keep");
    item.lParam = 1;
    item.state = LVIS_SELECTED | LVIS_DROPHILITED;
    item.stateMask = 0xFFFF;
    item.iImage = 3;
    ASSERT_EQ(SendMessageW(m_list, LVM_INSERTITEMW, 0, Lp(&item)), 0);

    // Text, state and image are filled in with other values on purpose: a field without its mask
    // bit must be ignored.
    LVITEMW set{};
    set.mask = LVIF_PARAM;
    set.iItem = 0;
    // Needs more than 32 bits, so storage that cuts the data short would fail the check.
    set.lParam = 0x1234567890;
    set.pszText = const_cast<LPWSTR>(u"ignored");
    set.state = 0;
    set.stateMask = 0xFFFF;
    set.iImage = 9;
    EXPECT_TRUE(SendMessageW(m_list, LVM_SETITEMW, 0, Lp(&set)));

    char16_t buffer[16] = {};
    LVITEMW get{};
    get.mask = LVIF_TEXT | LVIF_PARAM | LVIF_STATE | LVIF_IMAGE;
    get.iItem = 0;
    get.pszText = buffer;
    get.cchTextMax = 16;
    get.stateMask = 0xFFFF;
    ASSERT_TRUE(SendMessageW(m_list, LVM_GETITEMW, 0, Lp(&get)));
    EXPECT_EQ(get.lParam, 0x1234567890);
    EXPECT_EQ(std::u16string(buffer), u"keep");
    EXPECT_EQ(get.state, LVIS_SELECTED | LVIS_DROPHILITED);
    EXPECT_EQ(get.iImage, 3);

    // The state mask picks the bits that change and the bits that are read.
    set.mask = LVIF_STATE;
    // Both bits are in the mask but only focus is set, so selection is cleared and focus turned
    // on. The drop highlight is outside the mask and stays, as the State(0) check shows.
    set.state = LVIS_FOCUSED;
    set.stateMask = LVIS_FOCUSED | LVIS_SELECTED;
    EXPECT_TRUE(SendMessageW(m_list, LVM_SETITEMW, 0, Lp(&set)));
    get.mask = LVIF_STATE;
    get.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(m_list, LVM_GETITEMW, 0, Lp(&get));
    EXPECT_EQ(get.state, LVIS_FOCUSED);
    EXPECT_EQ(State(0), LVIS_FOCUSED | LVIS_DROPHILITED);

    set.mask = LVIF_IMAGE;
    set.iImage = 5;
    EXPECT_TRUE(SendMessageW(m_list, LVM_SETITEMW, 0, Lp(&set)));
    get.mask = LVIF_IMAGE | LVIF_PARAM;
    SendMessageW(m_list, LVM_GETITEMW, 0, Lp(&get));
    EXPECT_EQ(get.iImage, 5);
    EXPECT_EQ(get.lParam, 0x1234567890);

    // A sub-item takes text only; a missing row fails.
    set.mask = LVIF_PARAM;
    set.iSubItem = 1;
    EXPECT_FALSE(SendMessageW(m_list, LVM_SETITEMW, 0, Lp(&set)));
    set.iSubItem = 0;
    set.iItem = 4;
    EXPECT_FALSE(SendMessageW(m_list, LVM_SETITEMW, 0, Lp(&set)));
    get.iItem = 4;
    EXPECT_FALSE(SendMessageW(m_list, LVM_GETITEMW, 0, Lp(&get)));
}

TEST_F(ListViewItemsTest, SelectionAndFocusStates) {
    for (int i = 0; i < 5; ++i) {
        Insert(i, u"row", 100 + i);
    }
    // The search begins after the given index, so -1 takes in row 0, and starting at 1 passes over
    // row 1 itself and finds 3.
    EXPECT_EQ(SendMessageW(m_list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), -1);
    SetState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    SetState(3, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(SendMessageW(m_list, LVM_GETSELECTEDCOUNT, 0, 0), 2);
    EXPECT_EQ(SendMessageW(m_list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 1);
    EXPECT_EQ(SendMessageW(m_list, LVM_GETNEXTITEM, 1, LVNI_SELECTED), 3);
    EXPECT_EQ(SendMessageW(m_list, LVM_GETNEXTITEM, 3, LVNI_SELECTED), -1);
    EXPECT_EQ(SendMessageW(m_list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED), 1);
    EXPECT_EQ(SendMessageW(m_list, LVM_GETNEXTITEM, 2, LVNI_ALL), 3);

    // Only one row holds the focus.
    ClearRecords();
    // The old holder gives up the focus first: row 1 sends its changing and changed pair before
    // row 4 sends its own, and row 1 stays selected.
    SetState(4, LVIS_FOCUSED, LVIS_FOCUSED);
    EXPECT_EQ(State(1), LVIS_SELECTED);
    EXPECT_EQ(State(4), LVIS_FOCUSED);
    const std::vector<seq::Msg> expected = {
        {WM_NOTIFY, sent | parent, m_parent, LVN_ITEMCHANGING, m_list, 1, 0},
        {WM_NOTIFY, sent | parent, m_parent, LVN_ITEMCHANGED, m_list, 1, 0},
        {WM_NOTIFY, sent | parent, m_parent, LVN_ITEMCHANGING, m_list, 4, 0},
        {WM_NOTIFY, sent | parent, m_parent, LVN_ITEMCHANGED, m_list, 4, 0},
    };
    EXPECT_SEQUENCE(Events(), expected);

    // -1 applies to every row; a vetoed change does not happen.
    SetState(-1, 0, LVIS_SELECTED);
    EXPECT_EQ(SendMessageW(m_list, LVM_GETSELECTEDCOUNT, 0, 0), 0);
    // A nonzero answer to LVN_ITEMCHANGING is the veto, so the call must report failure and leave
    // the state alone.
    Rec().answer = [](const NMHDR& hdr) -> LRESULT { return hdr.code == LVN_ITEMCHANGING; };
    EXPECT_FALSE(SetState(2, LVIS_SELECTED, LVIS_SELECTED));
    EXPECT_EQ(State(2), 0u);
}

TEST_F(ListViewItemsTest, SingleSelectionKeepsOneRowSelected) {
    // LVS_SINGLESEL is passed when the list is made, so the one from SetUp is replaced. The new
    // list has no columns, and its rows can still be inserted and selected.
    DestroyWindow(m_list);
    MakeList(LVS_SINGLESEL);
    for (int i = 0; i < 3; ++i) {
        Insert(i, u"row");
    }
    SetState(0, LVIS_SELECTED, LVIS_SELECTED);
    SetState(2, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(State(0), 0u);
    EXPECT_EQ(State(2), LVIS_SELECTED);
    EXPECT_EQ(SendMessageW(m_list, LVM_GETSELECTEDCOUNT, 0, 0), 1);
}

TEST_F(ListViewItemsTest, DeletingRows) {
    for (int i = 0; i < 4; ++i) {
        Insert(i, std::u16string(1, u'a' + i).c_str(), 10 + i);
    }
    ClearRecords();
    EXPECT_TRUE(SendMessageW(m_list, LVM_DELETEITEM, 1, 0));
    // Three rows remain after the first delete, so index 3 is out of range and must send nothing.
    EXPECT_FALSE(SendMessageW(m_list, LVM_DELETEITEM, 3, 0));
    EXPECT_EQ(Count(), 3);
    EXPECT_EQ(Text(0) + Text(1) + Text(2), u"acd");
    EXPECT_SEQUENCE(Events(), (std::vector<seq::Msg>{{WM_NOTIFY, sent | parent, m_parent,
                                                      LVN_DELETEITEM, m_list, 1, 0}}));

    // The parent that answers LVN_DELETEALLITEMS with TRUE gets no LVN_DELETEITEM.
    ClearRecords();
    EXPECT_TRUE(SendMessageW(m_list, LVM_DELETEALLITEMS, 0, 0));
    EXPECT_EQ(Count(), 0);
    // The indexes count up from 0 to 2 as the rows stood before the call; they do not all report 0
    // as if each delete moved the rest up.
    const std::vector<seq::Msg> each = {
        {WM_NOTIFY, sent | parent, m_parent, LVN_DELETEALLITEMS, m_list, -1, 0},
        {WM_NOTIFY, sent | parent, m_parent, LVN_DELETEITEM, m_list, 0, 0},
        {WM_NOTIFY, sent | parent, m_parent, LVN_DELETEITEM, m_list, 1, 0},
        {WM_NOTIFY, sent | parent, m_parent, LVN_DELETEITEM, m_list, 2, 0},
    };
    EXPECT_SEQUENCE(Events(), each);

    Insert(0, u"x");
    ClearRecords();
    Rec().answer = [](const NMHDR& hdr) -> LRESULT { return hdr.code == LVN_DELETEALLITEMS; };
    SendMessageW(m_list, LVM_DELETEALLITEMS, 0, 0);
    // The single event is LVN_DELETEALLITEMS itself. The answer suppresses the notifications per
    // row, not the deletion, so the count is still 0.
    EXPECT_EQ(Events().size(), 1u);
    EXPECT_EQ(Count(), 0);
    EXPECT_EQ(Text(0), u"");
    // The emptied list must take rows again, with no trace of the old text.
    EXPECT_EQ(Insert(0, u"fresh"), 0);
    EXPECT_EQ(Text(0), u"fresh");
}

TEST_F(ListViewItemsTest, ThirtyThousandRowsKeepTheirTextsAndData) {
    constexpr int kRows = 30000;
    std::u16string code = u"000-000";
    for (int i = 0; i < kRows; ++i) {
        // Just the last digit varies, so texts repeat every ten rows; the row data is what tells
        // the rows apart.
        const std::u16string number = u"" + std::u16string(1, u'0' + i % 10);
        ASSERT_EQ(Insert(i, (code + number).c_str(), i), i);
        SetText(i, 1, u"서울특별시 강남구 역삼동");
    }
    // One row in the middle, inserted last.
    EXPECT_EQ(Insert(15000, u"middle", -1), 15000);
    EXPECT_EQ(Count(), kRows + 1);
    EXPECT_EQ(Text(15000), u"middle");
    EXPECT_EQ(Text(15001), u"000-0000");
    EXPECT_EQ(Text(kRows, 1), u"서울특별시 강남구 역삼동");
    LVITEMW get{};
    get.mask = LVIF_PARAM;
    // The last row was 29999 and is now 30000, but must still carry its data of 29999.
    get.iItem = kRows;
    SendMessageW(m_list, LVM_GETITEMW, 0, Lp(&get));
    EXPECT_EQ(get.lParam, kRows - 1);
}

} // namespace
} // namespace cctest
