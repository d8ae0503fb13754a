/*
 * Pairs BeginPaint with EndPaint, skipping EndPaint when no DC was obtained, then detaches.
 */
#include "mfc/CPaintDC.h"

#include "mfc/CWnd.h"

CPaintDC::CPaintDC(CWnd* wnd) : m_hWnd(wnd ? wnd->m_hWnd : NULL) {
    if (m_hWnd != NULL) {
        Attach(::BeginPaint(m_hWnd, &m_ps));
    }
}

CPaintDC::~CPaintDC() {
    if (m_hDC != NULL) {
        ::EndPaint(m_hWnd, &m_ps);
    }
    Detach();
}
