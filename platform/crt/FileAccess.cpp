/*
 * Opens a CE path for reading and reports a failure twice, in errno and as the CE last error. The
 * path is made native, then opened, and the type is checked on the descriptor, so the answer
 * describes the very file that will be read. The caller owns the descriptor returned.
 */
#include "crt/FileAccess.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "kernel/CePath.h"
#include "kernel/UserStore.h"
#include "kernel/WinBase.h"

namespace ce {

void SetLastErrorFromErrno(int error) {
    switch (error) {
    case ENOENT:
        SetLastError(ERROR_FILE_NOT_FOUND);
        break;
    case ENOTDIR:
        SetLastError(ERROR_PATH_NOT_FOUND);
        break;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
        SetLastError(ERROR_ACCESS_DENIED);
        break;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        break;
    }
}

int OpenForReading(const WCHAR* cePath, unsigned long long* size) {
    if (!cePath || !*cePath) {
        errno = ENOENT;
        SetLastErrorFromErrno(errno);
        return -1;
    }
    std::string native = UserStore::ForReading(CeToNativePath(cePath));
    // Without waiting, so that a FIFO with no writer does not hold the open.
    int fd = open(native.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        SetLastErrorFromErrno(errno);
        return -1;
    }
    struct stat st {};
    // A folder opens with O_RDONLY without an error, so it is turned away here. When fstat itself
    // fails, st is still zero and the result is EACCES.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const bool folder = S_ISDIR(st.st_mode);
        close(fd);
        // Set after close, which may change errno.
        errno = folder ? EISDIR : EACCES;
        SetLastErrorFromErrno(errno);
        return -1;
    }
    // Readers of the descriptor expect ordinary waiting reads.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (size) {
        *size = static_cast<unsigned long long>(st.st_size);
    }
    return fd;
}

} // namespace ce
