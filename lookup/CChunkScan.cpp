#include "lookup/CChunkScan.h"

#include <algorithm>
#include <cstring>

#include "crt/ByteScan.h"
#include "crt/TextEncodingRule.h"
#include "kernel/Utf.h"
#include "lookup/CUnitPieces.h"

namespace {

// Small enough to stay in the cache between the read, the check and the search.
constexpr std::size_t kBlock = 1 << 16;
// The byte scans read up to this far past the bytes they look at.
constexpr std::size_t kSlack = 64;

constexpr std::size_t kLineChars = 80;
constexpr std::size_t kCodeChars = 7;
constexpr std::size_t kAddressStart = 8;

// After this many hits on consecutive lines, the next lines are parsed without a search.
constexpr int kDenseLines = 4;
constexpr int kLinesInTurn = 64;

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// Whether a field, a few bytes long, holds the query.
bool Holds(const char* field, std::size_t n, std::string_view query) {
    const std::size_t m = query.size();
    if (m > n) {
        return false;
    }
    const char first = query[0];
    for (std::size_t i = 0; i + m <= n; ++i) {
        if (field[i] != first) {
            continue;
        }
        std::size_t j = 1;
        while (j < m && field[i + j] == query[j]) {
            ++j;
        }
        if (j == m) {
            return true;
        }
    }
    return false;
}

} // namespace

CChunkScan::CChunkScan(const Plan& plan) : m_plan(plan), m_buffer(kBlock + kSlack, '\0') {
    if (!plan.bytes) {
        m_decoder = std::make_unique<ce::TextDecoder>(plan.encoding);
    }
}

CChunkScan::~CChunkScan() = default;

std::size_t CChunkScan::Read(unsigned long long at, std::size_t keep, bool& atEnd) {
    const std::size_t want = kBlock - keep;
    const std::size_t got = m_plan.file->ReadAt(at, m_buffer.data() + keep, want);
    atEnd = at + got >= m_plan.file->Size();
    if (!atEnd && got < want) {
        m_readFailed = true;
        atEnd = true;
    }
    return keep + got;
}

CChunkScan::Outcome CChunkScan::Run(unsigned long long from, unsigned long long to, Pass pass,
                                    CRecordRows& rows, std::size_t most, const Hand& hand) {
    m_rows = &rows;
    m_readFailed = false;
    Outcome outcome;
    if (m_plan.encoding == ce::TextEncoding::Utf16LE ||
        m_plan.encoding == ce::TextEncoding::Utf16BE) {
        return RunUnits(rows, most, hand);
    }
    CUnitPieces pieces(m_plan.query, rows);
    m_pieces = &pieces;
    const bool checking = pass != Pass::Search;
    const bool searching = pass != Pass::Check;
    // The rows of a long line would grow with it: past `most` they are handed over.
    auto full = [&] {
        if (rows.Bytes() <= most) {
            return false;
        }
        if (pass == Pass::CheckAndSearch) {
            outcome.overflow = true;
            return true;
        }
        outcome.stopped = !hand();
        return outcome.stopped;
    };
    // The range begins at the start of a line; the caller has told a BOM apart already.
    ce::TextEncodingRule rule(ce::TextEncodingRule::From::LineStart);
    // A line starts after each LF: the first one here follows the first LF from from - 1 on,
    // and an LF at to - 1 starts the next range.
    bool seeking = from > m_plan.start;
    unsigned long long bufferAt = seeking ? from - 1 : from;
    char* buffer = m_buffer.data();
    std::size_t filled = 0;
    std::size_t used = 0;
    // Inside a line longer than the buffer, parsed as it streams by.
    bool streaming = false;
    for (;;) {
        std::memmove(buffer, buffer + used, filled - used);
        bufferAt += used;
        filled -= used;
        bool atEnd = false;
        filled = Read(bufferAt + filled, filled, atEnd);
        if (seeking) {
            const auto limit =
                static_cast<std::size_t>(std::min<unsigned long long>(to - 1 - bufferAt, filled));
            const void* lf = std::memchr(buffer, '\n', limit);
            if (!lf && (limit < filled || atEnd)) {
                outcome.readFailed = m_readFailed;
                return outcome;
            }
            used =
                lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - buffer) + 1 : filled;
            seeking = !lf;
            continue;
        }
        // Complete lines only, up to the end of the line that holds the range's last byte.
        std::size_t end = kNone;
        bool last = false;
        const std::size_t tail =
            to - 1 < bufferAt
                ? 0
                : static_cast<std::size_t>(std::min<unsigned long long>(to - 1 - bufferAt, filled));
        if (const void* lf = std::memchr(buffer + tail, '\n', filled - tail)) {
            end = static_cast<std::size_t>(static_cast<const char*>(lf) - buffer) + 1;
            last = true;
        } else if (atEnd) {
            end = filled;
            last = true;
        } else {
            for (std::size_t i = filled; i > 0; --i) {
                if (buffer[i - 1] == '\n') {
                    end = i;
                    break;
                }
            }
        }
        if (end == kNone) {
            used = filled;
            if (searching) {
                Decode(buffer, filled, false, &used);
            }
            if (checking && !rule.Feed(std::string_view(buffer, used))) {
                outcome.valid = false;
                return outcome;
            }
            if (full()) {
                return outcome;
            }
            streaming = true;
            continue;
        }
        if (checking && !rule.Feed(std::string_view(buffer, end))) {
            outcome.valid = false;
            return outcome;
        }
        if (searching) {
            const char* lines = buffer;
            if (streaming) {
                const void* lf = std::memchr(buffer, '\n', end);
                lines = lf ? static_cast<const char*>(lf) + 1 : buffer + end;
                Decode(buffer, static_cast<std::size_t>(lines - buffer), true);
            }
            Lines(lines, buffer + end);
            if (full()) {
                return outcome;
            }
        }
        streaming = false;
        used = end;
        if (last) {
            break;
        }
    }
    if (checking && rule.Finish() != ce::TextEncoding::Utf8) {
        outcome.valid = false;
        return outcome;
    }
    pieces.Finish();
    m_pieces = nullptr;
    outcome.readFailed = m_readFailed;
    return outcome;
}

CChunkScan::Outcome CChunkScan::RunUnits(CRecordRows& rows, std::size_t most, const Hand& hand) {
    Outcome outcome;
    CUnitPieces pieces(m_plan.query, rows);
    m_pieces = &pieces;
    unsigned long long bufferAt = m_plan.start;
    std::size_t filled = 0;
    std::size_t used = 0;
    for (;;) {
        std::memmove(m_buffer.data(), m_buffer.data() + used, filled - used);
        bufferAt += used;
        filled -= used;
        bool atEnd = false;
        filled = Read(bufferAt + filled, filled, atEnd);
        Decode(m_buffer.data(), filled, atEnd, &used);
        if (rows.Bytes() > most && !hand()) {
            outcome.stopped = true;
            return outcome;
        }
        if (atEnd) {
            break;
        }
    }
    pieces.Finish();
    m_pieces = nullptr;
    outcome.readFailed = m_readFailed;
    return outcome;
}

void CChunkScan::Decode(const char* from, std::size_t n, bool atEnd, std::size_t* used) {
    m_units.clear();
    std::string_view bytes(from, n);
    const std::size_t took = m_decoder ? m_decoder->Decode(bytes, m_units, atEnd)
                                       : ce::DecodeUtf8(bytes, m_units, atEnd);
    if (used) {
        *used = took;
    }
    m_pieces->Feed(m_units);
}

void CChunkScan::Lines(const char* from, const char* end) {
    const ce::ByteSearch* finder = m_plan.finder;
    // Where the query is on nearly every line, lines are taken in turn for a while.
    int nextLines = 0;
    int inTurn = 0;
    for (const char* p = from; p < end;) {
        const char* line = p;
        const char* hit = p;
        if (inTurn) {
            --inTurn;
        } else if (finder) {
            // A line without the query has no dong that holds it.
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
        const void* lf = std::memchr(hit, '\n', static_cast<std::size_t>(end - hit));
        const char* lineEnd = lf ? static_cast<const char*>(lf) + 1 : end;
        if (m_plan.bytes) {
            Utf8Line(line, lineEnd);
        } else {
            Decode(line, static_cast<std::size_t>(lineEnd - line), true);
        }
        p = lineEnd;
    }
}

// A line of well-formed UTF-8 that one line buffer takes whole, parsed in its bytes; any other
// line is decoded and cut into pieces.
void CChunkScan::Utf8Line(const char* line, const char* end) {
    const bool lf = end[-1] == '\n';
    const char* content = lf ? end - 1 : end;
    if (lf && content > line && content[-1] == '\r') {
        --content;
    }
    const auto bytes = static_cast<std::size_t>(content - line);
    auto slow = [&] { Decode(line, static_cast<std::size_t>(end - line), true); };
    // Well-formed UTF-8 takes at most three bytes a unit; more means the bytes changed since
    // they were checked, and only the decoding path is safe with them.
    if (bytes > kLineChars * 3 ||
        (bytes + lf > kLineChars && ce::ByteScan::Utf16Length(line, bytes) + lf > kLineChars)) {
        slow();
        return;
    }
    // The code and the address start where the bytes are the characters.
    if (!ce::ByteScan::IsAscii(line, std::min(bytes, kAddressStart))) {
        slow();
        return;
    }
    unsigned short at[5];
    const std::size_t stops = ce::ByteScan::Stops(line, bytes, ',', at, 5);
    std::size_t commas = stops;
    if (stops && line[at[stops - 1]] == 0) {
        --commas;
    }
    if (commas < 4) {
        return;
    }
    if (!Holds(line + at[2] + 1, at[3] - at[2] - 1u, m_plan.queryBytes)) {
        return;
    }
    // The cut text and the character its last unit belongs to, which the address leaves out.
    std::size_t length = 0;
    std::size_t addressEnd = 0;
    if (commas == 5) {
        length = at[4] + 1u;
        addressEnd = at[4];
    } else if (stops > commas) {
        // A NUL ends the text.
        length = at[commas];
        addressEnd = length - 1;
    } else if (lf) {
        length = bytes + 1;
        addressEnd = bytes;
    } else {
        length = bytes;
        addressEnd = bytes - 1;
    }
    if (addressEnd < bytes && static_cast<unsigned char>(line[addressEnd]) >= 0x80) {
        slow();
        return;
    }
    char text[kLineChars * 3 + 1];
    const std::size_t copied = std::min(length, bytes);
    std::memcpy(text, line, copied);
    if (length > copied) {
        text[copied] = '\n';
    }
    for (std::size_t i = 0; i < commas; ++i) {
        text[at[i]] = ' ';
    }
    std::string_view cut(text, length);
    m_rows->AddUtf8(cut.substr(0, kCodeChars),
                    addressEnd > kAddressStart
                        ? cut.substr(kAddressStart, addressEnd - kAddressStart)
                        : std::string_view());
}
