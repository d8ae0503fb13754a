// Message recording and clean-up shared by the USER tests.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <vector>

#include "gdi/WinGdi.h"
#include "null/NullDriver.h"
#include "user/WindowCore.h"

namespace usertest {

// One message as an expected-message table holds it; code is the wParam, for WM_NOTIFY the
// notification code.
struct Entry {
    UINT msg;
    WPARAM code;
    HWND hwnd;
    bool operator==(const Entry&) const = default;
};

inline std::vector<Entry>& Log() {
    static std::vector<Entry> log;
    return log;
}

inline std::set<UINT>& Watched() {
    static std::set<UINT> watched;
    return watched;
}

inline void Record(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!Watched().count(msg))
        return;
    WPARAM code = wParam;
    if (msg == WM_NOTIFY)
        code = reinterpret_cast<const NMHDR*>(lParam)->code;
    Log().push_back(Entry{msg, code, hwnd});
}

inline LRESULT CALLBACK RecordingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Record(hwnd, msg, wParam, lParam);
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

inline void PrintTo(const Entry& e, std::ostream* os) {
    *os << "{msg 0x" << std::hex << e.msg << ", code " << std::dec << e.code << ", hwnd " << e.hwnd
        << "}";
}

// Every window created while it lives is subclassed to record its messages first.
class SubclassAll {
  public:
    SubclassAll() {
        Procs().clear();
        ce::SetCreateHook([](HWND hwnd) {
            Procs()[hwnd] = reinterpret_cast<WNDPROC>(
                SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Proc)));
        });
    }
    ~SubclassAll() { ce::SetCreateHook(nullptr); }

  private:
    static std::map<HWND, WNDPROC>& Procs() {
        static std::map<HWND, WNDPROC> procs;
        return procs;
    }
    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
        Record(hwnd, msg, wParam, lParam);
        return CallWindowProcW(Procs()[hwnd], hwnd, msg, wParam, lParam);
    }
};

// Steps run one per wait of a modal loop, as if the user acted between them.
class Script {
  public:
    explicit Script(std::vector<std::function<void()>> steps) : m_steps(std::move(steps)) {
        ce::NullDriver::Instance().SetIdleScript([this] {
            if (m_next >= m_steps.size())
                return false;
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
        Log().clear();
        Watched().clear();
        ce::NullDriver::Instance().Reset();
    }
    void TearDown() override {
        ce::SetCreateHook(nullptr);
        for (HWND hwnd : ce::AllWindows())
            if (IsWindow(hwnd) && !GetWindow(hwnd, GW_OWNER) &&
                !(GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_CHILD))
                DestroyWindow(hwnd);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
        ce::SetMainWindow(nullptr);
        ce::NullDriver::Instance().Reset();
    }
    static void Watch(std::initializer_list<UINT> msgs) { Watched().insert(msgs); }
    static HWND MakeWindow(DWORD style, int x, int y, int cx, int cy, HWND parent = nullptr,
                           int id = 0, LPCWSTR text = u"") {
        return CreateWindowExW(0, u"RecordingWindow", text, style, x, y, cx, cy, parent,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
    }
};

// A box that keeps the default focus and ends with IDOK or IDCANCEL.
inline INT_PTR CALLBACK AboutProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_INITDIALOG)
        return TRUE;
    if (msg == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        EndDialog(hwnd, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

} // namespace usertest
