// One copy at a time: the mutex, the socket, and two real processes.
#include "MfcTestSupport.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <poll.h>
#include <sched.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "kernel/CePath.h"
#include "mfc/AfxWinMain.h"
#include "mfc/SingleInstance.h"
#include "support/ChildRole.h"
#include "user/WindowCore.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

void Touch(const std::string& path) {
    std::ofstream(path) << "x";
}

bool WaitForFile(const std::string& path, int milliseconds) {
    for (int waited = 0; waited < milliseconds; waited += 20) {
        if (fs::exists(path)) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return fs::exists(path);
}

// A private directory, removed with its contents at the end.
struct TempDir {
    TempDir() {
        char pattern[] = "/tmp/mfc-test-XXXXXX";
        path = ::mkdtemp(pattern);
    }
    ~TempDir() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    std::string path;
};

// --- The processes -------------------------------------------------------------------------

// The first copy: its main window up, another window in front, waiting to be asked.
class CFirstApp : public CWinApp {
  public:
    BOOL InitInstance() override {
        std::string dir = Env("MFC_TEST_DIR");
        std::string tag = Env("MFC_TEST_TAG");
        m_main.CreateEx(0, AfxRegisterWndClass(0), u"main", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100,
                        NULL, 0);
        m_other.CreateEx(0, AfxRegisterWndClass(0), u"other", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50,
                         NULL, 0);
        ::SetForegroundWindow(m_other.m_hWnd);
        m_pMainWnd = &m_main;
        OnMainWindowReady();
        Touch(dir + "/ready" + tag);
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (::GetForegroundWindow() != m_main.m_hWnd && !fs::exists(dir + "/stop" + tag) &&
               std::chrono::steady_clock::now() < until) {
            // The UI thread's wait: readable sources run from the driver.
            std::vector<pollfd> fds;
            for (int fd : ce::IdleSourceFds()) {
                fds.push_back({fd, POLLIN, 0});
            }
            ::poll(fds.data(), fds.size(), 50);
            ce::Driver().WaitForEvents();
        }
        if (::GetForegroundWindow() == m_main.m_hWnd) {
            Touch(dir + "/front" + tag);
        }
        return FALSE;
    }
    CWnd m_main;
    CWnd m_other;
};

class CSecondApp : public CWinApp {
  public:
    BOOL InitInstance() override {
        Touch(Env("MFC_TEST_DIR") + "/started" + Env("MFC_TEST_TAG"));
        return FALSE;
    }
};

// The part of a copy started by Spawn: MFC_TEST_ROLE says which.
int RunCopy() {
    std::unique_ptr<CWinApp> app;
    if (Env("MFC_TEST_ROLE") == "first") {
        app = std::make_unique<CFirstApp>();
    } else {
        app = std::make_unique<CSecondApp>();
    }
    char name[] = "test_mfc";
    char* argv[] = {name, nullptr};
    int code = AfxWinMain(1, argv);
    std::fflush(nullptr);
    ::_exit(code & 0xFF);
}
const test::ChildRole kCopy("single-instance-copy", RunCopy);

pid_t Spawn(const std::string& exe, const std::string& role, const std::string& dir,
            const std::string& runtime, const std::string& tag) {
    std::vector<std::string> env = {std::string(test::kChildRoleVariable) + "=single-instance-copy",
                                    "MFC_TEST_ROLE=" + role, "MFC_TEST_DIR=" + dir,
                                    "MFC_TEST_TAG=" + tag, "XDG_RUNTIME_DIR=" + runtime};
    for (char** e = environ; *e != nullptr; ++e) {
        std::string entry = *e;
        if (entry.rfind("MFC_TEST_", 0) != 0 && entry.rfind("XDG_RUNTIME_DIR=", 0) != 0 &&
            entry.rfind("GTEST_", 0) != 0 && entry.rfind(test::kChildRoleVariable, 0) != 0) {
            env.push_back(entry);
        }
    }
    std::vector<char*> envp;
    for (std::string& e : env) {
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);
    std::vector<char*> argv = {const_cast<char*>(exe.c_str()), nullptr};
    pid_t pid = -1;
    if (::posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0) {
        return -1;
    }
    return pid;
}

// Exit code of a child, -1 if it did not end in time (it is then killed).
int WaitExit(pid_t pid, int milliseconds) {
    for (int waited = 0;; waited += 20) {
        int status = 0;
        pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        if (waited >= milliseconds) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

std::string SelfPath() {
    return fs::read_symlink("/proc/self/exe").string();
}

TEST(SingleInstanceTest, ASecondCopyBringsTheFirstToTheFrontAndEndsWithMinusOne) {
    TempDir dir;
    std::string runtime = dir.path + "/run";
    ASSERT_EQ(::mkdir(runtime.c_str(), 0700), 0);
    std::string exe = SelfPath();

    pid_t first = Spawn(exe, "first", dir.path, runtime, "1");
    ASSERT_GT(first, 0);
    ASSERT_TRUE(WaitForFile(dir.path + "/ready1", 10000));
    pid_t second = Spawn(exe, "second", dir.path, runtime, "2");
    ASSERT_GT(second, 0);
    EXPECT_EQ(WaitExit(second, 10000), 255); // -1
    EXPECT_FALSE(fs::exists(dir.path + "/started2"));
    EXPECT_EQ(WaitExit(first, 10000), 0);
    EXPECT_TRUE(fs::exists(dir.path + "/front1"));
}

TEST(SingleInstanceTest, ACopyFromAnotherPathStartsNormally) {
    TempDir dir;
    std::string runtime = dir.path + "/run";
    ASSERT_EQ(::mkdir(runtime.c_str(), 0700), 0);
    std::string exe = SelfPath();
    fs::create_directory(dir.path + "/other");
    std::string copy = dir.path + "/other/test_mfc";
    fs::copy_file(exe, copy);
    fs::permissions(copy, fs::perms::owner_all);

    pid_t first = Spawn(exe, "first", dir.path, runtime, "1");
    ASSERT_GT(first, 0);
    ASSERT_TRUE(WaitForFile(dir.path + "/ready1", 10000));
    pid_t other = Spawn(copy, "second", dir.path, runtime, "2");
    EXPECT_EQ(WaitExit(other, 10000), 0);
    EXPECT_TRUE(fs::exists(dir.path + "/started2"));
    Touch(dir.path + "/stop1");
    EXPECT_EQ(WaitExit(first, 10000), 0);
    EXPECT_FALSE(fs::exists(dir.path + "/front1"));
}

// --- In one process ------------------------------------------------------------------------

// Runs the UI thread's wait for a while, as the driver would; returns the longest time one
// source took to answer.
std::chrono::milliseconds Pump(const std::function<bool()>& done, int limitMs) {
    auto longest = std::chrono::milliseconds(0);
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (!done() && std::chrono::steady_clock::now() < end) {
        std::vector<pollfd> fds;
        for (int fd : ce::IdleSourceFds()) {
            fds.push_back({fd, POLLIN, 0});
        }
        if (::poll(fds.data(), fds.size(), 10) <= 0) {
            continue;
        }
        for (const pollfd& p : fds) {
            if (p.revents == 0) {
                continue;
            }
            auto start = std::chrono::steady_clock::now();
            ce::RunIdleSource(p.fd);
            longest = std::max(longest, std::chrono::duration_cast<std::chrono::milliseconds>(
                                            std::chrono::steady_clock::now() - start));
        }
    }
    return longest;
}

// Asks from a thread standing in for another copy while this one serves the request; whether
// the running copy was found.
bool AskWhileServing(ce::SingleInstance& asker, const int& calls, int limitMs) {
    bool found = false;
    std::thread thread([&] { found = asker.AskRunningCopyToFront(); });
    Pump([&] { return calls > 0; }, limitMs);
    thread.join();
    return found;
}

int ConnectTo(const std::string& path) {
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof(address.sun_path), "%s", path.c_str());
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

class SingleInstanceUnitTest : public mfctest::MfcTest {
  protected:
    void SetUp() override {
        MfcTest::SetUp();
        m_savedRuntime = Env("XDG_RUNTIME_DIR");
        m_runtime = m_dir.path + "/run";
        ASSERT_EQ(::mkdir(m_runtime.c_str(), 0700), 0);
        ::setenv("XDG_RUNTIME_DIR", m_runtime.c_str(), 1);
    }
    void TearDown() override {
        if (m_savedRuntime.empty()) {
            ::unsetenv("XDG_RUNTIME_DIR");
        } else {
            ::setenv("XDG_RUNTIME_DIR", m_savedRuntime.c_str(), 1);
        }
        MfcTest::TearDown();
    }
    std::u16string Name() const { return ce::Utf8ToUtf16(m_dir.path) + u"/posvia"; }

    TempDir m_dir;
    std::string m_runtime;
    std::string m_savedRuntime;
};

TEST_F(SingleInstanceUnitTest, TheNameIsTheExecutablesPathWithSlashes) {
    std::u16string name = ce::SingleInstance::NameOfThisExecutable();
    EXPECT_EQ(name.find(u'\\'), std::u16string::npos);
    EXPECT_EQ(ce::Utf16ToUtf8(name), SelfPath());
}

TEST_F(SingleInstanceUnitTest, AHolderWithoutAWindowIsNotFound) {
    ce::SingleInstance first(Name());
    EXPECT_FALSE(first.AlreadyRunning());
    ce::SingleInstance second(Name());
    EXPECT_TRUE(second.AlreadyRunning());
    EXPECT_FALSE(second.AskRunningCopyToFront());
    // Three looks find nothing: this copy starts after all.
    EXPECT_TRUE(second.Claim(3, 1));
    ce::SingleInstance elsewhere(Name() + u"2");
    EXPECT_TRUE(elsewhere.Claim(3, 1));
    EXPECT_FALSE(elsewhere.AlreadyRunning());
}

TEST_F(SingleInstanceUnitTest, TheSocketLivesInTheRuntimeDirectoryWhileListening) {
    ce::SingleInstance first(Name());
    std::string path = first.SocketPath();
    EXPECT_EQ(path.rfind(m_runtime + "/", 0), 0u);
    EXPECT_EQ(ce::SingleInstance(Name()).SocketPath(), path);
    EXPECT_NE(ce::SingleInstance(Name() + u"2").SocketPath(), path);

    // A file left by a copy that died is replaced.
    int stale = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof(address.sun_path), "%s", path.c_str());
    ASSERT_EQ(::bind(stale, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ::close(stale);

    int calls = 0;
    ASSERT_TRUE(first.Listen([&] { ++calls; }));
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    std::vector<int> fds = ce::IdleSourceFds();
    EXPECT_EQ(fds.size(), 1u);
    // A live listener is not taken over.
    {
        ce::SingleInstance second(Name());
        EXPECT_FALSE(second.Listen([] {}));
    }

    // A request from a thread standing in for the other copy, served on this one.
    ce::SingleInstance asker(Name());
    const bool found = AskWhileServing(asker, calls, 4000);
    EXPECT_TRUE(found);
    EXPECT_EQ(calls, 1);

    first.StopListening();
    EXPECT_FALSE(fs::exists(path));
    EXPECT_TRUE(ce::IdleSourceFds().empty());
}

TEST_F(SingleInstanceUnitTest, AnythingButTheRequestIsIgnored) {
    ce::SingleInstance first(Name());
    int calls = 0;
    ASSERT_TRUE(first.Listen([&] { ++calls; }));
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof(address.sun_path), "%s", first.SocketPath().c_str());
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    const char junk[] = "ce-single-instance:quit\n";
    ASSERT_GT(::send(fd, junk, sizeof(junk) - 1, MSG_NOSIGNAL), 0);
    ::shutdown(fd, SHUT_WR);
    ce::RunIdleSource(ce::IdleSourceFds().at(0));
    char answer[8];
    EXPECT_EQ(::recv(fd, answer, sizeof(answer), 0), 0); // closed without an answer
    ::close(fd);
    EXPECT_EQ(calls, 0);
}

// A copy that sends its request a byte at a time never holds up the UI thread; it is dropped
// once its time is up, and the copy after it is heard.
TEST_F(SingleInstanceUnitTest, ASlowCopyIsDroppedWithoutHoldingUpTheLoop) {
    ce::SingleInstance first(Name());
    int calls = 0;
    ASSERT_TRUE(first.Listen([&] { ++calls; }));
    std::atomic<int> droppedAfterMs{-1};
    std::thread slow([&] {
        int fd = ConnectTo(first.SocketPath());
        auto start = std::chrono::steady_clock::now();
        for (char c : std::string("ce-single-instance:front\n")) {
            if (::send(fd, &c, 1, MSG_NOSIGNAL) != 1) {
                droppedAfterMs =
                    static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                         std::chrono::steady_clock::now() - start)
                                         .count());
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(60));
        }
        ::close(fd);
    });
    auto longest = Pump([&] { return droppedAfterMs >= 0; }, 3000);
    slow.join();
    EXPECT_LT(longest.count(), 50);
    // Within half a second, which a start does not feel; not so soon that a copy on a busy
    // machine has no time to send.
    EXPECT_GE(droppedAfterMs, 100);
    EXPECT_LT(droppedAfterMs, 500);
    EXPECT_EQ(calls, 0);

    ce::SingleInstance asker(Name());
    const bool found = AskWhileServing(asker, calls, 3000);
    EXPECT_TRUE(found);
    EXPECT_EQ(calls, 1);
}

// A copy that went on after its looks keeps the name, as a CE handle would, and answers once
// the first copy has gone: a later start finds it rather than running beside it.
TEST_F(SingleInstanceUnitTest, ACopyThatWentOnIsFoundOnceTheFirstHasGone) {
    int calls = 0;
    {
        auto first = std::make_unique<ce::SingleInstance>(Name());
        ASSERT_TRUE(first->Claim(3, 1));
        // The first has no window yet: the second's looks find nothing, and it goes on.
        ce::SingleInstance second(Name());
        ASSERT_TRUE(second.AlreadyRunning());
        ASSERT_TRUE(second.Claim(3, 1));
        ASSERT_TRUE(first->Listen([] {}));
        EXPECT_FALSE(second.Listen([&] { ++calls; }));
        first.reset();

        ce::SingleInstance third(Name());
        EXPECT_TRUE(third.AlreadyRunning());
        auto start = std::chrono::steady_clock::now();
        Pump([&] { return second.IsListening(); }, 3000);
        auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - start);
        ASSERT_TRUE(second.IsListening());
        // Inside the three looks of a start that began as the first copy ended.
        EXPECT_LT(took.count(), 1500);
        const bool found = AskWhileServing(third, calls, 4000);
        EXPECT_TRUE(found);
        EXPECT_EQ(calls, 1);
    }
    // Every holder gone: the name is free at once.
    EXPECT_FALSE(ce::SingleInstance(Name()).AlreadyRunning());
    EXPECT_TRUE(ce::IdleSourceFds().empty());
}

// A process of another user that reaches the socket, its fences opened on purpose, is not
// heard: only this user's copies may bring the window forward.
// Listening again once the name is free, before the retry came round, ends the retry.
TEST_F(SingleInstanceUnitTest, ListeningAgainOnceTheNameIsFreeEndsTheRetry) {
    auto first = std::make_unique<ce::SingleInstance>(Name());
    ASSERT_TRUE(first->Listen([] {}));
    ce::SingleInstance second(Name());
    EXPECT_FALSE(second.Listen([] {}));
    EXPECT_EQ(ce::IdleSourceFds().size(), 2u) << "the first's listener and the retry";
    first.reset();
    EXPECT_TRUE(second.Listen([] {}));
    EXPECT_EQ(ce::IdleSourceFds().size(), 1u) << "the listener alone";
}

TEST_F(SingleInstanceUnitTest, AnotherUsersRequestIsNotHeard) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to run a process as another user";
    }
    ce::SingleInstance first(Name());
    int calls = 0;
    ASSERT_TRUE(first.Listen([&] { ++calls; }));
    const std::string path = first.SocketPath();
    ASSERT_EQ(::chmod(m_dir.path.c_str(), 0711), 0);
    ASSERT_EQ(::chmod(m_runtime.c_str(), 0711), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
    pid_t other = ::fork();
    if (other == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) {
            ::_exit(2);
        }
        int fd = ConnectTo(path);
        if (fd < 0) {
            ::_exit(3);
        }
        // Closed on it before or after its request, and never answered.
        const std::string request = "ce-single-instance:front\n";
        ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
        char answer[8];
        ::_exit(::recv(fd, answer, sizeof(answer), 0) > 0 ? 5 : 0);
    }
    int status = -1;
    Pump([&] { return calls > 0 || ::waitpid(other, &status, WNOHANG) == other; }, 3000);
    if (status == -1) {
        ::kill(other, SIGKILL);
        ::waitpid(other, &status, 0);
    }
    ASSERT_EQ(::chmod(m_runtime.c_str(), 0700), 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "3: not reached, 5: answered";
    EXPECT_EQ(calls, 0);
    // This user's copy is still heard after it.
    ce::SingleInstance asker(Name());
    const bool found = AskWhileServing(asker, calls, 3000);
    EXPECT_TRUE(found);
    EXPECT_EQ(calls, 1);
}

// The rule in a process of its own whose /tmp is a fresh tmpfs: the first claim wins, a second
// finds it (lock and socket), and both live, 0600, in the one private folder expected.
int RuleHoldsIn(const std::string& expectedDir) {
    ce::SingleInstance first(u"/rule/posvia");
    if (!first.Claim(1, 1)) {
        return 10;
    }
    int calls = 0;
    if (!first.Listen([&] { ++calls; })) {
        return 11;
    }
    if (first.SocketPath().rfind(expectedDir + "/", 0) != 0) {
        return 12;
    }
    struct stat st {};
    if (::stat(first.SocketPath().c_str(), &st) != 0 || !S_ISSOCK(st.st_mode) ||
        (st.st_mode & 0777) != 0600) {
        return 13;
    }
    ce::SingleInstance second(u"/rule/posvia");
    if (!second.AlreadyRunning()) {
        return 14;
    }
    const bool found = AskWhileServing(second, calls, 5000);
    if (!found || calls != 1) {
        return 15;
    }
    for (const auto& entry : fs::directory_iterator(expectedDir)) {
        if (::stat(entry.path().c_str(), &st) != 0 || (st.st_mode & 0777) != 0600) {
            return 16;
        }
    }
    return 0;
}

// Another user's folders made beforehand, under the names a shared /tmp would give, and a
// /tmp or someone else's XDG_RUNTIME_DIR: the rule holds and nothing is written to theirs.
TEST(SingleInstanceFolders, OtherUsersFoldersDoNotTurnTheRuleOff) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root: a second user and a private /tmp for the test";
    }
    // Ownership needs no account: "nobody"'s id stands for the other user.
    const uid_t other = 65534;

    for (const char* runtime : {"/tmp", "/tmp/theirs"}) {
        pid_t child = ::fork();
        if (child == 0) {
            // /tmp is this process's own: the test's names cannot clash with anyone's.
            if (::unshare(CLONE_NEWNS) != 0 ||
                ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                ::mount("tmpfs", "/tmp", "tmpfs", 0, "mode=1777") != 0) {
                ::_exit(2);
            }
            const std::string uid = std::to_string(::geteuid());
            const std::string theirs[] = {"/tmp/theirs", "/tmp/ce-runtime-" + uid,
                                          "/tmp/posvia-" + uid};
            for (const std::string& dir : theirs) {
                if (::mkdir(dir.c_str(), 0700) != 0 || ::chown(dir.c_str(), other, other) != 0) {
                    ::_exit(3);
                }
            }
            ::setenv("XDG_RUNTIME_DIR", runtime, 1);
            ::setenv("XDG_STATE_HOME", "/tmp/home/.local/state", 1);
            int result = RuleHoldsIn("/tmp/home/.local/state/posvia");
            for (const std::string& dir : theirs) {
                if (!fs::is_empty(dir)) {
                    result = 20;
                }
            }
            ::_exit(result);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "XDG_RUNTIME_DIR=" << runtime;
    }
}

// Without XDG_RUNTIME_DIR the state folder holds lock and socket: in a home so deep that the
// socket's path is too long for a socket address, and in a state folder found open to others.
TEST(SingleInstanceFolders, TheRuleHoldsInADeepHomeAndAnOpenStateFolder) {
    TempDir dir;
    struct Case {
        std::string home;
        mode_t premade; // the state folder's mode beforehand, 0 for none
    };
    const Case cases[] = {
        {dir.path + "/" + std::string(60, 'd'), 0},
        {dir.path + "/" + std::string(100, 'd') + "/" + std::string(100, 'e'), 0},
        {dir.path + "/open", 0755},
    };
    for (const Case& c : cases) {
        const std::string state = c.home + "/.local/state/posvia";
        if (c.premade != 0) {
            fs::create_directories(state);
            ASSERT_EQ(::chmod(state.c_str(), c.premade), 0);
        }
        pid_t child = ::fork();
        if (child == 0) {
            ::unsetenv("XDG_RUNTIME_DIR");
            ::unsetenv("XDG_STATE_HOME");
            ::setenv("HOME", c.home.c_str(), 1);
            int result = RuleHoldsIn(state);
            struct stat st {};
            if (result == 0 && (::stat(state.c_str(), &st) != 0 || (st.st_mode & 07777) != 0700)) {
                result = 17;
            }
            ::_exit(result);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << c.home.size() << " characters: " << c.home;
    }
}

TEST_F(SingleInstanceUnitTest, BringingToTheFrontActivatesTheTopmostEnabledOwnedWindow) {
    CWnd main;
    ASSERT_TRUE(main.CreateEx(0, AfxRegisterWndClass(0), u"main", WS_POPUP | WS_VISIBLE, 0, 0, 100,
                              100, NULL, 0));
    CWnd box;
    ASSERT_TRUE(box.CreateEx(0, AfxRegisterWndClass(0), u"box", WS_POPUP | WS_VISIBLE, 10, 10, 50,
                             50, main.m_hWnd, 0));
    CWnd other;
    ASSERT_TRUE(other.CreateEx(0, AfxRegisterWndClass(0), u"other", WS_POPUP | WS_VISIBLE, 0, 0, 50,
                               50, NULL, 0));
    ::EnableWindow(main.m_hWnd, FALSE); // as under a modal box
    ::SetForegroundWindow(other.m_hWnd);
    ce::BringWindowFamilyToFront(main.m_hWnd);
    EXPECT_EQ(::GetForegroundWindow(), box.m_hWnd);
    // Z order, top first: the box, then its owner, then the rest.
    std::vector<HWND> order;
    ::EnumWindows(
        [](HWND hwnd, LPARAM lParam) -> BOOL {
            reinterpret_cast<std::vector<HWND>*>(lParam)->push_back(hwnd);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&order));
    ASSERT_GE(order.size(), 3u);
    EXPECT_EQ(order[0], box.m_hWnd);
    EXPECT_EQ(order[1], main.m_hWnd);
}

} // namespace
