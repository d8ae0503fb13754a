// Two starts of the same executable: the second brings the first forward and ends; a copy in
// another folder is another program and starts.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

pid_t Start(const fs::path& program, bool exitAfterFirstPaint = false) {
    pid_t pid = fork();
    if (pid == 0) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        if (exitAfterFirstPaint) {
            setenv("POSVIA_EXIT_AFTER_FIRST_PAINT", "1", 1);
        }
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

// The exit status once the process ends within the time, or -1000 while it still runs.
int WaitFor(pid_t pid, std::chrono::milliseconds limit) {
    auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            return WIFEXITED(status) ? WEXITSTATUS(status) : -2000 - WTERMSIG(status);
        }
        if (std::chrono::steady_clock::now() >= end) {
            return -1000;
        }
        std::this_thread::sleep_for(20ms);
    }
}

void Stop(pid_t pid) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

class OneCopyTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("posvia-onecopy-" + std::to_string(getpid()));
        fs::remove_all(dir);
        for (const char* sub : {"a", "b"}) {
            fs::create_directories(dir / sub);
            fs::copy_file(POSVIA_BUILD_DIR "/posvia", dir / sub / "posvia");
            fs::copy_file(POSVIA_SOURCE_DIR "/data/posvia.csv", dir / sub / "posvia.csv");
        }
        // The copies meet in a folder of this test's own.
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        savedRuntime = old ? old : "";
        fs::create_directories(dir / "run");
        fs::permissions(dir / "run", fs::perms::owner_all);
        setenv("XDG_RUNTIME_DIR", (dir / "run").c_str(), 1);
    }
    void TearDown() override {
        if (savedRuntime.empty()) {
            unsetenv("XDG_RUNTIME_DIR");
        } else {
            setenv("XDG_RUNTIME_DIR", savedRuntime.c_str(), 1);
        }
        fs::remove_all(dir);
    }
    fs::path dir;
    std::string savedRuntime;
};

TEST_F(OneCopyTest, SecondStartEndsWithMinusOneAndAnotherFolderStarts) {
    pid_t first = Start(dir / "a" / "posvia");
    ASSERT_GT(first, 0);
    // The first copy is up and listening well within this.
    ASSERT_EQ(WaitFor(first, 1500ms), -1000) << "the first copy did not keep running";

    pid_t second = Start(dir / "a" / "posvia");
    int secondStatus = WaitFor(second, 6000ms);
    if (secondStatus == -1000) {
        Stop(second);
    }
    EXPECT_EQ(secondStatus, 255) << "exit code -1 expected from the second start";
    EXPECT_EQ(WaitFor(first, 200ms), -1000) << "the first copy ended";

    pid_t other = Start(dir / "b" / "posvia");
    int otherStatus = WaitFor(other, 1500ms);
    EXPECT_EQ(otherStatus, -1000) << "a copy in another folder did not start normally";
    if (otherStatus == -1000) {
        Stop(other);
    }
    Stop(first);
}

// Twenty starts at once: one of them runs, every other one finds it and ends with -1.
TEST_F(OneCopyTest, TwentyStartsAtOnceGiveOneWindow) {
    std::vector<pid_t> copies;
    for (int i = 0; i < 20; ++i) {
        copies.push_back(Start(dir / "a" / "posvia"));
    }
    std::vector<int> status(copies.size(), -1000);
    // Three looks a second apart, with the whole machine starting twenty programs.
    auto end = std::chrono::steady_clock::now() + 15s;
    auto stillRunning = [&] { return std::count(status.begin(), status.end(), -1000); };
    while (stillRunning() > 1 && std::chrono::steady_clock::now() < end) {
        for (std::size_t i = 0; i < copies.size(); ++i) {
            if (status[i] == -1000) {
                status[i] = WaitFor(copies[i], 0ms);
            }
        }
        std::this_thread::sleep_for(20ms);
    }
    // The one left keeps running.
    std::this_thread::sleep_for(300ms);
    for (std::size_t i = 0; i < copies.size(); ++i) {
        if (status[i] == -1000) {
            status[i] = WaitFor(copies[i], 0ms);
        }
    }
    EXPECT_EQ(stillRunning(), 1);
    EXPECT_EQ(std::count(status.begin(), status.end(), 255), 19);
    for (pid_t pid : copies) {
        Stop(pid);
    }
}

// A running copy that is stopped cannot answer, nor take more connections once its queue is
// full: each of fifteen starts still ends its looks within their time.
TEST_F(OneCopyTest, AStoppedCopyHoldsNoStartForLong) {
    pid_t first = Start(dir / "a" / "posvia");
    ASSERT_EQ(WaitFor(first, 1500ms), -1000) << "the first copy did not keep running";
    kill(first, SIGSTOP);
    std::vector<pid_t> copies;
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 15; ++i) {
        copies.push_back(Start(dir / "a" / "posvia", true));
    }
    for (pid_t pid : copies) {
        // Found (-1 after its answer's time) or, after three looks, started and painted.
        int status = WaitFor(pid, 15000ms);
        EXPECT_TRUE(status == 255 || status == 0) << status;
        if (status == -1000) {
            Stop(pid);
        }
    }
    auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);
    // Three looks of at most half a second each and their three waits, and the start itself.
    EXPECT_LT(took.count(), 9000);
    kill(first, SIGCONT);
    Stop(first);
}

} // namespace
