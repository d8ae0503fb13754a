// Tracks one press for tap-and-hold: the stylus must stay down and within a few pixels of
// where it went down while the ring of dots fills.
#pragma once

#include "user/WinUser.h"

namespace ce {

class HoldGesture {
  public:
    HoldGesture(HWND hwnd, POINT clientPoint, DWORD flags);
    // True when the press was held to the end; the ring is down again either way.
    bool Track();

  private:
    // Waits until due milliseconds after the start; false when the press ended first.
    bool WaitUntil(DWORD start, DWORD due);
    // The stylus was lifted or moved away, another button went down, or the window is gone.
    bool Ended();

    HWND m_hwnd;
    POINT m_point;
    POINT m_screen;
    DWORD m_flags;
    bool m_captured = false;
};

// The recogniser the shell installs for controls (SHRecognizeGesture with SHRG_RETURNCMD).
bool ShellRecognizeHold(HWND hwnd, POINT clientPoint);

} // namespace ce
