// CString::Format with any format text and any arguments: it ends quickly, its memory stays
// within the field limit, and a plain %d or %s agrees with the C library.
#include <climits>
#include <cstdio>
#include <cstring>

#include "Windows.h"
#include "kernel/CePath.h"
#include "mfc/CString.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 16) {
        return 0;
    }
    int ints[3];
    std::memcpy(ints, data, sizeof ints);
    std::u16string text = ce::Utf8ToUtf16(std::string(reinterpret_cast<const char*>(data) + 12, 4));
    text.resize(text.find(u'\0') == std::u16string::npos ? text.size() : text.find(u'\0'));
    std::u16string format;
    for (std::size_t i = 16; i < size; ++i) {
        format.push_back(static_cast<char16_t>(data[i]));
    }
    CString s;
    s.Format(format.c_str(), ints[0], text.c_str(), ints[1], 1.5 * ints[2], ints[2]);
    // Every conversion adds at most the limit and the number itself.
    if (s.GetLength() > static_cast<int>(format.size()) * (4096 + 512) + 64) {
        std::abort();
    }
    CString d;
    d.Format(_T("%d|%s|%x"), ints[0], text.c_str(), ints[1]);
    char expected[64];
    std::snprintf(expected, sizeof expected, "%d|", ints[0]);
    std::u16string want = ce::Utf8ToUtf16(expected) + text;
    std::snprintf(expected, sizeof expected, "|%x", static_cast<unsigned>(ints[1]));
    want += ce::Utf8ToUtf16(expected);
    if (d.str() != want) {
        std::abort();
    }
    return 0;
}
