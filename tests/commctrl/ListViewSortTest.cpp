/*
 * Sorts list views with LVM_SORTITEMS and checks the resulting order, the calls made to the
 * comparison callback and the list's behaviour during a sort. The callbacks see the item data of
 * two rows, never their indexes, so each test gives its rows telling data and reads the order back
 * through Data(). ByData logs its calls in the list behind Calls(), which outlives a single test
 * and is therefore emptied in SetUp and again between two sorts whose calls are looked at
 * separately.
 */
#include "CommctrlFixture.h"

#include <algorithm>
#include <set>
#include <tuple>

namespace cctest {
namespace {

// The message carries the callback in its lParam, so the function pointer has to be turned into an
// integer.
LPARAM Fn(PFNLVCOMPARE compare) {
    return reinterpret_cast<LPARAM>(compare);
}

// One comparison as the callback received it: the data of both rows and the sort argument.
struct Call {
    LPARAM a;
    LPARAM b;
    LPARAM arg;
};

std::vector<Call>& Calls() {
    static std::vector<Call> calls;
    return calls;
}

// Orders by item data, ascending when the sort argument is positive; records every call.
int CALLBACK ByData(LPARAM a, LPARAM b, LPARAM arg) {
    Calls().push_back({a, b, arg});
    // Compared rather than subtracted, because a difference of two LPARAMs may not fit the int
    // result.
    const int order = a < b ? -1 : (a > b ? 1 : 0);
    // Zero sorts descending too. For 10 and 20 with argument -1 the order -1 becomes 1, which puts
    // 20 first.
    return arg > 0 ? order : -order;
}

// Orders by item data divided by ten, so rows of one ten compare equal.
int CALLBACK ByTens(LPARAM a, LPARAM b, LPARAM) {
    // Integer division drops the last digit: 31 and 35 give 0, 12 and 31 give 1 - 3 = -2.
    return static_cast<int>(a / 10 - b / 10);
}

// The callback is handed no window, so the test must store the list here before it sorts with
// InsertsWhileSorting.
HWND g_sorted = nullptr;
// Starts at 0, a valid row index, so a later -1 proves that the callback ran and its insert was
// refused.
LRESULT g_insertDuringSort = 0;
int CALLBACK InsertsWhileSorting(LPARAM a, LPARAM b, LPARAM) {
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.pszText = const_cast<LPWSTR>(u"intruder");
    g_insertDuringSort = SendMessageW(g_sorted, LVM_INSERTITEMW, 0, Lp(&item));
    return static_cast<int>(a - b);
}

class ListViewSortTest : public ListViewTest {
  protected:
    void SetUp() override {
        ListViewTest::SetUp();
        MakeList();
        AddColumn(u"우편", 50);
        AddColumn(u"주소", 150);
        Calls().clear();
    }
    void Add(const char16_t* code, const char16_t* address, LPARAM data) {
        // Inserting at Count() appends, which keeps the rows in the order of the Add calls until a
        // sort moves them.
        const int index = Insert(Count(), code, data);
        SetText(index, 1, address);
    }
    std::vector<LPARAM> Data() {
        std::vector<LPARAM> data;
        for (int i = 0; i < Count(); ++i) {
            LVITEMW item{};
            // Asks for the item data alone; no text buffer is needed.
            item.mask = LVIF_PARAM;
            item.iItem = i;
            SendMessageW(m_list, LVM_GETITEMW, 0, Lp(&item));
            data.push_back(item.lParam);
        }
        return data;
    }
};

TEST_F(ListViewSortTest, CallbackGetsItemDataAndTheSortArgumentAndRowsMoveWithTheirData) {
    Add(u"135-030", u"역삼3동", 30);
    Add(u"135-010", u"역삼1동", 10);
    Add(u"135-050", u"역삼5동", 50);
    Add(u"135-020", u"역삼2동", 20);
    Add(u"135-040", u"역삼4동", 40);
    SetState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    // Drops the update region left by the inserts, so the one found after the sort was caused by
    // the sort.
    ValidateRect(m_list, nullptr);

    // 7 is positive, hence ascending, and unusual enough to show that the argument arrives
    // unchanged.
    EXPECT_TRUE(SendMessageW(m_list, LVM_SORTITEMS, 7, Fn(ByData)));
    ASSERT_FALSE(Calls().empty());
    const std::set<LPARAM> data = {10, 20, 30, 40, 50};
    for (const Call& call : Calls()) {
        EXPECT_TRUE(data.count(call.a));
        EXPECT_TRUE(data.count(call.b));
        // All data differ, so equal values would mean a row compared with itself.
        EXPECT_NE(call.a, call.b);
        EXPECT_EQ(call.arg, 7);
    }
    EXPECT_EQ(Data(), (std::vector<LPARAM>{10, 20, 30, 40, 50}));
    for (int i = 0; i < 5; ++i) {
        // Row i must now show digit i + 1: row 0 has data 10, code 135-010 and the address with a
        // 1.
        const std::u16string digit(1, static_cast<char16_t>(u'1' + i));
        EXPECT_EQ(Text(i), u"135-0" + digit + u"0");
        EXPECT_EQ(Text(i, 1), u"역삼" + digit + u"동");
    }
    // The selected, focused row (data 30) carried its state along.
    EXPECT_EQ(State(2), LVIS_SELECTED | LVIS_FOCUSED);
    // A start of -1 searches from the first row on.
    EXPECT_EQ(SendMessageW(m_list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED), 2);
    RECT update{};
    EXPECT_TRUE(GetUpdateRect(m_list, &update, FALSE));

    Calls().clear();
    EXPECT_TRUE(SendMessageW(m_list, LVM_SORTITEMS, static_cast<WPARAM>(-1), Fn(ByData)));
    EXPECT_EQ(Data(), (std::vector<LPARAM>{50, 40, 30, 20, 10}));
    EXPECT_EQ(Calls().front().arg, -1);
}

TEST_F(ListViewSortTest, EqualRowsKeepTheirOrder) {
    const LPARAM values[] = {31, 12, 35, 17, 10, 33, 14};
    for (LPARAM v : values) {
        Add(u"x", u"y", v);
    }
    EXPECT_TRUE(SendMessageW(m_list, LVM_SORTITEMS, 0, Fn(ByTens)));
    // Rows of one ten stay as they were added: 12, 17, 10, 14 and then 31, 35, 33, not sorted by
    // their last digit.
    EXPECT_EQ(Data(), (std::vector<LPARAM>{12, 17, 10, 14, 31, 35, 33}));
}

TEST_F(ListViewSortTest, EdgeCases) {
    EXPECT_TRUE(SendMessageW(m_list, LVM_SORTITEMS, 1, Fn(ByData)));
    Add(u"only", u"one", 5);
    EXPECT_TRUE(SendMessageW(m_list, LVM_SORTITEMS, 1, Fn(ByData)));
    EXPECT_TRUE(Calls().empty()); // nothing to compare
    // A sort without a callback is refused.
    EXPECT_FALSE(SendMessageW(m_list, LVM_SORTITEMS, 1, 0));

    // The list refuses to change while it sorts.
    Add(u"two", u"", 2);
    g_sorted = m_list;
    EXPECT_TRUE(SendMessageW(m_list, LVM_SORTITEMS, 0, Fn(InsertsWhileSorting)));
    EXPECT_EQ(g_insertDuringSort, -1);
    // The sort still finishes, and there are two rows: none of the refused inserts left one
    // behind.
    EXPECT_EQ(Data(), (std::vector<LPARAM>{2, 5}));
    EXPECT_EQ(Text(0), u"two");
}

TEST_F(ListViewSortTest, ManyRowsSortCorrectly) {
    constexpr int kRows = 5000;
    std::vector<LPARAM> expected;
    for (int i = 0; i < kRows; ++i) {
        // 7919 shares no factor with 5000, so the values are 0 to 4999, each once, in scattered
        // order: 0, 2919, 838 and so on.
        const LPARAM v = (static_cast<LPARAM>(i) * 7919) % kRows;
        Add(u"r", u"", v);
        expected.push_back(v);
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_TRUE(SendMessageW(m_list, LVM_SORTITEMS, 1, Fn(ByData)));
    EXPECT_EQ(Data(), expected);
    // A merge sort needs no more than n log n comparisons.
    EXPECT_LE(Calls().size(), static_cast<std::size_t>(kRows * 13));
}

} // namespace
} // namespace cctest
