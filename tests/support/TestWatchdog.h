// Ends a test binary whose test has run too long, naming the test, so that a hang fails within
// a minute instead of waiting for CTest's timeout.
#pragma once

#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <thread>

namespace test {

// The limit of one test, in seconds: POSVIA_TEST_LIMIT, else 60. At the limit the watchdog
// kills the processes the test binary started, says which test hung and ends it with status 1.
class TestWatchdog : public testing::EmptyTestEventListener {
  public:
    TestWatchdog();
    ~TestWatchdog() override;
    TestWatchdog(const TestWatchdog&) = delete;
    TestWatchdog& operator=(const TestWatchdog&) = delete;

    // Appends a watchdog to GoogleTest's listeners, which own it.
    static void Install();

  private:
    void OnTestStart(const testing::TestInfo& info) override;
    void OnTestEnd(const testing::TestInfo& info) override;
    void Watch();

    int m_limitSeconds;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_running = false;
    bool m_stopping = false;
    std::string m_test;
    std::chrono::steady_clock::time_point m_deadline;
    std::thread m_thread;
};

} // namespace test
