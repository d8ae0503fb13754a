// A start with no display to draw on, or with one that cannot be reached: one line, and exit
// status 1, before Qt could abort.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// The status stays -1 when the pipes could not be made or the program was ended by a signal, so
// neither can pass for the expected 1.
struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

// Reads until every write end of the pipe is closed, or a read fails, then closes fd, so the
// caller must not use it again.
std::string ReadAll(int fd) {
    std::string text;
    char buffer[512];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) {
        text.append(buffer, static_cast<std::size_t>(n));
    }
    close(fd);
    return text;
}

struct Display {
    const char* x;                  // DISPLAY, NULL for unset
    const char* wayland;            // WAYLAND_DISPLAY, NULL for unset
    const char* platform = nullptr; // QT_QPA_PLATFORM, NULL for unset
    // Five slots hold at most four arguments: the empty initializer leaves the rest NULL, and the
    // loop in Start stops at the first NULL.
    const char* args[5] = {};       // after the program's name, up to a NULL
};

// Runs the built program in a forked child with its two outputs on pipes, reads both to their end
// and then waits for the exit status.
Outcome Start(const Display& display, const std::string& runtimeDir) {
    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0) {
        return {};
    }
    pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        dup2(err[1], 2);
        close(out[0]);
        close(err[0]);
        // The session running the tests may have set these itself, so all three are cleared before
        // the case's own values go in.
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        unsetenv("QT_QPA_PLATFORM");
        if (display.x) {
            setenv("DISPLAY", display.x, 1);
        }
        if (display.wayland) {
            setenv("WAYLAND_DISPLAY", display.wayland, 1);
        }
        if (display.platform) {
            setenv("QT_QPA_PLATFORM", display.platform, 1);
        }
        setenv("XDG_RUNTIME_DIR", runtimeDir.c_str(), 1);
        std::vector<const char*> argv = {"posvia"};
        for (const char* const* arg = display.args; *arg; ++arg) {
            argv.push_back(*arg);
        }
        argv.push_back(nullptr);
        execv(POSVIA_BUILD_DIR "/posvia", const_cast<char* const*>(argv.data()));
        // Reached only if execv fails. _exit skips the exit handlers and buffered output inherited
        // from the test process, and 127 cannot be taken for the expected 1.
        _exit(127);
    }
    // The parent's copies of the write ends must go first, or ReadAll would wait forever for the
    // end of the output.
    close(out[1]);
    close(err[1]);
    Outcome outcome;
    outcome.out = ReadAll(out[0]);
    outcome.err = ReadAll(err[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

class NoDisplay : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array, and it
        // is copied only afterwards.
        char pattern[] = "/tmp/posvia-nodisplay-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_runtime = pattern;
        // A socket file whose server has gone: nothing listens on it.
        m_stale = m_runtime + "/wayland-stale";
        int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", m_stale.c_str());
        ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        close(fd);
    }
    void TearDown() override {
        // Closing a bound socket leaves its file behind, and rmdir takes only an empty folder, so
        // the file goes first.
        unlink(m_stale.c_str());
        rmdir(m_runtime.c_str());
    }
    std::string m_runtime;
    std::string m_stale;
};

TEST_F(NoDisplay, SaysSoInOneLineAndExitsWithOne) {
    // The cases for :97 need that display number free; an X server on it would normally have this
    // socket file.
    ASSERT_NE(access("/tmp/.X11-unix/X97", F_OK), 0) << "a server answers on :97";
    struct Case {
        Display display;
        std::string err;
    };
    const Case cases[] = {
        {{nullptr, nullptr},
         "Posvia: no display (set DISPLAY or WAYLAND_DISPLAY, or use posvia-find)\n"},
        {{":97", nullptr}, "Posvia: cannot open display :97\n"},
        {{nullptr, "wayland-97"}, "Posvia: cannot open display " + m_runtime + "/wayland-97\n"},
        {{nullptr, m_stale.c_str()}, "Posvia: cannot open display " + m_stale + "\n"},
        {{":97", "wayland-stale"},
         "Posvia: cannot open display :97 or " + m_runtime + "/wayland-stale\n"},
        // Qt's own options choose the display and the platform, the last one given.
        {{nullptr, nullptr, nullptr, {"-display", ":96", "--display", ":97"}},
         "Posvia: cannot open display :97\n"},
        {{nullptr, "wayland-97", nullptr, {"-platform", "xcb"}},
         "Posvia: no display (set DISPLAY or WAYLAND_DISPLAY, or use posvia-find)\n"},
        // A list of platforms is tried in turn.
        {{":97", "wayland-97", "wayland;xcb"},
         "Posvia: cannot open display :97 or " + m_runtime + "/wayland-97\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.err);
        Outcome outcome = Start(c.display, m_runtime);
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(outcome.err, c.err);
        EXPECT_EQ(outcome.out, "");
    }
}

} // namespace
