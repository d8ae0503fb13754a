// The application object: runs the main dialog, and the program ends when it closes.
#pragma once

#include "mfc/Afx.h"

class CSearchApp : public CWinApp {
  public:
    CSearchApp();
    ~CSearchApp() override;

    BOOL InitInstance() override;

    DECLARE_MESSAGE_MAP()
};

extern CSearchApp theApp;
