// The main dialog: a dong name in, the matching postal codes out, with the search history.
#pragma once

#include "listctrl/CSortListCtrl.h"
#include "mfc/Afx.h"

class CSearchDlg : public CDialog {
  public:
    explicit CSearchDlg(CWnd* pParent = NULL);
    ~CSearchDlg() override;

    CString GetDataFilePath();
    CString GetHistoryFilePath();

  protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    void OnSetfocusDong();
    void OnKillfocusDong();
    void OnSearch();
    void OnDblclkResults(NMHDR* pNMHDR, LRESULT* pResult);
    void OnRclickResults(NMHDR* pNMHDR, LRESULT* pResult);
    void OnKeydownResults(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

    CSortListCtrl m_list;
    HICON m_hIcon;

  private:
    void LoadHistory(CWnd* pCombo);
    // The text a copy command takes from a row: ID_COPY_CODE, ID_COPY_ADDRESS or ID_COPY_ROW.
    CString GetCopyText(int nItem, UINT nCommand);
    BOOL CopyToClipboard(const CString& strText);
};
