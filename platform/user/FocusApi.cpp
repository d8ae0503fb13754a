// Keyboard focus, activation, capture and enabling.
#include "user/UserInternal.h"

namespace ce {

// Moves activation, keyboard focus and capture between windows and tells the windows concerned by
// messages. The current holders and the key states live in the shared WindowTable. SetFocus first
// activates the top-level window around its target, and a plain activation in turn drops a focus
// left outside the new window. Handlers may destroy windows or move focus and activation again, so
// the table is changed before messages go out and checked again afterwards.
void Activate(HWND hwnd, bool forFocus) {
    auto& table = WindowTable::Instance();
    HWND old = table.active;
    if (hwnd == old) {
        return;
    }
    // Null passes this test: it leaves no window active.
    if (hwnd && (!table.Find(hwnd) || IsShellWindow(hwnd))) {
        return;
    }
    table.active = hwnd;
    if (old && table.Find(old)) {
        NotifyPeer(old, PeerChange::Activate, FALSE, 0);
        SendMessageW(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), reinterpret_cast<LPARAM>(hwnd));
    }
    // The old window's handler may have activated another window or destroyed this one; the rest
    // would then be out of date.
    if (!hwnd || table.active != hwnd || !table.Find(hwnd)) {
        return;
    }
    if (Window* w = table.Find(hwnd); w && w->parent) {
        Window* desktop = table.Find(w->parent);
        // The front of the desktop's list is the top of the Z order. SWP_NOACTIVATE keeps
        // SetWindowPos from calling back into Activate.
        if (desktop && !desktop->children.empty() && desktop->children.front() != hwnd) {
            SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        }
    }
    NotifyPeer(hwnd, PeerChange::Activate, TRUE, 0);
    // Saved and put back because WM_ACTIVATE handlers can start another activation inside this
    // one.
    bool saved = table.activatingForFocus;
    table.activatingForFocus = forFocus;
    SendMessageW(hwnd, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), reinterpret_cast<LPARAM>(old));
    table.activatingForFocus = saved;
    // Keys go to the active window only: a focus left in another window is dropped.
    if (!forFocus && table.active == hwnd && table.focus &&
        !IsSelfOrDescendant(hwnd, table.focus)) {
        // Skipped for SetFocus, which sets the focus itself once the activation is done.
        SetFocus(nullptr);
    }
}

void SetKeyDown(int virtualKey, bool down) {
    if (virtualKey >= 0 && virtualKey < 256) {
        WindowTable::Instance().keys[static_cast<std::size_t>(virtualKey)] = down;
    }
}

} // namespace ce

using ce::FindWindowRecord;
using ce::Window;
using ce::WindowTable;

// Returns the window that had the focus before. Null means either a refusal or that no window had
// it.
HWND SetFocus(HWND hwnd) {
    auto& table = WindowTable::Instance();
    HWND old = table.focus;
    if (!hwnd) {
        if (old) {
            table.focus = nullptr;
            SendMessageW(old, WM_KILLFOCUS, 0, 0);
        }
        return old;
    }
    Window* w = table.Find(hwnd);
    if (!w || hwnd == table.Desktop() || w->life == ce::WindowLife::Destroying) {
        return nullptr;
    }
    // Neither a disabled window nor one inside a disabled window takes the focus.
    for (Window* p = w; p; p = p->IsChild() ? table.Find(p->parent) : nullptr) {
        // The climb stops at the first window that is not a child, so a disabled owner does not
        // count.
        if (p->style & WS_DISABLED) {
            return nullptr;
        }
    }
    HWND top = ce::TopLevelOf(hwnd);
    if (!top || ce::IsShellWindow(top)) {
        return nullptr;
    }
    if (hwnd == old) {
        return old;
    }
    // Activation sends messages, so the target may be gone or may already have the focus when it
    // returns; both are checked before going on.
    if (table.active != top) {
        ce::Activate(top, true);
        if (!table.Find(hwnd)) {
            return nullptr;
        }
        old = table.focus;
        if (old == hwnd) {
            return old;
        }
    }
    table.focus = hwnd;
    if (old && table.Find(old)) {
        SendMessageW(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
        // The WM_KILLFOCUS handler moved the focus elsewhere, so this window must not be told that
        // it has it.
        if (table.focus != hwnd) {
            return old;
        }
    }
    // The handler destroyed the target; its handle must not stay behind as the focus.
    if (!table.Find(hwnd)) {
        table.focus = nullptr;
        return old;
    }
    ce::NotifyPeer(hwnd, ce::PeerChange::Focus, 0, 0);
    SendMessageW(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    return old;
}

HWND GetFocus() {
    return WindowTable::Instance().focus;
}

// Refuses children, disabled windows and the desktop with null; otherwise returns the window that
// was active before.
HWND SetActiveWindow(HWND hwnd) {
    auto& table = WindowTable::Instance();
    HWND old = table.active;
    Window* w = table.Find(hwnd);
    if (!w || w->IsChild() || hwnd == table.Desktop() || (w->style & WS_DISABLED)) {
        return nullptr;
    }
    ce::Activate(hwnd, false);
    return old;
}

HWND GetActiveWindow() {
    return WindowTable::Instance().active;
}

BOOL SetForegroundWindow(HWND hwnd) {
    HWND top = ce::TopLevelOf(hwnd);
    if (!top) {
        return FALSE;
    }
    Window* w = FindWindowRecord(top);
    if (w->style & WS_DISABLED) {
        // A window disabled by a modal dialog comes forward with the dialog it waits for.
        Window* desktop = FindWindowRecord(WindowTable::Instance().Desktop());
        // The list runs from front to back, so the frontmost visible, enabled window owned by this
        // one is chosen.
        for (HWND other : desktop->children) {
            if (Window* o = FindWindowRecord(other);
                o && o->owner == top && (o->style & WS_VISIBLE) && !(o->style & WS_DISABLED)) {
                return SetForegroundWindow(other);
            }
        }
        // With no such window the disabled one is only raised; SetWindowPos does not activate a
        // disabled window.
        BringWindowToTop(top);
        return TRUE;
    }
    ce::Activate(top, false);
    // Compared again because a handler may have passed the activation on.
    return WindowTable::Instance().active == top;
}

// Foreground and active window are one and the same here.
HWND GetForegroundWindow() {
    return WindowTable::Instance().active;
}

// An unknown handle leaves the capture as it is. The previous holder hears of the change only if
// it is a different window.
HWND SetCapture(HWND hwnd) {
    auto& table = WindowTable::Instance();
    HWND old = table.capture;
    if (!table.Find(hwnd)) {
        return old;
    }
    table.capture = hwnd;
    if (old && old != hwnd) {
        SendMessageW(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
    }
    return old;
}

BOOL ReleaseCapture() {
    auto& table = WindowTable::Instance();
    HWND old = table.capture;
    // Cleared before the message, so the handler already sees the capture as free.
    table.capture = nullptr;
    if (old) {
        SendMessageW(old, WM_CAPTURECHANGED, 0, 0);
    }
    return TRUE;
}

HWND GetCapture() {
    return WindowTable::Instance().capture;
}

// Returns whether the window was disabled before, not whether the call succeeded.
BOOL EnableWindow(HWND hwnd, BOOL enable) {
    auto& table = WindowTable::Instance();
    auto hold = table.Hold(hwnd);
    Window* w = table.Find(hwnd);
    if (!w || hwnd == table.Desktop()) {
        return FALSE;
    }
    bool wasDisabled = (w->style & WS_DISABLED) != 0;
    // The window is already in the state asked for, so no message is sent.
    if (static_cast<bool>(enable) != wasDisabled) {
        return wasDisabled;
    }
    if (enable) {
        w->style &= ~WS_DISABLED;
    } else {
        w->style |= WS_DISABLED;
        if (table.focus == hwnd) {
            SetFocus(nullptr);
        }
    }
    ce::NotifyPeer(hwnd, ce::PeerChange::Enabled, enable ? TRUE : FALSE, 0);
    SendMessageW(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled;
}

// Looks at the window's own bit; a disabled parent does not count.
BOOL IsWindowEnabled(HWND hwnd) {
    Window* w = FindWindowRecord(hwnd);
    return w && !(w->style & WS_DISABLED);
}

// A key held down gives a negative value, which callers test with < 0. The low toggle bit is not
// kept.
SHORT GetKeyState(int virtualKey) {
    if (virtualKey < 0 || virtualKey >= 256) {
        return 0;
    }
    return WindowTable::Instance().keys[static_cast<std::size_t>(virtualKey)]
               ? static_cast<SHORT>(-32768)
               : static_cast<SHORT>(0);
}
