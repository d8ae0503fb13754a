// What the list view's files share: its metrics and how it copies item texts.
#pragma once

#include <algorithm>
#include <string_view>

#include "commctrl/CommCtrl.h"

namespace ce::listview {

constexpr int kRowGap = 4;      // row height = font height + this
constexpr int kLabelMargin = 2; // text inset inside the column-0 label
constexpr int kCellMargin = 6;  // text inset inside the other cells
constexpr int kAutoSizeMargin = 12;

inline int CopyText(std::u16string_view text, LPWSTR buffer, int size) {
    if (buffer == nullptr || buffer == LPSTR_TEXTCALLBACKW || size <= 0) {
        return 0;
    }
    const int n = std::min(static_cast<int>(text.size()), size - 1);
    std::copy_n(text.data(), n, buffer);
    buffer[n] = 0;
    return n;
}

inline std::u16string_view TextOf(LPCWSTR text) {
    if (text == nullptr || text == LPSTR_TEXTCALLBACKW) {
        return {};
    }
    return text;
}

} // namespace ce::listview
