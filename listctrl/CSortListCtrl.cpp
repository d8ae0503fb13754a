/*
 * Draws the rows of a report list in alternating colours and sorts them when a caption is tapped.
 * SetColumnCount has to come before SetColumnSortKind, because it allocates the table of kinds; a
 * column without a kind ignores taps. For the time of a sort each row's item data is swapped for a
 * CSortItem, which CompareItems reads, and the original value is put back afterwards. The font and
 * the coloured header are set up when the window is attached, and the header is released when it
 * is destroyed.
 */
#include "listctrl/CSortListCtrl.h"

#include <new>

#include "listctrl/CSortItem.h"

CSortListCtrl::CSortListCtrl()
    : m_nColumns(0), m_lf(), m_crOddText(0x0074491A), m_crEvenText(0x00005C5B),
      m_crOddBk(0x00FAC8C8), m_crEvenBk(0x00FFFFFF), m_crSelBk(0x00649664), m_pSortColumns(NULL),
      m_nSortCapacity(0) {}

CSortListCtrl::~CSortListCtrl() {
    if (m_pSortColumns != NULL) {
        delete[] m_pSortColumns;
    }
}

BEGIN_MESSAGE_MAP(CSortListCtrl, CListCtrl)
ON_WM_PAINT()
ON_WM_DESTROY()
ON_NOTIFY_REFLECT(LVN_COLUMNCLICK, OnColumnClick)
END_MESSAGE_MAP()

void CSortListCtrl::SetColumnCount(int nColumns) {
    // The count used for drawing follows each call, but the sort table is made once. Columns
    // beyond its first size are drawn and cannot be given a sort kind.
    m_nColumns = nColumns;
    if (m_pSortColumns != NULL) {
        return;
    }
    int nEntries = nColumns > 0 ? nColumns : 0;
    // If memory runs out the table stays NULL with capacity 0; the list then works without
    // sorting.
    m_pSortColumns = new (std::nothrow) SORTCOLUMN[nEntries];
    if (m_pSortColumns == NULL) {
        return;
    }
    m_nSortCapacity = nEntries;
    for (int i = 0; i < nEntries; i++) {
        m_pSortColumns[i].nKind = SORTKIND_NONE;
        m_pSortColumns[i].bAscending = TRUE;
    }
}

void CSortListCtrl::SetColumnSortKind(int nColumn, int nKind) {
    if (m_pSortColumns == NULL || nColumn < 0 || nColumn >= m_nSortCapacity) {
        return;
    }
    m_pSortColumns[nColumn].nKind = nKind;
    // The first tap after setting a kind therefore sorts ascending.
    m_pSortColumns[nColumn].bAscending = TRUE;
}

void CSortListCtrl::SetRowTextColors(COLORREF crOdd, COLORREF crEven) {
    m_crOddText = crOdd;
    m_crEvenText = crEven;
}

void CSortListCtrl::SetRowBkColors(COLORREF crOdd, COLORREF crEven) {
    m_crOddBk = crOdd;
    m_crEvenBk = crEven;
}

void CSortListCtrl::SetHeaderColors(COLORREF crBk, COLORREF crText) {
    m_header.SetColors(crBk, crText);
}

void CSortListCtrl::OnColumnClick(NMHDR* pNMHDR, LRESULT* pResult) {
    NMLISTVIEW* pListView = reinterpret_cast<NMLISTVIEW*>(pNMHDR);
    int nColumn = pListView->iSubItem;
    if (m_pSortColumns == NULL || nColumn < 0 || nColumn >= m_nSortCapacity) {
        return;
    }
    SORTCOLUMN& column = m_pSortColumns[nColumn];
    if (column.nKind == SORTKIND_NONE) {
        return;
    }
    BOOL bWasAscending = column.bAscending;
    // Kind and direction travel in one number: the size is the kind, a minus sign means
    // descending. This needs kinds above zero. The stored direction is then turned over for the
    // next tap.
    LPARAM lParamSort = column.bAscending ? column.nKind : -column.nKind;
    column.bAscending = column.bAscending ? FALSE : TRUE;

    int nCount = GetItemCount();
    for (int i = 0; i < nCount; i++) {
        // LVM_SORTITEMS hands the compare function the item data of two rows and not their texts.
        // So each row lends its item data to a record that holds the text and the original value.
        CSortItem* pItem = new (std::nothrow)
            CSortItem(static_cast<LPARAM>(GetItemData(i)), GetItemText(i, nColumn));
        if (pItem == NULL) {
            // Out of memory: give back the rows already lent out and leave the column as it was.
            for (int j = 0; j < i; j++) {
                CSortItem* pLent = reinterpret_cast<CSortItem*>(GetItemData(j));
                SetItemData(j, static_cast<DWORD_PTR>(pLent->m_lParam));
                delete pLent;
            }
            column.bAscending = bWasAscending;
            return;
        }
        SetItemData(i, reinterpret_cast<DWORD_PTR>(pItem));
    }

    // While this runs the item data of each row is a CSortItem pointer, so code that expects the
    // original values must not read it until the loop below is done.
    SendMessage(LVM_SORTITEMS, static_cast<WPARAM>(lParamSort),
                reinterpret_cast<LPARAM>(&CompareItems));

    // The rows now stand in a new order, but each record moved with its row, so the value put back
    // at index i belongs to the row that is there now.
    for (int i = 0; i < nCount; i++) {
        CSortItem* pItem = reinterpret_cast<CSortItem*>(GetItemData(i));
        SetItemData(i, static_cast<DWORD_PTR>(pItem->m_lParam));
        delete pItem;
    }

    SendMessage(WM_SETREDRAW, TRUE, 0);
    *pResult = 0;
}

// Compares in ascending order and multiplies by the sign at the end. With -3 the sign is -1 and
// the kind 3; a first text that is smaller gives -1, which becomes 1 and puts that row later.
int CALLBACK CSortListCtrl::CompareItems(LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort) {
    CSortItem* pItem1 = reinterpret_cast<CSortItem*>(lParam1);
    CSortItem* pItem2 = reinterpret_cast<CSortItem*>(lParam2);
    int nSign = lParamSort < 0 ? -1 : 1;
    LPARAM nKind = lParamSort * nSign;
    int nResult = 0;

    switch (nKind) {
    case SORTKIND_NUMERIC: {
        long x = _wtol(pItem1->m_strText);
        long y = _wtol(pItem2->m_strText);
        // Compared and not subtracted, so numbers far apart cannot overflow. Text that does not
        // start with a number counts as 0.
        nResult = x < y ? -1 : (x > y ? 1 : 0);
        break;
    }
    case SORTKIND_TEXT_PADDED: {
        int nLength1 = pItem1->m_strText.GetLength();
        int nLength2 = pItem2->m_strText.GetLength();
        // The shorter text gets blanks in front until both are equally long. "9" against "10"
        // becomes " 9", and a blank sorts before "1", so 9 comes first. The padding stays in the
        // record, not in the list's own text.
        int nPad = nLength1 > nLength2 ? nLength1 - nLength2 : nLength2 - nLength1;
        CString strBlanks(_T(' '), nPad);
        if (nLength1 > nLength2) {
            pItem2->m_strText = strBlanks + pItem2->m_strText;
        } else {
            pItem1->m_strText = strBlanks + pItem1->m_strText;
        }
    }
        [[fallthrough]];
    case SORTKIND_TEXT: {
        LPCTSTR a = pItem1->m_strText;
        LPCTSTR b = pItem2->m_strText;
        // Compares unit by unit without regard to language. The closing zero takes part, so "ab"
        // comes before "abc", and two equal texts stop at their common end with 0.
        for (int i = 0;; i++) {
            if (a[i] != b[i]) {
                nResult = a[i] < b[i] ? -1 : 1;
                break;
            }
            if (a[i] == 0) {
                break;
            }
        }
        break;
    }
    case SORTKIND_TEXT_NOCASE:
        nResult = _wcsicmp(pItem1->m_strText, pItem2->m_strText);
        break;
    default:
        break;
    }
    return nResult * nSign;
}

void CSortListCtrl::PreSubclassWindow() {
    // Owner drawing is what brings each row to DrawItem.
    ModifyStyle(0, LVS_OWNERDRAWFIXED);

    m_lf = LOGFONTW();
    // A negative height asks for the size of the characters themselves, without the font's
    // internal leading.
    m_lf.lfHeight = -11;
    m_lf.lfWeight = FW_NORMAL;
    m_lf.lfCharSet = ANSI_CHARSET;
    wcscpy(m_lf.lfFaceName, _T("Arial"));

    CHeaderCtrl* pHeader = GetHeaderCtrl();
    if (pHeader != NULL) {
        // From here on the header's messages reach m_header, which paints it in its own colours.
        m_header.SubclassWindow(pHeader->GetSafeHwnd());
    }

    CListCtrl::PreSubclassWindow();
}

void CSortListCtrl::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    int nItem = static_cast<int>(lpDrawItemStruct->itemID);
    // Paired with RestoreDC at the end, so text colours and background mode set for this row do
    // not carry over to the next.
    int nSavedDC = pDC->SaveDC();

    LVITEMW item = {};
    item.mask = LVIF_IMAGE | LVIF_STATE;
    item.iItem = nItem;
    item.iSubItem = 0;
    item.stateMask = 0xFFFF;
    GetItem(&item);

    BOOL bHasFocus = ::GetFocus() == m_hWnd;
    // A row that is a drop target is highlighted in any case. A selected row is highlighted while
    // the list has the focus, or without it if the list has LVS_SHOWSELALWAYS.
    BOOL bHighlight =
        (item.state & LVIS_DROPHILITED) != 0 ||
        ((item.state & LVIS_SELECTED) != 0 && (bHasFocus || (GetStyle() & LVS_SHOWSELALWAYS) != 0));

    RECT rcBounds, rcLabel, rcIcon;
    GetItemRect(nItem, &rcBounds, LVIR_BOUNDS);
    GetItemRect(nItem, &rcLabel, LVIR_LABEL);
    GetItemRect(nItem, &rcIcon, LVIR_ICON);

    CString strLabel = GetItemText(nItem, 0);

    SIZE blank = {};
    ::GetTextExtentExPointW(pDC->GetSafeHdc(), _T(" "), 1, 0, NULL, NULL, &blank);
    int nBlank = blank.cx;

    // Normally starts at the label, which leaves the icon outside the highlight.
    RECT rcHighlight = rcBounds;
    rcHighlight.left = rcLabel.left;
    // After a caption drag column 0 need not come first: the highlight then starts at the
    // leftmost cell, so no white text lies outside it.
    for (int nColumn = 1; nColumn < m_nColumns; nColumn++) {
        RECT rcCell;
        if (!GetSubItemRect(nItem, nColumn, LVIR_LABEL, rcCell)) {
            break;
        }
        if (rcCell.left < rcHighlight.left) {
            rcHighlight.left = rcCell.left;
        }
    }

    pDC->SetBkMode(TRANSPARENT);

    CBrush brush;
    if (bHighlight) {
        brush.CreateSolidBrush(m_crSelBk);
        pDC->FillRect(&rcHighlight, &brush);
    } else {
        // Rows count from 0, so the first row on screen in an unscrolled list has the even
        // colours.
        brush.CreateSolidBrush((nItem % 2) != 0 ? m_crOddBk : m_crEvenBk);
        pDC->FillRect(&rcBounds, &brush);
    }
    brush.DeleteObject();

    // The state image number sits in bits 12 to 15 and counts from 1, with 0 for none: 0x2000
    // gives 2, which is image 1 in the list.
    UINT nStateImage = (item.state & LVIS_STATEIMAGEMASK) >> 12;
    HIMAGELIST hStateImages =
        reinterpret_cast<HIMAGELIST>(SendMessage(LVM_GETIMAGELIST, LVSIL_STATE, 0));
    if (nStateImage != 0 && hStateImages != NULL) {
        ImageList_Draw(hStateImages, static_cast<int>(nStateImage) - 1, pDC->GetSafeHdc(),
                       rcBounds.left, rcBounds.top, ILD_TRANSPARENT);
    }
    HIMAGELIST hSmallImages =
        reinterpret_cast<HIMAGELIST>(SendMessage(LVM_GETIMAGELIST, LVSIL_SMALL, 0));
    if (hSmallImages != NULL) {
        // The overlay bits of the item state have the same position as those in the draw flags, so
        // they pass through unshifted.
        ImageList_Draw(hSmallImages, item.iImage, pDC->GetSafeHdc(), rcIcon.left, rcIcon.top,
                       ILD_TRANSPARENT | (item.state & LVIS_OVERLAYMASK) |
                           (bHighlight ? ILD_SELECTED : 0));
    }

    // Column 0 is set in by one blank on the left and two on the right; the other columns get two
    // on both sides.
    rcLabel.left += nBlank;
    rcLabel.right -= 2 * nBlank;

    CFont font;
    font.CreateFontIndirect(&m_lf);
    CFont* pOldFont = pDC->SelectObject(&font);

    if (bHighlight) {
        pDC->SetTextColor(0x00FFFFFF);
    } else {
        pDC->SetTextColor((nItem % 2) != 0 ? m_crOddText : m_crEvenText);
    }

    pDC->DrawText(strLabel, -1, &rcLabel,
                  DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_WORDBREAK | DT_NOCLIP | DT_NOPREFIX);

    for (int nColumn = 1; nColumn < m_nColumns; nColumn++) {
        LVCOLUMNW column = {};
        column.mask = LVCF_FMT | LVCF_WIDTH;
        if (!GetColumn(nColumn, &column)) {
            // Fewer columns in the control than m_nColumns: there is no cell to draw in.
            break;
        }
        UINT nAlign;
        switch (column.fmt & LVCFMT_JUSTIFYMASK) {
        case LVCFMT_RIGHT:
            nAlign = DT_RIGHT;
            break;
        case LVCFMT_CENTER:
            nAlign = DT_CENTER;
            break;
        default:
            nAlign = DT_LEFT;
            break;
        }
        CString strText = GetItemText(nItem, nColumn);
        RECT rcCell;
        if (!GetSubItemRect(nItem, nColumn, LVIR_LABEL, rcCell)) {
            break;
        }
        rcCell.left += 2 * nBlank;
        rcCell.right -= 2 * nBlank;
        pDC->DrawText(strText, -1, &rcCell, nAlign | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }

    // The font has to leave the device context before it can be deleted.
    pDC->SelectObject(pOldFont);
    font.DeleteObject();

    // The focus frame follows the highlight's rectangle, even on a row that is not highlighted.
    if ((item.state & LVIS_FOCUSED) != 0 && bHasFocus) {
        pDC->DrawFocusRect(&rcHighlight);
    }

    pDC->RestoreDC(nSavedDC);
}

void CSortListCtrl::OnPaint() {
    if (GetItemCount() >= 1) {
        Default();
        return;
    }
    {
        // The inner block ends the paint device context before Default() gives the control its
        // turn.
        CPaintDC dc(this);
        int nSavedDC = dc.SaveDC();
        RECT rc;
        GetClientRect(&rc);
        ::OffsetRect(&rc, 0, 16);
        CFont font;
        font.CreateFontIndirect(&m_lf);
        CFont* pOldFont = dc.SelectObject(&font);
        dc.DrawText(_T(""), -1, &rc, DT_CENTER | DT_WORDBREAK | DT_NOCLIP | DT_NOPREFIX);
        dc.SelectObject(pOldFont);
        dc.RestoreDC(nSavedDC);
        font.DeleteObject();
    }
    Default();
}

void CSortListCtrl::OnDestroy() {
    // The header's window still exists at this point, as a parent gets WM_DESTROY before its
    // children; later m_header would hold a dead handle.
    m_header.UnsubclassWindow();
    CListCtrl::OnDestroy();
}
