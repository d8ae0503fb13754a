#include "lookup/CPostalFile.h"

#include "Windows.h"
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

// Passes the rows on, noting that there were some.
class TextRows : public CPostalScanner::CTextSink {
  public:
    explicit TextRows(CPostalScanner::CTextSink& out) : m_out(out) {}

    bool OnText(std::string_view rows) override {
        m_bAny = true;
        return m_out.OnText(rows);
    }

    bool Any() const { return m_bAny; }

  private:
    CPostalScanner::CTextSink& m_out;
    bool m_bAny = false;
};

} // namespace

CPostalFile::CPostalFile(LPCTSTR path) : m_strPath(path) {}

CPostalFile::~CPostalFile() {
    m_strPath.Empty();
}

BOOL CPostalFile::Search(CListCtrl& list, LPCTSTR query) {
    ListRows rows(list);
    BOOL opened = CPostalScanner(query).Scan(m_strPath, rows);
    return Report(opened, rows.Count() > 0);
}

BOOL CPostalFile::Search(CPostalScanner::CTextSink& out, LPCTSTR query) {
    TextRows rows(out);
    BOOL opened = CPostalScanner(query).Scan(m_strPath, rows);
    return Report(opened, rows.Any());
}

BOOL CPostalFile::Report(BOOL opened, bool found) {
    if (!opened) {
        AfxMessageBox(CString(_T("File Open Error!\n")) + m_strPath, 0, 0);
        return FALSE;
    }
    if (!found) {
        AfxMessageBox(_T("존재하지 않는 동입니다!"), 0, 0);
        return FALSE;
    }
    return TRUE;
}
