// What a dialog window keeps beside an ordinary window (internal to USER).
#pragma once

#include "user/WinUser.h"

namespace ce {

struct DialogState {
    DLGPROC proc = nullptr;
    LONG_PTR msgResult = 0;
    LONG_PTR user = 0;
    HFONT font = nullptr;
    bool ownsFont = false;
    SIZE baseUnits{4, 8};
    int defId = 0;
    HWND focusSave = nullptr;
    bool modal = false;
    bool ended = false;
    INT_PTR result = 0;
};

} // namespace ce
