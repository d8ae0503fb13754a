#include "kernel/NamedMutex.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "kernel/WinBase.h"

namespace ce {

namespace {

bool IsPrivateDirectory(const std::string& dir) {
    struct stat st;
    return lstat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
           (st.st_mode & 077) == 0;
}

} // namespace

std::string NamedMutex::LockDirectory() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime) {
        struct stat st;
        if (stat(runtime, &st) == 0 && S_ISDIR(st.st_mode) && access(runtime, W_OK) == 0) {
            return runtime;
        }
    }
    std::string dir = "/tmp/posvia-" + std::to_string(geteuid());
    mkdir(dir.c_str(), 0700);
    // Someone else's directory, or an open one, would let others take or fake the lock.
    return IsPrivateDirectory(dir) ? dir : std::string();
}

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
    std::string dir = LockDirectory();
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
