/*
 * Finds a needle by testing two of its bytes at many positions at once. The constructor picks the
 * two offsets from byte counts in the sample; Find uses them in the widest loop the processor
 * offers, then in narrower ones, each resuming where the last stopped. The choice affects speed
 * only, since a candidate is compared in full before it is returned.
 */
#include "lookup/scan/ByteSearch.h"

#include <cstdint>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "kernel/CpuFeatures.h"

namespace {

#if defined(__x86_64__)
// Candidates are the positions where both chosen needle bytes sit; only those are compared.
// Leaves p where the scalar rest takes over.
__attribute__((target("avx2"))) const char* FindWide(const char*& p, const char* last,
                                                     const std::string& needle, std::size_t first,
                                                     std::size_t second) {
    const std::size_t m = needle.size();
    const __m256i a = _mm256_set1_epi8(needle[first]);
    const __m256i b = _mm256_set1_epi8(needle[second]);
    // All 32 starts must be possible ones. As neither offset exceeds m - 1, the loads then end at
    // or before the last byte of the haystack.
    while (p + 32 <= last + 1) {
        __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + first));
        __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + second));
        auto mask = static_cast<unsigned>(_mm256_movemask_epi8(
            _mm256_and_si256(_mm256_cmpeq_epi8(x, a), _mm256_cmpeq_epi8(y, b))));
        while (mask) {
            int bit = __builtin_ctz(mask);
            if (std::memcmp(p + bit, needle.data(), m) == 0) {
                return p + bit;
            }
            // Clears the lowest set bit, so candidates come in ascending order and the first match
            // is the leftmost.
            mask &= mask - 1;
        }
        p += 32;
    }
    return nullptr;
}

bool HasAvx2() {
    return ce::CpuFeatures::HasAvx2();
}
#endif

} // namespace

ByteSearch::ByteSearch(std::string needle, const char* sample, std::size_t sampleSize)
    : m_needle(std::move(needle)) {
    std::size_t counts[256] = {};
    for (std::size_t i = 0; i < sampleSize; ++i) {
        ++counts[static_cast<unsigned char>(sample[i])];
    }
    auto count = [&](std::size_t at) { return counts[static_cast<unsigned char>(m_needle[at])]; };
    const std::size_t m = m_needle.size();
    for (std::size_t i = 1; i < m; ++i) {
        if (count(i) < count(m_first)) {
            m_first = i;
        }
    }
    // Begins on an offset other than m_first, so the two tests differ; a one-byte needle leaves
    // both at 0.
    m_second = m_first == 0 ? (m > 1 ? 1 : 0) : 0;
    for (std::size_t i = 0; i < m; ++i) {
        if (i != m_first && count(i) < count(m_second)) {
            m_second = i;
        }
    }
}

const char* ByteSearch::Find(const char* from, const char* end) const {
    const std::size_t m = m_needle.size();
    if (m == 0) {
        return from;
    }
    // Also keeps `last` below from falling before `from`.
    if (static_cast<std::size_t>(end - from) < m) {
        return nullptr;
    }
    if (m == 1) {
        return static_cast<const char*>(std::memchr(from, m_needle[0], end - from));
    }
    const char* last = end - m; // last possible start
    const char* p = from;
#if defined(__x86_64__)
    if (HasAvx2()) {
        // A miss has moved p past the starts already ruled out, leaving at most 31.
        if (const char* hit = FindWide(p, last, m_needle, m_first, m_second)) {
            return hit;
        }
    }
#endif
#if defined(__SSE2__)
    const __m128i a = _mm_set1_epi8(m_needle[m_first]);
    const __m128i b = _mm_set1_epi8(m_needle[m_second]);
    while (p + 16 <= last + 1) {
        __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + m_first));
        __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + m_second));
        unsigned mask = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(x, a), _mm_cmpeq_epi8(y, b))));
        while (mask) {
            int bit = __builtin_ctz(mask);
            if (std::memcmp(p + bit, m_needle.data(), m) == 0) {
                return p + bit;
            }
            mask &= mask - 1;
        }
        p += 16;
    }
#endif
    // For 100 bytes and a 6-byte needle there are 95 starts: AVX2 takes 64, SSE2 takes 16 and this
    // loop the last 15.
    for (; p <= last; ++p) {
        if (p[m_first] == m_needle[m_first] && std::memcmp(p, m_needle.data(), m) == 0) {
            return p;
        }
    }
    return nullptr;
}
