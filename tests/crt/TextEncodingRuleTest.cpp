/*
 * Checks how the encoding of a text is settled from its bytes: a byte order mark decides at once,
 * otherwise well-formed UTF-8 is UTF-8 and anything else CP949. The rule can judge a whole text
 * through Of, a single line through OfLine, or blocks given to Feed and closed by Finish. Feed
 * returns false once nothing more can change the verdict, and the caller may then stop feeding.
 * The table of cases runs through Of and through many ways of cutting the text, which must all
 * agree.
 */
#include <gtest/gtest.h>

#include <string>

#include "crt/TextEncodingRule.h"

namespace {

using ce::TextEncoding;
using ce::TextEncodingRule;

// One text with its verdict and the length of its mark in bytes, 0 for none. The name becomes part
// of the test's name, so it may hold only letters and digits and must not repeat.
struct RuleCase {
    const char* name;
    std::string text;
    TextEncoding encoding;
    std::size_t bom;
};

const std::string kGa = "\xEA\xB0\x80"; // 가 in UTF-8
const std::string kGa949 = "\xB0\xA1";  // 가 in CP949
const std::string kSmile = "\xF0\x9F\x98\x80";

class EncodingRuleCases : public testing::TestWithParam<RuleCase> {};

// Every split of the text into two blocks, and byte by byte, gives the verdict of the whole.
TEST_P(EncodingRuleCases, WholeTextAndEveryBlockingAgree) {
    const RuleCase& c = GetParam();
    // No case expects 99, so Of has to store a length even when there is no mark.
    std::size_t bom = 99;
    EXPECT_EQ(TextEncodingRule::Of(c.text, &bom), c.encoding);
    EXPECT_EQ(bom, c.bom);
    // The cut runs from 0 to the full size, so an empty first and an empty second block are tried
    // as well.
    for (std::size_t cut = 0; cut <= c.text.size(); ++cut) {
        TextEncodingRule rule;
        // The second block is held back once the first has settled the verdict; Finish must still
        // give the right answer.
        if (rule.Feed(std::string_view(c.text).substr(0, cut))) {
            rule.Feed(std::string_view(c.text).substr(cut));
        }
        EXPECT_EQ(rule.Finish(), c.encoding) << "cut at " << cut;
        EXPECT_EQ(rule.BomLength(), c.bom) << "cut at " << cut;
    }
    TextEncodingRule bytewise;
    for (char b : c.text) {
        if (!bytewise.Feed(std::string_view(&b, 1))) {
            break;
        }
    }
    EXPECT_EQ(bytewise.Finish(), c.encoding);
}

// A character cut off at the end is not valid UTF-8, so two bytes of a three-byte character give
// CP949, and so does half a mark. Ascii and empty texts fit both encodings and count as UTF-8. The
// UTF-16 text has its length spelled out because it contains a zero byte.
INSTANTIATE_TEST_SUITE_P(
    TextEncodingRule, EncodingRuleCases,
    testing::Values(RuleCase{"Empty", "", TextEncoding::Utf8, 0},
                    RuleCase{"Ascii", "a,b\n", TextEncoding::Utf8, 0},
                    RuleCase{"Utf8", kGa + "," + kSmile + "\n", TextEncoding::Utf8, 0},
                    RuleCase{"Cp949", kGa949 + "\n", TextEncoding::Cp949, 0},
                    RuleCase{"Cp949Late", std::string(70000, 'a') + kGa949, TextEncoding::Cp949, 0},
                    RuleCase{"Utf8CutAtTheEnd", "ab" + kGa.substr(0, 2), TextEncoding::Cp949, 0},
                    RuleCase{"Utf8Bom", "\xEF\xBB\xBF" + kGa, TextEncoding::Utf8, 3},
                    // The mark decides, even over bytes that are not UTF-8.
                    RuleCase{"Utf8BomThenCp949", "\xEF\xBB\xBF" + kGa949, TextEncoding::Utf8, 3},
                    RuleCase{"Utf8BomOnly", "\xEF\xBB\xBF", TextEncoding::Utf8, 3},
                    RuleCase{"Utf16LeBom", std::string("\xFF\xFE\x00\xAC", 4),
                             TextEncoding::Utf16LE, 2},
                    RuleCase{"Utf16BeBomOnly", "\xFE\xFF", TextEncoding::Utf16BE, 2},
                    RuleCase{"HalfAUtf8Bom", "\xEF\xBB", TextEncoding::Cp949, 0},
                    RuleCase{"LoneFf", "\xFF", TextEncoding::Cp949, 0}),
    [](const testing::TestParamInfo<RuleCase>& info) { return info.param.name; });

TEST(TextEncodingRule, ALineIsJudgedOnItsOwnBytes) {
    EXPECT_EQ(TextEncodingRule::OfLine(kGa + "1"), TextEncoding::Utf8);
    EXPECT_EQ(TextEncodingRule::OfLine(kGa949 + "1"), TextEncoding::Cp949);
    EXPECT_EQ(TextEncodingRule::OfLine(""), TextEncoding::Utf8);
    // Inside a text a U+FEFF is a character, not a mark that names UTF-16.
    EXPECT_EQ(TextEncodingRule::OfLine("\xFF\xFE"
                                       "a"),
              TextEncoding::Cp949);
    // These three bytes are well-formed UTF-8 for U+FEFF, so the line passes without any special
    // treatment of a mark.
    EXPECT_EQ(TextEncodingRule::OfLine("\xEF\xBB\xBF"
                                       "a"),
              TextEncoding::Utf8);
}

TEST(TextEncodingRule, FeedingStopsOnceSettled) {
    TextEncodingRule rule;
    EXPECT_TRUE(rule.Feed("ab"));
    EXPECT_TRUE(rule.Feed(kGa));
    // 0xB0 cannot begin a UTF-8 character, so the first byte of this block already settles CP949.
    EXPECT_FALSE(rule.Feed(kGa949 + std::string(64, 'a')));
    // What follows cannot change the verdict.
    EXPECT_FALSE(rule.Feed("c"));
    EXPECT_EQ(rule.Finish(), TextEncoding::Cp949);

    TextEncodingRule marked;
    // The two bytes of the mark are enough; no later text is needed.
    EXPECT_FALSE(marked.Feed("\xFF\xFE\x41\x00"));
    EXPECT_EQ(marked.Finish(), TextEncoding::Utf16LE);
    EXPECT_EQ(marked.BomLength(), 2u);
}

} // namespace
