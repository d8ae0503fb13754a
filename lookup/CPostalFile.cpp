#include "lookup/CPostalFile.h"

#include "Windows.h"
#include "lookup/CPostalScanner.h"
#include "mfc/AfxMessageBox.h"

namespace {

// Appends each row to the result list, numbered from 0 in the order they come.
class ListRows : public CRowSink {
  public:
    explicit ListRows(CListCtrl& list) : CRowSink(Form::Utf16), m_list(list) {}

    bool OnRow(const Text& code, const Text& address) override {
        m_strCode.SetString(code.utf16.data(), static_cast<int>(code.utf16.size()));
        m_strAddress.SetString(address.utf16.data(), static_cast<int>(address.utf16.size()));
        m_list.InsertItem(LVIF_TEXT, m_nRows, m_strCode, 0, 0, 0, 0);
        m_list.SetItemText(m_nRows, 1, m_strAddress);
        ++m_nRows;
        return true;
    }

  private:
    CListCtrl& m_list;
    CString m_strCode;
    CString m_strAddress;
    int m_nRows = 0;
};

} // namespace

CPostalFile::CPostalFile(LPCTSTR path) : m_strPath(path) {}

CPostalFile::~CPostalFile() {
    m_strPath.Empty();
}

BOOL CPostalFile::Search(CListCtrl& list, LPCTSTR query) {
    ListRows rows(list);
    // A scan that ends early, on a failed read or when memory runs out, keeps the rows it
    // found, as the record loop would.
    const CPostalScanner::Result result = CPostalScanner(query).Scan(m_strPath, rows);
    if (!result.opened) {
        AfxMessageBox(CString(_T("File Open Error!\n")) + m_strPath, 0, 0);
        return FALSE;
    }
    if (result.rows == 0) {
        AfxMessageBox(_T("존재하지 않는 동입니다!"), 0, 0);
        return FALSE;
    }
    return TRUE;
}
