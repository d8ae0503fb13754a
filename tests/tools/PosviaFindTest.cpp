/*
 * Starts posvia-find as a separate process and compares its exit status, standard output and
 * standard error with exact text. Most tests write or pick a data file, pass arguments through
 * RunTool and look at the three parts of its result. Two tests go round RunTool: one forks and
 * waits by hand to learn peak memory and time, the other lets a shell send the output to a full
 * device. The statuses pinned here are 0 for rows found, 1 for none, 2 for data that cannot be
 * used, 64 for bad usage and 74 for a failed write.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "PosviaVersion.h"
#include "crt/TestFiles.h"
#include "crt/TextDecoder.h"
#include "kernel/CePath.h"
#include "support/ToolRun.h"

namespace {

// POSVIA_BUILD_DIR must expand to a string literal, since the compiler joins the two pieces before
// a std::string exists.
const std::string kTool = POSVIA_BUILD_DIR "/posvia-find";

using Result = test::ToolResult;

// A test passes tool to run a copy from another place, and cwd to give a relative data path a
// known base.
Result RunTool(const std::vector<std::string>& args, const std::string& tool = kTool,
               const std::string& cwd = POSVIA_BUILD_DIR) {
    return test::RunTool(tool, args, cwd);
}

const std::string kFixture = POSVIA_TEST_DATA "/lines.csv";

TEST(PosviaFind, PrintsCodeTabAddressInFileOrder) {
    Result r = RunTool({"--data", kFixture, "역삼동"});
    EXPECT_EQ(r.status, 0);
    // The second row ends in 59 equal syllables of three UTF-8 bytes each, 177 bytes that have to
    // come through uncut.
    EXPECT_EQ(
        r.out, "135-080\t서울 강남구 역삼동 (1∼6동)\n"
               "135-084\t서울 강남구 역삼동 (" +
                   [] {
                       std::string s;
                       for (int i = 0; i < 59; ++i) {
                           s += "가";
                       }
                       return s;
                   }() +
                   "\n");
    EXPECT_EQ(r.err, "");
}

TEST(PosviaFind, ReadsTheDataBesideItselfByDefault) {
    Result r = RunTool({"역삼"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.substr(0, r.out.find('\n') + 1), "135-984\t서울 강남구 역삼1동\n");
    // A row ends in one newline, so this counts the matches. The number is tied to the installed
    // data and changes with it.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 97);

    // Moved away from its data, it names the file it looked for.
    test::TempDir dir;
    std::filesystem::copy_file(kTool, dir.Path("posvia-find"));
    // Sets the execute bit for the owner, so that the copy can be started.
    std::filesystem::permissions(dir.Path("posvia-find"), std::filesystem::perms::owner_all);
    r = RunTool({"역삼"}, dir.Path("posvia-find"), dir.Path());
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    // canonical resolves symbolic links, so the tool is expected to name the real directory even
    // if the temporary one is reached through a link.
    EXPECT_EQ(r.err, "posvia-find: " + std::filesystem::canonical(dir.Path()).string() +
                         "/posvia.csv: cannot open: No such file or directory\n");
}

TEST(PosviaFind, NativePathsRelativeOrAbsoluteAndEitherEncoding) {
    test::TempDir dir;
    std::string utf8 = test::ReadBytes(kFixture);
    std::string cp949;
    // The CP949 file is made from the UTF-8 fixture by way of UTF-16, so both hold the same rows
    // and the two outputs must agree byte for byte.
    ASSERT_TRUE(ce::TextDecoder(ce::TextEncoding::Cp949).Encode(ce::Utf8ToUtf16(utf8), cp949));
    dir.Write("cp949.csv", cp949);
    Result expected = RunTool({"--data", kFixture, "동"});
    EXPECT_EQ(expected.status, 0);
    EXPECT_EQ(std::count(expected.out.begin(), expected.out.end(), '\n'), 9);
    Result relative = RunTool({"--data=cp949.csv", "동"}, kTool, dir.Path());
    EXPECT_EQ(relative.status, 0);
    EXPECT_EQ(relative.out, expected.out);
}

TEST(PosviaFind, EveryWidthOfUtf8AndOutputLargerThanOneWrite) {
    test::TempDir dir;
    // The characters x, é, 구 and 😀 take one, two, three and four bytes. The empty last cell of the
    // second row must leave no blank at the end of its line.
    dir.Write("widths.csv", "135-201,서울,é구,😀동,x\n135-202,a,b,c동,\n");
    Result r = RunTool({"--data", dir.Path("widths.csv"), "동"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "135-201\t서울 é구 😀동 x\n135-202\ta b c동\n");

    Result all = RunTool({"--data", POSVIA_SOURCE_DIR "/data/posvia.csv", "동"});
    EXPECT_EQ(all.status, 0);
    EXPECT_GT(all.out.size(), 1u << 20);
    std::size_t lines = 0;
    // Steps from newline to newline. A torn or merged row shows up as a missing newline, a second
    // tab, or a tab that is not at byte 7, just after a code such as 135-201.
    for (std::size_t at = 0; at < all.out.size(); ++lines) {
        std::size_t end = all.out.find('\n', at);
        ASSERT_NE(end, std::string::npos);
        std::string line = all.out.substr(at, end - at);
        ASSERT_EQ(line.find('\t'), 7u) << line;
        ASSERT_EQ(std::count(line.begin(), line.end(), '\t'), 1) << line;
        at = end + 1;
    }
    EXPECT_EQ(lines, 29627u);

    // Three times over, the file is large enough to be shared out among threads.
    test::TempDir dir3;
    const std::string national = test::ReadBytes(POSVIA_SOURCE_DIR "/data/posvia.csv");
    // The copies are joined with nothing between them, so the file has to end in a newline;
    // otherwise the last row of one copy would run into the first row of the next.
    dir3.Write("posvia3.csv", national + national + national);
    Result thrice = RunTool({"--data", dir3.Path("posvia3.csv"), "동"});
    EXPECT_EQ(thrice.status, 0);
    // This holds only if the parts come out in file order. Comparing inside EXPECT_TRUE keeps a
    // failure from printing megabytes of text.
    EXPECT_TRUE(thrice.out == all.out + all.out + all.out);
}

TEST(PosviaFind, MessagesGoToStandardErrorWithExitCodes) {
    Result none = RunTool({"--data", kFixture, "없는동"});
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.out, "");
    EXPECT_EQ(none.err, "posvia-find: " + kFixture + ": no dong holds \"없는동\"\n");

    Result missing = RunTool({"--data", "/nonexistent/posvia.csv", "역삼"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.out, "");
    EXPECT_EQ(missing.err,
              "posvia-find: /nonexistent/posvia.csv: cannot open: No such file or directory\n");

    // Named as given, relative or not.
    test::TempDir dir;
    Result folder = RunTool({"--data", "sub", "역삼"}, kTool, dir.Path());
    EXPECT_EQ(folder.status, 2);
    EXPECT_EQ(folder.err, "posvia-find: sub: cannot open: No such file or directory\n");
    std::filesystem::create_directory(dir.Path("sub"));
    // Opening a directory for reading succeeds on Linux and reading from it fails, yet the message
    // has to be worded as a failed open.
    folder = RunTool({"--data", "sub", "역삼"}, kTool, dir.Path());
    EXPECT_EQ(folder.status, 2);
    EXPECT_EQ(folder.err, "posvia-find: sub: cannot open: Is a directory\n");
}

// One row is one line of two fields: each without the blanks at its ends (Unicode ones too,
// as the copy menu trims them) and every control character a blank; so are they in messages.
TEST(PosviaFind, FieldsAreTrimmedAndControlsBecomeBlanks) {
    test::TempDir dir;
    // The literals are split after some escapes because a hexadecimal escape takes in all
    // hexadecimal digits that follow: without the split, \x7F and the letter b would be read as
    // one number.
    dir.Write("controls.csv", " 135-01,\t서울\x1B[31m,a\x7F"
                              "b,동\r,x\xC2\x9B"
                              "2J\xE3\x80\x80,\n"
                              "135-02\x1B,a,b,동,\xC2\xA0 \n"
                              "135-03,\xC2\xA0,,동,\n"
                              "135-04\t,a,b,동\x1B"
                              "c,\n"
                              // Long fields, read sixteen bytes at a time: a control just past
                              // the first sixteen, and one only in the last sixteen.
                              "135-805,abcdefghijklmnop\x02q,b,동,\n"
                              "135-806,가나다라마바,사아자차카,동,타파하\x01끝\n");
    Result r = RunTool({"--data", dir.Path("controls.csv"), "동"});
    EXPECT_EQ(r.status, 0);
    // The two blanks after 동 in the first row are its carriage return and the separator: trimming
    // works on the ends of the joined text, not on the single cells. In the third row the no-break
    // space and the empty cell vanish together.
    EXPECT_EQ(r.out, "135-01\t서울 [31m a b 동  x 2J\n"
                     "135-02\ta b 동\n"
                     "135-03\t동\n"
                     "135-04\ta b 동 c\n"
                     "135-805\tabcdefghijklmnop q b 동\n"
                     "135-806\t가나다라마바 사아자차카 동 타파하 끝\n");
    Result shown = RunTool({"--data", dir.Path("controls.csv"),
                            "\x1B]0;x\x07\xC2\x9B"
                            "2J"});
    EXPECT_EQ(shown.status, 1);
    // In a message a control character becomes a question mark instead of a blank. U+009B is two
    // bytes long but gives one mark.
    EXPECT_NE(shown.err.find("\"?]0;x??2J\""), std::string::npos) << shown.err;
}

TEST(PosviaFind, HelpAndVersion) {
    for (const char* option : {"--help", "-h"}) {
        Result help = RunTool({option});
        EXPECT_EQ(help.status, 0);
        EXPECT_EQ(help.err, "");
        // rfind from position 0 can match only at the start, so the help must begin with the usage
        // line.
        EXPECT_EQ(help.out.rfind("usage: posvia-find [--data FILE] QUERY\n", 0), 0u);
        EXPECT_NE(help.out.find("--version"), std::string::npos);
    }
    Result version = RunTool({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "posvia-find " POSVIA_VERSION "\n");
}

TEST(PosviaFind, BadUsageExits64AfterAUsageLine) {
    // The case of one empty string shows that an empty query is bad usage and does not match all
    // rows.
    const std::vector<std::vector<std::string>> cases = {
        {}, {""}, {"--bogus", "역삼"}, {"--data"}, {"역삼", "동"}, {"--data", kFixture}};
    for (const auto& args : cases) {
        Result r = RunTool(args);
        EXPECT_EQ(r.status, 64);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("usage: posvia-find [--data FILE] QUERY\n"), std::string::npos);
    }
    // After "--" a query may start with a dash.
    Result dash = RunTool({"--data", kFixture, "--", "-x"});
    // Status 1 and not 64 shows that -x was searched for and not found.
    EXPECT_EQ(dash.status, 1);
}

} // namespace

namespace {

// status is -1 when a signal ended the process; maxRssKb is in kilobytes, the unit Linux uses for
// ru_maxrss.
struct ToolRun {
    int status;
    long maxRssKb;
    double seconds;
};

// posvia-find on a data file, killed after 30 s; its exit code, peak memory and time.
ToolRun FindIn(const std::string& data) {
    auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    // Both outputs of the child go to /dev/null, so the parent has no pipe to empty while it
    // waits.
    if (pid == 0) {
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        execl(kTool.c_str(), kTool.c_str(), "--data", data.c_str(), "역삼", nullptr);
        // Reached only if execl failed. _exit skips the exit handlers and buffers copied from the
        // test process, and 127 is a status that no case expects.
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    // wait4 gives 0 while the child runs, and on its end fills in the usage of this one child.
    // After SIGKILL the loop goes on until the child is collected, so no zombie stays behind.
    for (int waited = 0; wait4(pid, &status, WNOHANG, &usage) == 0; waited += 10) {
        if (waited > 30000) {
            kill(pid, SIGKILL);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, usage.ru_maxrss,
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count()};
}

// A pipe, a device and files of one endless line: each ends at once or within seconds, in
// memory that does not grow with the input (the 2 GB cases run from scripts/fault-tests.sh).
TEST(PosviaFind, SpecialFilesAndEndlessLinesEndInFlatMemory) {
    test::TempDir dir;
    const std::string fifo = dir.Path("fifo.csv");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string sparse = dir.Path("sparse.csv");
    // Grows the empty file to 256 MiB of zeros without writing them, so it takes hardly any disk
    // space.
    ASSERT_EQ(truncate(dir.Write("sparse.csv", "").c_str(), 256 << 20), 0);
    std::string line;
    while (line.size() < (32u << 20)) {
        line += "135-001,서울,강남구,역삼동,";
    }
    const std::string endless = dir.Write("endless.csv", line);
    struct Case {
        std::string data;
        int status;
    };
    // Opening a pipe for reading blocks until a writer comes, and none does here; status 2 instead
    // of -1 shows that the tool did not wait. The endless line still holds the query, hence 0.
    const Case cases[] = {{fifo, 2}, {"/dev/zero", 2}, {sparse, 1}, {endless, 0}};
    // What the process takes for a small file (a checking build takes more of its own).
    const long baseKb = FindIn(dir.Write("small.csv", "135-001,서울,강남구,역삼동,\n")).maxRssKb;
    for (const Case& c : cases) {
        ToolRun run = FindIn(c.data);
        EXPECT_EQ(run.status, c.status) << c.data;
        // The margin is 48 MiB, so holding the whole 256 MiB file in memory would break it.
        EXPECT_LT(run.maxRssKb, baseKb + 48 * 1024) << c.data;
        EXPECT_LT(run.seconds, 20.0) << c.data;
    }
}

// Rows that cannot be written are no open error: a status and a message of their own.
TEST(PosviaFind, RowsThatCannotBeWrittenExit74WithAMessage) {
    test::TempDir dir;
    const std::string err = dir.Path("err");
    // Writing to /dev/full fails with the error for a full disk, which supplies the last words of
    // the message.
    const std::string command = test::ShellQuote(kTool) + " --data " + test::ShellQuote(kFixture) +
                                " 역삼동 >/dev/full 2>" + test::ShellQuote(err);
    const int raw = std::system(command.c_str());
    // std::system returns a wait status, from which the exit code must be taken first.
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 74);
    EXPECT_EQ(test::ReadBytes(err),
              "posvia-find: cannot write the rows: No space left on device\n");
}

} // namespace
