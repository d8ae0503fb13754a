// Reads a text file in large blocks and decodes only the lines that a finder picks.
#pragma once

#include <functional>
#include <string_view>

#include "kernel/WinDef.h"

namespace ce {

class LineFinder;

class TextFileScanner {
  public:
    // more: the line goes on in the next call.
    using LineSink = std::function<void(std::u16string_view line, bool more)>;

    // Reads the file as _wfopen(path, "r") and fgetws would and gives `sink`, in file order,
    // at least every line that `finder` finds something in (every line without a finder). A
    // line comes as the stream delivers it: CR LF as LF, its LF kept when it has one. A line
    // longer than a megabyte comes in parts, all of them whatever the finder, so the memory
    // a scan takes does not grow with the file. False, with the last error set, when _wfopen
    // would fail.
    static bool Scan(const WCHAR* cePath, LineFinder* finder, const LineSink& sink);
};

} // namespace ce
