#include <gtest/gtest.h>

#include <string>

#include "crt/Cp949Table.h"
#include "kernel/Utf.h"

namespace {

using ce::Cp949Table;

// What Decode gives at the end of a text, encoded as UTF-8: the rule ToUtf8 keeps.
std::string ByUnits(const std::string& bytes) {
    std::u16string units;
    Cp949Table::Decode(bytes, true, [&](char16_t c) { units.push_back(c); });
    std::string utf8;
    ce::EncodeUtf8(units, utf8);
    return utf8;
}

std::string ByTable(const std::string& bytes) {
    std::string out(3 * bytes.size() + 1, '\0');
    out.resize(static_cast<std::size_t>(Cp949Table::ToUtf8(bytes, out.data()) - out.data()));
    return out;
}

// Every lead with every second byte, alone and between ASCII, as Decode has them.
TEST(Cp949Table, ToUtf8AgreesWithDecodeForEveryPair) {
    for (unsigned lead = 0x80; lead <= 0xFF; ++lead) {
        for (unsigned trail = 0; trail <= 0xFF; ++trail) {
            const std::string pair{static_cast<char>(lead), static_cast<char>(trail)};
            ASSERT_EQ(ByTable(pair), ByUnits(pair)) << std::hex << lead << ' ' << trail;
            const std::string framed = "a" + pair + "1";
            ASSERT_EQ(ByTable(framed), ByUnits(framed)) << std::hex << lead << ' ' << trail;
        }
    }
}

TEST(Cp949Table, ToUtf8ReplacesWhatMakesNoPair) {
    struct Case {
        std::string bytes;
        std::string utf8;
    };
    const Case cases[] = {
        {"", ""},
        {"\xB0\xA1", "\xEA\xB0\x80"},                       // 가
        {"\xB0", "\xEF\xBF\xBD"},                           // a lead at the end
        {"\xB0\n", "\xEF\xBF\xBD\n"},                       // never swallows a LF
        {"\x80\xB0\xA1", "\xEF\xBF\xBD\xEA\xB0\x80"},       // no lead
        {"\xFF\xA1", "\xEF\xBF\xBD\xEF\xBF\xBD"},           // 0xFF leads nothing
        {"135-0\xB5\xBF", "135-0\xEB\x8F\x99"},             // ASCII, then 동
        {"\xA1\xA1 \xB5\xBF", "\xE3\x80\x80 \xEB\x8F\x99"}, // U+3000, a blank
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ByTable(c.bytes), c.utf8) << c.bytes;
        EXPECT_EQ(ByUnits(c.bytes), c.utf8) << c.bytes;
    }
}

} // namespace
