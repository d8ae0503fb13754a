/*
 * Implements the button window class, turning stylus presses, the space key and button messages
 * into a pushed look and notifications to the parent. Two flags carry state between messages:
 * pushed is what is drawn, tracking marks a stylus press in progress. Changes to pushed go through
 * SetPushed, which also informs the peer and repaints. On release or key-up the flags are put back
 * to rest before the parent hears of the click, because its handler may do anything, even destroy
 * the button. Group boxes share the class but have their own painting and ignore stylus presses
 * and BM_CLICK.
 */
#include "user/Button.h"

#include <algorithm>

#include "gdi/WinGdi.h"
#include "user/UserInternal.h"

namespace ce {

namespace {

ButtonState* StateOf(HWND hwnd) {
    return GetExtra<ButtonState>(hwnd);
}

DWORD TypeOf(HWND hwnd) {
    // Read from the window style each time, since BM_SETSTYLE can change the type of a living
    // button.
    return static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE)) & BS_TYPEMASK;
}

void NotifyParent(HWND hwnd, WORD code) {
    // Sent synchronously, so the parent's handler has finished when this returns, and the button
    // may no longer exist.
    SendMessageW(GetParent(hwnd), WM_COMMAND,
                 MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(hwnd)), code),
                 reinterpret_cast<LPARAM>(hwnd));
}

void SetPushed(HWND hwnd, ButtonState& st, bool pushed) {
    // Stylus moves and key repeats arrive here in numbers; only a real change reaches the peer and
    // repaints.
    if (st.pushed == pushed) {
        return;
    }
    st.pushed = pushed;
    NotifyPeer(hwnd, PeerChange::Content, 0, pushed);
    InvalidateRect(hwnd, nullptr, FALSE);
}

bool Inside(HWND hwnd, LPARAM lParam) {
    RECT client;
    GetClientRect(hwnd, &client);
    return PtInRect(&client, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
}

void PaintGroupBox(HWND hwnd, HDC hdc, const RECT& client, const std::u16string& text) {
    TEXTMETRICW tm{};
    GetTextMetricsW(hdc, &tm);
    RECT frame = client;
    // Lowers the top edge by half the text height, so the line runs through the middle of the
    // caption: by 8 pixels for a height of 16.
    frame.top += tm.tmHeight / 2;
    FrameRect(hdc, &frame, GetSysColorBrush(COLOR_BTNSHADOW));
    if (text.empty()) {
        return;
    }
    RECT label{client.left + 6, client.top, client.right - 6, client.top + tm.tmHeight};
    RECT measure = label;
    DrawTextW(hdc, text.c_str(), static_cast<int>(text.size()), &measure,
              DT_CALCRECT | DT_SINGLELINE);
    // The box gets 2 spare pixels on either side of the text. With the client at 0 and text 40
    // wide, measure.right is 46 and the box runs from 4 to 48, unless the group box is too narrow.
    label.right = std::min(label.right, measure.right + 2);
    label.left -= 2;
    // An opaque background makes the caption cover the frame line behind it.
    SetBkMode(hdc, OPAQUE);
    SetTextColor(hdc, GetSysColor(IsWindowEnabled(hwnd) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    DrawTextW(hdc, text.c_str(), static_cast<int>(text.size()), &label, DT_CENTER | DT_SINGLELINE);
}

void Paint(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    if (!hdc) {
        return;
    }
    RECT client;
    GetClientRect(hwnd, &client);
    // The parent may choose the background; a null reply falls back to the button face colour
    // below, and a pushed button ignores the choice.
    auto brush = reinterpret_cast<HBRUSH>(SendMessageW(GetParent(hwnd), WM_CTLCOLORBTN,
                                                       reinterpret_cast<WPARAM>(hdc),
                                                       reinterpret_cast<LPARAM>(hwnd)));
    int length = GetWindowTextLengthW(hwnd);
    std::u16string text(static_cast<std::size_t>(length), u'\0');
    if (length) {
        // The count includes the terminator, which lands on the string's own terminating element.
        GetWindowTextW(hwnd, text.data(), length + 1);
    }
    DWORD type = TypeOf(hwnd);
    if (type == BS_GROUPBOX) {
        PaintGroupBox(hwnd, hdc, client, text);
        EndPaint(hwnd, &ps);
        return;
    }
    ButtonState* st = StateOf(hwnd);
    bool pushed = st && st->pushed;
    FillRect(hdc, &client,
             pushed ? GetSysColorBrush(COLOR_BTNSHADOW)
                    : (brush ? brush : GetSysColorBrush(COLOR_BTNFACE)));
    HBRUSH frameBrush = reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    FrameRect(hdc, &client, frameBrush);
    if (type == BS_DEFPUSHBUTTON) {
        RECT inner = client;
        InflateRect(&inner, -1, -1);
        FrameRect(hdc, &inner, frameBrush);
    }
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, GetSysColor(IsWindowEnabled(hwnd) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    RECT label = client;
    if (pushed) {
        OffsetRect(&label, 1, 1);
    }
    DrawTextW(hdc, text.c_str(), static_cast<int>(text.size()), &label,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (GetFocus() == hwnd) {
        RECT focus = client;
        InflateRect(&focus, -3, -3);
        DrawFocusRect(hdc, &focus);
    }
    EndPaint(hwnd, &ps);
}

} // namespace

bool ButtonIsPushed(HWND hwnd) {
    ButtonState* st = StateOf(hwnd);
    return st && st->pushed;
}

LRESULT CALLBACK ButtonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    ButtonState* st = StateOf(hwnd);
    DWORD type = TypeOf(hwnd);
    bool group = type == BS_GROUPBOX;
    switch (msg) {
    case WM_NCCREATE:
        // The state is attached at the start of the window's life; the handlers still check for
        // null, as a message may come before it exists.
        SetWindowExtra(hwnd, std::make_unique<ButtonState>());
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    case WM_GETDLGCODE:
        if (group) {
            return DLGC_STATIC;
        }
        if (type == BS_DEFPUSHBUTTON) {
            return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        }
        if (type == BS_PUSHBUTTON) {
            return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        }
        return DLGC_BUTTON;
    case WM_NCHITTEST:
        // Lets the stylus reach the controls that a group box surrounds.
        return group ? HTTRANSPARENT : HTCLIENT;
    case BM_SETSTYLE: {
        DWORD style = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE));
        // Replaces only the low word, which holds the button type, and keeps the window style bits
        // above it: 0x50010000 with BS_DEFPUSHBUTTON (1) becomes 0x50010001.
        SetWindowLongPtrW(hwnd, GWL_STYLE,
                          static_cast<LONG_PTR>((style & 0xFFFF0000) | LOWORD(wParam)));
        if (LOWORD(static_cast<DWORD_PTR>(lParam))) {
            InvalidateRect(hwnd, nullptr, TRUE);
        }
        return 0;
    }
    case BM_GETSTATE:
        return (st && st->pushed ? BST_PUSHED : 0) | (GetFocus() == hwnd ? BST_FOCUS : 0);
    case BM_SETSTATE:
        if (st) {
            SetPushed(hwnd, *st, wParam != 0);
        }
        return 0;
    case BM_CLICK:
        if (!group && IsWindowEnabled(hwnd)) {
            NotifyParent(hwnd, BN_CLICKED);
        }
        return 0;
    case WM_LBUTTONDOWN:
        if (group || !st) {
            return 0;
        }
        SetFocus(hwnd);
        // With the capture, moves and the release arrive even when the stylus has left the button.
        SetCapture(hwnd);
        st->tracking = true;
        SetPushed(hwnd, *st, true);
        return 0;
    case WM_MOUSEMOVE:
        if (st && st->tracking) {
            // Sliding off the button lifts it and sliding back pushes it again, without ending the
            // press.
            SetPushed(hwnd, *st, Inside(hwnd, lParam));
        }
        return 0;
    case WM_LBUTTONUP: {
        if (!st || !st->tracking) {
            return 0;
        }
        // Decided before SetPushed below clears the flag it depends on.
        bool click = st->pushed && Inside(hwnd, lParam);
        // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED back to this procedure;
        // that handler then finds no press to cancel.
        st->tracking = false;
        SetPushed(hwnd, *st, false);
        if (GetCapture() == hwnd) {
            ReleaseCapture();
        }
        if (click) {
            NotifyParent(hwnd, BN_CLICKED);
        }
        return 0;
    }
    case WM_CAPTURECHANGED:
        // Another window took the capture, so the press is dropped without a click.
        if (st && st->tracking && reinterpret_cast<HWND>(lParam) != hwnd) {
            st->tracking = false;
            SetPushed(hwnd, *st, false);
        }
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_SPACE && st && !group) {
            SetPushed(hwnd, *st, true);
        }
        return 0;
    case WM_KEYUP:
        // The click comes when space is released, and only if the button is still pushed. A key-up
        // whose key-down went elsewhere does nothing, and neither does space during a stylus
        // press.
        if (wParam == VK_SPACE && st && st->pushed && !st->tracking) {
            SetPushed(hwnd, *st, false);
            NotifyParent(hwnd, BN_CLICKED);
        }
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        // The key-up will go to another window, so a press by space is cancelled here. A stylus
        // press depends on the capture instead and goes on.
        if (msg == WM_KILLFOCUS && st && st->pushed && !st->tracking) {
            SetPushed(hwnd, *st, false);
        }
        InvalidateRect(hwnd, nullptr, FALSE);
        if (GetWindowLongPtrW(hwnd, GWL_STYLE) & BS_NOTIFY) {
            NotifyParent(hwnd, msg == WM_SETFOCUS ? BN_SETFOCUS : BN_KILLFOCUS);
        }
        return 0;
    case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_SETTEXT: {
        // The new text is stored first, so that the repaint shows it.
        LRESULT r = DefWindowProcW(hwnd, msg, wParam, lParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return r;
    }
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
