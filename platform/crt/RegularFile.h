// A regular file opened by CE path for reads at any offset, from any thread.
#pragma once

#include <cstddef>

#include "kernel/WinDef.h"

namespace ce {

class RegularFile {
  public:
    RegularFile() = default;
    ~RegularFile();
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    // False, with the last error set, when _wfopen would fail or the path names a pipe or
    // device, which has no size to split and may never end.
    bool Open(const WCHAR* cePath);

    // The size when the file was opened; a file that grows meanwhile is read to that size.
    unsigned long long Size() const { return m_size; }

    // Up to n bytes at `offset`: fewer only at the end of the file or when a read fails.
    std::size_t ReadAt(unsigned long long offset, char* to, std::size_t n) const;

  private:
    unsigned long long CountBytes() const;

    int m_fd = -1;
    unsigned long long m_size = 0;
};

} // namespace ce
