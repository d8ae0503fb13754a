// The input panel's area above the menu bar while it is up.
#include "gdi/WinGdi.h"
#include "shell/Shell.h"
#include "shell/ShellWindows.h"

namespace ce {

namespace {

constexpr COLORREF kPanelColor = RGB(231, 231, 231);
constexpr COLORREF kKeyColor = RGB(255, 255, 255);
constexpr int kRows = 4;
constexpr int kKeys = 10;

void Paint(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    if (!hdc)
        return;
    RECT client;
    GetClientRect(hwnd, &client);
    HBRUSH back = CreateSolidBrush(kPanelColor);
    FillRect(hdc, &client, back);
    DeleteObject(back);
    HBRUSH keyBrush = CreateSolidBrush(kKeyColor);
    HBRUSH frame = reinterpret_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
    int keyW = (client.right - 4) / kKeys;
    int keyH = (client.bottom - 4) / kRows;
    for (int row = 0; row < kRows; ++row)
        for (int col = 0; col < kKeys; ++col) {
            RECT key{2 + col * keyW, 2 + row * keyH, 2 + (col + 1) * keyW - 1,
                     2 + (row + 1) * keyH - 1};
            FillRect(hdc, &key, keyBrush);
            FrameRect(hdc, &key, frame);
        }
    DeleteObject(keyBrush);
    FrameRect(hdc, &client, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EndPaint(hwnd, &ps);
}

} // namespace

LRESULT CALLBACK InputPanelProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        Paint(hwnd);
        return 0;
    default:
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

} // namespace ce
