/*
 * Turns calls into button messages, sent synchronously to the control.
 */
#include "mfc/CButton.h"

UINT CButton::GetState() const {
    return UINT(::SendMessageW(m_hWnd, BM_GETSTATE, 0, 0));
}
void CButton::SetState(BOOL highlight) {
    ::SendMessageW(m_hWnd, BM_SETSTATE, highlight, 0);
}
UINT CButton::GetButtonStyle() const {
    // The button type is in the low byte: 0x50010009 gives 0x09.
    return GetStyle() & 0xFF;
}

void CButton::SetButtonStyle(UINT style, BOOL redraw) {
    ::SendMessageW(m_hWnd, BM_SETSTYLE, style, redraw);
}

void CButton::Click() {
    ::SendMessageW(m_hWnd, BM_CLICK, 0, 0);
}
