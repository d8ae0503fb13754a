/*
 * Tests each line as UTF-8 and as CP949 side by side, and names its kind when the line ends. Feed
 * may cut a character anywhere: m_utf8 and m_pending carry the state from block to block. EndLine
 * resets them all, so one object serves line after line.
 */
#include "crt/LineEncodingRule.h"

#include <algorithm>

#include "crt/Cp949Table.h"
#include "kernel/Utf.h"

namespace ce {

namespace {

bool AllAscii(std::string_view bytes) {
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

} // namespace

void LineEncodingRule::Feed(std::string_view bytes) {
    if (bytes.empty()) {
        return;
    }
    // ASCII blocks before the first other byte are fed to neither check, since they leave nothing
    // pending in either encoding.
    m_ascii = m_ascii && AllAscii(bytes);
    if (m_ascii) {
        return;
    }
    m_utf8.Feed(bytes);
    if (!m_maybeCp949) {
        return;
    }
    m_pending.append(bytes);
    // At most one byte stays, a possible lead: C3 at the end of a block waits for BB in the next.
    m_pending.erase(0, CheckCp949(false));
}

// Nothing in CP949 decodes to U+FFFD: one is a byte that is not CP949.
std::size_t LineEncodingRule::CheckCp949(bool atEnd) {
    return Cp949Table::Decode(m_pending, atEnd, [&](char16_t c) {
        m_maybeCp949 = m_maybeCp949 && c != kReplacementChar;
    });
}

LineEncodingRule::Kind LineEncodingRule::EndLine() {
    Kind kind = Kind::Ascii;
    if (!m_ascii) {
        // A lead byte still waiting when the line ends has no partner, so it rules CP949 out.
        if (m_maybeCp949 && !m_pending.empty()) {
            CheckCp949(true);
        }
        const bool utf8 = m_utf8.Finish() == TextEncoding::Utf8;
        kind = utf8 ? (m_maybeCp949 ? Kind::Both : Kind::Utf8Only)
                    : (m_maybeCp949 ? Kind::Cp949Only : Kind::Neither);
    }
    m_utf8 = TextEncodingRule(TextEncodingRule::From::LineStart);
    m_pending.clear();
    m_ascii = true;
    m_maybeCp949 = true;
    return kind;
}

TextEncoding LineEncodingRule::EncodingOf(Kind kind, bool textHasUtf8Only) {
    switch (kind) {
    case Kind::Utf8Only:
        return TextEncoding::Utf8;
    case Kind::Cp949Only:
    case Kind::Neither:
        return TextEncoding::Cp949;
    case Kind::Ascii:
    case Kind::Both:
        break;
    }
    return textHasUtf8Only ? TextEncoding::Utf8 : TextEncoding::Cp949;
}

} // namespace ce
