// Wrapper of the button control.
#pragma once

#include "mfc/CWnd.h"

class CButton : public CWnd {
  public:
    CButton() = default;

    UINT GetState() const;
    void SetState(BOOL highlight);
    UINT GetButtonStyle() const;
    void SetButtonStyle(UINT style, BOOL redraw = TRUE);
    // As a tap: BN_CLICKED goes to the parent.
    void Click();
};
