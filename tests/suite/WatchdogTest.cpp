// The watchdog of every test binary's main, on a test that hangs in a child process of its own.
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <unistd.h>

#include "crt/TestFiles.h"
#include "support/ChildRole.h"
#include "support/TestWatchdog.h"
#include "support/ToolRun.h"

namespace {

// A test that never ends, with a child of its own that never ends either; its pid goes to
// the file WATCHDOG_PROBE_PID names.
class HangingTest : public testing::Test {
    void TestBody() override {
        // The forked child shows whether the watchdog ends the whole family and not only the test
        // process.
        const pid_t child = ::fork();
        if (child == 0) {
            for (;;) {
                ::pause();
            }
        }
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the endless loop starts.
        std::ofstream(std::getenv("WATCHDOG_PROBE_PID")) << child << "\n";
        for (;;) {
            std::this_thread::sleep_for(std::chrono::seconds(1));
        }
    }
};

int RunHangingTest() {
    // Registered at run time and only in this role, so the hanging test does not exist in an
    // ordinary run.
    testing::RegisterTest("WatchdogProbe", "Hangs", nullptr, nullptr, __FILE__, __LINE__,
                          []() -> testing::Test* { return new HangingTest(); });
    // Without the filter, RUN_ALL_TESTS would run every other test of the binary here too.
    std::string filter = "--gtest_filter=WatchdogProbe.Hangs";
    char name[] = "test_suite";
    char* argv[] = {name, filter.data(), nullptr};
    int argc = 2;
    testing::InitGoogleTest(&argc, argv);
    test::TestWatchdog::Install();
    return RUN_ALL_TESTS();
}
const test::ChildRole kHanging("watchdog-hanging-test", RunHangingTest);

// Gone, or a zombie waiting for whoever adopted it.
bool Ended(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) {
        return true;
    }
    // The state letter stands two characters after the bracket that closes the process name. The
    // name may itself contain brackets, so the last one counts: in "412 (a) b) Z 1" that leads to
    // Z.
    const std::size_t close = line.rfind(')');
    return close != std::string::npos && line.size() > close + 2 && line[close + 2] == 'Z';
}

TEST(WatchdogTest, AHungTestFailsAtTheLimitNamedAndItsChildrenEnd) {
    test::TempDir dir;
    // Resolved here because env would find its own binary behind /proc/self/exe.
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const auto start = std::chrono::steady_clock::now();
    test::ToolResult r =
        test::RunTool("env",
                      {"POSVIA_TEST_ROLE=watchdog-hanging-test", "POSVIA_TEST_LIMIT=1",
                       "WATCHDOG_PROBE_PID=" + dir.Path("pid"), self},
                      dir.Path());
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("watchdog: WatchdogProbe.Hangs still running after 1 s"),
              std::string::npos)
        << r.err;
    EXPECT_GE(seconds, 1.0);
    // Generous, so that a slow machine does not fail the test.
    EXPECT_LT(seconds, 20.0);
    const pid_t child = static_cast<pid_t>(std::atoi(test::ReadBytes(dir.Path("pid")).c_str()));
    // An empty pid file gives 0, and kill with 0 would signal this test's own process group.
    ASSERT_GT(child, 0);
    bool ended = Ended(child);
    // The child may take a moment to go, so this waits up to 100 x 20 ms, or 2 seconds.
    for (int i = 0; i < 100 && !ended; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ended = Ended(child);
    }
    EXPECT_TRUE(ended);
    if (!ended) {
        ::kill(child, SIGKILL);
    }
}

} // namespace
