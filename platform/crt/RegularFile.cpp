/*
 * Keeps one descriptor and reads it with pread, which moves no shared file position, so concurrent
 * ReadAt calls do not disturb each other. Until Open succeeds the size is 0 and ReadAt gives
 * nothing.
 */
#include "crt/RegularFile.h"

#include <cerrno>
#include <unistd.h>

#include "crt/FileAccess.h"
#include "kernel/WinBase.h"

namespace ce {

RegularFile::~RegularFile() {
    if (m_fd >= 0) {
        close(m_fd);
    }
}

bool RegularFile::Open(const WCHAR* cePath) {
    int fd = OpenForReading(cePath, &m_size);
    if (fd < 0) {
        return false;
    }
    m_fd = fd;
    if (m_size == 0) {
        // Files of /proc and /sys report no size: it is counted by reading them through.
        m_size = CountBytes();
    }
    return true;
}

unsigned long long RegularFile::CountBytes() const {
    char block[1 << 16];
    unsigned long long total = 0;
    for (;;) {
        ssize_t got = pread(m_fd, block, sizeof block, static_cast<off_t>(total));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        // An error ends the count as the end of the file does, leaving the bytes counted so far as
        // the size.
        if (got <= 0) {
            return total;
        }
        total += static_cast<unsigned long long>(got);
    }
}

std::size_t RegularFile::ReadAt(unsigned long long offset, char* to, std::size_t n) const {
    if (offset >= m_size) {
        return 0;
    }
    // Compared by subtraction, since offset + n could wrap. With size 100, offset 90 and n 50, n
    // becomes 10.
    if (n > m_size - offset) {
        n = static_cast<std::size_t>(m_size - offset);
    }
    std::size_t total = 0;
    while (total < n) {
        ssize_t got = pread(m_fd, to + total, n - total, static_cast<off_t>(offset + total));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        // Also covers a file cut short after it was opened.
        if (got <= 0) {
            break;
        }
        total += static_cast<std::size_t>(got);
    }
    return total;
}

} // namespace ce
