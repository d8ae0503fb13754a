// A result list on the null driver and the rows and message boxes of one search.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Windows.h"
#include "lookup/CPostalFile.h"
#include "mfc/CListCtrl.h"
#include "null/NullDriver.h"
#include "support/LineByLineSearch.h"

namespace test {

struct Row {
    std::u16string code;
    std::u16string address;
    bool operator==(const Row&) const = default;
};

// GoogleTest finds this through the namespace of Row, and a failure shows readable UTF-8 in place
// of char16_t values.
inline void PrintTo(const Row& row, std::ostream* os) {
    *os << ce::Utf16ToUtf8(row.code) << " | " << ce::Utf16ToUtf8(row.address);
}

// Equality covers the return value, the rows in list order and the message texts, so one
// comparison checks a whole search.
struct Outcome {
    BOOL result = FALSE;
    std::vector<Row> rows;
    std::vector<std::u16string> messages;
    bool operator==(const Outcome&) const = default;
};

// Gives the number of rows and not the rows themselves, as a search can fill the list with
// thousands.
inline void PrintTo(const Outcome& o, std::ostream* os) {
    *os << "result " << o.result << ", " << o.rows.size() << " rows, messages:";
    for (const auto& m : o.messages) {
        *os << " [" << ce::Utf16ToUtf8(m) << "]";
    }
}

enum class Way { Fast, ByLine };

// Runs one search request into a fresh list, as the main dialog does.
inline Outcome RunSearch(const std::u16string& path, const std::u16string& query,
                         Way way = Way::Fast) {
    // The driver is shared by the whole process: without the reset, message boxes of an earlier
    // run would count as this one's.
    ce::NullDriver::Instance().Reset();
    InitCommonControls();
    CListCtrl list;
    EXPECT_TRUE(list.CreateEx(0, WC_LISTVIEW, u"", WS_POPUP | LVS_REPORT, 0, 0, 240, 320, NULL, 0));
    list.InsertColumn(0, u"우편");
    list.InsertColumn(1, u"주소");
    Outcome outcome;
    {
        CPostalFile file(path.c_str());
        outcome.result = way == Way::Fast ? file.Search(list, query.c_str())
                                          : SearchByLine(list, path.c_str(), query.c_str());
    }
    for (int i = 0; i < list.GetItemCount(); ++i) {
        outcome.rows.push_back({list.GetItemText(i, 0).str(), list.GetItemText(i, 1).str()});
    }
    for (const auto& box : ce::NullDriver::Instance().MessageBoxes()) {
        outcome.messages.push_back(box.text);
        // Outcome keeps only the text of a box, so a wrong icon has to fail here.
        EXPECT_EQ(box.type & MB_ICONMASK, static_cast<UINT>(MB_ICONEXCLAMATION));
    }
    list.DestroyWindow();
    return outcome;
}

} // namespace test
