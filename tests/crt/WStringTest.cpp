/*
 * Checks the wide-string functions from crt/WCrt.h on char16_t text, where a length or position
 * counts UTF-16 code units. The first tests copy, search and compare Hangul and ASCII strings; the
 * later ones cover case folding and number parsing. The tests share no state, so they can run in
 * any order.
 */
#include <gtest/gtest.h>

#include "crt/WCrt.h"

namespace {

TEST(WString, CopyConcatenateAndMeasure) {
    char16_t buffer[16];
    wcscpy(buffer, u"역삼");
    wcscat(buffer, u"1동");
    EXPECT_EQ(wcslen(buffer), 4u);
    EXPECT_EQ(std::u16string(buffer), u"역삼1동");
    // Left uninitialised, so the zero at index 5 must come from wcsncpy, which pads indices 2 to 5
    // after copying "ab".
    char16_t padded[6];
    wcsncpy(padded, u"ab", 6);
    EXPECT_EQ(padded[1], u'b');
    EXPECT_EQ(padded[5], 0);
}

TEST(WString, SearchesCompareCodeUnits) {
    const char16_t* text = u"서울 강남구 역삼1동";
    EXPECT_EQ(wcsstr(text, u"역삼"), text + 7);
    EXPECT_EQ(wcsstr(text, u"역삼2"), nullptr);
    EXPECT_EQ(wcsstr(text, u""), text);
    EXPECT_EQ(wcschr(text, u' '), text + 2);
    EXPECT_EQ(wcsrchr(text, u' '), text + 6);
    // Searching for 0 finds the terminator itself rather than giving null.
    EXPECT_EQ(wcschr(text, 0), text + wcslen(text));
    EXPECT_LT(wcscmp(u"가", u"나"), 0);
    EXPECT_GT(wcscmp(u"ab", u"a"), 0);
    EXPECT_EQ(wcsncmp(u"abc", u"abd", 2), 0);
    // Code units above 0x7FFF order above ASCII: no sign trouble.
    EXPECT_GT(wcscmp(u"\uFFFF", u"a"), 0);
}

TEST(WString, CaseInsensitiveCompares) {
    EXPECT_EQ(_wcsicmp(u"Posvia", u"POSVIA"), 0);
    EXPECT_LT(_wcsicmp(u"apple", u"Banana"), 0);
    EXPECT_EQ(_wcsicmp(u"ÄÖÜ", u"äöü"), 0);
    EXPECT_EQ(_wcsicmp(u"ΑΒΓ", u"αβγ"), 0);
    EXPECT_NE(_wcsicmp(u"가", u"각"), 0);
    EXPECT_EQ(_wcsnicmp(u"\\x", u"\\", 1), 0);
    EXPECT_NE(_wcsnicmp(u"/x", u"\\", 1), 0);
    EXPECT_EQ(_wcsnicmp(u"ABCx", u"abcy", 3), 0);
    // Underscore sorts before letters, as when both sides are lowered.
    EXPECT_LT(_wcsicmp(u"_", u"A"), 0);
}

TEST(WString, LeadingIntegers) {
    struct {
        const char16_t* text;
        long value;
    } cases[] = {{u"42", 42},
                 {u"  -17xyz", -17},
                 {u"+8", 8},
                 {u"abc", 0},
                 {u"", 0},
                 {u"135-806", 135},
                 {u"99999999999", 2147483647L},
                 {u"-99999999999", -2147483647L - 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(_wtol(c.text), c.value) << std::string(c.text, c.text + wcslen(c.text));
        // Out-of-range input clamps at the 32-bit limits even where long is wider, so the cast to
        // int loses nothing.
        EXPECT_EQ(_wtoi(c.text), static_cast<int>(c.value));
    }
}

} // namespace
