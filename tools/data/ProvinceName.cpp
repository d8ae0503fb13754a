#include "data/ProvinceName.h"

namespace posviadata {

namespace {

struct Province {
    std::u16string_view full;
    std::u16string_view shortName;
};

// Both the old names and the special self-governing ones that replaced them.
constexpr Province kProvinces[] = {
    {u"서울특별시", u"서울"},     {u"부산광역시", u"부산"},     {u"대구광역시", u"대구"},
    {u"인천광역시", u"인천"},     {u"광주광역시", u"광주"},     {u"대전광역시", u"대전"},
    {u"울산광역시", u"울산"},     {u"세종특별자치시", u"세종"}, {u"경기도", u"경기"},
    {u"강원도", u"강원"},         {u"강원특별자치도", u"강원"}, {u"충청북도", u"충북"},
    {u"충청남도", u"충남"},       {u"전라북도", u"전북"},       {u"전북특별자치도", u"전북"},
    {u"전라남도", u"전남"},       {u"경상북도", u"경북"},       {u"경상남도", u"경남"},
    {u"제주특별자치도", u"제주"},
};

} // namespace

std::u16string ShortProvinceName(std::u16string_view name) {
    for (const Province& p : kProvinces) {
        if (p.full == name) {
            return std::u16string(p.shortName);
        }
    }
    return std::u16string(name);
}

} // namespace posviadata
