/*
 * Looks up a dialog's controls by id and attaches them to member objects.
 */
#include "mfc/CDataExchange.h"

#include "mfc/CWnd.h"

CDataExchange::CDataExchange(CWnd* dlgWnd, BOOL saveAndValidate)
    : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dlgWnd) {}

HWND CDataExchange::PrepareCtrl(int id) {
    if (m_pDlgWnd == NULL || m_pDlgWnd->m_hWnd == NULL) {
        return NULL;
    }
    return ::GetDlgItem(m_pDlgWnd->m_hWnd, id);
}

void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
    if (control.m_hWnd != NULL) {
        return;
    }
    HWND hwnd = dx->PrepareCtrl(id);
    // A missing control leaves the object without a window, so the next exchange tries again.
    if (hwnd != NULL) {
        control.SubclassWindow(hwnd);
    }
}
