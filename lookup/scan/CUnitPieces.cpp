/*
 * Units pass from Feed through Put into m_piece, and Parse runs at each line feed or 80th unit, or
 * from Finish for what is left. A held CR and an unfinished piece carry over from one Feed to the
 * next, so a text may be split anywhere; Finish must follow the last Feed.
 */
#include "lookup/scan/CUnitPieces.h"

CUnitPieces::CUnitPieces(std::u16string_view query, CRowDecoder& rows)
    : m_query(query), m_rows(rows) {}

void CUnitPieces::Feed(std::u16string_view units) {
    if (m_stopped) {
        return;
    }
    for (char16_t c : units) {
        // A CR waits for its successor: CR CR LF puts one CR, then LF.
        if (m_pendingCr) {
            m_pendingCr = false;
            if (c != u'\n') {
                Put(u'\r');
            }
        }
        if (c == u'\r') {
            m_pendingCr = true;
        } else {
            Put(c);
        }
    }
}

void CUnitPieces::Reset() {
    m_fill = 0;
    m_pendingCr = false;
    m_stopped = false;
}

void CUnitPieces::Finish() {
    if (m_pendingCr) {
        m_pendingCr = false;
        Put(u'\r');
    }
    if (m_fill) {
        Parse();
    }
}

void CUnitPieces::Put(char16_t c) {
    m_piece[m_fill++] = c;
    if (c == u'\n' || m_fill == kLineChars) {
        Parse();
    }
}

void CUnitPieces::Parse() {
    m_piece[m_fill] = 0;
    m_fill = 0;
    // The scan stops at the first NUL, as it stops at the terminator of the line buffer.
    char16_t* commaAt[6] = {};
    int commas = 0;
    char16_t* p = m_piece;
    for (; *p && commas < 5; ++p) {
        if (*p == u',') {
            commaAt[++commas] = p;
            *p = u' ';
        }
    }
    if (commas < 4) {
        return;
    }
    // The field between the third and fourth commas; an empty query is found in any.
    const char16_t* dong = commaAt[3] + 1;
    std::u16string_view field(dong, static_cast<std::size_t>(commaAt[4] - dong));
    if (field.find(m_query) == std::u16string_view::npos) {
        return;
    }
    // After the fifth comma the text is cut; else the scan stopped at its end.
    const std::size_t length = static_cast<std::size_t>(p - m_piece);
    std::u16string_view text(m_piece, length);
    // For length 20 the texts are units 0 to 6 and 8 to 18; below 9, length - 9 would wrap. Once
    // stopped, the short circuit keeps later pieces of the same Feed from the sink.
    m_stopped =
        m_stopped || !m_rows.Units(text.substr(0, 7), length < 10 ? std::u16string_view()
                                                                  : text.substr(8, length - 9));
}
