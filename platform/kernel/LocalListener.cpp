#include "kernel/LocalListener.h"

#include <cerrno>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include "kernel/LocalAddressInternal.h"

namespace ce {

bool LocalListener::Listen(const std::string& path) {
    if (m_fd >= 0) {
        return false;
    }
    LocalAddress address(path);
    if (!address.IsValid()) {
        return false;
    }
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    if (::bind(fd, address.Get(), address.Size()) != 0) {
        // A live listener keeps its socket, even a stopped one whose queue is full; a stale
        // file from a process that died is replaced.
        if (errno != EADDRINUSE || LocalSocket().Connect(path, 100) != LocalSocket::Reach::Absent) {
            ::close(fd);
            return false;
        }
        ::unlink(path.c_str());
        if (::bind(fd, address.Get(), address.Size()) != 0) {
            ::close(fd);
            return false;
        }
    }
    struct stat st {};
    // Only this user may connect, whatever the umask gave the new file.
    if (::chmod(path.c_str(), 0600) != 0 || ::listen(fd, 8) != 0 ||
        ::stat(path.c_str(), &st) != 0) {
        ::unlink(path.c_str());
        ::close(fd);
        return false;
    }
    m_fd = fd;
    m_path = path;
    m_dev = st.st_dev;
    m_ino = st.st_ino;
    return true;
}

LocalSocket LocalListener::Accept() {
    for (;;) {
        int fd = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd >= 0) {
            return LocalSocket(fd);
        }
        if (errno != EINTR) {
            return LocalSocket();
        }
    }
}

void LocalListener::Close() {
    if (m_fd < 0) {
        return;
    }
    ::close(m_fd);
    m_fd = -1;
    // Only our own socket file: a later listener may have replaced it.
    struct stat st {};
    if (::lstat(m_path.c_str(), &st) == 0 && st.st_dev == m_dev && st.st_ino == m_ino) {
        ::unlink(m_path.c_str());
    }
    m_path.clear();
}

} // namespace ce
