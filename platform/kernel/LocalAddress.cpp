/*
 * Builds a Unix socket address, falling back to a short path through an open folder descriptor
 * when the real one does not fit.
 */
#include "kernel/LocalAddressInternal.h"

#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace ce {

namespace {

bool Fill(sockaddr_un& address, const std::string& path) {
    // The size must stay below the array's, leaving room for the copied terminator.
    if (path.empty() || path.size() >= sizeof(address.sun_path)) {
        return false;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

} // namespace

LocalAddress::LocalAddress(const std::string& path) {
    m_address.sun_family = AF_UNIX;
    if (Fill(m_address, path)) {
        m_valid = true;
        return;
    }
    // A deep home folder: the socket is named through its folder, held open meanwhile.
    const std::string::size_type slash = path.rfind('/');
    // The fallback needs an absolute path with a folder other than the root.
    if (path.empty() || path[0] != '/' || slash == 0 || slash == std::string::npos) {
        return;
    }
    m_folder = ::open(path.substr(0, slash).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (m_folder < 0) {
        return;
    }
    // With descriptor 5, /long/dir/sock becomes /proc/self/fd/5/sock, which works only while this
    // object keeps the folder open.
    m_valid = Fill(m_address, "/proc/self/fd/" + std::to_string(m_folder) + path.substr(slash));
}

LocalAddress::~LocalAddress() {
    if (m_folder >= 0) {
        ::close(m_folder);
    }
}

} // namespace ce
