/*
 * Checks the layer that gives the program its kernel calls on a POSIX system: paths, UTF
 * conversion, the module file name, last error, named mutexes, the runtime folder and ticks. The
 * UTF tests hold a vector and a portable implementation against each other, or against the
 * decoder's verdict, over short sequences and generated text. The mutex tests fork children,
 * because a name has to hold between processes, and these answer through exit codes or pipes.
 * Their fixture points the runtime folder at a temporary one and restores the environment
 * afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "crt/TestFiles.h"
#include "kernel/CePath.h"
#include "kernel/NamedMutex.h"
#include "kernel/RuntimeDirectory.h"
#include "kernel/Utf.h"
#include "kernel/WinBase.h"

namespace {

TEST(CePath, MapsBetweenNativeAndCeNamespaces) {
    EXPECT_EQ(ce::NativeToCePath("/home/a/posvia/posvia"), u"\\home\\a\\posvia\\posvia");
    EXPECT_EQ(ce::CeToNativePath(u"\\home\\a\\posvia\\posvia"), "/home/a/posvia/posvia");
    EXPECT_EQ(ce::NativeToCePath("/tmp/우편/x.csv"), u"\\tmp\\우편\\x.csv");
    EXPECT_EQ(ce::CeToNativePath(u"\\tmp\\우편\\x.csv"), "/tmp/우편/x.csv");
    // A relative path stays relative: the separators change and no root is added.
    EXPECT_EQ(ce::CeToNativePath(u"data\\posvia.csv"), "data/posvia.csv");
}

TEST(Utf, ConvertsBothWaysAndReplacesWhatIsIllFormed) {
    EXPECT_EQ(ce::Utf8ToUtf16("\xEC\x97\xAD\xEC\x82\xBC"), u"역삼");
    // U+1F600 is a surrogate pair in UTF-16. The two halves must be joined into one four-byte
    // sequence, not encoded as three bytes each.
    EXPECT_EQ(ce::Utf16ToUtf8(u"역삼 \U0001F600"), "\xEC\x97\xAD\xEC\x82\xBC \xF0\x9F\x98\x80");
    EXPECT_EQ(ce::Utf8ToUtf16("\xF0\x9F\x98\x80"), u"\U0001F600");
    // Overlong, surrogate, truncated and stray bytes: one U+FFFD per ill-formed part.
    EXPECT_EQ(ce::Utf8ToUtf16("a\xC0\x80z"), u"a\uFFFD\uFFFDz");
    // After ED only 80 to 9F may follow, so ED is ill-formed alone and the two bytes left over are
    // strays: three marks.
    EXPECT_EQ(ce::Utf8ToUtf16("\xED\xA0\x80"), u"\uFFFD\uFFFD\uFFFD");
    // E2 82 is a proper start cut short, so both bytes together make one ill-formed part and give
    // a single mark.
    EXPECT_EQ(ce::Utf8ToUtf16("\xE2\x82"), u"\uFFFD");
    EXPECT_EQ(ce::Utf8ToUtf16("\xE2\x82z"), u"\uFFFDz");
    EXPECT_EQ(ce::Utf8ToUtf16("\x80\xBF"), u"\uFFFD\uFFFD");
    // Code points end at U+10FFFF, so F4 allows only 80 to 8F next. F4 and the three bytes after
    // it give one mark each.
    EXPECT_EQ(ce::Utf8ToUtf16("\xF4\x90\x80\x80"), u"\uFFFD\uFFFD\uFFFD\uFFFD");
    // A high surrogate without its partner becomes U+FFFD, which is EF BF BD, and the letter after
    // it is kept.
    EXPECT_EQ(ce::Utf16ToUtf8(std::u16string(1, static_cast<char16_t>(0xD800)) + u"x"),
              "\xEF\xBF\xBDx");
}

TEST(Utf, ValidatorAgreesWithTheDecoderAcrossPieces) {
    const char* samples[] = {"plain ascii",      "\xEA\xB0\x80,\xEB\x82\x98\n",
                             "\xF0\x9F\x98\x80", "\xE0\xA0\x80",
                             "\xED\x9F\xBF",     "\xC0\x80",
                             "\xED\xA0\x80",     "\xE2\x82",
                             "\xF4\x90\x80\x80", "abc\xFF",
                             "\xEF\xBB\xBF"};
    for (const char* s : samples) {
        std::string text(s);
        // Long enough for the two-lane path, with the sample in the middle and at the end.
        std::string big = std::string(200, 'x') + text + std::string(100, '\xEA') + "\n" + text;
        for (const std::string& t : {text, big}) {
            std::u16string decoded = ce::Utf8ToUtf16(t);
            // The decoder is the reference: no U+FFFD in its output means well-formed. The second
            // half is for text that holds U+FFFD itself, where finding one proves no error.
            bool wellFormed = decoded.find(u'\uFFFD') == std::u16string::npos ||
                              t.find("\xEF\xBF\xBD") != std::string::npos;
            EXPECT_EQ(ce::IsValidUtf8(t.data(), t.size()), wellFormed) << t;
            // The validator has to carry an unfinished sequence from one Feed to the next. In the
            // long text the sample starts at byte 200, so the cut at 203 = 29 * 7 falls before the
            // last byte of a four-byte sample. Cut 0 makes the first piece empty.
            for (std::size_t cut = 0; cut <= t.size(); cut += 7) {
                for (bool vector : {false, true}) {
                    ce::Utf8Validator v(vector);
                    v.Feed(t.data(), cut);
                    v.Feed(t.data() + cut, t.size() - cut);
                    EXPECT_EQ(v.Finish(), wellFormed) << t << " cut " << cut << " " << vector;
                }
            }
        }
    }
}

// The vector decode against the byte-at-a-time one: what both return and append.
void ExpectDecodesAlike(const std::string& t, int& mismatches) {
    for (bool atEnd : {true, false}) {
        // Both outputs start non-empty, so a path that disturbs what is already there differs from
        // the other.
        std::u16string vector = u"<";
        std::u16string portable = u"<";
        std::size_t usedVector = ce::DecodeUtf8(t, vector, atEnd, true);
        std::size_t usedPortable = ce::DecodeUtf8(t, portable, atEnd, false);
        if (usedVector != usedPortable || vector != portable) {
            // ADD_FAILURE lets the test run on, and callers use the count to stop after enough
            // failures.
            ++mismatches;
            ADD_FAILURE() << "differs on " << ::testing::PrintToString(t) << " atEnd " << atEnd;
        }
    }
}

// Every sequence of up to three bytes drawn from the bytes that matter, between Hangul and
// ASCII, at every position of a 16-byte block and across its end.
TEST(Utf, VectorDecodeAgreesOnEveryShortSequence) {
    // The second byte has a narrower range after E0, ED, F0 and F4 than after other leads, which
    // is why 8F, 90, 9F and A0 stand here beside 80 and BF.
    const unsigned char edges[] = {0x00, 0x0A, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0,
                                   0xBF, 0xC0, 0xC2, 0xDF, 0xE0, 0xE1, 0xEC, 0xED,
                                   0xEE, 0xEF, 0xF0, 0xF4, 0xF5, 0xFF};
    const std::string hangul = "\xEC\x97\xAD\xEC\x82\xBC";
    int mismatches = 0;
    for (unsigned char a : edges) {
        for (unsigned char b : edges) {
            for (unsigned char c : edges) {
                const std::string seqs[] = {
                    std::string(1, static_cast<char>(a)),
                    std::string{static_cast<char>(a), static_cast<char>(b)},
                    std::string{static_cast<char>(a), static_cast<char>(b), static_cast<char>(c)}};
                for (std::size_t len = 0; len < 3; ++len) {
                    // Shorter sequences do not use the inner bytes, so they run only when the
                    // unused ones are 0. Otherwise the one-byte case would repeat 22 * 22 = 484
                    // times for each first byte.
                    if ((len == 0 && (b != 0 || c != 0)) || (len == 1 && c != 0)) {
                        continue;
                    }
                    for (std::size_t offset = 0; offset < 20; ++offset) {
                        // Offsets divisible by 3 lead with whole Hangul syllables of three bytes,
                        // 12 bytes at most, and resize fills up the rest: offset 15 is four
                        // syllables and three letters. Other offsets get letters alone.
                        std::string lead =
                            (offset % 3 == 0 ? hangul + hangul : std::string()).substr(0, offset);
                        lead.resize(offset, 'a');
                        std::string t = lead + seqs[len] + hangul + "," + hangul + hangul;
                        ExpectDecodesAlike(t, mismatches);
                        // The same sequence with nothing after it, so that one cut short by the
                        // end of the text is tried too.
                        ExpectDecodesAlike(lead + seqs[len], mismatches);
                    }
                }
                // The test has failed by now; stopping here keeps one broken rule from flooding
                // the output.
                if (mismatches > 10) {
                    return;
                }
            }
        }
    }
}

// Random text of ASCII, Hangul and ill-formed pieces, from every start in its first block.
TEST(Utf, VectorDecodeAgreesOnRandomText) {
    const char* pieces[] = {"a",
                            ",",
                            "\n",
                            "135-806",
                            "\xEA\xB0\x80",
                            "\xED\x9F\xBF",
                            "\xEF\xBF\xBF",
                            "\xE2\x88\xBC",
                            "\xC2\xB7",
                            "\xE0\xA0\x80",
                            "\xE0\x80\x80",
                            "\xED\xA0\x80",
                            "\xF0\x9F\x98\x80",
                            "\xE1\x80",
                            "\xEC",
                            "\x80",
                            "\xBF\xBF",
                            "\xC0\xAF",
                            "\xF4\x90\x80\x80",
                            "\xFF"};
    // A fixed seed and a generator of its own make the same texts on every run, so a failure can
    // be repeated.
    unsigned seed = 12345;
    auto next = [&] {
        // Unsigned arithmetic wraps by definition, which this generator relies on. Its lowest bits
        // repeat in short cycles, so the 8 lowest are shifted out.
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    int mismatches = 0;
    for (int round = 0; round < 3000 && mismatches < 10; ++round) {
        std::string t;
        const std::size_t count = next() % 60;
        // Mostly well-formed, so that whole blocks are taken and the odd piece falls in them.
        const std::size_t odd = next() % 3 == 0 ? 20 : 8;
        for (std::size_t i = 0; i < count; ++i) {
            t += pieces[next() % odd];
        }
        // Dropping 0 to 18 leading bytes shifts the text against the 16-byte blocks and can start
        // it in the middle of a sequence.
        for (std::size_t from = 0; from < std::min<std::size_t>(t.size(), 19); ++from) {
            ExpectDecodesAlike(t.substr(from), mismatches);
        }
    }
}

// Every sequence of up to four bytes drawn from the bytes that matter, at every offset of a
// 32-byte block, against the decoder's verdict.
TEST(Utf, ValidatorAgreesOnEveryShortSequence) {
    const unsigned char edges[] = {0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF,
                                   0xC0, 0xC1, 0xC2, 0xDF, 0xE0, 0xE1, 0xEC, 0xED, 0xEE,
                                   0xEF, 0xF0, 0xF1, 0xF3, 0xF4, 0xF5, 0xFF};
    int mismatches = 0;
    std::string seq;
    // Feeds the text in pieces of the given size, the last one shorter if need be, and returns the
    // final verdict.
    auto verdict = [](const std::string& t, bool vector, std::size_t piece) {
        ce::Utf8Validator v(vector);
        for (std::size_t at = 0; at < t.size(); at += piece) {
            v.Feed(t.data() + at, std::min(piece, t.size() - at));
        }
        return v.Finish();
    };
    auto check = [&] {
        // From 29 on, a four-byte sequence crosses the end of the 32-byte block, with three, two
        // or one of its bytes before it. At 0 and 13 it stays within the block.
        for (std::size_t offset : {0u, 13u, 29u, 30u, 31u}) {
            // Closed by ASCII, and left open at the very end.
            std::string closed = std::string(offset, 'a') + seq + std::string(40, 'b');
            std::string open = std::string(offset, 'a') + seq;
            for (const std::string& t : {closed, open}) {
                // BD is not among the bytes used, so no sequence can spell U+FFFD itself and one
                // in the output is always an error mark.
                bool wellFormed = ce::Utf8ToUtf16(t).find(u'\uFFFD') == std::u16string::npos;
                for (bool vector : {false, true}) {
                    // The longest text has 31 + 4 + 40 = 75 bytes, so 1000 feeds it whole, while
                    // pieces of 5 cut it over and over, also inside sequences.
                    for (std::size_t piece : {1000u, 5u}) {
                        // Counted instead of checked one by one: 25 * 25 * 25 * 7 = 109375
                        // sequences, at 40 verdicts each, make over four million.
                        mismatches += verdict(t, vector, piece) != wellFormed ? 1 : 0;
                    }
                }
            }
        }
    };
    for (unsigned char a : edges) {
        for (unsigned char b : edges) {
            for (unsigned char c : edges) {
                seq = {static_cast<char>(a), static_cast<char>(b), static_cast<char>(c)};
                check();
                for (unsigned char d : {0x41, 0x80, 0xBF, 0xC2, 0xE0, 0xF0}) {
                    seq = {static_cast<char>(a), static_cast<char>(b), static_cast<char>(c),
                           static_cast<char>(d)};
                    check();
                }
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(ModuleFile, IsTheExecutableInTheCeNamespace) {
    char native[4096];
    // readlink writes no terminator, so the string below is built from the returned length.
    ssize_t n = readlink("/proc/self/exe", native, sizeof native);
    ASSERT_GT(n, 0);
    std::u16string expected = ce::NativeToCePath(std::string(native, static_cast<std::size_t>(n)));
    char16_t buffer[MAX_PATH + 1];
    DWORD length = GetModuleFileNameW(NULL, buffer, MAX_PATH);
    ASSERT_LT(expected.size(), static_cast<std::size_t>(MAX_PATH));
    EXPECT_EQ(length, expected.size());
    EXPECT_EQ(std::u16string(buffer), expected);
    EXPECT_EQ(buffer[0], u'\\');
    EXPECT_EQ(GetModuleFileNameW(GetModuleHandleW(NULL), buffer, MAX_PATH), length);

    char16_t small[5];
    // A name that does not fit is cut: four characters and the terminator are stored, and the
    // return value is the buffer size. Only the last error tells this from a name that fits.
    EXPECT_EQ(GetModuleFileNameW(NULL, small, 5), 5u);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(std::u16string(small), expected.substr(0, 4));
    EXPECT_NE(GetModuleHandleW(NULL), nullptr);
}

TEST(LastError, IsKeptPerThread) {
    SetLastError(ERROR_ACCESS_DENIED);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    // A new thread starts with ERROR_SUCCESS and does not see the value this thread has just set.
    std::thread([] { EXPECT_EQ(GetLastError(), ERROR_SUCCESS); }).join();
    // Clears the value again, so that later tests on this thread do not find it.
    SetLastError(ERROR_SUCCESS);
}

// The variables the runtime folder comes from, put back after each test.
class NamedMutexTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* name : kVariables) {
            const char* old = std::getenv(name);
            // One entry for each name in kVariables, in the same order, which TearDown relies on.
            // An unset variable is kept as nullopt, so it is unset again rather than left empty.
            // The value is copied because a later setenv may invalidate what getenv returned.
            m_saved.push_back(old ? std::optional<std::string>(old) : std::nullopt);
        }
        setenv("XDG_RUNTIME_DIR", m_dir.Path().c_str(), 1);
    }
    void TearDown() override {
        for (std::size_t i = 0; i < std::size(kVariables); ++i) {
            if (m_saved[i]) {
                setenv(kVariables[i], m_saved[i]->c_str(), 1);
            } else {
                unsetenv(kVariables[i]);
            }
        }
    }
    static constexpr const char* kVariables[] = {"XDG_RUNTIME_DIR", "XDG_STATE_HOME", "HOME"};
    test::TempDir m_dir;
    std::vector<std::optional<std::string>> m_saved;
};

// Whether a child process finds the mutex taken.
bool TakenInOtherProcess(const char16_t* name) {
    pid_t pid = fork();
    if (pid == 0) {
        HANDLE h = CreateMutexW(NULL, FALSE, name);
        // The answer travels in the exit code: 0 when the name existed, 1 when it was new or the
        // call failed. _exit skips the cleanup of the test program, which belongs to the parent.
        _exit(h && GetLastError() == ERROR_ALREADY_EXISTS ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A child that died of a signal counts as not having found the name.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(NamedMutexTest, SecondCreatorLearnsItExists) {
    const char16_t* name = u"\\home\\a\\posvia\\posvia";
    // The probe creates the free name itself, but its hold ends with the child, so the parent
    // still comes first below.
    EXPECT_FALSE(TakenInOtherProcess(name));
    HANDLE first = CreateMutexW(NULL, FALSE, name);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    EXPECT_TRUE(TakenInOtherProcess(name));
    // The whole name counts: this one differs only in a middle part.
    EXPECT_FALSE(TakenInOtherProcess(u"\\home\\a\\other\\posvia"));

    HANDLE again = CreateMutexW(NULL, FALSE, name);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_TRUE(CloseHandle(again));
    // Closing the second handle does not free the name while the first is open.
    EXPECT_TRUE(TakenInOtherProcess(name));

    EXPECT_TRUE(CloseHandle(first));
    EXPECT_FALSE(TakenInOtherProcess(name));
    // A closed handle is no longer valid, so closing it twice fails and says why.
    EXPECT_FALSE(CloseHandle(first));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

// As with a CE handle, every holder keeps the name, a copy that only opened it too, and the
// name is free as soon as the last holder has ended, however it ended.
TEST_F(NamedMutexTest, TheNameLivesWhileAnyHolderDoes) {
    const char16_t* name = u"\\home\\a\\posvia\\posvia";
    HANDLE first = CreateMutexW(NULL, FALSE, name);
    ASSERT_NE(first, nullptr);
    HANDLE second = CreateMutexW(NULL, FALSE, name);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    // The creator goes first here, so the name now hangs on the handle that only opened it.
    CloseHandle(first);
    EXPECT_TRUE(TakenInOtherProcess(name));
    CloseHandle(second);
    EXPECT_FALSE(TakenInOtherProcess(name));

    // The child writes to this pipe once it has called CreateMutexW. Without that signal the
    // parent could look before the name is taken.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t holder = fork();
    if (holder == 0) {
        CreateMutexW(NULL, FALSE, name);
        char c = 'x';
        if (write(ready[1], &c, 1) == 1) {
            // Keeps the child and its handle alive until the parent kills it.
            pause();
        }
        _exit(1);
    }
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    EXPECT_TRUE(TakenInOtherProcess(name));
    // SIGKILL gives the child no chance to clean up, so the name has to come free through the end
    // of the process alone.
    kill(holder, SIGKILL);
    // Waits until the child has really ended; the check below could otherwise still find the name
    // taken.
    waitpid(holder, nullptr, 0);
    EXPECT_FALSE(TakenInOtherProcess(name));
    close(ready[0]);
    close(ready[1]);
}

// Many starts at the same moment: exactly one of them finds the name new.
TEST_F(NamedMutexTest, OfCreatorsAtOnceExactlyOneIsFirst) {
    // Five rounds, a to e, each with a name of its own so that none depends on the round before.
    for (char16_t round = u'a'; round < u'f'; ++round) {
        const std::u16string name = std::u16string(u"at-once-") + round;
        // Closing `go` starts them all; closing `done` lets them end, once all have answered.
        int go[2];
        int done[2];
        int answers[2];
        ASSERT_EQ(pipe(go), 0);
        ASSERT_EQ(pipe(done), 0);
        ASSERT_EQ(pipe(answers), 0);
        std::vector<pid_t> children;
        for (int i = 0; i < 12; ++i) {
            pid_t pid = fork();
            if (pid == 0) {
                // read on a pipe reports the end only when no write end is open in any process. A
                // copy kept by one child would hold all of them at the start.
                close(go[1]);
                close(done[1]);
                close(answers[0]);
                char c;
                // Nothing is ever written to this pipe: 0, the end of the pipe, is the starting
                // signal, and anything else is an error.
                if (read(go[0], &c, 1) != 0) {
                    _exit(1);
                }
                HANDLE h = CreateMutexW(NULL, FALSE, name.c_str());
                // e stands for a failed call, 1 for a new name and n for one that existed.
                c = h == nullptr ? 'e' : GetLastError() == ERROR_SUCCESS ? '1' : 'n';
                // Its end of `answers` closed, a child that fails before answering ends the
                // parent's read instead of holding it.
                const bool answered = write(answers[1], &c, 1) == 1;
                close(answers[1]);
                // The child stays alive with its handle until all have answered. If it ended at
                // once, the name could come free and a slower child would count as first too.
                if (!answered || read(done[0], &c, 1) != 0) {
                    _exit(1);
                }
                _exit(0);
            }
            children.push_back(pid);
        }
        // The parent lets go of its ends only after all twelve children exist, which starts them
        // together.
        close(go[0]);
        close(go[1]);
        close(answers[1]);
        std::string got;
        char c;
        // Ends with twelve answers, or earlier if every child has closed its end of the pipe.
        while (got.size() < children.size() && read(answers[0], &c, 1) == 1) {
            got += c;
        }
        close(done[1]);
        for (pid_t pid : children) {
            waitpid(pid, nullptr, 0);
        }
        for (int fd : {done[0], answers[0]}) {
            close(fd);
        }
        EXPECT_EQ(std::count(got.begin(), got.end(), '1'), 1) << got;
        // One 1 and eleven n account for all twelve children, so a failed call or a missing answer
        // shows up here.
        EXPECT_EQ(std::count(got.begin(), got.end(), 'n'), 11) << got;
    }
}

TEST_F(NamedMutexTest, LockFileIsPrivateAndNamedSafely) {
    // Holds both kinds of separator, a parent step and a space, which must not lead out of the
    // folder or into a subfolder.
    const char16_t* name = u"\\a/b\\..\\c d";
    HANDLE h = CreateMutexW(NULL, FALSE, name);
    ASSERT_NE(h, nullptr);
    std::string file = m_dir.Path(ce::NamedMutex::LockFileName(name));
    EXPECT_EQ(ce::NamedMutex::LockFileName(name).find('/'), std::string::npos);
    struct stat st;
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    // The mask drops the file type bits; what is left must be read and write for the owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Different names need different files, or unrelated mutexes would take each other's place.
    EXPECT_NE(ce::NamedMutex::LockFileName(u"ab"), ce::NamedMutex::LockFileName(u"a_b"));
    CloseHandle(h);
}

// Only a folder of this user's, 0700 and no link, is taken; else one is made in the user's
// state folder, never under a shared name.
TEST_F(NamedMutexTest, TheRuntimeFolderIsPrivateOrMadeInTheStateFolder) {
    const std::string state = m_dir.Path("state");
    setenv("XDG_STATE_HOME", state.c_str(), 1);
    const std::string own = m_dir.Path("own");
    ASSERT_EQ(mkdir(own.c_str(), 0700), 0);
    const std::string open = m_dir.Path("open");
    ASSERT_EQ(mkdir(open.c_str(), 0700), 0);
    // chmod sets the mode exactly, whereas the mode given to mkdir is narrowed by the umask.
    ASSERT_EQ(chmod(open.c_str(), 0755), 0);
    const std::string link = m_dir.Path("link");
    // The link points at a folder that would be accepted itself, so only being a link can turn it
    // down.
    ASSERT_EQ(symlink(own.c_str(), link.c_str()), 0);
    const std::string foreign = m_dir.Path("foreign");
    ASSERT_EQ(mkdir(foreign.c_str(), 0700), 0);
    // Ours, but not open to us alone in the usual way: not taken either.
    std::vector<std::string> odd;
    // 0500 lacks write, 0300 lacks read, and 01700 adds the sticky bit: none is exactly 0700.
    for (mode_t mode : {0500, 0300, 01700}) {
        char name[16];
        std::snprintf(name, sizeof name, "mode%o", static_cast<unsigned>(mode));
        odd.push_back(m_dir.Path(name));
        ASSERT_EQ(mkdir(odd.back().c_str(), 0700), 0);
        ASSERT_EQ(chmod(odd.back().c_str(), mode), 0);
    }
    // Giving a folder to another user takes root. Without it, foreign stays ours and is accepted,
    // which is why its expected result depends on this.
    const bool root = geteuid() == 0;
    if (root) {
        ASSERT_EQ(chown(foreign.c_str(), 54321, 54321), 0);
    }
    struct Case {
        // Borrowed from the path strings above, which must stay unchanged while the cases run.
        const char* runtime;
        std::string expected;
    };
    const Case cases[] = {
        {own.c_str(), own},
        {"/tmp", state + "/posvia"},
        {open.c_str(), state + "/posvia"},
        {link.c_str(), state + "/posvia"},
        {"", state + "/posvia"},
        {"relative", state + "/posvia"},
        {foreign.c_str(), root ? state + "/posvia" : foreign},
        {odd[0].c_str(), state + "/posvia"},
        {odd[1].c_str(), state + "/posvia"},
        {odd[2].c_str(), state + "/posvia"},
    };
    for (const Case& c : cases) {
        setenv("XDG_RUNTIME_DIR", c.runtime, 1);
        EXPECT_EQ(ce::RuntimeDirectory(), c.expected) << c.runtime;
    }
    struct stat st;
    ASSERT_EQ(stat((state + "/posvia").c_str(), &st), 0);
    // The wider mask also covers the sticky and set-id bits, which 0777 would hide.
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    // Our own state folder, found open to others, is closed again and used.
    for (mode_t mode : {0755, 0777, 01711}) {
        ASSERT_EQ(chmod((state + "/posvia").c_str(), mode), 0);
        setenv("XDG_RUNTIME_DIR", "", 1);
        EXPECT_EQ(ce::RuntimeDirectory(), state + "/posvia") << std::oct << mode;
        ASSERT_EQ(stat((state + "/posvia").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0700u) << std::oct << mode;
    }
    // A link in its place is neither used nor its folder changed.
    const std::string linkedState = m_dir.Path("linked-state");
    ASSERT_EQ(mkdir(linkedState.c_str(), 0700), 0);
    ASSERT_EQ(symlink(open.c_str(), (linkedState + "/posvia").c_str()), 0);
    setenv("XDG_STATE_HOME", linkedState.c_str(), 1);
    // An empty result means that no private folder could be had.
    EXPECT_EQ(ce::RuntimeDirectory(), "");
    ASSERT_EQ(stat(open.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0755u);

    // Without XDG_STATE_HOME, the home's .local/state, its folders made as needed.
    unsetenv("XDG_RUNTIME_DIR");
    unsetenv("XDG_STATE_HOME");
    // This folder does not exist yet, so the whole chain from home down to posvia has to be made.
    setenv("HOME", m_dir.Path("home").c_str(), 1);
    EXPECT_EQ(ce::RuntimeDirectory(), m_dir.Path("home") + "/.local/state/posvia");
    HANDLE h = CreateMutexW(NULL, FALSE, u"state-mutex");
    EXPECT_NE(h, nullptr);
    EXPECT_TRUE(std::filesystem::exists(m_dir.Path("home") + "/.local/state/posvia/" +
                                        ce::NamedMutex::LockFileName(u"state-mutex")));
    CloseHandle(h);
    // A folder another user made first under the state name turns the rule off
    // rather than sharing their folder.
    if (root) {
        ASSERT_EQ(chown((m_dir.Path("home") + "/.local/state/posvia").c_str(), 54321, 54321), 0);
        EXPECT_EQ(ce::RuntimeDirectory(), "");
        EXPECT_EQ(CreateMutexW(NULL, FALSE, u"state-mutex"), nullptr);
    }
}

TEST(Time, TickCountAdvancesWithSleep) {
    DWORD before = GetTickCount();
    Sleep(20);
    // Unsigned subtraction holds even when the counter wraps between the readings: from 0xFFFFFFF0
    // to 0x10 gives 32.
    DWORD elapsed = GetTickCount() - before;
    // Only a lower bound, with one millisecond of slack, since a busy machine may sleep much
    // longer than asked.
    EXPECT_GE(elapsed, 19u);
    EXPECT_EQ(GetCurrentProcessId(), static_cast<DWORD>(getpid()));
}

} // namespace
