#include "lookup/CPostalFile.h"

#include "Windows.h"
#include "lookup/CPostalScanner.h"
#include "mfc/AfxMessageBox.h"

namespace {

// Appends each row to the result list, numbered from 0 in the order they come.
class ListRows : public CPostalScanner::CRowSink {
  public:
    explicit ListRows(CListCtrl& list) : m_list(list) {}

    void OnRow(const CString& code, const CString& address) override {
        m_list.InsertItem(LVIF_TEXT, m_nRows, code, 0, 0, 0, 0);
        m_list.SetItemText(m_nRows, 1, address);
        ++m_nRows;
    }

    int Count() const { return m_nRows; }

  private:
    CListCtrl& m_list;
    int m_nRows = 0;
};

} // namespace

CPostalFile::CPostalFile(LPCTSTR path) : m_strPath(path) {}

CPostalFile::~CPostalFile() {
    m_strPath.Empty();
}

BOOL CPostalFile::Search(CListCtrl& list, LPCTSTR query) {
    ListRows rows(list);
    if (!CPostalScanner(query).Scan(m_strPath, rows)) {
        AfxMessageBox(CString(_T("File Open Error!\n")) + m_strPath, 0, 0);
        return FALSE;
    }
    if (rows.Count() == 0) {
        AfxMessageBox(_T("존재하지 않는 동입니다!"), 0, 0);
        return FALSE;
    }
    return TRUE;
}
