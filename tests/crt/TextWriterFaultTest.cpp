// Saving a text file when things go wrong: a save killed at any moment, folders that cannot
// be written, a full file system, a killed save's leftover.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "crt/TestFiles.h"
#include "crt/TextWriter.h"
#include "crt/WCrt.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> Names(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The ordinary user a root test runs its saves as, and another one who plants things.
constexpr uid_t kUser = 65534;
constexpr uid_t kOther = 54321;
// The exit code of a child that had to be killed after its time.
constexpr int kHung = 201;

// Runs body in a child process, as an ordinary user when this is root; its exit code, or
// kHung when it has not ended within five seconds.
int InChild(bool unprivileged, const std::function<int()>& body) {
    pid_t pid = fork();
    if (pid == 0) {
        if (unprivileged && geteuid() == 0 && (setgid(kUser) != 0 || setuid(kUser) != 0)) {
            _exit(100);
        }
        _exit(body());
    }
    int status = 0;
    for (int waited = 0; waitpid(pid, &status, WNOHANG) != pid; waited += 10) {
        if (waited >= 5000) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return kHung;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 200;
}

mode_t ModeOf(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// A save killed with SIGKILL anywhere leaves the old file or the new one, whole, and the next
// save leaves no file of its own beside it.
TEST(TextWriterFaults, AKilledSaveLeavesTheOldFileOrTheNewOneWhole) {
    test::TempDir dir;
    const std::u16string path = dir.CePath("posvialist.txt");
    // Large enough that kills land inside the writing too.
    std::u16string a;
    std::u16string b;
    for (int i = 0; i < 2000; ++i) {
        a += u"역삼동 " + std::u16string(1, static_cast<char16_t>(u'가' + i % 50)) + u"\n";
        b += u"을지로 " + std::u16string(1, static_cast<char16_t>(u'나' + i % 50)) + u"\n";
    }
    ASSERT_TRUE(test::Save(path, a));
    const std::string bytesA = test::ReadBytes(dir.Path("posvialist.txt"));
    ASSERT_TRUE(test::Save(path, b));
    const std::string bytesB = test::ReadBytes(dir.Path("posvialist.txt"));
    std::mt19937 random(14);
    int leftovers = 0;
    for (int kill = 0; kill < 100; ++kill) {
        pid_t pid = fork();
        if (pid == 0) {
            for (int i = 0;; ++i) {
                test::Save(path, i % 2 ? a : b);
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 20000));
        ::kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        const std::string now = test::ReadBytes(dir.Path("posvialist.txt"));
        ASSERT_TRUE(now == bytesA || now == bytesB) << "kill " << kill << ": " << now.size();
        leftovers += Names(dir.Path()).size() > 1;
    }
    // Some kills fell inside a save; the next save takes their file over.
    EXPECT_GT(leftovers, 0);
    std::printf("100 kills, %d inside a save; every file whole\n", leftovers);
    ASSERT_TRUE(test::Save(path, a));
    EXPECT_EQ(test::ReadBytes(dir.Path("posvialist.txt")), bytesA);
    EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"posvialist.txt"});
}

// A folder the user may not write: a missing file cannot be made and nothing appears, a
// read-only file stays, and a writable file is written in place.
TEST(TextWriterFaults, AFolderThatCannotBeWritten) {
    test::TempDir dir;
    dir.Write("mine.txt", "old\n");
    dir.Write("locked.txt", "old\n");
    ASSERT_EQ(chmod(dir.Path("locked.txt").c_str(), 0444), 0);
    if (geteuid() == 0) {
        ASSERT_EQ(chown(dir.Path("mine.txt").c_str(), 65534, 65534), 0);
    }
    ASSERT_EQ(chmod(dir.Path().c_str(), 0555), 0);
    int code = InChild(true, [&] {
        if (_wfopen(dir.CePath("new.txt").c_str(), u"w") != nullptr) {
            return 1;
        }
        if (test::Save(dir.CePath("locked.txt"), u"new\n")) {
            return 2;
        }
        return test::Save(dir.CePath("mine.txt"), u"역삼\n") ? 0 : 3;
    });
    chmod(dir.Path().c_str(), 0700);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(test::ReadBytes(dir.Path("mine.txt")), "역삼\n");
    EXPECT_EQ(test::ReadBytes(dir.Path("locked.txt")), "old\n");
    EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"locked.txt", "mine.txt"}));
}

// A file system with no room: the save fails, the old file stays whole, nothing is left.
TEST(TextWriterFaults, AFullFileSystemKeepsTheOldFile) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root to mount a small tmpfs";
    }
    test::TempDir dir;
    int code = InChild(false, [&] {
        if (unshare(CLONE_NEWNS) != 0 ||
            mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", dir.Path().c_str(), "tmpfs", 0, "size=64k") != 0) {
            return 10;
        }
        const std::u16string path = dir.CePath("posvialist.txt");
        if (!test::Save(path, u"old\n")) {
            return 11;
        }
        if (test::Save(path, std::u16string(100000, u'가'))) {
            return 12;
        }
        if (test::ReadBytes(dir.Path("posvialist.txt")) != "old\n") {
            return 13;
        }
        return Names(dir.Path()) == std::vector<std::string>{"posvialist.txt"} ? 0 : 14;
    });
    EXPECT_EQ(code, 0);
}

// What a killed save left beside the file is taken over by the next save.
TEST(TextWriterFaults, AKilledSavesFileIsTakenOver) {
    test::TempDir dir;
    dir.Write(".posvialist.txt.tmp", "half a sav");
    ASSERT_TRUE(test::Save(dir.CePath("posvialist.txt"), u"역삼\n"));
    EXPECT_EQ(test::ReadBytes(dir.Path("posvialist.txt")), "역삼\n");
    EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"posvialist.txt"});
}

// Another user's file under that name is never written into, nor does it become the history.
TEST(TextWriterFaults, AnotherUsersFileBesideIsNotTakenOver) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root to make a file owned by another user";
    }
    test::TempDir dir;
    dir.Write(".posvialist.txt.tmp", "theirs");
    const std::string theirs = dir.Path(".posvialist.txt.tmp");
    ASSERT_EQ(chown(theirs.c_str(), 65534, 65534), 0);
    ASSERT_EQ(chmod(theirs.c_str(), 0666), 0);
    ASSERT_TRUE(test::Save(dir.CePath("posvialist.txt"), u"역삼\n"));
    struct stat saved {};
    ASSERT_EQ(stat(dir.Path("posvialist.txt").c_str(), &saved), 0);
    EXPECT_EQ(saved.st_uid, geteuid());
    EXPECT_EQ(test::ReadBytes(dir.Path("posvialist.txt")), "역삼\n");
    EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"posvialist.txt"});
}

// Whatever stands at the temporary name is put aside, never written through: the file a hard
// link or a link there names keeps its bytes, a dangling link makes nothing, and a FIFO does
// not hold the save.
TEST(TextWriterFaults, WhatStandsAtTheTemporaryNameIsPutAside) {
    struct Case {
        const char* what;
        std::function<void(const test::TempDir&)> plant;
        std::vector<std::string> after;
    };
    const std::string temp = ".posvialist.txt.tmp";
    int reader = -1;
    const Case cases[] = {
        {"a hard link",
         [&](const test::TempDir& dir) {
             ASSERT_EQ(link(dir.Path("other.txt").c_str(), dir.Path(temp).c_str()), 0);
         },
         {"other.txt", "posvialist.txt"}},
        {"a link to a file",
         [&](const test::TempDir& dir) {
             ASSERT_EQ(symlink("other.txt", dir.Path(temp).c_str()), 0);
         },
         {"other.txt", "posvialist.txt"}},
        {"a dangling link",
         [&](const test::TempDir& dir) {
             ASSERT_EQ(symlink(dir.Path("absent.txt").c_str(), dir.Path(temp).c_str()), 0);
         },
         {"other.txt", "posvialist.txt"}},
        {"a FIFO",
         [&](const test::TempDir& dir) { ASSERT_EQ(mkfifo(dir.Path(temp).c_str(), 0600), 0); },
         {"other.txt", "posvialist.txt"}},
        {"a FIFO someone reads",
         [&](const test::TempDir& dir) {
             ASSERT_EQ(mkfifo(dir.Path(temp).c_str(), 0600), 0);
             reader = open(dir.Path(temp).c_str(), O_RDONLY | O_NONBLOCK);
             ASSERT_GE(reader, 0);
         },
         {"other.txt", "posvialist.txt"}},
    };
    for (const Case& c : cases) {
        test::TempDir dir;
        dir.Write("other.txt", "other\n");
        c.plant(dir);
        int code = InChild(
            false, [&] { return test::Save(dir.CePath("posvialist.txt"), u"역삼\n") ? 0 : 1; });
        EXPECT_EQ(code, 0) << c.what;
        EXPECT_EQ(test::ReadBytes(dir.Path("posvialist.txt")), "역삼\n") << c.what;
        EXPECT_EQ(test::ReadBytes(dir.Path("other.txt")), "other\n") << c.what;
        EXPECT_EQ(Names(dir.Path()), c.after) << c.what;
        if (reader >= 0) {
            char byte;
            EXPECT_LE(read(reader, &byte, 1), 0) << "bytes went into the FIFO";
            close(reader);
            reader = -1;
        }
    }
}

// A file this user may not write, in a folder it may: not replaced, however the folder lets
// the rename through. Run as an ordinary user, since root may write anything.
TEST(TextWriterFaults, AReadOnlyFileInAWritableFolderStays) {
    test::TempDir dir;
    dir.Write("locked.txt", "old\n");
    dir.Write("other.txt", "other\n");
    ASSERT_EQ(chmod(dir.Path("locked.txt").c_str(), 0444), 0);
    if (geteuid() == 0) {
        for (const std::string& path :
             {dir.Path(), dir.Path("locked.txt"), dir.Path("other.txt")}) {
            ASSERT_EQ(chown(path.c_str(), kUser, kUser), 0);
        }
    }
    int code =
        InChild(true, [&] { return test::Save(dir.CePath("locked.txt"), u"new\n") ? 1 : 0; });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(test::ReadBytes(dir.Path("locked.txt")), "old\n");
    EXPECT_EQ(test::ReadBytes(dir.Path("other.txt")), "other\n");
    EXPECT_EQ(ModeOf(dir.Path("locked.txt")), 0444u);
    EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"locked.txt", "other.txt"}));
}

// A new file is this user's alone; an existing one keeps its mode, a leftover of an older save
// made more open does not pass its mode on, and a caller may ask for a public new file.
TEST(TextWriterFaults, ANewFileIsPrivateAndAnOldOneKeepsItsMode) {
    const mode_t savedMask = umask(022);
    struct Case {
        const char* what;
        mode_t before;   // the file's mode beforehand, 0 for none
        mode_t leftover; // the mode of a killed save's file beside it, 0 for none
        mode_t newMode;
        mode_t expected;
    };
    const Case cases[] = {
        {"new", 0, 0, 0600, 0600},
        {"existing 0644", 0644, 0, 0600, 0644},
        {"existing 0640", 0640, 0, 0600, 0640},
        {"existing 0600", 0600, 0644, 0600, 0600},
        {"new over a 0644 leftover", 0, 0644, 0600, 0600},
        {"new and public", 0, 0, 0666, 0644},
    };
    for (const Case& c : cases) {
        test::TempDir dir;
        if (c.before != 0) {
            dir.Write("posvialist.txt", "old\n");
            ASSERT_EQ(chmod(dir.Path("posvialist.txt").c_str(), c.before), 0);
        }
        if (c.leftover != 0) {
            dir.Write(".posvialist.txt.tmp", "half");
            ASSERT_EQ(chmod(dir.Path(".posvialist.txt.tmp").c_str(), c.leftover), 0);
        }
        FILE* f = ce::TextWriter::Open(dir.CePath("posvialist.txt").c_str(), c.newMode);
        ASSERT_NE(f, nullptr) << c.what;
        EXPECT_EQ(fputws(u"역삼\n", f), 0);
        EXPECT_EQ(fclose(f), 0);
        EXPECT_EQ(ModeOf(dir.Path("posvialist.txt")), c.expected) << c.what;
        EXPECT_EQ(test::ReadBytes(dir.Path("posvialist.txt")), "역삼\n") << c.what;
    }
    umask(savedMask);
}

// The program's folder is a shared sticky folder, as for a copy run from /tmp: another user's
// link there is not followed, as the kernel's protected_symlinks would have it, and their FIFO
// at the temporary name holds nothing up. The saves run as an ordinary user.
TEST(TextWriterFaults, InASharedStickyFolderAnotherUsersLinkIsNotFollowed) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root to act as two other users";
    }
    test::TempDir dir;
    ASSERT_EQ(chmod(dir.Path().c_str(), 0711), 0);
    const std::string shared = dir.Path("shared");
    const std::string home = dir.Path("home");
    ASSERT_EQ(mkdir(shared.c_str(), 0700), 0);
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    ASSERT_EQ(mkdir(home.c_str(), 0700), 0);
    ASSERT_EQ(chown(home.c_str(), kUser, kUser), 0);
    const std::string victim = home + "/victim.txt";
    const std::string history = shared + "/posvialist.txt";
    const std::u16string cePath = ce::NativeToCePath(history);

    struct Case {
        uid_t linkOwner;
        bool followed;
    };
    // Root stands for the folder's owner.
    const Case links[] = {{kOther, false}, {kUser, true}, {0, true}};
    for (const Case& c : links) {
        std::ofstream(victim) << "precious\n";
        ASSERT_EQ(chown(victim.c_str(), kUser, kUser), 0);
        ASSERT_EQ(symlink(victim.c_str(), history.c_str()), 0);
        ASSERT_EQ(lchown(history.c_str(), c.linkOwner, c.linkOwner), 0);
        int code = InChild(true, [&] { return test::Save(cePath, u"역삼\n") ? 0 : 1; });
        EXPECT_EQ(code, c.followed ? 0 : 1) << "link of " << c.linkOwner;
        EXPECT_EQ(test::ReadBytes(victim), c.followed ? "역삼\n" : "precious\n")
            << "link of " << c.linkOwner;
        EXPECT_EQ(Names(shared), std::vector<std::string>{"posvialist.txt"});
        EXPECT_EQ(Names(home), std::vector<std::string>{"victim.txt"});
        ASSERT_EQ(unlink(history.c_str()), 0);
    }

    // Their FIFO beside our history, read or not: the history is written in place at once,
    // and nothing goes into the FIFO.
    const std::string fifo = shared + "/.posvialist.txt.tmp";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0666), 0);
    ASSERT_EQ(chmod(fifo.c_str(), 0666), 0);
    ASSERT_EQ(chown(fifo.c_str(), kOther, kOther), 0);
    std::ofstream(history) << "old\n";
    ASSERT_EQ(chown(history.c_str(), kUser, kUser), 0);
    for (bool read : {false, true}) {
        int reader = read ? open(fifo.c_str(), O_RDONLY | O_NONBLOCK) : -1;
        const std::u16string text = read ? u"을지로\n" : u"역삼\n";
        auto start = std::chrono::steady_clock::now();
        int code = InChild(true, [&] { return test::Save(cePath, text) ? 0 : 1; });
        auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - start);
        EXPECT_EQ(code, 0) << (read ? "read" : "unread") << " FIFO";
        EXPECT_LT(took.count(), 1000);
        EXPECT_EQ(test::ReadBytes(history), read ? "을지로\n" : "역삼\n");
        EXPECT_EQ(Names(shared),
                  (std::vector<std::string>{".posvialist.txt.tmp", "posvialist.txt"}));
        if (reader >= 0) {
            char byte;
            EXPECT_LE(::read(reader, &byte, 1), 0) << "bytes went into the FIFO";
            close(reader);
        }
    }
}

} // namespace
