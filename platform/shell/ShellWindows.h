// Window procedures and classes of the shell's own windows.
#pragma once

#include "shell/ShellButtonPress.h"
#include "user/WindowCore.h"

namespace ce {

constexpr const WCHAR* kCaptionStripClass = u"HHTaskBar";
constexpr const WCHAR* kMenuBarClass = u"menu_worker";
constexpr const WCHAR* kInputPanelClass = u"SipWndClass";

// The flags a menu bar was made with.
struct MenuBarState : WindowExtra {
    DWORD flags = 0;
    ShellButtonPress press;
};
// The input-panel button of a menu bar, client coordinates.
RECT MenuBarSipButtonRect();

LRESULT CALLBACK CaptionStripProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK MenuBarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK InputPanelProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

} // namespace ce
