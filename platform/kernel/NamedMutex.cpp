#include "kernel/NamedMutex.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "kernel/RuntimeDirectory.h"
#include "kernel/WinBase.h"

namespace ce {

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
    // The folder the one-copy socket shares: others can neither take nor fake the lock.
    std::string dir = RuntimeDirectory();
    if (dir.empty()) {
        return;
    }
    std::string path = dir + "/" + LockFileName(name);
    m_fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_fd < 0) {
        return;
    }
    m_owned = flock(m_fd, LOCK_EX | LOCK_NB) == 0;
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
    SetLastError(mutex->Owned() ? ERROR_SUCCESS : ERROR_ALREADY_EXISTS);
    return mutex->Handle();
}
