#include "mfc/CComboBox.h"

int CComboBox::GetCount() const {
    return int(::SendMessageW(m_hWnd, CB_GETCOUNT, 0, 0));
}
int CComboBox::GetCurSel() const {
    return int(::SendMessageW(m_hWnd, CB_GETCURSEL, 0, 0));
}

int CComboBox::SetCurSel(int index) {
    return int(::SendMessageW(m_hWnd, CB_SETCURSEL, WPARAM(index), 0));
}

int CComboBox::GetLBTextLen(int index) const {
    return int(::SendMessageW(m_hWnd, CB_GETLBTEXTLEN, WPARAM(index), 0));
}

int CComboBox::GetLBText(int index, LPTSTR buffer) const {
    return int(
        ::SendMessageW(m_hWnd, CB_GETLBTEXT, WPARAM(index), reinterpret_cast<LPARAM>(buffer)));
}

void CComboBox::GetLBText(int index, CString& text) const {
    int length = GetLBTextLen(index);
    if (length <= 0) {
        text.Empty();
        return;
    }
    LPTSTR buffer = text.GetBuffer(length);
    int copied = GetLBText(index, buffer);
    text.ReleaseBuffer(copied < 0 ? 0 : (copied > length ? length : copied));
}

int CComboBox::AddString(LPCTSTR text) {
    return int(::SendMessageW(m_hWnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)));
}

int CComboBox::InsertString(int index, LPCTSTR text) {
    return int(
        ::SendMessageW(m_hWnd, CB_INSERTSTRING, WPARAM(index), reinterpret_cast<LPARAM>(text)));
}

int CComboBox::DeleteString(UINT index) {
    return int(::SendMessageW(m_hWnd, CB_DELETESTRING, index, 0));
}

void CComboBox::ResetContent() {
    ::SendMessageW(m_hWnd, CB_RESETCONTENT, 0, 0);
}

int CComboBox::FindStringExact(int startAfter, LPCTSTR text) const {
    return int(::SendMessageW(m_hWnd, CB_FINDSTRINGEXACT, WPARAM(startAfter),
                              reinterpret_cast<LPARAM>(text)));
}

BOOL CComboBox::LimitText(int maxChars) {
    return BOOL(::SendMessageW(m_hWnd, CB_LIMITTEXT, WPARAM(maxChars), 0));
}

void CComboBox::ShowDropDown(BOOL show) {
    ::SendMessageW(m_hWnd, CB_SHOWDROPDOWN, show, 0);
}

BOOL CComboBox::GetDroppedState() const {
    return BOOL(::SendMessageW(m_hWnd, CB_GETDROPPEDSTATE, 0, 0));
}

DWORD CComboBox::GetEditSel() const {
    return DWORD(::SendMessageW(m_hWnd, CB_GETEDITSEL, 0, 0));
}

BOOL CComboBox::SetEditSel(int start, int end) {
    return BOOL(::SendMessageW(m_hWnd, CB_SETEDITSEL, 0, MAKELPARAM(WORD(start), WORD(end))));
}
