// The shell's screen furniture, for drivers and tests (not Win32 API).
#pragma once

#include <string>
#include <vector>

#include "driver/CoreCalls.h"
#include "shell/AygShell.h"
#include "user/WindowCore.h"

namespace ce {

// Screen rectangles of the caption strip, the menu bar and the input panel.
RECT ShellCaptionRect();
RECT ShellMenuBarRect();
RECT ShellSipRect();
// The strip's "ok" button, in the strip's client coordinates.
RECT ShellDoneRect();

// Creates the caption strip and the input panel if they are not there yet.
void EnsureShell();
// Destroys the shell's windows (a driver closing the screen).
void ShutdownShell();
HWND ShellCaptionStrip();

// The window whose caption the strip shows: the active window or the first owner of it that
// has a caption. NULL for none.
HWND ShellCaptionWindow();
// Whether the strip shows the "ok" button: the captioned window is active, enabled and has
// WS_EX_CAPTIONOKBTN.
bool ShellShowsDone();

bool SipIsUp();

} // namespace ce
