/*
 * Looks up postal codes by the name typed in a combo box and shows them in a two-column list whose
 * rows can be copied. OnInitDialog sets up the list, then fills the combo box from the history
 * file. OnSearch puts the query on top of the combo box and has CPostalFile add the matches to the
 * list. The combo box thus holds the history while the dialog is open, and only OnOK writes it
 * back. The copy menu and the copy keys share GetCopyText and CopyToClipboard.
 */
#include "app/CSearchDlg.h"

#include <cstring>

#include "app/CAboutDlg.h"
#include "lookup/AppDirectory.h"
#include "lookup/CPostalFile.h"
#include "res/resource.h"

namespace {
// Entries written back at OK, newest first.
constexpr int HISTORY_SAVE_MAX = 10;
// One read: 80 characters and the terminator.
constexpr int HISTORY_LINE_CHARS = 81;
} // namespace

BEGIN_MESSAGE_MAP(CSearchDlg, CDialog)
ON_CBN_SETFOCUS(IDC_DONG, OnSetfocusDong)
ON_CBN_KILLFOCUS(IDC_DONG, OnKillfocusDong)
ON_BN_CLICKED(IDC_SEARCH, OnSearch)
ON_NOTIFY(NM_DBLCLK, IDC_RESULTS, OnDblclkResults)
ON_NOTIFY(NM_RCLICK, IDC_RESULTS, OnRclickResults)
ON_NOTIFY(LVN_KEYDOWN, IDC_RESULTS, OnKeydownResults)
END_MESSAGE_MAP()

CSearchDlg::CSearchDlg(CWnd* pParent) : CDialog(IDD_SEARCH_DIALOG, pParent) {
    m_hIcon = LoadIconW(AfxGetResourceHandle(), MAKEINTRESOURCE(IDR_MAINFRAME));
}

CSearchDlg::~CSearchDlg() = default;

void CSearchDlg::DoDataExchange(CDataExchange* pDX) {
    DDX_Control(pDX, IDC_RESULTS, m_list);
}

BOOL CSearchDlg::OnInitDialog() {
    // The base call runs DoDataExchange, which attaches m_list to its control; the list calls
    // below depend on that.
    CDialog::OnInitDialog();

    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);
    CenterWindow();

    m_list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP);
    m_list.SetHeaderColors(0x00C8FFC8, 0x00000000);
    m_list.SetColumnCount(2);
    m_list.SetRowBkColors(0x00FFFFFF, 0x00E6E6E6);
    m_list.SetRowTextColors(0x00000000, 0x00000000);
    m_list.InsertColumn(0, _T("우편"), LVCFMT_LEFT, 50);
    m_list.SetColumnSortKind(0, SORTKIND_TEXT);
    m_list.InsertColumn(1, _T("주소"), LVCFMT_LEFT, 200);
    m_list.SetColumnSortKind(1, SORTKIND_TEXT);

    CWnd* pCombo = GetDlgItem(IDC_DONG);
    LoadHistory(pCombo);

    // FALSE keeps the focus in the combo box instead of the first tab stop.
    pCombo->SetFocus();
    return FALSE;
}

void CSearchDlg::LoadHistory(CWnd* pCombo) {
    // Line by line: one line in another encoding does not spoil the others.
    FILE* fp = _wfopen(GetHistoryFilePath(), _T("r, ccs=LINE"));
    // With no file to open, the combo box just starts without a history.
    if (fp == NULL) {
        return;
    }
    WCHAR szLine[HISTORY_LINE_CHARS];
    while (!feof(fp)) {
        memset(szLine, 0, sizeof(szLine));
        // NULL with the end not reached is a read error: stop rather than spin.
        if (fgetws(szLine, HISTORY_LINE_CHARS, fp) == NULL) {
            break;
        }
        // fgetws keeps the newline, so it is cut off here. A line of 100 characters has none in
        // its first read and becomes two entries, of 80 and 20 characters.
        WCHAR* pNewline = wcschr(szLine, _T('\n'));
        if (pNewline != NULL) {
            *pNewline = 0;
        }
        // Skips blank lines, and also the bare newline left for the next read when a line has
        // exactly 80 characters.
        if (szLine[0] != 0) {
            pCombo->SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(szLine));
        }
    }
    fclose(fp);
}

void CSearchDlg::OnSetfocusDong() {
    SipShowIM(SIPF_ON);
}

void CSearchDlg::OnKillfocusDong() {
    SipShowIM(SIPF_OFF);
}

void CSearchDlg::OnSearch() {
    CWnd* pCombo = GetDlgItem(IDC_DONG);
    CString strDong;
    pCombo->GetWindowText(strDong);
    // Index 0 keeps the newest query on top, the order OnOK saves in.
    pCombo->SendMessage(CB_INSERTSTRING, 0,
                        reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(strDong)));
    if (strDong.GetLength() == 0) {
        return;
    }

    BeginWaitCursor();
    // Search adds to the list, so the rows of the previous query must go first.
    m_list.DeleteAllItems();
    CPostalFile file(GetDataFilePath());
    if (!file.Search(m_list, strDong)) {
        pCombo->SetWindowText(_T(""));
    }
    EndWaitCursor();
}

void CSearchDlg::OnDblclkResults(NMHDR* /*pNMHDR*/, LRESULT* /*pResult*/) {
    CAboutDlg dlg;
    dlg.DoModal();
}

// A tap and hold or a right click: the row under it is selected and its texts can be copied;
// over empty space the commands are there but grayed.
void CSearchDlg::OnRclickResults(NMHDR* pNMHDR, LRESULT* pResult) {
    NMITEMACTIVATE* pActivate = reinterpret_cast<NMITEMACTIVATE*>(pNMHDR);
    int nItem = pActivate->iItem;
    // An index past the last row counts as empty space.
    if (nItem >= m_list.GetItemCount()) {
        nItem = -1;
    }
    if (nItem >= 0 && !(m_list.GetItemState(nItem, LVIS_SELECTED) & LVIS_SELECTED)) {
        m_list.SetItemState(nItem, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }

    CMenu menu;
    if (!menu.CreatePopupMenu()) {
        return;
    }
    UINT nFlags = MF_STRING | (nItem >= 0 ? MF_ENABLED : MF_GRAYED);
    menu.AppendMenu(nFlags, ID_COPY_CODE, _T("우편번호 복사"));
    menu.AppendMenu(nFlags, ID_COPY_ADDRESS, _T("주소 복사"));
    menu.AppendMenu(nFlags, ID_COPY_ROW, _T("행 복사"));

    // The notification gives the point in list coordinates, while the menu is placed in screen
    // coordinates.
    POINT pt = pActivate->ptAction;
    m_list.ClientToScreen(&pt);
    // TPM_RETURNCMD returns the chosen ID here instead of sending WM_COMMAND, and 0 if the menu is
    // dismissed.
    UINT nCommand = static_cast<UINT>(
        menu.TrackPopupMenuEx(TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RETURNCMD, pt.x, pt.y, this));
    if (nCommand != 0 && nItem >= 0) {
        CopyToClipboard(GetCopyText(nItem, nCommand));
    }
    *pResult = 0;
}

// Ctrl+C and Ctrl+Insert copy the selected row, code and address.
void CSearchDlg::OnKeydownResults(NMHDR* pNMHDR, LRESULT* pResult) {
    NMLVKEYDOWN* pKeyDown = reinterpret_cast<NMLVKEYDOWN*>(pNMHDR);
    *pResult = 0;
    // GetKeyState is negative while a key is held, so a value of 0 or more means Ctrl is up.
    if ((pKeyDown->wVKey != 'C' && pKeyDown->wVKey != VK_INSERT) || GetKeyState(VK_CONTROL) >= 0) {
        return;
    }
    int nItem = m_list.GetNextItem(-1, LVNI_SELECTED);
    if (nItem >= 0) {
        CopyToClipboard(GetCopyText(nItem, ID_COPY_ROW));
    }
}

CString CSearchDlg::GetCopyText(int nItem, UINT nCommand) {
    // The data pads codes and ends addresses with a blank: neither is copied.
    CString strCode = m_list.GetItemText(nItem, 0);
    strCode.TrimLeft();
    strCode.TrimRight();
    CString strAddress = m_list.GetItemText(nItem, 1);
    strAddress.TrimLeft();
    strAddress.TrimRight();
    // ID_COPY_ROW takes the default branch: code, tab, address, which pastes as two cells in a
    // spreadsheet.
    switch (nCommand) {
    case ID_COPY_CODE:
        return strCode;
    case ID_COPY_ADDRESS:
        return strAddress;
    default:
        return strCode + _T('\t') + strAddress;
    }
}

BOOL CSearchDlg::CopyToClipboard(const CString& strText) {
    if (!OpenClipboard(m_hWnd)) {
        return FALSE;
    }
    // Must come after OpenClipboard and before SetClipboardData: it drops the old contents and
    // makes this window the owner.
    EmptyClipboard();
    // Counts the terminator too: 7 characters need (7 + 1) * 2 = 16 bytes.
    size_t nBytes = (static_cast<size_t>(strText.GetLength()) + 1) * sizeof(TCHAR);
    HLOCAL hMem = LocalAlloc(LMEM_MOVEABLE, nBytes);
    BOOL bDone = FALSE;
    if (hMem != NULL) {
        memcpy(LocalLock(hMem), static_cast<LPCTSTR>(strText), nBytes);
        LocalUnlock(hMem);
        // The clipboard owns the block once it takes it.
        bDone = SetClipboardData(CF_UNICODETEXT, hMem) != NULL;
        if (!bDone) {
            LocalFree(hMem);
        }
    }
    CloseClipboard();
    return bDone;
}

void CSearchDlg::OnOK() {
    CComboBox* pCombo = GetDlgItem<CComboBox>(IDC_DONG);
    int nCount = static_cast<int>(pCombo->SendMessage(CB_GETCOUNT, 0, 0));
    FILE* fp = _wfopen(GetHistoryFilePath(), _T("w"));
    if (fp != NULL) {
        CString strEntry;
        // Each entry is deleted once written, so the next one is again at index 0. nCount is taken
        // before the loop and stays the right bound: of 12 entries 10 are written, of 3 all 3.
        for (int nWritten = 0; nWritten < HISTORY_SAVE_MAX && nWritten < nCount; nWritten++) {
            pCombo->GetLBText(0, strEntry);
            strEntry += _T("\n");
            fputws(strEntry, fp);
            pCombo->SendMessage(CB_DELETESTRING, 0, 0);
        }
        fclose(fp);
    }
    // Ends the dialog, so the combo box has to be read before this.
    CDialog::OnOK();
}

CString CSearchDlg::GetDataFilePath() {
    CString strPath;
    strPath.Format(_T("%s\\posvia.csv"), static_cast<LPCTSTR>(GetAppDirectory()));
    return strPath;
}

CString CSearchDlg::GetHistoryFilePath() {
    CString strPath;
    strPath.Format(_T("%s\\posvialist.txt"), static_cast<LPCTSTR>(GetAppDirectory()));
    return strPath;
}
