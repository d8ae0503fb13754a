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
    // The stops of up to 64 bytes in one mask, read 16 at a time, then taken in order.
    const __m128i stops = _mm_set1_epi8(stop);
    const __m128i zero = _mm_setzero_si128();
    for (std::size_t base = 0; base < n; base += 64) {
        const std::size_t span = n - base < 64 ? n - base : 64;
        std::uint64_t hits = 0;
        std::uint64_t nuls = 0;
        for (std::size_t off = 0; off < span; off += 16) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + base + off));
            hits |=
                std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, stops)))}
                << off;
            nuls |= std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, zero)))}
                    << off;
        }
        if (span < 64) {
            const std::uint64_t inside = (std::uint64_t{1} << span) - 1;
            hits &= inside;
            nuls &= inside;
        }
        if (nuls) {
            // Nothing counts after the first NUL, which is a stop itself.
            const std::uint64_t first = nuls & (~nuls + 1);
            hits = (hits & (first - 1)) | first;
        }
        for (; hits; hits &= hits - 1) {
            at[found++] =
                static_cast<unsigned short>(base + static_cast<std::size_t>(__builtin_ctzll(hits)));
            if (found == most) {
                return found;
            }
        }
        if (nuls) {
            return found;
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
