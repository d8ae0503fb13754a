#include "lookup/AppDirectory.h"

#include "Windows.h"

// The longest path Windows can name; asked for when a MAX_PATH buffer came back full.
constexpr DWORD APPDIR_LONG_PATH = 32768;

CString GetAppDirectory() {
    CString strPath;
    DWORD nSize = MAX_PATH;
    for (;;) {
        LPTSTR buffer = strPath.GetBuffer(static_cast<int>(nSize) + 1);
        DWORD nLength = GetModuleFileNameW(NULL, buffer, nSize);
        strPath.ReleaseBuffer(-1);
        // A full buffer means a cut path, whose last backslash is a parent folder's.
        if (nLength < nSize || nSize == APPDIR_LONG_PATH) {
            break;
        }
        nSize = APPDIR_LONG_PATH;
    }
    StripFileName(strPath.GetBuffer(strPath.GetLength()));
    strPath.ReleaseBuffer(-1);
    return strPath;
}

LPTSTR StripFileName(LPTSTR path) {
    LPTSTR p = path + wcslen(path);
    while (p > path && _wcsnicmp(p, _T("\\"), 1) != 0) {
        --p;
    }
    *p = 0;
    return path;
}
