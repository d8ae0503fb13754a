// Per-column sort setting of the result list, and the sort kinds.
#pragma once

#include "mfc/Afx.h"

constexpr int SORTKIND_NONE = 0;
constexpr int SORTKIND_NUMERIC = 1;
constexpr int SORTKIND_TEXT = 3;
constexpr int SORTKIND_TEXT_NOCASE = 4;
constexpr int SORTKIND_TEXT_PADDED = 5;

struct SORTCOLUMN {
    int nKind;
    // Nonzero: the next tap on the column sorts ascending.
    BOOL bAscending;
};
