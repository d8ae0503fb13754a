// Wrapper of the static control.
#pragma once

#include "mfc/CWnd.h"

class CStatic : public CWnd {
  public:
    CStatic() = default;
};
