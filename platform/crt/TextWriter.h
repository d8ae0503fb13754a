// A text file opened for writing: written beside its target, renamed over it when closed. In
// a folder this user may not write, a writable file is written in place instead.
#pragma once

#include <cstdio>
#include <string>
#include <sys/types.h>

#include "kernel/WinDef.h"

namespace ce {

class TextWriter {
  public:
    // The stream for a CE path, or nullptr with the last error set (missing or unwritable
    // folder, a directory in the file's place, a read-only file, a link another user planted
    // in a shared sticky folder). A new file gets newMode; an existing one keeps its own.
    static FILE* Open(const WCHAR* cePath, mode_t newMode = 0600);

  private:
    TextWriter(int fd, std::string temp, std::string target);

    static ssize_t CookieWrite(void* cookie, const char* data, std::size_t size);
    static int CookieClose(void* cookie);

    int m_fd;
    std::string m_temp;
    std::string m_target;
    bool m_failed = false;
    bool m_started = false;
};

} // namespace ce
