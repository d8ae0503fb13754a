// Where the time of one search request goes, phase by phase, in one process (best of N).
// Usage: SearchPhases DATA_FILE QUERY [RUNS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "Windows.h"
#include "kernel/CePath.h"
#include "lookup/CPostalFile.h"
#include "lookup/CPostalScanner.h"
#include "mfc/CListCtrl.h"
#include "null/NullDriver.h"
#include "tests/support/LineByLineSearch.h"

namespace {

// Returns the shortest of the runs in milliseconds, as outside disturbance can only add time.
// Whatever the phase builds and destroys inside its lambda is part of the figure. Callers pass at
// least 1; otherwise the starting 1e300 would come back.
double BestOf(int runs, const std::function<void()>& phase) {
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        auto start = std::chrono::steady_clock::now();
        phase();
        std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
    }
    return best;
}

// A two-column list view in a popup window of its own, without a parent and not shown. It lives as
// long as this object, so a phase that declares one also times the creation and destruction of the
// window.
struct List {
    CListCtrl ctrl;
    List() {
        ctrl.CreateEx(0, WC_LISTVIEW, u"", WS_POPUP | LVS_REPORT, 0, 0, 240, 320, NULL, 0);
        ctrl.InsertColumn(0, u"우편");
        ctrl.InsertColumn(1, u"주소");
    }
    ~List() { ctrl.DestroyWindow(); }
};

// Rows of the scan alone, without a list view.
struct CountRows : CRowSink {
    CountRows() : CRowSink(Form::Utf16) {}
    std::size_t rows = 0;
    bool OnRow(const Text&, const Text&) override {
        ++rows;
        return true;
    }
};

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: SearchPhases DATA_FILE QUERY [RUNS]\n");
        return 64;
    }
    std::u16string path = ce::NativeToCePath(argv[1]);
    std::u16string query = ce::Utf8ToUtf16(argv[2]);
    int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 10;
    InitCommonControls();
    // Message boxes go to a function that does nothing.
    ce::NullDriver::Instance().SetMessageBoxSink([](const ce::MessageBoxCall&) {});

    CountRows counted;
    double scan = BestOf(runs, [&] {
        // Counts afresh in each run, so the printed number belongs to one scan.
        counted.rows = 0;
        CPostalScanner(query.c_str()).Scan(path.c_str(), counted);
    });
    int rows = 0;
    // Each run fills a new list, so no run pays for clearing old rows. The row count kept from the
    // last run sets the loop lengths of the two list view phases below.
    double search = BestOf(runs, [&] {
        List list;
        CPostalFile(path.c_str()).Search(list.ctrl, query.c_str());
        rows = list.ctrl.GetItemCount();
    });
    double byLine = BestOf(runs, [&] {
        List list;
        test::SearchByLine(list.ctrl, path.c_str(), query.c_str());
    });
    // Filled once outside the timing, so the last phase measures reading and nothing else.
    List filled;
    CPostalFile(path.c_str()).Search(filled.ctrl, query.c_str());
    double insert = BestOf(runs, [&] {
        List list;
        // The same two fixed texts go into each row, which leaves scanning and decoding out of the
        // figure.
        for (int i = 0; i < rows; ++i) {
            list.ctrl.InsertItem(LVIF_TEXT, i, u"135-806", 0, 0, 0, 0);
            list.ctrl.SetItemText(i, 1, u"서울 강남구 역삼1동 (1∼6동)");
        }
    });
    double readBack = BestOf(runs, [&] {
        // The lengths are summed and the sum is tested, so the reads have a use and cannot be
        // optimised away. Rows without any text stop the program.
        std::size_t units = 0;
        for (int i = 0; i < rows; ++i) {
            units += filled.ctrl.GetItemText(i, 0).GetLength();
            units += filled.ctrl.GetItemText(i, 1).GetLength();
        }
        if (units == 0 && rows > 0) {
            std::abort();
        }
    });
    std::printf("phases for %s, %s: %zu rows scanned, %d rows listed; best of %d runs, ms\n",
                argv[1], argv[2], counted.rows, rows, runs);
    std::printf("%9.2f  scan: read, check, find, decode and parse, rows to a counter\n", scan);
    std::printf("%9.2f  Search: scan, parse, insert the rows into the list view\n", search);
    std::printf("%9.2f  SearchByLine: the same with fgetws, line buffer by line buffer\n", byLine);
    std::printf("%9.2f  list view alone: InsertItem and SetItemText for as many rows\n", insert);
    std::printf("%9.2f  list view alone: GetItemText of both columns of every row\n", readBack);
    return 0;
}
