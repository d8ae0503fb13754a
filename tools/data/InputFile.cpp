/*
 * Serves the bytes of one regular file through the ByteSource calls. Open takes ownership of the
 * descriptor only after its checks pass, Read and Rewind then work on it, and the destructor
 * closes it.
 */
#include "data/InputFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace posviadata {

InputFile::~InputFile() {
    if (m_fd >= 0) {
        close(m_fd);
    }
}

bool InputFile::Open(const std::string& path, std::string& error) {
    // Without waiting, so that a FIFO with no writer does not hold the open.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        error = std::strerror(errno);
        close(fd);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        error =
            S_ISDIR(st.st_mode) ? std::strerror(EISDIR) : "not a regular file (a pipe or a device)";
        close(fd);
        return false;
    }
    // O_NONBLOCK was wanted for the open alone; later reads on this descriptor should wait as
    // usual.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    m_fd = fd;
    m_size = static_cast<unsigned long long>(st.st_size);
    return true;
}

long InputFile::Read(char* to, std::size_t n, std::string& error) {
    // A read interrupted by a signal before it got a byte is repeated; a short read goes back to
    // the caller as it is.
    for (;;) {
        const ssize_t got = read(m_fd, to, n);
        if (got >= 0) {
            return static_cast<long>(got);
        }
        if (errno != EINTR) {
            error = std::strerror(errno);
            return -1;
        }
    }
}

bool InputFile::Rewind(std::string& error) {
    if (lseek(m_fd, 0, SEEK_SET) != 0) {
        error = std::strerror(errno);
        return false;
    }
    return true;
}

} // namespace posviadata
