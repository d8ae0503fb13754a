// Scans of short runs of bytes, sixteen at a time: separators, ASCII, UTF-16 length.
#pragma once

#include <cstddef>

class ByteScan {
  public:
    // Offsets in [0, n) of the first bytes equal to `stop` or NUL, at most `most` of them and
    // none after a NUL; returns how many. Reads up to 15 bytes past p + n.
    static std::size_t Stops(const char* p, std::size_t n, char stop, unsigned short* at,
                             std::size_t most);

    // Whether all n bytes are below 0x80.
    static bool IsAscii(const char* p, std::size_t n);

    // The UTF-16 length of n bytes of well-formed UTF-8.
    static std::size_t Utf16Length(const char* p, std::size_t n);
};
