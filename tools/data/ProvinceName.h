// The short form of a province (시도) name, as the data file writes it.
#pragma once

#include <string_view>

namespace posviadata {

// 서울특별시 -> 서울, 전북특별자치도 -> 전북; a name not known is returned whole. UTF-8.
std::string_view ShortProvinceName(std::string_view name);

} // namespace posviadata
