/*
 * Holds one window's DC from construction until destruction, then releases it.
 */
#include "mfc/CClientDC.h"

#include "mfc/CWnd.h"

CClientDC::CClientDC(CWnd* wnd) : m_hWnd(wnd ? wnd->m_hWnd : NULL) {
    Attach(::GetDC(m_hWnd));
}

CClientDC::~CClientDC() {
    if (m_hDC != NULL)
        ::ReleaseDC(m_hWnd, m_hDC);
    Detach();
}
