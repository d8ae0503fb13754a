// One row's record while the list sorts: its own item data and its text in the sorted column.
#pragma once

#include "mfc/Afx.h"

class CSortItem {
  public:
    CSortItem(LPARAM lParam, const CString& strText);
    virtual ~CSortItem();

    LPARAM m_lParam;
    CString m_strText;
};
