// Picks the lines of a text file worth decoding, by looking into the file's own code units.
#pragma once

#include <string_view>

#include "crt/TextDecoder.h"

namespace ce {

class LineFinder {
  public:
    // Before each pass over the file, once its encoding is known, with its first bytes as a
    // sample; false when that pass must decode every line.
    virtual bool Prepare(TextDecoder& decoder, std::string_view sample) = 0;

    // The first place in [from, end) inside a line worth decoding, or nullptr: in the bytes of
    // a byte encoding, in the units of a UTF-16 file.
    virtual const char* Find(const char* from, const char* end) const = 0;
    virtual const char16_t* Find(const char16_t* from, const char16_t* end) const = 0;

    // Whether a text in the decoded lines is its encoding in the file: not when it holds a line
    // end, which text mode changes, or U+FFFD, which bytes that do not decode become.
    static bool FoundByEncoding(std::u16string_view text);

  protected:
    ~LineFinder() = default;
};

} // namespace ce
