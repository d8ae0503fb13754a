#include "mfc/CHeaderCtrl.h"

int CHeaderCtrl::GetItemCount() const {
    return int(::SendMessageW(m_hWnd, HDM_GETITEMCOUNT, 0, 0));
}

BOOL CHeaderCtrl::GetItem(int index, HDITEM* item) const {
    return BOOL(
        ::SendMessageW(m_hWnd, HDM_GETITEMW, WPARAM(index), reinterpret_cast<LPARAM>(item)));
}
