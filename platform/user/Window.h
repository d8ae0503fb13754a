// The core's record of one window (internal to USER).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "user/DialogState.h"
#include "user/WindowClass.h"
#include "user/WindowCore.h"

namespace ce {

enum class WindowLife { Creating, Live, Destroying, Gone };

struct Window {
    HWND handle = nullptr;
    std::shared_ptr<WindowClass> cls;
    WNDPROC proc = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    // Parent client coordinates for children, screen coordinates for top-level windows.
    RECT rect{};
    HWND parent = nullptr; // the desktop for top-level windows
    HWND owner = nullptr;
    std::vector<HWND> children; // Z order, topmost first
    LONG_PTR id = 0;
    LONG_PTR userData = 0;
    HINSTANCE instance = nullptr;
    std::u16string text;
    HFONT font = nullptr;
    HICON iconBig = nullptr;
    HICON iconSmall = nullptr;
    bool redraw = true;
    bool shell = false;
    WindowLife life = WindowLife::Creating;
    std::vector<BYTE> wndExtra;
    std::unique_ptr<WindowExtra> extra;
    std::unique_ptr<IWindowPeer> peer;
    std::unique_ptr<DialogState> dialog;
    // Pending update region, kept as one rectangle in client coordinates.
    bool hasUpdate = false;
    bool eraseUpdate = false;
    RECT updateRect{};
    IPaintSurface* paintSurface = nullptr;
    RECT paintRect{};

    bool IsChild() const { return (style & WS_CHILD) != 0; }
};

} // namespace ce
