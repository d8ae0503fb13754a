// A parent window holding a report list bound to a CSortListCtrl, as the main dialog binds it.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "listctrl/CSortListCtrl.h"
#include "mfc/Afx.h"
#include "support/MessageSequence.h"

namespace listtest {

using seq::parent;
using seq::sent;

constexpr int kListId = 1002;

// Opens the protected parts to the tests.
class ProbeList : public CSortListCtrl {
  public:
    using CSortListCtrl::DrawItem;
    using CSortListCtrl::m_crEvenBk;
    using CSortListCtrl::m_crEvenText;
    using CSortListCtrl::m_crOddBk;
    using CSortListCtrl::m_crOddText;
    using CSortListCtrl::m_crSelBk;
    using CSortListCtrl::m_header;
    using CSortListCtrl::m_lf;
    using CSortListCtrl::m_nColumns;
    using CSortListCtrl::m_pSortColumns;
    using CSortListCtrl::OnColumnClick;
};

class ProbeHeader : public CColorHeaderCtrl {
  public:
    using CColorHeaderCtrl::m_crBk;
    using CColorHeaderCtrl::m_crBorder;
    using CColorHeaderCtrl::m_crText;
    using CColorHeaderCtrl::OnCustomDraw;
};

// The header colours of a header object, read through the probe's view of its members.
struct HeaderColors {
    COLORREF bk, text, border;
};
inline HeaderColors ColorsOf(const CColorHeaderCtrl& header) {
    return {header.*(&ProbeHeader::m_crBk), header.*(&ProbeHeader::m_crText),
            header.*(&ProbeHeader::m_crBorder)};
}

// Messages that reach the list view's own procedure (after the list object's map), while
// spying is on.
inline const std::vector<seq::Msg>& Spied() {
    return seq::Recorder::Active()->Messages();
}

class ListFixture : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Creates and binds the list; call once per test, after any extra style is chosen.
    void Bind(DWORD extraStyle = 0);
    // The main dialog's set-up: colours, two columns "우편" 50 px and "주소" 200 px, text sort.
    void SetUpAsMainDialog();
    void AddRow(const char16_t* code, const char16_t* address, DWORD_PTR data);
    std::vector<std::u16string> Column(int column);
    // A tap on a caption: button down and up in the middle of its box.
    void Tap(int column);
    // LVN_COLUMNCLICK for a column, handed straight to the handler.
    LRESULT Click(int column, LRESULT preset = 0x5A5A);

    CWnd m_parent;
    ProbeList m_list;
    HWND m_hList = NULL;
    seq::Recorder m_rec;
};

inline WNDPROC g_listProc = nullptr;
inline bool g_spying = false;
// True while the list view runs LVM_SORTITEMS (the list view's own allocations happen here).
inline bool g_inSort = false;
// Called with each spied message before the list view handles it.
inline std::function<void(UINT)> g_onSpied;

inline LRESULT CALLBACK SpyProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (g_spying) {
        seq::Record(hwnd, message, wParam, lParam);
        if (g_onSpied) {
            g_onSpied(message);
        }
    }
    bool outer = g_inSort;
    g_inSort = outer || message == LVM_SORTITEMS;
    LRESULT result = CallWindowProcW(g_listProc, hwnd, message, wParam, lParam);
    g_inSort = outer;
    return result;
}

inline void SetSpying(bool on) {
    g_spying = on;
    if (on) {
        seq::Recorder::Active()->Clear();
    }
}

inline void ListFixture::SetUp() {
    InitCommonControls();
    ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), u"parent", WS_POPUP | WS_VISIBLE, 0, 0,
                                  240, 320, NULL, 0));
}

inline void ListFixture::Bind(DWORD extraStyle) {
    m_hList = CreateWindowExW(
        0, WC_LISTVIEWW, u"",
        WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | LVS_REPORT | extraStyle, 0, 0, 240, 200,
        m_parent.m_hWnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kListId)), NULL, NULL);
    ASSERT_NE(m_hList, nullptr);
    m_rec.Name(m_hList, "list");
    g_listProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(m_hList, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SpyProc)));
    ASSERT_TRUE(m_list.SubclassWindow(m_hList));
}

inline void ListFixture::TearDown() {
    SetSpying(false);
    if (m_parent.m_hWnd != NULL) {
        m_parent.DestroyWindow();
    }
}

inline void ListFixture::SetUpAsMainDialog() {
    m_list.SetHeaderColors(0x00C8FFC8, 0x00000000);
    m_list.SetColumnCount(2);
    m_list.SetRowBkColors(0x00FFFFFF, 0x00E6E6E6);
    m_list.SetRowTextColors(0x00000000, 0x00000000);
    m_list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP);
    m_list.InsertColumn(0, u"우편", LVCFMT_LEFT, 50);
    m_list.SetColumnSortKind(0, SORTKIND_TEXT);
    m_list.InsertColumn(1, u"주소", LVCFMT_LEFT, 200);
    m_list.SetColumnSortKind(1, SORTKIND_TEXT);
}

inline void ListFixture::AddRow(const char16_t* code, const char16_t* address, DWORD_PTR data) {
    int index = m_list.InsertItem(m_list.GetItemCount(), code);
    ASSERT_GE(index, 0);
    m_list.SetItemText(index, 1, address);
    m_list.SetItemData(index, data);
}

inline std::vector<std::u16string> ListFixture::Column(int column) {
    std::vector<std::u16string> texts;
    for (int i = 0; i < m_list.GetItemCount(); i++) {
        texts.push_back(m_list.GetItemText(i, column).str());
    }
    return texts;
}

inline void ListFixture::Tap(int column) {
    HWND header = m_list.GetHeaderCtrl()->GetSafeHwnd();
    RECT box{};
    ASSERT_TRUE(SendMessageW(header, HDM_GETITEMRECT, static_cast<WPARAM>(column),
                             reinterpret_cast<LPARAM>(&box)));
    LPARAM at = MAKELPARAM(static_cast<WORD>((box.left + box.right) / 2),
                           static_cast<WORD>((box.top + box.bottom) / 2));
    SendMessageW(header, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(header, WM_LBUTTONUP, 0, at);
}

inline LRESULT ListFixture::Click(int column, LRESULT preset) {
    NMLISTVIEW nm{};
    nm.hdr.hwndFrom = m_hList;
    nm.hdr.idFrom = kListId;
    nm.hdr.code = LVN_COLUMNCLICK;
    nm.iItem = -1;
    nm.iSubItem = column;
    LRESULT result = preset;
    m_list.OnColumnClick(&nm.hdr, &result);
    return result;
}

} // namespace listtest
