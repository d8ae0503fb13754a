#include "mfc/CHeaderCtrl.h"

int CHeaderCtrl::GetItemCount() const {
    return int(::SendMessageW(m_hWnd, HDM_GETITEMCOUNT, 0, 0));
}

BOOL CHeaderCtrl::GetItem(int index, HDITEM* item) const {
    return BOOL(
        ::SendMessageW(m_hWnd, HDM_GETITEMW, WPARAM(index), reinterpret_cast<LPARAM>(item)));
}

BOOL CHeaderCtrl::SetItem(int index, HDITEM* item) {
    return BOOL(
        ::SendMessageW(m_hWnd, HDM_SETITEMW, WPARAM(index), reinterpret_cast<LPARAM>(item)));
}

int CHeaderCtrl::InsertItem(int index, HDITEM* item) {
    return int(
        ::SendMessageW(m_hWnd, HDM_INSERTITEMW, WPARAM(index), reinterpret_cast<LPARAM>(item)));
}

BOOL CHeaderCtrl::DeleteItem(int index) {
    return BOOL(::SendMessageW(m_hWnd, HDM_DELETEITEM, WPARAM(index), 0));
}

BOOL CHeaderCtrl::GetItemRect(int index, LPRECT rect) const {
    return BOOL(
        ::SendMessageW(m_hWnd, HDM_GETITEMRECT, WPARAM(index), reinterpret_cast<LPARAM>(rect)));
}

int CHeaderCtrl::OrderToIndex(int order) const {
    return int(::SendMessageW(m_hWnd, HDM_ORDERTOINDEX, WPARAM(order), 0));
}

BOOL CHeaderCtrl::GetOrderArray(int* array, int count) const {
    return BOOL(
        ::SendMessageW(m_hWnd, HDM_GETORDERARRAY, WPARAM(count), reinterpret_cast<LPARAM>(array)));
}
