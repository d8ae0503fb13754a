// The caption strip along the top of the screen: the active dialog's caption and "ok".
#include <string>

#include "gdi/WinGdi.h"
#include "shell/ShellCore.h"
#include "shell/ShellWindows.h"

namespace ce {

namespace {

constexpr COLORREF kStripColor = RGB(0, 64, 160);
constexpr COLORREF kStripText = RGB(255, 255, 255);

// Belongs to the strip's window: made in WM_NCCREATE and reached through GetExtra, so the handlers
// check for null first.
struct StripState : WindowExtra {
    ShellButtonPress press;
};

// Tests the same rectangle Paint draws the button in, so the target and the picture agree.
bool InDone(LPARAM lParam) {
    RECT done = ShellDoneRect();
    return PtInRect(&done, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
}

void Paint(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    if (!hdc) {
        return;
    }
    RECT client;
    GetClientRect(hwnd, &client);
    HBRUSH back = CreateSolidBrush(kStripColor);
    FillRect(hdc, &client, back);
    DeleteObject(back);

    LOGFONTW lf{};
    // A negative height asks for 13-pixel characters, not a 13-pixel line cell.
    lf.lfHeight = -13;
    lf.lfWeight = FW_BOLD;
    lf.lfCharSet = DEFAULT_CHARSET;
    std::u16string face = u"System";
    // copy writes no terminator; the zeroed structure supplies it.
    face.copy(lf.lfFaceName, face.size());
    HFONT font = CreateFontIndirectW(&lf);
    HGDIOBJ oldFont = SelectObject(hdc, font);
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, kStripText);

    bool done = ShellShowsDone();
    RECT doneRect = ShellDoneRect();
    if (HWND target = ShellCaptionWindow()) {
        int length = GetWindowTextLengthW(target);
        std::u16string text(static_cast<std::size_t>(length), u'\0');
        if (length) {
            // The limit counts the terminator: a caption of 5 characters needs 6, and the zero
            // lands on the string's own terminator.
            GetWindowTextW(target, text.data(), length + 1);
        }
        // The caption ends 4 pixels short of the button, or of the right edge when there is none;
        // a longer one is cut with an ellipsis.
        RECT r{client.left + 6, client.top, done ? doneRect.left - 4 : client.right - 4,
               client.bottom};
        DrawTextW(hdc, text.c_str(), static_cast<int>(text.size()), &r,
                  DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
    if (done) {
        auto* st = GetExtra<StripState>(hwnd);
        HBRUSH white = CreateSolidBrush(kStripText);
        // A held button shows inverted, strip-coloured letters on white; otherwise it is only an
        // outline with white letters.
        if (st && st->press.pressing) {
            FillRect(hdc, &doneRect, white);
            SetTextColor(hdc, kStripColor);
        } else {
            FrameRect(hdc, &doneRect, white);
        }
        DeleteObject(white);
        DrawTextW(hdc, u"ok", 2, &doneRect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    // The font has to leave the device context before it is deleted.
    SelectObject(hdc, oldFont);
    DeleteObject(font);
    EndPaint(hwnd, &ps);
}

} // namespace

LRESULT CALLBACK CaptionStripProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* st = GetExtra<StripState>(hwnd);
    switch (msg) {
    case WM_NCCREATE:
        SetWindowExtra(hwnd, std::make_unique<StripState>());
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    // A tap on the strip must not take activation away from the dialog.
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    case WM_LBUTTONDOWN:
        // A press counts only if it starts on a button that is showing.
        if (st && ShellShowsDone() && InDone(lParam)) {
            st->press.Down(hwnd);
        }
        return 0;
    case WM_LBUTTONUP:
        // Up is told of each release and whether it fell on the button; Done goes ahead only when
        // it returns true.
        if (st && st->press.Up(hwnd, InDone(lParam))) {
            ShellUserPressDone();
        }
        return 0;
    // Paint fills the whole client area, so erasing first would only add flicker.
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
