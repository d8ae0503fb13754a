// The control wrappers over the real list view, header and combo box.
#include "MfcTestSupport.h"

#include <string>

namespace {

using mfctest::MfcTest;

// Supplies a visible 240 by 300 popup as the parent, so each test can put real controls in it.
class ControlWrapperTest : public MfcTest {
  protected:
    void SetUp() override {
        MfcTest::SetUp();
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), u"p", WS_POPUP | WS_VISIBLE, 0, 0,
                                      240, 300, NULL, 0));
    }
    // For a child window the menu argument carries the control id, which is why `id` is cast to
    // HMENU.
    HWND Create(LPCWSTR cls, DWORD style, int id) {
        return ::CreateWindowExW(0, cls, u"", WS_CHILD | WS_VISIBLE | style, 0, 0, 200, 150,
                                 m_parent.m_hWnd,
                                 reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), NULL, NULL);
    }
    CWnd m_parent;
};

// Puts larger item data first by returning 1 when a is smaller. The sort argument is the address
// of a vector that collects every `a`, which proves the caller's value arrives here unchanged.
int CALLBACK ByDataDescending(LPARAM a, LPARAM b, LPARAM sort) {
    static_cast<std::vector<LPARAM>*>(reinterpret_cast<void*>(sort))->push_back(a);
    return a < b ? 1 : (a > b ? -1 : 0);
}

TEST_F(ControlWrapperTest, ListItemsTextDataAndSort) {
    CListCtrl list;
    // The control is created first and the wrapper attached afterwards; from then on the list
    // calls go to that window.
    ASSERT_TRUE(list.SubclassWindow(Create(WC_LISTVIEW, LVS_REPORT, 1002)));
    EXPECT_EQ(list.InsertColumn(0, u"우편", LVCFMT_LEFT, 50), 0);
    EXPECT_EQ(list.InsertColumn(1, u"주소", LVCFMT_RIGHT, 120), 1);
    LVCOLUMN column{};
    // The mask selects which fields GetColumn fills in; the others stay zero.
    column.mask = LVCF_FMT | LVCF_WIDTH;
    ASSERT_TRUE(list.GetColumn(1, &column));
    EXPECT_EQ(column.fmt & LVCFMT_JUSTIFYMASK, LVCFMT_RIGHT);
    EXPECT_EQ(column.cx, 120);
    CHeaderCtrl* header = list.GetHeaderCtrl();
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->GetItemCount(), 2);
    WCHAR caption[16] = {};
    HDITEM item{};
    item.mask = HDI_TEXT | HDI_FORMAT;
    // Header text is written to the caller's buffer, so both the pointer and its size must be set
    // before the call.
    item.pszText = caption;
    item.cchTextMax = 16;
    ASSERT_TRUE(header->GetItem(0, &item));
    EXPECT_EQ(std::u16string(caption), u"우편");

    // The rows start with data 30 and 10, and the third gets 20 separately. The second is later
    // changed to 11, so a descending sort must give 30, 20, 11.
    EXPECT_EQ(list.InsertItem(LVIF_TEXT | LVIF_PARAM | LVIF_STATE, 0, u"135-080", 0, 0, 0, 30), 0);
    EXPECT_EQ(list.InsertItem(LVIF_TEXT | LVIF_PARAM, 1, u"135-081", 0, 0, 0, 10), 1);
    EXPECT_EQ(list.InsertItem(2, u"135-082"), 2);
    list.SetItemData(2, 20);
    EXPECT_TRUE(list.SetItemText(0, 1, u"서울 강남구 역삼동"));
    EXPECT_EQ(list.GetItemCount(), 3);
    EXPECT_EQ(list.GetItemText(0, 1), u"서울 강남구 역삼동");
    // Item data alone: the row's text and state stay.
    list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_TRUE(list.SetItemData(1, 11));
    EXPECT_EQ(list.GetItemData(1), 11u);
    EXPECT_EQ(list.GetItemText(1, 0), u"135-081");
    EXPECT_EQ(list.GetItemState(1, LVIS_SELECTED), LVIS_SELECTED);

    // Longer than any first guess at a buffer.
    std::u16string longText(1000, u'동');
    list.SetItemText(2, 1, longText.c_str());
    EXPECT_EQ(list.GetItemText(2, 1), longText.c_str());
    WCHAR small[5];
    // A buffer of five holds four units and the terminator; the return value counts only the text.
    EXPECT_EQ(list.GetItemText(2, 1, small, 5), 4);
    EXPECT_EQ(std::u16string(small), u"동동동동");

    std::vector<LPARAM> compared;
    // SortItems passes its second argument through to each comparison, here the address of
    // `compared`, which has to stay alive for the whole call.
    ASSERT_TRUE(list.SortItems(ByDataDescending, reinterpret_cast<DWORD_PTR>(&compared)));
    EXPECT_FALSE(compared.empty());
    EXPECT_EQ(list.GetItemData(0), 30u);
    EXPECT_EQ(list.GetItemData(1), 20u);
    EXPECT_EQ(list.GetItemData(2), 11u);
    // The first row has the largest data and stays in place with its second column, while the
    // other two change places.
    EXPECT_EQ(list.GetItemText(0, 1), u"서울 강남구 역삼동");

    list.SetExtendedStyle(LVS_EX_GRIDLINES);
    // The call returns the previous style and replaces it entirely, so the grid lines are gone
    // afterwards rather than combined with the new bits.
    EXPECT_EQ(list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP),
              static_cast<DWORD>(LVS_EX_GRIDLINES));
    EXPECT_EQ(list.GetExtendedStyle(),
              static_cast<DWORD>(LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP));

    RECT bounds{}, label{}, cell{};
    ASSERT_TRUE(list.GetItemRect(0, &bounds, LVIR_BOUNDS));
    ASSERT_TRUE(list.GetItemRect(0, &label, LVIR_LABEL));
    ASSERT_TRUE(list.GetSubItemRect(0, 1, LVIR_LABEL, cell));
    // The first column is 50 wide and the second 120, so the cell starts 50 to the right of the
    // row's edge.
    EXPECT_EQ(cell.left, bounds.left + 50);
    EXPECT_EQ(cell.right, cell.left + 120);
    EXPECT_EQ(list.GetImageList(LVSIL_SMALL), nullptr);

    EXPECT_TRUE(list.DeleteAllItems());
    EXPECT_EQ(list.GetItemCount(), 0);
}

TEST_F(ControlWrapperTest, ListWithoutHeaderHasNoHeaderObject) {
    CListCtrl list;
    ASSERT_TRUE(list.SubclassWindow(mfctest::CreateControl(m_parent.m_hWnd, 5)));
    // With no header there is null and not a wrapper around nothing, so callers have to test the
    // result.
    EXPECT_EQ(list.GetHeaderCtrl(), nullptr);
}

// Without CBS_SORT, AddString appends. The second string would sort before the first, so a sorted
// list would fail here.
TEST_F(ControlWrapperTest, ComboBoxListKeepsInsertionOrder) {
    HWND hwnd = Create(u"COMBOBOX", CBS_DROPDOWN | WS_VSCROLL, 1000);
    CComboBox* combo = m_parent.GetDlgItem<CComboBox>(1000);
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->m_hWnd, hwnd);
    EXPECT_EQ(combo->AddString(u"역삼"), 0);
    EXPECT_EQ(combo->AddString(u"삼성"), 1);
    // Inserting at 0 moves the rest down: after the empty string and then the next one, the first
    // added string is at index 2.
    EXPECT_EQ(combo->InsertString(0, u""), 0);
    EXPECT_EQ(combo->InsertString(0, u"동"), 0);
    EXPECT_EQ(combo->GetCount(), 4);
    CString text;
    const char16_t* expected[] = {u"동", u"", u"역삼", u"삼성"};
    for (int i = 0; i < 4; ++i) {
        combo->GetLBText(i, text);
        EXPECT_EQ(text, expected[i]) << i;
    }
    // An index past the end empties the text instead of leaving the previous item in it.
    combo->GetLBText(9, text);
    EXPECT_TRUE(text.IsEmpty());
    // DeleteString returns how many items remain: three of four.
    EXPECT_EQ(combo->DeleteString(0), 3);
    combo->GetLBText(0, text);
    EXPECT_EQ(text, u"");
    // A drop-down combo has an edit field, so its window text is independent of the list.
    combo->SetWindowText(u"역삼동");
    combo->GetWindowText(text);
    EXPECT_EQ(text, u"역삼동");
    // The typed wrapper is the same object each time, and a plain one is another.
    EXPECT_EQ(m_parent.GetDlgItem<CComboBox>(1000), combo);
    EXPECT_EQ(m_parent.GetDlgItem(1000)->m_hWnd, hwnd);
}

// Covers three reference areas in turn: the screen for a window without owner, the owner's
// rectangle, and the parent's client area for a child.
TEST_F(ControlWrapperTest, CenterWindowCentresOverTheOwnerInsideTheScreen) {
    const int screenWidth = ::GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = ::GetSystemMetrics(SM_CYSCREEN);
    CWnd alone;
    ASSERT_TRUE(alone.CreateEx(0, AfxRegisterWndClass(0), u"", WS_POPUP, 3, 4, 100, 50, NULL, 0));
    alone.CenterWindow();
    CRect rect;
    alone.GetWindowRect(rect);
    // The starting position 3, 4 plays no part; only the size 100 by 50 is kept.
    EXPECT_EQ(rect, CRect((screenWidth - 100) / 2, (screenHeight - 50) / 2,
                          (screenWidth - 100) / 2 + 100, (screenHeight - 50) / 2 + 50));

    CWnd owner;
    // The owner's centre is 10 short of the right edge, so a 100 wide window would reach 40 past
    // it and is moved back to end at the edge. Vertically the owner spans 100 to 200, which puts a
    // 50 high window at 125 to 175.
    ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), u"", WS_POPUP | WS_VISIBLE,
                               screenWidth - 60, 100, 100, 100, NULL, 0));
    CWnd owned;
    ASSERT_TRUE(
        owned.CreateEx(0, AfxRegisterWndClass(0), u"", WS_POPUP, 0, 0, 100, 50, owner.m_hWnd, 0));
    owned.CenterWindow();
    owned.GetWindowRect(rect);
    // Centred over the owner, pushed back inside the right edge.
    EXPECT_EQ(rect, CRect(screenWidth - 100, 125, screenWidth, 175));

    CWnd child;
    ASSERT_TRUE(
        child.CreateEx(0, AfxRegisterWndClass(0), u"", WS_CHILD, 0, 0, 20, 10, m_parent.m_hWnd, 7));
    child.CenterWindow();
    CRect client;
    m_parent.GetClientRect(client);
    child.GetWindowRect(rect);
    // GetWindowRect gives screen coordinates, so the rectangle is converted before it is compared
    // with positions inside the parent.
    m_parent.ScreenToClient(rect);
    EXPECT_EQ(rect.left, (client.Width() - 20) / 2);
    EXPECT_EQ(rect.top, (client.Height() - 10) / 2);
}

} // namespace
