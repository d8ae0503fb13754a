/*
 * Wraps one libhangul input context and turns its strings into UTF-16. Press feeds in a key and
 * reads back what it finished and what is still open. Backspace, Flush and Reset work on the same
 * context, so results depend on the keys before them.
 */
#include "shell/HangulComposer.h"

#include <hangul.h>

namespace ce {

namespace {

std::u16string ToUtf16(const ucschar* text) {
    std::u16string out;
    for (; text && *text; ++text) {
        ucschar c = *text;
        // Needs a surrogate pair: 0x1F600 less 0x10000 is 0xF600, which gives 0xD83D and 0xDE00.
        if (c >= 0x10000) {
            c -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
    }
    return out;
}

} // namespace

HangulComposer::HangulComposer() : m_context(hangul_ic_new("2")) {}

HangulComposer::~HangulComposer() {
    hangul_ic_delete(m_context);
}

HangulComposer::Step HangulComposer::Press(char key) {
    Step step;
    bool jamo = hangul_ic_process(m_context, key);
    step.commit = ToUtf16(hangul_ic_get_commit_string(m_context));
    step.preedit = ToUtf16(hangul_ic_get_preedit_string(m_context));
    if (!jamo) {
        // The cast through unsigned char keeps a negative char from widening to 0xFFxx.
        step.commit.push_back(static_cast<char16_t>(static_cast<unsigned char>(key)));
    }
    return step;
}

bool HangulComposer::Backspace() {
    return hangul_ic_backspace(m_context);
}

std::u16string HangulComposer::Flush() {
    return ToUtf16(hangul_ic_flush(m_context));
}

void HangulComposer::Reset() {
    hangul_ic_reset(m_context);
}

bool HangulComposer::Composing() const {
    return !hangul_ic_is_empty(m_context);
}

std::u16string HangulComposer::Preedit() const {
    return ToUtf16(hangul_ic_get_preedit_string(m_context));
}

std::u16string HangulComposer::Jamo(char key) {
    // A context of its own, so that asking for a label leaves a syllable being composed untouched.
    HangulComposer alone;
    if (!hangul_ic_process(alone.m_context, key)) {
        return std::u16string();
    }
    return alone.Preedit();
}

} // namespace ce
