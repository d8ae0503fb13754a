#include "kernel/RuntimeDirectory.h"

#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "kernel/UserFolders.h"

namespace ce {

namespace {

// Our own folder made too open (an older version, a umask, a hand-made folder) is closed to
// others; a link, or a folder of someone else's, is left as it is.
void TightenOwnDirectory(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return;
    }
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
        (st.st_mode & 07777) != 0700) {
        // The folder just opened, not whatever the name may point at by now.
        ::chmod(("/proc/self/fd/" + std::to_string(fd)).c_str(), 0700);
    }
    ::close(fd);
}

} // namespace

bool IsPrivateDirectory(const std::string& dir) {
    struct stat st {};
    if (dir.empty() || dir[0] != '/' || ::lstat(dir.c_str(), &st) != 0) {
        return false;
    }
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 07777) == 0700;
}

std::string RuntimeDirectory() {
    if (const char* xdg = std::getenv("XDG_RUNTIME_DIR");
        xdg != nullptr && IsPrivateDirectory(xdg)) {
        return xdg;
    }
    std::string state = BaseDirectory("XDG_STATE_HOME", ".local/state");
    if (state.empty()) {
        return state;
    }
    std::string dir = state + "/posvia";
    MakeFolders(dir);
    TightenOwnDirectory(dir);
    return IsPrivateDirectory(dir) ? dir : std::string();
}

} // namespace ce
