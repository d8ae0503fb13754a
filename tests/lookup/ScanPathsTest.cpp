#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "crt/TestFiles.h"
#include "kernel/Utf.h"
#include "lookup/CPostalScanner.h"
#include "lookup/DataFileForms.h"
#include "lookup/LookupFixture.h"

namespace {

using test::Encode;
using test::Form;
using test::Row;

// The ways a scan may share out its work: as it chooses, alone in one chunk, in small chunks
// on threads (so rows are held and handed over), in odd chunks.
const CPostalScanner::Tuning kTunings[] = {{0, 0}, {1u << 30, 1}, {4093, 4}, {65521, 3}, {97, 2}};

struct Rows : CRowSink {
    Rows() : CRowSink(Form::Utf16) {}
    std::vector<Row> rows;
    bool OnRow(const Text& code, const Text& address) override {
        rows.push_back({std::u16string(code.utf16), std::u16string(address.utf16)});
        return true;
    }
};

struct Utf8Rows : CRowSink {
    Utf8Rows() : CRowSink(Form::Utf8) {}
    std::string text;
    bool OnRow(const Text& code, const Text& address) override {
        EXPECT_TRUE(ce::IsValidUtf8(code.utf8.data(), code.utf8.size()));
        EXPECT_TRUE(ce::IsValidUtf8(address.utf8.data(), address.utf8.size()));
        text += std::string(code.utf8) + "\t" + std::string(address.utf8) + "\n";
        return true;
    }
};

std::string AsText(const std::vector<Row>& rows) {
    std::string text;
    for (const Row& row : rows) {
        text += ce::Utf16ToUtf8(row.code) + "\t" + ce::Utf16ToUtf8(row.address) + "\n";
    }
    return text;
}

// Both sinks under every tuning give the rows of the line-by-line reading; returns them.
std::vector<Row> SameEveryWay(const std::u16string& path, const std::u16string& query,
                              const std::vector<CPostalScanner::Tuning>& tunings = {
                                  std::begin(kTunings), std::end(kTunings)}) {
    const std::vector<Row> expected = test::RunSearch(path, query, test::Way::ByLine).rows;
    for (const auto& tuning : tunings) {
        CPostalScanner scanner(query.c_str());
        scanner.SetTuning(tuning);
        Rows rows;
        Utf8Rows text;
        const CPostalScanner::Result result = scanner.Scan(path.c_str(), rows);
        EXPECT_TRUE(result.opened);
        EXPECT_EQ(result.rows, expected.size());
        EXPECT_TRUE(scanner.Scan(path.c_str(), text).opened);
        EXPECT_EQ(rows.rows, expected) << "query " << ce::Utf16ToUtf8(query) << ", chunks of "
                                       << tuning.chunkBytes << ", " << tuning.threads << " threads";
        EXPECT_EQ(text.text, AsText(expected))
            << "query " << ce::Utf16ToUtf8(query) << ", chunks of " << tuning.chunkBytes;
    }
    return expected;
}

std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) {
        out += s;
    }
    return out;
}

// Every kind of line the reading cuts or parses its own way. 😀 is two units in four bytes.
std::string LineKinds(bool beyondBmp) {
    const std::string wide = beyondBmp ? "😀" : "가";
    std::string t;
    t += "135-801,서울,강남구,역삼동," + Repeat("a", 58) + "\n"; // 79 units and LF: one piece
    t += "135-802,서울,강남구,역삼동," + Repeat("a", 59) + "\n"; // 80 and LF: LF alone after
    t += "135-803,서울,강남구,역삼동," + Repeat("b", 60) + "\n"; // 81
    t += "135-804,서울,강남구,역삼동," + Repeat("c", 59) + "135-805,서울,강남구,역삼동," +
         Repeat("d", 59) + "\n";                     // 160: two whole pieces
    t += Repeat("x", 79) + "135-806,a,b,역삼동,e\n"; // a piece from unit 80
    t += "135-807,a,b,역삼동\n";                     // three commas
    t += "135-808,a,b,역삼동,e\n";                   // four
    t += "135-809,a,b,역삼동,e,f\n";                 // five
    t += "135-810,a,b,역삼동,e,f,g,h\n";             // seven
    t += "13581,a,b,역삼동,e\n";                     // short code
    t += "1358,a,b,역삼동,e\n";
    t += "1,2,3,역삼,\n";                                // code with the LF
    t += "135-811,a,b,역삼동,e\r\n";                     // CR LF
    t += "135-812,a,b,역삼\r동,e\r\n";                   // lone CR in the dong
    t += std::string("135-813,a,b,역삼동,e\0f,g\n", 26); // NUL in the address
    t += std::string("135-814,a,b,역\0삼동,e\n", 25);    // NUL in the dong
    t += std::string("135-815,a,b,역삼동,e가\0\n", 27);  // NUL after a wide char
    t += "한국우편번호,a,b,역삼동,e\n";                  // wide code
    t += "135-81" + wide + ",a,b,역삼동,e\n";            // wide char at unit 6
    t += "135-816" + wide + "a,b,역삼동,e\n";            // at unit 7
    t += "135-817," + wide + "a,b,역삼동,e\n";           // the address starts with it
    // A wide character across units 79 and 80, ending the first piece's address.
    t += "135-818,a,b,역삼동," + Repeat("e", 57) + wide + "135-819,a,b,역삼동,e\n";
    t += "135-820,a,b,역삼" + wide + "동,e\n";
    t += "\n\n,,,,\n";
    t += "135-821,a,b,역삼동,끝" + wide; // no final LF, wide end
    return t;
}

TEST(ScanPaths, EveryLineKindInEveryEncodingAndChunking) {
    test::TempDir dir;
    const std::u16string queries[] = {u"역삼", u"동", u"a", u"\r", u"\U0001F600", u"삼\r"};
    std::size_t rows = 0;
    for (Form form : test::kForms) {
        // CP949 has no characters beyond the BMP.
        const std::string text = LineKinds(form != Form::Cp949);
        dir.Write("posvia.csv", Encode(text, form));
        for (const auto& query : queries) {
            rows += SameEveryWay(dir.CePath("posvia.csv"), query).size();
        }
        // Without its last line the file ends in an LF.
        dir.Write("posvia.csv", Encode(text.substr(0, text.rfind('\n') + 1), form));
        rows += SameEveryWay(dir.CePath("posvia.csv"), u"역삼").size();
    }
    EXPECT_GT(rows, 150u);
}

TEST(ScanPaths, NationalDataInBothEncodingsAndEveryChunking) {
    std::string utf8 = test::ReadBytes(POSVIA_SOURCE_DIR "/data/posvia.csv");
    ASSERT_GT(utf8.size(), 1000000u);
    test::TempDir dir;
    dir.Write("utf8.csv", utf8);
    dir.Write("cp949.csv", Encode(utf8, Form::Cp949));
    const std::vector<CPostalScanner::Tuning> tunings = {{0, 0}, {65521, 4}};
    for (const char* name : {"utf8.csv", "cp949.csv"}) {
        for (const std::u16string query : {u"역삼", u"동", u"1", u"없는동네", u"∼"}) {
            std::vector<Row> rows = SameEveryWay(dir.CePath(name), query, tunings);
            if (query == u"동") {
                EXPECT_EQ(rows.size(), 29627u);
            }
        }
    }
}

TEST(ScanPaths, RandomFilesInEveryChunking) {
    std::mt19937 random(7411);
    test::TempDir dir;
    const std::u16string queries[] = {u"삼", u"동", u"a", u"1", u" ", u"\U0001F600", u"\r"};
    const std::vector<CPostalScanner::Tuning> tunings = {{0, 0}, {97, 3}, {1021, 2}};
    std::size_t rows = 0;
    for (int round = 0; round < 60; ++round) {
        std::string text = test::RandomText(random, round % 4 != 0);
        dir.Write("posvia.csv", round % 5 == 4 ? Encode(text, Form::Utf16Le) : text);
        for (const auto& query : queries) {
            rows += SameEveryWay(dir.CePath("posvia.csv"), query, tunings).size();
        }
    }
    EXPECT_GT(rows, 300u);
}

// Megabytes of lines of every length, cut into chunks whose boundaries fall inside long lines
// and inside characters; then one CP949 character at the very end makes all of it CP949.
TEST(ScanPaths, ManyMegabytesCutInsideLinesAndCharacters) {
    std::mt19937 random(1203);
    std::string text;
    for (int i = 0; text.size() < (6u << 20); ++i) {
        text += "135-" + std::to_string(100 + i % 900) + ",서울,강남구," +
                (i % 5 == 0 ? "역삼" : "개포") + "동,";
        const int filler = i % 97 == 0 ? 3000 : static_cast<int>(random() % 120);
        for (int j = 0; j < filler; ++j) {
            text += j % 7 == 0 ? "😀" : j % 3 == 0 ? "가" : j % 31 == 0 ? ",역삼" : "x";
        }
        text += "\n";
    }
    const std::vector<CPostalScanner::Tuning> tunings = {{0, 0}, {4093, 4}, {65537, 6}};
    bool insideCharacter = false;
    for (std::size_t at = 4093; at < text.size(); at += 4093) {
        insideCharacter = insideCharacter || (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80;
    }
    ASSERT_TRUE(insideCharacter);
    test::TempDir dir;
    dir.Write("utf8.csv", text);
    EXPECT_GT(SameEveryWay(dir.CePath("utf8.csv"), u"역삼", tunings).size(), 5000u);
    SameEveryWay(dir.CePath("utf8.csv"), u"😀", tunings);
    std::string late;
    ASSERT_TRUE(ce::TextDecoder(ce::TextEncoding::Cp949).Encode(u"135-999,a,b,역삼동,\n", late));
    dir.Write("late.csv", text + late);
    std::vector<Row> rows = SameEveryWay(dir.CePath("late.csv"), u"역삼동", tunings);
    EXPECT_EQ(rows, (std::vector<Row>{{u"135-999", u"a b 역삼동 "}}));
}

} // namespace
