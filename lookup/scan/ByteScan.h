// Scans of short runs of bytes, sixteen at a time: separators, ASCII, UTF-16 length.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

class ByteScan {
  public:
    // Offsets in [0, n) of the first bytes equal to `stop` or NUL, at most `most` of them and
    // none after a NUL; returns how many. Reads up to 15 bytes past p + n.
    static std::size_t Stops(const char* p, std::size_t n, char stop, unsigned short* at,
                             std::size_t most);

    // Whether all n bytes are below 0x80; inline, as it is asked of every line's first bytes.
    static bool IsAscii(const char* p, std::size_t n) {
        std::uint64_t bits = 0;
        std::size_t i = 0;
        for (; i + 8 <= n; i += 8) {
            std::uint64_t word;
            std::memcpy(&word, p + i, 8);
            bits |= word;
        }
        for (; i < n; ++i) {
            bits |= static_cast<unsigned char>(p[i]);
        }
        return (bits & 0x8080808080808080ull) == 0;
    }

    // The UTF-16 length of n bytes of well-formed UTF-8.
    static std::size_t Utf16Length(const char* p, std::size_t n);
};
