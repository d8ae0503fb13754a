// A socket file other processes of this machine connect to (a listening Unix-domain socket).
#pragma once

#include <string>

#include "kernel/LocalSocket.h"

namespace ce {

class LocalListener {
  public:
    LocalListener() = default;
    ~LocalListener() { Close(); }
    LocalListener(const LocalListener&) = delete;
    LocalListener& operator=(const LocalListener&) = delete;

    // Listens at path without blocking. A stale socket file no one answers at is replaced;
    // false when a live listener holds the path, or on any error.
    bool Listen(const std::string& path);
    bool IsListening() const { return m_fd >= 0; }
    // What to watch for readability: a connection is waiting.
    int Descriptor() const { return m_fd; }
    // The next waiting connection; a closed socket when none waits.
    LocalSocket Accept();
    // Stops listening and removes the socket file, unless a later listener replaced it.
    void Close();

  private:
    int m_fd = -1;
    std::string m_path;
    unsigned long m_dev = 0;
    unsigned long m_ino = 0;
};

} // namespace ce
