// The clipboard: text goes to and comes from the desktop's clipboard through the driver.
#pragma once

#include "kernel/LocalMemory.h"
#include "kernel/WinDef.h"

constexpr UINT CF_TEXT = 1;
constexpr UINT CF_UNICODETEXT = 13;

// Fails while another window holds the clipboard open.
BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
// Needs the clipboard open; the opener becomes its owner.
BOOL EmptyClipboard();
// CF_UNICODETEXT only, with a LocalAlloc (or GlobalAlloc) block holding NUL-terminated text;
// the clipboard owns the block from then on. NULL for another format or no data.
HANDLE SetClipboardData(UINT format, HANDLE data);
// The desktop's text as a block the clipboard owns until it is closed; NULL for none.
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);
HWND GetOpenClipboardWindow();
HWND GetClipboardOwner();
