// One line of the road-name range file (도로명범위), its text fields in UTF-8.
#pragma once

#include <cstdint>
#include <string_view>

namespace posviadata {

// 범위종류: one building, the odd numbers, the even numbers, every number.
enum class RoadSpan : std::uint8_t { Building = 0, Odd = 1, Even = 2, Every = 3 };

struct RoadRecord {
    std::string_view code;
    std::string_view province;
    std::string_view provinceEnglish;
    std::string_view district;
    std::string_view districtEnglish;
    std::string_view town;
    std::string_view townEnglish;
    std::string_view road;
    std::string_view roadEnglish;
    bool underground = false;
    // 0 is none.
    std::uint32_t firstMain = 0;
    std::uint32_t firstSub = 0;
    std::uint32_t lastMain = 0;
    std::uint32_t lastSub = 0;
    RoadSpan span = RoadSpan::Every;
};

} // namespace posviadata
