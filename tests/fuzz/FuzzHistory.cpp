// The history's save and load as the dialog runs them: up to ten entries written with
// fputws, each with its newline, and read back line by line with fgetws into an 81-character
// buffer, cut at the newline, empty lines skipped. What comes back is what the entries were,
// piece by piece. Any file at all loads without fault, each line decoded by its own bytes:
// UTF-8 when valid, else CP949, a line valid in both with the rest of the file.
#include <algorithm>
#include <cstring>
#include <vector>

#include "crt/TextDecoder.h"

#include "crt/WCrt.h"
#include "fuzz/FuzzSupport.h"

namespace {

constexpr int kLineChars = 81;

std::vector<std::u16string> Load(const char16_t* path, const char16_t* mode = u"r, ccs=LINE") {
    std::vector<std::u16string> entries;
    FILE* fp = _wfopen(path, mode);
    if (!fp) {
        return entries;
    }
    char16_t line[kLineChars];
    while (!feof(fp)) {
        std::memset(line, 0, sizeof line);
        if (!fgetws(line, kLineChars, fp)) {
            break;
        }
        if (char16_t* lf = const_cast<char16_t*>(wcschr(line, u'\n'))) {
            *lf = 0;
        }
        if (line[0]) {
            entries.emplace_back(line);
        }
    }
    fclose(fp);
    return entries;
}

// The entries of a text as the load cuts it: at line ends and into pieces of 80 units, empty
// pieces skipped.
std::vector<std::u16string> Pieces(const std::u16string& text) {
    std::vector<std::u16string> entries;
    for (std::u16string piece : fuzz::LinePieces(text, kLineChars - 1)) {
        if (!piece.empty() && piece.back() == u'\n') {
            piece.pop_back();
        }
        if (!piece.empty()) {
            entries.push_back(piece);
        }
    }
    return entries;
}

// The entries a save of these gives back: each as UTF-8 keeps it (an unpaired surrogate is
// U+FFFD), CR LF read as LF, split at line ends and into pieces of 80 units.
std::vector<std::u16string> Expected(const std::vector<std::u16string>& saved) {
    std::u16string text;
    for (std::u16string entry : saved) {
        for (std::size_t i = 0; i < entry.size(); ++i) {
            bool high = entry[i] >= 0xD800 && entry[i] <= 0xDBFF;
            bool pair =
                high && i + 1 < entry.size() && entry[i + 1] >= 0xDC00 && entry[i + 1] <= 0xDFFF;
            if (pair) {
                ++i;
            } else if (entry[i] >= 0xD800 && entry[i] <= 0xDFFF) {
                entry[i] = 0xFFFD;
            }
        }
        text += entry + u"\n";
    }
    return Pieces(text);
}

// The text of a file that is not UTF-8 throughout, line by line from the encodings' own
// definitions. A line that decodes in neither is read as the CP949 decoder recovers it.
std::u16string ReferencePerLine(std::string_view bytes) {
    struct Line {
        std::string_view bytes;
        bool utf8;
        bool cp949;
        std::u16string asUtf8;
        std::u16string asCp949;
    };
    std::vector<Line> lines;
    bool utf8Only = false;
    for (std::size_t at = 0; at < bytes.size();) {
        std::size_t lf = bytes.find('\n', at);
        std::size_t end = lf == std::string_view::npos ? bytes.size() : lf + 1;
        Line line{bytes.substr(at, end - at), false, false, {}, {}};
        line.asUtf8 = fuzz::ReferenceUtf8(line.bytes, &line.utf8);
        line.cp949 = fuzz::Cp949(line.bytes, line.asCp949);
        if (!line.cp949) {
            ce::TextDecoder(ce::TextEncoding::Cp949).Decode(line.bytes, line.asCp949, true);
        }
        const bool ascii = line.asUtf8.size() == line.bytes.size() && line.utf8 &&
                           std::all_of(line.asUtf8.begin(), line.asUtf8.end(),
                                       [](char16_t c) { return c < 0x80; });
        utf8Only = utf8Only || (!ascii && line.utf8 && !line.cp949);
        lines.push_back(std::move(line));
        at = end;
    }
    std::u16string text;
    for (const Line& line : lines) {
        const bool asUtf8 = line.utf8 && (!line.cp949 || utf8Only);
        text += asUtf8 ? line.asUtf8 : line.asCp949;
    }
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::ScratchFile file;
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::vector<std::u16string> loaded = Load(file.Write(bytes));
    for (const std::u16string& entry : loaded) {
        if (entry.empty() || entry.size() > kLineChars - 1) {
            std::abort();
        }
    }
    // A file with a BOM, or UTF-8 throughout, reads as every text file does; another line by
    // line.
    bool utf8 = false;
    fuzz::ReferenceUtf8(bytes, &utf8);
    const bool bom = bytes.starts_with("\xEF\xBB\xBF") || bytes.starts_with("\xFF\xFE") ||
                     bytes.starts_with("\xFE\xFF");
    if (loaded != (bom || utf8 ? Load(file.CePath(), u"r") : Pieces(ReferencePerLine(bytes)))) {
        std::abort();
    }

    // Entries from the input as units, split at 0xFFFF; NULs end an entry as CString does.
    std::vector<std::u16string> entries(1);
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        char16_t unit = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
        if (unit == 0xFFFF) {
            entries.emplace_back();
        } else {
            entries.back().push_back(unit);
        }
    }
    std::vector<std::u16string> saved;
    FILE* fp = _wfopen(file.CePath(), u"w");
    if (!fp) {
        std::abort();
    }
    for (std::size_t i = 0; i < entries.size() && i < 10; ++i) {
        std::u16string entry = entries[i].substr(0, entries[i].find(u'\0')) + u"\n";
        fputws(entry.c_str(), fp);
        saved.push_back(entry.substr(0, entry.size() - 1));
    }
    if (fclose(fp) != 0) {
        std::abort();
    }
    if (Load(file.CePath()) != Expected(saved)) {
        std::abort();
    }
    return 0;
}
