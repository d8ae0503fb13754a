// Fill, sort and paint the 29,627 rows "동" finds: the program's list (CSortListCtrl on our list
// view and the Qt driver) beside a plain QTreeWidget doing the same three things.
// Usage: ListFillSortPaintQt [posvia.csv] [runs]
#include <QHeaderView>
#include <QImage>
#include <QPixmap>
#include <QTreeWidget>

#include <cstdlib>
#include <filesystem>

#include "bench/QtBenchSupport.h"
#include "gdi/GdiCore.h"
#include "kernel/CePath.h"
#include "listctrl/CSortListCtrl.h"
#include "qt/QtDriver.h"
#include "qt/QtFontCache.h"

namespace {

constexpr int kListId = 1002;
constexpr int kWidth = 240;
constexpr int kHeight = 250;
constexpr int kExpectedRows = 29627;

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
            n += (line[x] & 0xFFFFFF) == (colour & 0xFFFFFF);
        }
    }
    return n;
}

class OursBench {
  public:
    bool Open() {
        InitCommonControls();
        if (!m_parent.CreateEx(0, AfxRegisterWndClass(0), u"bench", WS_POPUP | WS_VISIBLE, 0, 0,
                               kWidth, 320, NULL, 0)) {
            return false;
        }
        HWND list = CreateWindowExW(
            0, WC_LISTVIEWW, u"", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | LVS_REPORT, 0, 0,
            kWidth, kHeight, m_parent.m_hWnd,
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(kListId)), NULL, NULL);
        if (list == NULL || !m_list.SubclassWindow(list)) {
            return false;
        }
        // As the main dialog's OnInitDialog sets it up.
        m_list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP);
        m_list.SetHeaderColors(0x00C8FFC8, 0x00000000);
        m_list.SetColumnCount(2);
        m_list.SetRowBkColors(0x00FFFFFF, 0x00E6E6E6);
        m_list.SetRowTextColors(0x00000000, 0x00000000);
        m_list.InsertColumn(0, _T("우편"), LVCFMT_LEFT, 50);
        m_list.SetColumnSortKind(0, SORTKIND_TEXT);
        m_list.InsertColumn(1, _T("주소"), LVCFMT_LEFT, 200);
        m_list.SetColumnSortKind(1, SORTKIND_TEXT);
        m_widget = ce::QtDriver::WidgetOf(list);
        return m_widget != nullptr;
    }
    void Close() { m_parent.DestroyWindow(); }

    void Run(const std::vector<bench::Row>& rows, Times& times) {
        m_list.DeleteAllItems();
        m_list.SetColumnSortKind(1, SORTKIND_TEXT);
        QApplication::processEvents();

        auto t0 = bench::Clock::now();
        // As CPostalFile::Search adds each row.
        for (std::size_t i = 0; i < rows.size(); i++) {
            m_list.InsertItem(LVIF_TEXT, static_cast<int>(i),
                              static_cast<LPCTSTR>(rows[i].code.c_str()), 0, 0, 0, 0);
            m_list.SetItemText(static_cast<int>(i), 1,
                               static_cast<LPCTSTR>(rows[i].address.c_str()));
        }
        auto t1 = bench::Clock::now();
        // A tap on the caption "주소", as the list view tells its parent.
        NMLISTVIEW nm{};
        nm.hdr.hwndFrom = m_list.m_hWnd;
        nm.hdr.idFrom = kListId;
        nm.hdr.code = LVN_COLUMNCLICK;
        nm.iItem = -1;
        nm.iSubItem = 1;
        m_parent.SendMessage(WM_NOTIFY, kListId, reinterpret_cast<LPARAM>(&nm));
        auto t2 = bench::Clock::now();
        m_grab = m_widget->grab();
        auto t3 = bench::Clock::now();

        times.fill.push_back(bench::MsBetween(t0, t1));
        times.sort.push_back(bench::MsBetween(t1, t2));
        times.paint.push_back(bench::MsBetween(t2, t3));
    }

    bool Check(const std::vector<bench::Row>& rows, std::string& why) {
        if (m_list.GetItemCount() != static_cast<int>(rows.size())) {
            why = "row count";
            return false;
        }
        for (int i = 1; i < m_list.GetItemCount(); i++) {
            if (std::u16string_view(static_cast<LPCTSTR>(m_list.GetItemText(i - 1, 1))) >
                std::u16string_view(static_cast<LPCTSTR>(m_list.GetItemText(i, 1)))) {
                why = "not sorted at row " + std::to_string(i);
                return false;
            }
        }
        if (m_grab.size() != QSize(kWidth, kHeight) ||
            CountPixels(m_grab, qRgb(0xE6, 0xE6, 0xE6)) == 0) {
            why = "the grab shows no rows";
            return false;
        }
        return true;
    }

  private:
    CWnd m_parent;
    CSortListCtrl m_list;
    QWidget* m_widget = nullptr;
    QPixmap m_grab;
};

class TreeBench {
  public:
    TreeBench() {
        m_tree.setColumnCount(2);
        m_tree.setHeaderLabels({QString::fromUtf8("우편"), QString::fromUtf8("주소")});
        m_tree.setColumnWidth(0, 50);
        m_tree.setColumnWidth(1, 200);
        m_tree.setRootIsDecorated(false);
        m_tree.setUniformRowHeights(true);
        m_tree.setAlternatingRowColors(true);
        QFont font("Arial");
        font.setPixelSize(11);
        m_tree.setFont(font);
        m_tree.setGeometry(260, 0, kWidth, kHeight);
        m_tree.show();
    }

    void Run(const std::vector<bench::Row>& rows, Times& times) {
        m_tree.clear();
        QApplication::processEvents();

        auto t0 = bench::Clock::now();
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
        if (m_grab.size() != QSize(kWidth, kHeight)) {
            why = "grab size";
            return false;
        }
        return true;
    }

  private:
    QTreeWidget m_tree;
    QPixmap m_grab;
};

} // namespace

int main(int argc, char** argv) {
    std::string data = argc > 1 ? argv[1] : "posvia.csv";
    int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }

    std::u16string cePath = ce::NativeToCePath(std::filesystem::absolute(data).string());
    auto s0 = bench::Clock::now();
    std::vector<bench::Row> rows =
        bench::SearchRows(static_cast<LPCTSTR>(cePath.c_str()), _T("동"));
    double searchMs = bench::MsBetween(s0, bench::Clock::now());
    if (rows.size() != static_cast<std::size_t>(kExpectedRows)) {
        std::fprintf(stderr, "warning: \"동\" matched %zu rows, not %d\n", rows.size(),
                     kExpectedRows);
    }
    if (rows.empty()) {
        return 1;
    }

    QApplication app(argc, argv);
    // As the program starts: Qt's own widgets in the device's font.
    QApplication::setFont(ce::QtFontCache::Make(ce::SystemLogFont()));
    ce::QtDriver driver;
    ce::SetDriver(&driver);

    OursBench ours;
    if (!ours.Open()) {
        std::fprintf(stderr, "cannot create the list\n");
        return 1;
    }
    TreeBench tree;
    Times oursTimes, treeTimes;
    // One unmeasured round each first, then the two in turn.
    Times warm;
    ours.Run(rows, warm);
    tree.Run(rows, warm);
    for (int i = 0; i < runs; i++) {
        ours.Run(rows, oursTimes);
        tree.Run(rows, treeTimes);
    }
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
                rows.size(), searchMs, kWidth, kHeight, qPrintable(QApplication::platformName()));
    bench::PrintHeader("fill, sort by 주소, paint one screen", runs);
    bench::PrintRow("fill (insert + text of each row)", bench::Median(oursTimes.fill),
                    bench::Median(treeTimes.fill));
    bench::PrintRow("sort (caption tap / sortItems)", bench::Median(oursTimes.sort),
                    bench::Median(treeTimes.sort));
    bench::PrintRow("paint one screen (grab)", bench::Median(oursTimes.paint),
                    bench::Median(treeTimes.paint));
    std::printf("aim: ours no slower than QTreeWidget in each step (ratio <= 1)\n");

    ours.Close();
    ce::SetDriver(nullptr);
    return status;
}
