/*
 * Finds folders from the environment, accepting only absolute paths, and creates missing ones.
 * BaseDirectory falls back on HomeDirectory, which falls back on the password entry of the
 * effective user.
 */
#include "kernel/UserFolders.h"

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace ce {

std::string HomeDirectory() {
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
        return home;
    }
    // Holds the strings that entry points into, so the result is copied out before it goes.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir && found->pw_dir[0] == '/') {
        return found->pw_dir;
    }
    return std::string();
}

std::string BaseDirectory(const char* variable, const char* fallback) {
    if (const char* xdg = std::getenv(variable); xdg != nullptr && xdg[0] == '/') {
        return xdg;
    }
    std::string home = HomeDirectory();
    return home.empty() ? home : home + "/" + fallback;
}

bool MakeFolders(const std::string& path) {
    if (path.empty() || path[0] != '/') {
        return false;
    }
    // For "/a/b" this makes "/a", then "/a/b", where no slash is left and npos takes the whole
    // path. Folders already there keep their mode.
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

} // namespace ce
