#include <cerrno>
#include <string>
#include <string_view>

#include "crt/TextReader.h"
#include "crt/TextWriter.h"
#include "crt/WCrt.h"
#include "kernel/CePath.h"
#include "kernel/Utf.h"
#include "kernel/WinBase.h"

namespace {

// What a reading mode adds to say that each line is decoded by its own bytes.
constexpr std::u16string_view kPerLine = u", ccs=LINE";

// "r" or "w", with optional 't's, and for "r" kPerLine; anything else is not a text mode we
// have.
char TextMode(const WCHAR* mode, bool& perLine) {
    if (!mode || (mode[0] != u'r' && mode[0] != u'w')) {
        return 0;
    }
    std::u16string_view rest(mode + 1);
    while (rest.starts_with(u't')) {
        rest.remove_prefix(1);
    }
    perLine = mode[0] == u'r' && rest == kPerLine;
    return rest.empty() || perLine ? static_cast<char>(mode[0]) : 0;
}

// A stream of the C library: its bytes are read as UTF-8, one character at a time, and each
// ill-formed piece becomes one U+FFFD, so no read writes past count - 1 characters.
WCHAR* ReadUtf8Line(WCHAR* buffer, int count, FILE* stream) {
    int n = 0;
    flockfile(stream);
    while (n < count - 1) {
        int c = getc_unlocked(stream);
        if (c == EOF) {
            break;
        }
        const ce::Utf8Lead lead = ce::Utf8LeadOf(static_cast<unsigned char>(c));
        if (lead.length == 4 && n > 0 && n == count - 2) {
            // No room for a surrogate pair: it starts the next read.
            ungetc(c, stream);
            break;
        }
        char32_t cp = static_cast<char32_t>(c);
        if (lead.length > 1) {
            cp &= 0x7Fu >> lead.length;
        }
        bool whole = lead.length > 0;
        for (int k = 1; whole && k < lead.length; ++k) {
            int d = getc_unlocked(stream);
            if (d == EOF || d < (k == 1 ? lead.lo : 0x80) || d > (k == 1 ? lead.hi : 0xBF)) {
                if (d != EOF) {
                    ungetc(d, stream);
                }
                whole = false;
                break;
            }
            cp = (cp << 6) | (static_cast<char32_t>(d) & 0x3F);
        }
        if (!whole || (cp >= 0x10000 && n == count - 2)) {
            // A buffer of one character cannot hold a pair either.
            buffer[n++] = ce::kReplacementChar;
        } else if (cp >= 0x10000) {
            cp -= 0x10000;
            buffer[n++] = static_cast<WCHAR>(0xD800 + (cp >> 10));
            buffer[n++] = static_cast<WCHAR>(0xDC00 + (cp & 0x3FF));
        } else {
            buffer[n++] = static_cast<WCHAR>(cp);
        }
        if (c == '\n') {
            break;
        }
    }
    funlockfile(stream);
    if (n == 0) {
        return nullptr;
    }
    buffer[n] = 0;
    return buffer;
}

} // namespace

FILE* _wfopen(const WCHAR* path, const WCHAR* mode) {
    bool perLine = false;
    switch (TextMode(mode, perLine)) {
    case 'r':
        return ce::TextReader::Open(path, perLine ? ce::TextReader::Decoding::PerLine
                                                  : ce::TextReader::Decoding::WholeText);
    case 'w':
        return ce::TextWriter::Open(path);
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        errno = EINVAL;
        return nullptr;
    }
}

WCHAR* fgetws(WCHAR* buffer, int count, FILE* stream) {
    if (!buffer || !stream || count <= 0) {
        return nullptr;
    }
    if (count == 1) {
        buffer[0] = 0;
        return buffer;
    }
    if (!ce::TextReader::IsReader(stream)) {
        return ReadUtf8Line(buffer, count, stream);
    }
    int n = 0;
    flockfile(stream);
    while (n < count - 1) {
        int lo = getc_unlocked(stream);
        if (lo == EOF) {
            break;
        }
        int hi = getc_unlocked(stream);
        if (hi == EOF) {
            break;
        }
        auto c = static_cast<WCHAR>(lo | (hi << 8));
        buffer[n++] = c;
        if (c == u'\n') {
            break;
        }
    }
    funlockfile(stream);
    if (n == 0) {
        return nullptr;
    }
    buffer[n] = 0;
    return buffer;
}

int fputws(const WCHAR* text, FILE* stream) {
    if (!text || !stream) {
        return EOF;
    }
    std::string bytes = ce::Utf16ToUtf8(text);
    if (bytes.empty()) {
        return 0;
    }
    return std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size() ? 0 : EOF;
}
