/*
 * Routines over NUL-terminated WCHAR strings: measuring, copying, comparing, searching, folding
 * case and parsing numbers. The case-blind compares fold each unit through towlower before
 * subtracting, and _wtoi takes its result from _wtol, which skips leading blanks with iswspace. No
 * state is kept and no memory allocated, so callers supply valid strings and destinations large
 * enough for the result.
 */
#include <climits>
#include <cstdint>

#include "crt/WCrt.h"

std::size_t wcslen(const WCHAR* s) {
    const WCHAR* p = s;
    while (*p) {
        ++p;
    }
    return static_cast<std::size_t>(p - s);
}

WCHAR* wcscpy(WCHAR* dst, const WCHAR* src) {
    WCHAR* d = dst;
    while ((*d++ = *src++)) {
    }
    return dst;
}

// Writes exactly n units. "ab" with n = 4 gives a, b, 0, 0, but "abcd" with n = 4 fills the buffer
// and leaves no terminator.
WCHAR* wcsncpy(WCHAR* dst, const WCHAR* src, std::size_t n) {
    std::size_t i = 0;
    for (; i < n && src[i]; ++i) {
        dst[i] = src[i];
    }
    for (; i < n; ++i) {
        dst[i] = 0;
    }
    return dst;
}

WCHAR* wcscat(WCHAR* dst, const WCHAR* src) {
    wcscpy(dst + wcslen(dst), src);
    return dst;
}

int wcscmp(const WCHAR* a, const WCHAR* b) {
    // Testing only a for its end is enough: if b ends first, its NUL differs from *a and stops the
    // loop.
    while (*a && *a == *b) {
        ++a;
        ++b;
    }
    return static_cast<int>(*a) - static_cast<int>(*b);
}

int wcsncmp(const WCHAR* a, const WCHAR* b, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        if (a[i] != b[i] || !a[i]) {
            return static_cast<int>(a[i]) - static_cast<int>(b[i]);
        }
    }
    return 0;
}

const WCHAR* wcschr(const WCHAR* s, WCHAR c) {
    for (;; ++s) {
        // The match is tested before the end, so a search for 0 finds the terminator instead of
        // returning null.
        if (*s == c) {
            return s;
        }
        if (!*s) {
            return nullptr;
        }
    }
}

WCHAR* wcschr(WCHAR* s, WCHAR c) {
    return const_cast<WCHAR*>(wcschr(static_cast<const WCHAR*>(s), c));
}

const WCHAR* wcsrchr(const WCHAR* s, WCHAR c) {
    const WCHAR* last = nullptr;
    for (;; ++s) {
        if (*s == c) {
            last = s;
        }
        if (!*s) {
            return last;
        }
    }
}

const WCHAR* wcsstr(const WCHAR* haystack, const WCHAR* needle) {
    if (!*needle) {
        return haystack;
    }
    for (; *haystack; ++haystack) {
        if (*haystack != *needle) {
            continue;
        }
        std::size_t i = 1;
        while (needle[i] && haystack[i] == needle[i]) {
            ++i;
        }
        // The inner loop also stops at the haystack's NUL, since needle[i] is not 0 there; only a
        // needle used up counts as a match.
        if (!needle[i]) {
            return haystack;
        }
    }
    return nullptr;
}

WCHAR* wcsstr(WCHAR* haystack, const WCHAR* needle) {
    return const_cast<WCHAR*>(wcsstr(static_cast<const WCHAR*>(haystack), needle));
}

WCHAR towlower(WCHAR c) {
    if (c < 0x80) {
        return c >= u'A' && c <= u'Z' ? static_cast<WCHAR>(c + 0x20) : c;
    }
    // In these ranges the small letter lies 0x20 above its capital. 0xD7 (the multiplication sign)
    // and 0x3A2 (unassigned) sit among the capitals but have no small form.
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7) || (c >= 0x391 && c <= 0x3AB && c != 0x3A2) ||
        (c >= 0x410 && c <= 0x42F) || (c >= 0xFF21 && c <= 0xFF3A)) {
        return static_cast<WCHAR>(c + 0x20);
    }
    if (c == 0x178) {
        return 0xFF;
    }
    if (c >= 0x400 && c <= 0x40F) {
        return static_cast<WCHAR>(c + 0x50);
    }
    // Capitals are even here and the small letter follows: 0x100 becomes 0x101. In evenPairs below
    // the parity is reversed: 0x139 becomes 0x13A.
    bool oddPairs = (c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177) ||
                    (c >= 0x460 && c <= 0x481) || (c >= 0x48A && c <= 0x4BF) ||
                    (c >= 0x4D0 && c <= 0x52F);
    if (oddPairs && !(c & 1)) {
        return static_cast<WCHAR>(c + 1);
    }
    bool evenPairs = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    if (evenPairs && (c & 1)) {
        return static_cast<WCHAR>(c + 1);
    }
    return c;
}

int iswspace(WCHAR c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

int _wcsicmp(const WCHAR* a, const WCHAR* b) {
    for (;; ++a, ++b) {
        int ca = towlower(*a);
        int cb = towlower(*b);
        // Once the units are equal, a zero ca means both strings have ended, and the difference
        // returned is 0.
        if (ca != cb || !ca) {
            return ca - cb;
        }
    }
}

int _wcsnicmp(const WCHAR* a, const WCHAR* b, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        int ca = towlower(a[i]);
        int cb = towlower(b[i]);
        if (ca != cb || !ca) {
            return ca - cb;
        }
    }
    return 0;
}

// As on Windows, where long is 32 bits: out-of-range values stop at the limits.
long _wtol(const WCHAR* s) {
    while (iswspace(*s)) {
        ++s;
    }
    bool negative = false;
    if (*s == u'+' || *s == u'-') {
        negative = *s == u'-';
        ++s;
    }
    std::int64_t value = 0;
    // The limit is a magnitude: 2147483648 after a minus sign, otherwise 2147483647.
    const std::int64_t limit = negative ? -static_cast<std::int64_t>(INT32_MIN) : INT32_MAX;
    for (; *s >= u'0' && *s <= u'9'; ++s) {
        value = value * 10 + (*s - u'0');
        // Clamping after each digit keeps value * 10 well inside 64 bits however many digits
        // follow.
        if (value > limit) {
            value = limit;
        }
    }
    return static_cast<long>(negative ? -value : value);
}

int _wtoi(const WCHAR* s) {
    return static_cast<int>(_wtol(s));
}
