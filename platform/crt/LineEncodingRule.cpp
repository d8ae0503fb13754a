#include "crt/LineEncodingRule.h"

#include <algorithm>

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
    m_ascii = m_ascii && AllAscii(bytes);
    if (m_ascii) {
        return;
    }
    m_utf8.Feed(bytes);
    if (!m_maybeCp949) {
        return;
    }
    // Nothing in CP949 decodes to U+FFFD: one in the output is a byte that is not CP949.
    m_pending.append(bytes);
    m_decoded.clear();
    m_pending.erase(0, m_decoder.Decode(m_pending, m_decoded, false));
    m_maybeCp949 = m_decoded.find(kReplacementChar) == std::u16string::npos;
}

LineEncodingRule::Kind LineEncodingRule::EndLine() {
    Kind kind = Kind::Ascii;
    if (!m_ascii) {
        if (m_maybeCp949 && !m_pending.empty()) {
            m_decoded.clear();
            m_decoder.Decode(m_pending, m_decoded, true);
            m_maybeCp949 = m_decoded.find(kReplacementChar) == std::u16string::npos;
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
