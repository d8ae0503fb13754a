#include "crt/TextFileScanner.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <unistd.h>

#include "crt/FileAccess.h"
#include "crt/LineFinder.h"
#include "crt/TextDecoder.h"
#include "kernel/Utf.h"

namespace ce {

namespace {

// Small enough to stay in the cache between the read, the check and the search.
constexpr std::size_t kBlock = 1 << 16;
// The most of one line held at once, in bytes or units; a longer line comes in parts.
constexpr std::size_t kLongestPart = 1 << 20;

// The bytes of a regular file, read in blocks.
class ByteSource {
  public:
    ByteSource(int fd, unsigned long long size)
        : m_fd(fd), m_size(static_cast<std::size_t>(size)) {}
    ~ByteSource() { close(m_fd); }

    std::size_t Read(char* to, std::size_t n) {
        std::size_t total = 0;
        while (total < n) {
            ssize_t got = read(m_fd, to + total, n - total);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            // A read error ends the text, as it ends the stream.
            if (got <= 0) {
                break;
            }
            total += static_cast<std::size_t>(got);
        }
        return total;
    }

    // The size when the scan began (a file may still grow or shrink).
    std::size_t Size() const { return m_size; }

    void Rewind() { lseek(m_fd, 0, SEEK_SET); }

  private:
    int m_fd;
    std::size_t m_size;
};

// Lines of a buffer of bytes or UTF-16 units: either the ones the finder finds or all.
template <typename Char, typename OnLine>
std::size_t ForEachLine(const Char* data, std::size_t size, bool atEnd, const LineFinder* finder,
                        OnLine&& onLine) {
    const Char* end = data + size;
    const Char* limit = end;
    if (!atEnd) {
        // Only complete lines; the rest waits for the next block.
        while (limit > data && limit[-1] != Char('\n')) {
            --limit;
        }
    }
    const Char* p = data;
    while (p < limit) {
        const Char* start = p;
        const Char* hit = p;
        if (finder) {
            hit = finder->Find(p, limit);
            if (!hit) {
                break;
            }
            start = hit;
            while (start > p && start[-1] != Char('\n')) {
                --start;
            }
        }
        const Char* lineEnd;
        if constexpr (sizeof(Char) == 1) {
            const void* lf = std::memchr(hit, '\n', static_cast<std::size_t>(limit - hit));
            lineEnd = lf ? static_cast<const Char*>(lf) : limit;
        } else {
            lineEnd = std::find(hit, limit, Char('\n'));
        }
        if (lineEnd != limit) {
            ++lineEnd;
        }
        onLine(start, static_cast<std::size_t>(lineEnd - start));
        p = lineEnd;
    }
    return static_cast<std::size_t>(limit - data);
}

// Hands a decoded line, or a part of one, to the sink, with CR LF read as LF.
void Deliver(std::u16string& line, const TextFileScanner::LineSink& sink, bool more = false) {
    std::size_t n = line.size();
    if (n >= 2 && line[n - 1] == u'\n' && line[n - 2] == u'\r') {
        line.erase(n - 2, 1);
    }
    sink(line, more);
}

// How much of a part to give now: all but a CR at its end, which may begin a CR LF.
template <typename Char> std::size_t PartLength(const Char* data, std::size_t size) {
    return size > 1 && data[size - 1] == Char('\r') ? size - 1 : size;
}

class LineScan {
  public:
    LineScan(int fd, unsigned long long size, LineFinder* finder,
             const TextFileScanner::LineSink& sink)
        : m_source(fd, size), m_finder(finder), m_sink(sink) {}

    bool Run() {
        m_buffer.resize(kBlock);
        m_filled = m_source.Read(m_buffer.data(), m_buffer.size());
        m_atEnd = m_filled < m_buffer.size();
        TextEncoding encoding = TextEncoding::Utf8;
        std::size_t bom = DetectBom(std::string_view(m_buffer.data(), m_filled), encoding);
        if (bom) {
            m_buffer.erase(0, bom);
            m_filled -= bom;
            m_buffer.resize(kBlock);
            if (encoding == TextEncoding::Utf8) {
                Bytes(TextEncoding::Utf8, false);
            } else {
                Units(encoding);
            }
            return true;
        }
        switch (Bytes(TextEncoding::Utf8, true)) {
        case Outcome::Done:
            return true;
        case Outcome::Rescan:
            Restart();
            Bytes(TextEncoding::Utf8, false);
            return true;
        case Outcome::NotUtf8:
            Restart();
            Bytes(TextEncoding::Cp949, false);
            return true;
        }
        return true;
    }

  private:
    // Moves the bytes not yet used to the front and reads more after them; returns how many
    // were kept.
    std::size_t Refill(std::size_t consumed) {
        std::size_t keep = m_filled - consumed;
        std::memmove(m_buffer.data(), m_buffer.data() + consumed, keep);
        if (keep * 2 > m_buffer.size() && m_buffer.size() < kLongestPart) {
            m_buffer.resize(m_buffer.size() * 2);
        }
        std::size_t want = m_buffer.size() - keep;
        std::size_t got = m_source.Read(m_buffer.data() + keep, want);
        m_filled = keep + got;
        m_atEnd = got < want;
        return keep;
    }

    enum class Outcome { Done, NotUtf8, Rescan };

    // The finder for one pass in the decoder's encoding, or nullptr when every line is wanted.
    const LineFinder* Prepared(TextDecoder& decoder) {
        std::string_view sample(m_buffer.data(), std::min<std::size_t>(m_filled, 1 << 16));
        return m_finder && m_finder->Prepare(decoder, sample) ? m_finder : nullptr;
    }

    void Restart() {
        m_source.Rewind();
        m_filled = m_source.Read(m_buffer.data(), m_buffer.size());
        m_atEnd = m_filled < m_buffer.size();
    }

    // A byte encoding. Tentative UTF-8 holds its lines back until the whole file proved to be
    // UTF-8 (NotUtf8 when it was not). When the held lines outgrow what reading the file once
    // more costs, they are let go and the rest is only checked: Rescan, to scan it again as
    // UTF-8.
    Outcome Bytes(TextEncoding encoding, bool tentative) {
        TextDecoder decoder(encoding);
        const LineFinder* finder = Prepared(decoder);
        Utf8Validator validator;
        // Held lines each end in their LF but for the file's last line, so they split again.
        std::string held;
        const std::size_t holdLimit =
            std::min(std::max(kBlock / 4, m_source.Size() / 16), kLongestPart);
        bool holding = tentative;
        std::u16string line;
        auto onLine = [&](const char* s, std::size_t n) {
            if (tentative) {
                if (held.size() + n > holdLimit) {
                    holding = false;
                    std::string().swap(held);
                }
                if (holding) {
                    held.append(s, n);
                }
                return;
            }
            line.clear();
            decoder.Decode(std::string_view(s, n), line, true);
            Deliver(line, m_sink);
        };
        std::size_t validated = 0;
        for (;;) {
            if (tentative) {
                if (!validator.Feed(m_buffer.data() + validated, m_filled - validated)) {
                    return Outcome::NotUtf8;
                }
            }
            std::size_t used = m_filled;
            if (!tentative) {
                used = LongLineBytes(decoder, line);
                if (!m_inLongLine) {
                    used += ForEachLine<char>(m_buffer.data() + used, m_filled - used, m_atEnd,
                                              finder, onLine);
                }
            } else if (holding) {
                used = ForEachLine<char>(m_buffer.data(), m_filled, m_atEnd, finder, onLine);
            }
            if (m_atEnd && used == m_filled) {
                break;
            }
            if (used == 0 && m_filled == m_buffer.size() && m_buffer.size() >= kLongestPart) {
                // A line the buffer cannot hold: tentative lines are let go and read again,
                // others come in parts.
                if (tentative) {
                    holding = false;
                    std::string().swap(held);
                    used = m_filled;
                } else {
                    m_inLongLine = true;
                    used = LongLineBytes(decoder, line);
                }
            }
            validated = Refill(used);
        }
        if (!tentative) {
            return Outcome::Done;
        }
        if (!validator.Finish()) {
            return Outcome::NotUtf8;
        }
        if (!holding) {
            return Outcome::Rescan;
        }
        for (std::size_t start = 0; start < held.size();) {
            const void* lf = std::memchr(held.data() + start, '\n', held.size() - start);
            const std::size_t end =
                lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - held.data()) + 1
                   : held.size();
            line.clear();
            decoder.Decode(std::string_view(held.data() + start, end - start), line, true);
            Deliver(line, m_sink);
            start = end;
        }
        return Outcome::Done;
    }

    // The rest of a line that came in parts, from the buffer's start: up to its LF, or
    // another part. Returns the bytes used.
    std::size_t LongLineBytes(TextDecoder& decoder, std::u16string& line) {
        if (!m_inLongLine) {
            return 0;
        }
        const void* lf = std::memchr(m_buffer.data(), '\n', m_filled);
        std::size_t end =
            lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - m_buffer.data()) + 1
               : m_filled;
        const bool last = lf || m_atEnd;
        if (!last) {
            end = PartLength(m_buffer.data(), end);
        }
        line.clear();
        std::size_t used = decoder.Decode(std::string_view(m_buffer.data(), end), line, last);
        Deliver(line, m_sink, !last);
        m_inLongLine = !last;
        return used;
    }

    // The same for decoded units; they are erased from text once given.
    void LongLineUnits(std::u16string& text, std::u16string& line) {
        std::size_t lf = text.find(u'\n');
        std::size_t end = lf == std::u16string::npos ? text.size() : lf + 1;
        const bool last = lf != std::u16string::npos || m_atEnd;
        if (!last) {
            end = PartLength(text.data(), end);
        }
        line.assign(text, 0, end);
        text.erase(0, end);
        Deliver(line, m_sink, !last);
        m_inLongLine = !last;
    }

    // UTF-16: the whole text is decoded to units and searched as such.
    void Units(TextEncoding encoding) {
        TextDecoder decoder(encoding);
        const LineFinder* finder = Prepared(decoder);
        std::u16string text;
        std::u16string line;
        auto onLine = [&](const char16_t* s, std::size_t n) {
            line.assign(s, n);
            Deliver(line, m_sink);
        };
        for (;;) {
            std::size_t used =
                decoder.Decode(std::string_view(m_buffer.data(), m_filled), text, m_atEnd);
            if (m_inLongLine) {
                LongLineUnits(text, line);
            }
            if (!m_inLongLine) {
                std::size_t done =
                    ForEachLine<char16_t>(text.data(), text.size(), m_atEnd, finder, onLine);
                text.erase(0, done);
                if (text.size() >= kLongestPart) {
                    m_inLongLine = true;
                    LongLineUnits(text, line);
                }
            }
            if (m_atEnd) {
                break;
            }
            Refill(used);
        }
    }

    ByteSource m_source;
    LineFinder* m_finder;
    const TextFileScanner::LineSink& m_sink;
    std::string m_buffer;
    std::size_t m_filled = 0;
    bool m_atEnd = false;
    // A line that came in parts has not ended yet.
    bool m_inLongLine = false;
};

} // namespace

bool TextFileScanner::Scan(const WCHAR* cePath, LineFinder* finder, const LineSink& sink) {
    unsigned long long size = 0;
    int fd = OpenForReading(cePath, &size);
    if (fd < 0) {
        return false;
    }
    LineScan scan(fd, size, finder, sink);
    return scan.Run();
}

} // namespace ce
