// What a line of either range file names: the place of a code and its number range, in UTF-8.
#pragma once

#include <cstdint>
#include <string_view>

namespace posviadata {

struct RangeRecord {
    std::string_view code;
    std::string_view province;
    std::string_view provinceEnglish;
    std::string_view district;
    std::string_view districtEnglish;
    std::string_view town;
    std::string_view townEnglish;
    // 0 is none.
    std::uint32_t firstMain = 0;
    std::uint32_t firstSub = 0;
    std::uint32_t lastMain = 0;
    std::uint32_t lastSub = 0;
};

} // namespace posviadata
