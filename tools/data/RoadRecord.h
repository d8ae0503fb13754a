// One line of the road-name range file (도로명범위), its text fields in UTF-8.
#pragma once

#include <cstdint>
#include <string_view>

#include "data/RangeRecord.h"

namespace posviadata {

// 범위종류: one building, the odd numbers, the even numbers, every number.
enum class RoadSpan : std::uint8_t { Building = 0, Odd = 1, Even = 2, Every = 3 };

struct RoadRecord : RangeRecord {
    std::string_view road;
    std::string_view roadEnglish;
    bool underground = false;
    RoadSpan span = RoadSpan::Every;
};

} // namespace posviadata
