/*
 * Holds at most one menu handle, which Attach takes and Detach gives up. CreatePopupMenu stores
 * its handle through Attach, so a failed creation returns FALSE.
 */
#include "mfc/CMenu.h"

#include "mfc/CWnd.h"

CMenu::~CMenu() {
    DestroyMenu();
}

BOOL CMenu::Attach(HMENU menu) {
    if (m_hMenu != NULL || menu == NULL) {
        return FALSE;
    }
    m_hMenu = menu;
    return TRUE;
}

HMENU CMenu::Detach() {
    HMENU menu = m_hMenu;
    m_hMenu = NULL;
    return menu;
}

BOOL CMenu::CreatePopupMenu() {
    return Attach(::CreatePopupMenu());
}

BOOL CMenu::DestroyMenu() {
    if (m_hMenu == NULL) {
        return FALSE;
    }
    // Detach empties the member first, so the destructor won't destroy this handle again.
    return ::DestroyMenu(Detach());
}

BOOL CMenu::AppendMenu(UINT flags, UINT_PTR id, LPCTSTR text) {
    return ::AppendMenuW(m_hMenu, flags, id, text);
}

BOOL CMenu::TrackPopupMenuEx(UINT flags, int x, int y, CWnd* wnd, LPTPMPARAMS params) {
    return ::TrackPopupMenuEx(m_hMenu, flags, x, y, wnd != NULL ? wnd->GetSafeHwnd() : NULL,
                              params);
}
