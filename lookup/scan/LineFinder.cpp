/*
 * Looks at the units in order and refuses at the first barred one; an empty text passes.
 */
#include "lookup/scan/LineFinder.h"

#include "kernel/Utf.h"

bool LineFinder::FoundByEncoding(std::u16string_view text) {
    for (char16_t c : text) {
        if (c == u'\n' || c == u'\r' || c == ce::kReplacementChar) {
            return false;
        }
    }
    return true;
}
