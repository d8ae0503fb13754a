// A file read whole: its bytes, then zeros the scans may read past the end.
#include <gtest/gtest.h>

#include <string>

#include "crt/FileImage.h"
#include "crt/RegularFile.h"
#include "crt/TestFiles.h"

namespace {

TEST(FileImage, HoldsEveryByteThenZerosAndAnEmptyFileAsNothing) {
    test::TempDir dir;
    std::string bytes;
    for (int i = 0; i < 70000; ++i) {
        // The values run from 1 to 255 and never hit 0, so the file's own bytes cannot pass for
        // the zeros behind them.
        bytes += static_cast<char>(i * 7 % 255 + 1);
    }
    for (const std::string& text : {bytes, std::string()}) {
        dir.Write("file.bin", text);
        ce::RegularFile file;
        ASSERT_TRUE(file.Open(dir.CePath("file.bin").c_str()));
        ce::FileImage image;
        // 64 is the number of zero bytes wanted after the text; the last check reads exactly that
        // many, for the empty file too.
        ASSERT_TRUE(image.Load(file, 64));
        EXPECT_EQ(image.Text(), text);
        EXPECT_FALSE(image.ReadFailed());
        ASSERT_NE(image.Text().data(), nullptr);
        EXPECT_EQ(std::string(image.Text().data() + text.size(), 64), std::string(64, '\0'));
    }
}

} // namespace
