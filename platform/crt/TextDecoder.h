// Byte encodings of text files and their incremental decoding to UTF-16.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ce {

enum class TextEncoding { Utf8, Utf16LE, Utf16BE, Cp949 };

class TextDecoder {
  public:
    explicit TextDecoder(TextEncoding encoding);

    // Appends the UTF-16 of `in` to `out`. Bytes that do not decode become U+FFFD. Unless
    // atEnd, an incomplete sequence at the end is left unread. Returns the bytes used.
    std::size_t Decode(std::string_view in, std::u16string& out, bool atEnd);

    // The bytes of `text` in this encoding; false when some character has none.
    bool Encode(std::u16string_view text, std::string& out);

  private:
    std::size_t DecodeCp949(std::string_view in, std::u16string& out, bool atEnd);

    TextEncoding m_encoding;
};

} // namespace ce
