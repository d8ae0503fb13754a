// A DC of a window's client area, released on destruction.
#pragma once

#include "mfc/CDC.h"

class CWnd;

class CClientDC : public CDC {
  public:
    explicit CClientDC(CWnd* wnd);
    ~CClientDC() override;

    HWND m_hWnd;
};
