// What the list view's files share: its metrics.
#pragma once

#include "commctrl/CommCtrlInternal.h"

namespace ce::listview {

constexpr int kRowGap = 4;      // row height = font height + this
constexpr int kLabelMargin = 2; // text inset inside the column-0 label
constexpr int kCellMargin = 6;  // text inset inside the other cells
constexpr int kAutoSizeMargin = 12;

} // namespace ce::listview
