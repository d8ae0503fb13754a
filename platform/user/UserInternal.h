// What the parts of USER share with each other (not for other folders).
#pragma once

#include <functional>

#include "user/WindowTable.h"

namespace ce {

constexpr int kScreenWidth = 240;
constexpr int kScreenHeight = 320;

// Top-level window of a window (itself for a top-level window, NULL for none).
HWND TopLevelOf(HWND hwnd);
// Whether hwnd is window or one of its descendants.
bool IsSelfOrDescendant(HWND window, HWND hwnd);
// Client rectangle size from a window size (the border is taken off).
RECT ClientRectOf(const Window& window);
// Window size that gives a client size.
SIZE WindowSizeForClient(DWORD style, DWORD exStyle, int cx, int cy);
// Screen position of a window's client origin.
POINT ClientOriginOnScreen(HWND hwnd);

struct CreateParams {
    DWORD exStyle = 0;
    LPCWSTR className = nullptr;
    LPCWSTR windowName = nullptr;
    DWORD style = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
    HWND parent = nullptr;
    HMENU menuOrId = nullptr;
    HINSTANCE instance = nullptr;
    LPVOID param = nullptr;
};
// CreateWindowExW with a step run on the new record before WM_NCCREATE.
HWND CreateWindowWith(const CreateParams& params, const std::function<void(Window&)>& prepare);

// Activation; forFocus when SetFocus activates the window of its target.
void Activate(HWND hwnd, bool forFocus);

// A surface that draws nowhere, for DCs outside a driver's paint.
IPaintSurface& NullSurface();

// Dialog base units of a font, as Windows computes them.
SIZE BaseUnitsOfFont(const LOGFONTW& font);
int ScaleRound(int value, int numerator, int denominator);

// Window procedures of the built-in classes.
LRESULT CALLBACK ButtonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK StaticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

} // namespace ce
