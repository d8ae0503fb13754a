/*
 * Searches data files written to a temporary folder and compares the whole outcome, that is rows,
 * return value and message boxes, with that of a line-by-line reading. All tests but the one for
 * an unreadable file go through BothWays, which makes both runs and returns the fast one; once the
 * two agree, a fixed expectation holds for both. The inputs are a fixture in each encoding, the
 * national data, random texts, very long lines, stray bytes, and paths that cannot be opened or
 * read.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "crt/TestFiles.h"
#include "crt/TextDecoder.h"
#include "kernel/CePath.h"
#include "lookup/DataFileForms.h"
#include "lookup/LookupFixture.h"

namespace {

using test::Encode;
using test::Form;
using test::kForms;
using test::Outcome;
using test::RandomText;
using test::Row;
using test::RunSearch;
using test::Way;

const std::u16string kNoMatch = u"존재하지 않는 동입니다!";

// Search and the line-by-line reading give the same outcome; that outcome is returned.
Outcome BothWays(const std::u16string& path, const std::u16string& query) {
    Outcome fast = RunSearch(path, query, Way::Fast);
    Outcome byLine = RunSearch(path, query, Way::ByLine);
    EXPECT_EQ(fast, byLine) << "query " << ce::Utf16ToUtf8(query);
    return fast;
}

struct LineCase {
    const char* name;
    std::u16string query;
    std::vector<Row> rows;
};

// Must stand before kLineCases, whose initialiser copies it: globals of one file are initialised
// in the order of their definition. The address is 12 units and 59 more, 71 in all; with the eight
// units ahead of it the row takes 79 units of its line.
const std::u16string kLongAddress = u"서울 강남구 역삼동 (" + std::u16string(59, u'가');

// Lines are cut by position: seven units of code, an eighth that is dropped, then the address,
// with commas shown as blanks. So 13508,서울,강남구,역삼3동,1 gives the code "13508 서" and the address "
// 강남구 역삼3동 1", 울 being the eighth unit. The query counts in the fourth field only, which is why
// 강남구 finds nothing.
const LineCase kLineCases[] = {
    {"SubstringOfEveryKind",
     u"역삼",
     {{u"135-080", u"서울 강남구 역삼동 (1∼6동)"},
      {u"135-081", u"서울 강남구 역삼1동 736∼740"},
      {u"135-082", u"서울 강남구 역삼2동 1∼5"},
      {u"13508 서", u" 강남구 역삼3동 1"},
      {u"135-083", u"서울 강남구 역삼 4동 "},
      {u"135-084", kLongAddress},
      {u"135-085", u"서울 강남구 역삼5동 끝"},
      {u"135-090", u"서울 강남구 역삼9동 9"}}},
    {"WholeField",
     u"역삼동",
     {{u"135-080", u"서울 강남구 역삼동 (1∼6동)"}, {u"135-084", kLongAddress}}},
    {"TrailingBlankNeedsABlank", u"역삼 ", {{u"135-083", u"서울 강남구 역삼 4동 "}}},
    {"CaseSensitive", u"Yeok", {{u"135-087", u"서울 강남구 Yeoksam "}}},
    {"OtherFieldsDoNotCount", u"강남구", {}},
    {"NothingLowerCase", u"yeok", {}},
    {"Dong",
     u"동",
     {{u"135-080", u"서울 강남구 역삼동 (1∼6동)"},
      {u"135-081", u"서울 강남구 역삼1동 736∼740"},
      {u"135-082", u"서울 강남구 역삼2동 1∼5"},
      {u"13508 서", u" 강남구 역삼3동 1"},
      {u"135-083", u"서울 강남구 역삼 4동 "},
      {u"135-084", kLongAddress},
      {u"135-085", u"서울 강남구 역삼5동 끝"},
      {u"135-086", u"부산 해운대구 우동 "},
      {u"135-090", u"서울 강남구 역삼9동 9"}}},
};

class LineKinds : public ::testing::TestWithParam<std::tuple<Form, LineCase>> {};

TEST_P(LineKinds, RowsAsTheLineBufferGivesThem) {
    auto [form, c] = GetParam();
    std::string fixture = test::ReadBytes(POSVIA_TEST_DATA "/lines.csv");
    // The cases that expect no rows would pass on an empty fixture.
    ASSERT_FALSE(fixture.empty());
    test::TempDir dir;
    dir.Write("posvia.csv", Encode(fixture, form));
    Outcome outcome = BothWays(dir.CePath("posvia.csv"), c.query);
    EXPECT_EQ(outcome.rows, c.rows);
    EXPECT_EQ(outcome.result, c.rows.empty() ? FALSE : TRUE);
    EXPECT_EQ(outcome.messages, c.rows.empty() ? std::vector<std::u16string>{kNoMatch}
                                               : std::vector<std::u16string>{});
}

std::string LineKindName(const ::testing::TestParamInfo<LineKinds::ParamType>& info) {
    // The entries follow the order of test::Form, whose value is the index: Cp949 is 4, so with
    // the case Dong the test is named Cp949_Dong. GoogleTest needs names that are unique and made
    // of letters, digits and underscores.
    const char* forms[] = {"Utf8", "Utf8Bom", "Utf16Le", "Utf16Be", "Cp949", "CrLf"};
    return std::string(forms[static_cast<int>(std::get<0>(info.param))]) + "_" +
           std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(Fixture, LineKinds,
                         ::testing::Combine(::testing::ValuesIn(kForms),
                                            ::testing::ValuesIn(kLineCases)),
                         LineKindName);

TEST(NationalData, BothEncodingsGiveTheRowsOfTheLineBuffer) {
    std::string utf8 = test::ReadBytes(POSVIA_SOURCE_DIR "/data/posvia.csv");
    ASSERT_GT(utf8.size(), 1000000u);
    test::TempDir dir;
    dir.Write("utf8.csv", utf8);
    dir.Write("cp949.csv", Encode(utf8, Form::Cp949));
    const std::u16string queries[] = {u"역삼", u"동",   u"1",   u"가", u"읍",      u"면",
                                      u"리",   u"신사", u"2가", u"∼",  u"없는동네"};
    for (const char* name : {"utf8.csv", "cp949.csv"}) {
        for (const auto& query : queries) {
            Outcome outcome = BothWays(dir.CePath(name), query);
            if (query == u"역삼") {
                EXPECT_EQ(outcome.rows.size(), 97u);
                EXPECT_EQ(outcome.rows.front(), (Row{u"135-984", u"서울 강남구 역삼1동 "}));
            }
            if (query == u"없는동네") {
                EXPECT_EQ(outcome.messages, std::vector<std::u16string>{kNoMatch});
            }
        }
    }
}

TEST(RandomFiles, SearchAlwaysGivesTheRowsOfTheLineBuffer) {
    std::mt19937 random(20240611);
    test::TempDir dir;
    const std::u16string queries[] = {u"역삼",       u"삼",     u"동", u"a",   u"1",  u" ",
                                      u"\U0001F600", u"\uFFFD", u"\r", u"삼 ", u"a\n"};
    std::size_t rows = 0;
    for (int round = 0; round < 120; ++round) {
        bool valid = round % 3 != 0;
        std::string text = RandomText(random, valid);
        std::string bytes;
        // Rounds divisible by three may carry bytes that do not decode, and they reach only cases
        // 0 and 3, which write the bytes as they are. Cases 4 and 5 go through Encode, which
        // converts from UTF-8, and get valid text: 4 % 3 is 1 and 5 % 3 is 2. A change to either
        // modulus has to keep this.
        switch (round % 6) {
        case 0:
        case 1:
        case 2:
            bytes = text;
            break;
        case 3:
            bytes = "\xEF\xBB\xBF" + text;
            break;
        case 4:
            bytes = Encode(text, Form::Utf16Le);
            break;
        default:
            bytes = Encode(text, Form::Utf16Be) + (round % 12 == 5 ? "\x41" : "");
            break;
        }
        dir.Write("posvia.csv", bytes);
        for (const auto& query : queries) {
            rows += BothWays(dir.CePath("posvia.csv"), query).rows.size();
        }
    }
    // The texts are such that many lines do match.
    EXPECT_GT(rows, 500u);
}

TEST(LargeFiles, MatchesAcrossReadBlocksAndLateCp949) {
    test::TempDir dir;
    std::string text;
    for (int i = 0; text.size() < (3u << 20); ++i) {
        text += "135-" + std::to_string(100 + i % 900) + ",서울,강남구," +
                (i % 7 == 0 ? "역삼" : "개포") + std::to_string(i % 10) + "동," +
                std::string(static_cast<std::size_t>(i % 90), 'x') + "\n";
    }
    dir.Write("utf8.csv", text);
    Outcome outcome = BothWays(dir.CePath("utf8.csv"), u"역삼");
    EXPECT_GT(outcome.rows.size(), 1000u);
    // Every line matches: more lines than are held back while the encoding is unsure.
    const auto lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    // The longest lines have 20 units and 89 of filler, 109 in all, and are cut. What is cut off
    // holds only x and cannot match, so there is still one row for each line.
    EXPECT_EQ(BothWays(dir.CePath("utf8.csv"), u"동").rows.size(), lines);
    // One CP949 character at the very end makes all of it CP949.
    dir.Write("late.csv", text + Encode("135-999,서울,강남구,역삼동,\n", Form::Cp949));
    // Read as CP949, the UTF-8 bytes of the earlier lines are other characters, so 역삼동 is found in
    // the last line alone.
    outcome = BothWays(dir.CePath("late.csv"), u"역삼동");
    EXPECT_EQ(outcome.rows, (std::vector<Row>{{u"135-999", u"서울 강남구 역삼동 "}}));
    outcome = BothWays(dir.CePath("late.csv"), u"동");
    ASSERT_FALSE(outcome.rows.empty());
    EXPECT_EQ(outcome.rows.back(), (Row{u"135-999", u"서울 강남구 역삼동 "}));
    dir.Write("utf16.csv", Encode(text, Form::Utf16Le));
    BothWays(dir.CePath("utf16.csv"), u"역삼");
}

TEST(BadInput, MegabyteLineNulsAndOddUtf16) {
    test::TempDir dir;
    std::string longLine = "135-001,서울,강남구,역삼동,";
    while (longLine.size() < (1u << 20)) {
        longLine += "135-002,서울,강남구,역삼동,";
    }
    dir.Write("long.csv", longLine + "\n135-003,서울,강남구,역삼동,\n");
    Outcome outcome = BothWays(dir.CePath("long.csv"), u"역삼");
    ASSERT_FALSE(outcome.rows.empty());
    // The address ends with the fifth field, here the code of the next record in the same long
    // line.
    EXPECT_EQ(outcome.rows.front(), (Row{u"135-001", u"서울 강남구 역삼동 135-002"}));
    EXPECT_EQ(outcome.rows.back(), (Row{u"135-003", u"서울 강남구 역삼동 "}));
    // Longer than the scanner holds at once, in units too, with CR LF ends.
    for (Form form : {Form::Utf16Le, Form::CrLf, Form::Cp949}) {
        dir.Write("long2.csv",
                  Encode(longLine + longLine + "\n135-003,서울,강남구,역삼동,\n", form));
        Outcome twice = BothWays(dir.CePath("long2.csv"), u"역삼");
        // If the long line gives n rows, the first file has n + 1 with its last line. Doubling the
        // long line gives 2n + 1, which is 2(n + 1) - 1.
        EXPECT_EQ(twice.rows.size(), 2 * outcome.rows.size() - 1);
    }

    // The literal's own size, NULs included, and not a byte after it.
    constexpr char kNulLines[] = "135-004,서울,강남구,역\0삼,\n135-005,서울,강남구,역삼,\0\n";
    dir.Write("nul.csv", std::string(kNulLines, sizeof kNulLines - 1));
    outcome = BothWays(dir.CePath("nul.csv"), u"역삼");
    // In the first line the NUL splits 역삼, so the query does not match. In the second it follows
    // the fourth comma, and the address ends without the blank that 135-003 has above.
    EXPECT_EQ(outcome.rows, (std::vector<Row>{{u"135-005", u"서울 강남구 역삼"}}));

    dir.Write("odd.csv", Encode("135-006,서울,강남구,역삼동,\n", Form::Utf16Le) + "\x41");
    outcome = BothWays(dir.CePath("odd.csv"), u"역삼");
    EXPECT_EQ(outcome.rows, (std::vector<Row>{{u"135-006", u"서울 강남구 역삼동 "}}));

    // FF FE FD is not UTF-8, so the file is read as CP949, where B0 A1 is 가. EA B0, the first two
    // of the three UTF-8 bytes of 가, must not match.
    dir.Write("bad.csv", "135-007,\xFF\xFE\xFD,x,\xEA\xB0,\n135-008,a,b,\xB0\xA1,\n");
    outcome = BothWays(dir.CePath("bad.csv"), u"가");
    EXPECT_EQ(outcome.rows, (std::vector<Row>{{u"135-008", u"a b 가 "}}));
}

TEST(Failures, UnopenableFileShowsThePathAndAddsNoRow) {
    test::TempDir dir;
    std::u16string missing = dir.CePath("posvia.csv");
    Outcome outcome = BothWays(missing, u"역삼");
    EXPECT_EQ(outcome.result, FALSE);
    EXPECT_TRUE(outcome.rows.empty());
    EXPECT_EQ(outcome.messages, std::vector<std::u16string>{u"File Open Error!\n" + missing});

    std::u16string folder = dir.CePath();
    outcome = BothWays(folder, u"역삼");
    EXPECT_EQ(outcome.messages, std::vector<std::u16string>{u"File Open Error!\n" + folder});
}

TEST(Failures, UnreadableFileIsAnOpenError) {
    test::TempDir dir;
    // Lets another user pass through the folder, so that only the file's own mode refuses the
    // reading.
    chmod(dir.Path().c_str(), 0755);
    dir.Write("posvia.csv", "135-080,서울,강남구,역삼동,\n");
    chmod(dir.Path("posvia.csv").c_str(), 0);
    std::u16string path = dir.CePath("posvia.csv");
    // Returns a bool in place of using EXPECT: a failure recorded in a forked child does not reach
    // the parent, while an exit code does.
    auto check = [&] {
        Outcome outcome = RunSearch(path, u"역삼");
        return outcome.result == FALSE && outcome.rows.empty() &&
               outcome.messages == std::vector<std::u16string>{u"File Open Error!\n" + path};
    };
    if (geteuid() != 0) {
        EXPECT_TRUE(check());
        return;
    }
    // Root reads anything: the check runs as nobody.
    pid_t pid = fork();
    if (pid == 0) {
        // The group is changed first, because after setuid the process no longer has the right to
        // do so. _exit ends the child without running destructors or exit handlers, so the
        // temporary folder is left to the parent.
        _exit(setgid(65534) == 0 && setuid(65534) == 0 && check() ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// The tun device opens, but reading it before an interface is attached fails.
TEST(Failures, DeviceWhoseReadFailsIsAnOpenError) {
    const char* device = "/dev/net/tun";
    char byte;
    int fd = open(device, O_RDONLY);
    bool readFails = fd >= 0 && read(fd, &byte, 1) < 0;
    if (fd >= 0) {
        close(fd);
    }
    if (!readFails) {
        GTEST_SKIP() << device << " is not there to read, or reads";
    }
    std::u16string path = ce::NativeToCePath(device);
    Outcome outcome = BothWays(path, u"역삼");
    EXPECT_EQ(outcome.result, FALSE);
    EXPECT_TRUE(outcome.rows.empty());
    EXPECT_EQ(outcome.messages, std::vector<std::u16string>{u"File Open Error!\n" + path});
}

TEST(Failures, EmptyFileHasNoMatch) {
    test::TempDir dir;
    dir.Write("posvia.csv", "");
    Outcome outcome = BothWays(dir.CePath("posvia.csv"), u"역삼");
    // An empty file does open, so the answer is that of a search without a match and not an open
    // error.
    EXPECT_EQ(outcome.result, FALSE);
    EXPECT_EQ(outcome.messages, std::vector<std::u16string>{kNoMatch});
}

} // namespace
