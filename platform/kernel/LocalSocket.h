// One end of a stream between processes of this machine (a Unix-domain socket): the end a
// client connects, or one a LocalListener accepted.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ce {

class LocalSocket {
  public:
    LocalSocket() = default;
    // Takes over a connected descriptor.
    explicit LocalSocket(int fd) : m_fd(fd) {}
    ~LocalSocket() { Close(); }
    LocalSocket(LocalSocket&& other) noexcept;
    LocalSocket& operator=(LocalSocket&& other) noexcept;
    LocalSocket(const LocalSocket&) = delete;
    LocalSocket& operator=(const LocalSocket&) = delete;

    // Connects to the socket file at path; false when no one listens there.
    bool Connect(const std::string& path);
    bool IsOpen() const { return m_fd >= 0; }
    void Close();

    // Whether the process at the other end runs as this process's user.
    bool PeerIsThisUser() const;
    // Sending and receiving give up after this long.
    void SetTimeouts(int milliseconds);
    // False when the stream broke or timed out before all was sent.
    bool SendAll(std::string_view bytes);
    // Up to size bytes, fewer at the end of the stream or on a timeout.
    std::string ReceiveUpTo(std::size_t size);

  private:
    int m_fd = -1;
};

} // namespace ce
