// The core's own window services, for controls, MFC and drivers (not Win32 API).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "driver/Driver.h"
#include "user/Resources.h"
#include "user/WinUser.h"

namespace ce {

// Per-window state of a built-in control, owned by its window.
struct WindowExtra {
    virtual ~WindowExtra() = default;
};
WindowExtra* GetWindowExtra(HWND hwnd);
void SetWindowExtra(HWND hwnd, std::unique_ptr<WindowExtra> extra);
template <class T> T* GetExtra(HWND hwnd) {
    return dynamic_cast<T*>(GetWindowExtra(hwnd));
}

// The driver's peer of a window (NULL before it is made or after it is gone).
IWindowPeer* GetPeer(HWND hwnd);
// Tells the peer, if any, what changed.
void NotifyPeer(HWND hwnd, PeerChange what, WPARAM wParam = 0, LPARAM lParam = 0);

// Class name, for peers choosing their widget.
std::u16string GetClassName(HWND hwnd);

// Called with each new window after it has a handle and before WM_NCCREATE (MFC attaches
// its object here). Returns the previous hook.
using CreateHook = std::function<void(HWND)>;
CreateHook SetCreateHook(CreateHook hook);

// A driver paints a window inside this scope: BeginPaint and GetDC draw on the surface.
class PaintScope {
  public:
    PaintScope(HWND hwnd, IPaintSurface& surface, const RECT& updateRect);
    ~PaintScope();
    PaintScope(const PaintScope&) = delete;
    PaintScope& operator=(const PaintScope&) = delete;

  private:
    HWND m_hwnd;
    IPaintSurface* m_previous;
    RECT m_previousRect;
};
IPaintSurface* GetPaintSurface(HWND hwnd);

// A DC drawing on a surface in a window's client space. hwnd may be NULL (a DC on a bare
// surface); surface may be NULL (drawing is dropped, measuring works). The DC's font starts
// as the window's WM_GETFONT font, else the system font; pen BLACK_PEN, brush WHITE_BRUSH,
// black text on white, OPAQUE. clip (client coordinates, NULL: none) bounds all drawing and
// stays when the program's own clip is reset.
HDC CreateWindowDC(HWND hwnd, IPaintSurface* surface, const RECT* clip = nullptr);
// Frees a DC made by CreateWindowDC; the objects selected into it stay alive.
void ReleaseWindowDC(HDC hdc);

// Every live window, parents before children, for tests and drivers.
std::vector<HWND> AllWindows();
// Whether a window's class is this one (class names compare without regard to case).
bool IsClass(HWND hwnd, std::u16string_view className);
// The client area in the window's own coordinates (the border, if any, around it).
RECT GetClientFrame(HWND hwnd);

// Called with what changed after each NotifyPeer (the shell follows captions and activation).
// Returns the previous hook.
using ChangeHook = std::function<void(HWND, PeerChange)>;
ChangeHook SetChangeHook(ChangeHook hook);

// The shell's own windows: not the program's, so EnumWindows leaves them out.
void SetShellWindow(HWND hwnd);
bool IsShellWindow(HWND hwnd);

// The application's main window: the owner of a modal dialog created without one.
void SetMainWindow(HWND hwnd);
HWND GetMainWindow();

// Drivers keep the key state that GetKeyState reports (Shift+Tab in dialogs).
void SetKeyDown(int virtualKey, bool down);

// Dialog units of a dialog's font (average character width, character height).
SIZE GetDialogBaseUnitsOf(HWND dialog);

// Descriptors the UI thread watches while it waits for input (the single-instance listener):
// a driver's WaitForEvents polls IdleSourceFds() and calls RunIdleSource(fd) for each readable
// one. IdleSourceGeneration() changes whenever the set changes.
void AddIdleSource(int fd, std::function<void()> onReadable);
void RemoveIdleSource(int fd);
std::vector<int> IdleSourceFds();
void RunIdleSource(int fd);
unsigned IdleSourceGeneration();

} // namespace ce
