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

} // namespace ce
