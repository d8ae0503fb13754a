/*
 * Exercises text files as wide streams: _wfopen opens them, fgetws hands out UTF-16 pieces and
 * fputws takes UTF-16 that ends up as UTF-8 on disk. On reading, the encoding is chosen for the
 * whole file and CR LF becomes LF; on writing, the target keeps its old content until fclose.
 * Other tests cover what must not open, streams that were opened by fopen or fmemopen instead, and
 * RegularFile on its own. Most reading tests go through ReadPieces, which returns each fgetws
 * result as one string.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "crt/RegularFile.h"
#include "crt/TestFiles.h"
#include "crt/WCrt.h"
#include "kernel/CePath.h"
#include "kernel/Utf.h"
#include "kernel/WinBase.h"

namespace {

// Fills a buffer before each read, so a unit that still has this value was not written to.
constexpr char16_t kUnset = 0xABCD;

// Every fgetws of the loop the program runs, each piece with the NULs it holds.
std::vector<std::u16string> ReadPieces(const std::u16string& path, int count = 81) {
    std::vector<std::u16string> pieces;
    FILE* f = _wfopen(path.c_str(), u"r");
    EXPECT_NE(f, nullptr);
    if (!f) {
        return pieces;
    }
    // One unit more than fgetws is told about, so the scan below has an untouched unit to start
    // from.
    std::vector<char16_t> buffer(static_cast<std::size_t>(count) + 1);
    // The guard ends the loop after 1 << 24 rounds should the end of the file never be reported.
    for (int guard = 0; !feof(f) && guard < (1 << 24); ++guard) {
        std::fill(buffer.begin(), buffer.end(), kUnset);
        if (!fgetws(buffer.data(), count, f)) {
            // A null result carries no piece; feof in the loop condition then decides whether to
            // go on.
            continue;
        }
        // The terminator is the last 0 before the untouched units.
        std::size_t end = buffer.size();
        // Scans from the back because a piece may contain NULs, at which a search from the front
        // would stop. The six units of a, NUL, b, comma, c and LF are followed by the terminator,
        // so end is 7 and the piece keeps 6.
        while (end > 0 && buffer[end - 1] == kUnset) {
            --end;
        }
        EXPECT_GT(end, 0u);
        pieces.emplace_back(buffer.data(), end - 1);
    }
    EXPECT_EQ(fclose(f), 0);
    return pieces;
}

using Pieces = std::vector<std::u16string>;

// The raw bytes of a file and the pieces expected from it, one for each successful fgetws.
struct DecodeCase {
    const char* name;
    std::string bytes;
    Pieces expected;
};

class TextStreamDecode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(TextStreamDecode, ReadsWhatWindowsCeReads) {
    test::TempDir dir;
    dir.Write("f.txt", GetParam().bytes);
    // The default count of 81 leaves room for 80 units and the terminator, which is where long
    // lines are cut.
    EXPECT_EQ(ReadPieces(dir.CePath("f.txt")), GetParam().expected);
}

const std::string kGaNa = "\xEA\xB0\x80\xEB\x82\x98"; // 가나 in UTF-8

// Only a CR directly before a LF disappears: a CR b CR CR LF CR gives a CR b CR LF and then a lone
// CR. A CP949 lead byte before a LF becomes U+FFFD and the LF survives. Of 100 x and a LF the
// first piece has 80 units and the second 20 and the LF; with exactly 80, the LF comes alone.
// Texts with zero bytes state their length, since a plain literal would end at the first one.
INSTANTIATE_TEST_SUITE_P(
    Encodings, TextStreamDecode,
    ::testing::Values(
        DecodeCase{"Utf8", kGaNa + ",1\n" + kGaNa + "\n", {u"가나,1\n", u"가나\n"}},
        DecodeCase{"Utf8Bom", "\xEF\xBB\xBF" + kGaNa + "\n", {u"가나\n"}},
        DecodeCase{"Utf16LeBom", std::string("\xFF\xFE\x00\xAC\x98\xB0\n\x00", 8), {u"가나\n"}},
        DecodeCase{"Utf16BeBom", std::string("\xFE\xFF\xAC\x00\xB0\x98\x00\n", 8), {u"가나\n"}},
        DecodeCase{"Cp949", "\xB0\xA1\xB3\xAA,\xB5\xBF\n", {u"가나,동\n"}},
        DecodeCase{
            "Cp949BadBytes", "\xB0\xA1\x80z\xFF\n\xB0\n", {u"가\uFFFDz\uFFFD\n", u"\uFFFD\n"}},
        DecodeCase{"Cp949LeadAtEnd", "\xB0\xA1\xB0", {u"가\uFFFD"}},
        DecodeCase{"Utf8BomBadBytes",
                   "\xEF\xBB\xBF"
                   "a\xE2\x82\nb\xC0\xAF\n",
                   {u"a\uFFFD\n", u"b\uFFFD\uFFFD\n"}},
        DecodeCase{"CrLf", "a,b\r\nc\r\n", {u"a,b\n", u"c\n"}},
        DecodeCase{"LoneCr", "a\rb\r\r\n\r", {u"a\rb\r\n", u"\r"}},
        DecodeCase{"Utf16CrLf",
                   std::string("\xFF\xFE"
                               "a\0\r\0\n\0",
                               8),
                   {u"a\n"}},
        DecodeCase{"LastLineWithoutNewline", "a\nb", {u"a\n", u"b"}},
        DecodeCase{"NulInsideLine", std::string("a\0b,c\n", 6), {std::u16string(u"a\0b,c\n", 6)}},
        DecodeCase{"OddUtf16",
                   std::string("\xFF\xFE"
                               "a\0b",
                               5),
                   {u"a\uFFFD"}},
        DecodeCase{"Utf16BomOnly", "\xFF\xFE", {}}, DecodeCase{"Empty", "", {}},
        DecodeCase{"LongLineInPieces",
                   std::string(100, 'x') + "\n",
                   {std::u16string(80, u'x'), std::u16string(20, u'x') + u"\n"}},
        DecodeCase{"ExactlyEighty", std::string(80, 'y') + "\n", {std::u16string(80, u'y'), u"\n"}},
        DecodeCase{"Supplementary", "\xF0\x9F\x98\x80\n", {u"\U0001F600\n"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextStream, FeofOnlyAfterAReadMetTheEnd) {
    test::TempDir dir;
    dir.Write("f.txt", "a\n");
    FILE* f = _wfopen(dir.CePath("f.txt").c_str(), u"r");
    ASSERT_NE(f, nullptr);
    char16_t buffer[81] = {};
    ASSERT_NE(fgetws(buffer, 81, f), nullptr);
    EXPECT_EQ(std::u16string(buffer), u"a\n");
    // The first read stopped at the LF. Although that was the last byte, the end has not been met
    // yet.
    EXPECT_FALSE(feof(f));
    buffer[0] = 0;
    EXPECT_EQ(fgetws(buffer, 81, f), nullptr);
    // The failed read puts no text into the buffer.
    EXPECT_EQ(buffer[0], 0);
    EXPECT_TRUE(feof(f));
    EXPECT_EQ(fclose(f), 0);
}

TEST(TextStream, MegabyteLinesComeInPiecesWithoutLoss) {
    test::TempDir dir;
    const std::string ga = "\xEA\xB0\x80";
    std::string hangul;
    // 349525 characters of three bytes each make a line just under a megabyte.
    for (int i = 0; i < (1 << 20) / 3; ++i) {
        hangul += ga;
    }
    dir.Write("f.txt", std::string(1 << 20, 'a') + "\n" + hangul + "\n");
    Pieces pieces = ReadPieces(dir.CePath("f.txt"));
    std::u16string all;
    for (const auto& piece : pieces) {
        EXPECT_LE(piece.size(), 80u);
        all += piece;
    }
    std::u16string expected =
        std::u16string(1 << 20, u'a') + u"\n" + std::u16string((1 << 20) / 3, u'가') + u"\n";
    EXPECT_EQ(all, expected);
    // The first line gives 13107 full pieces and one of 16 units and the LF, the second 4369 full
    // ones and one of 5 units and the LF: 17478 in all.
    EXPECT_EQ(pieces.size(), (1u << 20) / 80 + 1 + ((1u << 20) / 3) / 80 + 1);
}

TEST(TextStream, OneInvalidByteAnywhereMakesTheFileCp949) {
    test::TempDir dir;
    // Valid UTF-8 for a megabyte and more, then a byte that is not.
    std::string utf8;
    // Each line takes four bytes, so this is 786432 lines before the one that decides.
    while (utf8.size() < (3u << 20)) {
        utf8 += "\xEA\xB0\x80\n";
    }
    dir.Write("f.txt", utf8 + "\xB0\xA1\n");
    Pieces pieces = ReadPieces(dir.CePath("f.txt"));
    ASSERT_FALSE(pieces.empty());
    // The very first line is already read as CP949, so the verdict must be reached over the whole
    // file before any text is handed out.
    EXPECT_NE(pieces.front(), u"가\n");
    EXPECT_EQ(pieces.back(), u"가\n");
}

TEST(TextStream, OpeningForReadFailsForMissingFilesAndDirectories) {
    test::TempDir dir;
    EXPECT_EQ(_wfopen(dir.CePath("missing.txt").c_str(), u"r"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(_wfopen(dir.CePath().c_str(), u"r"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_EQ(_wfopen(u"", u"r"), nullptr);
    dir.Write("f.txt", "x");
    // Append mode is refused even though the file exists.
    EXPECT_EQ(_wfopen(dir.CePath("f.txt").c_str(), u"a"), nullptr);
}

// Runs `body` as an unprivileged user when we are root, so permissions apply.
bool AsUnprivileged(const std::function<bool()>& body) {
    // Permission bits already apply to an ordinary user, so no child process is needed.
    if (geteuid() != 0) {
        return body();
    }
    // The identity is given up in a child, because a process that has dropped root this way cannot
    // take it back for the remaining tests.
    pid_t pid = fork();
    if (pid == 0) {
        // The group goes first: after setuid the process would no longer have the right to change
        // it.
        if (setgid(65534) != 0 || setuid(65534) != 0) {
            _exit(2);
        }
        // _exit skips exit handlers and leaves alone the stdio buffers inherited from the parent,
        // which would otherwise be written twice. The result travels as the exit code.
        _exit(body() ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A child killed by a signal, or one that left with 2 because it could not change its
    // identity, counts as a failure.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(TextStream, UnreadableFilesAndUnwritableFoldersFail) {
    test::TempDir dir;
    // mkdtemp makes the directory for its owner only. It has to be open to the other user, or both
    // opens would fail because of it and not because of the modes set below.
    chmod(dir.Path().c_str(), 0755);
    dir.Write("secret.txt", "x\n");
    chmod(dir.Path("secret.txt").c_str(), 0);
    std::filesystem::create_directory(dir.Path("locked"));
    // 0555 allows listing and entering the folder but not creating a file in it.
    chmod(dir.Path("locked").c_str(), 0555);
    std::u16string secret = dir.CePath("secret.txt");
    std::u16string locked = dir.CePath("locked") + u"\\new.txt";
    EXPECT_TRUE(AsUnprivileged([&] {
        return _wfopen(secret.c_str(), u"r") == nullptr && _wfopen(locked.c_str(), u"w") == nullptr;
    }));
}

TEST(TextStream, WritingGivesUtf8WithLineFeeds) {
    test::TempDir dir;
    std::u16string path = dir.CePath("out.txt");
    FILE* f = _wfopen(path.c_str(), u"w");
    ASSERT_NE(f, nullptr);
    EXPECT_GE(fputws(u"역삼동\n", f), 0);
    EXPECT_GE(fputws(u"A\U0001F600", f), 0);
    EXPECT_GE(fputws(u"\n", f), 0);
    EXPECT_EQ(fclose(f), 0);
    // U+1F600 is one character of four bytes here, not two separately encoded surrogates, and each
    // line ends in a bare LF.
    EXPECT_EQ(test::ReadBytes(dir.Path("out.txt")),
              "\xEC\x97\xAD\xEC\x82\xBC\xEB\x8F\x99\nA\xF0\x9F\x98\x80\n");
    EXPECT_EQ(ReadPieces(path), (Pieces{u"역삼동\n", u"A\U0001F600\n"}));

    // A text that begins with U+FEFF is not taken for a BOM when it is read back.
    f = _wfopen(path.c_str(), u"w");
    ASSERT_NE(f, nullptr);
    EXPECT_GE(fputws(u"\uFEFF역삼\n", f), 0);
    EXPECT_EQ(fclose(f), 0);
    EXPECT_EQ(ReadPieces(path), (Pieces{u"\uFEFF역삼\n"}));
}

TEST(TextStream, WrittenFileReplacesTheOldOneWholeAtClose) {
    test::TempDir dir;
    dir.Write("h.txt", "old\n");
    // The mode is set by hand so that the check after the close can tell whether the new file took
    // it over.
    chmod(dir.Path("h.txt").c_str(), 0640);
    FILE* f = _wfopen(dir.CePath("h.txt").c_str(), u"w");
    ASSERT_NE(f, nullptr);
    fputws(u"new\n", f);
    fflush(f);
    // Even flushed text stays out of sight: a reader sees the old file until fclose.
    EXPECT_EQ(test::ReadBytes(dir.Path("h.txt")), "old\n");
    EXPECT_EQ(fclose(f), 0);
    EXPECT_EQ(test::ReadBytes(dir.Path("h.txt")), "new\n");
    struct stat st;
    ASSERT_EQ(stat(dir.Path("h.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        ++entries;
    }
    // Only h.txt is left, so the replacement leaves no helper file beside it.
    EXPECT_EQ(entries, 1);
}

TEST(TextStream, AnEmptyWriteStillEmptiesTheFile) {
    test::TempDir dir;
    dir.Write("h.txt", "old\n");
    FILE* f = _wfopen(dir.CePath("h.txt").c_str(), u"w");
    ASSERT_NE(f, nullptr);
    // Nothing was written, yet the close must still replace the old content with an empty file.
    EXPECT_EQ(fclose(f), 0);
    EXPECT_EQ(test::ReadBytes(dir.Path("h.txt")), "");
}

TEST(TextStream, WritingFailsWhereNoFileCanBe) {
    test::TempDir dir;
    // The folder is not created on the way, and below, a folder cannot be the target either.
    EXPECT_EQ(_wfopen((dir.CePath("nowhere") + u"\\h.txt").c_str(), u"w"), nullptr);
    std::filesystem::create_directory(dir.Path("sub"));
    EXPECT_EQ(_wfopen(dir.CePath("sub").c_str(), u"w"), nullptr);
}

TEST(TextStream, ForeignStreamsReadAsUtf8) {
    test::TempDir dir;
    dir.Write("f.txt", "\xEA\xB0\x80\xF0\x9F\x98\x80\n");
    // Opened by fopen and not by _wfopen, so fgetws has to cope with a stream it did not prepare.
    FILE* f = std::fopen(dir.Path("f.txt").c_str(), "r");
    ASSERT_NE(f, nullptr);
    // Three units hold two and the terminator. After the first character one is left, too few for
    // a surrogate pair.
    char16_t buffer[3] = {};
    ASSERT_NE(fgetws(buffer, 3, f), nullptr);
    // No room for the surrogate pair after 가: it comes next, whole.
    EXPECT_EQ(std::u16string(buffer), u"가");
    ASSERT_NE(fgetws(buffer, 3, f), nullptr);
    EXPECT_EQ(std::u16string(buffer), u"\U0001F600");
    std::fclose(f);
}

// Only regular files open for reading: a FIFO without a writer would block the open, a
// device would never end. Both fail at once, like a missing file.
TEST(TextStream, PipesAndDevicesDoNotOpen) {
    test::TempDir dir;
    ASSERT_EQ(mkfifo(dir.Path("fifo").c_str(), 0600), 0);
    for (const std::u16string& path : {dir.CePath("fifo"), std::u16string(u"\\dev\\zero")}) {
        // Resets the code, so the error found afterwards was set by this open and not by the
        // previous one.
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(_wfopen(path.c_str(), u"r"), nullptr);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
        ce::RegularFile file;
        EXPECT_FALSE(file.Open(path.c_str()));
    }
}

// Bad bytes of any length, read with small counts, never write past the count and read as
// the whole decode does: one U+FFFD for each ill-formed piece.
TEST(TextStream, ForeignStreamsStayInsideTheBuffer) {
    // Among them are bytes that can never lead, characters cut short, an encoded surrogate (ED A0
    // 80), an overlong form (C0 AF) and a value above U+10FFFF (F4 90 80 80).
    const std::string inputs[] = {
        "\xF8\x80\x80\x80",     "\xE0\x80\x80x",          "a\xF0\x9F\x98",
        "\xED\xA0\x80\xC0\xAF", "\xF4\x90\x80\x80\n\xFF", "\xF0\x9F\x98\x80\xF0\x9F\x98\x80",
    };
    for (const std::string& bytes : inputs) {
        std::u16string whole;
        ce::DecodeUtf8(bytes, whole, true, false);
        for (int count : {2, 3, 4, 81}) {
            // fmemopen takes a buffer it could write to, so it gets a copy and not the constant
            // input.
            std::string copy = bytes;
            FILE* f = fmemopen(copy.data(), copy.size(), "r");
            ASSERT_NE(f, nullptr);
            std::u16string read;
            // Eight marked units lie behind the permitted count; a write past it changes one of
            // them and fails the check in the loop.
            std::vector<char16_t> buffer(static_cast<std::size_t>(count) + 8, kUnset);
            while (fgetws(buffer.data(), count, f)) {
                for (std::size_t i = static_cast<std::size_t>(count); i < buffer.size(); ++i) {
                    ASSERT_EQ(buffer[i], kUnset) << "count " << count;
                }
                read += buffer.data();
                // Marks the whole buffer again, so every read is checked for itself.
                std::fill(buffer.begin(), buffer.end(), kUnset);
            }
            std::fclose(f);
            // Count 2 leaves one unit per read besides the terminator. Each character outside the
            // BMP then yields one unit in place of two, so two of them give 4 - 2 = 2 units; the
            // low surrogates are subtracted for that reason.
            if (count == 2) {
                // One unit at a time: a character outside the BMP cannot come through.
                EXPECT_EQ(read.size(),
                          whole.size() - std::count_if(whole.begin(), whole.end(), [](char16_t u) {
                              return u >= 0xDC00 && u <= 0xDFFF;
                          }));
            } else {
                EXPECT_EQ(read, whole) << "count " << count;
            }
        }
    }
}

} // namespace

namespace {

// Files that report no size, as /proc's do, are still read to their end.
TEST(RegularFile, FileWithoutASizeIsReadToItsEnd) {
    ce::RegularFile file;
    ASSERT_TRUE(file.Open(u"\\proc\\self\\status"));
    // More than the five characters of "Name:", so the size comes from what was read and not from
    // the zero the file system reports.
    ASSERT_GT(file.Size(), 5u);
    std::string bytes(static_cast<std::size_t>(file.Size()), '\0');
    ASSERT_EQ(file.ReadAt(0, bytes.data(), bytes.size()), bytes.size());
    EXPECT_TRUE(bytes.starts_with("Name:")) << bytes;
    EXPECT_TRUE(bytes.ends_with("\n"));
    // Reading at the end returns 0 bytes.
    EXPECT_EQ(file.ReadAt(file.Size(), bytes.data(), 1), 0u);

    // A pipe or device is no data file: it may never end.
    EXPECT_FALSE(file.Open(u"\\dev\\null"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

} // namespace
