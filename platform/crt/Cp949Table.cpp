#include "crt/Cp949Table.h"

#include <array>
#include <cstring>
#include <memory>

namespace ce {

namespace {

// The pairs again for the compiler alone, which makes the UTF-8 table from them.
constexpr char16_t kPairs[126 * 256] = {
#include "Cp949Table.inc"
};

constexpr std::uint32_t Utf8Entry(char16_t c) {
    if (c == 0) {
        return 0;
    }
    if (c < 0x80) {
        return 1u << 24 | c;
    }
    if (c < 0x800) {
        return 2u << 24 | (0x80u | (c & 0x3F)) << 8 | (0xC0u | c >> 6);
    }
    return 3u << 24 | (0x80u | (c & 0x3F)) << 16 | (0x80u | ((c >> 6) & 0x3F)) << 8 |
           (0xE0u | c >> 12);
}

constexpr std::array<std::uint32_t, 126 * 256> MakeUtf8() {
    std::array<std::uint32_t, 126 * 256> table{};
    for (std::size_t i = 0; i < table.size(); ++i) {
        table[i] = Utf8Entry(kPairs[i]);
    }
    return table;
}

constexpr std::array<std::uint32_t, 126 * 256> kUtf8 = MakeUtf8();

} // namespace

const char16_t Cp949Table::m_pairs[126 * 256] = {
#include "Cp949Table.inc"
};

char* Cp949Table::ToUtf8(std::string_view bytes, char* to) {
    // EF BF BD, U+FFFD, with its length in the top byte as the table's entries have it.
    constexpr std::uint32_t kReplacementUtf8 = 3u << 24 | 0xBDBFEF;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    // Without a branch on the kind of byte, which in Korean text changes every few characters.
    for (std::size_t i = 0; i < n;) {
        const unsigned lead = p[i];
        const unsigned trail = i + 1 < n ? p[i + 1] : 0;
        const unsigned row = lead - 0x81;
        const std::uint32_t pair = kUtf8[row < 126 ? row * 256 + trail : 0] & (row < 126 ? ~0u : 0);
        const std::uint32_t put = lead < 0x80 ? (1u << 24 | lead) : pair ? pair : kReplacementUtf8;
        i += pair ? 2 : 1;
        std::memcpy(to, &put, 4);
        to += put >> 24;
    }
    return to;
}

unsigned Cp949Table::Encode(char16_t c) {
    // Built at the first use: each character of the table points back to its pair.
    static const std::unique_ptr<unsigned short[]> reverse = [] {
        auto r = std::make_unique<unsigned short[]>(0x10000);
        for (unsigned i = 0; i < 126 * 256; ++i) {
            if (m_pairs[i]) {
                r[m_pairs[i]] = static_cast<unsigned short>(((i / 256 + 0x81) << 8) | (i % 256));
            }
        }
        return r;
    }();
    return reverse[c];
}

} // namespace ce
