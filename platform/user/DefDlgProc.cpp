// The dialog class's window procedure: the DLGPROC first, then the dialog manager.
#include "gdi/WinGdi.h"
#include "user/UserInternal.h"

namespace ce {

namespace {

// For these messages the DLGPROC's return value is the answer itself, such as a brush handle for
// the WM_CTLCOLOR group. For others it only says whether the message was handled, and the answer
// is in msgResult.
bool ReturnsResultDirectly(UINT msg) {
    switch (msg) {
    case WM_INITDIALOG:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLOREDIT:
        return true;
    default:
        return false;
    }
}

HWND DefaultButton(HWND dialog) {
    Window* w = FindWindowRecord(dialog);
    for (HWND child : w->children) {
        // The class is tested before the style, because the low style bits mean a button type only
        // on a Button.
        if (Window* c = FindWindowRecord(child);
            c && IsClass(child, u"Button") && (c->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
            return child;
        }
    }
    return nullptr;
}

void FocusFirstControl(HWND dialog) {
    HWND target = GetNextDlgTabItem(dialog, nullptr, FALSE);
    if (target) {
        SetFocus(target);
    }
}

LRESULT DialogDefault(HWND hwnd, DialogState& st, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_ERASEBKGND: {
        HDC hdc = reinterpret_cast<HDC>(wParam);
        // The brush is requested by message so that the DLGPROC can supply its own; if it
        // declines, DefWindowProcW answers with the COLOR_STATIC brush.
        auto brush = reinterpret_cast<HBRUSH>(
            SendMessageW(hwnd, WM_CTLCOLORDLG, wParam, reinterpret_cast<LPARAM>(hwnd)));
        if (!brush) {
            return DefWindowProcW(hwnd, msg, wParam, lParam);
        }
        RECT client;
        GetClientRect(hwnd, &client);
        FillRect(hdc, &client, brush);
        return 1;
    }
    case DM_GETDEFID: {
        // An ID set by DM_SETDEFID wins over the button styles. DC_HASDEFID in the high word marks
        // the low word as a valid ID.
        if (st.defId) {
            return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(st.defId), DC_HASDEFID));
        }
        if (HWND button = DefaultButton(hwnd)) {
            return static_cast<LRESULT>(
                MAKELONG(static_cast<WORD>(GetDlgCtrlID(button)), DC_HASDEFID));
        }
        return 0;
    }
    case DM_SETDEFID: {
        // The old default is found through st.defId, so that field must be overwritten only after
        // this lookup.
        HWND old = st.defId ? GetDlgItem(hwnd, st.defId) : DefaultButton(hwnd);
        HWND next = GetDlgItem(hwnd, static_cast<int>(wParam));
        // The old button goes back to a plain style unless it is also the new default, which
        // leaves one highlighted button of the two.
        if (old && old != next && IsClass(old, u"Button")) {
            SendMessageW(old, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
        }
        if (next && IsClass(next, u"Button")) {
            SendMessageW(next, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
        }
        st.defId = static_cast<int>(wParam);
        return TRUE;
    }
    case WM_CLOSE: {
        HWND cancel = GetDlgItem(hwnd, IDCANCEL);
        // A disabled Cancel button blocks closing. With no such button, IDCANCEL is still sent,
        // with a null control handle.
        if (cancel && !IsWindowEnabled(cancel)) {
            return 0;
        }
        SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                     reinterpret_cast<LPARAM>(cancel));
        return 0;
    }
    case WM_ACTIVATE: {
        HWND focus = GetFocus();
        if (LOWORD(wParam) == WA_INACTIVE) {
            // Only a focus inside the dialog is remembered, so that activation can put it back
            // later.
            if (focus && IsChild(hwnd, focus)) {
                st.focusSave = focus;
            }
            return 0;
        }
        if (WindowTable::Instance().activatingForFocus) {
            return 0;
        }
        if (focus && IsChild(hwnd, focus)) {
            return 0;
        }
        // The remembered control may have been destroyed or disabled in the meantime, so it is
        // checked again before it gets the focus.
        if (st.focusSave && IsChild(hwnd, st.focusSave) && IsWindowEnabled(st.focusSave)) {
            SetFocus(st.focusSave);
        } else {
            FocusFirstControl(hwnd);
        }
        return 0;
    }
    case WM_SETFOCUS:
        if (st.focusSave && IsChild(hwnd, st.focusSave) && IsWindowEnabled(st.focusSave)) {
            SetFocus(st.focusSave);
        } else {
            FocusFirstControl(hwnd);
        }
        return 0;
    case WM_NEXTDLGCTL: {
        HWND target;
        // A nonzero low word makes wParam the handle of the control to focus; otherwise wParam is
        // a direction, nonzero meaning the previous tab stop.
        if (LOWORD(static_cast<DWORD_PTR>(lParam))) {
            target = reinterpret_cast<HWND>(wParam);
        } else {
            target = GetNextDlgTabItem(hwnd, GetFocus(), wParam != 0);
        }
        if (target && IsChild(hwnd, target)) {
            SetFocus(target);
        }
        return 0;
    }
    case WM_GETDLGCODE:
        return 0;
    default:
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

} // namespace

} // namespace ce

LRESULT DefDlgProcW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    ce::Window* w = ce::FindWindowRecord(hwnd);
    if (!w) {
        return 0;
    }
    if (!w->dialog) {
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    if (DLGPROC proc = w->dialog->proc) {
        // Cleared before each call, so a DLGPROC that handles the message without setting a result
        // returns 0 and not a value left by an earlier message.
        w->dialog->msgResult = 0;
        INT_PTR handled = proc(hwnd, msg, wParam, lParam);
        // The DLGPROC may have destroyed the dialog, so the old record pointer cannot be used past
        // this point.
        w = ce::FindWindowRecord(hwnd);
        if (handled) {
            if (ce::ReturnsResultDirectly(msg)) {
                return handled;
            }
            return w && w->dialog ? w->dialog->msgResult : 0;
        }
        if (!w || !w->dialog) {
            return 0;
        }
    }
    return ce::DialogDefault(hwnd, *w->dialog, msg, wParam, lParam);
}
