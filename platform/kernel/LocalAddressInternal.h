// The address of a socket file, for the kernel's socket classes only. A path too long for a
// socket address is reached through an open descriptor of its folder.
#pragma once

#include <string>
#include <sys/socket.h>
#include <sys/un.h>

namespace ce {

class LocalAddress {
  public:
    explicit LocalAddress(const std::string& path);
    ~LocalAddress();
    LocalAddress(const LocalAddress&) = delete;
    LocalAddress& operator=(const LocalAddress&) = delete;

    // False when the path is empty, or its folder cannot be opened.
    bool IsValid() const { return m_valid; }
    const sockaddr* Get() const { return reinterpret_cast<const sockaddr*>(&m_address); }
    socklen_t Size() const { return sizeof(m_address); }

  private:
    sockaddr_un m_address{};
    int m_folder = -1;
    bool m_valid = false;
};

} // namespace ce
