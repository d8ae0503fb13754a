#include "crt/TextWriter.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "crt/FileAccess.h"
#include "kernel/CePath.h"
#include "kernel/UserStore.h"
#include "kernel/WinBase.h"

namespace ce {

namespace {

// A link is written through, so the file it names is the one replaced.
std::string ResolveTarget(const std::string& path) {
    struct stat st;
    if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char resolved[PATH_MAX];
        if (realpath(path.c_str(), resolved)) {
            return resolved;
        }
    }
    return path;
}

// The one file a save of this target writes beside it, locked while it is written. What a
// killed save left there is taken over, so at most one such file ever exists; -1 when another
// save holds it or it cannot be made.
int OpenBeside(const std::string& temp) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd < 0) {
            return -1;
        }
        if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
            close(fd);
            errno = EBUSY;
            return -1;
        }
        // Still the file of that name, not one a finished save has just renamed away.
        struct stat opened;
        struct stat named;
        if (fstat(fd, &opened) == 0 && lstat(temp.c_str(), &named) == 0 &&
            opened.st_dev == named.st_dev && opened.st_ino == named.st_ino) {
            // Only our own leftover is taken over: another user's file there is put aside.
            if (opened.st_uid != geteuid() || opened.st_nlink != 1) {
                close(fd);
                if (unlink(temp.c_str()) != 0) {
                    errno = EACCES;
                    return -1;
                }
                continue;
            }
            if (ftruncate(fd, 0) == 0) {
                return fd;
            }
            const int error = errno;
            close(fd);
            errno = error;
            return -1;
        }
        close(fd);
    }
    errno = EBUSY;
    return -1;
}

} // namespace

FILE* TextWriter::Open(const WCHAR* cePath) {
    if (!cePath || !*cePath) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return nullptr;
    }
    std::string target = ResolveTarget(UserStore::ForWriting(CeToNativePath(cePath)));
    struct stat st;
    bool exists = stat(target.c_str(), &st) == 0;
    if (exists && (S_ISDIR(st.st_mode) || access(target.c_str(), W_OK) != 0)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    std::string::size_type slash = target.rfind('/');
    std::string dir = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    std::string temp = dir + "." + name + ".tmp";
    int fd = OpenBeside(temp);
    if (fd < 0 && (errno == EACCES || errno == EPERM) && exists) {
        // A writable file in a folder this user may not write: written in place, as "w" does.
        temp.clear();
        fd = open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    } else if (fd >= 0 && exists) {
        fchmod(fd, st.st_mode & 07777);
    }
    if (fd < 0) {
        SetLastErrorFromErrno(errno);
        return nullptr;
    }
    auto* writer = new TextWriter(fd, temp, target);
    cookie_io_functions_t io{};
    io.write = &TextWriter::CookieWrite;
    io.close = &TextWriter::CookieClose;
    FILE* stream = fopencookie(writer, "w", io);
    if (!stream) {
        close(fd);
        if (!temp.empty()) {
            unlink(temp.c_str());
        }
        delete writer;
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return stream;
}

TextWriter::TextWriter(int fd, std::string temp, std::string target)
    : m_fd(fd), m_temp(std::move(temp)), m_target(std::move(target)) {}

ssize_t TextWriter::CookieWrite(void* cookie, const char* data, std::size_t size) {
    auto* self = static_cast<TextWriter*>(cookie);
    if (!self->m_started) {
        self->m_started = true;
        // A text that begins with U+FEFF would read back without it, taken for a BOM: a BOM
        // before it keeps it.
        if (size >= 3 && std::memcmp(data, "\xEF\xBB\xBF", 3) == 0 &&
            CookieWrite(cookie, data, 3) != 3) {
            return -1;
        }
    }
    std::size_t done = 0;
    while (done < size && !self->m_failed) {
        ssize_t n = write(self->m_fd, data + done, size - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            self->m_failed = true;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    return self->m_failed ? -1 : static_cast<ssize_t>(done);
}

int TextWriter::CookieClose(void* cookie) {
    auto* self = static_cast<TextWriter*>(cookie);
    bool ok = !self->m_failed && fsync(self->m_fd) == 0;
    if (self->m_temp.empty()) {
        ok = close(self->m_fd) == 0 && ok;
    } else {
        // Only a complete file takes the target's place; the lock is held until it has.
        ok = ok && rename(self->m_temp.c_str(), self->m_target.c_str()) == 0;
        if (!ok) {
            unlink(self->m_temp.c_str());
        }
        ok = close(self->m_fd) == 0 && ok;
    }
    delete self;
    return ok ? 0 : -1;
}

} // namespace ce
