// The two range files posvia-data reads, told apart by their header or their field count.
#pragma once

#include <cstddef>

namespace posviadata {

enum class RangeKind { Unknown, Lot, Road };

inline constexpr std::size_t kLotFieldCount = 14;
inline constexpr std::size_t kRoadFieldCount = 15;

} // namespace posviadata
