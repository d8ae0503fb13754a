// Press tracking of the buttons the shell draws itself.
#pragma once

#include "user/WinUser.h"

namespace ce {

// Pressed on a tap inside the button, acted on when the stylus comes up inside it again.
struct ShellButtonPress {
    bool pressing = false;
    void Down(HWND hwnd);
    // True when the press ends inside the button.
    bool Up(HWND hwnd, bool inside);
};

} // namespace ce
