// The main dialog on the Qt driver: a tap on "검색" with "동" until the filled list has been
// painted, and a tap on the caption "주소" until the sorted rows have been painted, beside a
// plain Qt dialog with a QTreeWidget doing the same with the same search.
// Usage: SearchDialogQt [posvia.csv] [runs]
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <cstdlib>
#include <filesystem>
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

// The number of rows both lists must hold before a search counts as finished. With data that gives
// another number for this query the condition stays false, and the 300 s timer in main ends the
// process.
constexpr int kExpectedRows = 29627;
// The pause between a recorded paint and the next step, so that work still queued from one step
// does not fall into the time of the next.
constexpr int kSettleMs = 30;

// One entry per counted round in each vector, at the same index. Within a round total is toPaint
// plus paint: a tap at 0 ms, a paint from 40 to 52 ms gives 52, 40 and 12.
struct Figures {
    std::vector<double> total, toPaint, paint;
    void Add(bench::Clock::time_point tap, bench::Clock::time_point start,
             bench::Clock::time_point end) {
        total.push_back(bench::MsBetween(tap, end));
        toPaint.push_back(bench::MsBetween(tap, start));
        paint.push_back(bench::MsBetween(start, end));
    }
};

// What the list view has been asked since the last tap, seen from in front of its procedure.
struct ListSpy {
    // The procedure the list view had before Start replaced it. SpyProc passes each message on to
    // it, so the control behaves as it would without the spy.
    WNDPROC next = nullptr;
    bool cleared = false;
    bool sorted = false;
};
ListSpy g_spy;

LRESULT CALLBACK SpyProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // The real procedure runs first and the flags are set afterwards. A flag therefore means that
    // the clearing or sorting is done, and a paint from inside the call is not taken for the final
    // one.
    LRESULT result = CallWindowProcW(g_spy.next, hwnd, msg, wParam, lParam);
    if (msg == LVM_DELETEALLITEMS) {
        g_spy.cleared = true;
    } else if (msg == LVM_SORTITEMS) {
        g_spy.sorted = true;
    }
    return result;
}

// The plain Qt dialog: the same controls where the main dialog has them, a QTreeWidget for
// the list, and the search through the same CPostalFile::Search.
class PeerDialog : public QDialog {
  public:
    // The sink has two callbacks: the first makes a row item with its text for column 0, the
    // second fills in a further column. Rows gather in m_items, outside the tree. Both callbacks
    // use m_items, which is constructed after m_sink; that works because they are first called
    // from OnSearch.
    PeerDialog(const std::u16string& cePath, QRect combo, QRect button, QRect list, QSize size)
        : m_path(cePath), m_sink(
                              [this](int index, LPCTSTR text) {
                                  auto* item = new QTreeWidgetItem();
                                  item->setText(0, QString::fromUtf16(text));
                                  m_items.insert(index, item);
                              },
                              [this](int index, int subItem, LPCTSTR text) {
                                  // A text for a row that was not inserted is dropped instead of
                                  // reading past the list.
                                  if (index >= 0 && index < m_items.size()) {
                                      m_items[index]->setText(subItem, QString::fromUtf16(text));
                                  }
                              }) {
        setWindowTitle(QString::fromUtf8("포스비아"));
        resize(size);
        m_combo = new QComboBox(this);
        m_combo->setEditable(true);
        m_combo->setGeometry(combo);
        m_button = new QPushButton(QString::fromUtf8("검색"), this);
        m_button->setGeometry(button);
        m_button->setDefault(true);
        m_tree = new QTreeWidget(this);
        m_tree->setGeometry(list);
        m_tree->setColumnCount(2);
        m_tree->setHeaderLabels({QString::fromUtf8("우편"), QString::fromUtf8("주소")});
        m_tree->setColumnWidth(0, 50);
        m_tree->setColumnWidth(1, 200);
        m_tree->setRootIsDecorated(false);
        // Lets Qt take one row's height for the whole tree instead of measuring each row, which
        // matters with nearly 30000 of them.
        m_tree->setUniformRowHeights(true);
        m_tree->setAlternatingRowColors(true);
        m_tree->header()->setSectionsClickable(true);
        QFont font("Arial");
        font.setPixelSize(11);
        m_tree->setFont(font);
        connect(m_button, &QPushButton::clicked, this, [this] { OnSearch(); });
        connect(m_tree->header(), &QHeaderView::sectionClicked, this,
                [this](int column) { OnSort(column); });
    }

    QComboBox* Combo() const { return m_combo; }
    QPushButton* Button() const { return m_button; }
    QTreeWidget* Tree() const { return m_tree; }
    // Both flags are set as the last act of their handler and cleared by Script before the tap, so
    // true means the work for the current tap is complete.
    bool m_filled = false;
    bool m_sorted = false;

  private:
    void OnSearch() {
        QString text = m_combo->currentText();
        // The text goes into the combo before the test for empty input, so the history entry is
        // part of the timed work and the combo grows by one entry per search.
        m_combo->insertItem(0, text);
        if (text.isEmpty()) {
            return;
        }
        // The tree owns the items handed to it and deletes them here. Clearing m_items afterwards
        // drops pointers and deletes nothing.
        m_tree->clear();
        m_items.clear();
        m_sink.Reset();
        // QString holds UTF-16, so its units can be copied as char16_t without conversion. The
        // copy also keeps the query alive for the whole search.
        std::u16string query(reinterpret_cast<const char16_t*>(text.utf16()),
                             static_cast<std::size_t>(text.size()));
        CPostalFile file(static_cast<LPCTSTR>(m_path.c_str()));
        file.Search(m_sink.List(), static_cast<LPCTSTR>(query.c_str()));
        // The rows enter the tree in one call, which spares it an update per row. The tree now
        // owns the items, so the list lets go of its pointers.
        m_tree->addTopLevelItems(m_items);
        m_items.clear();
        m_filled = true;
    }
    // Each of the two columns remembers its own direction. The flag is turned over after use: the
    // first tap on a column sorts ascending, the second descending, whatever happened to the other
    // column in between.
    void OnSort(int column) {
        bool& ascending = m_ascending[column == 0 ? 0 : 1];
        m_tree->sortItems(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
        ascending = !ascending;
        m_sorted = true;
    }

    std::u16string m_path;
    bench::RowSink m_sink;
    QList<QTreeWidgetItem*> m_items;
    QComboBox* m_combo = nullptr;
    QPushButton* m_button = nullptr;
    QTreeWidget* m_tree = nullptr;
    bool m_ascending[2] = {true, true};
};

QPoint Centre(QWidget* widget) {
    return widget->rect().center();
}

// Gives the widget's place in the dialog's coordinates even if it is nested in other widgets, so
// the peer can put its own control at the same spot with the same size.
QRect InDialog(QWidget* widget, QWidget* dialog) {
    return QRect(widget->mapTo(dialog, QPoint(0, 0)), widget->size());
}

// Runs the steps in turn on the running event loop, each when the one before has finished.
class Script {
  public:
    // Keeps references to the application and the dialog, so both have to outlive the script. The
    // path is copied.
    Script(bench::PaintWatchApp& app, CSearchDlg& dlg, const std::u16string& cePath, int runs)
        : m_app(app), m_dlg(dlg), m_path(cePath), m_runs(runs) {}

    // Prepares both dialogs and sets the first round going. The window exists only once DoModal
    // has created it, so Start calls itself again every 10 ms until the handle is there.
    void Start() {
        if (m_dlg.m_hWnd == NULL) {
            QTimer::singleShot(10, [this] { Start(); });
            return;
        }
        HWND hDlg = m_dlg.m_hWnd;
        m_list = GetDlgItem(hDlg, IDC_RESULTS);
        m_header = reinterpret_cast<HWND>(SendMessageW(m_list, LVM_GETHEADER, 0, 0));
        m_listWidget = ce::QtDriver::WidgetOf(m_list);
        m_headerWidget = ce::QtDriver::WidgetOf(m_header);
        m_buttonWidget = ce::QtDriver::WidgetOf(GetDlgItem(hDlg, IDC_SEARCH));
        QWidget* dialogWidget = ce::QtDriver::WidgetOf(hDlg);
        QWidget* comboWidget = ce::QtDriver::WidgetOf(GetDlgItem(hDlg, IDC_DONG));
        if (!m_listWidget || !m_headerWidget || !m_buttonWidget || !dialogWidget || !comboWidget) {
            std::fprintf(stderr, "the main dialog has no Qt widgets\n");
            m_failed = true;
            End();
            return;
        }
        // Puts SpyProc in front of the list view's procedure and keeps the old one for forwarding.
        // This has to happen before the first tap, or the flags that the watches wait for would
        // never be set.
        g_spy.next = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(m_list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SpyProc)));
        SetWindowTextW(GetDlgItem(hDlg, IDC_DONG), u"동");

        // The peer takes its geometry from the live widgets, so both dialogs paint lists of the
        // same size.
        m_peer = std::make_unique<PeerDialog>(
            m_path, InDialog(comboWidget, dialogWidget), InDialog(m_buttonWidget, dialogWidget),
            InDialog(m_listWidget, dialogWidget), dialogWidget->size());
        m_peer->Combo()->setEditText(QString::fromUtf8("동"));
        m_peer->move(300, 0);
        m_peer->show();
        // Gives the peer's first show and paint 200 ms to finish before anything is timed.
        QTimer::singleShot(200, [this] { Next(); });
    }

    bool Failed() const { return m_failed; }
    Figures m_oursSearch, m_peerSearch, m_oursSort, m_peerSort;
    QSize m_listSize;

  private:
    // One round: our search, the peer's search, our sort, the peer's sort.
    void Next() {
        // Round 0 is the warm-up, so one round more than m_runs is made. With 7 runs the rounds
        // are 0 to 7, and the script ends when m_round reaches 8.
        if (m_round == m_runs + 1) {
            End();
            return;
        }
        bool counted = m_round > 0;
        switch (m_step) {
        case 0:
            OursSearch(counted);
            break;
        case 1:
            PeerSearch(counted);
            break;
        case 2:
            OursSort(counted);
            break;
        case 3:
            PeerSort(counted);
            break;
        }
        // Moves on while the step just started may still be waiting for its paint. Record's
        // callback comes back here through a timer, so even a paint during the tap cannot enter
        // Next before m_step has been advanced.
        if (++m_step == 4) {
            m_step = 0;
            m_round++;
        }
    }
    void Then() {
        QTimer::singleShot(kSettleMs, [this] { Next(); });
    }
    // Builds the callback for a finished paint. It holds a reference to a Figures member of this
    // script and a copy of the tap time. The warm-up round stores nothing but still leads on to
    // the next step.
    auto Record(Figures& figures, bool counted, bench::Clock::time_point tap) {
        return [this, &figures, counted, tap](bench::Clock::time_point start,
                                              bench::Clock::time_point end) {
            if (counted) {
                figures.Add(tap, start, end);
            }
            Then();
        };
    }

    // The row count alone would not do: from the second round on the list still holds the full
    // number from the search before. The cleared flag shows that it has been emptied since this
    // tap, and the count then shows that it is full again.
    void OursSearch(bool counted) {
        g_spy.cleared = false;
        HWND list = m_list;
        m_app.Watch(
            m_listWidget, nullptr,
            [list] {
                return g_spy.cleared && SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) == kExpectedRows;
            },
            Record(m_oursSearch, counted, bench::Clock::now()));
        // The watch is in place and the tap time taken before the tap is sent, so a search or
        // paint that happens inside the tap is still seen and timed.
        bench::Tap(m_buttonWidget, Centre(m_buttonWidget));
    }
    // The row count is likewise left over from the round before, so m_filled is needed to tell the
    // new rows from the old.
    void PeerSearch(bool counted) {
        m_peer->m_filled = false;
        PeerDialog* peer = m_peer.get();
        m_app.Watch(
            peer->Tree(), nullptr,
            [peer] { return peer->m_filled && peer->Tree()->topLevelItemCount() == kExpectedRows; },
            Record(m_peerSearch, counted, bench::Clock::now()));
        bench::Tap(peer->Button(), Centre(peer->Button()));
    }
    // Sorting leaves the row count as it is, so the spy's flag is the whole condition. The header
    // is passed to the watch as well, since the tap lands on it and not on the list.
    void OursSort(bool counted) {
        g_spy.sorted = false;
        RECT box{};
        SendMessageW(m_header, HDM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&box));
        // The middle of the second caption: a box from x 50 to 250 is tapped at 150.
        QPoint at(static_cast<int>(box.left + box.right) / 2,
                  static_cast<int>(box.top + box.bottom) / 2);
        m_app.Watch(
            m_listWidget, m_headerWidget, [] { return g_spy.sorted; },
            Record(m_oursSort, counted, bench::Clock::now()));
        bench::Tap(m_headerWidget, at);
    }
    void PeerSort(bool counted) {
        m_peer->m_sorted = false;
        PeerDialog* peer = m_peer.get();
        QHeaderView* header = peer->Tree()->header();
        // The same point in the peer, from where the section starts and half its width. A section
        // starting at 50 and 200 wide is tapped at 150.
        QPoint at(header->sectionViewportPosition(1) + header->sectionSize(1) / 2,
                  header->height() / 2);
        m_app.Watch(
            peer->Tree(), header, [peer] { return peer->m_sorted; },
            Record(m_peerSort, counted, bench::Clock::now()));
        bench::Tap(header, at);
    }

    // Also reached when Start fails, possibly without a list widget and before the peer exists,
    // hence the two tests.
    void End() {
        if (m_listWidget) {
            m_listSize = m_listWidget->size();
        }
        if (m_peer) {
            m_peer->hide();
        }
        // Posted and not sent, so the current callback returns before the dialog handles the
        // cancel command and DoModal comes back to main.
        PostMessageW(m_dlg.m_hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    }

    bench::PaintWatchApp& m_app;
    CSearchDlg& m_dlg;
    std::u16string m_path;
    int m_runs;
    int m_round = 0;
    int m_step = 0;
    bool m_failed = false;
    HWND m_list = NULL;
    HWND m_header = NULL;
    QWidget* m_listWidget = nullptr;
    QWidget* m_headerWidget = nullptr;
    QWidget* m_buttonWidget = nullptr;
    std::unique_ptr<PeerDialog> m_peer;
};

// Each row takes its own median, so the two parts need not add up to the printed total.
void PrintFigures(const char* what, const Figures& ours, const Figures& peer) {
    std::string total = std::string(what) + ": tap to painted";
    std::string before = std::string("  of it, tap to paint start");
    std::string paint = std::string("  of it, the paint");
    bench::PrintRow(total.c_str(), bench::Median(ours.total), bench::Median(peer.total));
    bench::PrintRow(before.c_str(), bench::Median(ours.toPaint), bench::Median(peer.toPaint));
    bench::PrintRow(paint.c_str(), bench::Median(ours.paint), bench::Median(peer.paint));
}

} // namespace

int main(int argc, char** argv) {
    std::string data = argc > 1 ? argv[1] : "posvia.csv";
    int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
    // A platform chosen by the caller stays. The variable has to be set before the application
    // object is built, because Qt reads it then.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // The dialog's own folder, so the data file is where it looks and no history is touched.
    fs::path dir = fs::temp_directory_path() / ("posvia-bench-" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::error_code error;
    // With an error_code the copy reports a missing or unreadable file here instead of throwing.
    fs::copy_file(data, dir / "posvia.csv", fs::copy_options::overwrite_existing, error);
    if (error) {
        std::fprintf(stderr, "cannot copy %s: %s\n", data.c_str(), error.message().c_str());
        return 1;
    }
    ce::SetModulePathForTest((dir / "posvia").string());
    std::u16string cePath = ce::NativeToCePath((dir / "posvia.csv").string());

    bench::PaintWatchApp app(argc, argv);
    // As the program starts: Qt's own widgets in the device's font.
    QApplication::setFont(ce::QtFontCache::Make(ce::SystemLogFont()));
    ce::QtDriver driver;
    // The driver has to be in place before the dialog makes any window. The block below destroys
    // the dialog, the script and the peer while the driver is still set.
    ce::SetDriver(&driver);
    int status = 0;
    {
        CSearchDlg dlg;
        if (AfxGetApp() != NULL) {
            AfxGetApp()->m_pMainWnd = &dlg;
        }
        Script script(app, dlg, cePath, runs);
        // Nothing fires yet: the timer waits for the event loop that DoModal runs.
        QTimer::singleShot(0, [&] { script.Start(); });
        // A paint that never comes would hold the dialog open for good.
        QTimer::singleShot(300000, [] {
            // _Exit runs no destructors and flushes no streams, so the message and any earlier
            // output are flushed by hand first.
            std::fprintf(stderr, "no paint came: given up after 300 s\n");
            std::fflush(nullptr);
            std::_Exit(1);
        });
        dlg.DoModal();
        if (AfxGetApp() != NULL) {
            AfxGetApp()->m_pMainWnd = NULL;
        }
        status = script.Failed() ? 1 : 0;
        if (!script.Failed()) {
            std::printf("Main dialog: \"동\" in %d rows, list %dx%d, platform %s\n", kExpectedRows,
                        script.m_listSize.width(), script.m_listSize.height(),
                        qPrintable(QApplication::platformName()));
            bench::PrintHeader("tap on 검색, tap on the caption 주소", runs);
            PrintFigures("search", script.m_oursSearch, script.m_peerSearch);
            PrintFigures("sort", script.m_oursSort, script.m_peerSort);
            std::printf("aim: ours no slower than the QTreeWidget dialog (ratio <= 1)\n");
        }
    }
    ce::SetDriver(nullptr);
    fs::remove_all(dir, error);
    return status;
}
