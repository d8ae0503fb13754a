// UTF-8 and UTF-16 conversion steps shared by the kernel and the C run time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ce {

inline constexpr char16_t kReplacementChar = 0xFFFD;

// The length of the sequence a lead byte starts and the range of its second byte; length 0
// for a byte that cannot start one.
struct Utf8Lead {
    unsigned char length;
    unsigned char lo;
    unsigned char hi;
};

constexpr Utf8Lead Utf8LeadOf(unsigned char b) {
    if (b < 0x80) {
        return {1, 0, 0};
    }
    if (b >= 0xC2 && b <= 0xDF) {
        return {2, 0x80, 0xBF};
    }
    if (b == 0xE0) {
        return {3, 0xA0, 0xBF};
    }
    if (b == 0xED) {
        return {3, 0x80, 0x9F};
    }
    if (b >= 0xE1 && b <= 0xEF) {
        return {3, 0x80, 0xBF};
    }
    if (b == 0xF0) {
        return {4, 0x90, 0xBF};
    }
    if (b >= 0xF1 && b <= 0xF3) {
        return {4, 0x80, 0xBF};
    }
    if (b == 0xF4) {
        return {4, 0x80, 0x8F};
    }
    return {0, 0, 0};
}

// Appends the UTF-16 of `in` to `out`; each ill-formed subsequence becomes one U+FFFD. Unless
// atEnd, an incomplete sequence at the end is left for the next call. Returns bytes used.
// allowVector false keeps to the portable byte-at-a-time decode.
std::size_t DecodeUtf8(std::string_view in, std::u16string& out, bool atEnd,
                       bool allowVector = true);

// Appends the UTF-8 of `in` to `out`; an unpaired surrogate becomes U+FFFD.
void EncodeUtf8(std::u16string_view in, std::string& out);
// The same into a buffer with room for three bytes a unit; returns the end of what it wrote.
char* EncodeUtf8(std::u16string_view in, char* to);

// Whether every byte belongs to a well-formed UTF-8 sequence.
bool IsValidUtf8(const char* data, std::size_t size);

// UTF-8 as a message shows it: each control character (C0, DEL and C1) becomes '?', so that
// none from outside reaches a terminal.
std::string PrintableUtf8(std::string_view text);

// Checks UTF-8 fed in pieces of any size.
class Utf8Validator {
  public:
    // allowVector false keeps to the portable byte-at-a-time check.
    explicit Utf8Validator(bool allowVector = true);

    // Takes the next bytes; false once the bytes so far cannot be well-formed.
    bool Feed(const char* data, std::size_t size);
    // Ends the input: whether everything fed is well-formed, no sequence left open.
    bool Finish();

  private:
    bool m_vector;
    bool m_error = false;
    std::uint64_t m_state = 0;
    unsigned char m_prev[32] = {};
    unsigned char m_tail[32] = {};
    std::size_t m_tailSize = 0;
};

} // namespace ce
