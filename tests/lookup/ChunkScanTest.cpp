// The byte parser on bytes it was told are UTF-8 but are not: what a file changed between the
// check and the search gives it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "crt/FileImage.h"
#include "crt/RegularFile.h"
#include "crt/TestFiles.h"
#include "kernel/Utf.h"
#include "lookup/scan/ByteScan.h"
#include "lookup/scan/ByteSearch.h"
#include "lookup/scan/CChunkScan.h"
#include "lookup/scan/CLineBuffer.h"
#include "lookup/scan/CRecordRows.h"

namespace {

struct Texts : CRowSink {
    Texts() : CRowSink(Form::Utf8) {}
    std::vector<std::string> codes;
    std::string all;
    bool OnRow(const Text& code, const Text& address) override {
        codes.emplace_back(code.utf8);
        all += std::string(code.utf8) + std::string(address.utf8);
        return true;
    }
};

TEST(ChunkScan, ASearchPassOverBytesThatAreNoLongerUtf8StaysInsideItsLine) {
    // Continuation bytes count as no characters at all: a short line to a byte counter. Past
    // the bytes a line buffer takes, or within them.
    for (const std::size_t stray : {400u, 100u, 1u}) {
        SCOPED_TRACE(stray);
        test::TempDir dir;
        const std::string line = "AAAAAAA,b,c,\xEB\x8F\x99," + std::string(stray, '\x80') + ",x\n";
        dir.Write("changed.csv", line);
        ce::RegularFile file;
        ASSERT_TRUE(file.Open(dir.CePath("changed.csv").c_str()));
        const std::string queryBytes = "\xEB\x8F\x99";
        ByteSearch finder(queryBytes, line.data(), line.size());
        CChunkScan::Plan plan;
        plan.file = &file;
        plan.bytes = true;
        plan.query = u"동";
        plan.finder = &finder;
        plan.queryBytes = queryBytes;
        Texts rows;
        CChunkScan scan(plan, rows);
        scan.Run(0, file.Size(), CChunkScan::Pass::Search, [] { return true; });
        // Decoded instead, each stray byte one U+FFFD: the first 80-unit piece of the line.
        ASSERT_EQ(rows.codes, std::vector<std::string>{"AAAAAAA"});
        EXPECT_TRUE(ce::IsValidUtf8(rows.all.data(), rows.all.size()));
    }
}

// A buffer more than half full is read on as it stands; one less full is moved to the front
// and filled. Either way every byte comes once, in order, at its offset, as over an image of
// the file, which is always topped up.
TEST(LineBuffer, FillTopsUpOnlyABufferAtMostHalfFullAndLosesNoByte) {
    test::TempDir dir;
    std::string bytes;
    for (int i = 0; i < 300; ++i) {
        bytes += static_cast<char>('!' + i % 90);
    }
    dir.Write("bytes.txt", bytes);
    ce::RegularFile file;
    ASSERT_TRUE(file.Open(dir.CePath("bytes.txt").c_str()));
    ce::FileImage image;
    ASSERT_TRUE(image.Load(file, CLineBuffer::kSlack));
    CLineBuffer streamed(file, 16);
    streamed.Start(0);
    streamed.Fill();
    streamed.Consume(3);
    EXPECT_FALSE(streamed.Fill());
    EXPECT_EQ(streamed.Buffer(), bytes.substr(3, 13));
    streamed.Consume(5);
    EXPECT_TRUE(streamed.Fill());
    EXPECT_EQ(streamed.Buffer(), bytes.substr(8, 16));

    const ce::FileImage* const images[] = {nullptr, &image};
    for (const ce::FileImage* from : images) {
        CLineBuffer buffer(file, 16, from);

        for (const std::size_t start : {0u, 7u, 299u, 300u}) {
            std::string seen;
            buffer.Start(start);
            for (std::size_t step = 1; !buffer.AtEnd() || !buffer.Buffer().empty();
                 step = step % 11 + 1) {
                buffer.Fill();
                const std::string_view held = buffer.Buffer();
                ASSERT_EQ(buffer.Offset(), start + seen.size());
                ASSERT_LE(held.size(), 16u);
                const std::size_t taken = std::min(step, held.size());
                seen += held.substr(0, taken);
                buffer.Consume(taken);
            }
            EXPECT_EQ(seen, bytes.substr(start)) << (from ? "image" : "file") << " from " << start;
            EXPECT_FALSE(buffer.ReadFailed());
        }
    }
}

// A file cut short after it was opened ends where it was cut, with a failed read, read from
// the file or from an image taken after the cut; a start past the cut has nothing.
TEST(LineBuffer, AFileCutShortAfterItWasOpenedEndsAtTheCutWithAFailedRead) {
    test::TempDir dir;
    const std::string bytes(300, 'x');
    dir.Write("cut.txt", bytes);
    ce::RegularFile file;
    ASSERT_TRUE(file.Open(dir.CePath("cut.txt").c_str()));
    std::filesystem::resize_file(dir.Path("cut.txt"), 120);
    ce::FileImage image;
    ASSERT_TRUE(image.Load(file, CLineBuffer::kSlack));
    EXPECT_EQ(image.Text().size(), 120u);
    EXPECT_TRUE(image.ReadFailed());
    const ce::FileImage* const images[] = {nullptr, &image};
    for (const ce::FileImage* from : images) {
        CLineBuffer buffer(file, 16, from);
        std::size_t seen = 0;
        buffer.Start(0);
        while (buffer.Fill() || !buffer.Buffer().empty()) {
            seen += buffer.Buffer().size();
            buffer.Consume(buffer.Buffer().size());
        }
        EXPECT_EQ(seen, 120u) << (from ? "image" : "file");
        EXPECT_TRUE(buffer.AtEnd());
        EXPECT_TRUE(buffer.ReadFailed()) << (from ? "image" : "file");
        buffer.Start(200);
        buffer.Fill();
        EXPECT_TRUE(buffer.Buffer().empty());
        EXPECT_TRUE(buffer.ReadFailed()) << (from ? "image" : "file") << " from 200";
    }
}

// The length is counted sixteen bytes at a time and the rest one by one: a character of four
// bytes (two units) anywhere, the rest after the blocks included, counts as two.
TEST(ByteScan, Utf16LengthCountsFourByteCharactersInTheBlocksAndAfterThem) {
    for (std::size_t before = 0; before < 40; ++before) {
        for (const std::string wide : {"😀", "가", "é"}) {
            const std::string text = std::string(before, 'a') + wide + "b";
            std::u16string units;
            ce::DecodeUtf8(text, units, true);
            EXPECT_EQ(ByteScan::Utf16Length(text.data(), text.size()), units.size())
                << before << " bytes before " << wide;
        }
    }
}

} // namespace
