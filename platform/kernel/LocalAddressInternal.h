// The address of a socket file, for the kernel's socket classes only.
#pragma once

#include <cstring>
#include <string>
#include <sys/un.h>

namespace ce {

// False when the path is empty or too long for a socket address.
inline bool FillLocalAddress(const std::string& path, sockaddr_un& address) {
    std::memset(&address, 0, sizeof(address));
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof(address.sun_path)) {
        return false;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

} // namespace ce
