// A menu wrapper; the menu it holds goes with it.
#pragma once

#include "mfc/CObject.h"
#include "user/WinUser.h"

class CWnd;

class CMenu : public CObject {
  public:
    CMenu() = default;
    ~CMenu() override;

    HMENU m_hMenu = NULL;

    operator HMENU() const { return m_hMenu; }
    BOOL Attach(HMENU menu);
    HMENU Detach();

    BOOL CreatePopupMenu();
    BOOL DestroyMenu();
    BOOL AppendMenu(UINT flags, UINT_PTR id = 0, LPCTSTR text = NULL);
    // Screen coordinates; see TrackPopupMenuEx.
    BOOL TrackPopupMenuEx(UINT flags, int x, int y, CWnd* wnd, LPTPMPARAMS params = NULL);
};
