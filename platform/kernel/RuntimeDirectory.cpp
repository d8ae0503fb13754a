#include "kernel/RuntimeDirectory.h"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace ce {

namespace {

bool IsPrivateDirectory(const std::string& dir) {
    struct stat st {};
    if (dir.empty() || dir[0] != '/' || ::lstat(dir.c_str(), &st) != 0) {
        return false;
    }
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

} // namespace

std::string RuntimeDirectory() {
    if (const char* xdg = std::getenv("XDG_RUNTIME_DIR");
        xdg != nullptr && IsPrivateDirectory(xdg)) {
        return xdg;
    }
    std::string dir = "/tmp/ce-runtime-" + std::to_string(::geteuid());
    ::mkdir(dir.c_str(), 0700);
    return IsPrivateDirectory(dir) ? dir : std::string();
}

} // namespace ce
