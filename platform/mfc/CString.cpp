/*
 * Keeps the text in one std::u16string and builds every operation on it, treating a null pointer
 * as empty text in construction, assignment, appending and comparison. Formatting parses the
 * format in FormatArgs, sends numbers through FormatNumber and PrintAscii to snprintf, widens the
 * digits with FromAscii, and fits text and characters to their width with Pad. Code that writes
 * through GetBuffer must call ReleaseBuffer afterwards, because GetBuffer may have stretched the
 * length. Substring calls clamp their ranges, while searches report -1 for a start out of range.
 */
#include "mfc/CString.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "crt/WCrt.h"
#include "kernel/CePath.h"

namespace {

std::u16string FromAscii(const char* s, std::size_t n) {
    std::u16string out;
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        // Going through unsigned char stops sign extension where char is signed: byte 0xE9 becomes
        // 0x00E9, not 0xFFE9.
        out.push_back(static_cast<unsigned char>(s[i]));
    }
    return out;
}

// A numeric conversion through snprintf with the same flags, width and precision.
// One C conversion of a number, whatever its length (a %f of 1e308 runs past 300 digits).
template <typename T> std::u16string PrintAscii(const std::string& conversion, T value) {
    char small[128];
    int n = std::snprintf(small, sizeof small, conversion.c_str(), value);
    if (n < 0) {
        return {};
    }
    // snprintf returns the full length without the terminator, so 127 characters still fit in
    // small, while 128 need a second pass with 129 bytes.
    if (static_cast<std::size_t>(n) < sizeof small) {
        return FromAscii(small, static_cast<std::size_t>(n));
    }
    std::string large(static_cast<std::size_t>(n) + 1, '\0');
    std::snprintf(large.data(), large.size(), conversion.c_str(), value);
    return FromAscii(large.data(), static_cast<std::size_t>(n));
}

// Widths and precisions above this make Format fail rather than ask for gigabytes.
constexpr long long kFormatFieldLimit = 4096;

// Reads the argument into a signed, an unsigned and a floating form, then lets the conversion
// letter choose one. This way %f given the int 3 prints 3.000000 instead of misreading its bits,
// and a missing argument prints as zero.
std::u16string FormatNumber(const std::string& conversion, char type, const ce::FormatArg* arg) {
    std::string f = "%" + conversion;
    long long iv = 0;
    unsigned long long uv = 0;
    double dv = 0;
    if (arg) {
        switch (arg->kind) {
        case ce::FormatArg::kInt:
            iv = arg->i;
            uv = static_cast<unsigned long long>(arg->i);
            // A negative int was sign-extended to 64 bits when captured. The mask cuts it back to
            // its own size, so an int of -1 prints with %x as ffffffff, not sixteen digits.
            // Eight-byte values skip this, since a shift by 64 is undefined.
            if (arg->size < sizeof(unsigned long long)) {
                uv &= (1ULL << (8 * arg->size)) - 1;
            }
            dv = static_cast<double>(arg->i);
            break;
        case ce::FormatArg::kUInt:
            iv = static_cast<long long>(arg->u);
            uv = arg->u;
            dv = static_cast<double>(arg->u);
            break;
        case ce::FormatArg::kDouble:
            iv = static_cast<long long>(arg->d);
            uv = static_cast<unsigned long long>(iv);
            dv = arg->d;
            break;
        default:
            uv = reinterpret_cast<std::uintptr_t>(arg->p);
            iv = static_cast<long long>(uv);
            break;
        }
    }
    switch (type) {
    case 'd':
    case 'i':
        // The value passed is a long long whatever the argument's type was, so the conversion must
        // name that length.
        f += "lld";
        return PrintAscii(f, iv);
    case 'u':
    case 'x':
    case 'X':
    case 'o':
        f += "ll";
        f += type;
        return PrintAscii(f, uv);
    case 'p':
        // Prints upper-case hex digits without zero filling: 0x1A2B comes out as 1A2B.
        f += "llX";
        return PrintAscii(f, uv);
    default:
        f += type;
        return PrintAscii(f, dv);
    }
}

void Pad(std::u16string& out, const std::u16string& piece, int width, bool left) {
    // Signed, since a piece longer than width makes it negative and then nothing is added. The
    // piece is never cut: "ab" at width 5 gets three spaces, at width 1 none.
    int fill = width - static_cast<int>(piece.size());
    if (fill > 0 && !left) {
        out.append(static_cast<std::size_t>(fill), u' ');
    }
    out += piece;
    if (fill > 0 && left) {
        out.append(static_cast<std::size_t>(fill), u' ');
    }
}

} // namespace

CString::CString(LPCTSTR text) {
    if (text) {
        m_data.assign(text);
    }
}

CString::CString(LPCTSTR text, int length) {
    if (text && length > 0) {
        // Copies exactly length units, embedded terminators included, so text must have that many
        // readable.
        m_data.assign(text, static_cast<std::size_t>(length));
    }
}

CString::CString(WCHAR ch, int repeat) {
    if (repeat > 0) {
        m_data.assign(static_cast<std::size_t>(repeat), ch);
    }
}

CString& CString::operator=(LPCTSTR text) {
    if (!text) {
        m_data.clear();
    } else if (text >= m_data.data() && text <= m_data.data() + m_data.size()) {
        // The text lies inside this string's own storage, as when assigning its tail to itself.
        // Copying it to a temporary first separates the source from what is overwritten.
        m_data = std::u16string(text);
    } else {
        m_data.assign(text);
    }
    return *this;
}

void CString::SetString(LPCTSTR text) {
    *this = text;
}

void CString::SetString(LPCTSTR text, int length) {
    if (!text || length <= 0) {
        m_data.clear();
        return;
    }
    const auto n = static_cast<std::size_t>(length);
    if (text >= m_data.data() && text <= m_data.data() + m_data.size()) {
        m_data = std::u16string(text, n);
        return;
    }
    // Within the capacity held this neither allocates nor checks for overlap again.
    m_data.resize(n);
    std::char_traits<char16_t>::copy(m_data.data(), text, n);
}

WCHAR CString::GetAt(int index) const {
    if (index < 0 || index >= GetLength()) {
        // An index equal to the length also lands here and reads as 0, like the terminator.
        return 0;
    }
    return m_data[static_cast<std::size_t>(index)];
}

void CString::SetAt(int index, WCHAR ch) {
    if (index >= 0 && index < GetLength()) {
        m_data[static_cast<std::size_t>(index)] = ch;
    }
}

void CString::FormatArgs(LPCTSTR format, std::initializer_list<ce::FormatArg> args) {
    // The result grows apart from m_data, because the format or a %s argument may point into this
    // very string. With s holding "ab", formatting "%s!" from s into s gives "ab!".
    std::u16string out;
    const ce::FormatArg* next = args.begin();
    const ce::FormatArg* end = args.end();
    // Returns null once the arguments run out, so each conversion below must cope with null
    // instead of reading past the end.
    auto take = [&]() -> const ce::FormatArg* { return next != end ? next++ : nullptr; };
    auto takeInt = [&]() -> long long {
        const ce::FormatArg* a = take();
        if (!a) {
            return 0;
        }
        if (a->kind == ce::FormatArg::kInt) {
            // A '*' value counts as an int, as in printf, so an unsigned 0xFFFFFFFF becomes -1.
            return static_cast<int>(a->i);
        }
        if (a->kind == ce::FormatArg::kUInt) {
            return static_cast<int>(a->u);
        }
        return 0;
    };

    const WCHAR* p = format ? format : u"";
    while (*p) {
        if (*p != u'%') {
            out.push_back(*p++);
            continue;
        }
        ++p;
        if (*p == u'%') {
            out.push_back(u'%');
            ++p;
            continue;
        }
        std::string conversion;
        bool left = false;
        while (*p == u'-' || *p == u'+' || *p == u' ' || *p == u'#' || *p == u'0') {
            left = left || *p == u'-';
            conversion.push_back(static_cast<char>(*p++));
        }
        long long width = 0;
        if (*p == u'*') {
            width = takeInt();
            // A negative '*' width means left alignment: -8 becomes the '-' flag with width 8.
            // Both left and conversion are updated, as Pad reads the first and snprintf the
            // second.
            if (width < 0) {
                left = true;
                conversion.push_back('-');
                width = -width;
            }
            ++p;
        } else {
            // Stops as soon as the limit is passed, so a long run of digits can't overflow: 99999
            // stops at 9999, which the check below rejects.
            while (*p >= u'0' && *p <= u'9' && width <= kFormatFieldLimit) {
                width = width * 10 + (*p++ - u'0');
            }
        }
        // -1 means no precision was given, unlike a lone '.', which means 0 and cuts %s to
        // nothing.
        long long precision = -1;
        if (*p == u'.') {
            ++p;
            precision = 0;
            if (*p == u'*') {
                // A negative precision is taken as none, as printf takes it.
                precision = std::max(takeInt(), -1LL);
                ++p;
            } else {
                while (*p >= u'0' && *p <= u'9' && precision <= kFormatFieldLimit) {
                    precision = precision * 10 + (*p++ - u'0');
                }
            }
        }
        if (width > kFormatFieldLimit || precision > kFormatFieldLimit) {
            // Nothing of such a result could be trusted: it is the empty text.
            m_data.clear();
            return;
        }
        if (width > 0) {
            conversion += std::to_string(width);
        }
        if (precision >= 0) {
            conversion += '.';
            conversion += std::to_string(precision);
        }
        // Length modifiers do not matter: every argument arrives at its full width.
        while (*p == u'h' || *p == u'l' || *p == u'L' || *p == u'z' || *p == u'j' || *p == u't' ||
               *p == u'w' || *p == u'q') {
            ++p;
        }
        if (*p == u'I') {
            ++p;
            if ((p[0] == u'6' && p[1] == u'4') || (p[0] == u'3' && p[1] == u'2')) {
                p += 2;
            }
        }
        WCHAR type = *p;
        if (!type) {
            // The format ended inside a conversion; the unfinished part is dropped and the text
            // built so far is kept.
            break;
        }
        ++p;
        switch (type) {
        case u's':
        case u'S': {
            const ce::FormatArg* a = take();
            std::u16string text;
            if (a && a->kind == ce::FormatArg::kWide && a->ws) {
                text = a->ws;
            } else if (a && a->kind == ce::FormatArg::kNarrow && a->s) {
                text = ce::Utf8ToUtf16(a->s);
            } else {
                // Also reached when the argument is missing or isn't text, so a number passed to
                // %s is never followed as a pointer.
                text = u"(null)";
            }
            // Precision cuts before padding: "%5.2s" of "abcd" gives three spaces and "ab".
            if (precision >= 0 && static_cast<std::size_t>(precision) < text.size()) {
                text.resize(static_cast<std::size_t>(precision));
            }
            Pad(out, text, static_cast<int>(width), left);
            break;
        }
        case u'c':
        case u'C': {
            const ce::FormatArg* a = take();
            WCHAR ch = 0;
            if (a && a->kind == ce::FormatArg::kInt) {
                ch = static_cast<WCHAR>(a->i);
            } else if (a && a->kind == ce::FormatArg::kUInt) {
                ch = static_cast<WCHAR>(a->u);
            }
            Pad(out, std::u16string(1, ch), static_cast<int>(width), left);
            break;
        }
        case u'd':
        case u'i':
        case u'u':
        case u'x':
        case u'X':
        case u'o':
        case u'p':
        case u'f':
        case u'F':
        case u'e':
        case u'E':
        case u'g':
        case u'G':
            out += FormatNumber(conversion, static_cast<char>(type), take());
            break;
        default:
            // An unknown letter is copied as plain text and takes no argument, so later
            // conversions still match theirs.
            out.push_back(type);
            break;
        }
    }
    m_data = std::move(out);
}

LPTSTR CString::GetBuffer(int minLength) {
    if (minLength > GetLength()) {
        // This changes GetLength too: a string of 3 asked for 10 reports 10 until ReleaseBuffer
        // sets the real length.
        m_data.resize(static_cast<std::size_t>(minLength));
    }
    return m_data.data();
}

void CString::ReleaseBuffer(int newLength) {
    // A negative length relies on a terminator in the buffer; counting stops at the first one, or
    // at the string's own end.
    std::size_t n = newLength < 0 ? std::char_traits<char16_t>::length(m_data.c_str())
                                  : static_cast<std::size_t>(newLength);
    // The cap means releasing can only shrink the string, never expose units beyond those
    // GetBuffer provided.
    m_data.resize(std::min(n, m_data.size()));
}

LPTSTR CString::GetBufferSetLength(int newLength) {
    m_data.resize(static_cast<std::size_t>(std::max(newLength, 0)));
    return m_data.data();
}

CString CString::Left(int count) const {
    count = std::clamp(count, 0, GetLength());
    return CString(m_data.c_str(), count);
}

CString CString::Right(int count) const {
    count = std::clamp(count, 0, GetLength());
    // For "hello" and count 2 the copy starts at offset 3 and gives "lo"; a count above 5 gives
    // the whole text.
    return CString(m_data.c_str() + (GetLength() - count), count);
}

CString CString::Mid(int first) const {
    return Mid(first, GetLength());
}

CString CString::Mid(int first, int count) const {
    first = std::clamp(first, 0, GetLength());
    // Bounded by what remains after first, so Mid(3, 10) of "hello" gives "lo". The one-argument
    // overload relies on this when it passes the full length as count.
    count = std::clamp(count, 0, GetLength() - first);
    return CString(m_data.c_str() + first, count);
}

int CString::Find(LPCTSTR sub, int start) const {
    // A start equal to the length is allowed here, where an empty sub still matches; the character
    // overload refuses it, having nothing to examine.
    if (!sub || start < 0 || start > GetLength()) {
        return -1;
    }
    const WCHAR* hit = wcsstr(m_data.c_str() + start, sub);
    // Measured from the start of the text, not from start, so the result can be used directly with
    // Mid or GetAt.
    return hit ? static_cast<int>(hit - m_data.c_str()) : -1;
}

int CString::Find(WCHAR ch, int start) const {
    if (start < 0 || start >= GetLength()) {
        return -1;
    }
    std::size_t at = m_data.find(ch, static_cast<std::size_t>(start));
    return at == std::u16string::npos ? -1 : static_cast<int>(at);
}

int CString::ReverseFind(WCHAR ch) const {
    std::size_t at = m_data.rfind(ch);
    return at == std::u16string::npos ? -1 : static_cast<int>(at);
}

int CString::Compare(LPCTSTR other) const {
    return wcscmp(m_data.c_str(), other ? other : u"");
}

int CString::CompareNoCase(LPCTSTR other) const {
    return _wcsicmp(m_data.c_str(), other ? other : u"");
}

CString& CString::operator+=(const CString& other) {
    m_data += other.m_data;
    return *this;
}

CString& CString::operator+=(LPCTSTR text) {
    if (text) {
        // The copy keeps the source apart from m_data while that grows, even if text points into
        // it.
        m_data += std::u16string(text);
    }
    return *this;
}

CString& CString::operator+=(WCHAR ch) {
    m_data.push_back(ch);
    return *this;
}

void CString::TrimLeft() {
    std::size_t i = 0;
    while (i < m_data.size() && iswspace(m_data[i])) {
        ++i;
    }
    // One erase after counting moves the remaining text once, not once per space.
    m_data.erase(0, i);
}

void CString::TrimRight() {
    std::size_t n = m_data.size();
    while (n > 0 && iswspace(m_data[n - 1])) {
        --n;
    }
    m_data.resize(n);
}

CString operator+(const CString& a, const CString& b) {
    CString r(a);
    r += b;
    return r;
}
CString operator+(const CString& a, LPCTSTR b) {
    CString r(a);
    r += b;
    return r;
}
CString operator+(LPCTSTR a, const CString& b) {
    CString r(a);
    r += b;
    return r;
}
CString operator+(const CString& a, WCHAR b) {
    CString r(a);
    r += b;
    return r;
}
CString operator+(WCHAR a, const CString& b) {
    CString r(a);
    r += b;
    return r;
}

// Compares length and all units, including those past an embedded terminator; the overloads that
// go through Compare stop at the first terminator.
bool operator==(const CString& a, const CString& b) {
    return a.str() == b.str();
}
bool operator==(const CString& a, LPCTSTR b) {
    return a.Compare(b) == 0;
}
bool operator==(LPCTSTR a, const CString& b) {
    return b.Compare(a) == 0;
}
bool operator!=(const CString& a, const CString& b) {
    return !(a == b);
}
bool operator!=(const CString& a, LPCTSTR b) {
    return !(a == b);
}
bool operator!=(LPCTSTR a, const CString& b) {
    return !(a == b);
}
bool operator<(const CString& a, const CString& b) {
    return a.Compare(b) < 0;
}
bool operator<(const CString& a, LPCTSTR b) {
    return a.Compare(b) < 0;
}
// Compare needs the CString on its left, so the test is turned round: a < b holds when b compares
// greater than a.
bool operator<(LPCTSTR a, const CString& b) {
    return b.Compare(a) > 0;
}
bool operator>(const CString& a, const CString& b) {
    return a.Compare(b) > 0;
}
bool operator<=(const CString& a, const CString& b) {
    return a.Compare(b) <= 0;
}
bool operator>=(const CString& a, const CString& b) {
    return a.Compare(b) >= 0;
}
