// The byte parser on bytes it was told are UTF-8 but are not: what a file changed between the
// check and the search gives it.
#include <gtest/gtest.h>

#include <string>

#include "crt/ByteSearch.h"
#include "crt/RegularFile.h"
#include "crt/TestFiles.h"
#include "kernel/Utf.h"
#include "lookup/CChunkScan.h"
#include "lookup/CRecordRows.h"

namespace {

TEST(ChunkScan, ASearchPassOverBytesThatAreNoLongerUtf8StaysInsideItsLine) {
    test::TempDir dir;
    // 400 continuation bytes count as no characters at all: a short line to a byte counter.
    const std::string line = "AAAAAAA,b,c,\xEB\x8F\x99," + std::string(400, '\x80') + ",x\n";
    dir.Write("changed.csv", line);
    ce::RegularFile file;
    ASSERT_TRUE(file.Open(dir.CePath("changed.csv").c_str()));
    const std::string queryBytes = "\xEB\x8F\x99";
    ce::ByteSearch finder(queryBytes, line.data(), line.size());
    CChunkScan::Plan plan;
    plan.file = &file;
    plan.bytes = true;
    plan.query = u"동";
    plan.finder = &finder;
    plan.queryBytes = queryBytes;
    CChunkScan scan(plan);
    CRecordRows rows(CRecordRows::Form::Text);
    scan.Run(0, file.Size(), CChunkScan::Pass::Search, rows, 1 << 20, [] { return true; });
    // Decoded instead: the first 80-unit piece of the line, each stray byte one U+FFFD.
    ASSERT_EQ(rows.Count(), 1u);
    EXPECT_EQ(rows.Text().substr(0, 8), "AAAAAAA\t");
    EXPECT_TRUE(ce::IsValidUtf8(rows.Text().data(), rows.Text().size()));
}

} // namespace
