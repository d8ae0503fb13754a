#include "mfc/AfxMessageBox.h"

#include "mfc/CCmdTarget.h"
#include "mfc/CWinApp.h"

int AfxMessageBox(LPCTSTR text, UINT type, UINT) {
    if ((type & MB_ICONMASK) == 0) {
        type |= MB_ICONEXCLAMATION;
    }
    type |= MB_SETFOREGROUND;
    HWND owner = ::GetActiveWindow();
    // No wait cursor while the user has to read the box.
    ce::ResetWaitCursor();
    return ::MessageBoxW(owner, text ? text : u"", AfxGetAppName(), type);
}
