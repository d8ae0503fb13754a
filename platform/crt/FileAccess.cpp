#include "crt/FileAccess.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "kernel/CePath.h"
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

int OpenForReading(const WCHAR* cePath) {
    if (!cePath || !*cePath) {
        errno = ENOENT;
        SetLastErrorFromErrno(errno);
        return -1;
    }
    std::string native = CeToNativePath(cePath);
    int fd = open(native.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        SetLastErrorFromErrno(errno);
        return -1;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        close(fd);
        errno = EISDIR;
        SetLastErrorFromErrno(errno);
        return -1;
    }
    return fd;
}

bool IsRegularFile(int fd, unsigned long long& size) {
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        return false;
    }
    size = static_cast<unsigned long long>(st.st_size);
    return true;
}

bool ReadAll(int fd, std::string& out) {
    char buffer[65536];
    for (;;) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return false;
        }
        if (n == 0) {
            return true;
        }
        out.append(buffer, static_cast<std::size_t>(n));
    }
}

} // namespace ce
