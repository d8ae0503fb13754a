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

    enum class Reach { Connected, Busy, Absent };
    // Connects to the socket file at path, giving up after timeoutMs: Busy when a listener is
    // there but takes no connection (stopped, its queue full), Absent when no one listens.
    Reach Connect(const std::string& path, int timeoutMs);
    bool IsOpen() const { return m_fd >= 0; }
    int Descriptor() const { return m_fd; }
    void Close();

    // Whether the process at the other end runs as this process's user.
    bool PeerIsThisUser() const;
    // Sending and receiving give up after this long.
    void SetTimeouts(int milliseconds);
    // False when the stream broke or timed out before all was sent.
    bool SendAll(std::string_view bytes);
    // Up to size bytes, fewer at the end of the stream or on a timeout.
    std::string ReceiveUpTo(std::size_t size);

    // From here on nothing waits: what has arrived, up to size bytes in all, is appended to
    // data; false once the stream has ended or failed.
    void SetNonBlocking();
    bool ReceiveAvailable(std::string& data, std::size_t size);
    // Sends without waiting; false unless all of it went.
    bool SendNow(std::string_view bytes);

  private:
    int m_fd = -1;
};

} // namespace ce
