// posvia-find: the postal-code search of Posvia from the shell.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "PosviaVersion.h"
#include "Windows.h"
#include "crt/WCrt.h"
#include "kernel/CePath.h"
#include "kernel/OutputPipe.h"
#include "kernel/UserStore.h"
#include "kernel/Utf.h"
#include "lookup/AppDirectory.h"
#include "lookup/CPostalScanner.h"
#include "lookup/CRowPart.h"

namespace {

constexpr int kExitRows = 0;
constexpr int kExitNoMatch = 1;
constexpr int kExitUnreadable = 2;
constexpr int kExitUsage = 64;
constexpr int kExitWriteError = 74;

constexpr std::size_t kOutputBlock = 1 << 16;

const char kUsage[] = "usage: posvia-find [--data FILE] QUERY\n";
const char kHelp[] =
    "Lists every record of Posvia's postal-code data whose dong contains QUERY, one line a\n"
    "record: the postal code, a tab, and the address, in file order (UTF-8).\n"
    "\n"
    "  --data FILE  search FILE instead of the posvia.csv beside posvia-find\n"
    "  --help       show this help and exit\n"
    "  --version    show the version and exit\n"
    "\n"
    "Exit status: 0 rows were found, 1 no record matched, 2 the data file cannot be read,\n"
    "64 bad usage, 74 the rows cannot be written.\n";

// Whether any of the 8 bytes of w is below 0x20, DEL, or 0xC2 (the lead of U+0080..U+00FF).
bool MayHoldControl(std::uint64_t w) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kHigh = 0x8080808080808080ull;
    auto zeroIn = [&](std::uint64_t v) { return (v - kOnes) & ~v & kHigh; };
    return (((w - 0x20 * kOnes) & ~w & kHigh) | zeroIn(w ^ (0x7F * kOnes)) |
            zeroIn(w ^ (0xC2 * kOnes))) != 0;
}

#if defined(__SSE2__)
// The same for 16 bytes, each such byte all ones.
__m128i ControlBytes(__m128i x) {
    const __m128i below = _mm_cmpeq_epi8(_mm_max_epu8(x, _mm_set1_epi8(0x1F)), _mm_set1_epi8(0x1F));
    const __m128i del = _mm_cmpeq_epi8(x, _mm_set1_epi8(0x7F));
    const __m128i c1 = _mm_cmpeq_epi8(x, _mm_set1_epi8(static_cast<char>(0xC2)));
    return _mm_or_si128(below, _mm_or_si128(del, c1));
}

// Copies n >= 16 bytes, the last sixteen again over the ones before, and tells whether any
// may be a control.
bool CopyMayHoldControl(char* to, const char* from, std::size_t n) {
    __m128i any = _mm_setzero_si128();
    for (std::size_t i = 0; i + 16 <= n; i += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), x);
        any = _mm_or_si128(any, ControlBytes(x));
    }
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + n - 16));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + n - 16), x);
    return _mm_movemask_epi8(_mm_or_si128(any, ControlBytes(x))) != 0;
}
#endif

// The same for a text (with SSE2, one shorter than sixteen bytes); the last word of each size
// is read again, overlapping the one before.
bool MayHoldControl(std::string_view text) {
    const char* p = text.data();
    const std::size_t n = text.size();
    if (n >= 8) {
        std::uint64_t w;
        for (std::size_t i = 0; i + 8 <= n; i += 8) {
            std::memcpy(&w, p + i, 8);
            if (MayHoldControl(w)) {
                return true;
            }
        }
        std::memcpy(&w, p + n - 8, 8);
        return MayHoldControl(w);
    }
    if (n >= 4) {
        std::uint32_t head;
        std::uint32_t tail;
        std::memcpy(&head, p, 4);
        std::memcpy(&tail, p + n - 4, 4);
        return MayHoldControl(std::uint64_t{tail} << 32 | head);
    }
    for (char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F || b == 0xC2) {
            return true;
        }
    }
    return false;
}

// Whether a character that starts with byte b may be a blank or a control: the ASCII ones, and
// the leads of U+0080..U+00FF, U+1680, U+2000..U+205F and U+3000. Any other is neither.
bool MayStartBlank(unsigned char b) {
    return b <= 0x20 || b == 0x7F || b == 0xC2 || (b >= 0xE1 && b <= 0xE3);
}

// Whether the character of well-formed UTF-8 at p, of `length` bytes, is trimmed from the
// ends of a field: a blank as the copy menu has it, or a control, which prints as one.
bool IsBlankAt(const unsigned char* p, std::size_t& length) {
    length = ce::Utf8LeadOf(p[0]).length;
    if (!MayStartBlank(p[0])) {
        return false;
    }
    if (p[0] < 0x80) {
        return true;
    }
    if (p[0] == 0xC2 && p[1] < 0xA0) {
        return true;
    }
    char32_t c = p[0] & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        c = (c << 6) | (p[i] & 0x3F);
    }
    return iswspace(static_cast<WCHAR>(c));
}

// Rows as lines of code TAB address LF, each field without the blanks at its ends (as the copy
// menu has them) and with every control character a blank, so one row is one line. A worker
// thread of the scan fills one of its own.
class RowLines : public CRowPart {
  public:
    RowLines() : CRowPart(Form::Utf8) {}

    bool OnRow(const Text& code, const Text& address) override {
        ++m_nRows;
        // Room for both fields whole, so the line is written without a check a byte.
        const std::size_t most = m_size + code.utf8.size() + address.utf8.size() + 2;
        if (most > m_text.size()) {
            m_text.resize(std::max(most, 2 * m_text.size()));
        }
        if (!PlainCode(code.utf8)) {
            Field(code.utf8);
        }
        m_text[m_size++] = '\t';
        Field(address.utf8);
        m_text[m_size++] = '\n';
        return true;
    }

    std::size_t Bytes() const override { return m_size; }
    void Clear() override {
        m_size = 0;
        m_nRows = 0;
    }
    std::string_view Lines() const { return {m_text.data(), m_size}; }

  private:
    // A code of seven printable ASCII characters, as the data has them, goes out as it is;
    // false for any other, which Field takes.
    bool PlainCode(std::string_view code) {
        if (code.size() != 7) {
            return false;
        }
        std::uint32_t head;
        std::uint32_t tail;
        std::memcpy(&head, code.data(), 4);
        std::memcpy(&tail, code.data() + 3, 4);
        const std::uint64_t w = std::uint64_t{tail} << 32 | head;
        constexpr std::uint64_t kOnes = 0x0101010101010101ull;
        constexpr std::uint64_t kHigh = 0x8080808080808080ull;
        // A byte below 0x21, or one of 0x7F and above.
        const std::uint64_t low = (w - 0x21 * kOnes) & ~w & kHigh;
        const std::uint64_t high = (((w & ~kHigh) + kOnes) | w) & kHigh;
        if (low | high) {
            return false;
        }
        std::memcpy(m_text.data() + m_size, &head, 4);
        std::memcpy(m_text.data() + m_size + 3, &tail, 4);
        m_size += 7;
        return true;
    }

    // The field without the blanks at its ends, a control counting as one, and with every
    // control inside it a blank.
    void Field(std::string_view text) {
        const auto* p = reinterpret_cast<const unsigned char*>(text.data());
        std::size_t begin = 0;
        std::size_t end = text.size();
        std::size_t length = 0;
        // An empty last field leaves an ASCII blank at the end of many addresses.
        while (end && (p[end - 1] <= 0x20 || p[end - 1] == 0x7F)) {
            --end;
        }
        // Most fields begin and end in a character that is neither a blank nor a control.
        const bool plain =
            end && !MayStartBlank(p[0]) &&
            (p[end - 1] < 0x80 ? !MayStartBlank(p[end - 1])
                               : !(end >= 2 && p[end - 2] == 0xC2) &&
                                     !(end >= 3 && p[end - 3] >= 0xE1 && p[end - 3] <= 0xE3));
        while (!plain && begin < end && MayStartBlank(p[begin]) && IsBlankAt(p + begin, length)) {
            begin += length;
        }
        while (!plain && end > begin) {
            std::size_t at = end - 1;
            while (at > begin && (p[at] & 0xC0) == 0x80) {
                --at;
            }
            if (!MayStartBlank(p[at]) || !IsBlankAt(p + at, length)) {
                break;
            }
            end = at;
        }
        const std::string_view kept = text.substr(begin, end - begin);
        const std::size_t start = m_size;
        char* to = m_text.data() + start;
        bool control;
#if defined(__SSE2__)
        if (kept.size() >= 16) {
            control = CopyMayHoldControl(to, kept.data(), kept.size());
        } else
#endif
        {
            std::memcpy(to, kept.data(), kept.size());
            control = MayHoldControl(kept);
        }
        m_size += kept.size();
        if (control) {
            Blank(start);
        }
    }

    // Every control character from `from` on becomes a blank; a C1 control takes two bytes.
    void Blank(std::size_t from) {
        char* p = m_text.data();
        std::size_t to = from;
        for (std::size_t i = from; i < m_size; ++i) {
            const auto b = static_cast<unsigned char>(p[i]);
            const auto next = i + 1 < m_size ? static_cast<unsigned char>(p[i + 1]) : 0;
            if (b < 0x20 || b == 0x7F) {
                p[to++] = ' ';
            } else if (b == 0xC2 && next >= 0x80 && next < 0xA0) {
                p[to++] = ' ';
                ++i;
            } else {
                p[to++] = static_cast<char>(b);
            }
        }
        m_size = to;
    }

    // The lines are m_text's first m_size bytes; the rest is room.
    std::string m_text;
    std::size_t m_size = 0;
};

// The rows go out as the scan hands them over, in large writes.
class StandardOutput : public CRowSink {
  public:
    StandardOutput() : CRowSink(Form::Utf8) {}

    bool OnRow(const Text& code, const Text& address) override {
        m_lines.OnRow(code, address);
        return m_lines.Bytes() < kOutputBlock || Flush();
    }
    std::unique_ptr<CRowPart> NewPart() override { return std::make_unique<RowLines>(); }
    bool TakePart(CRowPart& part) override {
        return Flush() && Write(static_cast<RowLines&>(part).Lines());
    }

    // 0 once every row is out, else what stopped the writing.
    int Finish() {
        if (Flush() && std::fflush(stdout) != 0) {
            m_error = errno;
        }
        return m_error;
    }

  private:
    bool Write(std::string_view text) {
        if (m_error == 0 && std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) {
            m_error = errno;
        }
        return m_error == 0;
    }
    bool Flush() {
        const bool written = Write(m_lines.Lines());
        m_lines.Clear();
        return written;
    }

    RowLines m_lines;
    int m_error = 0;
};

int Usage(const char* problem) {
    std::fprintf(stderr, "posvia-find: %s\n%s", problem, kUsage);
    return kExitUsage;
}

} // namespace

int main(int argc, char** argv) {
    const char* data = nullptr;
    std::vector<const char*> operands;
    bool options = true;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (options && arg == "--") {
            options = false;
        } else if (options && (arg == "-h" || arg == "--help")) {
            std::fputs(kUsage, stdout);
            std::fputs(kHelp, stdout);
            return kExitRows;
        } else if (options && arg == "--version") {
            std::puts("posvia-find " POSVIA_VERSION);
            return kExitRows;
        } else if (options && arg == "--data") {
            if (++i == argc) {
                return Usage("--data needs a file");
            }
            data = argv[i];
        } else if (options && arg.starts_with("--data=")) {
            data = argv[i] + 7;
        } else if (options && arg.size() > 1 && arg[0] == '-') {
            return Usage(("unknown option " + ce::PrintableUtf8(arg)).c_str());
        } else {
            operands.push_back(argv[i]);
        }
    }
    if (operands.empty()) {
        return Usage("no query");
    }
    if (operands.size() > 1) {
        return Usage("one query only (quote a query with blanks)");
    }
    const std::u16string query = ce::Utf8ToUtf16(operands[0]);
    if (query.empty()) {
        return Usage("empty query");
    }
    if (data && !*data) {
        return Usage("--data needs a file");
    }

    // The file as the user named it, or the one beside the program, for the messages.
    std::string shown;
    CString path;
    if (data) {
        shown = ce::PrintableUtf8(data);
        std::error_code ec;
        std::filesystem::path native = std::filesystem::absolute(data, ec);
        path = ce::NativeToCePath(ec ? std::string(data) : native.string()).c_str();
    } else {
        path.Format(_T("%s\\posvia.csv"), static_cast<LPCTSTR>(GetAppDirectory()));
        // Beside a system install this may be the user's own copy.
        shown = ce::PrintableUtf8(ce::UserStore::ForReading(ce::CeToNativePath(path.str())));
    }

    // Room in the pipe for a large answer, so its reader does not hold the rows up.
    ce::WidenOutputPipe(std::size_t{1} << 20);
    // The rows leave in the sink's own blocks, one write each.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    StandardOutput out;
    const CPostalScanner::Result result = CPostalScanner(query.c_str()).Scan(path, out);
    if (!result.opened) {
        std::fprintf(stderr, "posvia-find: %s: cannot open: %s\n", shown.c_str(),
                     std::strerror(result.error));
        return kExitUnreadable;
    }
    int status = result.rows ? kExitRows : kExitNoMatch;
    if (int error = out.Finish()) {
        std::fprintf(stderr, "posvia-find: cannot write the rows: %s\n", std::strerror(error));
        status = kExitWriteError;
    } else if (!result.problem.empty()) {
        std::fprintf(stderr, "posvia-find: %s: cannot search to the end: %s\n", shown.c_str(),
                     result.problem.c_str());
        status = kExitUnreadable;
    } else if (result.readFailed) {
        std::fprintf(stderr, "posvia-find: %s: cannot read to the end\n", shown.c_str());
        status = kExitUnreadable;
    } else if (!result.rows) {
        std::fprintf(stderr, "posvia-find: %s: no dong holds \"%s\"\n", shown.c_str(),
                     ce::PrintableUtf8(operands[0]).c_str());
    }
    // The rows were the work; the process ends without taking anything down.
    std::fflush(stderr);
    std::_Exit(status);
}
