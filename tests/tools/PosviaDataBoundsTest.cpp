// posvia-data at its edges: bad road lines, inputs that are not regular files, and targets that
// are pipes, devices, links or on a full file system.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

#include "crt/TestFiles.h"
#include "support/ToolRun.h"
#include "tools/PosviaDataFiles.h"

namespace {

using Result = test::ToolResult;

const std::string kTool = POSVIA_BUILD_DIR "/posvia-data";
const std::string kLots = POSVIA_TEST_DATA "/range.txt";
const std::string kLotLines = POSVIA_TEST_DATA "/range.csv";
// What the target holds before a run. Finding the same bytes afterwards shows that a failed run
// replaced nothing.
const char kOld[] = "135-080,서울,강남구,역삼동,\n";
const char kRoadHeader[] =
    "구역번호|시도|시도영문|시군구|시군구영문|읍면|읍면영문|도로명|도로명영문|지하여부|"
    "시작건물번호(주)|시작건물번호(부)|끝건물번호(주)|끝건물번호(부)|범위종류\n";

Result RunData(const std::vector<std::string>& args) {
    return test::RunTool(kTool, args, POSVIA_BUILD_DIR);
}

// Builds one record of 15 fields: five for the code, 시도 and 시군구, two empty ones for 읍면, two from
// `road`, which must bring its own bar between the Korean and the English name, and six from
// `tail`. The default tail stands for the numbers 93 to 126, so a case can spoil one field and
// leave the others good.
std::string Road(const std::string& road, const std::string& tail = "0|93|0|126|0|3") {
    return "06234|서울특별시|Seoul|강남구|Gangnam-gu|||" + road + "|" + tail + "\n";
}

// lstat looks at the name itself, so a link to a device gives false, and so does a regular file
// put in the device's place or a name that is gone.
bool IsCharDevice(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode);
}

// Each input holds one bad line and is given after the good kLots, so a fault in a later file must
// still stop the whole run. Messages are compared in full: the path, the line number, which counts
// from 1 and includes a header line, and the reason.
TEST(PosviaDataBounds, BadRoadLinesAreNamedWithFileAndLine) {
    const std::string good = Road("테헤란로|Teheran-ro");
    // 59 syllables bring the last case to 81 characters: the code padded to 7, a comma, 서울, a
    // comma, 강남구 and a comma make 15, the road makes 74, " 1234," makes 80 and the newline 81.
    std::string longRoad;
    for (int i = 0; i < 59; ++i) {
        longRoad += "가";
    }
    // A line longer than any range file holds, inside one read or across two (1 MB each).
    const std::string longLine = Road(std::string(70000, ' ') + "테헤란로|Teheran-ro");
    // Fills the file up to about 30,000 bytes before the 1 MiB mark. The long line of over 70,000
    // bytes then starts before the mark and ends after it, with neither part above 65,536 bytes,
    // so its length shows only when it is carried over from one read to the next. `lines` counts
    // the good records, which makes the long line number lines + 1.
    std::string before;
    int lines = 0;
    for (; before.size() < (1u << 20) - 30000; ++lines) {
        before += good;
    }
    const std::string tooLong = ": a line longer than 65536 bytes, which no range file holds";
    // `name` also becomes the input's file name, so it must differ from case to case. `message` is
    // what follows the path, from the colon on.
    struct Case {
        const char* name;
        std::string bytes;
        std::string message;
    };
    const Case cases[] = {
        {"long line", good + longLine, ":2" + tooLong},
        {"long line across reads", before + longLine, ":" + std::to_string(lines + 1) + tooLong},
        {"14 fields", kRoadHeader + Road("테헤란로|Teheran-ro", "0|93|0|126|0"),
         ":2: 14 fields where 15 are expected"},
        {"16 fields", kRoadHeader + good + Road("테헤란로|Teheran-ro", "0|93|0|126|0|3|"),
         ":3: 16 fields where 15 are expected"},
        {"tab", good + Road("테헤란\t로|Teheran-ro"),
         ":2: 도로명 holds a control character (U+0009)"},
        {"escape", good + good + Road("테헤란로|Teheran-ro\x1b[31m"),
         ":3: 도로명영문 holds a control character (U+001B)"},
        {"carriage return inside", Road("테헤란\r로|Teheran-ro"),
         ":1: 도로명 holds a control character (U+000D)"},
        {"delete", good + Road("테헤란로|Teheran-ro", "0|93|0|126\x7f|0|3"),
         ":2: 끝건물번호(주) holds a control character (U+007F)"},
        {"span", good + Road("테헤란로|Teheran-ro", "0|93|0|126|0|4"),
         ":2: 범위종류 \"4\" is not 0, 1, 2 or 3"},
        {"underground", good + Road("테헤란로|Teheran-ro", "2|93|0|126|0|3"),
         ":2: 지하여부 \"2\" is neither 0 nor 1"},
        {"number", good + Road("테헤란로|Teheran-ro", "0|93a|0|126|0|3"),
         ":2: 시작건물번호(주) \"93a\" is not a number"},
        {"comma", good + Road("테헤란로,1|Teheran-ro"),
         ":2: 도로명 \"테헤란로,1\" holds a comma, which separates the data file's fields"},
        {"building too long", good + Road(longRoad + "|Long-ro", "0|1234|0|0|0|0"),
         ":2: the line \"06234  ,서울,강남구," + longRoad +
             " 1234,\" is 81 characters with its newline; the data file holds at most 80"},
    };
    test::TempDir dir;
    const std::string target = dir.Write("posvia.csv", kOld);
    for (const Case& c : cases) {
        const std::string input = dir.Write(std::string(c.name) + ".txt", c.bytes);
        Result r = RunData({"-o", target, kLots, input});
        EXPECT_EQ(r.status, 1) << c.name;
        EXPECT_EQ(r.err, "posvia-data: " + input + c.message + "\n") << c.name;
        EXPECT_EQ(test::ReadBytes(target), kOld) << c.name;
    }
    // The target and one input per case: no half-written file stays in the folder after the failed
    // runs.
    EXPECT_EQ(test::Entries(dir.Path()).size(), 1 + std::size(cases));
}

TEST(PosviaDataBounds, OnlyRegularFilesAreRead) {
    test::TempDir dir;
    // The pipe has no writer, so a plain blocking open for reading would hang the test instead of
    // failing it.
    ASSERT_EQ(mkfifo(dir.Path("pipe").c_str(), 0600), 0);
    struct Case {
        std::string input;
        std::string reason;
    };
    std::vector<Case> cases = {
        {dir.Path("pipe"), "not a regular file (a pipe or a device)"},
        {dir.Path(), "Is a directory"},
    };
    // An endless device: refused before a byte is read.
    if (mknod(dir.Path("zero").c_str(), S_IFCHR | 0600, makedev(1, 5)) == 0) {
        cases.push_back({dir.Path("zero"), "not a regular file (a pipe or a device)"});
    }
    for (const Case& c : cases) {
        Result r = RunData({"-o", dir.Path("posvia.csv"), c.input});
        // Status 2 means that the input cannot be read; a file that is read and found bad gives 1.
        EXPECT_EQ(r.status, 2) << c.input;
        EXPECT_EQ(r.err, "posvia-data: " + c.input + ": cannot read: " + c.reason + "\n");
    }
    EXPECT_FALSE(std::filesystem::exists(dir.Path("posvia.csv")));
}

TEST(PosviaDataBounds, APipeTargetIsWrittenIntoAndStaysAPipe) {
    test::TempDir dir;
    const std::string pipe = dir.Path("posvia.csv");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    // Opening a pipe waits for the other end, so cat has to read in the background while the tool
    // writes. `s` keeps the tool's status, which wait would overwrite, and wait lets cat finish
    // `got` before the test reads it. Were the pipe replaced by a new file, cat would go on
    // waiting for a writer.
    const std::string command = "cat " + test::ShellQuote(pipe) + " >" +
                                test::ShellQuote(dir.Path("got")) + " & " +
                                test::ShellQuote(kTool) + " -o " + test::ShellQuote(pipe) + " " +
                                test::ShellQuote(kLots) + " 2>/dev/null; s=$?; wait; exit $s";
    const int raw = std::system(command.c_str());
    // std::system returns a wait status and not an exit code, so it has to be taken apart first.
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0);
    EXPECT_EQ(test::ReadBytes(dir.Path("got")), test::ReadBytes(kLotLines));
    struct stat st;
    ASSERT_EQ(lstat(pipe.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(test::Entries(dir.Path()), (std::vector<std::string>{"got", "posvia.csv"}));

    // Standard output by its name, a link to the pipe.
    const std::string stdoutCommand = test::ShellQuote(kTool) + " -o /dev/stdout " +
                                      test::ShellQuote(kLots) + " 2>/dev/null | cat >" +
                                      test::ShellQuote(dir.Path("got"));
    // The shell reports the status of cat, the last command of the pipeline. What the tool did
    // shows in the bytes compared next.
    EXPECT_EQ(std::system(stdoutCommand.c_str()), 0);
    EXPECT_EQ(test::ReadBytes(dir.Path("got")), test::ReadBytes(kLotLines));
}

TEST(PosviaDataBounds, ADeviceTargetIsWrittenIntoAndStaysADevice) {
    test::TempDir dir;
    const std::string null = dir.Path("null");
    const std::string full = dir.Path("full");
    if (mknod(null.c_str(), S_IFCHR | 0600, makedev(1, 3)) != 0 ||
        mknod(full.c_str(), S_IFCHR | 0600, makedev(1, 7)) != 0) {
        GTEST_SKIP() << "making device nodes takes root";
    }
    Result written = RunData({"-o", null, kLots});
    EXPECT_EQ(written.status, 0) << written.err;
    // A new file renamed over the target would leave a regular file here.
    EXPECT_TRUE(IsCharDevice(null));
    Result failed = RunData({"-o", full, kLots});
    EXPECT_EQ(failed.status, 74);
    // The message ends at the reason. For a regular file on a full file system it goes on to say
    // that the target is left as it was.
    EXPECT_EQ(failed.err, "posvia-data: cannot write " + full + ": No space left on device\n");
    EXPECT_TRUE(IsCharDevice(full));
    EXPECT_EQ(test::Entries(dir.Path()), (std::vector<std::string>{"full", "null"}));
}

TEST(PosviaDataBounds, ALinkIsFollowedAndKept) {
    test::TempDir dir;
    std::filesystem::create_directory(dir.Path("real"));
    dir.Write("real/posvia.csv", kOld);
    // Both links are relative, so they resolve from the link's own folder and not from
    // POSVIA_BUILD_DIR, where the tool is started. The second points at a file that does not exist
    // yet, which the run has to create.
    std::filesystem::create_symlink("real/posvia.csv", dir.Path("posvia.csv"));
    std::filesystem::create_symlink("real/new.csv", dir.Path("dangling.csv"));
    for (const char* link : {"posvia.csv", "dangling.csv"}) {
        Result r = RunData({"-o", dir.Path(link), kLots});
        EXPECT_EQ(r.status, 0) << link << r.err;
        EXPECT_TRUE(std::filesystem::is_symlink(dir.Path(link))) << link;
    }
    EXPECT_EQ(test::ReadBytes(dir.Path("real/posvia.csv")), test::ReadBytes(kLotLines));
    EXPECT_EQ(test::ReadBytes(dir.Path("real/new.csv")), test::ReadBytes(kLotLines));
    EXPECT_EQ(test::Entries(dir.Path("real")), (std::vector<std::string>{"new.csv", "posvia.csv"}));
}

// A link that another user left in a folder all may write to (sticky) is not followed.
TEST(PosviaDataBounds, ALinkAnotherUserLeftInASharedFolderIsNotFollowed) {
    test::TempDir dir;
    dir.Write("mine.csv", kOld);
    const std::string shared = dir.Path("shared");
    std::filesystem::create_directory(shared);
    // chmod sets the mode outright, whereas the umask takes bits away from a folder as it is
    // created.
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    const std::string link = shared + "/posvia.csv";
    std::filesystem::create_symlink(dir.Path("mine.csv"), link);
    // lchown changes the link itself and leaves mine.csv with its owner. When the test runs as
    // user 65534 the link would be its own, so that case is skipped too.
    if (lchown(link.c_str(), 65534, 65534) != 0 || geteuid() == 65534) {
        GTEST_SKIP() << "giving a link to another user takes root";
    }
    Result r = RunData({"-o", link, kLots});
    EXPECT_EQ(r.status, 74) << r.err;
    EXPECT_EQ(test::ReadBytes(dir.Path("mine.csv")), kOld);
    EXPECT_TRUE(std::filesystem::is_symlink(link));
}

TEST(PosviaDataBounds, AFullFileSystemNamesTheReasonAndKeepsTheTarget) {
    test::TempDir dir;
    const std::string small = dir.Path("small");
    std::filesystem::create_directory(small);
    // From here on the test uses EXPECT and not ASSERT: a failed ASSERT returns at once and would
    // skip the umount at the end.
    if (mount("posvia-test", small.c_str(), "tmpfs", 0, "size=16k") != 0) {
        GTEST_SKIP() << "mounting a small file system takes root";
    }
    std::string lots;
    // 2000 different codes, 10000 to 11999, cannot share lines. Each gives a line of 62 bytes in
    // UTF-8, about 124,000 bytes together, far more than the 16 KiB of the mount.
    for (int i = 0; i < 2000; ++i) {
        lots += std::to_string(10000 + i) + "|서울특별시|Seoul|강남구|Gangnam-gu|역삼동|Yeoksam-"
                                            "dong||0|역삼1동|736|1|737|22\n";
    }
    const std::string target = small + "/posvia.csv";
    // The inputs lie outside the small file system, which could not hold lots.txt.
    test::TempDir inputs;
    inputs.Write("posvia.csv", kOld);
    std::filesystem::copy_file(inputs.Path("posvia.csv"), target);
    Result r = RunData({"-o", target, inputs.Write("lots.txt", lots)});
    EXPECT_EQ(r.status, 74);
    EXPECT_EQ(r.err, "posvia-data: cannot write " + target +
                         ": No space left on device; it is left as it was\n");
    EXPECT_EQ(test::ReadBytes(target), kOld);
    EXPECT_EQ(test::Entries(small), std::vector<std::string>{"posvia.csv"});
    umount(small.c_str());
}

} // namespace
