// Opening files named by CE paths, with the errors _wfopen reports.
#pragma once

#include <string>

#include "kernel/WinDef.h"

namespace ce {

// A descriptor for reading a CE path, or -1 (missing, unreadable, not a regular file) with
// the last error set. A pipe or a device is never opened for reading: it could block the
// caller for ever or never end.
int OpenForReading(const WCHAR* cePath, unsigned long long* size = nullptr);

// Sets the last error from errno.
void SetLastErrorFromErrno(int error);

} // namespace ce
