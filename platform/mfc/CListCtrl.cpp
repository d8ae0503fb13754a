#include "mfc/CListCtrl.h"

#include <iterator>

#include "mfc/CHeaderCtrl.h"

namespace {

LPARAM Ptr(const void* p) {
    return reinterpret_cast<LPARAM>(p);
}

} // namespace

CListCtrl::~CListCtrl() = default;

int CListCtrl::InsertItem(const LVITEM* item) {
    return int(::SendMessageW(m_hWnd, LVM_INSERTITEMW, 0, Ptr(item)));
}

int CListCtrl::InsertItem(UINT mask, int index, LPCTSTR text, UINT state, UINT stateMask, int image,
                          LPARAM lParam) {
    LVITEM item{};
    item.mask = mask;
    item.iItem = index;
    item.state = state;
    item.stateMask = stateMask;
    item.pszText = const_cast<LPTSTR>(text);
    item.iImage = image;
    item.lParam = lParam;
    return InsertItem(&item);
}

int CListCtrl::InsertItem(int index, LPCTSTR text) {
    return InsertItem(LVIF_TEXT, index, text, 0, 0, 0, 0);
}

BOOL CListCtrl::DeleteAllItems() {
    return BOOL(::SendMessageW(m_hWnd, LVM_DELETEALLITEMS, 0, 0));
}

int CListCtrl::GetItemCount() const {
    return int(::SendMessageW(m_hWnd, LVM_GETITEMCOUNT, 0, 0));
}

BOOL CListCtrl::GetItem(LVITEM* item) const {
    return BOOL(::SendMessageW(m_hWnd, LVM_GETITEMW, 0, Ptr(item)));
}

BOOL CListCtrl::SetItem(const LVITEM* item) {
    return BOOL(::SendMessageW(m_hWnd, LVM_SETITEMW, 0, Ptr(item)));
}

BOOL CListCtrl::SetItemText(int index, int subItem, LPCTSTR text) {
    LVITEM item{};
    item.iSubItem = subItem;
    item.pszText = const_cast<LPTSTR>(text);
    return BOOL(::SendMessageW(m_hWnd, LVM_SETITEMTEXTW, WPARAM(index), Ptr(&item)));
}

CString CListCtrl::GetItemText(int index, int subItem) const {
    // Most texts fit the buffer on the stack; longer ones grow a buffer until they fit.
    TCHAR first[256];
    LVITEM item{};
    item.iSubItem = subItem;
    item.cchTextMax = int(std::size(first));
    item.pszText = first;
    int copied = int(::SendMessageW(m_hWnd, LVM_GETITEMTEXTW, WPARAM(index), Ptr(&item)));
    if (copied < int(std::size(first)) - 1)
        return CString(first, copied < 0 ? 0 : copied);
    CString text;
    for (int size = 512;; size *= 2) {
        item = LVITEM{};
        item.iSubItem = subItem;
        item.cchTextMax = size;
        item.pszText = text.GetBuffer(size - 1);
        copied = int(::SendMessageW(m_hWnd, LVM_GETITEMTEXTW, WPARAM(index), Ptr(&item)));
        if (copied < 0)
            copied = 0;
        if (copied < size - 1 || size >= (1 << 24)) {
            text.ReleaseBuffer(copied > size - 1 ? size - 1 : copied);
            return text;
        }
    }
}

int CListCtrl::GetItemText(int index, int subItem, LPTSTR buffer, int length) const {
    if (buffer == NULL || length <= 0)
        return 0;
    LVITEM item{};
    item.iSubItem = subItem;
    item.cchTextMax = length;
    item.pszText = buffer;
    return int(::SendMessageW(m_hWnd, LVM_GETITEMTEXTW, WPARAM(index), Ptr(&item)));
}

DWORD_PTR CListCtrl::GetItemData(int index) const {
    LVITEM item{};
    item.mask = LVIF_PARAM;
    item.iItem = index;
    if (!GetItem(&item))
        return 0;
    return DWORD_PTR(item.lParam);
}

BOOL CListCtrl::SetItemData(int index, DWORD_PTR data) {
    LVITEM item{};
    item.mask = LVIF_PARAM;
    item.iItem = index;
    item.lParam = LPARAM(data);
    return SetItem(&item);
}

UINT CListCtrl::GetItemState(int index, UINT mask) const {
    return UINT(::SendMessageW(m_hWnd, LVM_GETITEMSTATE, WPARAM(index), LPARAM(mask)));
}

BOOL CListCtrl::SetItemState(int index, UINT state, UINT mask) {
    LVITEM item{};
    item.state = state;
    item.stateMask = mask;
    return BOOL(::SendMessageW(m_hWnd, LVM_SETITEMSTATE, WPARAM(index), Ptr(&item)));
}

int CListCtrl::GetNextItem(int start, UINT flags) const {
    return int(::SendMessageW(m_hWnd, LVM_GETNEXTITEM, WPARAM(start), MAKELPARAM(WORD(flags), 0)));
}

BOOL CListCtrl::GetItemRect(int index, LPRECT rect, UINT code) const {
    if (rect == NULL)
        return FALSE;
    rect->left = LONG(code);
    return BOOL(::SendMessageW(m_hWnd, LVM_GETITEMRECT, WPARAM(index), Ptr(rect)));
}

BOOL CListCtrl::GetSubItemRect(int index, int subItem, int area, RECT& rect) const {
    rect.top = subItem;
    rect.left = area;
    return BOOL(::SendMessageW(m_hWnd, LVM_GETSUBITEMRECT, WPARAM(index), Ptr(&rect)));
}

int CListCtrl::InsertColumn(int index, const LVCOLUMN* column) {
    return int(::SendMessageW(m_hWnd, LVM_INSERTCOLUMNW, WPARAM(index), Ptr(column)));
}

int CListCtrl::InsertColumn(int index, LPCTSTR heading, int format, int width, int subItem) {
    LVCOLUMN column{};
    column.mask = LVCF_FMT | LVCF_TEXT;
    column.fmt = format;
    column.pszText = const_cast<LPTSTR>(heading);
    if (width != -1) {
        column.mask |= LVCF_WIDTH;
        column.cx = width;
    }
    if (subItem != -1) {
        column.mask |= LVCF_SUBITEM;
        column.iSubItem = subItem;
    }
    return InsertColumn(index, &column);
}

BOOL CListCtrl::GetColumn(int index, LVCOLUMN* column) const {
    return BOOL(::SendMessageW(m_hWnd, LVM_GETCOLUMNW, WPARAM(index), Ptr(column)));
}

BOOL CListCtrl::SetColumnWidth(int index, int width) {
    return BOOL(
        ::SendMessageW(m_hWnd, LVM_SETCOLUMNWIDTH, WPARAM(index), MAKELPARAM(WORD(width), 0)));
}

CHeaderCtrl* CListCtrl::GetHeaderCtrl() const {
    return FromHandleOf<CHeaderCtrl>(
        reinterpret_cast<HWND>(::SendMessageW(m_hWnd, LVM_GETHEADER, 0, 0)));
}

DWORD CListCtrl::SetExtendedStyle(DWORD exStyle) {
    return DWORD(::SendMessageW(m_hWnd, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LPARAM(exStyle)));
}

DWORD CListCtrl::GetExtendedStyle() const {
    return DWORD(::SendMessageW(m_hWnd, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0));
}

HIMAGELIST CListCtrl::GetImageList(int which) const {
    return reinterpret_cast<HIMAGELIST>(::SendMessageW(m_hWnd, LVM_GETIMAGELIST, WPARAM(which), 0));
}

HIMAGELIST CListCtrl::SetImageList(HIMAGELIST list, int which) {
    return reinterpret_cast<HIMAGELIST>(
        ::SendMessageW(m_hWnd, LVM_SETIMAGELIST, WPARAM(which), Ptr(list)));
}

BOOL CListCtrl::SortItems(PFNLVCOMPARE compare, DWORD_PTR data) {
    return BOOL(
        ::SendMessageW(m_hWnd, LVM_SORTITEMS, WPARAM(data), reinterpret_cast<LPARAM>(compare)));
}

void CListCtrl::DrawItem(LPDRAWITEMSTRUCT) {}

BOOL CListCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (message == WM_DRAWITEM && lParam != 0) {
        DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        if (result != NULL)
            *result = TRUE;
        return TRUE;
    }
    return CWnd::OnChildNotify(message, wParam, lParam, result);
}
