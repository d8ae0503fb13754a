/*
 * Sends list operations to the control as messages, so indexes and error codes are the control's
 * own. The CString form of GetLBText measures the item first, then copies it into the string's
 * buffer.
 */
#include "mfc/CComboBox.h"

int CComboBox::GetCount() const {
    return static_cast<int>(::SendMessageW(m_hWnd, CB_GETCOUNT, 0, 0));
}

int CComboBox::GetLBTextLen(int index) const {
    return static_cast<int>(::SendMessageW(m_hWnd, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0));
}

int CComboBox::GetLBText(int index, LPTSTR buffer) const {
    return static_cast<int>(::SendMessageW(m_hWnd, CB_GETLBTEXT, static_cast<WPARAM>(index),
                                           reinterpret_cast<LPARAM>(buffer)));
}

void CComboBox::GetLBText(int index, CString& text) const {
    int length = GetLBTextLen(index);
    // Covers an empty item and the negative CB_ERR for a bad index.
    if (length <= 0) {
        text.Empty();
        return;
    }
    LPTSTR buffer = text.GetBuffer(length);
    int copied = GetLBText(index, buffer);
    // Keeps the length within the buffer: with length 5, a result of -1 becomes 0 and 7 becomes 5.
    text.ReleaseBuffer(copied < 0 ? 0 : (copied > length ? length : copied));
}

int CComboBox::AddString(LPCTSTR text) {
    return static_cast<int>(
        ::SendMessageW(m_hWnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)));
}

int CComboBox::InsertString(int index, LPCTSTR text) {
    return static_cast<int>(::SendMessageW(m_hWnd, CB_INSERTSTRING, static_cast<WPARAM>(index),
                                           reinterpret_cast<LPARAM>(text)));
}

int CComboBox::DeleteString(UINT index) {
    return static_cast<int>(::SendMessageW(m_hWnd, CB_DELETESTRING, index, 0));
}
