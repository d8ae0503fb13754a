/*
 * Opens a file for reading and hands back a C library stream whose bytes are native UTF-16 text
 * with CR LF turned into LF. Open first reads ahead to choose the encoding and, when asked, maps
 * where it changes from line to line; only then does it wrap the reader in fopencookie. From there
 * the C library pulls data through CookieRead, which has Fill read a block, DecodeRaw turn it into
 * UTF-16 and Emit fold the line ends into m_out. A locked set of open streams lets other code tell
 * these streams from ordinary ones until they are closed.
 */
#include "crt/TextReader.h"

#include <cerrno>
#include <cstring>
#include <mutex>
#include <unistd.h>
#include <unordered_set>

#include "crt/FileAccess.h"
#include "crt/LineEncodingRule.h"
#include "crt/TextEncodingRule.h"
#include "kernel/WinBase.h"

namespace ce {

namespace {

std::mutex& RegistryLock() {
    static std::mutex lock;
    return lock;
}

// Hold RegistryLock around every use of this set; streams may be opened and closed on different
// threads.
std::unordered_set<FILE*>& Registry() {
    static std::unordered_set<FILE*> streams;
    return streams;
}

// The encoding of a regular file, read ahead and rewound past its BOM.
bool DetectFromFile(int fd, TextEncoding& encoding) {
    TextEncodingRule rule;
    char chunk[1 << 16];
    off_t offset = 0;
    for (;;) {
        ssize_t got = pread(fd, chunk, sizeof chunk, offset);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        // Failing on the very first block means nothing can be read, so the open itself fails,
        // with errno left for the caller.
        if (got < 0 && offset == 0) {
            return false;
        }
        if (got <= 0) {
            break;
        }
        offset += got;
        if (!rule.Feed(std::string_view(chunk, static_cast<std::size_t>(got)))) {
            break;
        }
    }
    encoding = rule.Finish();
    return lseek(fd, static_cast<off_t>(rule.BomLength()), SEEK_SET) >= 0;
}

// Calls take(start, kind) for each line that is not ASCII, in file order, until it returns
// false; false on a read error.
template <typename Take> bool ForEachLine(int fd, Take take) {
    LineEncodingRule rule;
    off_t lineStart = 0;
    off_t offset = 0;
    char chunk[1 << 16];
    for (;;) {
        // pread leaves the descriptor's position alone, so Fill later starts reading where
        // DetectFromFile put it.
        ssize_t got = pread(fd, chunk, sizeof chunk, offset);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return false;
        }
        const std::string_view bytes(chunk, static_cast<std::size_t>(got));
        for (std::size_t at = 0; at < bytes.size();) {
            const std::size_t lf = bytes.find('\n', at);
            const std::size_t end = lf == std::string_view::npos ? bytes.size() : lf + 1;
            rule.Feed(bytes.substr(at, end - at));
            at = end;
            // The line goes on in the next block: the rule keeps what it was fed, and lineStart
            // stays put. With "ab\ncd" at offset 0, "ab\n" ends a line, lineStart becomes 3, and
            // "cd" waits for its LF.
            if (lf == std::string_view::npos) {
                continue;
            }
            const LineEncodingRule::Kind kind = rule.EndLine();
            if (kind != LineEncodingRule::Kind::Ascii && !take(lineStart, kind)) {
                return true;
            }
            lineStart = offset + static_cast<off_t>(end);
        }
        offset += got;
        if (got == 0) {
            const LineEncodingRule::Kind kind = rule.EndLine();
            if (kind != LineEncodingRule::Kind::Ascii) {
                take(lineStart, kind);
            }
            return true;
        }
    }
}

} // namespace

FILE* TextReader::Open(const WCHAR* cePath, Decoding decoding) {
    int fd = OpenForReading(cePath);
    if (fd < 0) {
        return nullptr;
    }
    TextEncoding encoding = TextEncoding::Utf8;
    if (!DetectFromFile(fd, encoding)) {
        // The error is taken before close, which may change errno.
        SetLastErrorFromErrno(errno);
        close(fd);
        return nullptr;
    }
    auto* reader = new TextReader(fd, encoding);
    // CP949 by the rule means no BOM and not UTF-8 throughout: only then do lines differ.
    if (decoding == Decoding::PerLine && encoding == TextEncoding::Cp949 &&
        !reader->FindLineRuns()) {
        SetLastErrorFromErrno(errno);
        delete reader;
        return nullptr;
    }
    // Without a seek function the stream can only be read forward, which the decoding state
    // depends on.
    cookie_io_functions_t io{};
    io.read = &TextReader::CookieRead;
    io.close = &TextReader::CookieClose;
    FILE* stream = fopencookie(reader, "r", io);
    if (!stream) {
        delete reader;
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::lock_guard guard(RegistryLock());
    Registry().insert(stream);
    reader->m_stream = stream;
    return stream;
}

bool TextReader::IsReader(FILE* stream) {
    std::lock_guard guard(RegistryLock());
    return Registry().count(stream) != 0;
}

TextReader::TextReader(int fd, TextEncoding encoding) : m_fd(fd), m_current(encoding) {}

// Records a run only where the encoding changes. If lines at 10 and 25 are UTF-8 and one at 40 is
// CP949, the runs are {10, UTF-8} and {40, CP949}. ASCII lines are not reported, so they simply
// stay in the run before them.
bool TextReader::FindLineRuns() {
    bool utf8Only = false;
    if (!ForEachLine(m_fd, [&](off_t start, LineEncodingRule::Kind kind) {
            utf8Only = utf8Only || kind == LineEncodingRule::Kind::Utf8Only;
            const TextEncoding encoding = LineEncodingRule::EncodingOf(kind, true);
            if (encoding != (m_runs.empty() ? m_current : m_runs.back().encoding)) {
                m_runs.push_back({start, encoding});
            }
            return true;
        })) {
        return false;
    }
    // Without a line that can only be UTF-8, every line reads as CP949, as the whole file does.
    if (!utf8Only) {
        m_runs.clear();
    }
    return true;
}

void TextReader::DecodeRaw(std::u16string& decoded) {
    std::size_t at = 0;
    while (at < m_raw.size()) {
        // Runs are in file offsets, so m_rawStart must match the file; it may start at 0 because
        // runs exist only for files without a BOM.
        const off_t here = m_rawStart + static_cast<off_t>(at);
        while (m_nextRun < m_runs.size() && m_runs[m_nextRun].start <= here) {
            m_current = m_runs[m_nextRun++].encoding;
        }
        // Up to where the next run begins, at the start of a line: decoded whole there.
        std::size_t end = m_raw.size();
        bool complete = m_atEnd;
        // With 100 bytes held from offset 0 and a run at 40, bytes 0 to 39 are decoded first as a
        // complete piece, then the loop switches encoding for the rest.
        if (m_nextRun < m_runs.size() &&
            m_runs[m_nextRun].start - here < static_cast<off_t>(m_raw.size() - at)) {
            end = at + static_cast<std::size_t>(m_runs[m_nextRun].start - here);
            complete = true;
        }
        const std::string_view piece = std::string_view(m_raw).substr(at, end - at);
        at += TextDecoder(m_current).Decode(piece, decoded, complete);
        if (at < end) {
            // An incomplete sequence at the end: it waits for the next read.
            break;
        }
    }
    m_raw.erase(0, at);
    m_rawStart += static_cast<off_t>(at);
}

TextReader::~TextReader() {
    if (m_fd >= 0) {
        close(m_fd);
    }
}

// A CR is held back until the next character shows whether it belongs to a CR LF, even when that
// comes in a later block. CR CR LF gives CR LF.
void TextReader::Emit(const std::u16string& decoded) {
    for (char16_t c : decoded) {
        if (m_pendingCr) {
            m_pendingCr = false;
            if (c == u'\n') {
                m_out.push_back(u'\n');
                continue;
            }
            m_out.push_back(u'\r');
        }
        if (c == u'\r') {
            m_pendingCr = true;
        } else {
            m_out.push_back(c);
        }
    }
}

bool TextReader::Fill() {
    // A block may yield no text, such as a lone CR or part of a character. Returning then would
    // look like the end of the file to CookieRead.
    while (m_out.empty() && !m_atEnd) {
        char chunk[65536];
        ssize_t n;
        do {
            n = read(m_fd, chunk, sizeof chunk);
        } while (n < 0 && errno == EINTR);
        // A read error ends the text as the end of the file would.
        const std::size_t got = n > 0 ? static_cast<std::size_t>(n) : 0;
        m_atEnd = got == 0;
        m_raw.append(chunk, got);
        std::u16string decoded;
        DecodeRaw(decoded);
        Emit(decoded);
        if (m_atEnd && m_pendingCr) {
            m_pendingCr = false;
            m_out.push_back(u'\r');
        }
    }
    return !m_out.empty();
}

ssize_t TextReader::CookieRead(void* cookie, char* buffer, std::size_t size) {
    auto* self = static_cast<TextReader*>(cookie);
    std::size_t copied = 0;
    while (copied < size && self->Fill()) {
        // m_outBytes counts bytes, since a read may stop inside a UTF-16 unit: of 4 units, a read
        // of 5 bytes leaves 3 for the next.
        std::size_t available = self->m_out.size() * 2 - self->m_outBytes;
        std::size_t n = std::min(available, size - copied);
        std::memcpy(buffer + copied,
                    reinterpret_cast<const char*>(self->m_out.data()) + self->m_outBytes, n);
        copied += n;
        self->m_outBytes += n;
        if (self->m_outBytes == self->m_out.size() * 2) {
            self->m_out.clear();
            self->m_outBytes = 0;
        }
    }
    return static_cast<ssize_t>(copied);
}

int TextReader::CookieClose(void* cookie) {
    auto* self = static_cast<TextReader*>(cookie);
    {
        std::lock_guard guard(RegistryLock());
        // Removed while fclose still owns the stream, so a later stream at the same address is not
        // mistaken for a reader.
        Registry().erase(self->m_stream);
    }
    delete self;
    return 0;
}

} // namespace ce
