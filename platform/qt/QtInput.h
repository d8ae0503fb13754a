// Qt keys as the core's key messages.
#pragma once

#include "user/WinUser.h"

class QKeyEvent;

namespace ce {

// The virtual-key code of a Qt key (0 for keys the device does not have).
UINT VirtualKeyOf(const QKeyEvent& event);
// Posts WM_KEYDOWN and WM_CHAR (or WM_KEYUP) to the window with the keyboard focus, else the
// active window. The Shift and Control state that GetKeyState reports changes in the same
// queue, so it is right for each key when it is handled.
void PostKeyEvent(const QKeyEvent& event, bool press);

} // namespace ce
