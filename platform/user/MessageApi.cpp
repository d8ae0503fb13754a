// Sending, posting and the message loop.
#include "kernel/WinBase.h"
#include "user/MessageQueue.h"
#include "user/UserInternal.h"

LRESULT SendMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto& table = ce::WindowTable::Instance();
    // The record outlives the call even if the procedure destroys the window.
    ce::WindowTable::CallScope call(table, hwnd);
    const ce::Window* window = call.Record();
    if (!window || hwnd == table.Desktop() || !window->proc) {
        return 0;
    }
    return window->proc(hwnd, msg, wParam, lParam);
}

BOOL PostMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (hwnd && !IsWindow(hwnd)) {
        return FALSE;
    }
    ce::MessageQueue::Instance().Post(MSG{hwnd, msg, wParam, lParam, GetTickCount(), {0, 0}});
    ce::Driver().Wake();
    return TRUE;
}

void PostQuitMessage(int exitCode) {
    ce::MessageQueue::Instance().PostQuit(exitCode);
    ce::Driver().Wake();
}

BOOL PeekMessageW(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT remove) {
    if (!msg) {
        return FALSE;
    }
    return ce::MessageQueue::Instance().Peek(msg, hwnd, filterMin, filterMax,
                                             (remove & PM_REMOVE) != 0);
}

BOOL GetMessageW(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax) {
    if (!msg) {
        return FALSE;
    }
    for (;;) {
        if (PeekMessageW(msg, hwnd, filterMin, filterMax, PM_REMOVE)) {
            return msg->message != WM_QUIT;
        }
        // No input will ever come: end the loop as if the program had quit.
        if (!ce::Driver().WaitForEvents()) {
            *msg = MSG{nullptr, WM_QUIT, 0, 0, GetTickCount(), {0, 0}};
            return FALSE;
        }
    }
}

// Drivers post WM_CHAR with the text they receive, so there is nothing to translate.
BOOL TranslateMessage(const MSG*) {
    return FALSE;
}

LRESULT DispatchMessageW(const MSG* msg) {
    if (!msg || !msg->hwnd) {
        return 0;
    }
    return SendMessageW(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}
