/*
 * Runs the search dialog modally from InitInstance, then returns FALSE so MFC skips its message
 * loop.
 */
#include "app/CSearchApp.h"

#include "app/CSearchDlg.h"

BEGIN_MESSAGE_MAP(CSearchApp, CWinApp)
END_MESSAGE_MAP()

CSearchApp theApp;

CSearchApp::CSearchApp() = default;

CSearchApp::~CSearchApp() = default;

BOOL CSearchApp::InitInstance() {
    CSearchDlg dlg;
    m_pMainWnd = &dlg;
    dlg.DoModal();
    return FALSE;
}
