// The menu bar along the bottom of the screen, with the input-panel button.
#include "gdi/WinGdi.h"
#include "shell/ShellCore.h"
#include "shell/ShellWindows.h"

namespace ce {

namespace {

constexpr COLORREF kBarColor = RGB(214, 211, 206);
constexpr COLORREF kPressedColor = RGB(128, 128, 128);

// The coordinates are signed, so a captured stylus dragged left of or above the bar gives negative
// values and counts as outside.
bool InButton(LPARAM lParam) {
    RECT button = MenuBarSipButtonRect();
    return PtInRect(&button, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
}

void Fill(HDC hdc, const RECT& r, COLORREF color) {
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(hdc, &r, brush);
    DeleteObject(brush);
}

// A small keyboard: a frame, two rows of keys and a space bar.
void PaintKeyboard(HDC hdc, const RECT& button, bool down) {
    Fill(hdc, button, down ? kPressedColor : kBarColor);
    HBRUSH black = reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    FrameRect(hdc, &button, black);
    int x = button.left + 5, y = button.top + 5;
    RECT body{x, y, x + 18, y + 11};
    FrameRect(hdc, &body, black);
    for (int row = 0; row < 2; ++row) {
        for (int col = 0; col < 4; ++col) {
            // Keys are 2 by 2 pixels, 4 apart across and 3 apart down: row 1, column 3 runs from x
            // + 14, y + 5 to x + 16, y + 7.
            RECT key{x + 2 + col * 4, y + 2 + row * 3, x + 4 + col * 4, y + 4 + row * 3};
            FillRect(hdc, &key, black);
        }
    }
    RECT space{x + 5, y + 8, x + 13, y + 9};
    FillRect(hdc, &space, black);
}

void Paint(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    if (!hdc) {
        return;
    }
    RECT client;
    GetClientRect(hwnd, &client);
    Fill(hdc, client, kBarColor);
    RECT line{client.left, client.top, client.right, client.top + 1};
    Fill(hdc, line, kPressedColor);
    auto* st = GetExtra<MenuBarState>(hwnd);
    // The button looks pressed for as long as the panel is up, not just during a tap.
    if (st && !(st->flags & SHCMBF_HIDESIPBUTTON)) {
        PaintKeyboard(hdc, MenuBarSipButtonRect(), SipIsUp() || st->press.pressing);
    }
    EndPaint(hwnd, &ps);
}

} // namespace

RECT MenuBarSipButtonRect() {
    return {SHELL_SCREEN_WIDTH - 32, 2, SHELL_SCREEN_WIDTH - 4, SHELL_MENUBAR_HEIGHT - 2};
}

LRESULT CALLBACK MenuBarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* st = GetExtra<MenuBarState>(hwnd);
    switch (msg) {
    case WM_MOUSEACTIVATE:
        // A tap must not activate the bar, or the window being typed into would lose the focus to
        // it.
        return MA_NOACTIVATE;
    case WM_LBUTTONDOWN:
        if (st && !(st->flags & SHCMBF_HIDESIPBUTTON) && InButton(lParam)) {
            st->press.Down(hwnd);
        }
        return 0;
    case WM_LBUTTONUP:
        // Up runs wherever the stylus is released, so that the press and the capture end even
        // outside the button. It returns false when no press had begun here.
        if (st && st->press.Up(hwnd, InButton(lParam))) {
            SipShowIM(SipIsUp() ? SIPF_OFF : SIPF_ON);
        }
        return 0;
    case WM_ERASEBKGND:
        // Paint fills the whole client area, so erasing is reported as done.
        return 1;
    case WM_PAINT:
        Paint(hwnd);
        return 0;
    default:
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

} // namespace ce
