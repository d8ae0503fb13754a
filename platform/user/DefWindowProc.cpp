// What a window does with a message its own procedure leaves.
#include <algorithm>

#include "gdi/WinGdi.h"
#include "user/UserInternal.h"

namespace ce {

namespace {

HBRUSH ClassBrush(const Window& window) {
    if (!window.cls) {
        return nullptr;
    }
    HBRUSH brush = window.cls->info.hbrBackground;
    UINT_PTR value = reinterpret_cast<UINT_PTR>(brush);
    // A class may give a system colour index plus one in place of a brush handle. Values 1 to 32
    // are read that way, so 6 selects colour 5; larger values are used as real handles.
    if (value != 0 && value <= 32) {
        return GetSysColorBrush(static_cast<int>(value - 1));
    }
    return brush;
}

// The text background and the returned brush share one colour, so text blends into the area the
// control fills.
LRESULT ControlColor(WPARAM wParam, int text, int back) {
    HDC hdc = reinterpret_cast<HDC>(wParam);
    SetTextColor(hdc, GetSysColor(text));
    SetBkColor(hdc, GetSysColor(back));
    return reinterpret_cast<LRESULT>(GetSysColorBrush(back));
}

} // namespace

} // namespace ce

LRESULT DefWindowProcW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    using namespace ce;
    Window* w = FindWindowRecord(hwnd);
    if (!w) {
        return 0;
    }
    switch (msg) {
    case WM_NCCREATE: {
        auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        // The name may be a resource ordinal instead of a pointer, and reading that as a string
        // would fault.
        if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) {
            w->text = cs->lpszName;
        }
        return TRUE;
    }
    case WM_SETTEXT:
        w->text = lParam ? std::u16string(reinterpret_cast<LPCWSTR>(lParam)) : std::u16string();
        // Sent after the text is stored, so whoever reads the window on this notice finds the new
        // value.
        NotifyPeer(hwnd, PeerChange::Text, 0, 0);
        return TRUE;
    case WM_GETTEXT: {
        if (wParam == 0 || lParam == 0) {
            return 0;
        }
        auto* buffer = reinterpret_cast<LPWSTR>(lParam);
        // wParam counts the terminator: for "abcdefg" and a size of 5, four characters and a NUL
        // are written and 4 is returned. Size 0 was turned away above because wParam - 1 would
        // wrap.
        std::size_t n = std::min<std::size_t>(w->text.size(), wParam - 1);
        std::copy_n(w->text.data(), n, buffer);
        buffer[n] = 0;
        return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(w->text.size());
    case WM_SETFONT:
        w->font = reinterpret_cast<HFONT>(wParam);
        NotifyPeer(hwnd, PeerChange::Font, wParam, 0);
        if (LOWORD(static_cast<DWORD_PTR>(lParam))) {
            InvalidateRect(hwnd, nullptr, TRUE);
        }
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(w->font);
    case WM_SETICON: {
        // The old handle is read before the next line overwrites it, because the sender gets it
        // back. Anything other than ICON_BIG means the small icon.
        HICON old = wParam == ICON_BIG ? w->iconBig : w->iconSmall;
        (wParam == ICON_BIG ? w->iconBig : w->iconSmall) = reinterpret_cast<HICON>(lParam);
        return reinterpret_cast<LRESULT>(old);
    }
    case WM_GETICON:
        return reinterpret_cast<LRESULT>(wParam == ICON_BIG ? w->iconBig : w->iconSmall);
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // Nothing is drawn, but the BeginPaint and EndPaint pair validates the update region;
        // otherwise WM_PAINT would keep coming.
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND: {
        HBRUSH brush = ClassBrush(*w);
        if (!brush) {
            // Zero tells the sender that the background was not erased.
            return 0;
        }
        RECT client = ClientRectOf(*w);
        FillRect(reinterpret_cast<HDC>(wParam), &client, brush);
        return 1;
    }
    case WM_SETREDRAW:
        w->redraw = wParam != 0;
        // Turning redraw back on repaints the whole window, since changes made while it was off
        // may not be on screen.
        if (w->redraw) {
            InvalidateRect(hwnd, nullptr, TRUE);
        }
        return 0;
    case WM_ACTIVATE:
        // While activatingForFocus is set the focus is left alone; DialogDefault follows the same
        // rule.
        if (LOWORD(wParam) != WA_INACTIVE && !WindowTable::Instance().activatingForFocus) {
            SetFocus(hwnd);
        }
        return 0;
    case WM_MOUSEACTIVATE:
        return MA_ACTIVATE;
    case WM_NCHITTEST:
        return HTCLIENT;
    case WM_MOUSEWHEEL:
        // A child passes the wheel to its parent, so an unhandled turn climbs until some window
        // handles it or a top-level window ends it with 0.
        if (w->IsChild()) {
            return SendMessageW(w->parent, msg, wParam, lParam);
        }
        return 0;
    case WM_CTLCOLORSTATIC:
        return ControlColor(wParam, COLOR_STATICTEXT, COLOR_STATIC);
    case WM_CTLCOLORBTN:
        return ControlColor(wParam, COLOR_BTNTEXT, COLOR_BTNFACE);
    case WM_CTLCOLORDLG:
        return ControlColor(wParam, COLOR_WINDOWTEXT, COLOR_STATIC);
    case WM_CTLCOLOREDIT:
        return ControlColor(wParam, COLOR_WINDOWTEXT, COLOR_WINDOW);
    default:
        return 0;
    }
}
