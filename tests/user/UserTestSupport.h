// Recording windows, scripted modal loops and clean-up shared by the USER tests.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "gdi/WinGdi.h"
#include "null/NullDriver.h"
#include "support/MessageSequence.h"
#include "user/WindowCore.h"

namespace usertest {

using seq::parent;
using seq::posted;
using seq::sent;

inline LRESULT CALLBACK RecordingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    seq::Record(hwnd, msg, wParam, lParam);
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

inline void RegisterRecordingClass() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = RecordingProc;
    wc.lpszClassName = u"RecordingWindow";
    RegisterClassW(&wc);
    WNDCLASSW plain{};
    plain.lpfnWndProc = DefWindowProcW;
    plain.lpszClassName = u"PlainWindow";
    RegisterClassW(&plain);
}

// Steps run one per wait of a modal loop, as if the user acted between them.
class Script {
  public:
    explicit Script(std::vector<std::function<void()>> steps) : m_steps(std::move(steps)) {
        ce::NullDriver::Instance().SetIdleScript([this] {
            if (m_next >= m_steps.size()) {
                return false;
            }
            m_steps[m_next++]();
            return true;
        });
    }
    ~Script() { ce::NullDriver::Instance().SetIdleScript(nullptr); }
    std::size_t Done() const { return m_next; }

  private:
    std::vector<std::function<void()>> m_steps;
    std::size_t m_next = 0;
};

class UserTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterRecordingClass();
        m_rec.Pause(true);
        ce::NullDriver::Instance().Reset();
    }
    void TearDown() override {
        ce::SetCreateHook(nullptr);
        for (HWND hwnd : ce::AllWindows()) {
            if (IsWindow(hwnd) && !GetWindow(hwnd, GW_OWNER) &&
                !(GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_CHILD)) {
                DestroyWindow(hwnd);
            }
        }
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
        ce::SetMainWindow(nullptr);
        ce::NullDriver::Instance().Reset();
    }
    // Nothing is recorded before the first call.
    void Watch(std::initializer_list<UINT> msgs) {
        m_rec.Watch(msgs);
        m_rec.Pause(false);
    }
    // Every window created from now on records its messages first.
    void SpyNewWindows() { m_rec.SpyNew(); }
    const std::vector<seq::Msg>& Log() const { return m_rec.Messages(); }
    static HWND MakeWindow(DWORD style, int x, int y, int cx, int cy, HWND parent = nullptr,
                           int id = 0, LPCWSTR text = u"") {
        return CreateWindowExW(0, u"RecordingWindow", text, style, x, y, cx, cy, parent,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
    }

    seq::Recorder m_rec;
};

// A box that keeps the default focus and ends with IDOK or IDCANCEL.
inline INT_PTR CALLBACK AboutProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_INITDIALOG) {
        return TRUE;
    }
    if (msg == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        EndDialog(hwnd, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

} // namespace usertest
