// Reads a text file in large blocks and decodes only the lines that a finder picks.
#pragma once

#include <functional>
#include <string_view>

#include "kernel/WinDef.h"

namespace ce {

class LineFinder;

class TextFileScanner {
  public:
    using LineSink = std::function<void(std::u16string_view line)>;

    // Reads the file as _wfopen(path, "r") and fgetws would and gives `sink`, in file order,
    // at least every line that `finder` finds something in (every line without a finder). A
    // line comes whole, as the stream delivers it: CR LF as LF, its LF kept when it has one.
    // False, with the last error set, when _wfopen would fail.
    static bool Scan(const WCHAR* cePath, LineFinder* finder, const LineSink& sink);
};

} // namespace ce
