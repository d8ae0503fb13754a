/*
 * Handlers in the tests and the plain control's procedure write to one log, the active
 * seq::Recorder, so a test can check the order in which object and procedure saw a message. The
 * fixture resets the null driver before and after a test and destroys leftover top-level windows
 * in between.
 */
#include "MfcTestSupport.h"

#include "user/WindowCore.h"

namespace mfctest {

void Record(const char* who, UINT message, WPARAM code, HWND hwnd, HWND from) {
    seq::Record(seq::Note(who, message, code, hwnd, from));
}

const std::vector<seq::Msg>& Log() {
    // Gives the returned reference something lasting to point to when no recorder is active.
    static const std::vector<seq::Msg> none;
    return seq::Recorder::Active() != nullptr ? seq::Recorder::Active()->Messages() : none;
}

void ClearLog() {
    if (seq::Recorder::Active() != nullptr) {
        seq::Recorder::Active()->Clear();
    }
}

LRESULT CALLBACK ControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kOriginalMessage) {
        Record("proc", message, wParam, hwnd);
        return kOriginalResult + static_cast<LRESULT>(wParam);
    }
    if (message >= WM_USER) {
        Record("proc", message, wParam, hwnd);
    }
    return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

LPCWSTR ControlClass() {
    static bool registered = false;
    if (!registered) {
        WNDCLASSW wc{};
        wc.lpfnWndProc = ControlProc;
        wc.lpszClassName = u"MfcTestControl";
        ::RegisterClassW(&wc);
        registered = true;
    }
    return u"MfcTestControl";
}

HWND CreateControl(HWND parent, int id, DWORD style) {
    return ::CreateWindowExW(0, ControlClass(), u"", WS_CHILD | WS_VISIBLE | style, 0, 0, 50, 20,
                             parent, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), NULL,
                             NULL);
}

void MfcTest::SetUp() {
    ce::NullDriver::Instance().Reset();
}

void MfcTest::TearDown() {
    for (HWND hwnd : ce::AllWindows()) {
        // IsWindow is asked again for each handle because destroying one window can take its owned
        // windows with it. Children are skipped, as they go with their parent.
        if (hwnd != ::GetDesktopWindow() && ::IsWindow(hwnd) && !ce::IsShellWindow(hwnd) &&
            (::GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD) == 0) {
            ::DestroyWindow(hwnd);
        }
    }
    ce::NullDriver::Instance().Reset();
}

} // namespace mfctest
