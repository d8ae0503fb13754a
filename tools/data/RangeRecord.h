// One line of the postal service's lot-number range file.
#pragma once

#include <cstddef>
#include <string>

namespace posviadata {

struct RangeRecord {
    std::u16string code;
    std::u16string province;
    std::u16string district;
    std::u16string town;
    std::u16string village;
    bool mountain = false;
    std::u16string adminDong;
    std::u16string firstMain;
    std::u16string firstSub;
    std::u16string lastMain;
    std::u16string lastSub;
    // Where it came from, for messages.
    const std::string* file = nullptr;
    std::size_t line = 0;
};

} // namespace posviadata
