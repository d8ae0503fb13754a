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

using Reading = CPostalScanner::Reading;

// The ways a scan may share out its work: as it chooses, alone in one chunk, in small chunks
// on threads (so rows are held and handed over), in odd chunks; over the file read whole into
// memory and streamed through a buffer.
const CPostalScanner::Tuning kTunings[] = {{0, 0},
                                           {1u << 30, 1, Reading::Whole},
                                           {1u << 30, 1, Reading::Streamed},
                                           {4093, 4, Reading::Whole},
                                           {65521, 3, Reading::Streamed},
                                           {97, 2, Reading::Whole},
                                           {97, 2, Reading::Streamed}};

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
    // The first 64 bytes of a line are looked at together: an LF, a comma or a NUL on either
    // side of their end.
    for (std::size_t fill = 38; fill <= 44; ++fill) {
        t += "135-822,a,b,역삼동," + Repeat("f", fill) + "\n";
        t += "135-823,a,b,역삼동," + Repeat("f", fill) + ",g\n";
        t += "135-824,a,b,역삼동," + Repeat("f", fill) + std::string(1, '\0') + ",g\n";
        t += "135-825,a,b," + Repeat("f", fill) + "역삼동,g\n";
    }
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
    const std::vector<CPostalScanner::Tuning> tunings = {
        {0, 0, Reading::Whole}, {0, 0, Reading::Streamed}, {65521, 4}};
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
    const std::vector<CPostalScanner::Tuning> tunings = {
        {0, 0, Reading::Whole}, {0, 0, Reading::Streamed}, {97, 3}, {1021, 2}};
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
    const std::vector<CPostalScanner::Tuning> tunings = {
        {0, 0}, {4093, 4}, {65537, 6, Reading::Whole}};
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

namespace {

std::string Cp949(const std::u16string& text) {
    std::string out;
    EXPECT_TRUE(ce::TextDecoder(ce::TextEncoding::Cp949).Encode(text, out));
    return out;
}

std::vector<std::u16string> Codes(const std::vector<Row>& rows) {
    std::vector<std::u16string> codes;
    for (const Row& row : rows) {
        codes.push_back(row.code);
    }
    return codes;
}

// CP949 searched in its bytes: a hit counts only where a character starts, a line is cut at
// 80 characters whatever its bytes, and bytes that make no character are U+FFFD as in the
// reading.
TEST(ScanPaths, Cp949InItsOwnBytes) {
    // 같 (B0 B0) and U+3000 (A1 A1) hold 가's bytes B0 A1 across their boundary; the second
    // byte of 갵 (81 61) is an 'a'.
    ASSERT_EQ(Cp949(u"같\u3000"), "\xB0\xB0\xA1\xA1");
    ASSERT_EQ(Cp949(u"갵"), "\x81\x61");
    ASSERT_EQ(Cp949(u"가"), "\xB0\xA1");
    std::string text;
    text += Cp949(u"135-901,서울,강남구,같\u3000동,x\n");
    text += Cp949(u"135-902,a,b,갵동,x\n");
    text += Cp949(u"135-903,a,b,가동,x\n");
    // More than 80 bytes, fewer than 80 characters: one piece.
    text += Cp949(u"135-904,서울,강남구,역삼동," + std::u16string(40, u'가') + u"\n");
    // Cut at 80 characters, where the 80th byte falls inside a character or not.
    for (int x = 0; x < 4; ++x) {
        for (int n = 60; n < 64; ++n) {
            text += Cp949(u"135-905,a,b,역삼동," + std::u16string(x, u'x') +
                          std::u16string(n, u'가') + u"135-906,a,b,가동,e\n");
        }
    }
    text += "135-907,a,b,\xBF\xAA\xBB\xEF\xFF\xB5\xBF,\x80x\n"; // 역삼 FF 동
    text += "135-908,a,b,\xBF\xAA\xBB\xEF\xB5\xBF\xB0,x\n";     // a lead before the comma
    text += "135-909,a,b,\xB0\xA1,x\xB0\n";                     // and before the LF
    text += Cp949(u"135-910,a,b,가동,e가") + std::string("\0\n", 2);
    text += Cp949(u"135-911,a,b,가동,e가\r\n");
    text += Cp949(u"135-912,a,b,가동,끝"); // no final LF, a two-byte end
    test::TempDir dir;
    dir.Write("cp949.csv", text);
    const std::u16string path = dir.CePath("cp949.csv");
    for (const std::u16string query :
         {u"가", u"같", u"동", u"역삼", u"\u3000", u"삼동", u"\uFFFD", u"가동", u"a"}) {
        SameEveryWay(path, query);
    }
    const std::vector<std::u16string> ga = Codes(SameEveryWay(path, u"가"));
    EXPECT_EQ(std::count(ga.begin(), ga.end(), u"135-901"), 0);
    EXPECT_EQ(ga.size(), 21u);
    EXPECT_TRUE(SameEveryWay(path, u"a").empty());
    EXPECT_EQ(SameEveryWay(path, u"같\u3000").size(), 1u);
}

// Chunks of every size from 1 to 120 bytes, alone and on three threads, over lines shorter
// and longer than a chunk: each size puts other line ends on a chunk's last byte.
TEST(ScanPaths, EveryChunkSizeWithOneAndThreeThreads) {
    std::string text;
    for (int i = 0; i < 12; ++i) {
        const std::string code = "135-" + std::to_string(700 + i);
        text += code + ",서울,강남구," + (i % 3 ? "역삼" : "개포") + "동," +
                std::string(static_cast<std::size_t>(i * 7 % 23), 'x') + "\n";
        if (i % 5 == 0) {
            // Longer than a chunk, and than a line buffer's 80 characters.
            text += code + ",a,b,역삼동," + Repeat("가나", 30 + i) + "," + code + ",c,d,역삼동,e\n";
        }
        if (i % 7 == 0) {
            text += "\n,,,\n" + code + ",a,b,동\n";
        }
    }
    std::vector<CPostalScanner::Tuning> tunings;
    for (std::size_t chunk = 1; chunk <= 120; ++chunk) {
        tunings.push_back({chunk, 1, Reading::Whole});
        tunings.push_back({chunk, 1, Reading::Streamed});
        tunings.push_back({chunk, 3});
    }
    test::TempDir dir;
    for (Form form : {Form::Utf8, Form::Cp949}) {
        dir.Write("edges.csv", Encode(text, form));
        EXPECT_GT(SameEveryWay(dir.CePath("edges.csv"), u"역삼", tunings).size(), 10u);
    }
}

// The file is read as UTF-8 until a byte that is not: rows of the lines before it, in the same
// chunk, are not kept, and every row is read again as CP949.
TEST(ScanPaths, ACp949ByteAfterMatchingRowsInTheSameChunk) {
    std::string text;
    for (int i = 0; i < 400; ++i) {
        text += "135-" + std::to_string(100 + i) + ",서울,강남구,역삼동,x\n";
    }
    text += "135-999,a,b,\xBF\xAA\xBB\xEF\xB5\xBF,\n"; // 역삼동 in CP949
    for (int i = 0; i < 50; ++i) {
        text += "135-" + std::to_string(500 + i) + ",a,b,역삼동,\n";
    }
    test::TempDir dir;
    dir.Write("late.csv", text);
    const std::vector<CPostalScanner::Tuning> tunings = {{0, 0}, {1 << 20, 1}, {4096, 3}};
    const std::vector<Row> rows = SameEveryWay(dir.CePath("late.csv"), u"역삼동", tunings);
    EXPECT_EQ(rows, (std::vector<Row>{{u"135-999", u"a b 역삼동 "}}));
}

// A line longer than the line buffer whose first part holds a byte that is not UTF-8 makes
// the whole file CP949, for the dialog's search as for the reading.
TEST(ScanPaths, ALongLineWithAStrayByteFirstThroughTheDialog) {
    // B0 A1 is 가 in CP949; the rest is ASCII, so no part of the line ends inside a character.
    std::string line = "135-001,a,b,\xB0\xA1,x";
    while (line.size() < (70u << 10)) {
        line += "135-002,a,b,c,e";
    }
    const std::string text = "135-000,a,b,역삼동,\n" + line + "\n135-003,a,b,역삼동,\n";
    test::TempDir dir;
    dir.Write("long.csv", text);
    const test::Outcome ga = test::RunSearch(dir.CePath("long.csv"), u"가");
    EXPECT_EQ(ga, test::RunSearch(dir.CePath("long.csv"), u"가", test::Way::ByLine));
    ASSERT_EQ(ga.rows.size(), 1u);
    EXPECT_EQ(ga.rows[0].code, u"135-001");
    // Read as CP949, the UTF-8 bytes of 역삼동 are other characters.
    const test::Outcome dong = test::RunSearch(dir.CePath("long.csv"), u"역삼동");
    EXPECT_EQ(dong, test::RunSearch(dir.CePath("long.csv"), u"역삼동", test::Way::ByLine));
    EXPECT_EQ(dong.result, FALSE);
}

} // namespace
