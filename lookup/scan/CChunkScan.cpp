#include "lookup/scan/CChunkScan.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "crt/Cp949Table.h"
#include "crt/TextEncodingRule.h"
#include "kernel/Utf.h"
#include "lookup/scan/ByteScan.h"

namespace {

// Small enough to stay in the cache between the read and the search.
constexpr std::size_t kBlock = 1 << 16;

constexpr std::size_t kLineChars = 80;
constexpr std::size_t kCodeChars = 7;
constexpr std::size_t kAddressStart = 8;

// After this many hits on consecutive lines, the next lines are parsed without a search.
constexpr int kDenseLines = 4;
constexpr int kLinesInTurn = 64;

// Whether n bytes, a few at most, are alike: shorter than a call to memcmp.
bool SameBytes(const char* a, const char* b, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        if (a[i] != b[i]) {
            return false;
        }
    }
    return true;
}

// Whether a field, a few bytes long, holds the query's bytes at a place `accept` takes (called
// with each place in turn). Its first and last bytes are tried at each place before the rest;
// the field lies in a line buffer, which may be read a little past its end.
template <typename Accept>
bool HoldsBytes(const char* field, std::size_t n, std::string_view query, Accept&& accept) {
    const std::size_t m = query.size();
    if (m > n) {
        return false;
    }
    const std::size_t places = n - m + 1;
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i first = _mm_set1_epi8(query[0]);
    const __m128i last = _mm_set1_epi8(query[m - 1]);
    for (; i < places; i += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(field + i));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(field + i + m - 1));
        auto mask = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(x, first), _mm_cmpeq_epi8(y, last))));
        if (places - i < 16) {
            mask &= (1u << (places - i)) - 1;
        }
        for (; mask; mask &= mask - 1) {
            const std::size_t at = i + static_cast<std::size_t>(__builtin_ctz(mask));
            if ((m <= 2 || SameBytes(field + at + 1, query.data() + 1, m - 2)) && accept(at)) {
                return true;
            }
        }
    }
#else
    for (; i < places; ++i) {
        if (field[i] == query[0] && field[i + m - 1] == query[m - 1] &&
            (m <= 2 || SameBytes(field + i + 1, query.data() + 1, m - 2)) && accept(i)) {
            return true;
        }
    }
#endif
    return false;
}

// Whether a CP949 field holds the query's bytes where a character starts.
bool HoldsCp949(const char* field, std::size_t n, std::string_view query) {
    const auto* p = reinterpret_cast<const unsigned char*>(field);
    std::size_t character = 0;
    return HoldsBytes(field, n, query, [&](std::size_t at) {
        // No second byte is below 0x41, so such a byte ends a character.
        if (at == 0 || p[at - 1] < 0x41) {
            return true;
        }
        while (character < at) {
            character += ce::Cp949Table::Length(p + character, n - character);
        }
        return character == at;
    });
}

std::size_t Cp949Characters(const char* line, std::size_t n) {
    const auto* p = reinterpret_cast<const unsigned char*>(line);
    std::size_t characters = 0;
    for (std::size_t i = 0; i < n; i += ce::Cp949Table::Length(p + i, n - i)) {
        ++characters;
    }
    return characters;
}

// A line that one line buffer takes whole, cut by the comma rule in its bytes: the code is
// its first seven bytes and the address starts at its ninth, which must be ASCII.
class ByteLine {
  public:
    ByteLine(const char* line, const char* end) : m_line(line) {
        m_lf = end[-1] == '\n';
        const char* content = m_lf ? end - 1 : end;
        // Text mode reads CR LF as LF.
        if (m_lf && content > line && content[-1] == '\r') {
            --content;
        }
        m_bytes = static_cast<std::size_t>(content - line);
    }

    std::size_t Bytes() const { return m_bytes; }
    bool EndsInLf() const { return m_lf; }

    // Finds the commas, in `window` when it holds the whole line; false when the line has
    // fewer than four, so no dong.
    bool Cut(const ByteScan::Window& window) {
        const std::size_t stops = m_bytes <= 64 ? ByteScan::Stops(window, m_bytes, m_at, 5)
                                                : ByteScan::Stops(m_line, m_bytes, ',', m_at, 5);
        m_commas = stops;
        if (stops && m_line[m_at[stops - 1]] == 0) {
            --m_commas;
        }
        if (m_commas < 4) {
            return false;
        }
        // The cut text, and the unit at its end the address leaves out.
        if (m_commas == 5) {
            m_length = m_at[4] + 1u;
            m_addressEnd = m_at[4];
        } else if (stops > m_commas) {
            // A NUL ends the text.
            m_length = m_at[m_commas];
            m_addressEnd = m_length - 1;
        } else if (m_lf) {
            m_length = m_bytes + 1;
            m_addressEnd = m_bytes;
        } else {
            m_length = m_bytes;
            m_addressEnd = m_bytes - 1;
        }
        return true;
    }

    const char* Dong() const { return m_line + m_at[2] + 1; }
    std::size_t DongBytes() const { return m_at[3] - m_at[2] - 1u; }

    // Whether the unit the address leaves out is the blank of the fifth comma or the LF.
    bool EndsInSeparator() const { return m_addressEnd == m_bytes || m_commas == 5; }
    unsigned char LastByte() const { return static_cast<unsigned char>(m_line[m_addressEnd]); }

    // The code and the address, commas made blanks, into `text` (room for the line and LF).
    void Texts(char* text, std::string_view& code, std::string_view& address) const {
        const std::size_t copied = std::min(m_length, m_bytes);
        std::memcpy(text, m_line, copied);
        if (m_length > copied) {
            text[copied] = '\n';
        }
        for (std::size_t i = 0; i < m_commas; ++i) {
            text[m_at[i]] = ' ';
        }
        std::string_view cut(text, m_length);
        code = cut.substr(0, kCodeChars);
        address = m_addressEnd > kAddressStart
                      ? cut.substr(kAddressStart, m_addressEnd - kAddressStart)
                      : std::string_view();
    }

  private:
    const char* m_line;
    std::size_t m_bytes = 0;
    bool m_lf = false;
    unsigned short m_at[5] = {};
    std::size_t m_commas = 0;
    std::size_t m_length = 0;
    std::size_t m_addressEnd = 0;
};

// What parsing a line in its bytes needs of the encoding.
struct Utf8Form {
    // Well-formed UTF-8 takes at most three bytes a unit.
    static constexpr std::size_t kMostBytes = kLineChars * 3;
    static std::size_t Characters(const char* p, std::size_t n) {
        return ByteScan::Utf16Length(p, n);
    }
    static bool Holds(const char* field, std::size_t n, std::string_view query) {
        return HoldsBytes(field, n, query, [](std::size_t) { return true; });
    }
    // A multi-byte last character is one unit or two: the decoding path knows which.
    static bool EndKnown(const ByteLine& cut) {
        return cut.EndsInSeparator() || cut.LastByte() < 0x80;
    }
    static bool WellFormed(const char* p, std::size_t n) { return ce::IsValidUtf8(p, n); }
    static bool Give(CRowDecoder& rows, std::string_view code, std::string_view address) {
        return rows.Utf8(code, address);
    }
};

// CP949, whose second bytes never take the value of a comma, a NUL or a line end.
struct Cp949Form {
    static constexpr std::size_t kMostBytes = kLineChars * 2;
    static std::size_t Characters(const char* p, std::size_t n) { return Cp949Characters(p, n); }
    static bool Holds(const char* field, std::size_t n, std::string_view query) {
        return HoldsCp949(field, n, query);
    }
    // Where the last character begins is known only to the decoding path.
    static bool EndKnown(const ByteLine& cut) { return cut.EndsInSeparator(); }
    // Any bytes decode, a stray one as U+FFFD.
    static bool WellFormed(const char*, std::size_t) { return true; }
    static bool Give(CRowDecoder& rows, std::string_view code, std::string_view address) {
        return rows.Cp949(code, address);
    }
};

} // namespace

CChunkScan::CChunkScan(const Plan& plan, CRowSink& rows)
    : m_plan(plan), m_buffer(*plan.file, kBlock, plan.image), m_decoder(plan.encoding),
      m_rows(rows), m_pieces(plan.query, m_rows) {}

bool CChunkScan::SeekLineStart(CLineBuffer& buffer, unsigned long long to) {
    // The first line of the range follows the first LF from its first byte - 1 on; an LF at
    // to - 1 starts the next range.
    for (;;) {
        buffer.Fill();
        const std::string_view held = buffer.Buffer();
        const auto limit = static_cast<std::size_t>(
            std::min<unsigned long long>(to - 1 - buffer.Offset(), held.size()));
        if (const void* lf = std::memchr(held.data(), '\n', limit)) {
            buffer.Consume(static_cast<std::size_t>(static_cast<const char*>(lf) - held.data()) +
                           1);
            return true;
        }
        if (limit < held.size() || buffer.AtEnd()) {
            return false;
        }
        buffer.Consume(held.size());
    }
}

CChunkScan::Outcome CChunkScan::Run(unsigned long long from, unsigned long long to, Pass pass,
                                    const Progress& progress) {
    m_pieces.Reset();
    m_stopped = false;
    if (m_plan.encoding == ce::TextEncoding::Utf16LE ||
        m_plan.encoding == ce::TextEncoding::Utf16BE) {
        return RunUnits(progress);
    }
    Outcome outcome;
    const bool searching = pass == Pass::Search;
    const bool seek = from > m_plan.start;
    CLineBuffer& buffer = m_buffer;
    buffer.Start(seek ? from - 1 : from);
    if (seek && !SeekLineStart(buffer, to)) {
        outcome.readFailed = buffer.ReadFailed();
        return outcome;
    }
    // Ranges begin at the start of a line, after a BOM was told apart.
    ce::TextEncodingRule rule(ce::TextEncodingRule::From::LineStart);
    // Inside a line longer than the buffer, taken as it streams by.
    bool streaming = false;
    for (;;) {
        buffer.Fill();
        const std::string_view held = buffer.Buffer();
        const char* data = held.data();
        // Whole lines only, up to the end of the one that holds the range's last byte.
        const unsigned long long offset = buffer.Offset();
        const std::size_t tail =
            to - 1 < offset ? 0
                            : static_cast<std::size_t>(
                                  std::min<unsigned long long>(to - 1 - offset, held.size()));
        std::size_t end = 0;
        bool last = true;
        if (const void* lf = std::memchr(data + tail, '\n', held.size() - tail)) {
            end = static_cast<std::size_t>(static_cast<const char*>(lf) - data) + 1;
        } else if (buffer.AtEnd()) {
            end = held.size();
        } else {
            last = false;
            const std::size_t lf = held.rfind('\n');
            end = lf == std::string_view::npos ? 0 : lf + 1;
        }
        if (end == 0 && !last) {
            const std::size_t used = searching ? Decode(held, false) : held.size();
            if (!searching && !rule.Feed(held)) {
                outcome.valid = false;
                return outcome;
            }
            buffer.Consume(used);
            streaming = true;
        } else if (searching) {
            const char* lines = data;
            if (streaming) {
                const void* lf = std::memchr(data, '\n', end);
                lines = lf ? static_cast<const char*>(lf) + 1 : data + end;
                Decode(std::string_view(data, static_cast<std::size_t>(lines - data)), true);
            }
            Lines(lines, data + end);
            buffer.Consume(end);
            streaming = false;
        } else {
            if (!rule.Feed(held.substr(0, end))) {
                outcome.valid = false;
                return outcome;
            }
            buffer.Consume(end);
        }
        if (Stopped() || !progress()) {
            outcome.stopped = true;
            return outcome;
        }
        if (last) {
            break;
        }
    }
    if (!searching && rule.Finish() != ce::TextEncoding::Utf8) {
        outcome.valid = false;
        return outcome;
    }
    m_pieces.Finish();
    outcome.stopped = Stopped();
    outcome.readFailed = buffer.ReadFailed();
    return outcome;
}

CChunkScan::Outcome CChunkScan::RunUnits(const Progress& progress) {
    Outcome outcome;
    CLineBuffer& buffer = m_buffer;
    buffer.Start(m_plan.start);
    for (;;) {
        buffer.Fill();
        buffer.Consume(Decode(buffer.Buffer(), buffer.AtEnd()));
        if (Stopped() || !progress()) {
            outcome.stopped = true;
            return outcome;
        }
        if (buffer.AtEnd() && buffer.Buffer().empty()) {
            break;
        }
    }
    m_pieces.Finish();
    outcome.stopped = Stopped();
    outcome.readFailed = buffer.ReadFailed();
    return outcome;
}

std::size_t CChunkScan::Decode(std::string_view bytes, bool atEnd) {
    m_units.clear();
    const std::size_t used = m_decoder.Decode(bytes, m_units, atEnd);
    m_pieces.Feed(m_units);
    return used;
}

void CChunkScan::Lines(const char* from, const char* end) {
    const ByteSearch* finder = m_plan.finder;
    // Where the query is on nearly every line, lines are taken in turn for a while.
    int nextLines = 0;
    int inTurn = 0;
    for (const char* p = from; p < end && !Stopped();) {
        const char* line = p;
        const char* hit = p;
        if (inTurn) {
            --inTurn;
        } else if (finder) {
            // A line without the query's bytes has no dong that holds it.
            hit = finder->Find(p, end);
            if (!hit) {
                return;
            }
            line = hit;
            while (line > p && line[-1] != '\n') {
                --line;
            }
            nextLines = line == p ? nextLines + 1 : 0;
            if (nextLines == kDenseLines) {
                nextLines = 0;
                inTurn = kLinesInTurn;
            }
        }
        // Most lines end inside the first 64 bytes, which give their commas too.
        const auto rest = static_cast<std::size_t>(end - line);
        const ByteScan::Window window = ByteScan::Look(line, rest, ',');
        const char* lineEnd = end;
        if (window.lf) {
            lineEnd = line + __builtin_ctzll(window.lf) + 1;
        } else if (rest > 64) {
            const void* lf = std::memchr(line + 64, '\n', rest - 64);
            lineEnd = lf ? static_cast<const char*>(lf) + 1 : end;
        }
        if (!m_plan.bytes) {
            Decode(std::string_view(line, static_cast<std::size_t>(lineEnd - line)), true);
        } else if (m_plan.encoding == ce::TextEncoding::Utf8) {
            ParsedLine<Utf8Form>(line, lineEnd, window);
        } else {
            ParsedLine<Cp949Form>(line, lineEnd, window);
        }
        p = lineEnd;
    }
}

// A line that one line buffer takes whole, parsed in its bytes; any other line is decoded and
// cut into pieces.
template <typename Form>
void CChunkScan::ParsedLine(const char* line, const char* end, const ByteScan::Window& window) {
    ByteLine cut(line, end);
    const std::size_t bytes = cut.Bytes();
    const std::size_t lf = cut.EndsInLf();
    auto slow = [&] { Decode(std::string_view(line, static_cast<std::size_t>(end - line)), true); };
    // More bytes than the form takes means a line of more than 80 characters, or a file changed
    // since it was checked: only the decoding path is safe with them.
    if (bytes > Form::kMostBytes ||
        (bytes + lf > kLineChars && Form::Characters(line, bytes) + lf > kLineChars) ||
        !ByteScan::IsAscii(line, std::min(bytes, kAddressStart))) {
        slow();
        return;
    }
    if (!cut.Cut(window) || !Form::Holds(cut.Dong(), cut.DongBytes(), m_plan.queryBytes)) {
        return;
    }
    // A file read again after its check may have changed in between: a matching line that is
    // no longer well-formed takes the decoding path. An image is the bytes that were checked.
    if (!Form::EndKnown(cut) || (!m_plan.image && !Form::WellFormed(line, bytes))) {
        slow();
        return;
    }
    char text[Form::kMostBytes + 1];
    std::string_view code;
    std::string_view address;
    cut.Texts(text, code, address);
    m_stopped = !Form::Give(m_rows, code, address);
}
