/*
 * Turns 64-byte blocks into bit masks of LFs, stop bytes and NULs, and those masks into offsets.
 * Look fills the masks; Stops walks a run block by block and hands each window to Take, which
 * appends to the caller's array. Utf16Length works apart from them, counting units from the value
 * of each byte.
 */
#include "lookup/scan/ByteScan.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

ByteScan::Window ByteScan::Look(const char* p, std::size_t n, char stop) {
    Window window;
#if defined(__SSE2__)
    const __m128i lfs = _mm_set1_epi8('\n');
    const __m128i stops = _mm_set1_epi8(stop);
    const __m128i zero = _mm_setzero_si128();
    // The 16 result bits are widened before the shift, as 32 or 48 would be too far for an
    // unsigned. Byte 5 of x2 lands on bit 37.
    auto bits = [](__m128i x, __m128i y, int off) {
        return std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, y)))} << off;
    };
    const __m128i x0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i x1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
    const __m128i x2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32));
    const __m128i x3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 48));
    window.lf = bits(x0, lfs, 0) | bits(x1, lfs, 16) | bits(x2, lfs, 32) | bits(x3, lfs, 48);
    window.stops =
        bits(x0, stops, 0) | bits(x1, stops, 16) | bits(x2, stops, 32) | bits(x3, stops, 48);
    // NULs are rare: their places are only worked out when there is one.
    const __m128i least = _mm_min_epu8(_mm_min_epu8(x0, x1), _mm_min_epu8(x2, x3));
    // The minimum is zero in a column when one of the four vectors has a NUL there, so one compare
    // covers all 64 bytes.
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(least, zero))) {
        window.nuls =
            bits(x0, zero, 0) | bits(x1, zero, 16) | bits(x2, zero, 32) | bits(x3, zero, 48);
    }
    // A shift by 64 is undefined, so a full window skips this; n = 3 gives the mask 0b111.
    if (n < 64) {
        const std::uint64_t inside = (std::uint64_t{1} << n) - 1;
        window.lf &= inside;
        window.stops &= inside;
        window.nuls &= inside;
    }
#else
    for (std::size_t i = 0; i < 64 && i < n; ++i) {
        const std::uint64_t bit = std::uint64_t{1} << i;
        window.lf |= p[i] == '\n' ? bit : 0;
        window.stops |= p[i] == stop ? bit : 0;
        window.nuls |= p[i] == 0 ? bit : 0;
    }
#endif
    return window;
}

std::size_t ByteScan::Stops(const char* p, std::size_t n, char stop, unsigned short* at,
                            std::size_t most) {
    std::size_t found = 0;
    for (std::size_t base = 0; base < n && found < most; base += 64) {
        const Window window = Look(p + base, n - base, stop);
        found = Take(window.stops, window.nuls, base, at, found, most);
        // Take has already recorded the NUL, and nothing after it may be reported.
        if (window.nuls) {
            break;
        }
    }
    return found;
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
        // ASCII bytes also compare above 0xEF when signed, hence the second test for negative
        // values.
        auto lead4 = static_cast<unsigned>(_mm_movemask_epi8(
            _mm_and_si128(_mm_cmpgt_epi8(x, lastThreeByteLead), _mm_cmplt_epi8(x, zero))));
        // Twelve ASCII letters and one four-byte character give 16 - 3 + 1 = 14 units. Each byte
        // counts by itself, so a character split between blocks still adds up.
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
