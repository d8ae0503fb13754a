// Saving a text file when things go wrong: a save killed at any moment, folders that cannot
// be written, a full file system, a killed save's leftover.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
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
#include "crt/WCrt.h"

namespace {

namespace fs = std::filesystem;

// Writes the text as the history save does: opened, written and closed; whether all went.
bool Save(const std::u16string& path, const std::u16string& text) {
    FILE* f = _wfopen(path.c_str(), u"w");
    if (!f) {
        return false;
    }
    bool written = fputws(text.c_str(), f) == 0;
    return fclose(f) == 0 && written;
}

std::vector<std::string> Names(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Runs body in a child process, as an ordinary user when this is root; its exit code.
int InChild(bool unprivileged, const std::function<int()>& body) {
    pid_t pid = fork();
    if (pid == 0) {
        if (unprivileged && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
            _exit(100);
        }
        _exit(body());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 200;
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
    ASSERT_TRUE(Save(path, a));
    const std::string bytesA = test::ReadBytes(dir.Path("posvialist.txt"));
    ASSERT_TRUE(Save(path, b));
    const std::string bytesB = test::ReadBytes(dir.Path("posvialist.txt"));
    std::mt19937 random(14);
    int leftovers = 0;
    for (int kill = 0; kill < 100; ++kill) {
        pid_t pid = fork();
        if (pid == 0) {
            for (int i = 0;; ++i) {
                Save(path, i % 2 ? a : b);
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
    ASSERT_TRUE(Save(path, a));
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
        if (Save(dir.CePath("locked.txt"), u"new\n")) {
            return 2;
        }
        return Save(dir.CePath("mine.txt"), u"역삼\n") ? 0 : 3;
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
        if (!Save(path, u"old\n")) {
            return 11;
        }
        if (Save(path, std::u16string(100000, u'가'))) {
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
    ASSERT_TRUE(Save(dir.CePath("posvialist.txt"), u"역삼\n"));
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
    ASSERT_TRUE(Save(dir.CePath("posvialist.txt"), u"역삼\n"));
    struct stat saved {};
    ASSERT_EQ(stat(dir.Path("posvialist.txt").c_str(), &saved), 0);
    EXPECT_EQ(saved.st_uid, geteuid());
    EXPECT_EQ(test::ReadBytes(dir.Path("posvialist.txt")), "역삼\n");
    EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"posvialist.txt"});
}

} // namespace
