/*
 * Refuses a text with a CR, an LF or U+FFFD; an empty text passes.
 */
#include "crt/LineFinder.h"

#include "kernel/Utf.h"

namespace ce {

bool LineFinder::FoundByEncoding(std::u16string_view text) {
    for (char16_t c : text) {
        if (c == u'\n' || c == u'\r' || c == kReplacementChar) {
            return false;
        }
    }
    return true;
}

} // namespace ce
