// posvia-data on the road-name range file, the archive as downloaded and the English twins.
#include <gtest/gtest.h>

#include <archive.h>
#include <archive_entry.h>
#include <locale.h>
#include <string>
#include <vector>

#include "crt/TestFiles.h"
#include "support/ToolRun.h"
#include "tools/PosviaDataFiles.h"

namespace {

using test::Cp949;
using test::Lines;
using test::WithCrLf;
using Result = test::ToolResult;

const std::string kTool = POSVIA_BUILD_DIR "/posvia-data";
const std::string kFind = POSVIA_BUILD_DIR "/posvia-find";
const std::string kLots = POSVIA_TEST_DATA "/range.txt";
const std::string kRoads = POSVIA_TEST_DATA "/road.txt";
const std::string kRoadLines = POSVIA_TEST_DATA "/road.csv";
// What the tool reports for road.txt without --english. There are fewer lines than records because
// ranges of the same code and road are packed into one line.
const char kRoadSummary[] = "21 records read, 12 lines written, 8 codes, 0 dongs, 8 roads\n";
const char kRoadHeader[] =
    "구역번호|시도|시도영문|시군구|시군구영문|읍면|읍면영문|도로명|도로명영문|지하여부|"
    "시작건물번호(주)|시작건물번호(부)|끝건물번호(주)|끝건물번호(부)|범위종류\n";
// A table with 6 fields, so it matches neither the 14 of a lot-number file nor the 15 of a
// road-name file. Inside an archive it is skipped; given on its own it is an error.
const char kPoBoxes[] =
    "우편번호|시도|시군구|사서함명|시작번호|끝번호\n06236|서울|강남구|강남|1|100\n";

Result RunData(const std::vector<std::string>& args) {
    return test::RunTool(kTool, args, POSVIA_BUILD_DIR);
}

// `name` is held in UTF-8 whichever way the archive stores it; WriteZip recodes it. `folder` comes
// last with a default, so that a file can be written as just {name, bytes}.
struct Member {
    std::string name;
    std::string bytes;
    bool folder = false;
};

// A zip archive as the download comes: names in UTF-8 with the zip's UTF-8 flag, or in CP949
// as Korean Windows writes them, without it.
void WriteZip(const std::string& path, const std::vector<Member>& members, bool utf8Names) {
    // A failed ASSERT returns from this helper alone, which is why it must be void, and the
    // calling test goes on.
    locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
    ASSERT_NE(utf8, nullptr);
    // libarchive's zip writer looks at the current locale's character set to decide whether a name
    // that is not ASCII gets the UTF-8 flag. uselocale switches the locale for this thread alone,
    // and `old` remembers what to go back to.
    locale_t old = uselocale(utf8Names ? utf8 : LC_GLOBAL_LOCALE);
    archive* a = archive_write_new();
    ASSERT_EQ(archive_write_set_format_zip(a), ARCHIVE_OK);
    ASSERT_EQ(archive_write_open_filename(a, path.c_str()), ARCHIVE_OK);
    for (const Member& m : members) {
        archive_entry* e = archive_entry_new();
        // The entry takes its own copy of the path, so the temporary string that Cp949 returns may
        // end with this statement.
        archive_entry_copy_pathname(e, utf8Names ? m.name.c_str() : Cp949(m.name).c_str());
        archive_entry_set_filetype(e, m.folder ? AE_IFDIR : AE_IFREG);
        archive_entry_set_perm(e, m.folder ? 0755 : 0644);
        // The size goes into the entry before its header is written, and the data that follows
        // must have that length. A folder has empty bytes, so its size and the count returned
        // below are both 0.
        archive_entry_set_size(e, static_cast<la_int64_t>(m.bytes.size()));
        EXPECT_EQ(archive_write_header(a, e), ARCHIVE_OK) << m.name;
        EXPECT_EQ(archive_write_data(a, m.bytes.data(), m.bytes.size()),
                  static_cast<la_ssize_t>(m.bytes.size()));
        archive_entry_free(e);
    }
    // Closing writes the zip's central directory, without which the file is not a complete
    // archive. It comes before the free so that its result can be checked.
    EXPECT_EQ(archive_write_close(a), ARCHIVE_OK);
    archive_write_free(a);
    // The thread has to leave the new locale before that is freed, since a locale still in use
    // must not be.
    uselocale(old);
    freelocale(utf8);
}

TEST(PosviaDataRoads, TheFixtureGivesTheExpectedLines) {
    Result r = RunData({"-o", "-", kRoads});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, test::ReadBytes(kRoadLines));
    // With "-" as the target the lines go to standard output, so the summary has to go to standard
    // error to stay out of the data.
    EXPECT_EQ(r.err, std::string("posvia-data: standard output: ") + kRoadSummary);
    for (const std::string& line : Lines(r.out)) {
        // The limit counts characters and not bytes: a Hangul syllable is one UTF-16 unit but
        // three bytes in UTF-8. The 1 is the newline that Lines cut off.
        EXPECT_LE(ce::Utf8ToUtf16(line).size() + 1, 80u) << line;
        EXPECT_EQ(std::count(line.begin(), line.end(), ','), 4) << line;
    }
}

TEST(PosviaDataRoads, EveryEncodingAndLineEndGivesTheSameLines) {
    const std::string utf8 = test::ReadBytes(kRoads);
    // Line ends can be changed after the recoding too, because no second byte of a CP949 character
    // equals a newline. The last form drops the header, so the first line must then be read as a
    // record and not thrown away.
    const std::vector<std::pair<std::string, std::string>> forms = {
        {"bom", "\xEF\xBB\xBF" + utf8},
        {"crlf", WithCrLf(utf8)},
        {"cp949", Cp949(utf8)},
        {"cp949 crlf", WithCrLf(Cp949(utf8))},
        {"no header", utf8.substr(utf8.find('\n') + 1)},
    };
    test::TempDir dir;
    for (const auto& [name, bytes] : forms) {
        Result r = RunData({"-o", "-", dir.Write(name + ".txt", bytes)});
        EXPECT_EQ(r.status, 0) << name;
        EXPECT_EQ(r.out, test::ReadBytes(kRoadLines)) << name;
    }
}

TEST(PosviaDataRoads, FieldsBecomeTheDataFileFields) {
    struct Case {
        const char* record;
        const char* lines;
    };
    // The code is padded to seven characters and 서울특별시 shortened to 서울. Span 0 is a single
    // building, which joins the road in field 4 and leaves field 5 empty, as in "테헤란로 지하 3-1,".
    // The other spans go to field 5: 2 to 12 with span 2 becomes "2∼12(짝)", while 7 to 7 with span
    // 1 becomes a plain "7".
    const Case cases[] = {
        {"01000|서울특별시|Seoul|강북구|Gangbuk-gu|||삼양로177길|Samyang-ro 177-gil|0|93|0|126|0|3",
         "01000  ,서울,강북구,삼양로177길,93∼126\n"},
        // One number is one number, whatever the span says; a 부번 of 0 or empty is none.
        {"06234|서울특별시|Seoul|강남구|Gangnam-gu|||테헤란로|Teheran-ro|0|7||7||1",
         "06234  ,서울,강남구,테헤란로,7\n"},
        {"06234|서울특별시|Seoul|강남구|Gangnam-gu|||테헤란로|Teheran-ro|1|3|1|||0",
         "06234  ,서울,강남구,테헤란로 지하 3-1,\n"},
        {"51344|경상남도|Gyeongsangnam-do|창원시 마산회원구|Changwon-si Masanhoewon-gu|내서읍|"
         "Naeseo-eup|광려천서로|Gwangnyeocheonseo-ro|0|2|0|12|0|2",
         "51344  ,경남,창원시 마산회원구,내서읍 광려천서로,2∼12(짝)\n"},
        {"30100|세종특별자치시|Sejong-si|||||한누리대로|Hannuri-daero|1|5|0|5|0|0",
         "30100  ,세종,,한누리대로 지하 5,\n"},
    };
    test::TempDir dir;
    for (const Case& c : cases) {
        Result r =
            RunData({"-o", "-", dir.Write("one.txt", kRoadHeader + std::string(c.record) + "\n")});
        EXPECT_EQ(r.status, 0) << c.record << r.err;
        EXPECT_EQ(r.out, c.lines) << c.record;
    }
}

// Ranges that pack to exactly 80 characters with the newline share a line; one more does not.
TEST(PosviaDataRoads, RangesFillALineToExactlyEightyCharacters) {
    // The common start of a lot record, ten fields with 리명 and 행정동 empty. Each range below adds
    // the last four: "1000||1099|" is lot 1000 to 1099 without 부번.
    const std::string lot = "06236|서울특별시|Seoul|강남구|Gangnam-gu|역삼동|Yeoksam-dong||0||";
    std::string six;
    for (const char* range : {"1000||1099|", "2000||2099|", "3000||3099|", "4000||4099|",
                              "5000||5099|", "6000||60999|"}) {
        six += lot + range + "\n";
    }
    const std::string full = "06236  ,서울,강남구,역삼동,"
                             "1000∼1099·2000∼2099·3000∼3099·4000∼4099·5000∼5099·6000∼60999";
    // Checks the example itself. The fields before the ranges take 19 characters, five ranges of 9
    // and one of 10 take 55, and the five dots between them 5: 79, and 80 with the newline.
    ASSERT_EQ(ce::Utf8ToUtf16(full).size() + 1, 80u);
    struct Case {
        std::string records;
        std::string lines;
    };
    // "·9000" would bring the full line to 85 characters, so the seventh lot starts a new line
    // that repeats the code and the place.
    const Case cases[] = {
        {six, full + "\n"},
        {six + lot + "9000|||\n", full + "\n06236  ,서울,강남구,역삼동,9000\n"},
    };
    test::TempDir dir;
    for (const Case& c : cases) {
        Result r = RunData({"-o", "-", dir.Write("lots.txt", c.records)});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, c.lines);
    }
}

TEST(PosviaDataRoads, TheArchiveReadsAsItsMembers) {
    test::TempDir dir;
    const std::string lots = test::ReadBytes(kLots);
    const std::string roads = test::ReadBytes(kRoads);
    // The plain files in the order in which the archive holds them. Their output is what each
    // archive has to give.
    Result plain = RunData({"--english", "-o", "-", kLots, kRoads});
    ASSERT_EQ(plain.status, 0) << plain.err;
    for (bool utf8Names : {true, false}) {
        const std::string zip = dir.Path(utf8Names ? "utf8.zip" : "cp949.zip");
        // The lot file in CP949 inside the archive is read a second time in that encoding.
        WriteZip(zip,
                 {{"areacd_rangeaddr_DB/", "", true},
                  {"areacd_rangeaddr_DB/20261013_지번범위.txt", Cp949(lots)},
                  {"areacd_rangeaddr_DB/20261013_사서함.txt", kPoBoxes},
                  {"areacd_rangeaddr_DB/20261013_도로명범위.txt", roads}},
                 utf8Names);
        Result r = RunData({"--english", "-o", "-", zip});
        EXPECT_EQ(r.status, 0) << zip;
        EXPECT_EQ(r.out, plain.out) << zip;
        // The skipped member is reported but leaves the status at 0. The 55 records are 34 lots
        // and 21 roads; there are 19 codes and not 13 + 8, because a code that occurs in both
        // files counts once.
        EXPECT_EQ(r.err, "posvia-data: " + zip +
                             ": areacd_rangeaddr_DB/20261013_사서함.txt: skipped: neither a "
                             "lot-number nor a road-name range file\n"
                             "posvia-data: standard output: 55 records read, 58 lines written, "
                             "19 codes, 13 dongs, 8 roads\n")
            << zip;
    }
    // Several archives and files are read as one.
    WriteZip(dir.Path("roads.zip"), {{"도로명범위.txt", roads}}, true);
    Result mixed = RunData({"--english", "-o", "-", kLots, dir.Path("roads.zip")});
    EXPECT_EQ(mixed.status, 0);
    EXPECT_EQ(mixed.out, plain.out);
    // A member's name, which comes from outside, is shown without its control characters.
    WriteZip(dir.Path("names.zip"),
             {{"도로명범위.txt", roads}, {"a\x1B]0;x\x07\xC2\x9B.txt", kPoBoxes}}, true);
    Result named = RunData({"-o", "-", dir.Path("names.zip")});
    EXPECT_EQ(named.status, 0);
    // One question mark stands for one character, not one byte: U+001B and U+0007 give one each,
    // and so does U+009B, which is the two bytes C2 9B.
    EXPECT_NE(named.err.find(": a?]0;x??.txt: skipped"), std::string::npos) << named.err;
    // A file of another kind given on its own is refused, saying what is read.
    Result alone = RunData({"-o", "-", dir.Write("사서함.txt", kPoBoxes)});
    EXPECT_EQ(alone.status, 1);
    EXPECT_EQ(alone.out, "");
    EXPECT_EQ(alone.err, "posvia-data: " + dir.Path("사서함.txt") +
                             ": neither a lot-number range file (지번범위, 14 fields) nor a "
                             "road-name range file (도로명범위, 15 fields): its first line is a "
                             "header of 6 fields; posvia-data reads those two, or the .zip archive "
                             "that holds them\n");
    // A broken archive cannot be read.
    std::string truncated = test::ReadBytes(dir.Path("roads.zip"));
    // A zip keeps its central directory at the end, so cutting off the second half removes that
    // along with part of the data.
    truncated.resize(truncated.size() / 2);
    Result broken = RunData({"-o", "-", dir.Write("broken.zip", truncated)});
    EXPECT_EQ(broken.status, 2);
    // Compares the start of the message alone, which leaves the wording of the reason open.
    EXPECT_EQ(broken.err.rfind("posvia-data: " + dir.Path("broken.zip") + ": ", 0), 0u)
        << broken.err;
}

TEST(PosviaDataRoads, EnglishTwinsFollowTheirLines) {
    Result r = RunData({"--english", "-o", "-", kRoads});
    EXPECT_EQ(r.status, 0);
    const std::vector<std::string> lines = Lines(r.out);
    // Looks for a whole line, so a twin with anything before or after the expected text does not
    // count.
    auto has = [&](const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    // The marks in field 5 (홀, 짝, 지하) stay Korean in a twin. A single underground building, whose
    // number stands in field 4, gets "Jiha" there instead.
    EXPECT_TRUE(has("06234  ,Seoul,Gangnam-gu,Teheran-ro,101∼149(홀)·102∼150(짝)·지하 1∼9"));
    EXPECT_TRUE(has("06234  ,Seoul,Gangnam-gu,Teheran-ro 152,"));
    EXPECT_TRUE(has("06234  ,Seoul,Gangnam-gu,Teheran-ro Jiha 156,"));
    EXPECT_TRUE(has("30100  ,Sejong-si,,Hannuri-daero 2130,"));
    // Too long with its 시군구: field 4, which a search finds, is kept whole.
    EXPECT_TRUE(has("51344  ,Gyeongsangnam-do,,Naeseo-eup Gwangnyeocheonseo-ro,1∼99(홀)"));
    // 25 lines against 12 Korean ones: there is one more twin than there are Korean lines. English
    // names are longer, so a twin's ranges may need a further line.
    EXPECT_EQ(lines.size(), 2 * Lines(test::ReadBytes(kRoadLines)).size() + 1);
    for (const std::string& line : lines) {
        EXPECT_LE(ce::Utf8ToUtf16(line).size() + 1, 80u) << line;
        EXPECT_EQ(std::count(line.begin(), line.end(), ','), 4) << line;
    }
    // A twin that no line can hold is left out, and said so; its Korean line stays.
    test::TempDir dir;
    // Even with 시도 and 시군구 empty the twin would have 88 characters: 10 up to the third comma, 73
    // for the name with "-ro", a comma, 3 for "1∼9" and the newline.
    const std::string longName(70, 'x');
    Result tooLong =
        RunData({"--english", "-o", "-",
                 dir.Write("long.txt", "06234|서울특별시|Seoul|강남구|Gangnam-gu|||테헤란로|" +
                                           longName + "-ro|0|1|0|9|0|3\n")});
    EXPECT_EQ(tooLong.status, 0);
    EXPECT_EQ(tooLong.out, "06234  ,서울,강남구,테헤란로,1∼9\n");
    EXPECT_EQ(tooLong.err, "posvia-data: standard output: 1 record read, 1 line written, 1 code, "
                           "0 dongs, 1 road\nposvia-data: 1 English twin left out: too long for "
                           "an 80-character line even without 시도 and 시군구\n");
    Result lots = RunData({"--english", "-o", "-", kLots});
    // The two lines are searched for as one text, which also proves that the twin comes directly
    // after its Korean line. The 행정동 in brackets has no English column, so the twin goes without
    // it.
    EXPECT_NE(lots.out.find("06236  ,서울,강남구,역삼동(역삼1동),736-1∼737-22·738·산28-3\n"
                            "06236  ,Seoul,Gangnam-gu,Yeoksam-dong,736-1∼737-22·738·산28-3\n"),
              std::string::npos);
    // 리명 has no English form: the twin of a 리 names its 읍.
    EXPECT_NE(lots.out.find("\n12422  ,Gyeonggi-do,Gapyeong-gun,Gapyeong-eup,396·401-2∼412\n"),
              std::string::npos);
}

TEST(PosviaDataRoads, PosviaFindFindsRoadsBuildingsTownsAndEnglishNames) {
    test::TempDir dir;
    WriteZip(
        dir.Path("areacd_rangeaddr_DB.zip"),
        {{"지번범위.txt", test::ReadBytes(kLots)}, {"도로명범위.txt", test::ReadBytes(kRoads)}},
        false);
    const std::string data = dir.Path("posvia.csv");
    Result r = RunData({"--english", "-o", data, dir.Path("areacd_rangeaddr_DB.zip")});
    ASSERT_EQ(r.status, 0) << r.err;
    struct Case {
        const char* query;
        const char* rows;
    };
    // A query matches part of field 4. "테헤란로 지하" therefore finds building 156 but not the
    // underground range 1∼9, which stands in field 5. The empty 시군구 of the shortened twin shows as
    // two spaces in the Naeseo-eup row.
    const Case cases[] = {
        {"테헤란로 152", "06234\t서울 강남구 테헤란로 152\n"},
        {"테헤란로 지하", "06234\t서울 강남구 테헤란로 지하 156\n"},
        {"Teheran-ro 1", "06234\tSeoul Gangnam-gu Teheran-ro 152\n"},
        {"내서읍", "51344\t경남 창원시 마산회원구 내서읍 광려천서로 1∼99(홀)\n"},
        {"Naeseo-eup", "51344\tGyeongsangnam-do  Naeseo-eup Gwangnyeocheonseo-ro 1∼99(홀)\n"},
        {"Yeoksam-dong", "06134\tSeoul Gangnam-gu Yeoksam-dong 642·647-10∼648\n"
                         "06220\tSeoul Gangnam-gu Yeoksam-dong 755∼769·772\n"
                         "06236\tSeoul Gangnam-gu Yeoksam-dong 736-1∼737-22·738·산28-3\n"},
    };
    for (const Case& c : cases) {
        Result found = test::RunTool(kFind, {"--data", data, c.query}, POSVIA_BUILD_DIR);
        EXPECT_EQ(found.status, 0) << c.query;
        EXPECT_EQ(found.out, c.rows) << c.query;
    }
    // Each query returns the lines of its own language alone, four either way, since a twin does
    // not hold the Korean name.
    Result teheran = test::RunTool(kFind, {"--data", data, "테헤란로"}, POSVIA_BUILD_DIR);
    EXPECT_EQ(Lines(teheran.out).size(), 4u) << teheran.out;
    Result english = test::RunTool(kFind, {"--data", data, "Teheran-ro"}, POSVIA_BUILD_DIR);
    EXPECT_EQ(Lines(english.out).size(), 4u) << english.out;
    // A building inside a range is not in any field 4: a substring search cannot find it.
    Result inside = test::RunTool(kFind, {"--data", data, "테헤란로 121"}, POSVIA_BUILD_DIR);
    // 121 lies within 101∼149(홀), but the line holds the two ends and not the numbers between.
    // Status 1 means that nothing was found.
    EXPECT_EQ(inside.status, 1);
}

} // namespace
