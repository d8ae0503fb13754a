// Reader of the postal-code data file: one search request, rows in file order.
#pragma once

#include "mfc/CListCtrl.h"
#include "mfc/CString.h"

class CPostalFile {
  public:
    explicit CPostalFile(LPCTSTR path);
    virtual ~CPostalFile();

    // Appends a row (code, address) for every record whose dong field contains the query;
    // FALSE, after a message box, when the file cannot be opened or nothing matched.
    BOOL Search(CListCtrl& list, LPCTSTR query);

  protected:
    CString m_strPath;
};
