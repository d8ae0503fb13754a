// Opening files named by CE paths, with the errors _wfopen reports.
#pragma once

#include <string>

#include "kernel/WinDef.h"

namespace ce {

// A descriptor for reading a CE path, or -1 (missing, a directory, unreadable) with the
// last error set.
int OpenForReading(const WCHAR* cePath);

// Whether the descriptor reads a regular file, whose size is then given.
bool IsRegularFile(int fd, unsigned long long& size);

// Reads everything left on a descriptor; false on a read error.
bool ReadAll(int fd, std::string& out);

// Sets the last error from errno.
void SetLastErrorFromErrno(int error);

} // namespace ce
