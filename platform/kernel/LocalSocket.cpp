/*
 * Owns one stream descriptor, with -1 meaning closed, and wraps the socket calls made on it.
 * Connect or a move fills the descriptor; Close, the destructor or a move away empties it. SendAll
 * and ReceiveUpTo may wait, bounded by SetTimeouts, while ReceiveAvailable and SendNow return at
 * once.
 */
#include "kernel/LocalSocket.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <thread>
#include <unistd.h>
#include <utility>

#include "kernel/LocalAddressInternal.h"

namespace ce {

LocalSocket::LocalSocket(LocalSocket&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}

LocalSocket& LocalSocket::operator=(LocalSocket&& other) noexcept {
    // Moving onto itself must not reach Close, which would drop the very descriptor being kept.
    if (this != &other) {
        Close();
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

LocalSocket::Reach LocalSocket::Connect(const std::string& path, int timeoutMs) {
    Close();
    LocalAddress address(path);
    if (!address.IsValid()) {
        return Reach::Absent;
    }
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return Reach::Absent;
    }
    // A full queue refuses a waiting-free connect at once (EAGAIN): try again until the end.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (::connect(fd, address.Get(), address.Size()) == 0) {
            break;
        }
        if (errno == EINTR) {
            continue;
        }
        // The clock is read only after a failed try, so a timeout of 0 still makes one attempt.
        // With 25 ms the tries fall at about 0, 10, 20 and 30 ms, and the last one gives up.
        if (errno != EAGAIN || std::chrono::steady_clock::now() >= end) {
            // Saved first, because close may overwrite errno.
            const int error = errno;
            ::close(fd);
            return error == EAGAIN ? Reach::Busy : Reach::Absent;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // Stored only on success; after Busy or Absent the object stays closed.
    m_fd = fd;
    return Reach::Connected;
}

void LocalSocket::Close() {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

bool LocalSocket::PeerIsThisUser() const {
    ucred credentials{};
    socklen_t length = sizeof(credentials);
    // The kernel supplies these credentials, not the peer's own messages. A failed query counts as
    // another user.
    if (::getsockopt(m_fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) {
        return false;
    }
    return credentials.uid == ::geteuid();
}

void LocalSocket::SetTimeouts(int milliseconds) {
    timeval tv{};
    // 1500 ms becomes 1 s and 500000 us. Zero means no limit to the kernel, and the limit applies
    // to each send or recv, not to a whole SendAll.
    tv.tv_sec = milliseconds / 1000;
    tv.tv_usec = (milliseconds % 1000) * 1000;
    ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv));
    ::setsockopt(m_fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof(tv));
}

bool LocalSocket::SendAll(std::string_view bytes) {
    while (!bytes.empty()) {
        // MSG_NOSIGNAL turns a closed peer into an error return instead of a SIGPIPE that could
        // end the process.
        ssize_t n = ::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

std::string LocalSocket::ReceiveUpTo(std::size_t size) {
    std::string data;
    char buffer[64];
    while (data.size() < size) {
        // Never asks past size, so later bytes stay in the socket: for 100 bytes it asks for 64,
        // then at most 36.
        std::size_t want = std::min(sizeof(buffer), size - data.size());
        ssize_t n = ::recv(m_fd, buffer, want, 0);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        data.append(buffer, static_cast<std::size_t>(n));
    }
    return data;
}

void LocalSocket::SetNonBlocking() {
    ::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) | O_NONBLOCK);
}

bool LocalSocket::ReceiveAvailable(std::string& data, std::size_t size) {
    char buffer[64];
    // Counts what data already holds: with 90 bytes there and size 100, at most 10 are read. Once
    // full, it returns true without looking at the stream.
    while (data.size() < size) {
        std::size_t want = std::min(sizeof(buffer), size - data.size());
        ssize_t n = ::recv(m_fd, buffer, want, MSG_DONTWAIT);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return true;
        }
        if (n <= 0) {
            return false;
        }
        data.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
}

bool LocalSocket::SendNow(std::string_view bytes) {
    ssize_t n;
    do {
        n = ::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    } while (n < 0 && errno == EINTR);
    // A partial send is also false, though its first bytes have already gone out.
    return n == static_cast<ssize_t>(bytes.size());
}

} // namespace ce
