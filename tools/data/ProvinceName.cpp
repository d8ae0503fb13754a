/*
 * Shortens a province's full Korean name by an exact search through a fixed table of pairs; the
 * result for a name in the table points into a string literal, so it stays valid for the whole
 * run.
 */
#include "data/ProvinceName.h"

namespace posviadata {

namespace {

struct Province {
    std::string_view full;
    std::string_view shortName;
};

// Both the old names and the special self-governing ones that replaced them.
constexpr Province kProvinces[] = {
    {"서울특별시", "서울"},     {"부산광역시", "부산"},     {"대구광역시", "대구"},
    {"인천광역시", "인천"},     {"광주광역시", "광주"},     {"대전광역시", "대전"},
    {"울산광역시", "울산"},     {"세종특별자치시", "세종"}, {"경기도", "경기"},
    {"강원도", "강원"},         {"강원특별자치도", "강원"}, {"충청북도", "충북"},
    {"충청남도", "충남"},       {"전라북도", "전북"},       {"전북특별자치도", "전북"},
    {"전라남도", "전남"},       {"경상북도", "경북"},       {"경상남도", "경남"},
    {"제주특별자치도", "제주"},
};

} // namespace

std::string_view ShortProvinceName(std::string_view name) {
    for (const Province& p : kProvinces) {
        if (p.full == name) {
            return p.shortName;
        }
    }
    // The caller's own view comes back here, so it is valid only as long as the caller's bytes.
    return name;
}

} // namespace posviadata
