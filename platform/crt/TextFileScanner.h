// Finds the lines of a text file that hold a text, reading it in large blocks and decoding only
// the lines where the encoded text occurs.
#pragma once

#include <functional>
#include <string_view>

#include "kernel/WinDef.h"

namespace ce {

class TextFileScanner {
  public:
    using LineSink = std::function<void(std::u16string_view line)>;

    // Reads the file as _wfopen(path, "r") and fgetws would and gives `sink`, in file order,
    // at least every line whose text contains `needle` (all lines for an empty needle). A
    // line comes whole, as the stream delivers it: CR LF as LF, its LF kept when it has one.
    // False, with the last error set, when _wfopen would fail.
    static bool Scan(const WCHAR* cePath, std::u16string_view needle, const LineSink& sink);
};

} // namespace ce
