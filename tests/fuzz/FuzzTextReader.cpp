// The text reader against the encodings' own definitions: a BOM decides, else UTF-8 when the
// whole file is, else CP949; CR LF reads as LF. The decoder's fast paths (blocks, validation
// in pieces) must agree with its byte-at-a-time path.
#include <cstring>

#include "crt/WCrt.h"
#include "fuzz/FuzzSupport.h"
#include "kernel/Utf.h"

namespace {

std::u16string Utf16(std::string_view in, bool little) {
    std::u16string out;
    for (std::size_t i = 0; i + 1 < in.size(); i += 2) {
        unsigned a = static_cast<unsigned char>(in[i]);
        unsigned b = static_cast<unsigned char>(in[i + 1]);
        out.push_back(static_cast<char16_t>(little ? a | (b << 8) : (a << 8) | b));
    }
    if (in.size() % 2) {
        out.push_back(0xFFFD);
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::ScratchFile file;
    std::string_view bytes(reinterpret_cast<const char*>(data), size);

    bool valid = false;
    std::u16string reference = fuzz::ReferenceUtf8(bytes, &valid);
    std::u16string fast;
    std::u16string scalar;
    ce::DecodeUtf8(bytes, fast, true, true);
    ce::DecodeUtf8(bytes, scalar, true, false);
    ce::Utf8Validator pieces;
    std::size_t step = size ? data[0] % 37 + 1 : 1;
    bool piecesOk = true;
    for (std::size_t at = 0; at < size; at += step) {
        piecesOk = pieces.Feed(bytes.data() + at, std::min(step, size - at)) && piecesOk;
    }
    piecesOk = pieces.Finish() && piecesOk;
    if (fast != reference || scalar != reference || ce::IsValidUtf8(bytes.data(), size) != valid ||
        piecesOk != valid) {
        std::abort();
    }

    std::u16string expected;
    bool known = true;
    if (bytes.starts_with("\xEF\xBB\xBF")) {
        expected = fuzz::ReferenceUtf8(bytes.substr(3));
    } else if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
        expected = Utf16(bytes.substr(2), bytes[0] == '\xFF');
    } else if (valid) {
        expected = reference;
    } else {
        known = fuzz::Cp949(bytes, expected);
    }

    FILE* f = _wfopen(file.Write(bytes), u"r");
    if (!f) {
        std::abort();
    }
    std::u16string read;
    char16_t buffer[81];
    while (!feof(f) && !ferror(f)) {
        std::memset(buffer, 0, sizeof buffer);
        if (fgetws(buffer, 81, f)) {
            // A NUL in the text ends what the buffer shows; the rest of the piece is lost.
            read += buffer;
        }
    }
    fclose(f);
    if (known) {
        // Compare as the loop sees it: each line piece up to its first NUL.
        std::u16string want;
        for (const std::u16string& piece : fuzz::LinePieces(expected, 80)) {
            want += piece;
        }
        if (read != want) {
            std::abort();
        }
    }
    return 0;
}
