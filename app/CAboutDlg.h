// The About box: title, version and credits, closed by its one button.
#pragma once

#include "mfc/Afx.h"

class CAboutDlg : public CDialog {
  public:
    explicit CAboutDlg(CWnd* pParent = NULL);
};
