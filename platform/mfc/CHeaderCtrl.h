// Wrapper of the header control.
#pragma once

#include "commctrl/CommCtrl.h"
#include "mfc/CWnd.h"

class CHeaderCtrl : public CWnd {
  public:
    CHeaderCtrl() = default;

    int GetItemCount() const;
    BOOL GetItem(int index, HDITEM* item) const;
};
