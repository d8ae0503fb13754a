// The search against the record loop it stands for, row for row and message for message:
// the first byte gives the query's length, the query follows, the rest is the data file.
#include <string>
#include <vector>

#include "Windows.h"
#include "fuzz/FuzzSupport.h"
#include "lookup/CPostalFile.h"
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
    if (Run(path, query, false) != Run(path, query, true)) {
        std::abort();
    }
    return 0;
}
