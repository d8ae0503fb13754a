// The shell's screen furniture, for drivers and tests (not Win32 API).
#pragma once

#include <string>
#include <vector>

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
HWND ShellInputPanel();

// The window whose caption the strip shows: the active window or the first owner of it that
// has a caption. NULL for none.
HWND ShellCaptionWindow();
// Whether the strip shows the "ok" button: the captioned window is active, enabled and has
// WS_EX_CAPTIONOKBTN.
bool ShellShowsDone();
// What tapping "ok" does: WM_COMMAND IDOK posted to the captioned window. False when the
// strip shows no "ok".
bool ShellPressDone();

bool SipIsUp();

// A key of the input panel as it shows now: its label, the name a screen reader gives it, its
// rectangle in the panel's client coordinates, and whether it shows pressed (the stylus on
// it, or shift held for the next letter).
struct SipKey {
    std::u16string label;
    std::u16string name;
    RECT rect;
    bool pressed;
};
std::vector<SipKey> ShellSipKeys();
// Finishes the syllable the panel is composing, in the window it is composed in. The desktop's
// own keys and input method, and taps outside the panel, do this before they act.
void ShellSipCommit();

} // namespace ce
