// fgetws with any count on both kinds of stream: nothing is written past count - 1
// characters and the terminator, and the pieces put together are the whole text.
#include <cstring>
#include <vector>

#include "crt/WCrt.h"
#include "fuzz/FuzzSupport.h"

namespace {

constexpr char16_t kCanary = 0xABCD;
constexpr std::size_t kSlack = 8;

// Every piece fgetws gives at this count, NULs included, put together.
std::u16string ReadAll(FILE* f, int count) {
    std::u16string all;
    std::vector<char16_t> buffer(static_cast<std::size_t>(count) + kSlack);
    for (;;) {
        std::fill(buffer.begin(), buffer.end(), kCanary);
        if (!fgetws(buffer.data(), count, f)) {
            break;
        }
        std::size_t end = buffer.size();
        while (end > 0 && buffer[end - 1] == kCanary) {
            --end;
        }
        // The terminator is the last unit written, and it lies inside the count.
        if (end == 0 || end > static_cast<std::size_t>(count) || buffer[end - 1] != 0) {
            std::abort();
        }
        if (count > 1 && end == 1) {
            // A successful read gives at least one character.
            std::abort();
        }
        all.append(buffer.data(), end - 1);
    }
    return all;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::ScratchFile file;
    if (size < 1) {
        return 0;
    }
    const int count = data[0] % 90 + 2;
    std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

    std::string copy = bytes;
    FILE* plain = fmemopen(copy.data(), copy.size(), "r");
    if (copy.empty() || !plain) {
        return 0;
    }
    std::u16string read = ReadAll(plain, count);
    fclose(plain);
    std::u16string expected = fuzz::ReferenceUtf8(bytes);
    if (count == 2) {
        // One unit a read: a character outside the BMP comes as U+FFFD.
        std::u16string narrow;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            bool pair = expected[i] >= 0xD800 && expected[i] <= 0xDBFF;
            narrow.push_back(pair ? char16_t{0xFFFD} : expected[i]);
            i += pair;
        }
        expected = narrow;
    }
    if (read != expected) {
        std::abort();
    }

    const char16_t* path = file.Write(bytes);
    FILE* small = _wfopen(path, u"r");
    FILE* large = _wfopen(path, u"r");
    if (!small || !large) {
        std::abort();
    }
    bool same = ReadAll(small, count) == ReadAll(large, 4096);
    fclose(small);
    fclose(large);
    if (!same) {
        std::abort();
    }
    return 0;
}
