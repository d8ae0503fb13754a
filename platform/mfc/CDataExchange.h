// The context of one data exchange between a dialog and its controls.
#pragma once

#include "kernel/WinDef.h"

class CWnd;

class CDataExchange {
  public:
    CDataExchange(CWnd* dlgWnd, BOOL saveAndValidate);

    BOOL m_bSaveAndValidate; // TRUE: controls to members; FALSE: members to controls
    CWnd* m_pDlgWnd;

    // The control's window, NULL when the dialog has no such control.
    HWND PrepareCtrl(int id);
};

// Binds a control of the dialog to an object by subclassing it, on the first exchange only
// (while control has no window); later exchanges do nothing.
void DDX_Control(CDataExchange* dx, int id, CWnd& control);
