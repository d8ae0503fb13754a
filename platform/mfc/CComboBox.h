// Wrapper of the combo box control; a dialog's combo box is GetDlgItem<CComboBox>(id).
#pragma once

#include "mfc/CWnd.h"

class CComboBox : public CWnd {
  public:
    CComboBox() = default;

    int GetCount() const;
    int GetLBTextLen(int index) const;
    int GetLBText(int index, LPTSTR buffer) const;
    void GetLBText(int index, CString& text) const;
    int AddString(LPCTSTR text);
    int InsertString(int index, LPCTSTR text);
    int DeleteString(UINT index);
};
