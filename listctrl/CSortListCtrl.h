// The result list: owner-drawn rows in alternating colours, a colour header, and a sort by
// the tapped column.
#pragma once

#include "listctrl/CColorHeaderCtrl.h"
#include "listctrl/SortColumn.h"
#include "mfc/Afx.h"

class CSortListCtrl : public CListCtrl {
  public:
    CSortListCtrl();
    ~CSortListCtrl() override;

    // The first call fixes how many columns can carry a sort kind.
    void SetColumnCount(int nColumns);
    // Also resets the column's direction to ascending.
    void SetColumnSortKind(int nColumn, int nKind);
    void SetRowTextColors(COLORREF crOdd, COLORREF crEven);
    void SetRowBkColors(COLORREF crOdd, COLORREF crEven);
    void SetHeaderColors(COLORREF crBk, COLORREF crText);

    // lParam1 and lParam2 are CSortItem pointers; lParamSort is +kind ascending, -kind
    // descending.
    static int CALLBACK CompareItems(LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort);

  protected:
    void PreSubclassWindow() override;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

    void OnPaint();
    void OnDestroy();
    void OnColumnClick(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

    int m_nColumns;
    LOGFONTW m_lf;
    COLORREF m_crOddText;
    COLORREF m_crEvenText;
    COLORREF m_crOddBk;
    COLORREF m_crEvenBk;
    COLORREF m_crSelBk;
    CColorHeaderCtrl m_header;
    SORTCOLUMN* m_pSortColumns;
    // Entries in m_pSortColumns, fixed by the first SetColumnCount.
    int m_nSortCapacity;
};
