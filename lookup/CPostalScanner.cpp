#include "lookup/CPostalScanner.h"

#include <algorithm>
#include <optional>
#include <string>

#include "Windows.h"
#include "crt/ByteSearch.h"
#include "crt/LineFinder.h"
#include "crt/TextFileScanner.h"

namespace {

constexpr std::size_t kLineChars = 80;

// The query in the file's own encoding, so that only lines holding it are decoded.
class QueryFinder : public ce::LineFinder {
  public:
    explicit QueryFinder(std::u16string_view query) : m_query(query) {}

    bool Prepare(ce::TextDecoder& decoder, std::string_view sample) override {
        m_search.reset();
        if (m_query.empty() || !FoundByEncoding(m_query)) {
            return false;
        }
        const ce::TextEncoding encoding = decoder.Encoding();
        if (encoding == ce::TextEncoding::Utf16LE || encoding == ce::TextEncoding::Utf16BE) {
            return true;
        }
        std::string encoded;
        if (!decoder.Encode(m_query, encoded)) {
            return false;
        }
        m_search.emplace(std::move(encoded), sample.data(), sample.size());
        return true;
    }

    const char* Find(const char* from, const char* end) const override {
        return m_search->Find(from, end);
    }

    const char16_t* Find(const char16_t* from, const char16_t* end) const override {
        std::u16string_view hay(from, static_cast<std::size_t>(end - from));
        std::size_t at = hay.find(m_query);
        return at == std::u16string_view::npos ? nullptr : from + at;
    }

  private:
    std::u16string_view m_query;
    std::optional<ce::ByteSearch> m_search;
};

// Parses one line buffer in place; TRUE, with the row's texts, when its dong holds the query.
BOOL MatchLine(LPTSTR line, LPCTSTR query, CString& code, CString& address) {
    // Where each comma was, by its count; slot 0 takes the other characters. No branch per
    // comma, as they come at no steady place.
    LPTSTR commaAt[6] = {};
    int commas = 0;
    LPTSTR p = line;
    for (; *p && commas < 5; ++p) {
        const TCHAR c = *p;
        const int comma = c == _T(',');
        commas += comma;
        commaAt[comma ? commas : 0] = p;
        *p = comma ? _T(' ') : c;
    }
    if (commas == 5) {
        *p = 0;
    }
    if (commas < 4) {
        return FALSE;
    }
    LPTSTR dong = commaAt[3] + 1;
    int dongLength = static_cast<int>(commaAt[4] - dong);
    // The dong field alone, for the moment of the search.
    TCHAR after = dong[dongLength];
    dong[dongLength] = 0;
    BOOL found = wcsstr(dong, query) != NULL;
    dong[dongLength] = after;
    if (!found) {
        return FALSE;
    }
    // The scan stopped at the terminator of the cut text.
    int length = static_cast<int>(p - line);
    code.SetString(line, length < 7 ? length : 7);
    if (length < 10) {
        address.Empty();
    } else {
        address.SetString(line + 8, length - 9);
    }
    return TRUE;
}

} // namespace

CPostalScanner::CPostalScanner(LPCTSTR query) : m_strQuery(query) {}

BOOL CPostalScanner::Scan(LPCTSTR path, CRowSink& sink) const {
    QueryFinder finder(m_strQuery.str());
    CString code;
    CString address;
    // MatchLine reads no further than the terminator after the piece.
    TCHAR buffer[kLineChars + 1];
    std::size_t held = 0;
    auto parse = [&]() {
        buffer[held] = 0;
        held = 0;
        if (MatchLine(buffer, m_strQuery, code, address)) {
            sink.OnRow(code, address);
        }
    };
    // Lines longer than the line buffer are parsed piece by piece, as fgetws hands them out;
    // a piece may span the parts a very long line comes in.
    auto onLine = [&](std::u16string_view line, bool more) {
        while (!line.empty()) {
            std::size_t take = std::min(line.size(), kLineChars - held);
            std::copy(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(take),
                      buffer + held);
            held += take;
            line.remove_prefix(take);
            if (held == kLineChars) {
                parse();
            }
        }
        if (!more && held > 0) {
            parse();
        }
    };
    return ce::TextFileScanner::Scan(path, &finder, onLine) ? TRUE : FALSE;
}
