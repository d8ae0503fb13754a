// One range of a lot or road record as the builder keeps it: a key and its numbers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace posviadata {

struct RangeEntry {
    std::uint32_t key : 28 = 0;
    // 산 for a lot, 지하 for a road.
    std::uint32_t below : 1 = 0;
    std::uint32_t road : 1 = 0;
    // A RoadSpan for a road; Every for a lot.
    std::uint32_t span : 2 = 3;
    // 0 is none.
    std::uint32_t firstMain = 0;
    std::uint32_t lastMain = 0;
    std::uint16_t firstSub = 0;
    std::uint16_t lastSub = 0;
};

// Key ids an entry can carry.
inline constexpr std::uint32_t kMaxKeys = 1u << 28;

// "산736-1∼737-22", "101∼149(홀)", "지하 1∼9": the text of a range in field 5.
void AppendRangeText(const RangeEntry& entry, std::string& out);

// " 152", " 지하 156", " 4-2" (English: " Jiha 156"): what a single building adds to its road.
void AppendBuildingText(const RangeEntry& entry, bool english, std::string& out);

// A range of one number is written as that number, whatever its span.
void Normalise(RangeEntry& entry);

// Whether two normalised entries write the same text.
bool SameRange(const RangeEntry& a, const RangeEntry& b);

// Ascending: ordinary lots or buildings above ground by main then sub number, then 산 or 지하.
bool RangeBefore(const RangeEntry& a, const RangeEntry& b);

// Characters of UTF-8 text as the data file's reader counts them (UTF-16 units).
std::size_t Utf16Length(std::string_view utf8);

} // namespace posviadata
