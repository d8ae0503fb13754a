// The encoding of each line of a text that is not one encoding throughout (a history edited by
// hand, or with one stray byte): a line that is valid UTF-8 is UTF-8, another is CP949. A line
// that is valid in both (a short CP949 line can be: 청 is C3 BB) goes with the rest of the
// text: UTF-8 when some other line is UTF-8 and could not be CP949, else CP949. So a text
// wholly in CP949 reads as CP949 throughout, and a mixed one keeps its good lines.
#pragma once

#include <string>
#include <string_view>

#include "crt/TextDecoder.h"
#include "crt/TextEncodingRule.h"

namespace ce {

class LineEncodingRule {
  public:
    // What the bytes of one line can be read as.
    enum class Kind { Ascii, Utf8Only, Cp949Only, Both, Neither };

    // The next bytes of the current line, fed in blocks of any size.
    void Feed(std::string_view bytes);
    // Ends the current line, giving its kind; the next Feed starts a new line.
    Kind EndLine();

    // The encoding a line of that kind is read in, in a text that has (or has not) a
    // Utf8Only line.
    static TextEncoding EncodingOf(Kind kind, bool textHasUtf8Only);

  private:
    // Reads m_pending as CP949 into m_maybeCp949; returns the bytes used.
    std::size_t CheckCp949(bool atEnd);

    TextEncodingRule m_utf8{TextEncodingRule::From::LineStart};
    std::string m_pending;
    bool m_ascii = true;
    bool m_maybeCp949 = true;
};

} // namespace ce
