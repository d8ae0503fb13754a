// A descriptor that becomes readable once a time has passed, for loops that wait on
// descriptors (a timerfd).
#pragma once

namespace ce {

class DeadlineTimer {
  public:
    DeadlineTimer();
    ~DeadlineTimer();
    DeadlineTimer(const DeadlineTimer&) = delete;
    DeadlineTimer& operator=(const DeadlineTimer&) = delete;

    // Readable milliseconds from now, once; arming again moves the time.
    void Arm(int milliseconds);
    void Disarm();
    // Whether the time has passed; reading it clears the readable state.
    bool Expired();
    int Descriptor() const { return m_fd; }

  private:
    int m_fd = -1;
};

} // namespace ce
