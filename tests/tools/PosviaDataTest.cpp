/*
 * Runs the built posvia-data program as a separate process on lot-number range files and compares
 * its exit status, output and error text with exact expectations. Inputs come from the fixture
 * range.txt or from records written into a temporary folder; the resulting lines are compared with
 * expected text or handed to posvia-find, which must read them back. The exit statuses tell the
 * outcomes apart: 0 for success, 1 for bad or empty data, 2 for an unreadable input, 64 for wrong
 * usage and 74 for a target that cannot be written. Where bad input is expected to fail, an older
 * target must keep its bytes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <vector>

#include "PosviaVersion.h"
#include "crt/TestFiles.h"
#include "crt/TextDecoder.h"
#include "kernel/CePath.h"
#include "support/ToolRun.h"
#include "tools/PosviaDataFiles.h"

namespace {

using test::Cp949;
using test::Entries;
using test::Lines;
using test::WithCrLf;

const char kUsage[] = "usage: posvia-data [--english] [-o FILE] RANGEFILE...\n";
const std::string kTool = POSVIA_BUILD_DIR "/posvia-data";
const std::string kFind = POSVIA_BUILD_DIR "/posvia-find";
const std::string kRanges = POSVIA_TEST_DATA "/range.txt";
const std::string kExpected = POSVIA_TEST_DATA "/range.csv";
// What the tool reports for range.txt, whether it comes whole, split in two or in another
// encoding. It follows the name of the target in the message.
const char kSummary[] = "34 records read, 16 lines written, 13 codes, 13 dongs, 0 roads\n";
const char kHeader[] =
    "구역번호|시도|시도영문|시군구|시군구영문|읍면동|읍면동영문|리명|산여부|행정동|"
    "시작주번지|시작부번지|끝주번지|끝부번지\n";

using Result = test::ToolResult;
// The working folder can be chosen so that a test can show that the default target does not depend
// on it.
Result RunTool(const std::string& tool, const std::vector<std::string>& args,
               const std::string& cwd = POSVIA_BUILD_DIR) {
    return test::RunTool(tool, args, cwd);
}

// For the command line given to std::system, where a shell would otherwise split a path at its
// spaces.
std::string Quote(const std::string& s) {
    return test::ShellQuote(s);
}

std::string Record(const std::string& fields) {
    return fields + "\n";
}

TEST(PosviaData, TheFixtureGivesTheExpectedLines) {
    Result r = RunTool(kTool, {"-o", "-", kRanges});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, test::ReadBytes(kExpected));
    EXPECT_EQ(r.err, std::string("posvia-data: standard output: ") + kSummary);
    // The reader takes 80 characters, newline included, and counts the fields by their commas.
    std::vector<std::string> lines = Lines(r.out);
    // The count is checked first, since the loop below would pass on an empty output.
    ASSERT_EQ(lines.size(), 16u);
    for (const std::string& line : lines) {
        EXPECT_LE(ce::Utf8ToUtf16(line).size() + 1, 80u) << line;
        EXPECT_EQ(std::count(line.begin(), line.end(), ','), 4) << line;
    }
}

TEST(PosviaData, EveryEncodingLineEndAndSplitGivesTheSameLines) {
    const std::string utf8 = test::ReadBytes(kRanges);
    const std::string body = utf8.substr(utf8.find('\n') + 1);
    // Cuts the records where code 12422 first appears, so the second part starts with a whole
    // record and has no header of its own.
    const std::size_t half = body.find("12422|");
    test::TempDir dir;
    // In "two files" the first size is the header's length plus `half`, so the two parts together
    // give the original bytes. In the last form one file is CP949 and the other UTF-8, which works
    // only if the encoding is found for each file by itself.
    const std::vector<std::pair<std::string, std::vector<std::string>>> inputs = {
        {"bom", {"\xEF\xBB\xBF" + utf8}},
        {"crlf", {WithCrLf(utf8)}},
        {"bom crlf", {"\xEF\xBB\xBF" + WithCrLf(utf8)}},
        {"cp949", {Cp949(utf8)}},
        {"cp949 crlf", {WithCrLf(Cp949(utf8))}},
        {"no header", {body}},
        {"no final newline", {utf8.substr(0, utf8.size() - 1)}},
        {"two files", {utf8.substr(0, utf8.size() - body.size() + half), body.substr(half)}},
        {"two files, one cp949", {Cp949(kHeader) + Cp949(body.substr(0, half)), body.substr(half)}},
    };
    for (const auto& [name, files] : inputs) {
        std::vector<std::string> args = {"-o", "-"};
        // The number keeps the names of a split input apart, and the parts are passed in their
        // original order.
        for (std::size_t i = 0; i < files.size(); ++i) {
            args.push_back(dir.Write(name + std::to_string(i) + ".txt", files[i]));
        }
        Result r = RunTool(kTool, args);
        EXPECT_EQ(r.status, 0) << name;
        EXPECT_EQ(r.out, test::ReadBytes(kExpected)) << name;
        EXPECT_EQ(r.err, std::string("posvia-data: standard output: ") + kSummary) << name;
    }
}

TEST(PosviaData, FieldsBecomeTheDataFileFields) {
    struct Case {
        const char* record;
        const char* line;
    };
    // 산여부 1 puts 산 before the lot, and equal ends such as 5-2 to 5-2 become the single lot 산5-2.
    // The 행정동 follows in brackets unless it repeats the 읍, as 운봉읍 does. The last record shows that
    // spaces around a field are dropped and that a 부번 of 0 counts as none, giving 1∼5.
    const Case cases[] = {
        // A province the tool does not know keeps its whole name.
        {"01000|서울시|Seoul|도봉구|Dobong-gu|쌍문동|Ssangmun-dong||0|쌍문1동|1|||",
         "01000  ,서울시,도봉구,쌍문동(쌍문1동),1"},
        {"26300|강원도|Gangwon-do|원주시|Wonju-si|단구동|Dangu-dong||0||10||20|",
         "26300  ,강원,원주시,단구동,10∼20"},
        {"56000|전라북도|Jeollabuk-do|남원시|Namwon-si|운봉읍|Unbong-eup|서천리|1|운봉읍|5|2|5|2",
         "56000  ,전북,남원시,운봉읍 서천리,산5-2"},
        // A 리 kept under another 행정동 is found by either.
        {"12460|경기도|Gyeonggi-do|가평군|Gapyeong-gun|외서면|Oeseo-myeon|청평리|0|청평면|300|||",
         "12460  ,경기,가평군,외서면 청평리(청평면),300"},
        {" 04524 | 서울특별시 |Seoul| 중구 |Jung-gu| 명동1가 |Myeong-dong 1(il)-ga||0|명동|1| 0 |"
         "5|",
         "04524  ,서울,중구,명동1가(명동),1∼5"},
    };
    test::TempDir dir;
    for (const Case& c : cases) {
        Result r = RunTool(kTool, {"-o", "-", dir.Write("one.txt", Record(c.record))});
        EXPECT_EQ(r.status, 0) << c.record;
        EXPECT_EQ(r.out, std::string(c.line) + "\n") << c.record;
    }
}

TEST(PosviaData, PosviaFindReadsTheWrittenFile) {
    test::TempDir dir;
    Result r = RunTool(kTool, {"-o", dir.Path("posvia.csv"), kRanges});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    // With a file as the target standard output stays empty, and the summary names the file's
    // path.
    EXPECT_EQ(r.err, "posvia-data: " + dir.Path("posvia.csv") + ": " + kSummary);
    EXPECT_EQ(test::ReadBytes(dir.Path("posvia.csv")), test::ReadBytes(kExpected));

    const std::string data = dir.Path("posvia.csv");
    Result byDong = RunTool(kFind, {"--data", data, "역삼동"});
    EXPECT_EQ(byDong.status, 0);
    EXPECT_EQ(byDong.out, "06134\t서울 강남구 역삼동(역삼1동) 642·647-10∼648\n"
                          "06220\t서울 강남구 역삼동(역삼2동) 755∼769·772\n"
                          "06236\t서울 강남구 역삼동(역삼1동) 736-1∼737-22·738·산28-3\n");
    // The 행정동 is part of field 4, so the search reaches it as well. The row of 06220 is missing
    // here because it belongs to 역삼2동.
    Result byAdminDong = RunTool(kFind, {"--data", data, "역삼1동"});
    EXPECT_EQ(byAdminDong.status, 0);
    EXPECT_EQ(byAdminDong.out, "06134\t서울 강남구 역삼동(역삼1동) 642·647-10∼648\n"
                               "06236\t서울 강남구 역삼동(역삼1동) 736-1∼737-22·738·산28-3\n");
    // Continuation lines read back whole, the longest one included, the lots in ascending order.
    Result continued = RunTool(kFind, {"--data", data, "애월리"});
    EXPECT_EQ(continued.status, 0);
    // One code and one place in three rows because of the 80-character limit. The first line has
    // 78 characters with its newline; "·산101∼120" would add 9 and make 87, so that range opens the
    // second.
    EXPECT_EQ(continued.out, "63035\t제주 제주시 애월읍 애월리 "
                             "1534-2·산12-3∼45-6·산50-1∼58-12·산61∼70·산72-5·산80-2∼95-10\n"
                             "63035\t제주 제주시 애월읍 애월리 "
                             "산101∼120·산130∼152·산160-3·산171-2∼188-9·산200∼221-7\n"
                             "63035\t제주 제주시 애월읍 애월리 산230-1∼234-1·산240-15∼259-3\n");
}

TEST(PosviaData, ReplacesThePosviaCsvBesideItselfByDefault) {
    test::TempDir dir;
    // The tool takes the folder of its own program file for the default, so it is copied next to
    // the posvia.csv that it is to replace. It is then started from POSVIA_SOURCE_DIR, which would
    // show a target sought in the working folder.
    std::filesystem::copy_file(kTool, dir.Path("posvia-data"));
    std::filesystem::permissions(dir.Path("posvia-data"), std::filesystem::perms::owner_all);
    dir.Write("posvia.csv", "135-080,서울,강남구,역삼동,\n");
    // An unusual mode, so that the check at the end can tell whether the new file took over the
    // mode of the old one or got a default.
    chmod(dir.Path("posvia.csv").c_str(), 0640);
    Result r = RunTool(dir.Path("posvia-data"), {kRanges}, POSVIA_SOURCE_DIR);
    EXPECT_EQ(r.status, 0);
    // The message gives the path with its links resolved, which may differ from dir.Path when the
    // temporary folder is reached through a link.
    const std::string target = std::filesystem::canonical(dir.Path("posvia.csv")).string();
    EXPECT_EQ(r.err, "posvia-data: " + target + ": " + kSummary);
    EXPECT_EQ(test::ReadBytes(dir.Path("posvia.csv")), test::ReadBytes(kExpected));
    EXPECT_EQ(Entries(dir.Path()), (std::vector<std::string>{"posvia-data", "posvia.csv"}));
    struct stat st;
    ASSERT_EQ(stat(dir.Path("posvia.csv").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(PosviaData, BadInputNamesFileAndLineAndReplacesNothing) {
    const std::string good = Record("06236|서울특별시|Seoul|강남구|Gangnam-gu|역삼동|Yeoksam-"
                                    "dong||0|역삼1동|736|1|737|22");
    // One character less and the line would just fit.
    std::string longName = "역삼";
    // 47 characters in the end: 19 up to and including the bracket make 66 with the name, "),",
    // makes 68, "736-1∼737-22" makes 80 and the newline 81.
    for (int i = 0; i < 44; ++i) {
        longName += "가";
    }
    longName += "동";
    const std::string longRecord =
        "06236|서울특별시|Seoul|강남구|Gangnam-gu|역삼동|Yeoksam-dong||0|" + longName +
        "|736|1|737|22";
    struct Case {
        const char* name;
        std::string bytes;
        std::string message;
    };
    const Case cases[] = {
        {"short",
         kHeader + good +
             Record("06236|서울특별시|Seoul|강남구|Gangnam-gu|역삼동||0|역삼1동|738|||"),
         ":3: 13 fields where 14 are expected"},
        {"long",
         good + good + good +
             Record(
                 "06236|서울특별시|Seoul|강남구|Gangnam-gu|역삼동|Yeoksam-dong||0|역삼1동|738||||"),
         ":4: 15 fields where 14 are expected"},
        {"header", "구역번호|시도|시군구|읍면동\n" + good, ":1: 4 fields where 14 are expected"},
        {"six-digit code",
         good +
             Record(
                 "135080|서울특별시|Seoul|강남구|Gangnam-gu|역삼동|Yeoksam-dong||0|역삼1동|738|||"),
         ":2: 구역번호 \"135080\" is not five digits"},
        {"old code",
         Record("135-080|서울특별시|Seoul|강남구|Gangnam-gu|역삼동|Yeoksam-dong||0|역삼1동|738|||"),
         ":1: 구역번호 \"135-080\" is not five digits"},
        {"empty code",
         good + Record("|서울특별시|Seoul|강남구|Gangnam-gu|역삼동|Yeoksam-dong||0|역삼1동|738|||"),
         ":2: 구역번호 \"\" is not five digits"},
        {"broken utf-8", good + good + "06236|\xEC\x84|" + good,
         ":3: neither UTF-8 nor CP949 text"},
        {"broken utf-8 after a bom", "\xEF\xBB\xBF" + good + "\xFF\n",
         ":2: neither UTF-8 nor CP949 text"},
        {"broken cp949", Cp949(good) + Cp949(good) + "06236|\xFF\xFF|\n",
         ":3: neither UTF-8 nor CP949 text"},
        {"utf-16", std::string{'\xFF', '\xFE', '0', '\0', '6', '\0'},
         ":1: neither UTF-8 nor CP949 text"},
        {"nul", good + std::string("06236|\0|\n", 9),
         ":2: 시도 holds a control character (U+0000)"},
        {"comma",
         good + Record("06236|서울특별시|Seoul|강남,서초구|Gangnam-gu|역삼동|Yeoksam-dong||0|"
                       "역삼1동|738|||"),
         ":2: 시군구 \"강남,서초구\" holds a comma, which separates the data file's fields"},
        {"too long for a line", good + Record(longRecord),
         ":2: the line \"06236  ,서울,강남구,역삼동(" + longName +
             "),736-1∼737-22\" is 81 characters with its newline; the data file holds at most 80"},
    };
    test::TempDir dir;
    const std::string target = dir.Write("posvia.csv", "135-080,서울,강남구,역삼동,\n");
    // A good file goes before each bad one, so the tool has records it could write when it meets
    // the fault. The target must still keep its old line.
    const std::string goodFile = dir.Write("good.txt", kHeader + good);
    for (const Case& c : cases) {
        const std::string input = dir.Write(std::string(c.name) + ".txt", c.bytes);
        Result r = RunTool(kTool, {"-o", target, goodFile, input});
        EXPECT_EQ(r.status, 1) << c.name;
        EXPECT_EQ(r.err, "posvia-data: " + input + c.message + "\n") << c.name;
        EXPECT_EQ(test::ReadBytes(target), "135-080,서울,강남구,역삼동,\n") << c.name;
        // Removed so that the list of the folder at the end holds just the files named there.
        std::filesystem::remove(input);
    }

    // Files that cannot be read (status 2), or hold nothing to write (status 1).
    struct Unreadable {
        std::string input;
        int status;
        std::string message;
    };
    // The calls to Write run while this table is built, so both files exist before the first run.
    const Unreadable unreadable[] = {
        {dir.Path("missing.txt"), 2, ": cannot read: No such file or directory"},
        {dir.Path(), 2, ": cannot read: Is a directory"},
        {dir.Write("empty.txt", ""), 1, ""},
        {dir.Write("header only.txt", kHeader), 1, ""},
    };
    for (const auto& [input, status, message] : unreadable) {
        Result r = RunTool(kTool, {"-o", target, input});
        EXPECT_EQ(r.status, status) << input;
        EXPECT_EQ(r.err, message.empty() ? "posvia-data: no records in the range file\n"
                                         : "posvia-data: " + input + message + "\n")
            << input;
        EXPECT_EQ(test::ReadBytes(target), "135-080,서울,강남구,역삼동,\n") << input;
    }
    EXPECT_EQ(Entries(dir.Path()),
              (std::vector<std::string>{"empty.txt", "good.txt", "header only.txt", "posvia.csv"}));
}

TEST(PosviaData, AnOutputThatCannotBeWrittenIsLeftAsItWas) {
    test::TempDir dir;
    std::filesystem::create_directory(dir.Path("posvia.csv"));
    // A file inside the folder shows that the folder was neither emptied nor replaced.
    dir.Write("posvia.csv/keep", "x");
    Result folder = RunTool(kTool, {"-o", dir.Path("posvia.csv"), kRanges});
    EXPECT_EQ(folder.status, 74);
    EXPECT_EQ(folder.err,
              "posvia-data: cannot write " + dir.Path("posvia.csv") + ": Is a directory\n");
    EXPECT_EQ(test::ReadBytes(dir.Path("posvia.csv/keep")), "x");
    EXPECT_EQ(Entries(dir.Path()), std::vector<std::string>{"posvia.csv"});

    // The tool does not create a missing folder on the way to its target.
    Result missing = RunTool(kTool, {"-o", dir.Path("no/posvia.csv"), kRanges});
    EXPECT_EQ(missing.status, 74);
    EXPECT_EQ(missing.err, "posvia-data: cannot write " + dir.Path("no/posvia.csv") +
                               ": No such file or directory\n");

    // Writes to /dev/full fail with "No space left on device", and a redirection needs no root.
    // The output may sit in a buffer until the end, so the status is right only if the failure of
    // the last flush is noticed too.
    int full =
        std::system((Quote(kTool) + " -o - " + Quote(kRanges) + " >/dev/full 2>/dev/null").c_str());
    EXPECT_TRUE(WIFEXITED(full) && WEXITSTATUS(full) == 74);
}

TEST(PosviaData, BadUsageExits64AfterAUsageLine) {
    // No arguments, -o without a value, -o with an empty one, an unknown option, and a target
    // without a range file.
    const std::vector<std::vector<std::string>> cases = {
        {}, {"-o"}, {"-o", ""}, {"--bogus", kRanges}, {"-o", "-"}};
    for (const auto& args : cases) {
        Result r = RunTool(kTool, args);
        EXPECT_EQ(r.status, 64);
        EXPECT_EQ(r.out, "");
        // Searched for and not compared in full, as the error text may hold more than the usage
        // line. With --help the same line must open the text on standard output.
        EXPECT_NE(r.err.find(kUsage), std::string::npos);
    }
    Result help = RunTool(kTool, {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind(kUsage, 0), 0u);
    EXPECT_NE(help.out.find("--english"), std::string::npos);
    Result version = RunTool(kTool, {"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "posvia-data " POSVIA_VERSION "\n");
}

} // namespace
