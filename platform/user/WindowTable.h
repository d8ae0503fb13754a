// Every window of the process by handle, and the state USER keeps across windows.
#pragma once

#include <array>
#include <memory>
#include <unordered_map>

#include "user/Window.h"

namespace ce {

class WindowTable {
  public:
    static WindowTable& Instance();

    // A new record with a fresh handle; handles are never reused.
    std::shared_ptr<Window> Add();
    // NULL for an unknown handle or a window that is gone.
    Window* Find(HWND hwnd) const;
    std::shared_ptr<Window> Hold(HWND hwnd) const;
    void Remove(HWND hwnd);
    HWND Desktop() const { return m_desktop; }

    HWND focus = nullptr;
    HWND active = nullptr;
    HWND capture = nullptr;
    HWND mainWindow = nullptr;
    CreateHook createHook;
    ChangeHook changeHook;
    std::array<bool, 256> keys{};
    // Set while SetFocus activates a window: WM_ACTIVATE then leaves the focus alone.
    bool activatingForFocus = false;

  private:
    WindowTable();

    std::unordered_map<UINT_PTR, std::shared_ptr<Window>> m_windows;
    UINT_PTR m_next = 0x10010;
    HWND m_desktop = nullptr;
};

inline Window* FindWindowRecord(HWND hwnd) {
    return WindowTable::Instance().Find(hwnd);
}

} // namespace ce
