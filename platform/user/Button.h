// The BUTTON class: push buttons, the default push button and group boxes.
#pragma once

#include "user/WindowCore.h"

namespace ce {

struct ButtonState : WindowExtra {
    bool pushed = false;   // drawn pressed
    bool tracking = false; // the stylus went down on it and has not come up yet
};

// Whether a button is drawn pressed (for peers).
bool ButtonIsPushed(HWND hwnd);

} // namespace ce
