// Tap-and-hold is the shell's: it installs the recogniser that controls ask on a button-down.
// Without a shell there is no such gesture, as on the desktop.
#pragma once

#include "user/WinUser.h"

namespace ce {

// True when the stylus, down at a client point of hwnd, was held there: a right click.
using HoldRecognizer = bool (*)(HWND hwnd, POINT clientPoint);
void SetHoldRecognizer(HoldRecognizer recognizer);
bool RecognizeHold(HWND hwnd, POINT clientPoint);

} // namespace ce
