// Scans of short runs of bytes, sixteen at a time: separators, ASCII, UTF-16 length.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

class ByteScan {
  public:
    // Bit i of each mask stands for byte i of 64 looked at together.
    struct Window {
        std::uint64_t lf = 0;
        std::uint64_t stops = 0;
        std::uint64_t nuls = 0;
    };

    // The LFs, `stop` bytes and NULs among the 64 bytes from p, all of which are read; the
    // bytes from n on are in no mask.
    static Window Look(const char* p, std::size_t n, char stop);

    // Offsets in [0, n) of the first bytes equal to `stop` or NUL, at most `most` of them and
    // none after a NUL; returns how many. Reads up to 63 bytes past p + n.
    static std::size_t Stops(const char* p, std::size_t n, char stop, unsigned short* at,
                             std::size_t most);
    // The same for the first n <= 64 bytes of a window.
    static std::size_t Stops(const Window& window, std::size_t n, unsigned short* at,
                             std::size_t most) {
        const std::uint64_t inside = n < 64 ? (std::uint64_t{1} << n) - 1 : ~std::uint64_t{0};
        return Take(window.stops & inside, window.nuls & inside, 0, at, 0, most);
    }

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

  private:
    // The offsets of a window's stops from `base` on, after `found` others, up to `most` and
    // up to the first NUL, itself a stop.
    static std::size_t Take(std::uint64_t stops, std::uint64_t nuls, std::size_t base,
                            unsigned short* at, std::size_t found, std::size_t most) {
        if (nuls) {
            const std::uint64_t first = nuls & (~nuls + 1);
            stops = (stops & (first - 1)) | first;
        }
        for (; stops && found < most; stops &= stops - 1) {
            at[found++] = static_cast<unsigned short>(
                base + static_cast<std::size_t>(__builtin_ctzll(stops)));
        }
        return found;
    }
};
