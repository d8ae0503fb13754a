/*
 * Holds the mouse capture from press to release, so a release outside the window still arrives and
 * ends the press.
 */
#include "shell/ShellButtonPress.h"

namespace ce {

void ShellButtonPress::Down(HWND hwnd) {
    pressing = true;
    SetCapture(hwnd);
    InvalidateRect(hwnd, nullptr, FALSE);
}

bool ShellButtonPress::Up(HWND hwnd, bool inside) {
    if (!pressing) {
        return false;
    }
    pressing = false;
    if (GetCapture() == hwnd) {
        ReleaseCapture();
    }
    InvalidateRect(hwnd, nullptr, FALSE);
    return inside;
}

} // namespace ce
