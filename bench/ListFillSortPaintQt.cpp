// Fill, sort and paint the 29,627 rows "동" finds: the program's list (CSortListCtrl on our list
// view and the Qt driver) beside a plain QTreeWidget doing the same three things.
// Usage: ListFillSortPaintQt [posvia.csv] [runs]
#include <QHeaderView>
#include <QImage>
#include <QPixmap>
#include <QTimer>
#include <QTreeWidget>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <unistd.h>

#include "app/CSearchDlg.h"
#include "bench/QtBenchSupport.h"
#include "gdi/GdiCore.h"
#include "kernel/CePath.h"
#include "qt/QtDriver.h"
#include "qt/QtFontCache.h"
#include "res/resource.h"

namespace fs = std::filesystem;

namespace {

// Another count only gives a warning in main, so other data files can still be timed.
constexpr int kExpectedRows = 29627;

// One entry per round in each vector, in milliseconds; Measure reduces them to medians.
struct Times {
    std::vector<double> fill, sort, paint;
};

// Rows painted in the grab: the even rows' background of the main dialog's colours.
int CountPixels(const QPixmap& pixmap, QRgb colour) {
    QImage image = pixmap.toImage().convertToFormat(QImage::Format_RGB32);
    int n = 0;
    for (int y = 0; y < image.height(); y++) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); x++) {
            // The mask drops the top byte, which holds no colour in Format_RGB32; a match adds 1.
            n += (line[x] & 0xFFFFFF) == (colour & 0xFFFFFF);
        }
    }
    return n;
}

// The main dialog itself: its own OnInitDialog sets up the list the rows go into.
class BenchDlg : public CSearchDlg {
  public:
    // m_list is protected in CSearchDlg, so deriving from it is what gives the benchmark access.
    CSortListCtrl& List() { return m_list; }
};

// Times the program's list inside the live dialog. Open must succeed before Size, Run or Check is
// called, because they use the widget it finds.
class OursBench {
  public:
    explicit OursBench(BenchDlg& dlg) : m_dlg(dlg) {}

    bool Open() {
        m_widget = ce::QtDriver::WidgetOf(m_dlg.List().m_hWnd);
        return m_widget != nullptr;
    }
    QSize Size() const { return m_widget->size(); }

    void Run(const std::vector<bench::Row>& rows, Times& times) {
        CSortListCtrl& list = m_dlg.List();
        // Emptying the list and handling the events that follow happen before the clock starts, so
        // the previous round's leftovers are not timed as fill.
        list.DeleteAllItems();
        list.SetColumnSortKind(1, SORTKIND_TEXT);
        QApplication::processEvents();

        auto t0 = bench::Clock::now();
        // As CPostalFile::Search adds each row.
        for (std::size_t i = 0; i < rows.size(); i++) {
            list.InsertItem(LVIF_TEXT, static_cast<int>(i),
                            static_cast<LPCTSTR>(rows[i].code.c_str()), 0, 0, 0, 0);
            list.SetItemText(static_cast<int>(i), 1, static_cast<LPCTSTR>(rows[i].address.c_str()));
        }
        auto t1 = bench::Clock::now();
        // A tap on the caption "주소", as the list view tells the dialog.
        NMLISTVIEW nm{};
        nm.hdr.hwndFrom = list.m_hWnd;
        nm.hdr.idFrom = IDC_RESULTS;
        nm.hdr.code = LVN_COLUMNCLICK;
        // A caption click concerns no row, so the item is -1 and the column goes in iSubItem.
        nm.iItem = -1;
        nm.iSubItem = 1;
        // SendMessage returns only when the notification has been handled, so the sort lies wholly
        // between t1 and t2.
        m_dlg.SendMessage(WM_NOTIFY, IDC_RESULTS, reinterpret_cast<LPARAM>(&nm));
        auto t2 = bench::Clock::now();
        // grab() renders the widget into a pixmap at once, so no wait for the event loop is
        // counted. The pixmap is kept for Check.
        m_grab = m_widget->grab();
        auto t3 = bench::Clock::now();

        times.fill.push_back(bench::MsBetween(t0, t1));
        times.sort.push_back(bench::MsBetween(t1, t2));
        times.paint.push_back(bench::MsBetween(t2, t3));
    }

    // Looks at what the last round left behind, outside the timed steps: the row count, the order
    // of the address column and the picture.
    bool Check(const std::vector<bench::Row>& rows, std::string& why) {
        CSortListCtrl& list = m_dlg.List();
        if (list.GetItemCount() != static_cast<int>(rows.size())) {
            why = "row count";
            return false;
        }
        for (int i = 1; i < list.GetItemCount(); i++) {
            // Compares neighbours by UTF-16 code unit, and equal addresses pass. The views point
            // into temporary strings that live until the end of the whole condition, so they must
            // not be stored for later use.
            if (std::u16string_view(static_cast<LPCTSTR>(list.GetItemText(i - 1, 1))) >
                std::u16string_view(static_cast<LPCTSTR>(list.GetItemText(i, 1)))) {
                why = "not sorted at row " + std::to_string(i);
                return false;
            }
        }
        // The pixmap's size is in device pixels, so this match expects a pixel ratio of 1. At
        // least one pixel in the even rows' grey shows that rows were drawn.
        if (m_grab.size() != Size() || CountPixels(m_grab, qRgb(0xE6, 0xE6, 0xE6)) == 0) {
            why = "the grab shows no rows";
            return false;
        }
        return true;
    }

  private:
    BenchDlg& m_dlg;
    QWidget* m_widget = nullptr;
    QPixmap m_grab;
};

// The yardstick: a stock tree with the same columns and size, put through the same rounds as
// OursBench.
class TreeBench {
  public:
    explicit TreeBench(QSize size) {
        m_tree.setColumnCount(2);
        m_tree.setHeaderLabels({QString::fromUtf8("우편"), QString::fromUtf8("주소")});
        m_tree.setColumnWidth(0, 50);
        m_tree.setColumnWidth(1, 200);
        m_tree.setRootIsDecorated(false);
        // Lets the tree take one row's height for all, instead of measuring each of the rows.
        m_tree.setUniformRowHeights(true);
        m_tree.setAlternatingRowColors(true);
        QFont font("Arial");
        font.setPixelSize(11);
        m_tree.setFont(font);
        m_tree.setGeometry(260, 0, size.width(), size.height());
        m_tree.show();
    }

    void Run(const std::vector<bench::Row>& rows, Times& times) {
        m_tree.clear();
        QApplication::processEvents();

        auto t0 = bench::Clock::now();
        // The items are built without a parent and handed over in one call, so the tree handles a
        // single insertion. It then owns them, and clear() in the next round deletes them.
        QList<QTreeWidgetItem*> items;
        items.reserve(qsizetype(rows.size()));
        for (const bench::Row& row : rows) {
            auto* item = new QTreeWidgetItem();
            item->setText(0, QString::fromUtf16(row.code.data(), qsizetype(row.code.size())));
            item->setText(1, QString::fromUtf16(row.address.data(), qsizetype(row.address.size())));
            items.append(item);
        }
        m_tree.addTopLevelItems(items);
        auto t1 = bench::Clock::now();
        m_tree.sortItems(1, Qt::AscendingOrder);
        auto t2 = bench::Clock::now();
        m_grab = m_tree.grab();
        auto t3 = bench::Clock::now();

        times.fill.push_back(bench::MsBetween(t0, t1));
        times.sort.push_back(bench::MsBetween(t1, t2));
        times.paint.push_back(bench::MsBetween(t2, t3));
    }

    bool Check(const std::vector<bench::Row>& rows, std::string& why) {
        if (m_tree.topLevelItemCount() != static_cast<int>(rows.size())) {
            why = "row count";
            return false;
        }
        if (m_grab.size() != m_tree.size()) {
            why = "grab size";
            return false;
        }
        return true;
    }

  private:
    QTreeWidget m_tree;
    QPixmap m_grab;
};

// Both lists in turn, one unmeasured round each first; prints the figures.
int Measure(BenchDlg& dlg, const std::vector<bench::Row>& rows, int runs, double searchMs) {
    OursBench ours(dlg);
    if (!ours.Open()) {
        std::fprintf(stderr, "the main dialog's list has no Qt widget\n");
        return 1;
    }
    // The tree takes the size of the program's list, so both paint the same area.
    TreeBench tree(ours.Size());
    Times oursTimes, treeTimes;
    // Takes the times of the first round of each, which are never printed; first-use costs such as
    // loading glyphs fall there.
    Times warm;
    ours.Run(rows, warm);
    tree.Run(rows, warm);
    // The two alternate, so a slow spell of the machine tends to hit both and not just one.
    for (int i = 0; i < runs; i++) {
        ours.Run(rows, oursTimes);
        tree.Run(rows, treeTimes);
    }
    // A failed check sets the exit status, but the figures are printed all the same.
    std::string why;
    int status = 0;
    if (!ours.Check(rows, why)) {
        std::fprintf(stderr, "ours: %s\n", why.c_str());
        status = 1;
    }
    if (!tree.Check(rows, why)) {
        std::fprintf(stderr, "QTreeWidget: %s\n", why.c_str());
        status = 1;
    }

    std::printf("List view: %zu rows of \"동\" (search of the data file once: %.1f ms), %dx%d, "
                "platform %s\n",
                rows.size(), searchMs, ours.Size().width(), ours.Size().height(),
                qPrintable(QApplication::platformName()));
    bench::PrintHeader("fill, sort by 주소, paint one screen", runs);
    bench::PrintRow("fill (insert + text of each row)", bench::Median(oursTimes.fill),
                    bench::Median(treeTimes.fill));
    bench::PrintRow("sort (caption tap / sortItems)", bench::Median(oursTimes.sort),
                    bench::Median(treeTimes.sort));
    bench::PrintRow("paint one screen (grab)", bench::Median(oursTimes.paint),
                    bench::Median(treeTimes.paint));
    std::printf("aim: ours no slower than QTreeWidget in each step (ratio <= 1)\n");
    return status;
}

} // namespace

int main(int argc, char** argv) {
    std::string data = argc > 1 ? argv[1] : "posvia.csv";
    // Text that is not a number reads as 0 and is raised to 1 run. With the default of 7 the
    // median is the fourth value in order.
    int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
    // QApplication picks its platform when constructed, so this has to come first. A value already
    // in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }

    std::u16string cePath = ce::NativeToCePath(fs::absolute(data).string());
    // The file is searched once and the rows are reused in every round, so reading it is no part
    // of the fill times.
    auto s0 = bench::Clock::now();
    std::vector<bench::Row> rows =
        bench::SearchRows(static_cast<LPCTSTR>(cePath.c_str()), _T("동"));
    double searchMs = bench::MsBetween(s0, bench::Clock::now());
    if (rows.size() != static_cast<std::size_t>(kExpectedRows)) {
        std::fprintf(stderr, "warning: \"동\" matched %zu rows, not %d\n", rows.size(),
                     kExpectedRows);
    }
    // Without rows there is nothing to sort or paint.
    if (rows.empty()) {
        return 1;
    }

    // A folder of its own as the program's, so the dialog reads no one's history.
    fs::path dir = fs::temp_directory_path() / ("posvia-bench-" + std::to_string(getpid()));
    fs::create_directories(dir);
    // Has to be set before the dialog opens, since OnInitDialog builds the history path and reads
    // that file.
    ce::SetModulePathForTest((dir / "posvia").string());

    QApplication app(argc, argv);
    // As the program starts: Qt's own widgets in the device's font.
    QApplication::setFont(ce::QtFontCache::Make(ce::SystemLogFont()));
    ce::QtDriver driver;
    // Set before the dialog is made, so that its windows get the Qt widgets OursBench looks for.
    ce::SetDriver(&driver);
    int status = 1;
    {
        BenchDlg dlg;
        // DoModal blocks until the dialog closes, so the measuring has to run from a timer inside
        // its loop. While the window does not exist yet, the function tries again every 10 ms.
        std::function<void()> start = [&] {
            if (dlg.m_hWnd == NULL) {
                QTimer::singleShot(10, start);
                return;
            }
            status = Measure(dlg, rows, runs, searchMs);
            // Posted, so the dialog closes after this function has returned. IDCANCEL also avoids
            // OnOK, which would write the history file.
            PostMessageW(dlg.m_hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        };
        QTimer::singleShot(0, start);
        dlg.DoModal();
    }
    // The driver is a local of main, so it is unhooked before it is destroyed, and after the
    // dialog has gone.
    ce::SetDriver(nullptr);
    std::error_code ignored;
    // The error_code form does not throw; a folder that cannot be removed leaves the exit status
    // as it was.
    fs::remove_all(dir, ignored);
    return status;
}
