// What the common controls' files share: how an item's text goes in and out of a message.
#pragma once

#include <algorithm>
#include <string_view>

#include "commctrl/CommCtrl.h"

namespace ce {

// Copies at most size - 1 characters and the terminator; returns the characters copied. A
// null buffer or LPSTR_TEXTCALLBACKW takes nothing.
inline int CopyText(std::u16string_view text, LPWSTR buffer, int size) {
    if (buffer == nullptr || buffer == LPSTR_TEXTCALLBACKW || size <= 0) {
        return 0;
    }
    const int n = std::min(static_cast<int>(text.size()), size - 1);
    std::copy_n(text.data(), n, buffer);
    buffer[n] = 0;
    return n;
}

// The text a message carries; NULL and LPSTR_TEXTCALLBACKW (no text kept here) are empty.
inline std::u16string_view TextOf(LPCWSTR text) {
    if (text == nullptr || text == LPSTR_TEXTCALLBACKW) {
        return {};
    }
    return text;
}

} // namespace ce
