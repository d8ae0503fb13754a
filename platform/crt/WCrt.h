// The wide C run time on char16_t. Overloads beside libc's wchar_t functions; libc's are
// never used for program text.
#pragma once

#include <cstdio>

#include "kernel/WinDef.h"

std::size_t wcslen(const WCHAR* s);
WCHAR* wcscpy(WCHAR* dst, const WCHAR* src);
WCHAR* wcsncpy(WCHAR* dst, const WCHAR* src, std::size_t n);
WCHAR* wcscat(WCHAR* dst, const WCHAR* src);
int wcscmp(const WCHAR* a, const WCHAR* b);
int wcsncmp(const WCHAR* a, const WCHAR* b, std::size_t n);
const WCHAR* wcschr(const WCHAR* s, WCHAR c);
WCHAR* wcschr(WCHAR* s, WCHAR c);
const WCHAR* wcsrchr(const WCHAR* s, WCHAR c);
const WCHAR* wcsstr(const WCHAR* haystack, const WCHAR* needle);
WCHAR* wcsstr(WCHAR* haystack, const WCHAR* needle);
int _wcsicmp(const WCHAR* a, const WCHAR* b);
int _wcsnicmp(const WCHAR* a, const WCHAR* b, std::size_t n);
long _wtol(const WCHAR* s);
int _wtoi(const WCHAR* s);
WCHAR towlower(WCHAR c);
int iswspace(WCHAR c);

// Text-mode streams. "r": a BOM decides, else valid UTF-8, else CP949; CR LF reads as LF;
// undecodable bytes read as U+FFFD. "r, ccs=LINE": the same, but a file that is not UTF-8
// throughout is decoded line by line, each line UTF-8 when it is valid UTF-8, else CP949. "w":
// written as UTF-8 with LF, and the file is replaced whole when it is closed. feof and fclose
// are the C library's own.
FILE* _wfopen(const WCHAR* path, const WCHAR* mode);
WCHAR* fgetws(WCHAR* buffer, int count, FILE* stream);
int fputws(const WCHAR* text, FILE* stream);
