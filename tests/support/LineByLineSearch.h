// The search as the record loop reads the data file: fgetws into one 81-character buffer at a
// time, each buffer parsed on its own. The product's search must give its rows and messages.
#pragma once

#include <algorithm>

#include "Windows.h"
#include "mfc/AfxMessageBox.h"
#include "mfc/CListCtrl.h"
#include "mfc/CString.h"

namespace test {

inline BOOL SearchByLine(CListCtrl& list, LPCTSTR path, LPCTSTR query) {
    constexpr int kLineChars = 80;
    FILE* file = _wfopen(path, _T("r"));
    if (!file) {
        AfxMessageBox(CString(_T("File Open Error!\n")) + path, 0, 0);
        return FALSE;
    }
    int n = 0;
    TCHAR buffer[kLineChars + 1];
    // A read error ends the scan as the end of the file does.
    while (!feof(file) && !ferror(file)) {
        std::fill(buffer, buffer + kLineChars + 1, 0);
        fgetws(buffer, kLineChars + 1, file);
        int commas = 0;
        LPTSTR dong = NULL;
        int dongLength = 0;
        for (LPTSTR p = buffer; *p; ++p) {
            if (*p != _T(',')) {
                continue;
            }
            ++commas;
            if (commas == 3) {
                dong = p + 1;
            } else if (commas == 4) {
                dongLength = static_cast<int>(p - dong);
            } else if (commas == 5) {
                p[1] = 0;
            }
            *p = _T(' ');
        }
        CString line(buffer);
        const int length = line.GetLength();
        CString code = line.Left(7);
        CString address = length < 10 ? CString() : line.Mid(8, length - 9);
        // Fewer than four commas leave no dong field to match.
        if (commas >= 4 && wcsstr(CString(dong, dongLength), query) != NULL) {
            list.InsertItem(LVIF_TEXT, n, code, 0, 0, 0, 0);
            list.SetItemText(n, 1, address);
            ++n;
        }
    }
    fclose(file);
    if (n == 0) {
        AfxMessageBox(_T("존재하지 않는 동입니다!"), 0, 0);
        return FALSE;
    }
    return TRUE;
}

} // namespace test
