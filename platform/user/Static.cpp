#include "user/Static.h"

#include <string>

#include "driver/CoreCalls.h"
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

// The STATIC that names a control, NULL for none.
HWND LabelWindow(HWND control) {
    for (HWND before = GetWindow(control, GW_HWNDPREV); before;
         before = GetWindow(before, GW_HWNDPREV)) {
        if (IsClass(before, u"STATIC") && GetWindowTextLengthW(before) > 0) {
            return before;
        }
    }
    return nullptr;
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

std::u16string WindowGetLabel(HWND control) {
    HWND label = control ? LabelWindow(control) : nullptr;
    if (!label) {
        return {};
    }
    std::u16string text(static_cast<std::size_t>(GetWindowTextLengthW(label)), u'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(label, text.data(), static_cast<int>(text.size()) + 1)));
    // "&&" shows one ampersand; a single one marks the access key.
    std::u16string name;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size()) {
            ++i;
        }
        name += text[i];
    }
    return name;
}

} // namespace ce
