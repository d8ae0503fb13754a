// Writes the CP949 pair table the C run time decodes with, from the system's iconv, and checks
// what the byte scans rely on: ASCII is itself, and a pair's second byte is never a NUL, a
// line end or a comma. Usage: MakeCp949Table OUTPUT
#include <cerrno>
#include <cstdio>
#include <iconv.h>
#include <string>
#include <vector>

namespace {

int Fail(const char* what) {
    std::fprintf(stderr, "MakeCp949Table: %s\n", what);
    return 1;
}

// The one UTF-16 unit `bytes` decode to, or 0 when they are not exactly one character.
char16_t Convert(iconv_t cd, const char* bytes, std::size_t n) {
    char16_t out[4];
    char* src = const_cast<char*>(bytes);
    std::size_t srcLeft = n;
    char* dst = reinterpret_cast<char*>(out);
    std::size_t dstLeft = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    const std::size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    if (r == static_cast<std::size_t>(-1) || srcLeft != 0 || sizeof out - dstLeft != 2) {
        return 0;
    }
    return out[0];
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        return Fail("usage: MakeCp949Table OUTPUT");
    }
    iconv_t cd = iconv_open("UTF-16LE", "CP949");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return Fail("iconv has no CP949");
    }
    for (int b = 1; b < 0x80; ++b) {
        const char c = static_cast<char>(b);
        if (Convert(cd, &c, 1) != b) {
            return Fail("an ASCII byte is not itself in CP949");
        }
    }
    std::vector<char16_t> table(126 * 256, 0);
    std::vector<bool> seen(0x10000, false);
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0; trail <= 0xFF; ++trail) {
            const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            const char16_t c = Convert(cd, pair, 2);
            if (c == 0) {
                continue;
            }
            if (trail == 0 || trail == '\n' || trail == '\r' || trail == ',' || c < 0x80 ||
                (c >= 0xD800 && c <= 0xDFFF) || c == 0xFFFD || seen[c]) {
                return Fail("a CP949 pair breaks what the scans rely on");
            }
            seen[c] = true;
            table[(lead - 0x81) * 256 + trail] = c;
        }
    }
    iconv_close(cd);
    FILE* out = std::fopen(argv[1], "w");
    if (!out) {
        return Fail("cannot write the output");
    }
    std::fputs("// Made by MakeCp949Table from the system's iconv when building.\n", out);
    for (std::size_t i = 0; i < table.size(); ++i) {
        std::fprintf(out, "0x%04X,%s", table[i], i % 12 == 11 ? "\n" : "");
    }
    std::fputs("\n", out);
    return std::fclose(out) == 0 ? 0 : Fail("cannot write the output");
}
