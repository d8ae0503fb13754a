// Dialogs from templates, the modal loop and the dialog keys.
#include <algorithm>
#include <cstdlib>

#include "gdi/GdiCore.h"
#include "user/UserInternal.h"

namespace ce {

namespace {

// The logical resolution of the device: points become pixels at 96 per inch.
constexpr int kLogicalDpi = 96;

// Gives null for an unknown handle and for a window that is not a dialog. The window record owns
// the state, so look it up again after sending messages, which may destroy the window.
DialogState* StateOf(HWND hwnd) {
    Window* w = FindWindowRecord(hwnd);
    return w ? w->dialog.get() : nullptr;
}

// Horizontal units are quarters of the base width, vertical ones eighths of the base height.
// Position and size are rounded apart, so equal template sizes give equal pixel sizes wherever
// they stand: with a base width of 7, a cx of 10 gives 70 / 4 = 17.5, hence 18.
RECT DialogUnitsToPixels(SIZE units, int x, int y, int cx, int cy) {
    int left = ScaleRound(x, units.cx, 4);
    int top = ScaleRound(y, units.cy, 8);
    return {left, top, left + ScaleRound(cx, units.cx, 4), top + ScaleRound(cy, units.cy, 8)};
}

// An owner reaching from 100 to 500 and a dialog 200 wide give x = 100 + (400 - 200) / 2 = 200.
// Without a visible owner the screen takes its place.
void CentreOverOwner(HWND dialog, HWND owner) {
    RECT area{0, 0, kScreenWidth, kScreenHeight};
    if (owner && IsWindowVisible(owner)) {
        GetWindowRect(owner, &area);
    }
    RECT r;
    GetWindowRect(dialog, &r);
    int w = r.right - r.left, h = r.bottom - r.top;
    int x = area.left + ((area.right - area.left) - w) / 2;
    int y = area.top + ((area.bottom - area.top) - h) / 2;
    // Kept inside the screen; a dialog larger than the screen keeps its top-left corner on it.
    x = std::max(0, std::min(x, kScreenWidth - w));
    y = std::max(0, std::min(y, kScreenHeight - h));
    SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Builds the dialog hidden, adds its controls, sends WM_INITDIALOG, then settles focus, place and
// visibility. Message handlers run in between and may destroy the dialog, hence the repeated
// IsWindow checks.
HWND CreateDialogFromTemplate(HINSTANCE instance, LPCDLGTEMPLATE tmpl, HWND owner, DLGPROC proc,
                              LPARAM initParam, bool modal) {
    if (!tmpl || (owner && !IsWindow(owner))) {
        return nullptr;
    }
    HFONT font = nullptr;
    bool ownsFont = false;
    LOGFONTW lf = SystemLogFont();
    if (tmpl->style & DS_SETFONT) {
        lf = LOGFONTW{};
        // A negative height asks for character height rather than cell height: 8 points give 8 *
        // 96 / 72 = 10.67, so -11.
        lf.lfHeight = -ScaleRound(tmpl->pointSize, kLogicalDpi, 72);
        lf.lfWeight = FW_NORMAL;
        lf.lfCharSet = DEFAULT_CHARSET;
        if (tmpl->typeFace) {
            std::size_t n = 0;
            // Stops one short of LF_FACESIZE; the zeroed structure supplies the terminator.
            while (tmpl->typeFace[n] && n < LF_FACESIZE - 1) {
                lf.lfFaceName[n] = tmpl->typeFace[n];
                ++n;
            }
        }
        font = CreateFontIndirectW(&lf);
        ownsFont = font != nullptr;
    }
    if (!font) {
        font = GetSystemFont();
    }
    SIZE units = BaseUnitsOfFont(lf);

    RECT client = DialogUnitsToPixels(units, tmpl->x, tmpl->y, tmpl->cx, tmpl->cy);
    // The template gives the client size, so the border is added around it.
    SIZE size = WindowSizeForClient(tmpl->style, tmpl->exStyle, client.right - client.left,
                                    client.bottom - client.top);
    POINT origin{client.left, client.top};
    bool child = (tmpl->style & WS_CHILD) != 0;
    // A popup's template position counts from the owner's client area and must become a screen
    // position. Child positions stay relative to the parent, and DS_ABSALIGN ones are screen
    // positions already.
    if (owner && !child && !(tmpl->style & DS_ABSALIGN)) {
        POINT o{0, 0};
        ClientToScreen(owner, &o);
        origin.x += o.x;
        origin.y += o.y;
    }
    CreateParams p;
    p.exStyle = tmpl->exStyle;
    p.className = u"#32770";
    p.windowName = tmpl->caption ? tmpl->caption : u"";
    // Held back so that the dialog does not appear before its controls exist and WM_INITDIALOG has
    // been handled.
    p.style = tmpl->style & ~WS_VISIBLE;
    p.x = origin.x;
    p.y = origin.y;
    p.cx = size.cx;
    p.cy = size.cy;
    p.parent = owner;
    p.instance = instance;
    // The state is attached during creation because the code below uses StateOf(dialog) without a
    // null check.
    HWND dialog = CreateWindowWith(p, [&](Window& w) {
        w.dialog = std::make_unique<DialogState>();
        w.dialog->font = font;
        w.dialog->ownsFont = ownsFont;
        w.dialog->baseUnits = units;
        w.dialog->modal = modal;
    });
    if (!dialog) {
        if (ownsFont) {
            DeleteObject(font);
        }
        return nullptr;
    }
    // The dialog procedure hears from WM_SETFONT on, as on Windows; not WM_NCCREATE or WM_CREATE.
    StateOf(dialog)->proc = proc;
    if (tmpl->style & DS_SETFONT) {
        SendMessageW(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    for (int i = 0; i < tmpl->itemCount && IsWindow(dialog); ++i) {
        const DLGITEMTEMPLATE_DATA& item = tmpl->items[i];
        RECT r = DialogUnitsToPixels(units, item.x, item.y, item.cx, item.cy);
        HWND control = CreateWindowExW(
            item.exStyle, item.windowClass, item.title ? item.title : u"", item.style | WS_CHILD,
            r.left, r.top, r.right - r.left, r.bottom - r.top, dialog,
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(item.id)), instance, nullptr);
        // One control that cannot be created gives up the whole dialog.
        if (!control) {
            DestroyWindow(dialog);
            return nullptr;
        }
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    if (!IsWindow(dialog)) {
        return nullptr;
    }

    // Compared after WM_INITDIALOG to learn whether the handler moved or resized the dialog.
    RECT before;
    GetWindowRect(dialog, &before);
    HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
    LRESULT setFocus =
        SendMessageW(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), initParam);
    if (!IsWindow(dialog)) {
        return nullptr;
    }
    // Nonzero asks for the default focus. The search runs again because the handler may have
    // hidden or disabled the first control; zero leaves the focus where the handler put it.
    if (setFocus) {
        if (HWND target = GetNextDlgTabItem(dialog, nullptr, FALSE)) {
            SetFocus(target);
        }
    }
    RECT after;
    GetWindowRect(dialog, &after);
    // A place chosen by the handler stays; otherwise a dialog that is not a child is centred,
    // whatever position the template gave.
    if (!child && EqualRect(&before, &after)) {
        CentreOverOwner(dialog, owner);
    }
    // A modal dialog is shown by DialogBoxIndirectParamW once the owner is disabled. One that was
    // ended during WM_INITDIALOG stays hidden.
    if (!modal && (tmpl->style & WS_VISIBLE) && !StateOf(dialog)->ended) {
        ShowWindow(dialog, SW_SHOW);
    }
    return dialog;
}

// A focused push button wins over the dialog's default id, and IDOK stands in when the dialog
// names none. The command is sent even if no control has that id, with a null lParam; a disabled
// button gives a beep instead.
void PressDefaultButton(HWND dialog) {
    HWND focus = GetFocus();
    int id = IDOK;
    HWND control = nullptr;
    if (focus && IsChild(dialog, focus) &&
        (SendMessageW(focus, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) {
        id = GetDlgCtrlID(focus);
        control = focus;
    } else {
        LRESULT def = SendMessageW(dialog, DM_GETDEFID, 0, 0);
        if (HIWORD(static_cast<DWORD_PTR>(def)) == DC_HASDEFID) {
            id = LOWORD(static_cast<DWORD_PTR>(def));
        }
        control = GetDlgItem(dialog, id);
    }
    if (control && !IsWindowEnabled(control)) {
        MessageBeep(0);
        return;
    }
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED),
                 reinterpret_cast<LPARAM>(control));
}

// Escape works without a Cancel button too: the dialog still gets IDCANCEL, with a null lParam.
void PressCancel(HWND dialog) {
    HWND cancel = GetDlgItem(dialog, IDCANCEL);
    if (cancel && !IsWindowEnabled(cancel)) {
        MessageBeep(0);
        return;
    }
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                 reinterpret_cast<LPARAM>(cancel));
}

} // namespace

// Multiplies in 64 bits, then divides rounding halves away from zero: -5 * 3 / 2 takes (15 + 1) /
// 2 = 8 and returns -8. The quotient has to fit an int. A zero denominator gives -1.
int ScaleRound(int value, int numerator, int denominator) {
    if (denominator == 0) {
        return -1;
    }
    long long product = (long long)value * numerator;
    long long half = std::llabs(denominator) / 2;
    bool negative = (product < 0) != (denominator < 0);
    long long q = (std::llabs(product) + half) / std::llabs(denominator);
    return static_cast<int>(negative ? -q : q);
}

// The base width is the average over 52 letters, rounded: an extent of 390 gives 390 / 26 = 15,
// then (15 + 1) / 2 = 8 for an average of 7.5.
SIZE BaseUnitsOfFont(const LOGFONTW& font) {
    SIZE extent =
        Driver().MeasureText(font, u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    FontMetrics metrics = Driver().GetFontMetrics(font);
    return {(extent.cx / 26 + 1) / 2, metrics.height};
}

SIZE GetDialogBaseUnitsOf(HWND dialog) {
    if (DialogState* st = StateOf(dialog)) {
        return st->baseUnits;
    }
    return BaseUnitsOfFont(SystemLogFont());
}

} // namespace ce

using ce::DialogState;
using ce::FindWindowRecord;

// Returns without running a loop, so the caller's own loop must pass messages to IsDialogMessageW
// for the dialog keys to work.
HWND CreateDialogIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATE tmpl, HWND owner, DLGPROC proc,
                                LPARAM initParam) {
    return ce::CreateDialogFromTemplate(instance, tmpl, owner, proc, initParam, false);
}

// Runs its own message loop until EndDialog marks the state as ended, then returns the stored
// result. It also returns when the dialog is destroyed, a quit arrives or no more events can come;
// the result is then -1.
INT_PTR DialogBoxIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATE tmpl, HWND owner, DLGPROC proc,
                                LPARAM initParam) {
    // A stale owner is dropped here, since CreateDialogFromTemplate would refuse it.
    if (owner && !IsWindow(owner)) {
        owner = nullptr;
    }
    if (!owner) {
        owner = ce::GetMainWindow();
    }
    // Disabling has to cover the whole top-level window, not just a control inside it.
    if (owner) {
        owner = ce::TopLevelOf(owner);
    }
    HWND dialog = ce::CreateDialogFromTemplate(instance, tmpl, owner, proc, initParam, true);
    if (!dialog) {
        return -1;
    }
    // An owner that was disabled beforehand, say by an outer modal dialog, must not be enabled
    // when this one closes.
    bool disabledOwner = owner && IsWindowEnabled(owner);
    if (disabledOwner) {
        EnableWindow(owner, FALSE);
    }
    if (!ce::StateOf(dialog)->ended) {
        ShowWindow(dialog, SW_SHOW);
    }
    INT_PTR result = -1;
    for (;;) {
        // Looked up on each round because a dispatched message may have destroyed the dialog.
        DialogState* st = ce::StateOf(dialog);
        if (!st) {
            break;
        }
        if (st->ended) {
            result = st->result;
            break;
        }
        MSG msg;
        // The null filter takes messages for other windows as well, so they go on working behind
        // the dialog.
        if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                // The quit belongs to the loop outside this dialog.
                PostQuitMessage(static_cast<int>(msg.wParam));
                break;
            }
            if (!IsDialogMessageW(dialog, &msg)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
            continue;
        }
        // No input will ever come: end the dialog rather than wait for ever.
        if (!ce::Driver().WaitForEvents()) {
            break;
        }
    }
    // Must come before the dialog is hidden: ShowWindow passes activation to the owner only if it
    // is enabled.
    if (disabledOwner && IsWindow(owner)) {
        EnableWindow(owner, TRUE);
    }
    if (IsWindow(dialog)) {
        ShowWindow(dialog, SW_HIDE);
        DestroyWindow(dialog);
    }
    if (owner && IsWindow(owner) && IsWindowVisible(owner) && GetActiveWindow() != owner) {
        SetActiveWindow(owner);
    }
    return result;
}

// Only records the end and the result; a modal dialog is destroyed by its loop, so handlers can
// call this while they are still running.
BOOL EndDialog(HWND dialog, INT_PTR result) {
    DialogState* st = ce::StateOf(dialog);
    if (!st) {
        return FALSE;
    }
    st->ended = true;
    st->result = result;
    // A modal dialog stays up until its loop has enabled the owner again. A modeless one is hidden
    // but not destroyed.
    if (!st->modal) {
        ShowWindow(dialog, SW_HIDE);
    }
    // The modal loop may be waiting for events and has to notice the flag.
    ce::Driver().Wake();
    return TRUE;
}

// TRUE means the message has been dealt with, dispatching included, so the caller must not
// dispatch it again.
BOOL IsDialogMessageW(HWND dialog, MSG* msg) {
    if (!msg || !IsWindow(dialog) || !msg->hwnd) {
        return FALSE;
    }
    if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)) {
        return FALSE;
    }
    // Tab, Return and Escape have the same values as key codes and as characters, so one switch
    // serves both messages. The key press acts; the character is swallowed.
    if (msg->message == WM_KEYDOWN || msg->message == WM_CHAR) {
        LRESULT code =
            SendMessageW(msg->hwnd, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg));
        bool down = msg->message == WM_KEYDOWN;
        if (!(code & DLGC_WANTALLKEYS)) {
            switch (msg->wParam) {
            case VK_TAB:
                // A control that wants Tab gets it through the normal dispatch below.
                if (code & DLGC_WANTTAB) {
                    break;
                }
                if (down) {
                    HWND from = GetFocus();
                    if (!from || !IsChild(dialog, from)) {
                        from = nullptr;
                    }
                    bool back = GetKeyState(VK_SHIFT) < 0;
                    if (HWND next = GetNextDlgTabItem(dialog, from, back)) {
                        SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(next), TRUE);
                    }
                }
                return TRUE;
            case VK_RETURN:
                if (down) {
                    ce::PressDefaultButton(dialog);
                }
                return TRUE;
            case VK_ESCAPE:
                if (down) {
                    ce::PressCancel(dialog);
                }
                return TRUE;
            default:
                break;
            }
        }
    }
    TranslateMessage(msg);
    DispatchMessageW(msg);
    return TRUE;
}

// Looks through direct children only, wrapping at the ends. The last step comes back to the
// starting control, so a lone tab stop finds itself.
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
    ce::Window* w = FindWindowRecord(dialog);
    if (!w) {
        return nullptr;
    }
    auto stop = [](HWND h) {
        ce::Window* c = FindWindowRecord(h);
        return c && (c->style & WS_TABSTOP) && (c->style & WS_VISIBLE) && !(c->style & WS_DISABLED);
    };
    const std::vector<HWND>& list = w->children;
    int n = static_cast<int>(list.size());
    if (n == 0) {
        return nullptr;
    }
    // Stays -1 for a null control or one that is not a direct child; the search then starts at the
    // first child, or at the last when going back.
    int start = -1;
    for (int i = 0; control && i < n; ++i) {
        if (list[static_cast<std::size_t>(i)] == control) {
            start = i;
        }
    }
    for (int step = 1; step <= n; ++step) {
        int i;
        if (start < 0) {
            i = previous ? n - step : step - 1;
        } else {
            // Adding n brings a negative remainder back into range: start 1, step 3 backwards
            // among 5 gives -2, then 3.
            i = ((previous ? start - step : start + step) % n + n) % n;
        }
        if (stop(list[static_cast<std::size_t>(i)])) {
            return list[static_cast<std::size_t>(i)];
        }
    }
    return nullptr;
}

// Converts in place, edge by edge, so a width can differ by a pixel from one scaled as a size:
// with a base width of 7, edges 1 and 3 become 2 and 5.
BOOL MapDialogRect(HWND dialog, LPRECT rect) {
    DialogState* st = ce::StateOf(dialog);
    if (!st || !rect) {
        return FALSE;
    }
    rect->left = ce::ScaleRound(rect->left, st->baseUnits.cx, 4);
    rect->right = ce::ScaleRound(rect->right, st->baseUnits.cx, 4);
    rect->top = ce::ScaleRound(rect->top, st->baseUnits.cy, 8);
    rect->bottom = ce::ScaleRound(rect->bottom, st->baseUnits.cy, 8);
    return TRUE;
}

BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text) {
    HWND item = GetDlgItem(dialog, id);
    return item ? SetWindowTextW(item, text) : FALSE;
}
