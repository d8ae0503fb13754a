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

std::string FolderOf(const std::string& path) {
    const std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// As the kernel's protected_symlinks has it: in a sticky folder that others may write, only a
// link of this user's or of the folder's owner is followed.
bool MayFollow(const std::string& folder, const struct stat& link) {
    struct stat dir;
    if (stat(folder.c_str(), &dir) != 0) {
        return false;
    }
    const bool shared = (dir.st_mode & S_ISVTX) != 0 && (dir.st_mode & S_IWOTH) != 0;
    return !shared || link.st_uid == geteuid() || link.st_uid == dir.st_uid;
}

// A link is written through, so the file it names is the one replaced; false, with errno
// set, for a link that may not be followed or links that loop.
bool ResolveTarget(std::string path, std::string& target) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            target = path;
            return true;
        }
        const std::string folder = FolderOf(path);
        if (!MayFollow(folder, st)) {
            errno = EACCES;
            return false;
        }
        char to[PATH_MAX];
        const ssize_t n = readlink(path.c_str(), to, sizeof to);
        if (n <= 0 || static_cast<std::size_t>(n) >= sizeof to) {
            errno = n < 0 ? errno : ENAMETOOLONG;
            return false;
        }
        path = to[0] == '/' ? std::string(to, static_cast<std::size_t>(n))
                            : folder + "/" + std::string(to, static_cast<std::size_t>(n));
    }
    errno = ELOOP;
    return false;
}

// From here on writes wait as usual; the open itself did not, so a FIFO could not hold it.
int Blocking(int fd) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

// The one file a save of this target writes beside it, locked while it is written. What a
// killed save left there is taken over, so at most one such file ever exists; anything else
// there (another user's file, a link, a FIFO, a second name of some file) is removed first.
// -1 when another save holds it, or what is there cannot be removed (EACCES).
int OpenBeside(const std::string& temp, mode_t mode) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, mode);
        if (fd < 0) {
            // A link (ELOOP), a FIFO no one reads (ENXIO), a file we may not write (EACCES).
            if (errno != ELOOP && errno != ENXIO && errno != EACCES) {
                return -1;
            }
            if (unlink(temp.c_str()) != 0) {
                errno = EACCES;
                return -1;
            }
            continue;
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
            if (!S_ISREG(opened.st_mode) || opened.st_uid != geteuid() || opened.st_nlink != 1) {
                close(fd);
                if (unlink(temp.c_str()) != 0) {
                    errno = EACCES;
                    return -1;
                }
                continue;
            }
            if (ftruncate(fd, 0) == 0) {
                return Blocking(fd);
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

// The target itself, for a folder this user may not write: a regular file only, never a link.
int OpenInPlace(const std::string& target) {
    int fd = open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        return -1;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        errno = EACCES;
        return -1;
    }
    if (ftruncate(fd, 0) != 0) {
        const int error = errno;
        close(fd);
        errno = error;
        return -1;
    }
    return Blocking(fd);
}

} // namespace

FILE* TextWriter::Open(const WCHAR* cePath, mode_t newMode) {
    if (!cePath || !*cePath) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return nullptr;
    }
    std::string target;
    if (!ResolveTarget(UserStore::ForWriting(CeToNativePath(cePath)), target)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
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
    int fd = OpenBeside(temp, newMode);
    if (fd < 0 && (errno == EACCES || errno == EPERM) && exists) {
        // A writable file in a folder this user may not write: written in place, as "w" does.
        temp.clear();
        fd = OpenInPlace(target);
    } else if (fd >= 0) {
        // An existing file keeps its mode; a new one is never more open than newMode (with the
        // umask applied when it was made).
        struct stat made;
        if (exists) {
            fchmod(fd, st.st_mode & 07777);
        } else if (fstat(fd, &made) == 0) {
            fchmod(fd, made.st_mode & newMode & 07777);
        }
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
