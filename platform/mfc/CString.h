// UTF-16 text with its length in code units.
#pragma once

#include <initializer_list>
#include <string>
#include <type_traits>

#include "kernel/WinDef.h"

class CString;

namespace ce {

// One argument of CString::Format, captured by type.
struct FormatArg {
    enum Kind { kInt, kUInt, kDouble, kWide, kNarrow, kPointer };
    Kind kind;
    unsigned char size = sizeof(long long);
    union {
        long long i;
        unsigned long long u;
        double d;
        const WCHAR* ws;
        const char* s;
        const void* p;
    };

    template <typename T>
    requires(std::is_integral_v<T> || std::is_enum_v<T>) FormatArg(T v) {
        size = sizeof(T);
        if constexpr (std::is_enum_v<T>) {
            kind = kInt;
            i = static_cast<long long>(v);
        } else if constexpr (std::is_signed_v<T>) {
            kind = kInt;
            i = v;
        } else {
            kind = kUInt;
            u = v;
        }
    }
    FormatArg(double v) : kind(kDouble), d(v) {}
    FormatArg(const WCHAR* v) : kind(kWide), ws(v) {}
    FormatArg(const char* v) : kind(kNarrow), s(v) {}
    FormatArg(const void* v) : kind(kPointer), p(v) {}
    FormatArg(std::nullptr_t) : kind(kPointer), p(nullptr) {}
    FormatArg(const CString& v);
};

} // namespace ce

class CString {
  public:
    CString() = default;
    CString(LPCTSTR text);
    CString(LPCTSTR text, int length);
    CString(WCHAR ch, int repeat = 1);
    CString(const CString& other) = default;
    CString(CString&& other) noexcept = default;
    CString& operator=(const CString& other) = default;
    CString& operator=(CString&& other) noexcept = default;
    CString& operator=(LPCTSTR text);
    ~CString() = default;

    // Assignment that reuses the storage held: all of text, or its first length characters.
    void SetString(LPCTSTR text);
    void SetString(LPCTSTR text, int length);

    operator LPCTSTR() const { return m_data.c_str(); }
    int GetLength() const { return static_cast<int>(m_data.size()); }
    BOOL IsEmpty() const { return m_data.empty(); }
    void Empty() { m_data.clear(); }
    WCHAR GetAt(int index) const;
    WCHAR operator[](int index) const { return GetAt(index); }
    void SetAt(int index, WCHAR ch);

    // printf-style: %s takes LPCTSTR (or CString), %d %i %u %x %X %c %f %g %e %p %%, with
    // flags, width and precision ('*' too).
    template <typename... Args> void Format(LPCTSTR format, const Args&... args) {
        FormatArgs(format, {ce::FormatArg(args)...});
    }
    void FormatArgs(LPCTSTR format, std::initializer_list<ce::FormatArg> args);

    // A writable buffer of at least minLength characters plus the terminator; valid until
    // ReleaseBuffer or any other change.
    LPTSTR GetBuffer(int minLength);
    // -1 takes the length up to the first terminator.
    void ReleaseBuffer(int newLength = -1);
    LPTSTR GetBufferSetLength(int newLength);

    CString Left(int count) const;
    CString Right(int count) const;
    CString Mid(int first) const;
    CString Mid(int first, int count) const;

    // Index of the first match at or after start, -1 when there is none.
    int Find(LPCTSTR sub, int start = 0) const;
    int Find(WCHAR ch, int start = 0) const;
    int ReverseFind(WCHAR ch) const;

    int Compare(LPCTSTR other) const;
    int CompareNoCase(LPCTSTR other) const;

    CString& operator+=(const CString& other);
    CString& operator+=(LPCTSTR text);
    CString& operator+=(WCHAR ch);

    void TrimLeft();
    void TrimRight();

    const std::u16string& str() const { return m_data; }

  private:
    std::u16string m_data;
};

CString operator+(const CString& a, const CString& b);
CString operator+(const CString& a, LPCTSTR b);
CString operator+(LPCTSTR a, const CString& b);
CString operator+(const CString& a, WCHAR b);
CString operator+(WCHAR a, const CString& b);

bool operator==(const CString& a, const CString& b);
bool operator==(const CString& a, LPCTSTR b);
bool operator==(LPCTSTR a, const CString& b);
bool operator!=(const CString& a, const CString& b);
bool operator!=(const CString& a, LPCTSTR b);
bool operator!=(LPCTSTR a, const CString& b);
bool operator<(const CString& a, const CString& b);
bool operator<(const CString& a, LPCTSTR b);
bool operator<(LPCTSTR a, const CString& b);
bool operator>(const CString& a, const CString& b);
bool operator<=(const CString& a, const CString& b);
bool operator>=(const CString& a, const CString& b);

inline ce::FormatArg::FormatArg(const CString& v) : kind(kWide), ws(static_cast<LPCTSTR>(v)) {}
