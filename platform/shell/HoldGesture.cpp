/*
 * Decides whether a press is a tap-and-hold, and blocks the caller until it knows.
 * SHRecognizeGesture runs Track, which captures the mouse and lights the dots one by one;
 * WaitUntil sleeps on the driver's events between dots, and Ended looks for a reason to stop after
 * each wake-up. A hold is then reported by the return value and, without SHRG_RETURNCMD, by a
 * WM_NOTIFY as well.
 */
#include "shell/HoldGesture.h"

#include <cstdlib>

#include "driver/Driver.h"
#include "kernel/WinBase.h"
#include "shell/AygShell.h"

namespace ce {

namespace {

constexpr DWORD kHoldDelay = 150; // still this long before the first dot shows
constexpr DWORD kDotInterval = 50;
constexpr int kRingDots = 8;
constexpr int kHoldSlop = 5; // pixels the stylus may wander and still hold

} // namespace

HoldGesture::HoldGesture(HWND hwnd, POINT clientPoint, DWORD flags)
    : m_hwnd(hwnd), m_point(clientPoint), m_screen(clientPoint), m_flags(flags) {
    // m_point stays in client coordinates to be compared with mouse messages; only this copy is
    // converted, for drawing the ring.
    ClientToScreen(hwnd, &m_screen);
}

bool HoldGesture::Ended() {
    // m_captured is still false at Track's first check, where another capture owner does not
    // matter yet.
    if (!IsWindow(m_hwnd) || (m_captured && GetCapture() != m_hwnd)) {
        return true;
    }
    MSG msg;
    // Only looks, so the button message stays queued for the window's own handler.
    if (PeekMessageW(&msg, m_hwnd, WM_LBUTTONDOWN, WM_RBUTTONUP, PM_NOREMOVE)) {
        return true;
    }
    // Moves within the slop are the stylus trembling: they go, the others end the hold.
    while (PeekMessageW(&msg, m_hwnd, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_NOREMOVE)) {
        const int dx = GET_X_LPARAM(msg.lParam) - m_point.x;
        const int dy = GET_Y_LPARAM(msg.lParam) - m_point.y;
        // A move of exactly 5 pixels still holds; 6 in either direction ends it.
        if (std::abs(dx) > kHoldSlop || std::abs(dy) > kHoldSlop) {
            return true;
        }
        PeekMessageW(&msg, m_hwnd, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE);
    }
    // Asks the driver as well, so a lift counts even if no button message was found above.
    return !Driver().PointerDown();
}

bool HoldGesture::WaitUntil(DWORD start, DWORD due) {
    for (;;) {
        if (Ended()) {
            return false;
        }
        // Unsigned subtraction survives the tick counter's wrap: from 0xFFFFFFF0 to 0x10 is 32.
        const DWORD elapsed = GetTickCount() - start;
        if (elapsed >= due) {
            return true;
        }
        // A wait that runs out is the time passing, whatever the clock says.
        if (!Driver().WaitForEventsFor(due - elapsed)) {
            return !Ended();
        }
    }
}

bool HoldGesture::Track() {
    if (Ended()) {
        return false;
    }
    SetCapture(m_hwnd);
    m_captured = true;
    const bool animate = (m_flags & SHRG_NOANIMATION) == 0;
    const DWORD delay = (m_flags & SHRG_LONGDELAY) ? 2 * kHoldDelay : kHoldDelay;
    const DWORD start = GetTickCount();
    bool held = true;
    int lit = 0;
    // Nine waits for eight dots: with the normal delay they light at 150, 200 and so on to 500 ms,
    // and the last wait, to 550 ms, leaves the full ring on view. Each time is counted from start,
    // so late wake-ups do not add up.
    for (int dot = 0; dot <= kRingDots && held; ++dot) {
        held = WaitUntil(start, delay + static_cast<DWORD>(dot) * kDotInterval);
        if (held && dot < kRingDots && animate) {
            lit = dot + 1;
            Driver().ShowHoldRing(m_screen, lit, kRingDots);
        }
    }
    if (lit > 0) {
        Driver().ShowHoldRing(m_screen, 0, kRingDots);
    }
    // The capture may have passed to another window, which must keep it.
    if (GetCapture() == m_hwnd) {
        ReleaseCapture();
    }
    return held;
}

bool ShellRecognizeHold(HWND hwnd, POINT clientPoint) {
    SHRGINFO info{sizeof(SHRGINFO), hwnd, clientPoint, SHRG_RETURNCMD};
    return SHRecognizeGesture(&info) == GN_CONTEXTMENU;
}

} // namespace ce

DWORD SHRecognizeGesture(SHRGINFO* info) {
    if (info == nullptr || info->cbSize < sizeof(SHRGINFO) || !IsWindow(info->hwndClient)) {
        return 0;
    }
    HWND client = info->hwndClient;
    const DWORD flags = info->dwFlags;
    if (!ce::HoldGesture(client, info->ptDown, flags).Track()) {
        return 0;
    }
    // The window may have gone while Track was waiting, so it is checked again.
    if (!(flags & SHRG_RETURNCMD) && IsWindow(client)) {
        HWND target = (flags & SHRG_NOTIFYPARENT) ? GetParent(client) : client;
        NMRGINFO nm{};
        nm.hdr.hwndFrom = client;
        nm.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(client));
        nm.hdr.code = GN_CONTEXTMENU;
        nm.ptAction = info->ptDown;
        ClientToScreen(client, &nm.ptAction);
        if (target != nullptr) {
            SendMessageW(target, WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm));
        }
    }
    return GN_CONTEXTMENU;
}
