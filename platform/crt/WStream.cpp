#include <cerrno>
#include <string>

#include "crt/TextReader.h"
#include "crt/TextWriter.h"
#include "crt/WCrt.h"
#include "kernel/CePath.h"
#include "kernel/Utf.h"
#include "kernel/WinBase.h"

namespace {

// "r" or "w", with an optional 't'; anything else is not a text mode we have.
char TextMode(const WCHAR* mode) {
    if (!mode || (mode[0] != u'r' && mode[0] != u'w')) {
        return 0;
    }
    for (const WCHAR* p = mode + 1; *p; ++p) {
        if (*p != u't') {
            return 0;
        }
    }
    return static_cast<char>(mode[0]);
}

// A stream of the C library: its bytes are read as UTF-8.
WCHAR* ReadUtf8Line(WCHAR* buffer, int count, FILE* stream) {
    int n = 0;
    flockfile(stream);
    while (n < count - 1) {
        int c = getc_unlocked(stream);
        if (c == EOF) {
            break;
        }
        std::string bytes(1, static_cast<char>(c));
        int length = c < 0xC0 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        if (length == 4 && n == count - 2) {
            // No room for a surrogate pair: it starts the next read.
            ungetc(c, stream);
            break;
        }
        while (static_cast<int>(bytes.size()) < length) {
            int d = getc_unlocked(stream);
            if (d == EOF) {
                break;
            }
            if ((d & 0xC0) != 0x80) {
                ungetc(d, stream);
                break;
            }
            bytes.push_back(static_cast<char>(d));
        }
        std::u16string decoded;
        ce::DecodeUtf8(bytes, decoded, true);
        for (char16_t u : decoded) {
            buffer[n++] = u;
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
    switch (TextMode(mode)) {
    case 'r':
        return ce::TextReader::Open(path);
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
