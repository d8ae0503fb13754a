/*
 * Wraps a kernel timer descriptor that a waiting loop can poll, then clear with Expired.
 */
#include "kernel/DeadlineTimer.h"

#include <cstdint>
#include <sys/timerfd.h>
#include <unistd.h>

namespace ce {

// Non-blocking, so Expired returns false at once when the time has not come.
DeadlineTimer::DeadlineTimer()
    : m_fd(::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC)) {}

DeadlineTimer::~DeadlineTimer() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

void DeadlineTimer::Arm(int milliseconds) {
    itimerspec spec{};
    // 1500 ms becomes 1 s and 500000001 ns.
    spec.it_value.tv_sec = milliseconds / 1000;
    // A zero time would disarm it: the earliest is one nanosecond.
    spec.it_value.tv_nsec = static_cast<long>(milliseconds % 1000) * 1000000 + 1;
    ::timerfd_settime(m_fd, 0, &spec, nullptr);
}

void DeadlineTimer::Disarm() {
    itimerspec spec{};
    ::timerfd_settime(m_fd, 0, &spec, nullptr);
    // Swallows an expiry that came before the disarm.
    Expired();
}

bool DeadlineTimer::Expired() {
    std::uint64_t count = 0;
    return ::read(m_fd, &count, sizeof count) == static_cast<ssize_t>(sizeof count) && count > 0;
}

} // namespace ce
