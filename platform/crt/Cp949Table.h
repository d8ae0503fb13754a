// CP949, the code page of Korean Windows CE files: a byte below 0x80 is ASCII, and a lead byte
// from 0x81 to 0xFE with the byte after it may make one character of the BMP. A pair's second
// byte is never a NUL, a line end or a comma, so lines and fields are found in the bytes.
#pragma once

#include <cstddef>
#include <string_view>

namespace ce {

class Cp949Table {
  public:
    // The character of a lead byte and the byte after it, or 0 when they make none.
    static char16_t Pair(unsigned char lead, unsigned char trail) {
        return lead >= 0x81 && lead <= 0xFE ? m_pairs[(lead - 0x81) * 256 + trail] : 0;
    }

    // The length of the character that starts at p, of the n bytes there (n > 0): 2 for a
    // pair, else 1 (ASCII, or a byte that decodes to U+FFFD on its own).
    static std::size_t Length(const unsigned char* p, std::size_t n) {
        return p[0] >= 0x80 && n > 1 && Pair(p[0], p[1]) ? 2 : 1;
    }

    // Hands each character of `bytes` to put, U+FFFD for a byte that makes no pair with the
    // next (given up alone, so a line feed after it is never swallowed). Unless atEnd, a last
    // byte that may begin a pair is left. Returns the bytes used.
    // Inlined, so that put's state stays in registers.
    template <typename Put>
    [[gnu::always_inline]] static std::size_t Decode(std::string_view bytes, bool atEnd,
                                                     Put&& put) {
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
        const std::size_t n = bytes.size();
        std::size_t i = 0;
        while (i < n) {
            if (p[i] < 0x80) {
                put(static_cast<char16_t>(p[i++]));
                continue;
            }
            if (i + 1 == n && !atEnd) {
                break;
            }
            const char16_t c = i + 1 < n ? Pair(p[i], p[i + 1]) : 0;
            put(c ? c : kReplacement);
            i += c ? 2 : 1;
        }
        return i;
    }

    // The two bytes of c as lead << 8 | trail; 0 when CP949 has no such character.
    static unsigned Encode(char16_t c);

    // What Decode gives at the end of a text, as UTF-8 at `to`, which has room for three
    // bytes a byte and one more; returns the end of what was written.
    static char* ToUtf8(std::string_view bytes, char* to);

  private:
    static constexpr char16_t kReplacement = 0xFFFD;
    static const char16_t m_pairs[126 * 256];
};

} // namespace ce
