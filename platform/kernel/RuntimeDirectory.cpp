#include "kernel/RuntimeDirectory.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace ce {

namespace {

std::string HomeDirectory() {
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
        return home;
    }
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir && found->pw_dir[0] == '/') {
        return found->pw_dir;
    }
    return std::string();
}

// Makes the folders of an absolute path that are missing, each private as it is made.
bool MakeFolders(const std::string& path) {
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        std::string prefix = path.substr(0, slash);
        if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) {
            return false;
        }
        if (slash == std::string::npos) {
            return true;
        }
    }
}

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
    std::string state;
    // Only an absolute XDG_STATE_HOME counts, as the base directory rules say.
    if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg != nullptr && xdg[0] == '/') {
        state = xdg;
    } else if (std::string home = HomeDirectory(); !home.empty()) {
        state = home + "/.local/state";
    } else {
        return std::string();
    }
    std::string dir = state + "/posvia";
    MakeFolders(dir);
    TightenOwnDirectory(dir);
    return IsPrivateDirectory(dir) ? dir : std::string();
}

} // namespace ce
