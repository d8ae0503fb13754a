// One line of the lot-number range file (지번범위), its text fields in UTF-8.
#pragma once

#include <cstdint>
#include <string_view>

namespace posviadata {

struct LotRecord {
    std::string_view code;
    std::string_view province;
    std::string_view provinceEnglish;
    std::string_view district;
    std::string_view districtEnglish;
    std::string_view town;
    std::string_view townEnglish;
    std::string_view village;
    std::string_view adminDong;
    bool mountain = false;
    // 0 is none.
    std::uint32_t firstMain = 0;
    std::uint32_t firstSub = 0;
    std::uint32_t lastMain = 0;
    std::uint32_t lastSub = 0;
};

} // namespace posviadata
