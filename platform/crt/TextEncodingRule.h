// How the encoding of a text file is told from its bytes: a byte order mark decides (UTF-8,
// UTF-16LE, UTF-16BE); otherwise valid UTF-8 is UTF-8; otherwise it is CP949.
#pragma once

#include <cstddef>
#include <string_view>

#include "crt/TextDecoder.h"
#include "kernel/Utf.h"

namespace ce {

class TextEncodingRule {
  public:
    // Where the bytes fed begin: at the start of the text, where a BOM may stand, or just
    // after one of its line feeds (a part of a text split at line ends, checked on its own).
    enum class From { Start, LineStart };

    // The encoding a BOM at the start names and the BOM's length; 0 when there is none.
    static std::size_t Bom(std::string_view start, TextEncoding& encoding);

    // A whole text; `bom` takes the length of its BOM.
    static TextEncoding Of(std::string_view text, std::size_t* bom = nullptr);

    // One line on its own, without its BOM: UTF-8 when it is valid UTF-8, else CP949.
    static TextEncoding OfLine(std::string_view line);

    // A text fed in blocks of any size.
    explicit TextEncodingRule(From from = From::Start);

    // Takes the next block; false once the encoding is settled, so the rest need not be fed: by
    // a BOM, or by bytes that are not UTF-8 (seen within 64 bytes after them).
    bool Feed(std::string_view block);
    // The encoding of the text fed, all of it or up to where it was settled.
    TextEncoding Finish();
    // The length of the BOM that settled it, known after Finish or a Feed that returned false.
    std::size_t BomLength() const { return m_bom; }

  private:
    void TakeStart(std::string_view start);

    Utf8Validator m_validator;
    TextEncoding m_encoding = TextEncoding::Utf8;
    // The first bytes of a text are held until a BOM can be told.
    char m_head[3] = {};
    std::size_t m_headSize = 0;
    bool m_started;
    bool m_settled = false;
    std::size_t m_bom = 0;
};

} // namespace ce
