#include "kernel/NamedMutex.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "kernel/RuntimeDirectory.h"
#include "kernel/WinBase.h"

namespace ce {

namespace {

// The lock file's bytes: every open handle holds a shared lock on the first; the second is
// taken while a handle is being added. Locks of open file descriptions go with the last
// descriptor, so a holder that ends, however it ends, lets go at once.
constexpr off_t kHandlesByte = 0;
constexpr off_t kTurnByte = 1;

bool LockByte(int fd, off_t byte, short type) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = byte;
    lock.l_len = 1;
    return fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

// Whether another open handle holds the byte: our own shared lock is no conflict.
bool HeldElsewhere(int fd, off_t byte) {
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = byte;
    lock.l_len = 1;
    return fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
}

} // namespace

std::string NamedMutex::LockFileName(std::u16string_view name) {
    std::uint64_t hash = 14695981039346656037ULL;
    std::string readable;
    for (char16_t c : name) {
        hash = (hash ^ (c & 0xFF)) * 1099511628211ULL;
        hash = (hash ^ (c >> 8)) * 1099511628211ULL;
        bool safe = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
                    (c >= u'0' && c <= u'9') || c == u'-' || c == u'.';
        if (readable.size() < 48) {
            readable.push_back(safe ? static_cast<char>(c) : '_');
        }
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return "mutex-" + readable + "-" + hex + ".lock";
}

NamedMutex::NamedMutex(std::u16string_view name) {
    // The folder the one-copy socket shares: others can neither take nor fake the name.
    std::string dir = RuntimeDirectory();
    if (dir.empty()) {
        return;
    }
    std::string path = dir + "/" + LockFileName(name);
    m_fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_fd < 0) {
        return;
    }
    // Two openers at the same moment take turns, so exactly one of them finds the name new. A
    // holder stopped inside its turn delays the others by a second at most.
    bool turn = LockByte(m_fd, kTurnByte, F_WRLCK);
    for (int waited = 0; !turn && waited < 1000; ++waited) {
        ::usleep(1000);
        turn = LockByte(m_fd, kTurnByte, F_WRLCK);
    }
    const bool held = LockByte(m_fd, kHandlesByte, F_RDLCK);
    m_existed = held && HeldElsewhere(m_fd, kHandlesByte);
    if (turn) {
        LockByte(m_fd, kTurnByte, F_UNLCK);
    }
    if (!held) {
        close(m_fd);
        m_fd = -1;
    }
}

NamedMutex::~NamedMutex() {
    if (m_fd >= 0) {
        close(m_fd);
    }
}

} // namespace ce

namespace {

// An unnamed mutex: nothing to share, so nothing to hold.
class LocalMutex : public ce::KernelObject {};

} // namespace

HANDLE CreateMutexW(void* /*attributes*/, BOOL /*initialOwner*/, LPCWSTR name) {
    if (!name || !*name) {
        SetLastError(ERROR_SUCCESS);
        return (new LocalMutex)->Handle();
    }
    auto* mutex = new ce::NamedMutex(name);
    if (!mutex->Opened()) {
        delete mutex;
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    SetLastError(mutex->Existed() ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return mutex->Handle();
}
