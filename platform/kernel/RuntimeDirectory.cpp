#include "kernel/RuntimeDirectory.h"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#include "kernel/UserFolders.h"

namespace ce {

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
    return IsPrivateDirectory(dir) ? dir : std::string();
}

} // namespace ce
