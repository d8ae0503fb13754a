/*
 * Runs one background thread that waits on a condition variable for either a change of test or the
 * current deadline. The listener callbacks run on GoogleTest's side and only update the shared
 * state under m_mutex, then notify. Watch() reads that state under the same mutex and sleeps
 * without a deadline between tests. On a timeout it kills the descendants found through /proc,
 * reports the test and ends the process, so no later test runs.
 */
#include "support/TestWatchdog.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <map>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace test {

namespace {

constexpr int kDefaultLimitSeconds = 60;

int LimitSeconds() {
    const char* text = std::getenv("POSVIA_TEST_LIMIT");
    // atoi gives 0 for text that is not a number, so "abc", "0" and "-5" all fall back to 60,
    // while "5" gives 5.
    const int seconds = text != nullptr ? std::atoi(text) : 0;
    return seconds > 0 ? seconds : kDefaultLimitSeconds;
}

// Every process below this one, from /proc: a child left running would keep CTest's pipes
// open after the binary has ended.
std::vector<pid_t> Descendants() {
    std::multimap<pid_t, pid_t> children;
    if (DIR* proc = ::opendir("/proc")) {
        while (dirent* entry = ::readdir(proc)) {
            // Entries such as "self" convert to 0 and are skipped, which leaves the numeric
            // process folders.
            const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
            if (pid <= 0) {
                continue;
            }
            std::ifstream stat("/proc/" + std::string(entry->d_name) + "/stat");
            std::string line;
            std::getline(stat, line);
            // The name in parentheses may hold blanks; the parent's id follows the state.
            const std::size_t close = line.rfind(')');
            // A process may end between readdir and the open; its line is then empty and it is
            // left out.
            if (close == std::string::npos) {
                continue;
            }
            // For "12 (a b) S 7 ..." the rest is " S 7 ...", giving state S and parent 7.
            std::istringstream rest(line.substr(close + 1));
            char state = 0;
            pid_t parent = 0;
            if (rest >> state >> parent) {
                children.emplace(parent, pid);
            }
        }
        ::closedir(proc);
    }
    std::vector<pid_t> found;
    // Walks down from this process, which is itself not added to the result, so the caller does
    // not kill itself before reporting.
    std::vector<pid_t> pending = {::getpid()};
    while (!pending.empty()) {
        const pid_t parent = pending.back();
        pending.pop_back();
        auto range = children.equal_range(parent);
        for (auto it = range.first; it != range.second; ++it) {
            found.push_back(it->second);
            pending.push_back(it->second);
        }
    }
    return found;
}

} // namespace

// m_thread is declared last in the class, so the mutex, flags and deadline exist before Watch()
// starts using them.
TestWatchdog::TestWatchdog() : m_limitSeconds(LimitSeconds()), m_thread([this] { Watch(); }) {}

TestWatchdog::~TestWatchdog() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void TestWatchdog::Install() {
    testing::UnitTest::GetInstance()->listeners().Append(new TestWatchdog());
}

void TestWatchdog::OnTestStart(const testing::TestInfo& info) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_running = true;
        m_test = std::string(info.test_suite_name()) + "." + info.name();
        m_deadline = std::chrono::steady_clock::now() + std::chrono::seconds(m_limitSeconds);
    }
    m_changed.notify_all();
}

void TestWatchdog::OnTestEnd(const testing::TestInfo&) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_running = false;
    }
    m_changed.notify_all();
}

void TestWatchdog::Watch() {
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stopping) {
        if (!m_running) {
            m_changed.wait(lock);
            continue;
        }
        // A wake-up alone proves nothing: the test may have ended or a new one moved the deadline.
        // With a limit of 60, a test starting at second 10 after another ended makes the loop wait
        // again, until 70.
        if (m_changed.wait_until(lock, m_deadline) != std::cv_status::timeout || !m_running ||
            std::chrono::steady_clock::now() < m_deadline) {
            continue;
        }
        for (pid_t pid : Descendants()) {
            ::kill(pid, SIGKILL);
        }
        std::fprintf(stderr, "\nwatchdog: %s still running after %d s: ended as a failure\n",
                     m_test.c_str(), m_limitSeconds);
        // _Exit flushes no streams, so buffered output must go out first. A normal exit could run
        // the destructor on this thread, which holds the mutex and cannot join itself.
        std::fflush(nullptr);
        std::_Exit(1);
    }
}

} // namespace test
