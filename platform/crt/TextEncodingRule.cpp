/*
 * Decides an encoding in one pass over blocks. The first three bytes gather in m_head and
 * TakeStart looks for a BOM there; without one, they and all later bytes go through the UTF-8
 * validator. The first BOM or failure sets m_settled, after which Feed ignores its input and
 * Finish repeats the same answer.
 */
#include "crt/TextEncodingRule.h"

#include <algorithm>
#include <cstring>

namespace ce {

// Leaves `encoding` untouched when it returns 0.
std::size_t TextEncodingRule::Bom(std::string_view s, TextEncoding& encoding) {
    if (s.starts_with("\xEF\xBB\xBF")) {
        encoding = TextEncoding::Utf8;
        return 3;
    }
    if (s.starts_with("\xFF\xFE")) {
        encoding = TextEncoding::Utf16LE;
        return 2;
    }
    if (s.starts_with("\xFE\xFF")) {
        encoding = TextEncoding::Utf16BE;
        return 2;
    }
    return 0;
}

TextEncoding TextEncodingRule::Of(std::string_view text, std::size_t* bom) {
    TextEncodingRule rule;
    rule.Feed(text);
    const TextEncoding encoding = rule.Finish();
    if (bom) {
        *bom = rule.BomLength();
    }
    return encoding;
}

TextEncoding TextEncodingRule::OfLine(std::string_view line) {
    TextEncodingRule rule(From::LineStart);
    rule.Feed(line);
    return rule.Finish();
}

// After a line feed no BOM is looked for, so the head is skipped and bytes go straight to the
// validator.
TextEncodingRule::TextEncodingRule(From from) : m_started(from == From::LineStart) {}

void TextEncodingRule::TakeStart(std::string_view start) {
    m_started = true;
    m_bom = Bom(start, m_encoding);
    if (m_bom) {
        m_settled = true;
        return;
    }
    // The held bytes must reach the validator before the rest of the block, or a character across
    // the two would be misjudged.
    if (!m_validator.Feed(start.data(), start.size())) {
        m_encoding = TextEncoding::Cp949;
        m_settled = true;
    }
}

bool TextEncodingRule::Feed(std::string_view block) {
    if (m_settled) {
        return false;
    }
    if (!m_started) {
        // Blocks "a" and "bcd" fill the head with "abc" and leave "d" for the validator.
        const std::size_t n = std::min(sizeof m_head - m_headSize, block.size());
        std::memcpy(m_head + m_headSize, block.data(), n);
        m_headSize += n;
        block.remove_prefix(n);
        if (m_headSize < sizeof m_head) {
            return true;
        }
        TakeStart(std::string_view(m_head, m_headSize));
        if (m_settled) {
            return false;
        }
    }
    if (!m_validator.Feed(block.data(), block.size())) {
        m_encoding = TextEncoding::Cp949;
        m_settled = true;
        return false;
    }
    return true;
}

TextEncoding TextEncodingRule::Finish() {
    // A text shorter than three bytes never filled the head, so its BOM or its bytes are examined
    // only now.
    if (!m_started) {
        TakeStart(std::string_view(m_head, m_headSize));
    }
    if (!m_settled) {
        m_encoding = m_validator.Finish() ? TextEncoding::Utf8 : TextEncoding::Cp949;
        m_settled = true;
    }
    return m_encoding;
}

} // namespace ce
