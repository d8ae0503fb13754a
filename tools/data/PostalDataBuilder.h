// Turns range records into the lines of posvia.csv: one key (code, place, dong field) a line,
// its lot ranges joined, continued on further lines where they do not fit.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/RangeRecord.h"

namespace posviadata {

// The reader takes a line in pieces of this many characters, its newline included.
inline constexpr std::size_t kDataLineLimit = 80;

class PostalDataBuilder {
  public:
    // False, with a message naming the record's file and line, when its line cannot fit.
    bool Add(const RangeRecord& record, std::string& error);

    // The data file in UTF-8, sorted by code, keys of one code in input order.
    std::string Build();

    std::size_t Records() const { return m_records; }
    std::size_t Lines() const { return m_lines; }
    std::size_t Codes() const;
    std::size_t Dongs() const;

  private:
    struct Key {
        std::u16string code;
        // Everything before the detail, its comma included: "06236  ,서울,강남구,역삼동(역삼1동),".
        std::u16string head;
        std::vector<std::u16string> ranges;
    };

    std::vector<Key> m_keys;
    std::unordered_map<std::u16string, std::size_t> m_index;
    std::size_t m_records = 0;
    std::size_t m_lines = 0;
};

} // namespace posviadata
