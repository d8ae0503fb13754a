// Two starts of the same executable: the second brings the first forward and ends; a copy in
// another folder is another program and starts.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

pid_t Start(const fs::path& program) {
    pid_t pid = fork();
    if (pid == 0) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

// The exit status once the process ends within the time, or -1000 while it still runs.
int WaitFor(pid_t pid, std::chrono::milliseconds limit) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -2000 - WTERMSIG(status);
        std::this_thread::sleep_for(20ms);
    }
    return -1000;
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
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(OneCopyTest, SecondStartEndsWithMinusOneAndAnotherFolderStarts) {
    pid_t first = Start(dir / "a" / "posvia");
    ASSERT_GT(first, 0);
    // The first copy is up and listening well within this.
    ASSERT_EQ(WaitFor(first, 1500ms), -1000) << "the first copy did not keep running";

    pid_t second = Start(dir / "a" / "posvia");
    int secondStatus = WaitFor(second, 6000ms);
    if (secondStatus == -1000)
        Stop(second);
    EXPECT_EQ(secondStatus, 255) << "exit code -1 expected from the second start";
    EXPECT_EQ(WaitFor(first, 200ms), -1000) << "the first copy ended";

    pid_t other = Start(dir / "b" / "posvia");
    int otherStatus = WaitFor(other, 1500ms);
    EXPECT_EQ(otherStatus, -1000) << "a copy in another folder did not start normally";
    if (otherStatus == -1000)
        Stop(other);
    Stop(first);
}

} // namespace
