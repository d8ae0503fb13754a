// The one mapping between native paths and the CE namespace.
#pragma once

#include <string>
#include <string_view>

#include "kernel/WinDef.h"

namespace ce {

// /home/a/posvia/posvia -> \home\a\posvia\posvia
std::u16string NativeToCePath(std::string_view nativeUtf8);
// \home\a\posvia\posvia -> /home/a/posvia/posvia
std::string CeToNativePath(std::u16string_view cePath);

std::string Utf16ToUtf8(std::u16string_view text);
std::u16string Utf8ToUtf16(std::string_view text);

// Makes GetModuleFileNameW report this native path instead of the executable's (empty: the
// executable's again), so tests can give the program an application directory of their own.
void SetModulePathForTest(std::string nativePath);

} // namespace ce
