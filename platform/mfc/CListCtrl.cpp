/*
 * Turns method calls into list view messages sent to m_hWnd, packing arguments into LVITEM,
 * LVCOLUMN or RECT structures and casting the reply back. The convenience overloads fill a zeroed
 * structure and pass it to the overload that sends it; item data goes through GetItem and SetItem
 * the same way. No list contents are cached here, so each query asks the control. Drawing runs the
 * other way: OnChildNotify receives WM_DRAWITEM and calls the virtual DrawItem.
 */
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
    return static_cast<int>(::SendMessageW(m_hWnd, LVM_INSERTITEMW, 0, Ptr(item)));
}

int CListCtrl::InsertItem(UINT mask, int index, LPCTSTR text, UINT state, UINT stateMask, int image,
                          LPARAM lParam) {
    LVITEM item{};
    // The mask tells the control which of the fields below to read, so a value whose flag is
    // absent is ignored.
    item.mask = mask;
    item.iItem = index;
    item.state = state;
    item.stateMask = stateMask;
    // LVITEM has one non-const text pointer for both reading and writing; an insert only reads
    // through it.
    item.pszText = const_cast<LPTSTR>(text);
    item.iImage = image;
    item.lParam = lParam;
    return InsertItem(&item);
}

int CListCtrl::InsertItem(int index, LPCTSTR text) {
    return InsertItem(LVIF_TEXT, index, text, 0, 0, 0, 0);
}

BOOL CListCtrl::DeleteAllItems() {
    return static_cast<BOOL>(::SendMessageW(m_hWnd, LVM_DELETEALLITEMS, 0, 0));
}

int CListCtrl::GetItemCount() const {
    return static_cast<int>(::SendMessageW(m_hWnd, LVM_GETITEMCOUNT, 0, 0));
}

BOOL CListCtrl::GetItem(LVITEM* item) const {
    return static_cast<BOOL>(::SendMessageW(m_hWnd, LVM_GETITEMW, 0, Ptr(item)));
}

BOOL CListCtrl::SetItem(const LVITEM* item) {
    return static_cast<BOOL>(::SendMessageW(m_hWnd, LVM_SETITEMW, 0, Ptr(item)));
}

// The message takes the row from wParam and needs only iSubItem and pszText, so mask and iItem
// stay zero.
BOOL CListCtrl::SetItemText(int index, int subItem, LPCTSTR text) {
    LVITEM item{};
    item.iSubItem = subItem;
    item.pszText = const_cast<LPTSTR>(text);
    return static_cast<BOOL>(
        ::SendMessageW(m_hWnd, LVM_SETITEMTEXTW, static_cast<WPARAM>(index), Ptr(&item)));
}

CString CListCtrl::GetItemText(int index, int subItem) const {
    // Most texts fit the buffer on the stack; longer ones grow a buffer until they fit.
    TCHAR first[256];
    LVITEM item{};
    item.iSubItem = subItem;
    item.cchTextMax = static_cast<int>(std::size(first));
    item.pszText = first;
    int copied = static_cast<int>(
        ::SendMessageW(m_hWnd, LVM_GETITEMTEXTW, static_cast<WPARAM>(index), Ptr(&item)));
    // A count of 255 fills the 256 units with the terminator and may mean a cut text, so only 254
    // or fewer proves it complete. A text of exactly 255 takes the loop below and fits at 512.
    if (copied < int(std::size(first)) - 1) {
        return CString(first, copied < 0 ? 0 : copied);
    }
    CString text;
    // Sizes run 512, 1024, 2048 and so on; the cap of 1 << 24 ends the loop even if the text still
    // fills the buffer, and the text is then cut there.
    for (int size = 512;; size *= 2) {
        // Filled anew each round, since the size changes and GetBuffer may move the storage.
        item = LVITEM{};
        item.iSubItem = subItem;
        item.cchTextMax = size;
        // GetBuffer adds room for the terminator itself, so size - 1 characters give the size
        // units promised in cchTextMax.
        item.pszText = text.GetBuffer(size - 1);
        copied = static_cast<int>(
            ::SendMessageW(m_hWnd, LVM_GETITEMTEXTW, static_cast<WPARAM>(index), Ptr(&item)));
        if (copied < 0) {
            copied = 0;
        }
        if (copied < size - 1 || size >= (1 << 24)) {
            // GetBuffer left the string size - 1 long; this shrinks it to what was copied.
            text.ReleaseBuffer(copied > size - 1 ? size - 1 : copied);
            return text;
        }
    }
}

int CListCtrl::GetItemText(int index, int subItem, LPTSTR buffer, int length) const {
    if (buffer == NULL || length <= 0) {
        return 0;
    }
    LVITEM item{};
    item.iSubItem = subItem;
    item.cchTextMax = length;
    item.pszText = buffer;
    return static_cast<int>(
        ::SendMessageW(m_hWnd, LVM_GETITEMTEXTW, static_cast<WPARAM>(index), Ptr(&item)));
}

// A failed lookup and a stored zero both come back as 0, so callers can't tell them apart by the
// result.
DWORD_PTR CListCtrl::GetItemData(int index) const {
    LVITEM item{};
    item.mask = LVIF_PARAM;
    item.iItem = index;
    if (!GetItem(&item)) {
        return 0;
    }
    return static_cast<DWORD_PTR>(item.lParam);
}

BOOL CListCtrl::SetItemData(int index, DWORD_PTR data) {
    LVITEM item{};
    item.mask = LVIF_PARAM;
    item.iItem = index;
    item.lParam = static_cast<LPARAM>(data);
    return SetItem(&item);
}

UINT CListCtrl::GetItemState(int index, UINT mask) const {
    return static_cast<UINT>(::SendMessageW(m_hWnd, LVM_GETITEMSTATE, static_cast<WPARAM>(index),
                                            static_cast<LPARAM>(mask)));
}

// Only the bits in mask change: state 0 with mask LVIS_SELECTED clears the selection and leaves
// focus alone. An index of -1 applies the change to all items.
BOOL CListCtrl::SetItemState(int index, UINT state, UINT mask) {
    LVITEM item{};
    item.state = state;
    item.stateMask = mask;
    return static_cast<BOOL>(
        ::SendMessageW(m_hWnd, LVM_SETITEMSTATE, static_cast<WPARAM>(index), Ptr(&item)));
}

// The search excludes start itself; -1 begins at the first item.
int CListCtrl::GetNextItem(int start, UINT flags) const {
    return static_cast<int>(::SendMessageW(m_hWnd, LVM_GETNEXTITEM, static_cast<WPARAM>(start),
                                           MAKELPARAM(static_cast<WORD>(flags), 0)));
}

BOOL CListCtrl::GetItemRect(int index, LPRECT rect, UINT code) const {
    if (rect == NULL) {
        return FALSE;
    }
    // The message reads the wanted part from left and then overwrites the whole rectangle with the
    // answer, so this must be set before sending.
    rect->left = static_cast<LONG>(code);
    return static_cast<BOOL>(
        ::SendMessageW(m_hWnd, LVM_GETITEMRECT, static_cast<WPARAM>(index), Ptr(rect)));
}

BOOL CListCtrl::GetSubItemRect(int index, int subItem, int area, RECT& rect) const {
    // Here too the rectangle carries input: top holds the one-based subitem and left the wanted
    // area, until the reply replaces both.
    rect.top = subItem;
    rect.left = area;
    return static_cast<BOOL>(
        ::SendMessageW(m_hWnd, LVM_GETSUBITEMRECT, static_cast<WPARAM>(index), Ptr(&rect)));
}

int CListCtrl::InsertColumn(int index, const LVCOLUMN* column) {
    return static_cast<int>(
        ::SendMessageW(m_hWnd, LVM_INSERTCOLUMNW, static_cast<WPARAM>(index), Ptr(column)));
}

int CListCtrl::InsertColumn(int index, LPCTSTR heading, int format, int width, int subItem) {
    LVCOLUMN column{};
    column.mask = LVCF_FMT | LVCF_TEXT;
    column.fmt = format;
    column.pszText = const_cast<LPTSTR>(heading);
    // A field counts only when its mask bit is set, so leaving the bit out lets the control use
    // its default instead of -1.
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
    return static_cast<BOOL>(
        ::SendMessageW(m_hWnd, LVM_GETCOLUMNW, static_cast<WPARAM>(index), Ptr(column)));
}

BOOL CListCtrl::SetColumnWidth(int index, int width) {
    return static_cast<BOOL>(::SendMessageW(m_hWnd, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(index),
                                            MAKELPARAM(static_cast<WORD>(width), 0)));
}

CHeaderCtrl* CListCtrl::GetHeaderCtrl() const {
    return FromHandleOf<CHeaderCtrl>(
        reinterpret_cast<HWND>(::SendMessageW(m_hWnd, LVM_GETHEADER, 0, 0)));
}

DWORD CListCtrl::SetExtendedStyle(DWORD exStyle) {
    return static_cast<DWORD>(
        ::SendMessageW(m_hWnd, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(exStyle)));
}

DWORD CListCtrl::GetExtendedStyle() const {
    return static_cast<DWORD>(::SendMessageW(m_hWnd, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0));
}

HIMAGELIST CListCtrl::GetImageList(int which) const {
    return reinterpret_cast<HIMAGELIST>(
        ::SendMessageW(m_hWnd, LVM_GETIMAGELIST, static_cast<WPARAM>(which), 0));
}

HIMAGELIST CListCtrl::SetImageList(HIMAGELIST list, int which) {
    return reinterpret_cast<HIMAGELIST>(
        ::SendMessageW(m_hWnd, LVM_SETIMAGELIST, static_cast<WPARAM>(which), Ptr(list)));
}

// The control calls compare with the lParam values of two items, not their indices, and passes
// data as the third argument.
BOOL CListCtrl::SortItems(PFNLVCOMPARE compare, DWORD_PTR data) {
    return static_cast<BOOL>(::SendMessageW(m_hWnd, LVM_SORTITEMS, static_cast<WPARAM>(data),
                                            reinterpret_cast<LPARAM>(compare)));
}

void CListCtrl::DrawItem(LPDRAWITEMSTRUCT) {}

// WM_DRAWITEM with a structure is answered here with TRUE; any other message, or a null lParam,
// goes on to CWnd.
BOOL CListCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (message == WM_DRAWITEM && lParam != 0) {
        DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        if (result != NULL) {
            *result = TRUE;
        }
        return TRUE;
    }
    return CWnd::OnChildNotify(message, wParam, lParam, result);
}
