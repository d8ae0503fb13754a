#include "crt/Cp949Table.h"

#include <memory>

namespace ce {

const char16_t Cp949Table::m_pairs[126 * 256] = {
#include "Cp949Table.inc"
};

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
