// Whether a text can be sought in the bytes of a file rather than in its decoded lines.
#pragma once

#include <string_view>

class LineFinder {
  public:
    // Whether a text in the decoded lines is its encoding in the file: not when it holds a line
    // end, which text mode changes, or U+FFFD, which bytes that do not decode become.
    static bool FoundByEncoding(std::u16string_view text);
};
