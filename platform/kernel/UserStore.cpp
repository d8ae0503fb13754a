/*
 * Redirects files that sit directly beside the program to a per-user folder when the program's
 * folder can't be written. Both public calls get the bare file name first, then the store folder
 * for it, and return the given path unchanged when either is empty or the folder isn't the user's
 * own. They only choose a path; no file is copied.
 */
#include "kernel/UserStore.h"

#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "kernel/CePath.h"
#include "kernel/UserFolders.h"
#include "kernel/WinBase.h"

namespace ce {

namespace {

constexpr char kStoreName[] = "posvia";

std::string ProgramFolder() {
    std::u16string module(32768, u'\0');
    DWORD n = GetModuleFileNameW(nullptr, module.data(), static_cast<DWORD>(module.size()));
    // A result that fills the buffer was cut, so it's treated as unknown.
    if (n == 0 || n >= module.size()) {
        return std::string();
    }
    module.resize(n);
    return std::filesystem::path(CeToNativePath(module)).lexically_normal().parent_path();
}

} // namespace

std::string UserStore::NameInReadOnlyProgramFolder(const std::string& path) {
    std::filesystem::path file = std::filesystem::path(path).lexically_normal();
    std::string folder = ProgramFolder();
    // Compared as normalized text, without resolving links. A file in a subfolder has another
    // parent and isn't redirected.
    if (folder.empty() || !file.has_filename() || file.parent_path() != folder) {
        return std::string();
    }
    // Write and search: what a new file beside the program takes. A missing folder is not
    // read-only; opening in it fails as before.
    if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0 ||
        ::faccessat(AT_FDCWD, folder.c_str(), F_OK, AT_EACCESS) != 0) {
        return std::string();
    }
    return file.filename();
}

std::string UserStore::FolderFor(const std::string& name) {
    // The name must be longer than the suffix: "a.csv" is data, ".csv" alone is state.
    bool data = name.size() > 4 && name.compare(name.size() - 4, 4, ".csv") == 0;
    std::string base = data ? BaseDirectory("XDG_DATA_HOME", ".local/share")
                            : BaseDirectory("XDG_STATE_HOME", ".local/state");
    return base.empty() ? base : base + "/" + kStoreName;
}

bool UserStore::IsOwnFolder(const std::string& folder) {
    struct stat st {};
    // lstat doesn't follow a link, so a link to a folder fails the directory test.
    return ::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
}

std::string UserStore::ForReading(const std::string& path) {
    std::string name = NameInReadOnlyProgramFolder(path);
    std::string folder = name.empty() ? name : FolderFor(name);
    if (folder.empty() || !IsOwnFolder(folder)) {
        return path;
    }
    std::string stored = folder + "/" + name;
    struct stat st {};
    // The user's copy wins only if it exists; reading never creates the folder.
    return ::stat(stored.c_str(), &st) == 0 ? stored : path;
}

std::string UserStore::ForWriting(const std::string& path) {
    std::string name = NameInReadOnlyProgramFolder(path);
    std::string folder = name.empty() ? name : FolderFor(name);
    if (folder.empty()) {
        return path;
    }
    MakeFolders(folder);
    // Checked after creation, which also covers a failed MakeFolders: the write then goes to the
    // original path.
    return IsOwnFolder(folder) ? folder + "/" + name : path;
}

} // namespace ce
