/*
 * Clicks list columns and checks the row order, the item data, the remembered directions and the
 * messages sent. The fixture binds a list and fills it with four rows whose item data is tied to
 * their code, so a sort that mixes rows up is noticed. Clicks arrive through the header, through
 * the parent or straight at the handler, and a handler that declines leaves the result value it
 * was given. A replaced nothrow operator new counts the sort's records and can make one of them
 * fail.
 */
#include <gtest/gtest.h>

#include <map>
#include <new>

#include "listctrl/ListFixture.h"

// Allocations with std::nothrow outside the list view's sort, which the sort's records use:
// counted, and failed on demand.
namespace {
// Shared by the whole test program, so SetUp starts them afresh for each test.
int g_nothrowCalls = 0;
int g_failAt = 0; // the n-th counted call fails; 0: none
} // namespace

// This replaces the nothrow form for the whole program. The counter moves only outside the list
// view's sort, because && stops before the increment otherwise. It is raised before it is
// compared: with g_failAt at 3 two calls succeed and the third returns null, while 0 is not
// matched by a count that starts at 1.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (!listtest::g_inSort && ++g_nothrowCalls == g_failAt) {
        return nullptr;
    }
    // The function is noexcept, so an exception from the throwing form has to become a null here
    // or the program would end.
    try {
        return ::operator new(size);
    } catch (...) {
        return nullptr;
    }
}

namespace listtest {
namespace {

using Texts = std::vector<std::u16string>;

class ColumnClick : public ListFixture {
  protected:
    void SetUp() override {
        ListFixture::SetUp();
        Bind();
        SetUpAsMainDialog();
        // Reset last, so that allocations made while the window and its columns are set up stay
        // out of the counts.
        g_nothrowCalls = 0;
        g_failAt = 0;
    }
    void TearDown() override {
        // Cleared first, so the teardown cannot run into a failure a test has asked for.
        g_failAt = 0;
        ListFixture::TearDown();
    }
    // The rows go in sorted by neither column, so an untouched list is told apart from a sorted
    // one in both directions.
    void Fill() {
        AddRow(u"200-100", u"서울 중구", 11);
        AddRow(u"100-200", u"경기 가평", 22);
        AddRow(u"300-300", u"Busan", 33);
        AddRow(u"150-100", u"부산 동구", 44);
    }
    // Every row still carries the item data it was filled with.
    void ExpectOwnData() {
        const std::map<std::u16string, DWORD_PTR> own = {
            {u"200-100", 11}, {u"100-200", 22}, {u"300-300", 33}, {u"150-100", 44}};
        for (int i = 0; i < m_list.GetItemCount(); i++) {
            std::u16string code = m_list.GetItemText(i, 0).str();
            // The assertion leaves this helper on an unknown code, before at() would throw for it.
            ASSERT_TRUE(own.count(code)) << "row " << i;
            EXPECT_EQ(m_list.GetItemData(i), own.at(code)) << "row " << i;
        }
    }
    int CountOf(UINT message) { return m_rec.Count(message); }
};

// The places sort by code unit: Latin letters lie below the Hangul syllables, so Busan leads when
// ascending.
const Texts kCodesUp = {u"100-200", u"150-100", u"200-100", u"300-300"};
const Texts kCodesDown = {u"300-300", u"200-100", u"150-100", u"100-200"};
const Texts kPlacesUp = {u"Busan", u"경기 가평", u"부산 동구", u"서울 중구"};
const Texts kPlacesDown = {u"서울 중구", u"부산 동구", u"경기 가평", u"Busan"};

TEST_F(ColumnClick, EachColumnAlternatesAscendingFirst) {
    Fill();
    Tap(0);
    EXPECT_EQ(Column(0), kCodesUp);
    Tap(1);
    EXPECT_EQ(Column(1), kPlacesUp);
    Tap(0);
    EXPECT_EQ(Column(0), kCodesDown);
    Tap(0);
    EXPECT_EQ(Column(0), kCodesUp);
    Tap(1);
    EXPECT_EQ(Column(1), kPlacesDown);
    Tap(1);
    EXPECT_EQ(Column(1), kPlacesUp);
    Tap(0);
    EXPECT_EQ(Column(0), kCodesDown);
    ExpectOwnData();
    // The flag holds the direction of the next tap. Column 0 was tapped four times and is back at
    // ascending; column 1 was tapped three times and goes down next.
    EXPECT_EQ(m_list.m_pSortColumns[0].bAscending, TRUE);
    EXPECT_EQ(m_list.m_pSortColumns[1].bAscending, FALSE);
}

TEST_F(ColumnClick, RowsMoveWithTheirTextsAndData) {
    Fill();
    Tap(1);
    // These are the codes in the order of their places: Busan belongs to 300-300, 경기 가평 to
    // 100-200, and so on.
    EXPECT_EQ(Column(0), (Texts{u"300-300", u"100-200", u"150-100", u"200-100"}));
    ExpectOwnData();
    Tap(1);
    EXPECT_EQ(Column(0), (Texts{u"200-100", u"150-100", u"100-200", u"300-300"}));
    ExpectOwnData();
}

TEST_F(ColumnClick, SetColumnSortKindResetsToAscending) {
    Fill();
    Tap(0);
    Tap(0);
    EXPECT_EQ(Column(0), kCodesDown);
    m_list.SetColumnSortKind(0, SORTKIND_TEXT);
    Tap(0);
    EXPECT_EQ(Column(0), kCodesUp);
}

TEST_F(ColumnClick, ANewFillKeepsEachColumnsDirection) {
    Fill();
    Tap(0);
    Tap(1);
    Tap(1);
    // Directions belong to the columns, not the rows, so they outlive this call. Column 0 had one
    // tap and goes down next; column 1 had two and goes up.
    m_list.DeleteAllItems();
    Fill();
    Tap(0);
    EXPECT_EQ(Column(0), kCodesDown);
    Tap(1);
    EXPECT_EQ(Column(1), kPlacesUp);
    ExpectOwnData();
}

TEST_F(ColumnClick, SortsWithPlusAndMinusKindThenRedraws) {
    Fill();
    SetSpying(true);
    EXPECT_EQ(Click(0), 0);
    Click(0);
    SetSpying(false);
    std::vector<WPARAM> sorts;
    for (const seq::Msg& m : Spied()) {
        if (m.message == LVM_SORTITEMS) {
            sorts.push_back(m.code);
            EXPECT_EQ(m.lParam, reinterpret_cast<LPARAM>(&CSortListCtrl::CompareItems));
        }
        // Redraw is never switched off.
        if (m.message == WM_SETREDRAW) {
            EXPECT_EQ(m.code, static_cast<WPARAM>(TRUE));
        }
    }
    // The sign of the sort parameter carries the direction: the plain kind for the first click,
    // the negated kind for the second.
    EXPECT_EQ(sorts, (std::vector<WPARAM>{static_cast<WPARAM>(SORTKIND_TEXT),
                                          static_cast<WPARAM>(-SORTKIND_TEXT)}));
    EXPECT_EQ(CountOf(WM_SETREDRAW), 2);
    // The redraw comes after the sort and after the item data is back.
    ASSERT_FALSE(Spied().empty());
    // Both indexes end up on the second click's messages, as later matches overwrite earlier ones.
    std::size_t lastSort = 0, lastRedraw = 0;
    for (std::size_t i = 0; i < Spied().size(); i++) {
        if (Spied()[i].message == LVM_SORTITEMS) {
            lastSort = i;
        }
        if (Spied()[i].message == WM_SETREDRAW) {
            lastRedraw = i;
        }
    }
    EXPECT_LT(lastSort, lastRedraw);
    EXPECT_EQ(CountOf(LVM_GETITEMCOUNT), 2);
    // One record per row per tap.
    EXPECT_EQ(g_nothrowCalls, 8);
    ExpectOwnData();
}

TEST_F(ColumnClick, PaddedAndNumericKindsInTheList) {
    AddRow(u"99", u"x", 1);
    AddRow(u"100", u"y", 2);
    AddRow(u"5", u"z", 3);
    AddRow(u"1000", u"w", 4);
    m_list.SetColumnSortKind(0, SORTKIND_TEXT_PADDED);
    Click(0);
    // Padding makes 99 into a blank and two nines, and a blank sorts below the 1 of 100. As plain
    // text, 99 would come last.
    EXPECT_EQ(Column(0), (Texts{u"5", u"99", u"100", u"1000"}));
    Click(0);
    EXPECT_EQ(Column(0), (Texts{u"1000", u"100", u"99", u"5"}));
    m_list.SetColumnSortKind(0, SORTKIND_NUMERIC);
    Click(0);
    EXPECT_EQ(Column(0), (Texts{u"5", u"99", u"100", u"1000"}));
    // The data follows its row: the text 5 was added third with 3, and 1000 fourth with 4.
    EXPECT_EQ(m_list.GetItemData(0), static_cast<DWORD_PTR>(3));
    EXPECT_EQ(m_list.GetItemData(3), static_cast<DWORD_PTR>(4));
}

TEST_F(ColumnClick, KindNoneDoesNothingAndWritesNoResult) {
    Fill();
    m_list.SetColumnSortKind(1, SORTKIND_NONE);
    SetSpying(true);
    // The result starts at 777 and must come back unchanged, which shows that the handler wrote
    // nothing.
    EXPECT_EQ(Click(1, 777), 777);
    SetSpying(false);
    EXPECT_TRUE(Spied().empty());
    EXPECT_EQ(g_nothrowCalls, 0);
    EXPECT_EQ(Column(0), (Texts{u"200-100", u"100-200", u"300-300", u"150-100"}));
    EXPECT_EQ(m_list.m_pSortColumns[1].bAscending, TRUE);
    ExpectOwnData();
}

TEST_F(ColumnClick, KindTwoSortsWithEveryPairEqual) {
    Fill();
    // Kind 2 has no comparison of its own but is not SORTKIND_NONE, so the click still sends the
    // sort and flips the direction.
    m_list.SetColumnSortKind(1, 2);
    SetSpying(true);
    EXPECT_EQ(Click(1), 0);
    SetSpying(false);
    EXPECT_EQ(CountOf(LVM_SORTITEMS), 1);
    EXPECT_EQ(m_list.m_pSortColumns[1].bAscending, FALSE);
    ExpectOwnData();
}

TEST_F(ColumnClick, ATapOnACaptionSortsThroughTheParent) {
    HWND header = m_list.GetHeaderCtrl()->GetSafeHwnd();
    SetSpying(true);
    Tap(1);
    SetSpying(false);
    // What reaches the list view itself: the header's click, then the sort's own messages.
    EXPECT_SEQUENCE(m_rec.Only({WM_NOTIFY, LVM_GETITEMCOUNT, LVM_SORTITEMS, WM_SETREDRAW}),
                    {
                        {WM_NOTIFY, sent | parent, m_hList, HDN_ITEMCLICKW, header, 1},
                        {LVM_GETITEMCOUNT, sent, m_hList, 0},
                        {LVM_SORTITEMS, sent, m_hList, static_cast<WPARAM>(SORTKIND_TEXT)},
                        {WM_SETREDRAW, sent, m_hList, TRUE},
                    });
    EXPECT_EQ(m_list.m_pSortColumns[1].bAscending, FALSE);
    EXPECT_EQ(m_list.m_pSortColumns[0].bAscending, TRUE);
}

TEST_F(ColumnClick, AnEmptyListStillFlipsSortsAndRedraws) {
    SetSpying(true);
    EXPECT_EQ(Click(0), 0);
    SetSpying(false);
    // The flip happens without any rows, so a click after a later fill would start descending.
    EXPECT_EQ(m_list.m_pSortColumns[0].bAscending, FALSE);
    EXPECT_EQ(g_nothrowCalls, 0);
    EXPECT_EQ(CountOf(LVM_SORTITEMS), 1);
    EXPECT_EQ(CountOf(WM_SETREDRAW), 1);
}

TEST_F(ColumnClick, ColumnsNeverSetOrPastTheCapacityAreIgnored) {
    // A separate list is needed because the first column count fixes the capacity, and this test
    // wants exactly three entries.
    ProbeList list;
    HWND hList = CreateWindowExW(0, WC_LISTVIEWW, u"", WS_CHILD | WS_VISIBLE | LVS_REPORT, 0, 0,
                                 240, 200, m_parent.m_hWnd, NULL, NULL, NULL);
    ASSERT_TRUE(list.SubclassWindow(hList));
    list.SetColumnCount(3);
    list.InsertColumn(0, u"a", LVCFMT_LEFT, 50);
    list.InsertColumn(1, u"b", LVCFMT_LEFT, 50);
    list.InsertColumn(2, u"c", LVCFMT_LEFT, 50);
    list.SetColumnSortKind(0, SORTKIND_TEXT);
    // Outside the capacity the setter changes nothing and a tap does nothing.
    list.SetColumnSortKind(3, SORTKIND_TEXT);
    list.SetColumnSortKind(-1, SORTKIND_TEXT);
    list.InsertItem(0, u"b");
    list.InsertItem(1, u"a");
    NMLISTVIEW nm{};
    nm.hdr = {hList, 0, LVN_COLUMNCLICK};
    // Columns 1 and 2 lie inside the capacity but have no kind; 3, -1 and 100 lie outside it. All
    // five must leave the result at 99 and the rows unsorted.
    for (int column : {1, 2, 3, -1, 100}) {
        nm.iSubItem = column;
        LRESULT result = 99;
        list.OnColumnClick(&nm.hdr, &result);
        EXPECT_EQ(result, 99) << column;
        EXPECT_EQ(list.GetItemText(0, 0), CString(u"b")) << column;
    }
    EXPECT_EQ(list.m_pSortColumns[1].nKind, SORTKIND_NONE);
    EXPECT_EQ(list.m_pSortColumns[2].nKind, SORTKIND_NONE);
    // A later, larger count changes the drawn columns only.
    list.SetColumnCount(5);
    EXPECT_EQ(list.m_nColumns, 5);
    // The array still has three entries, so index 4 is refused although the column count is now 5.
    list.SetColumnSortKind(4, SORTKIND_TEXT);
    nm.iSubItem = 4;
    LRESULT result = 99;
    list.OnColumnClick(&nm.hdr, &result);
    EXPECT_EQ(result, 99);
    nm.iSubItem = 0;
    list.OnColumnClick(&nm.hdr, &result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(list.GetItemText(0, 0), CString(u"a"));
}

TEST_F(ColumnClick, BeforeAnyColumnCountTapsAreIgnored) {
    ProbeList list;
    HWND hList = CreateWindowExW(0, WC_LISTVIEWW, u"", WS_CHILD | WS_VISIBLE | LVS_REPORT, 0, 0,
                                 240, 200, m_parent.m_hWnd, NULL, NULL, NULL);
    ASSERT_TRUE(list.SubclassWindow(hList));
    EXPECT_EQ(list.m_pSortColumns, nullptr);
    // There is no array yet, so the setter and the click handler must both give up before they
    // index it.
    list.SetColumnSortKind(0, SORTKIND_TEXT);
    NMLISTVIEW nm{};
    nm.hdr = {hList, 0, LVN_COLUMNCLICK};
    LRESULT result = 99;
    list.OnColumnClick(&nm.hdr, &result);
    EXPECT_EQ(result, 99);
}

TEST_F(ColumnClick, AFailedRecordLeavesRowsDataAndDirection) {
    Fill();
    g_nothrowCalls = 0;
    // Two records succeed and the third fails, so the handler has to back out halfway. Rows whose
    // records were already made must show their own data afterwards, and the direction must not
    // flip.
    g_failAt = 3;
    SetSpying(true);
    EXPECT_EQ(Click(0, 777), 777);
    SetSpying(false);
    g_failAt = 0;
    EXPECT_EQ(CountOf(LVM_SORTITEMS), 0);
    EXPECT_EQ(Column(0), (Texts{u"200-100", u"100-200", u"300-300", u"150-100"}));
    EXPECT_EQ(m_list.GetItemData(0), static_cast<DWORD_PTR>(11));
    EXPECT_EQ(m_list.GetItemData(1), static_cast<DWORD_PTR>(22));
    EXPECT_EQ(m_list.GetItemData(2), static_cast<DWORD_PTR>(33));
    EXPECT_EQ(m_list.GetItemData(3), static_cast<DWORD_PTR>(44));
    EXPECT_EQ(m_list.m_pSortColumns[0].bAscending, TRUE);
    // The next tap does what the failed one would have.
    Click(0);
    EXPECT_EQ(Column(0), kCodesUp);
}

TEST_F(ColumnClick, TheParentDoesNotSeeTheReflectedColumnClick) {
    Fill();
    // The parent's default procedure answers 0; the list object returns 0 as well, so the
    // sorted rows are the proof the notification reached the list object through the parent.
    NMLISTVIEW nm{};
    nm.hdr = {m_hList, static_cast<UINT_PTR>(kListId), LVN_COLUMNCLICK};
    // A column click concerns no item, so the notification carries -1 here and names the column in
    // iSubItem.
    nm.iItem = -1;
    nm.iSubItem = 0;
    EXPECT_EQ(SendMessageW(m_parent.m_hWnd, WM_NOTIFY, kListId, reinterpret_cast<LPARAM>(&nm)), 0);
    EXPECT_EQ(Column(0), kCodesUp);
}

} // namespace
} // namespace listtest
