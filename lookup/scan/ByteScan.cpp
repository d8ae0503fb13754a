#include "lookup/scan/ByteScan.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

std::size_t ByteScan::Stops(const char* p, std::size_t n, char stop, unsigned short* at,
                            std::size_t most) {
    std::size_t found = 0;
#if defined(__SSE2__)
    const __m128i stops = _mm_set1_epi8(stop);
    const __m128i zero = _mm_setzero_si128();
    for (std::size_t off = 0; off < n; off += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + off));
        auto mask = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(x, stops), _mm_cmpeq_epi8(x, zero))));
        if (n - off < 16) {
            mask &= (1u << (n - off)) - 1;
        }
        while (mask) {
            const std::size_t i = off + static_cast<std::size_t>(__builtin_ctz(mask));
            at[found++] = static_cast<unsigned short>(i);
            if (p[i] == 0 || found == most) {
                return found;
            }
            mask &= mask - 1;
        }
    }
#else
    for (std::size_t i = 0; i < n; ++i) {
        if (p[i] == stop || p[i] == 0) {
            at[found++] = static_cast<unsigned short>(i);
            if (p[i] == 0 || found == most) {
                return found;
            }
        }
    }
#endif
    return found;
}

bool ByteScan::IsAscii(const char* p, std::size_t n) {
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

std::size_t ByteScan::Utf16Length(const char* p, std::size_t n) {
    // Every byte but a continuation byte starts a unit; a four-byte lead starts two.
    std::size_t units = 0;
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i firstLead = _mm_set1_epi8(static_cast<char>(0xC0));
    const __m128i lastThreeByteLead = _mm_set1_epi8(static_cast<char>(0xEF));
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= n; i += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        // As signed bytes: continuations are -128..-65, four-byte leads -16..-1.
        auto continuation = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmplt_epi8(x, firstLead)));
        auto lead4 = static_cast<unsigned>(_mm_movemask_epi8(
            _mm_and_si128(_mm_cmpgt_epi8(x, lastThreeByteLead), _mm_cmplt_epi8(x, zero))));
        units += 16 - static_cast<std::size_t>(__builtin_popcount(continuation)) +
                 static_cast<std::size_t>(__builtin_popcount(lead4));
    }
#endif
    for (; i < n; ++i) {
        const auto b = static_cast<unsigned char>(p[i]);
        units += (b & 0xC0) != 0x80;
        units += b >= 0xF0;
    }
    return units;
}
