/*
 * Converts paths between native UTF-8 with slashes and UTF-16 with backslashes, using the two
 * general text converters further down.
 */
#include "kernel/CePath.h"

#include <algorithm>

#include "kernel/Utf.h"

namespace ce {

std::u16string NativeToCePath(std::string_view nativeUtf8) {
    std::u16string path = Utf8ToUtf16(nativeUtf8);
    std::replace(path.begin(), path.end(), u'/', u'\\');
    return path;
}

std::string CeToNativePath(std::u16string_view cePath) {
    std::string path = Utf16ToUtf8(cePath);
    // Works on bytes, since a backslash byte cannot occur inside a longer UTF-8 sequence.
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

std::string Utf16ToUtf8(std::u16string_view text) {
    std::string out;
    // Three bytes per unit is the most needed: a surrogate pair takes four for two.
    out.reserve(text.size() * 3);
    EncodeUtf8(text, out);
    return out;
}

std::u16string Utf8ToUtf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    DecodeUtf8(text, out, true);
    return out;
}

} // namespace ce
