#include "app/CAboutDlg.h"

#include "res/resource.h"

CAboutDlg::CAboutDlg(CWnd* pParent) : CDialog(IDD_ABOUTBOX, pParent) {
    // A small box at its template size, centred over its owner.
    m_bFullScreen = FALSE;
}
