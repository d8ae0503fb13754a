#include "lookup/CPostalFile.h"

#include <algorithm>
#include <cstdio>

#include "Windows.h"
#include "crt/TextFileScanner.h"
#include "mfc/AfxMessageBox.h"

namespace {

constexpr int kLineChars = 80;

// Parses one line buffer in place; TRUE, with the row's texts, when its dong holds the query.
BOOL MatchLine(LPTSTR line, LPCTSTR query, CString& code, CString& address) {
    // Where each comma was, by its count; slot 0 takes the other characters. No branch per
    // comma, as they come at no steady place.
    LPTSTR commaAt[6] = {};
    int commas = 0;
    LPTSTR p = line;
    for (; *p && commas < 5; ++p) {
        const TCHAR c = *p;
        const int comma = c == _T(',');
        commas += comma;
        commaAt[comma ? commas : 0] = p;
        *p = comma ? _T(' ') : c;
    }
    if (commas == 5) {
        *p = 0;
    }
    if (commas < 4) {
        return FALSE;
    }
    LPTSTR dong = commaAt[3] + 1;
    int dongLength = static_cast<int>(commaAt[4] - dong);
    // The dong field alone, for the moment of the search.
    TCHAR after = dong[dongLength];
    dong[dongLength] = 0;
    BOOL found = wcsstr(dong, query) != NULL;
    dong[dongLength] = after;
    if (!found) {
        return FALSE;
    }
    // The scan stopped at the terminator of the cut text.
    int length = static_cast<int>(p - line);
    code.SetString(line, length < 7 ? length : 7);
    if (length < 10) {
        address.Empty();
    } else {
        address.SetString(line + 8, length - 9);
    }
    return TRUE;
}

void AddRow(CListCtrl& list, int index, const CString& code, const CString& address) {
    list.InsertItem(LVIF_TEXT, index, code, 0, 0, 0, 0);
    list.SetItemText(index, 1, address);
}

} // namespace

CPostalFile::CPostalFile(LPCTSTR path) : m_strPath(path) {}

CPostalFile::~CPostalFile() {
    m_strPath.Empty();
}

void CPostalFile::ShowOpenError() const {
    AfxMessageBox(CString(_T("File Open Error!\n")) + m_strPath, 0, 0);
}

void CPostalFile::ShowNoMatch() {
    AfxMessageBox(_T("존재하지 않는 동입니다!"), 0, 0);
}

BOOL CPostalFile::Search(CListCtrl& list, LPCTSTR query) {
    int n = 0;
    CString code;
    CString address;
    // Lines longer than the line buffer are parsed piece by piece, as fgetws hands them out.
    auto onLine = [&](std::u16string_view line) {
        for (std::size_t at = 0; at < line.size(); at += kLineChars) {
            // MatchLine reads no further than the terminator after the piece.
            TCHAR buffer[kLineChars + 1];
            std::u16string_view piece = line.substr(at, kLineChars);
            std::copy(piece.begin(), piece.end(), buffer);
            buffer[piece.size()] = 0;
            if (MatchLine(buffer, query, code, address)) {
                AddRow(list, n++, code, address);
            }
        }
    };
    if (!ce::TextFileScanner::Scan(m_strPath, query, onLine)) {
        ShowOpenError();
        return FALSE;
    }
    if (n == 0) {
        ShowNoMatch();
        return FALSE;
    }
    return TRUE;
}

BOOL CPostalFile::SearchByLine(CListCtrl& list, LPCTSTR query) {
    FILE* file = _wfopen(m_strPath, _T("r"));
    if (!file) {
        ShowOpenError();
        return FALSE;
    }
    int n = 0;
    TCHAR buffer[kLineChars + 1];
    CString code;
    CString address;
    // A read error ends the scan as the end of the file does.
    while (!feof(file) && !ferror(file)) {
        std::fill(buffer, buffer + kLineChars + 1, 0);
        fgetws(buffer, kLineChars + 1, file);
        if (MatchLine(buffer, query, code, address)) {
            AddRow(list, n++, code, address);
        }
    }
    fclose(file);
    if (n == 0) {
        ShowNoMatch();
        return FALSE;
    }
    return TRUE;
}
