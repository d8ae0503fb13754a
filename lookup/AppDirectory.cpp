#include "lookup/AppDirectory.h"

#include "Windows.h"

CString GetAppDirectory() {
    CString strPath;
    LPTSTR buffer = strPath.GetBuffer(MAX_PATH + 1);
    GetModuleFileNameW(NULL, buffer, MAX_PATH);
    strPath.ReleaseBuffer(-1);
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
