#include "user/Static.h"

#include "gdi/WinGdi.h"
#include "user/UserInternal.h"

namespace ce {

namespace {

void Paint(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    if (!hdc) {
        return;
    }
    RECT client;
    GetClientRect(hwnd, &client);
    auto brush = reinterpret_cast<HBRUSH>(SendMessageW(GetParent(hwnd), WM_CTLCOLORSTATIC,
                                                       reinterpret_cast<WPARAM>(hdc),
                                                       reinterpret_cast<LPARAM>(hwnd)));
    if (!brush) {
        brush = reinterpret_cast<HBRUSH>(DefWindowProcW(hwnd, WM_CTLCOLORSTATIC,
                                                        reinterpret_cast<WPARAM>(hdc),
                                                        reinterpret_cast<LPARAM>(hwnd)));
    }
    FillRect(hdc, &client, brush);
    if (!IsWindowEnabled(hwnd)) {
        SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
    }
    int length = GetWindowTextLengthW(hwnd);
    if (length > 0) {
        std::u16string text(static_cast<std::size_t>(length), u'\0');
        GetWindowTextW(hwnd, text.data(), length + 1);
        DrawTextW(hdc, text.c_str(), length, &client, StaticTextFormat(hwnd));
    }
    EndPaint(hwnd, &ps);
}

} // namespace

UINT StaticTextFormat(HWND hwnd) {
    DWORD style = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE));
    UINT format = DT_EXPANDTABS | DT_WORDBREAK;
    if ((style & 0x3) == SS_CENTER) {
        format |= DT_CENTER;
    } else if ((style & 0x3) == SS_RIGHT) {
        format |= DT_RIGHT;
    }
    if (style & SS_NOPREFIX) {
        format |= DT_NOPREFIX;
    }
    return format;
}

LRESULT CALLBACK StaticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    case WM_NCHITTEST:
        return HTTRANSPARENT;
    case WM_SETTEXT: {
        LRESULT r = DefWindowProcW(hwnd, msg, wParam, lParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return r;
    }
    case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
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
