/*
 * Checks how a list object is set up, bound to a real list view window and taken apart again. The
 * first tests work on an object without a window and read its fields directly. The Binding tests
 * attach it to a control, then follow the header's subclassing from the bind to the destruction of
 * both windows.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "listctrl/ListFixture.h"

namespace listtest {
namespace {

TEST(SortListCtrl, ConstructorDefaults) {
    ProbeList list;
    EXPECT_EQ(list.m_nColumns, 0);
    EXPECT_EQ(list.m_crOddText, static_cast<COLORREF>(0x0074491A));
    EXPECT_EQ(list.m_crEvenText, static_cast<COLORREF>(0x00005C5B));
    EXPECT_EQ(list.m_crOddBk, static_cast<COLORREF>(0x00FAC8C8));
    EXPECT_EQ(list.m_crEvenBk, static_cast<COLORREF>(0x00FFFFFF));
    EXPECT_EQ(list.m_crSelBk, static_cast<COLORREF>(0x00649664));
    EXPECT_EQ(list.m_pSortColumns, nullptr);
    EXPECT_EQ(list.m_header.GetSafeHwnd(), nullptr);
}

TEST(SortListCtrl, SettersTakeOddThenEven) {
    ProbeList list;
    list.SetRowBkColors(0x00FFFFFF, 0x00E6E6E6);
    list.SetRowTextColors(0x00010101, 0x00020202);
    EXPECT_EQ(list.m_crOddBk, static_cast<COLORREF>(0x00FFFFFF));
    EXPECT_EQ(list.m_crEvenBk, static_cast<COLORREF>(0x00E6E6E6));
    EXPECT_EQ(list.m_crOddText, static_cast<COLORREF>(0x00010101));
    EXPECT_EQ(list.m_crEvenText, static_cast<COLORREF>(0x00020202));
    EXPECT_EQ(list.m_crSelBk, static_cast<COLORREF>(0x00649664));
}

TEST(SortListCtrl, OnlyTheFirstColumnCountAllocates) {
    ProbeList list;
    list.SetColumnCount(2);
    SORTCOLUMN* columns = list.m_pSortColumns;
    ASSERT_NE(columns, nullptr);
    EXPECT_EQ(columns[0].nKind, SORTKIND_NONE);
    EXPECT_EQ(columns[1].nKind, SORTKIND_NONE);
    list.SetColumnSortKind(1, SORTKIND_TEXT_NOCASE);
    list.SetColumnCount(1);
    // The count drops to 1 while the array keeps its two entries, so columns[1] can still be read
    // and holds its kind.
    EXPECT_EQ(list.m_nColumns, 1);
    EXPECT_EQ(list.m_pSortColumns, columns);
    EXPECT_EQ(columns[1].nKind, SORTKIND_TEXT_NOCASE);
    EXPECT_EQ(columns[1].bAscending, TRUE);
}

class Binding : public ListFixture {};

TEST_F(Binding, PreSubclassSetsOwnerDrawFontAndHeader) {
    Bind();
    EXPECT_TRUE(m_list.GetStyle() & LVS_OWNERDRAWFIXED);
    EXPECT_TRUE(m_list.GetStyle() & LVS_REPORT);
    EXPECT_TRUE(m_list.GetStyle() & WS_TABSTOP);
    LOGFONTW expected{};
    expected.lfHeight = -11;
    expected.lfWeight = FW_NORMAL;
    expected.lfCharSet = ANSI_CHARSET;
    const char16_t face[] = u"Arial";
    std::copy(std::begin(face), std::end(face), expected.lfFaceName);
    // The comparison covers every byte, including the unused end of the face name, so both
    // structures must be zeroed before they are filled.
    EXPECT_EQ(std::memcmp(&m_list.m_lf, &expected, sizeof expected), 0);
    HWND header = reinterpret_cast<HWND>(SendMessageW(m_hList, LVM_GETHEADER, 0, 0));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(m_list.m_header.GetSafeHwnd(), header);
    // The permanent map must yield the member object itself, not a temporary wrapper around the
    // same handle.
    EXPECT_EQ(CWnd::FromHandlePermanent(header), &m_list.m_header);
}

TEST_F(Binding, DestroyUnsubclassesTheHeaderBeforeTheListGoes) {
    Bind();
    HWND header = m_list.m_header.GetSafeHwnd();
    ASSERT_NE(header, nullptr);
    bool headerFreeAtDestroy = false;
    bool sawDestroy = false;
    // The list view's own WM_DESTROY comes after the object's OnDestroy has run.
    g_onSpied = [&](UINT message) {
        if (message == WM_DESTROY) {
            sawDestroy = true;
            // Both halves count: the header window must still exist while its object is already
            // detached from it.
            headerFreeAtDestroy = IsWindow(header) && CWnd::FromHandlePermanent(header) == nullptr;
        }
    };
    SetSpying(true);
    m_list.DestroyWindow();
    SetSpying(false);
    g_onSpied = nullptr;
    EXPECT_TRUE(sawDestroy);
    EXPECT_TRUE(headerFreeAtDestroy);
    EXPECT_EQ(m_list.m_header.GetSafeHwnd(), nullptr);
    EXPECT_EQ(m_list.GetSafeHwnd(), nullptr);
    EXPECT_FALSE(IsWindow(header));
}

} // namespace
} // namespace listtest
