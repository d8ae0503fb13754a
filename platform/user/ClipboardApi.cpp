// The clipboard.
#include "kernel/WinBase.h"
#include "user/Clipboard.h"

using ce::Clipboard;

BOOL OpenClipboard(HWND owner) {
    return Clipboard::Instance().Open(owner) ? TRUE : FALSE;
}

BOOL CloseClipboard() {
    return Clipboard::Instance().Close() ? TRUE : FALSE;
}

BOOL EmptyClipboard() {
    return Clipboard::Instance().Empty() ? TRUE : FALSE;
}

// Both checks come before the Clipboard object is reached, so a refused call leaves the clipboard
// as it was and the block still belongs to the caller.
HANDLE SetClipboardData(UINT format, HANDLE data) {
    if (format != CF_UNICODETEXT || data == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return Clipboard::Instance().SetText(data);
}

HANDLE GetClipboardData(UINT format) {
    if (format != CF_UNICODETEXT) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return Clipboard::Instance().GetText();
}

// The && short-circuits, so a format other than CF_UNICODETEXT answers FALSE without asking
// Clipboard, and unlike the get and set calls it sets no last error.
BOOL IsClipboardFormatAvailable(UINT format) {
    return format == CF_UNICODETEXT && Clipboard::Instance().HasText() ? TRUE : FALSE;
}

HWND GetOpenClipboardWindow() {
    return Clipboard::Instance().OpenWindow();
}

HWND GetClipboardOwner() {
    return Clipboard::Instance().Owner();
}
