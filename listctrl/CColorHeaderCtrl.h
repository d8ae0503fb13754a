// The result list's column header, filled, outlined and captioned in its own colours.
#pragma once

#include "mfc/Afx.h"

class CColorHeaderCtrl : public CHeaderCtrl {
  public:
    CColorHeaderCtrl();
    ~CColorHeaderCtrl() override;

    // The border follows the fill: each colour byte less 50, floored at 0.
    void SetColors(COLORREF crBk, COLORREF crText);

  protected:
    void OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

    COLORREF m_crText;
    COLORREF m_crBk;
    COLORREF m_crBorder;
};
