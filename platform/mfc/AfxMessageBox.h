// Message boxes captioned with the application name.
#pragma once

#include "user/WinUser.h"

// Adds MB_ICONEXCLAMATION when type has no icon and MB_SETFOREGROUND; owned by the active
// window; the wait cursor is taken down first.
int AfxMessageBox(LPCTSTR text, UINT type = MB_OK, UINT helpId = 0);
