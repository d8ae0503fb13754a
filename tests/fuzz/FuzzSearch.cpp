// The search against the record loop it stands for, row for row and message for message:
// the first byte gives the query's length and the scanner's reading, the query follows, the
// rest is the data file.
#include <string>
#include <vector>

#include "Windows.h"
#include "fuzz/FuzzSupport.h"
#include "kernel/CePath.h"
#include "kernel/Utf.h"
#include "lookup/CPostalFile.h"
#include "lookup/CPostalScanner.h"
#include "mfc/CListCtrl.h"
#include "null/NullDriver.h"
#include "support/LineByLineSearch.h"

namespace {

struct Outcome {
    BOOL result = FALSE;
    std::vector<std::u16string> cells;
    std::vector<std::u16string> messages;
    bool operator==(const Outcome&) const = default;
};

Outcome Run(const std::u16string& path, const std::u16string& query, bool byLine) {
    ce::NullDriver::Instance().Reset();
    CListCtrl list;
    list.CreateEx(0, WC_LISTVIEW, u"", WS_POPUP | LVS_REPORT, 0, 0, 240, 320, NULL, 0);
    list.InsertColumn(0, u"우편");
    list.InsertColumn(1, u"주소");
    Outcome outcome;
    {
        CPostalFile file(path.c_str());
        outcome.result = byLine ? test::SearchByLine(list, path.c_str(), query.c_str())
                                : file.Search(list, query.c_str());
    }
    for (int i = 0; i < list.GetItemCount(); ++i) {
        outcome.cells.push_back(list.GetItemText(i, 0).str());
        outcome.cells.push_back(list.GetItemText(i, 1).str());
    }
    for (const auto& box : ce::NullDriver::Instance().MessageBoxes()) {
        outcome.messages.push_back(box.text);
    }
    list.DestroyWindow();
    return outcome;
}

// The scanner's own rows in UTF-8, as a tuning shares out the work, in the list's cell order.
std::vector<std::u16string> Scanned(const std::u16string& path, const std::u16string& query,
                                    const CPostalScanner::Tuning& tuning) {
    struct Cells : CRowSink {
        Cells() : CRowSink(Form::Utf8) {}
        std::vector<std::u16string> cells;
        bool OnRow(const Text& code, const Text& address) override {
            for (std::string_view text : {code.utf8, address.utf8}) {
                if (!ce::IsValidUtf8(text.data(), text.size())) {
                    std::abort();
                }
                cells.push_back(ce::Utf8ToUtf16(text));
            }
            return true;
        }
    };
    CPostalScanner scanner(query.c_str());
    scanner.SetTuning(tuning);
    Cells rows;
    scanner.Scan(path.c_str(), rows);
    return rows.cells;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::ScratchFile file;
    static bool ready = (InitCommonControls(), true);
    (void)ready;
    if (size < 2) {
        return 0;
    }
    std::size_t queryBytes = std::min<std::size_t>(data[0] % 8 + 1, size - 1);
    std::u16string query =
        fuzz::ReferenceUtf8(std::string_view(reinterpret_cast<const char*>(data) + 1, queryBytes));
    query.resize(query.find(u'\0') == std::u16string::npos ? query.size() : query.find(u'\0'));
    if (query.empty()) {
        return 0;
    }
    const char16_t* path = file.Write(std::string_view(
        reinterpret_cast<const char*>(data) + 1 + queryBytes, size - 1 - queryBytes));
    const Outcome expected = Run(path, query, true);
    if (Run(path, query, false) != expected) {
        std::abort();
    }
    // And the scanner's UTF-8 rows, read whole or streamed on threads as the first byte says.
    using Reading = CPostalScanner::Reading;
    const CPostalScanner::Tuning tuning = data[0] & 8
                                              ? CPostalScanner::Tuning{97, 3, Reading::Streamed}
                                              : CPostalScanner::Tuning{0, 0, Reading::Whole};
    if (Scanned(path, query, tuning) != expected.cells) {
        std::abort();
    }
    return 0;
}
