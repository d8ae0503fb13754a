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
    int fd = OpenForReading(cePath);
    if (fd < 0) {
        return false;
    }
    if (!IsRegularFile(fd, m_size)) {
        close(fd);
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    m_fd = fd;
    return true;
}

std::size_t RegularFile::ReadAt(unsigned long long offset, char* to, std::size_t n) const {
    if (offset >= m_size) {
        return 0;
    }
    if (n > m_size - offset) {
        n = static_cast<std::size_t>(m_size - offset);
    }
    std::size_t total = 0;
    while (total < n) {
        ssize_t got = pread(m_fd, to + total, n - total, static_cast<off_t>(offset + total));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        total += static_cast<std::size_t>(got);
    }
    return total;
}

} // namespace ce
