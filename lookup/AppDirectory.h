// Where the program's files are: the directory of the running executable.
#pragma once

#include "mfc/CString.h"

// The module path cut at its last backslash, without a trailing backslash.
CString GetAppDirectory();

// Cuts a path in place at its last backslash (at its first character when it has none).
LPTSTR StripFileName(LPTSTR path);
