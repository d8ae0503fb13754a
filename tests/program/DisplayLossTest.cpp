// The display goes away under a running program (an X server that dies, a logout, a dropped
// ssh -X): the program ends with status 1 and one line, saves nothing, and does not crash,
// whether it was idle or inside a message box's or the About box's loop. The shipped program
// is taken idle; a program built for the test brings the dialog to the other states.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr int kFirstDisplay = 160;
constexpr int kDisplays = 10;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Reads from fd until the text has come or the time is up.
bool AwaitText(int fd, const std::string& wanted, std::chrono::milliseconds limit,
               std::string* seen) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (seen->find(wanted) == std::string::npos) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        if (left <= 0ms) {
            return false;
        }
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0) {
            continue;
        }
        char buffer[256];
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) {
            return false;
        }
        seen->append(buffer, static_cast<std::size_t>(n));
    }
    return true;
}

// The raw wait status once the process ends within the time; it is killed otherwise.
int WaitOrKill(pid_t pid, std::chrono::milliseconds limit, bool* timedOut) {
    auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            return status;
        }
        if (std::chrono::steady_clock::now() >= end) {
            *timedOut = true;
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return status;
        }
        std::this_thread::sleep_for(20ms);
    }
}

// Appended piece by piece: GCC 12 warns falsely on "literal" + std::string in Release.
std::string DisplayName(int display) {
    std::string name = ":";
    name += std::to_string(display);
    return name;
}

// An X server of the test's own, on the first free display of the range.
class Xvfb {
  public:
    Xvfb() {
        for (int display = kFirstDisplay; display < kFirstDisplay + kDisplays; ++display) {
            if (Start(display)) {
                return;
            }
        }
    }
    ~Xvfb() { Kill(); }
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;

    bool Running() const { return m_pid > 0; }
    std::string Display() const { return DisplayName(m_display); }
    void Kill() {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }
    }

  private:
    bool Start(int display) {
        int ready[2];
        if (pipe(ready) != 0) {
            return false;
        }
        pid_t pid = fork();
        if (pid == 0) {
            close(ready[0]);
            int null = open("/dev/null", O_RDWR);
            dup2(null, 1);
            dup2(null, 2);
            std::string name = DisplayName(display);
            std::string fd = std::to_string(ready[1]);
            execlp("Xvfb", "Xvfb", name.c_str(), "-displayfd", fd.c_str(), "-screen", "0",
                   "640x480x24", "-nolisten", "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(ready[1]);
        std::string said;
        // The server writes its display number once it takes connections.
        bool up = pid > 0 && AwaitText(ready[0], "\n", 20s, &said);
        close(ready[0]);
        if (!up) {
            if (pid > 0) {
                kill(pid, SIGKILL);
                waitpid(pid, nullptr, 0);
            }
            return false;
        }
        m_pid = pid;
        m_display = display;
        return true;
    }

    pid_t m_pid = -1;
    int m_display = 0;
};

struct Ending {
    int status = 0;
    bool timedOut = false;
    std::string err;
};

// The shipped program, or the test's program and the state it is to reach.
struct Start {
    const char* program;
    const char* state;
};

// Whether the process has ended, leaving it to be waited for.
bool Ended(pid_t pid) {
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == pid;
}

void PrintTo(const Start& start, std::ostream* out) {
    *out << start.state;
}

bool SocketIn(const fs::path& folder) {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        if (entry.path().extension() == ".sock") {
            return true;
        }
    }
    return false;
}

class DisplayLossTest : public ::testing::TestWithParam<Start> {
  protected:
    void SetUp() override {
        std::string name = "posvia-displayloss-";
        name += std::to_string(getpid());
        name += '-';
        name += GetParam().state;
        dir = fs::temp_directory_path() / name;
        fs::remove_all(dir);
        fs::create_directories(dir / "run");
        fs::permissions(dir / "run", fs::perms::owner_all);
        fs::create_directories(dir / "config");
        fs::copy_file(GetParam().program, dir / "posvia");
        fs::copy_file(POSVIA_SOURCE_DIR "/data/posvia.csv", dir / "posvia.csv");
        // Twelve entries and a blank line: a save would keep ten and drop the blank.
        std::ofstream history(dir / "posvialist.txt", std::ios::binary);
        for (int i = 1; i <= 12; ++i) {
            history << "역삼" << i << "\n";
        }
        history << "\n";
        history.close();
        savedHistory = ReadFile(dir / "posvialist.txt");
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs the program on the server, takes the server away once the state is reached.
    Ending LoseDisplay(Xvfb& server) {
        Ending ending;
        int out[2];
        if (pipe(out) != 0) {
            return ending;
        }
        fs::path err = dir / "stderr.txt";
        pid_t pid = fork();
        if (pid == 0) {
            dup2(out[1], 1);
            close(out[0]);
            int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(errFd, 2);
            setenv("DISPLAY", server.Display().c_str(), 1);
            setenv("QT_QPA_PLATFORM", "xcb", 1);
            unsetenv("WAYLAND_DISPLAY");
            setenv("XDG_RUNTIME_DIR", (dir / "run").c_str(), 1);
            setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
            // xkbcommon takes names from X's replies with strndup on unterminated bytes, which
            // is sound but fails the strict string checks of a checking build.
            std::string asan = std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "";
            asan += ":strict_string_checks=0";
            setenv("ASAN_OPTIONS", asan.c_str(), 1);
            // Qt leaves its font and bus objects to the exit it calls; the program's own
            // leaks are still reported in a checking build.
            setenv("LSAN_OPTIONS",
                   "suppressions=" POSVIA_SOURCE_DIR
                   "/tests/program/exit/qt-exit.supp:print_suppressions=0",
                   1);
            std::string program = (dir / "posvia").string();
            execl(program.c_str(), program.c_str(), GetParam().state, static_cast<char*>(nullptr));
            _exit(127);
        }
        close(out[1]);
        std::string said;
        bool ready = false;
        if (std::string(GetParam().program) == DISPLAY_LOSS_PROGRAM) {
            ready = AwaitText(out[0], "ready\n", 30s, &said);
        } else {
            // The shipped program listens for other copies once its dialog is up.
            for (auto end = std::chrono::steady_clock::now() + 30s;
                 !ready && std::chrono::steady_clock::now() < end && !Ended(pid);
                 std::this_thread::sleep_for(20ms)) {
                ready = SocketIn(dir / "run");
            }
        }
        EXPECT_TRUE(ready) << "the program did not reach the state; it said: " << said;
        server.Kill();
        ending.status = WaitOrKill(pid, 20s, &ending.timedOut);
        close(out[0]);
        ending.err = ReadFile(err);
        return ending;
    }

    fs::path dir;
    std::string savedHistory;
};

TEST_P(DisplayLossTest, EndsWithStatusOneAndOneLineSavingNothing) {
    Xvfb server;
    ASSERT_TRUE(server.Running()) << "no X server could be started on :" << kFirstDisplay
                                  << " to :" << kFirstDisplay + kDisplays - 1;
    Ending ending = LoseDisplay(server);
    ASSERT_FALSE(ending.timedOut) << "the program kept running without its display";
    ASSERT_TRUE(WIFEXITED(ending.status))
        << "ended by signal " << WTERMSIG(ending.status) << "; it said:\n"
        << ending.err;
    EXPECT_EQ(WEXITSTATUS(ending.status), 1) << ending.err;
    ASSERT_FALSE(ending.err.empty());
    EXPECT_EQ(ending.err.find('\n'), ending.err.size() - 1) << "more than one line:\n"
                                                            << ending.err;
    EXPECT_EQ(ReadFile(dir / "posvialist.txt"), savedHistory);
}

INSTANTIATE_TEST_SUITE_P(States, DisplayLossTest,
                         ::testing::Values(Start{POSVIA_BUILD_DIR "/posvia", "shipped"},
                                           Start{DISPLAY_LOSS_PROGRAM, "idle"},
                                           Start{DISPLAY_LOSS_PROGRAM, "box"},
                                           Start{DISPLAY_LOSS_PROGRAM, "about"}),
                         [](const ::testing::TestParamInfo<Start>& info) {
                             return std::string(info.param.state);
                         });

} // namespace
