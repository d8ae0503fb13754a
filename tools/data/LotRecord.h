// One line of the lot-number range file (지번범위), its text fields in UTF-8.
#pragma once

#include <string_view>

#include "data/RangeRecord.h"

namespace posviadata {

struct LotRecord : RangeRecord {
    std::string_view village;
    std::string_view adminDong;
    bool mountain = false;
};

} // namespace posviadata
