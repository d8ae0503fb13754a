// Wrapper of the header control.
#pragma once

#include "commctrl/CommCtrl.h"
#include "mfc/CWnd.h"

class CHeaderCtrl : public CWnd {
  public:
    CHeaderCtrl() = default;

    int GetItemCount() const;
    BOOL GetItem(int index, HDITEM* item) const;
    BOOL SetItem(int index, HDITEM* item);
    int InsertItem(int index, HDITEM* item);
    BOOL DeleteItem(int index);
    BOOL GetItemRect(int index, LPRECT rect) const;
    int OrderToIndex(int order) const;
    BOOL GetOrderArray(int* array, int count) const;
};
