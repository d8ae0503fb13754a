/*
 * Sends the header control's messages to m_hWnd and casts the replies; GetItem fills the caller's
 * HDITEM.
 */
#include "mfc/CHeaderCtrl.h"

int CHeaderCtrl::GetItemCount() const {
    return static_cast<int>(::SendMessageW(m_hWnd, HDM_GETITEMCOUNT, 0, 0));
}

BOOL CHeaderCtrl::GetItem(int index, HDITEM* item) const {
    return static_cast<BOOL>(::SendMessageW(m_hWnd, HDM_GETITEMW, static_cast<WPARAM>(index),
                                            reinterpret_cast<LPARAM>(item)));
}
