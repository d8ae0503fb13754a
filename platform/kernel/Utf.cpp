/*
 * Converts between UTF-8 and UTF-16, checks UTF-8 and masks control characters for display.
 * DecodeUtf8 tries 16-byte vector blocks and drops to a scalar path for whatever they refuse, so
 * the vector code only has to handle the common cases. Utf8Validator takes text in pieces and
 * carries its state between Feed calls, either a state machine's state or the last block plus a
 * partial one; Finish must follow the last Feed to catch a sequence left open. Processor support
 * is tested at run time, and other architectures get stubs that keep the scalar paths in use.
 */
#include "kernel/Utf.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "kernel/CpuFeatures.h"

namespace ce {

namespace {

// What Utf8LeadOf says of each byte, worked out at compile time: the sequence length, 0 for a byte
// that can't lead one, and the range allowed for the second byte.
struct LeadTable {
    Utf8Lead entries[256];
    constexpr LeadTable() : entries() {
        for (int i = 0; i < 256; ++i) {
            entries[i] = Utf8LeadOf(static_cast<unsigned char>(i));
        }
    }
};
constexpr LeadTable kLeads;

#if defined(__x86_64__)

// For each mask of eight 16-bit lanes, the byte shuffle that packs the marked lanes first.
struct PackTable {
    alignas(16) unsigned char rows[256][16];
    constexpr PackTable() : rows() {
        for (unsigned m = 0; m < 256; ++m) {
            unsigned k = 0;
            for (unsigned lane = 0; lane < 8; ++lane) {
                if (m >> lane & 1) {
                    // Each lane is two bytes, so two indexes are written. For mask 5, lanes 0 and
                    // 2, the row begins 0, 1, 4, 5.
                    rows[m][2 * k] = static_cast<unsigned char>(2 * lane);
                    rows[m][2 * k + 1] = static_cast<unsigned char>(2 * lane + 1);
                    ++k;
                }
            }
            for (unsigned i = 2 * k; i < 16; ++i) {
                // An index with its top bit set makes the shuffle write a zero byte.
                rows[m][i] = 0x80;
            }
        }
    }
};
constexpr PackTable kPack;

// The units of sixteen lanes b0 (with the two bytes after each in b1, b2): a byte below 0x80
// as itself, any other as the lead of a three-byte sequence.
__attribute__((target("ssse3,popcnt"))) inline __m128i Units(__m128i b0, __m128i b1, __m128i b2) {
    // EA B0 80 gives 0xA000 | 0x0C00 | 0, which is 0xAC00. Lanes that start at a continuation byte
    // produce meaningless units here; DecodeVectors drops them when packing.
    __m128i three =
        _mm_or_si128(_mm_or_si128(_mm_slli_epi16(_mm_and_si128(b0, _mm_set1_epi16(0x0F)), 12),
                                  _mm_slli_epi16(_mm_and_si128(b1, _mm_set1_epi16(0x3F)), 6)),
                     _mm_and_si128(b2, _mm_set1_epi16(0x3F)));
    __m128i ascii = _mm_cmplt_epi16(b0, _mm_set1_epi16(0x80));
    return _mm_or_si128(_mm_and_si128(ascii, b0), _mm_andnot_si128(ascii, three));
}

// For the last n < 16 bytes of a text, loaded as the last 16: the shuffle that moves them first.
struct TailTable {
    alignas(16) unsigned char rows[16][16];
    constexpr TailTable() : rows() {
        for (unsigned n = 0; n < 16; ++n) {
            for (unsigned j = 0; j < 16; ++j) {
                // For n = 3 the row is 13, 14, 15 and then 0x80, so the last three bytes move to
                // the front and zeros follow.
                rows[n][j] = static_cast<unsigned char>(j < n ? j + 16 - n : 0x80);
            }
        }
    }
};
constexpr TailTable kTail;

// Decodes the characters that start in the 16 bytes v0 when every one of them is ASCII or a
// well-formed three-byte sequence led by E1..EF; returns the bytes used, else 0, and
// the units written times 256. v1 and v2 are the bytes one and two on; only n of the 18 bytes
// are text; o has room for 16 units.
__attribute__((target("ssse3,popcnt"), always_inline)) inline unsigned
DecodeVectors(__m128i v0, __m128i v1, __m128i v2, std::size_t n, char16_t* o) {
    const unsigned high = static_cast<unsigned>(_mm_movemask_epi8(v0));
    const __m128i zero = _mm_setzero_si128();
    // One bit for each byte that is text: n = 5 gives 0x1F.
    const unsigned avail = n >= 18 ? 0x3FFFF : (1u << n) - 1;
    // As signed bytes, continuations are -128..-65 and the leads wanted -31..-17, ED only
    // before 80..9F (-128..-97).
    const __m128i contLimit = _mm_set1_epi8(-64);
    const unsigned cont0 = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmplt_epi8(v0, contLimit)));
    const unsigned cont2 = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmplt_epi8(v2, contLimit)));
    // E0 is left out because its second byte has a narrower range; such blocks go to the scalar
    // path.
    __m128i isLead = _mm_and_si128(_mm_cmpgt_epi8(v0, _mm_set1_epi8(-32)),
                                   _mm_cmplt_epi8(v0, _mm_set1_epi8(-16)));
    // ED followed by A0 or more would encode a surrogate, so it loses its lead mark and the block
    // is refused below.
    const __m128i badEd =
        _mm_andnot_si128(_mm_cmplt_epi8(v1, _mm_set1_epi8(-96)),
                         _mm_cmpeq_epi8(v0, _mm_set1_epi8(static_cast<char>(0xED))));
    isLead = _mm_andnot_si128(badEd, isLead);
    const unsigned lead = static_cast<unsigned>(_mm_movemask_epi8(isLead));
    // Continuations of bytes 0..17, and where the leads need them.
    const unsigned cont = cont0 | (cont2 >> 14) << 16;
    // The two places after each lead. Leads at bytes 0 and 3 give lead 0b1001 and want 0b110110.
    // Bits 16 and 17 belong to a character that starts in the block and ends past it, which is why
    // cont takes two bits from v2.
    const unsigned want = lead << 1 | lead << 2;
    // Refuses, in order: a lead without its continuations, a sequence running past the text, a
    // continuation no lead asked for, and a high byte that is neither. The third also refuses a
    // block that begins in the middle of a character.
    if ((want & ~cont) != 0 || (want & ~avail) != 0 || (cont0 & ~want) != 0 ||
        (high & ~(lead | cont0)) != 0) {
        return 0;
    }
    // Whatever is not a continuation starts a character, and each start yields exactly one unit
    // here.
    const unsigned starts = ~cont0 & avail & 0xFFFF;
    __m128i lo = Units(_mm_unpacklo_epi8(v0, zero), _mm_unpacklo_epi8(v1, zero),
                       _mm_unpacklo_epi8(v2, zero));
    __m128i hi = Units(_mm_unpackhi_epi8(v0, zero), _mm_unpackhi_epi8(v1, zero),
                       _mm_unpackhi_epi8(v2, zero));
    lo = _mm_shuffle_epi8(
        lo, _mm_load_si128(reinterpret_cast<const __m128i*>(kPack.rows[starts & 0xFF])));
    hi = _mm_shuffle_epi8(
        hi, _mm_load_si128(reinterpret_cast<const __m128i*>(kPack.rows[starts >> 8])));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o), lo);
    const unsigned first = static_cast<unsigned>(__builtin_popcount(starts & 0xFF));
    // Written right after the units kept from the low half, over the zeros its shuffle left. Both
    // stores are a full 8 units, hence the room for 16 whatever the real count.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o + first), hi);
    const unsigned units = first + static_cast<unsigned>(__builtin_popcount(starts >> 8));
    // A lead at byte 15 also uses bytes 16 and 17, one at byte 14 uses byte 16. A short tail is
    // used whole, as the check above let no sequence run past it.
    const unsigned used = n < 16            ? static_cast<unsigned>(n)
                          : (lead & 0x8000) ? 18
                          : (lead & 0x4000) ? 17
                                            : 16;
    // Six three-byte characters use 18 bytes and give 6 units: 0x612. Success is never 0, since at
    // least one byte is used.
    return used | units << 8;
}

// A block of 16 bytes at p, which has 18.
__attribute__((target("ssse3,popcnt"))) unsigned DecodeBlock(const unsigned char* p, char16_t* o) {
    const __m128i v0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    // All ASCII: each byte is widened with a zero, 16 bytes to 16 units, without the further
    // loads.
    if (_mm_movemask_epi8(v0) == 0) {
        const __m128i zero = _mm_setzero_si128();
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_unpacklo_epi8(v0, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 8), _mm_unpackhi_epi8(v0, zero));
        return 16 | 16 << 8;
    }
    return DecodeVectors(v0, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1)),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 2)), 18, o);
}

// The last n < 16 bytes before end, where the text has 16.
__attribute__((target("ssse3,popcnt"))) unsigned DecodeTail(const unsigned char* end, std::size_t n,
                                                            char16_t* o) {
    // Starts before the tail, in bytes already decoded, so the whole text must have at least 16.
    // The shuffle then discards those earlier bytes.
    const __m128i last = _mm_loadu_si128(reinterpret_cast<const __m128i*>(end - 16));
    const __m128i v0 =
        _mm_shuffle_epi8(last, _mm_load_si128(reinterpret_cast<const __m128i*>(kTail.rows[n])));
    // The shifts bring in zeros, which are not continuations, so a sequence cut by the end is
    // refused and left to the scalar path.
    return DecodeVectors(v0, _mm_srli_si128(v0, 1), _mm_srli_si128(v0, 2), n, o);
}

bool HasSsse3() {
    return CpuFeatures::HasSsse3Popcnt();
}

#else

// Zero means nothing was decoded. With HasSsse3 false here, DecodeUtf8 doesn't call these stubs.
unsigned DecodeBlock(const unsigned char*, char16_t*) {
    return 0;
}
unsigned DecodeTail(const unsigned char*, std::size_t, char16_t*) {
    return 0;
}
bool HasSsse3() {
    return false;
}

#endif

} // namespace

// Appends to out and returns how many bytes were used. With atEnd false a caller must pass the
// unused bytes again in front of the next piece: 41 EA B0 appends "A" and returns 1. With atEnd
// true the same bytes give "A" and one replacement character, and 3 is returned.
std::size_t DecodeUtf8(std::string_view in, std::u16string& out, bool atEnd, bool allowVector) {
    const auto* start = reinterpret_cast<const unsigned char*>(in.data());
    const auto* p = start;
    const auto* end = start + in.size();
    // No byte gives more than one unit (four bytes give two), so this is room enough.
    const std::size_t base = out.size();
    // Blocks write 16 units where fewer may be due.
    constexpr std::size_t kSlack = 16;
    out.resize(base + in.size() + kSlack);
    char16_t* o = out.data() + base;
    const bool vector = allowVector && HasSsse3();
    // Past other text, the bytes up to here go one at a time before blocks are tried again.
    const unsigned char* scalarUntil = start;
    while (p < end) {
        if (vector && p >= scalarUntil) {
            const std::size_t left = static_cast<std::size_t>(end - p);
            unsigned used = 0;
            // DecodeBlock loads up to byte 17, so 18 must be left. With 16 or 17 left the scalar
            // path goes on until the tail is short enough for DecodeTail.
            if (left >= 18) {
                used = DecodeBlock(p, o);
            } else if (left < 16 && in.size() >= 16) {
                used = DecodeTail(end, left, o);
            }
            if (used) {
                p += used & 0xFF;
                o += used >> 8;
                continue;
            }
            // Keeps text the vectors can't take, such as two-byte letters, from paying for a
            // failed attempt at every character.
            scalarUntil = p + 16;
        }
        unsigned b = *p;
        if (b < 0x80) {
            *o++ = static_cast<char16_t>(b);
            ++p;
            continue;
        }
        // Hangul and most of the BMP: three bytes with no special second-byte range.
        if (b >= 0xE1 && b != 0xED && b <= 0xEF && end - p >= 3 && (p[1] & 0xC0) == 0x80 &&
            (p[2] & 0xC0) == 0x80) {
            *o++ = static_cast<char16_t>(((b & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F));
            p += 3;
            continue;
        }
        Utf8Lead lead = kLeads.entries[b];
        if (lead.length == 0) {
            *o++ = kReplacementChar;
            ++p;
            continue;
        }
        // Take the longest well-formed prefix of the sequence.
        std::size_t k = 1;
        // Keeps the payload bits of the lead: the mask is 0x1F for length 2, 0x0F for 3 and 0x07
        // for 4.
        std::uint32_t cp = b & (0xFF >> (lead.length + 1));
        // Only the second byte has a range of its own, which is where overlong forms, surrogates
        // and values above 0x10FFFF are stopped; later bytes need just 80..BF.
        while (k < lead.length && p + k < end) {
            unsigned char c = p[k];
            unsigned char lo = k == 1 ? lead.lo : 0x80;
            unsigned char hi = k == 1 ? lead.hi : 0xBF;
            if (c < lo || c > hi) {
                break;
            }
            cp = (cp << 6) | (c & 0x3F);
            ++k;
        }
        if (k == lead.length) {
            // Beyond the BMP two units are needed: 0x1F600 less 0x10000 is 0xF600, giving 0xD83D
            // and 0xDE00.
            if (cp >= 0x10000) {
                cp -= 0x10000;
                *o++ = static_cast<char16_t>(0xD800 + (cp >> 10));
                *o++ = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
            } else {
                *o++ = static_cast<char16_t>(cp);
            }
            p += k;
        } else if (p + k == end && !atEnd) {
            // Well-formed so far but cut by the end: p stays at the lead, so the return value
            // leaves the sequence to the caller.
            break;
        } else {
            *o++ = kReplacementChar;
            // Skips only the well-formed prefix. The byte that broke it is decoded on its own
            // next: E2 82 41 gives one replacement character and then "A".
            p += k;
        }
    }
    // Cuts off the slack and the room that multi-byte sequences didn't need.
    out.resize(static_cast<std::size_t>(o - out.data()));
    return static_cast<std::size_t>(p - start);
}

// Writes without a bounds check, so the caller must provide three bytes for each unit. Returns the
// position after the last byte; no terminator is added.
char* EncodeUtf8(std::u16string_view in, char* to) {
    const std::size_t n = in.size();
    auto* o = reinterpret_cast<unsigned char*>(to);
    for (std::size_t i = 0; i < n; ++i) {
        std::uint32_t c = in[i];
        if (c < 0x80) {
            *o++ = static_cast<unsigned char>(c);
            continue;
        }
        if (c >= 0xD800 && c <= 0xDFFF) {
            // A high half counts only with a low half right after it: 0xD83D 0xDE00 becomes
            // 0x1F600, and the extra step skips the low half. A lone half of either kind becomes
            // the replacement character.
            if (c <= 0xDBFF && i + 1 < n && in[i + 1] >= 0xDC00 && in[i + 1] <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (in[i + 1] - 0xDC00);
                ++i;
            } else {
                c = kReplacementChar;
            }
        }
        if (c < 0x800) {
            *o++ = static_cast<unsigned char>(0xC0 | (c >> 6));
            *o++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            *o++ = static_cast<unsigned char>(0xE0 | (c >> 12));
            *o++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
            *o++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
        } else {
            *o++ = static_cast<unsigned char>(0xF0 | (c >> 18));
            *o++ = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
            *o++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
            *o++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
        }
    }
    return reinterpret_cast<char*>(o);
}

void EncodeUtf8(std::u16string_view in, std::string& out) {
    const std::size_t base = out.size();
    // Three bytes a unit at most (a pair gives four for two).
    out.resize(base + 3 * in.size());
    char* end = EncodeUtf8(in, out.data() + base);
    // Trims the worst-case size to what was written; what out held before stays in front.
    out.resize(static_cast<std::size_t>(end - out.data()));
}

namespace {

// A shift DFA: a state is the bit offset of its entry in a byte's row, so one step is one shift.
enum : unsigned {
    // Multiples of 6, because 6 bits hold the largest value, 48, and nine entries take 54 bits of
    // a 64-bit row. kTail1 to kTail3 wait for that many plain continuations; the kAfter states
    // wait for a second byte with a narrower range.
    kAccept = 0,
    kError = 6,
    kTail1 = 12,
    kTail2 = 18,
    kAfterE0 = 24,
    kAfterED = 30,
    kTail3 = 36,
    kAfterF0 = 42,
    kAfterF4 = 48,
};

constexpr unsigned NextState(unsigned state, unsigned b) {
    bool cont = b >= 0x80 && b <= 0xBF;
    switch (state) {
    case kAccept:
        if (b < 0x80) {
            return kAccept;
        }
        if (b >= 0xC2 && b <= 0xDF) {
            return kTail1;
        }
        if (b == 0xE0) {
            return kAfterE0;
        }
        if (b == 0xED) {
            return kAfterED;
        }
        if (b >= 0xE1 && b <= 0xEF) {
            return kTail2;
        }
        if (b == 0xF0) {
            return kAfterF0;
        }
        if (b >= 0xF1 && b <= 0xF3) {
            return kTail3;
        }
        if (b == 0xF4) {
            return kAfterF4;
        }
        // Stray continuations, C0, C1 and F5 to FF can't start a sequence.
        return kError;
    case kTail1:
        return cont ? kAccept : kError;
    case kTail2:
        return cont ? kTail1 : kError;
    case kTail3:
        return cont ? kTail2 : kError;
    case kAfterE0:
        // Below A0 the value would fit in two bytes. The next three cases likewise shut out
        // surrogates, overlong four-byte forms and values above 0x10FFFF.
        return b >= 0xA0 && b <= 0xBF ? kTail1 : kError;
    case kAfterED:
        return b >= 0x80 && b <= 0x9F ? kTail1 : kError;
    case kAfterF0:
        return b >= 0x90 && b <= 0xBF ? kTail2 : kError;
    case kAfterF4:
        return b >= 0x80 && b <= 0x8F ? kTail2 : kError;
    default:
        // An error is final: no byte leads out of kError.
        return kError;
    }
}

struct ShiftTable {
    std::uint64_t rows[256];
    constexpr ShiftTable() : rows() {
        for (unsigned b = 0; b < 256; ++b) {
            std::uint64_t row = 0;
            for (unsigned state = 0; state <= kAfterF4; state += 6) {
                // Puts the next state at the bit offset that is the current state's own number.
                // For byte 0x80, offset 12 (kTail1) holds 0, accept, and offset 18 (kTail2) holds
                // 12.
                row |= static_cast<std::uint64_t>(NextState(state, b)) << state;
            }
            rows[b] = row;
        }
    }
};
constexpr ShiftTable kShift;

inline std::uint64_t Run(std::uint64_t state, const unsigned char* p, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        // After the shift the next state is in the low 6 bits with other entries above it, so it
        // must be masked before it serves as a shift count or is compared.
        state = kShift.rows[p[i]] >> (state & 63);
    }
    return state & 63;
}

#if defined(__x86_64__)

// Well-formedness of 32 bytes at a time from the high and low nibbles of each byte and of the
// one before it, with the three- and four-byte continuation rule on top.
__attribute__((target("avx2"))) bool CheckBlocks(const unsigned char* p, std::size_t blocks,
                                                 unsigned char* prevBytes) {
    // Each flag names one way a pair of neighbouring bytes can be wrong. A flag counts only if all
    // three nibble lookups set it. kTooLarge1000 and kOverlong4 can share a bit, as either one
    // means an error.
    constexpr char kTooShort = 1 << 0;
    constexpr char kTooLong = 1 << 1;
    constexpr char kOverlong3 = 1 << 2;
    constexpr char kTooLarge = 1 << 3;
    constexpr char kSurrogate = 1 << 4;
    constexpr char kOverlong2 = 1 << 5;
    constexpr char kTooLarge1000 = 1 << 6;
    constexpr char kOverlong4 = 1 << 6;
    constexpr char kTwoConts = static_cast<char>(1 << 7);
    // These three don't depend on the low nibble of the first byte, so every entry of byte1Low has
    // to let them through.
    constexpr char kCarry = kTooShort | kTooLong | kTwoConts;
// Repeats the 16 entries, because the AVX2 byte shuffle looks up each 128-bit half separately.
#define POSVIA_TABLE(...) _mm256_setr_epi8(__VA_ARGS__, __VA_ARGS__)
    const __m256i byte1High = POSVIA_TABLE(
        kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTwoConts,
        kTwoConts, kTwoConts, kTwoConts, kTooShort | kOverlong2, kTooShort,
        kTooShort | kOverlong3 | kSurrogate, kTooShort | kTooLarge | kTooLarge1000 | kOverlong4);
    constexpr char kLarge = kCarry | kTooLarge | kTooLarge1000;
    const __m256i byte1Low =
        POSVIA_TABLE(kCarry | kOverlong3 | kOverlong2 | kOverlong4, kCarry | kOverlong2, kCarry,
                     kCarry, kCarry | kTooLarge, kLarge, kLarge, kLarge, kLarge, kLarge, kLarge,
                     kLarge, kLarge, kLarge | kSurrogate, kLarge, kLarge);
    constexpr char kCont = kTooLong | kOverlong2 | kTwoConts;
    const __m256i byte2High =
        POSVIA_TABLE(kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort,
                     kTooShort, kCont | kOverlong3 | kTooLarge1000 | kOverlong4,
                     kCont | kOverlong3 | kTooLarge, kCont | kSurrogate | kTooLarge,
                     kCont | kSurrogate | kTooLarge, kTooShort, kTooShort, kTooShort, kTooShort);
#undef POSVIA_TABLE
    const __m256i nibble = _mm256_set1_epi8(0x0F);
    // With a saturating subtraction only bytes from 0xE0 up keep their top bit: 0xE0 - 0x60 is
    // 0x80. The next constant does the same from 0xF0 up.
    const __m256i third = _mm256_set1_epi8(static_cast<char>(0xE0 - 0x80));
    const __m256i fourth = _mm256_set1_epi8(static_cast<char>(0xF0 - 0x80));
    const __m256i high = _mm256_set1_epi8(static_cast<char>(0x80));
    __m256i prev = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(prevBytes));
    __m256i error = _mm256_setzero_si256();
    for (std::size_t i = 0; i < blocks; ++i) {
        __m256i in = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * i));
        // The upper half of prev next to the lower half of in. The byte align below works within
        // 128-bit halves, and this gives each half the bytes that really come before it.
        __m256i joined = _mm256_permute2x128_si256(prev, in, 0x21);
        __m256i prev1 = _mm256_alignr_epi8(in, joined, 15);
        __m256i prev2 = _mm256_alignr_epi8(in, joined, 14);
        __m256i prev3 = _mm256_alignr_epi8(in, joined, 13);
        __m256i b1h =
            _mm256_shuffle_epi8(byte1High, _mm256_and_si256(_mm256_srli_epi16(prev1, 4), nibble));
        __m256i b1l = _mm256_shuffle_epi8(byte1Low, _mm256_and_si256(prev1, nibble));
        __m256i b2h =
            _mm256_shuffle_epi8(byte2High, _mm256_and_si256(_mm256_srli_epi16(in, 4), nibble));
        // For ED A0 only kSurrogate is in all three tables; for C3 28 only kTooShort is.
        __m256i special = _mm256_and_si256(_mm256_and_si256(b1h, b1l), b2h);
        // Top bit set where a byte has to be the third or fourth of a sequence, judged by the
        // bytes two and three back.
        __m256i must23 = _mm256_and_si256(
            _mm256_or_si256(_mm256_subs_epu8(prev2, third), _mm256_subs_epu8(prev3, fourth)), high);
        // kTwoConts is that same top bit, so the two cancel where a continuation pair is due. In
        // E3 81 82 the last byte has both and gives 0. A missing or an unexpected continuation
        // leaves the bit set, and other flags pass through.
        error = _mm256_or_si256(error, _mm256_xor_si256(must23, special));
        prev = in;
    }
    // Lets a sequence cross into the next call. One still open at the end of the last block is not
    // reported here.
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(prevBytes), prev);
    return _mm256_testz_si256(error, error);
}

bool HasAvx2() {
    return CpuFeatures::HasAvx2();
}

#else

bool CheckBlocks(const unsigned char*, std::size_t, unsigned char*) {
    return false;
}
bool HasAvx2() {
    return false;
}

#endif

std::uint64_t RunStates(std::uint64_t state, const unsigned char* p, std::size_t size) {
    while (size > 0 && state != kError) {
        // Working in pieces of at most 64 KiB lets the loop stop soon after an error.
        std::size_t block = size < (1u << 16) ? size : (1u << 16);
        // Two independent halves, split before an ASCII byte where a well-formed text is
        // always between sequences, keep two shift chains in flight.
        std::size_t mid = block / 2;
        while (mid < block && p[mid] >= 0x80) {
            ++mid;
        }
        if (block >= 64 && mid < block) {
            const unsigned char* q = p + mid;
            std::size_t n1 = mid, n2 = block - mid;
            std::size_t common = n1 < n2 ? n1 : n2;
            // The second half assumes it starts between sequences, before the first half's outcome
            // is known.
            std::uint64_t s1 = state, s2 = kAccept;
            for (std::size_t i = 0; i < common; ++i) {
                s1 = kShift.rows[p[i]] >> (s1 & 63);
                s2 = kShift.rows[q[i]] >> (s2 & 63);
            }
            s1 = Run(s1, p + common, n1 - common);
            s2 = Run(s2, q + common, n2 - common);
            // The second half begins with an ASCII byte, so a first half that ends in any state
            // but accept is broken, even if it is only waiting for a continuation.
            state = s1 != kAccept ? std::uint64_t{kError} : s2;
        } else {
            state = Run(state, p, block);
        }
        p += block;
        size -= block;
    }
    return state;
}

} // namespace

Utf8Validator::Utf8Validator(bool allowVector) : m_vector(allowVector && HasAvx2()) {}

// True means no error found so far, not that the text is complete: an open sequence or bytes still
// held in m_tail are settled by later calls. Once an error is found, every later call returns
// false.
bool Utf8Validator::Feed(const char* data, std::size_t size) {
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    // An empty view may have no data at all.
    if (m_error || size == 0) {
        return !m_error;
    }
    if (!m_vector) {
        m_state = RunStates(m_state, p, size);
        m_error = m_state == kError;
        return !m_error;
    }
    // Earlier leftovers come first in the text, so they are filled up and checked before the new
    // blocks. With 8 bytes held and 30 arriving, 24 complete the block and 6 are held in turn.
    if (m_tailSize) {
        std::size_t take = std::min(size, sizeof m_tail - m_tailSize);
        std::memcpy(m_tail + m_tailSize, p, take);
        m_tailSize += take;
        p += take;
        size -= take;
        if (m_tailSize < sizeof m_tail) {
            return true;
        }
        m_error = !CheckBlocks(m_tail, 1, m_prev);
        m_tailSize = 0;
    }
    std::size_t blocks = size / 32;
    m_error = m_error || !CheckBlocks(p, blocks, m_prev);
    m_tailSize = size - blocks * 32;
    std::memcpy(m_tail, p + blocks * 32, m_tailSize);
    return !m_error;
}

bool Utf8Validator::Finish() {
    if (!m_vector) {
        // Any other state is an error or a sequence still waiting for bytes.
        return m_state == kAccept;
    }
    if (!m_error) {
        // Zeros after the end show up a sequence left open as too short.
        std::memset(m_tail + m_tailSize, 0, sizeof m_tail - m_tailSize);
        // Runs even when m_tail is empty, because the last full block may have ended inside a
        // sequence.
        m_error = !CheckBlocks(m_tail, 1, m_prev);
        m_tailSize = 0;
    }
    return !m_error;
}

// Replaces each control character with one '?', line breaks and tabs included, and copies other
// bytes as they are without checking that they are well-formed.
std::string PrintableUtf8(std::string_view text) {
    std::string shown;
    shown.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
        if (b < 0x20 || b == 0x7F) {
            shown += '?';
        } else if (b == 0xC2 && next >= 0x80 && next <= 0x9F) {
            shown += '?';
            ++i;
        } else {
            shown += static_cast<char>(b);
        }
    }
    return shown;
}

bool IsValidUtf8(const char* data, std::size_t size) {
    Utf8Validator v;
    // Feed alone would accept a text that ends in the middle of a sequence, such as a single C3.
    return v.Feed(data, size) && v.Finish();
}

} // namespace ce
