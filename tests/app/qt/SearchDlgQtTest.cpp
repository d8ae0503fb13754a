// The program end to end on the Qt driver, driven through Qt input as a user would.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QHelpEvent>
#include <QImage>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/AppTestSupport.h"
#include "app/CSearchDlg.h"
#include "driver/CoreCalls.h"
#include "kernel/CePath.h"
#include "qt/QtDriver.h"
#include "qt/QtHoldRing.h"
#include "qt/QtPeer.h"
#include "qt/QtScaledView.h"
#include "qt/QtTestSupport.h"
#include "res/resource.h"
#include "shell/ShellCore.h"
#include "support/LineByLineSearch.h"
#include "user/ComboBox.h"
#include "user/WindowCore.h"

namespace fs = std::filesystem;

namespace {

using namespace apptest;
using qttest::FocusWidget;
using qttest::PopupWidget;

// Null when the handle has no peer. qobject_cast passes null through, so callers cast the result
// first and check once.
QWidget* WidgetOf(HWND hwnd) {
    ce::QtPeer* peer = ce::QtPeer::Of(hwnd);
    return peer ? peer->Widget() : nullptr;
}

// The rows the line-by-line reference search gives for a data file, as (code, address).
std::vector<std::pair<std::u16string, std::u16string>> ReferenceRows(const fs::path& data,
                                                                     const char16_t* query) {
    // A parentless list of its own, created without WS_VISIBLE, so the reference rows stay apart
    // from the list of the dialog under test.
    HWND list = CreateWindowExW(0, WC_LISTVIEWW, u"", WS_POPUP | LVS_REPORT, 0, 0, 100, 100, NULL,
                                NULL, NULL, NULL);
    CListCtrl ctrl;
    ctrl.Attach(list);
    test::SearchByLine(ctrl, ce::NativeToCePath(data.string()).c_str(), query);
    std::vector<std::pair<std::u16string, std::u16string>> rows;
    // Both columns are read from the same rows, so one index serves both. The row order is the
    // order in which the reference search added them.
    std::vector<std::u16string> codes = Column(list, 0), addresses = Column(list, 1);
    for (size_t i = 0; i < codes.size(); i++) {
        rows.emplace_back(codes[i], addresses[i]);
    }
    // Detach first: ctrl must no longer hold the handle when the window is destroyed, so that its
    // destructor has no window left to act on.
    ctrl.Detach();
    DestroyWindow(list);
    return rows;
}

// The area is clipped to the image first, so a caller may pass a rectangle that sticks out. One
// that misses the image leaves an empty intersection, whose right and bottom lie before its left
// and top, and the count is 0.
int CountPixels(const QImage& image, const QRect& area, const std::function<bool(QRgb)>& test) {
    int n = 0;
    QRect r = area & image.rect();
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            n += test(image.pixel(x, y)) ? 1 : 0;
        }
    }
    return n;
}

// The point is in the widget's own coordinates, while the grab holds device pixels. At a ratio of
// 1.5 the point (2, 4) reads pixel (3, 6).
QColor PixelAt(QWidget* widget, QPoint point) {
    QImage image = widget->grab().toImage();
    return image.pixelColor(point * image.devicePixelRatio());
}

// Plays steps one per turn of the event loop while the dialog runs: each step is scheduled
// before the previous one acts, so a step also runs inside a message box or About box that
// the previous step opened. A step that sets *again runs again on the next turn.
class Player {
  public:
    // The flag is optional and is not owned. Steps and player share it by pointer, so it must live
    // as long as the player does.
    explicit Player(std::vector<std::function<void()>> steps, bool* again = nullptr)
        : m_steps(std::move(steps)), m_again(again) {}
    // Call it before the modal loop starts: it sets one timer, which fires once events are
    // processed.
    void Start() { Schedule(); }
    // The index moves on before a step acts, so this is already true while the last step is
    // running. That is what Run() needs, as its last step closes the dialog.
    bool Finished() const { return m_next >= m_steps.size(); }

  private:
    void Schedule() {
        if (m_next >= m_steps.size()) {
            return;
        }
        QTimer::singleShot(40, [this]() {
            // The index is taken and advanced before Schedule(), so the timer set there belongs to
            // the next step. A step that taps the search button may not return until its message
            // box closes; the next step then runs inside that box's own event loop and closes it.
            size_t step = m_next++;
            Schedule();
            m_steps[step]();
            // The next timer is already pending, so setting the index back is enough: that timer
            // fires with the old index and repeats the step. This relies on a later step existing,
            // since Schedule() sets no timer after the last one. Run() appends its closing step,
            // so a test's own steps can all repeat.
            if (m_again && *m_again) {
                *m_again = false;
                m_next = step;
            }
        });
    }
    std::vector<std::function<void()>> m_steps;
    bool* m_again;
    // Index of the step the pending timer will run; equal to the size once all have been started.
    size_t m_next = 0;
};

// Input goes in as Qt events on the widgets behind the dialog's controls, and results are read
// back mostly with window messages. The helpers look the controls up through hDlg on each call, so
// they belong inside steps, where the dialog exists. Steps store what they see in the test's
// locals, and the expectations run after Run() returns.
class SearchDlgQtTest : public ProgramFolderTest {
  protected:
    // Runs the main dialog with steps that see its window; a last step closes it, with
    // "ok" in the caption strip or with Escape.
    INT_PTR Run(std::vector<std::function<void()>> steps, bool done) {
        CSearchDlg dlg;
        AfxGetApp()->m_pMainWnd = &dlg;
        // A test may call Run() several times. The handle of the previous dialog is dropped here
        // and the new one is set by the first step.
        hDlg = NULL;
        std::vector<std::function<void()>> all;
        // The window exists only once DoModal() has created it, so its handle is fetched in a step
        // of its own, ahead of the test's steps.
        all.push_back([this, &dlg]() { hDlg = dlg.m_hWnd; });
        for (auto& step : steps) {
            all.push_back(step);
        }
        // The two ways out give different results: the tests expect IDOK after the tap on "ok" and
        // IDCANCEL after Escape.
        all.push_back([this, done]() { done ? TapDone() : Key(Qt::Key_Escape); });
        // m_notYet is the flag that Until() sets, which ties the waiting steps to this player.
        Player player(std::move(all), &m_notYet);
        player.Start();
        INT_PTR result = dlg.DoModal();
        // If the dialog ends early, the remaining steps do not run and the test's locals keep
        // their initial values. This message tells that case from a wrong result.
        EXPECT_TRUE(player.Finished()) << "the dialog ended before its script";
        return result;
    }

    HWND Item(int id) const { return GetDlgItem(hDlg, id); }
    // Null when the combo has no widget or is not editable, since lineEdit() gives null for a
    // combo without an edit field.
    QLineEdit* Edit() const {
        auto* combo = qobject_cast<QComboBox*>(WidgetOf(Item(IDC_DONG)));
        return combo ? combo->lineEdit() : nullptr;
    }
    QAbstractScrollArea* ListArea() const {
        return qobject_cast<QAbstractScrollArea*>(WidgetOf(Item(IDC_RESULTS)));
    }
    // The header is a window of its own inside the list, with its own handle, so it is asked for
    // by message and then passed to WidgetOf() like any control.
    HWND Header() const {
        return reinterpret_cast<HWND>(SendMessageW(Item(IDC_RESULTS), LVM_GETHEADER, 0, 0));
    }

    void Type(const QString& text) {
        QLineEdit* edit = Edit();
        // A fatal assertion returns from the helper it stands in, not from the step that called
        // it, and it needs a void function. That is why the input helpers return nothing.
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        // Hangul arrives from the input method as committed text, a syllable at a time.
        for (QChar ch : text) {
            // ASCII goes in as key clicks and the rest as commits: "역삼1" gives two input method
            // events and one key click.
            if (ch.unicode() < 0x80) {
                QTest::keyClick(edit, ch.toLatin1());
            } else {
                QInputMethodEvent event;
                event.setCommitString(QString(ch));
                QApplication::sendEvent(edit, &event);
            }
        }
    }
    // Select all and delete, as a user empties the box.
    void ClearEdit() {
        QLineEdit* edit = Edit();
        ASSERT_NE(edit, nullptr);
        // The keys pass through the edit's normal event handling, so the program sees the same
        // changes as from a keyboard, which setText() would not show.
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Backspace);
    }
    void Key(Qt::Key key) {
        // The target is looked up at each call, so after a Tab the next key goes to the newly
        // focused widget.
        QWidget* target = FocusWidget();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, key);
    }
    void TapSearch() {
        auto* button = qobject_cast<QPushButton*>(WidgetOf(Item(IDC_SEARCH)));
        ASSERT_NE(button, nullptr);
        // When the search opens a message box, this click does not return until a later step has
        // closed the box.
        QTest::mouseClick(button, Qt::LeftButton);
    }
    void TapDone() {
        // The strip belongs to the shell, not to the dialog, so it is found through the shell and
        // not by a control id.
        QWidget* strip = WidgetOf(ce::ShellCaptionStrip());
        ASSERT_NE(strip, nullptr);
        RECT done = ce::ShellDoneRect();
        QTest::mouseClick(strip, Qt::LeftButton, {},
                          QPoint((done.left + done.right) / 2, (done.top + done.bottom) / 2));
    }
    void TapCaption(int column) {
        auto* header = qobject_cast<QHeaderView*>(WidgetOf(Header()));
        ASSERT_NE(header, nullptr);
        int x = header->sectionViewportPosition(header->visualIndex(column)) + 10;
        // Item views take their mouse input on the viewport, so the click is sent there and not to
        // the header widget around it.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    }
    // A row of -1 means the empty space near the bottom of the list. A row that does not exist
    // ends there too, because LVM_GETITEMRECT fails and the default point stays: TapList(false, 0)
    // on an empty list taps blank space.
    void TapList(bool twice, int row) {
        QAbstractScrollArea* area = ListArea();
        ASSERT_NE(area, nullptr);
        RECT bounds{};
        // The left field carries the wanted part of the item into the message, which then
        // overwrites the whole rectangle with the result.
        bounds.left = LVIR_BOUNDS;
        QPoint point(100, area->viewport()->height() - 5);
        if (row >= 0 && SendMessageW(Item(IDC_RESULTS), LVM_GETITEMRECT, row,
                                     reinterpret_cast<LPARAM>(&bounds))) {
            // The row's rectangle counts from the list, the click from the viewport, so the
            // viewport's offset in the list is taken off. With a viewport 20 pixels down and a row
            // from 20 to 37, the click lands at y = 28 - 20 = 8.
            point = QPoint(100, (bounds.top + bounds.bottom) / 2) -
                    area->viewport()->mapTo(WidgetOf(Item(IDC_RESULTS)), QPoint(0, 0));
        }
        if (twice) {
            QTest::mouseDClick(area->viewport(), Qt::LeftButton, {}, point);
        } else {
            QTest::mouseClick(area->viewport(), Qt::LeftButton, {}, point);
        }
    }
    // The message box up now: its text, then closed with its button.
    std::u16string CloseMessageBox() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // The active modal widget may be something other than a message box, or none. The search
        // over all widgets then takes a visible box wherever it is.
        if (!box) {
            for (QWidget* w : QApplication::allWidgets()) {
                if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible()) {
                    box = b;
                }
            }
        }
        if (!box) {
            // This text fails a comparison with a readable reason. It also lets a script call the
            // helper after a search that may or may not have opened a box, and go on when there
            // was none.
            return u"(no message box)";
        }
        std::u16string text = box->text().toStdU16String();
        // The title and icon are kept in the fixture, so a test can check them after the box and
        // the dialog are gone.
        caption = box->windowTitle().toStdU16String();
        icon = box->icon();
        // A box without an OK button is accepted directly, so the script does not hang on it.
        box->button(QMessageBox::Ok) ? box->button(QMessageBox::Ok)->click() : box->accept();
        return text;
    }

    // A step that waits, turn after turn, until ready() holds, then acts.
    std::function<void()> Until(std::function<bool()> ready, std::function<void()> act) {
        // Both functions are held by value, as the step runs long after Until() has returned. Each
        // turn sets the flag afresh: while ready() is false the player repeats this step, and on
        // the first turn it holds, act() runs once in that same turn. There is no limit on the
        // number of turns.
        return [this, ready, act]() {
            m_notYet = !ready();
            if (!m_notYet) {
                act();
            }
        };
    }
    // The point of a row in the list's viewport, or below the rows for -1.
    QPoint RowPoint(int row) {
        // Works like the point in TapList(), but 30 pixels from the left edge, and it returns the
        // point so that the caller can choose the button and whether to press or click.
        QAbstractScrollArea* area = ListArea();
        RECT bounds{};
        bounds.left = LVIR_BOUNDS;
        if (row >= 0 && SendMessageW(Item(IDC_RESULTS), LVM_GETITEMRECT, row,
                                     reinterpret_cast<LPARAM>(&bounds))) {
            return QPoint(30, (bounds.top + bounds.bottom) / 2) -
                   area->viewport()->mapTo(WidgetOf(Item(IDC_RESULTS)), QPoint(0, 0));
        }
        return QPoint(30, area->viewport()->height() - 5);
    }
    // Null when no popup is up or when the popup is not a menu, so it also serves as the test for
    // an open menu.
    static QMenu* Menu() { return qobject_cast<QMenu*>(PopupWidget()); }
    // Needs an open menu, since Menu() is used unchecked. The text must match exactly; null means
    // no item has it.
    static QAction* MenuItem(const QString& text) {
        for (QAction* action : Menu()->actions()) {
            if (action->text() == text) {
                return action;
            }
        }
        return nullptr;
    }
    std::vector<int> Selected() {
        std::vector<int> rows;
        HWND list = Item(IDC_RESULTS);
        // Each call looks for the next selected row after the given index; -1 starts before the
        // first row and is also the result when none is left. With rows 0 and 2 selected the calls
        // give 0, 2 and -1.
        for (int i = static_cast<int>(
                 SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
             i >= 0; i = static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, i, LVNI_SELECTED))) {
            rows.push_back(i);
        }
        return rows;
    }

    HWND hDlg = NULL;
    // Set by a waiting step and cleared by the player before it repeats that step.
    bool m_notYet = false;
    // What CloseMessageBox() last read from a box; unchanged by a call that finds none.
    std::u16string caption;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

TEST_F(SearchDlgQtTest, StartState) {
    // The blank line in the middle must not turn into an entry: two entries are expected from
    // three lines.
    WriteFile("posvialist.txt", "역삼\n\n을지로\n");
    // The initial values differ from the expected ones, so a step that did not run cannot pass the
    // test.
    bool comboFocused = false, sipUp = false;
    std::vector<std::u16string> entries, captions;
    std::u16string edit = u"unset";
    int rows = -1;
    Run({[&]() {
            comboFocused = GetFocus() == Item(IDC_DONG);
            sipUp = ce::SipIsUp();
            entries = ComboEntries(hDlg);
            edit = Edit() ? Edit()->text().toStdU16String() : u"(no edit)";
            rows = static_cast<int>(SendMessageW(Item(IDC_RESULTS), LVM_GETITEMCOUNT, 0, 0));
            auto* header = qobject_cast<QHeaderView*>(WidgetOf(Header()));
            // Without a header view the loop does not run and the captions stay empty, which fails
            // the comparison below.
            for (int i = 0; header && i < 2; i++) {
                WCHAR buffer[64] = {};
                HDITEMW item{};
                item.mask = HDI_TEXT;
                // The caller supplies the buffer and its length in characters; the header writes
                // the caption into it.
                item.pszText = buffer;
                item.cchTextMax = 64;
                SendMessageW(Header(), HDM_GETITEMW, i, reinterpret_cast<LPARAM>(&item));
                captions.push_back(buffer);
            }
        }},
        false);
    EXPECT_TRUE(comboFocused);
    EXPECT_TRUE(sipUp);
    EXPECT_EQ(entries, (std::vector<std::u16string>{u"역삼", u"을지로"}));
    EXPECT_EQ(edit, u"");
    EXPECT_EQ(rows, 0);
    EXPECT_EQ(captions, (std::vector<std::u16string>{u"우편", u"주소"}));
}

TEST_F(SearchDlgQtTest, SearchOnTheNationalDataListsRowsInFileOrderInTheListColours) {
    // The test needs the full data, so the copy must be allowed to replace a posvia.csv that is
    // already in the folder.
    fs::copy_file(POSVIA_SOURCE_DIR "/data/posvia.csv", dir / "posvia.csv",
                  fs::copy_options::overwrite_existing);
    std::vector<std::u16string> codes, addresses;
    QColor first, second;
    bool stillOpen = false;
    Run({[&]() { Type(QStringLiteral("역삼")); }, [&]() { Key(Qt::Key_Return); },
         [&]() {
             stillOpen = IsWindow(hDlg) && IsWindowVisible(hDlg);
             codes = Column(Item(IDC_RESULTS), 0);
             addresses = Column(Item(IDC_RESULTS), 1);
             QAbstractScrollArea* area = ListArea();
             // As before, left holds the requested part on the way in and the rectangle on the way
             // out.
             RECT r0{LVIR_BOUNDS, 0, 0, 0}, r1{LVIR_BOUNDS, 0, 0, 0};
             SendMessageW(Item(IDC_RESULTS), LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r0));
             SendMessageW(Item(IDC_RESULTS), LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r1));
             QWidget* list = WidgetOf(Item(IDC_RESULTS));
             // Item rectangles count from the client area, and PixelAt() wants widget coordinates,
             // so the client area's origin in the widget is added.
             QPoint origin = ce::QtPeer::Of(Item(IDC_RESULTS))->ClientOrigin();
             (void)area;
             // One pixel in from the row's top left corner, where the background can be read
             // without the text.
             first = PixelAt(list, origin + QPoint(r0.left + 1, r0.top + 1));
             second = PixelAt(list, origin + QPoint(r1.left + 1, r1.top + 1));
         }},
        false);
    EXPECT_TRUE(stillOpen) << "Enter closed the dialog";
    // The same file is searched again by the line-by-line reference, so the expected rows need not
    // be written down here and the order is checked along with the content.
    auto reference = ReferenceRows(dir / "posvia.csv", u"역삼");
    // Fatal, because the loop below indexes both lists with one counter.
    ASSERT_EQ(codes.size(), reference.size());
    // Guards against two empty results, which would agree with each other and prove nothing.
    ASSERT_GT(codes.size(), 10u);
    for (size_t i = 0; i < codes.size(); i++) {
        EXPECT_EQ(codes[i], reference[i].first) << i;
        EXPECT_EQ(addresses[i], reference[i].second) << i;
    }
    // Rows alternate between light grey and white, starting with grey.
    EXPECT_EQ(first, QColor(230, 230, 230));
    EXPECT_EQ(second, QColor(255, 255, 255));
}

TEST_F(SearchDlgQtTest, FailedSearchesTellWhyAndClearTheText) {
    struct Case {
        const char* name;
        bool removeData;
        QString query;
        std::u16string message;
    };
    // The missing file comes last because the removal is not undone between cases.
    const Case cases[] = {
        {"no match", false, QStringLiteral("없는동"), u"존재하지 않는 동입니다!"},
        {"missing data file", true, QStringLiteral("역삼"),
         u"File Open Error!\n" + CePath("posvia.csv")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.removeData) {
            fs::remove(dir / "posvia.csv");
        }
        std::u16string message, edit = u"unset";
        std::vector<std::u16string> entries;
        int rows = -1;
        // The tap stays inside the message box until the third step closes it. The fourth step
        // therefore sees the dialog after the search has finished its own clean-up.
        Run({[&]() { Type(c.query); }, [&]() { TapSearch(); },
             [&]() { message = CloseMessageBox(); },
             [&]() {
                 edit = Edit()->text().toStdU16String();
                 entries = ComboEntries(hDlg);
                 rows = static_cast<int>(SendMessageW(Item(IDC_RESULTS), LVM_GETITEMCOUNT, 0, 0));
             }},
            false);
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(caption, u"Posvia");
        EXPECT_EQ(icon, QMessageBox::Warning);
        EXPECT_EQ(edit, u"");
        // One entry in each case: the failed query is still remembered, but the run ends with
        // Escape, so the second case does not start with the first one's query.
        EXPECT_EQ(entries, std::vector<std::u16string>{c.query.toStdU16String()});
        EXPECT_EQ(rows, 0);
    }
}

TEST_F(SearchDlgQtTest, EmptyQueryAddsAnEmptyEntryAndKeepsTheList) {
    std::vector<std::u16string> entries;
    int rows = -1;
    bool boxUp = true;
    Run({[&]() { Type(QStringLiteral("역삼")); }, [&]() { Key(Qt::Key_Return); },
         [&]() { ClearEdit(); }, [&]() { TapSearch(); },
         [&]() {
             boxUp = QApplication::activeModalWidget() != nullptr;
             entries = ComboEntries(hDlg);
             rows = static_cast<int>(SendMessageW(Item(IDC_RESULTS), LVM_GETITEMCOUNT, 0, 0));
         }},
        false);
    EXPECT_FALSE(boxUp);
    // The empty query goes to the front like any other, ahead of the older one.
    EXPECT_EQ(entries, (std::vector<std::u16string>{u"", u"역삼"}));
    // The three rows of the first search are still there, so an empty query neither searches nor
    // clears.
    EXPECT_EQ(rows, 3);
}

TEST_F(SearchDlgQtTest, CaptionTapsSortAscendingThenDescending) {
    std::vector<std::u16string> asc, desc;
    Run({[&]() { Type(QStringLiteral("역삼")); }, [&]() { Key(Qt::Key_Return); },
         [&]() { TapCaption(0); }, [&]() { asc = Column(Item(IDC_RESULTS), 0); },
         [&]() { TapCaption(0); }, [&]() { desc = Column(Item(IDC_RESULTS), 0); }},
        false);
    // In file order these rows run 081, 080, 079. The ascending result thus shows that the first
    // tap really sorted, and the second tap has to turn the order round again.
    EXPECT_EQ(asc, (std::vector<std::u16string>{u"135-079", u"135-080", u"135-081"}));
    EXPECT_EQ(desc, (std::vector<std::u16string>{u"135-081", u"135-080", u"135-079"}));
}

TEST_F(SearchDlgQtTest, TapOnTheListLowersTheInputPanel) {
    // No search has run, so the list has no rows and the tap falls on its empty space.
    bool before = false, after = true;
    // No desktop key on the way: one would lower the panel for good.
    Run({[&]() { before = ce::SipIsUp(); }, [&]() { TapList(false, 0); },
         [&]() { after = ce::SipIsUp(); }},
        false);
    EXPECT_TRUE(before);
    EXPECT_FALSE(after);
}

TEST_F(SearchDlgQtTest, DoubleTapOpensTheAboutBoxAndChangesNothing) {
    // Once on the first row and once below the rows: both must open the box and leave the list,
    // the text and the entries as they were.
    for (int row : {0, -1}) {
        SCOPED_TRACE(row < 0 ? "empty space" : "a row");
        bool aboutSeen = false;
        std::vector<std::u16string> before, after;
        std::u16string editBefore, editAfter;
        std::vector<std::u16string> entriesBefore, entriesAfter;
        Run({[&]() { Type(QStringLiteral("역삼")); }, [&]() { Key(Qt::Key_Return); },
             [&]() {
                 before = Column(Item(IDC_RESULTS), 1);
                 editBefore = Edit()->text().toStdU16String();
                 entriesBefore = ComboEntries(hDlg);
             },
             [&]() { TapList(true, row); },
             [&]() {
                 // The About box is recognised by its close button. The loop ends right after the
                 // click, since the widgets still ahead in this snapshot may not outlive the box.
                 for (QWidget* w : QApplication::allWidgets()) {
                     auto* button = qobject_cast<QPushButton*>(w);
                     if (button && button->isVisible() &&
                         button->text() == QStringLiteral("닫기")) {
                         aboutSeen = true;
                         QTest::mouseClick(button, Qt::LeftButton);
                         break;
                     }
                 }
             },
             [&]() {
                 after = Column(Item(IDC_RESULTS), 1);
                 editAfter = Edit()->text().toStdU16String();
                 entriesAfter = ComboEntries(hDlg);
             }},
            false);
        EXPECT_TRUE(aboutSeen);
        EXPECT_EQ(after, before);
        EXPECT_EQ(editAfter, editBefore);
        EXPECT_EQ(entriesAfter, entriesBefore);
    }
}

TEST_F(SearchDlgQtTest, DoneSavesTheTenNewestEscapeNothingAndARestartShowsThem) {
    WriteFile("posvialist.txt", "old\n");
    // The script is built once and played twice, first ending with Escape and then with "ok", so
    // the outcomes differ by the way out alone.
    std::vector<std::function<void()>> searches;
    for (int i = 1; i <= 11; i++) {
        // The eleven searches give the digits 1 to 9, then 0, then 1 again. The repeated query
        // must move to the front without leaving a second entry.
        QString query = QStringLiteral("역삼") + QString::number(i % 10);
        searches.push_back([this, query]() {
            ClearEdit();
            Type(query);
        });
        searches.push_back([this]() { Key(Qt::Key_Return); });
        // A query without a match opens a box that has to go before the next search. For a query
        // with matches this call finds no box and does nothing.
        searches.push_back([this]() { CloseMessageBox(); });
    }
    searches.push_back([this]() { ClearEdit(); });
    searches.push_back([this]() { TapSearch(); });

    EXPECT_EQ(Run(searches, false), IDCANCEL);
    // The file is untouched, so the second run starts from the same single old entry as the first.
    EXPECT_EQ(ReadFile("posvialist.txt"), "old\n");

    EXPECT_EQ(Run(searches, true), IDOK);
    // There are twelve different entries: the empty one, ten queries and "old". The ten newest are
    // kept, so 역삼2 and "old" drop out. The empty entry is the newest and gives the leading line
    // break.
    EXPECT_EQ(ReadFile("posvialist.txt"),
              "\n역삼1\n역삼0\n역삼9\n역삼8\n역삼7\n역삼6\n역삼5\n역삼4\n역삼3\n");

    std::vector<std::u16string> reloaded;
    Run({[&]() { reloaded = ComboEntries(hDlg); }}, false);
    // Nine entries come back from ten lines, as the blank line is skipped on loading.
    EXPECT_EQ(reloaded,
              (std::vector<std::u16string>{u"역삼1", u"역삼0", u"역삼9", u"역삼8", u"역삼7",
                                           u"역삼6", u"역삼5", u"역삼4", u"역삼3"}));
}

// While a box is up its owner takes no input, and neither does the owner's "ok" in the caption
// strip: the tap there saves nothing, and the dialog runs on once the box is closed.
TEST_F(SearchDlgQtTest, TheCaptionOkTakesNoTapWhileABoxIsUp) {
    WriteFile("posvialist.txt", "old\n");
    auto closeAbout = [] {
        for (QWidget* w : QApplication::allWidgets()) {
            auto* button = qobject_cast<QPushButton*>(w);
            if (button && button->isVisible() && button->text() == QStringLiteral("닫기")) {
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
        }
    };
    struct Case {
        const char* name;
        bool removeData;
        bool about;
    };
    // The removal of the data file lasts for the rest of the test. The About case comes after it
    // and runs no search, so it does not need the file.
    const Case cases[] = {
        {"no-match box", false, false},
        {"open-error box", true, false},
        {"About box", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.removeData) {
            fs::remove(dir / "posvia.csv");
        }
        bool shownUnder = true, shownAfter = false;
        // Typing and Enter share one step. The key click stays inside the message box, so the
        // following steps run while the box is up.
        std::function<void()> open = [&]() {
            Type(QStringLiteral("없는동"));
            Key(Qt::Key_Return);
        };
        if (c.about) {
            open = [&]() { TapList(true, -1); };
        }
        // The order matters: look at the strip under the box, tap where "ok" would be, close the
        // box, then look again. A tap that got through would have ended the dialog with IDOK
        // instead of the closing Escape's IDCANCEL.
        INT_PTR result =
            Run({open, [&]() { shownUnder = ce::ShellShowsDone(); }, [&]() { TapDone(); },
                 [&]() { c.about ? closeAbout() : static_cast<void>(CloseMessageBox()); },
                 [&]() { shownAfter = ce::ShellShowsDone(); }},
                false);
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_FALSE(shownUnder);
        EXPECT_TRUE(shownAfter);
        EXPECT_EQ(ReadFile("posvialist.txt"), "old\n");
    }
}

TEST_F(SearchDlgQtTest, ARightClickOrAHeldTapOnARowOpensTheMenuAndItsItemsCopy) {
    struct Case {
        const char* name;
        bool hold;
        QString item;
        QString copied;
    };
    // Row 3 in file order: 135-079, 서울 강남구 역삼1동 (20∼30).
    const Case cases[] = {
        {"code", false, QStringLiteral("우편번호 복사"), QStringLiteral("135-079")},
        {"address", false, QStringLiteral("주소 복사"),
         QStringLiteral("서울 강남구 역삼1동 (20∼30)")},
        {"row", false, QStringLiteral("행 복사"),
         QStringLiteral("135-079\t서울 강남구 역삼1동 (20∼30)")},
        {"held row", true, QStringLiteral("행 복사"),
         QStringLiteral("135-079\t서울 강남구 역삼1동 (20∼30)")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A known text is set before each case. The last two cases copy the same row, so without
        // it the held tap could pass on what the case before had left.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        bool enabled = false, ringSeen = false;
        QStringList items;
        std::vector<int> selected;
        std::vector<std::u16string> before, after;
        Run({[&]() { Type(QStringLiteral("역삼")); }, [&]() { Key(Qt::Key_Return); },
             [&]() {
                 before = Column(Item(IDC_RESULTS), 1);
                 QWidget* viewport = ListArea()->viewport();
                 if (c.hold) {
                     // A press with no release: the button stays down while the following steps
                     // wait for the menu.
                     QTest::mousePress(viewport, Qt::LeftButton, {}, RowPoint(2));
                 } else {
                     QTest::mouseClick(viewport, Qt::RightButton, {}, RowPoint(2));
                 }
             },
             Until(
                 [&]() {
                     ce::QtHoldRing* ring = ce::QtDriver::Instance()->HoldRing();
                     // The ring is lit only during the hold and may be gone when the menu appears,
                     // so each waiting turn looks at it and one sighting is remembered.
                     ringSeen = ringSeen || (ring && ring->Lit() > 0);
                     return Menu() != nullptr;
                 },
                 [&]() {
                     for (QAction* action : Menu()->actions()) {
                         items << action->text();
                     }
                     QAction* action = MenuItem(c.item);
                     ASSERT_NE(action, nullptr);
                     enabled = action->isEnabled();
                     selected = Selected();
                     // actionGeometry() is in the menu's own coordinates, so its centre can be
                     // clicked directly.
                     QTest::mouseClick(Menu(), Qt::LeftButton, {},
                                       Menu()->actionGeometry(action).center());
                 }),
             [&]() {
                 EXPECT_EQ(Menu(), nullptr) << "the menu stayed up";
                 after = Column(Item(IDC_RESULTS), 1);
             }},
            false);
        EXPECT_EQ(items, (QStringList{QStringLiteral("우편번호 복사"), QStringLiteral("주소 복사"),
                                      QStringLiteral("행 복사")}));
        EXPECT_TRUE(enabled);
        // The row under the pointer, index 2, must be selected by the click or hold itself;
        // nothing selected it earlier.
        EXPECT_EQ(selected, std::vector<int>{2});
        // The right click opens the menu with no ring, so the ring is expected for the held tap
        // alone.
        EXPECT_EQ(ringSeen, c.hold);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), c.copied);
        EXPECT_EQ(after, before);
    }
}

TEST_F(SearchDlgQtTest, ATapOnlySelectsCtrlCCopiesAndEmptySpaceGraysTheMenu) {
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    std::vector<int> selected;
    bool menuAfterTap = true;
    QString afterCopy;
    std::vector<bool> enabled;
    Run({[&]() { Type(QStringLiteral("역삼")); }, [&]() { Key(Qt::Key_Return); },
         [&]() { QTest::mouseClick(ListArea()->viewport(), Qt::LeftButton, {}, RowPoint(1)); },
         [&]() {
             // Read one turn after the tap, to show that a plain tap selects without opening the
             // menu.
             menuAfterTap = Menu() != nullptr;
             selected = Selected();
             QTest::keyClick(FocusWidget(), Qt::Key_C, Qt::ControlModifier);
         },
         [&]() {
             afterCopy = QGuiApplication::clipboard()->text();
             // The copied text is taken out and replaced, so the last check can show that the menu
             // on empty space copied nothing.
             QGuiApplication::clipboard()->setText(QStringLiteral("before"));
             QTest::mouseClick(ListArea()->viewport(), Qt::RightButton, {}, RowPoint(-1));
         },
         Until([&]() { return Menu() != nullptr; },
               [&]() {
                   // The items are still listed on empty space, but all three must be disabled.
                   for (QAction* action : Menu()->actions()) {
                       enabled.push_back(action->isEnabled());
                   }
                   // Sent to the menu itself, so it closes the menu and leaves the dialog for the
                   // closing step.
                   QTest::keyClick(Menu(), Qt::Key_Escape);
               }),
         [&]() { EXPECT_EQ(Menu(), nullptr) << "Escape left the menu up"; }},
        false);
    EXPECT_FALSE(menuAfterTap);
    EXPECT_EQ(selected, std::vector<int>{1});
    // Code and address are joined by a tab, just as the menu's row item copies them.
    EXPECT_EQ(afterCopy, QStringLiteral("135-080\t서울 강남구 역삼1동"));
    EXPECT_EQ(enabled, (std::vector<bool>{false, false, false}));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
}

// The list is narrower than its columns: the bar below it scrolls rows and captions together,
// so the end of a long address and, after a caption drag, the codes can be read.
TEST_F(SearchDlgQtTest, TheHorizontalBarShowsTheEndOfEachAddressAndTheMovedCodes) {
    // The second row has the long address under test. The other two are short enough to leave the
    // right end of the list blank.
    WriteFile("posvia.csv", "135-081,서울,강남구,역삼2동,(1∼10)\n"
                            "135-080,서울,강남구,역삼1동,길게 이어짐\n"
                            "135-079,서울,강남구,역삼1동,(20∼30)\n");
    const QRgb selected = qRgb(100, 150, 100);
    // This finds black text on a light row. The selection colour has a grey value of (11*100 +
    // 16*150 + 5*100) / 32 = 125, above the limit of 110, so a selected row's background does not
    // count as text.
    auto dark = [](QRgb p) { return qGray(p) < 110; };
    auto greenShare = [&](const QImage& image, const QRect& area) {
        return static_cast<double>(
                   CountPixels(image, area, [&](QRgb p) { return p == selected; })) /
               std::max(1, area.width() * area.height());
    };
    // The rightmost column with text pixels in a row, in viewport coordinates.
    auto lastText = [&](const QImage& image, int row) {
        RECT r{LVIR_BOUNDS, 0, 0, 0};
        SendMessageW(Item(IDC_RESULTS), LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(&r));
        // Searched from the right, so the first column with a dark pixel is the end of the text.
        // One pixel is left out at the row's top and bottom, and -1 means no text at all.
        for (int x = image.width() - 1; x >= 0; --x) {
            if (CountPixels(image, QRect(x, r.top + 1, 1, r.bottom - r.top - 2), dark) > 0) {
                return x;
            }
        }
        return -1;
    };
    auto viewportImage = [&]() {
        // RGB32 pixels are opaque, so they can be compared directly with a qRgb() value.
        return ListArea()->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    };
    auto pageClick = [&](bool right) {
        QScrollBar* bar = ListArea()->horizontalScrollBar();
        // The click must miss the arrow buttons, taken to be as wide as the bar is high, and hit
        // the groove beside them, which scrolls by a page. A bar 200 wide and 13 high is clicked
        // at x = 183 for right and x = 17 for left.
        int x = right ? bar->width() - bar->height() - 4 : bar->height() + 4;
        QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(x, bar->height() / 2));
    };
    bool barShown = false;
    int visible = 0, endBefore = -1, endAfter = -1, scrolled = 0;
    int order[2] = {-1, -1};
    int codesBefore = -1, codesAfter = -1;
    double addressGreen = 0, codeGreen = 0;
    Run({[&]() { Type(QStringLiteral("역삼")); }, [&]() { Key(Qt::Key_Return); },
         [&]() { TapList(false, 2); },
         [&]() {
             QScrollBar* bar = ListArea()->horizontalScrollBar();
             barShown = bar->isVisible() && bar->height() == GetSystemMetrics(SM_CYHSCROLL);
             visible = ListArea()->viewport()->width();
             // Measured before the scroll, so the text should still run up to the list's right
             // edge.
             endBefore = lastText(viewportImage(), 1);
             pageClick(true);
         },
         [&]() {
             POINT origin{};
             // The origin is the list's own scroll offset. It must have moved too, not just the
             // picture on the screen.
             SendMessageW(Item(IDC_RESULTS), LVM_GETORIGIN, 0, reinterpret_cast<LPARAM>(&origin));
             scrolled = static_cast<int>(origin.x);
             endAfter = lastText(viewportImage(), 1);
             // Scrolls back, so the caption drag starts with both captions at their usual places.
             pageClick(false);
         },
         [&]() {
             // 우편 dropped on the right half of 주소.
             auto* header = qobject_cast<QHeaderView*>(WidgetOf(Header()));
             QWidget* w = header->viewport();
             QPoint from(25, header->height() / 2), to(170, header->height() / 2);
             QTest::mousePress(w, Qt::LeftButton, {}, from);
             // The drag needs several moves with the button held, and these events carry that
             // button state. The 145 pixels are covered in eight parts, so the first move goes to
             // x = 43 and the last to x = 170.
             for (int i = 1; i <= 8; ++i) {
                 QPoint p = from + (to - from) * i / 8;
                 QMouseEvent move(QEvent::MouseMove, p, w->mapToGlobal(p), Qt::NoButton,
                                  Qt::LeftButton, Qt::NoModifier);
                 QApplication::sendEvent(w, &move);
             }
             QTest::mouseRelease(w, Qt::LeftButton, {}, to);
         },
         [&]() {
             SendMessageW(Item(IDC_RESULTS), LVM_GETCOLUMNORDERARRAY, 2,
                          reinterpret_cast<LPARAM>(order));
             QImage image = viewportImage();
             RECT r{LVIR_BOUNDS, 0, 0, 0};
             SendMessageW(Item(IDC_RESULTS), LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r));
             // The last 45 pixels of the unscrolled list must hold no dark text: the short address
             // ends before them and the moved codes begin beyond them.
             codesBefore =
                 CountPixels(image, QRect(visible - 45, r.top + 1, 45, r.bottom - r.top - 2), dark);
             pageClick(true);
         },
         [&]() { TapList(false, 0); },
         [&]() {
             QImage image = viewportImage();
             HWND list = Item(IDC_RESULTS);
             // For a subitem the top field carries the column number into the message, here 1 for
             // the address.
             RECT code{LVIR_LABEL, 0, 0, 0}, address{LVIR_LABEL, 1, 0, 0};
             SendMessageW(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&code));
             SendMessageW(list, LVM_GETSUBITEMRECT, 0, reinterpret_cast<LPARAM>(&address));
             int top = static_cast<int>(code.top) + 2,
                 height = static_cast<int>(code.bottom - code.top) - 4;
             QRect codeCell(static_cast<int>(code.left) + 1, top,
                            static_cast<int>(code.right - code.left) - 2, height);
             // Only the part of the code cell inside the viewport has pixels to count, and the
             // share of green is taken over that same area.
             codeCell &= QRect(0, 0, visible, image.height());
             // The address now begins left of the viewport, so its cell is measured from the left
             // edge to where the column ends.
             QRect addressCell(1, top, static_cast<int>(address.right) - 2, height);
             // Selected text is white. A limit of 200 lets it count and leaves out the green
             // background at 125.
             codesAfter = CountPixels(image, codeCell, [](QRgb p) { return qGray(p) > 200; });
             codeGreen = greenShare(image, codeCell);
             addressGreen = greenShare(image, addressCell);
         }},
        false);
    EXPECT_TRUE(barShown);
    EXPECT_GE(endBefore, visible - 3) << "the address should run past the list's edge";
    EXPECT_GT(scrolled, 0);
    EXPECT_GT(endAfter, 0);
    EXPECT_LT(endAfter, visible - 10) << "the end of the address is not shown";
    EXPECT_EQ(order[0], 1);
    EXPECT_EQ(order[1], 0);
    EXPECT_EQ(codesBefore, 0) << "the moved codes lie right of the list";
    EXPECT_GT(codesAfter, 5) << "no white code text after scrolling";
    // Well below 1 because the white text takes its share of the cell.
    EXPECT_GT(codeGreen, 0.4);
    EXPECT_GT(addressGreen, 0.4) << "white text on the row's own colour";
}

} // namespace

namespace {

// The drop-down has two states that must agree: the popup that Qt shows and the dropped state that
// the combo reports by message. The tests read both after each action.
class ComboQtTest : public SearchDlgQtTest {
  protected:
    QComboBox* Combo() const { return qobject_cast<QComboBox*>(WidgetOf(Item(IDC_DONG))); }
    bool Dropped() const { return SendMessageW(Item(IDC_DONG), CB_GETDROPPEDSTATE, 0, 0) != 0; }
    bool PopupUp() const {
        QWidget* popup = PopupWidget();
        return popup && popup->isVisible();
    }
    void TapArrow() {
        QComboBox* combo = Combo();
        // Six pixels in from the right edge, to hit the arrow and not the text field.
        QTest::mouseClick(combo, Qt::LeftButton, {},
                          QPoint(combo->width() - 6, combo->height() / 2));
    }
    void Keys(Qt::Key key, Qt::KeyboardModifiers mods = {}) {
        // An open popup takes the keyboard, so keys go there first and to the focus widget
        // otherwise. Key() in the base class does not look at the popup.
        QWidget* target = PopupWidget() ? PopupWidget() : FocusWidget();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, key, mods);
    }
};

TEST_F(ComboQtTest, TheFirstTapOnTheArrowOpensTheListAlsoRightAfterASearch) {
    WriteFile("posvialist.txt", "역삼\n을지로\n");
    struct Case {
        const char* name;
        bool byButton;
    };
    for (const Case& c : {Case{"Enter", false}, Case{"the search button", true}}) {
        SCOPED_TRACE(c.name);
        bool open = false, dropped = false;
        Run({[&]() { Type(QStringLiteral("역삼")); },
             [&]() { c.byButton ? TapSearch() : Key(Qt::Key_Return); }, [&]() { TapArrow(); },
             [&]() {
                 open = PopupUp();
                 dropped = Dropped();
                 // Escape is sent only with the list open. Otherwise it would reach the dialog and
                 // end it before the closing step.
                 if (open) {
                     Keys(Qt::Key_Escape);
                 }
             }},
            false);
        EXPECT_TRUE(open);
        EXPECT_TRUE(dropped);
    }
}

TEST_F(ComboQtTest, AltArrowsAndF4ToggleTheListAndEscapeClosesOnlyTheList) {
    WriteFile("posvialist.txt", "역삼\n을지로\n");
    std::vector<std::pair<bool, bool>> states; // popup shown, core dropped
    bool dialogAfterEscape = false;
    // Used as a step of its own after each key, so the states are read one turn later, when the
    // key has taken effect.
    auto note = [&]() { states.emplace_back(PopupUp(), Dropped()); };
    Run({[&]() { Keys(Qt::Key_Down, Qt::AltModifier); }, note,
         [&]() { Keys(Qt::Key_Up, Qt::AltModifier); }, note, [&]() { Keys(Qt::Key_F4); }, note,
         [&]() { Keys(Qt::Key_F4); }, note, [&]() { Keys(Qt::Key_Down, Qt::AltModifier); }, note,
         [&]() { Keys(Qt::Key_Escape); }, note,
         [&]() { dialogAfterEscape = IsWindow(hDlg) && IsWindowVisible(hDlg); }},
        false);
    const std::vector<std::pair<bool, bool>> expected = {
        {true, true}, {false, false}, {true, true}, {false, false}, {true, true}, {false, false},
    };
    EXPECT_EQ(states, expected);
    EXPECT_TRUE(dialogAfterEscape) << "Escape with the list open closed the dialog";
}

TEST_F(ComboQtTest, TheFieldRefusesTheCharacterThatWouldNotFit) {
    QString text;
    bool fitsAll = false, refusesMore = false;
    int cursorX = -1, textWidth = -1, fieldWidth = -1;
    // Far more than the field can hold, so typing must stop being accepted somewhere on the way.
    Run({[&]() { Type(QString(40, QChar(u'가'))); },
         [&]() {
             QLineEdit* edit = Edit();
             text = edit->text();
             std::u16string core = TextOf(Item(IDC_DONG));
             // The limit is checked from both sides: the text as it stands is allowed, and one
             // more character is not.
             fitsAll = ce::ComboIsEditTextAllowed(Item(IDC_DONG), core);
             refusesMore = !ce::ComboIsEditTextAllowed(Item(IDC_DONG), core + u"가");
             textWidth = edit->fontMetrics().horizontalAdvance(text);
             // The caret's position is in the edit's own coordinates. Had the edit scrolled to
             // make room, the caret would stand left of the text's full width.
             cursorX = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
             RECT field = ce::ComboGetEditRect(Item(IDC_DONG));
             fieldWidth = static_cast<int>(field.right - field.left);
         }},
        false);
    EXPECT_GT(text.size(), 3);
    EXPECT_LT(text.size(), 40);
    EXPECT_TRUE(fitsAll);
    EXPECT_TRUE(refusesMore);
    EXPECT_LE(textWidth, fieldWidth);
    // Not scrolled: the caret stands at the end of the whole text.
    EXPECT_GE(cursorX, textWidth - 1);
}

} // namespace

namespace {

// What the user sees of the focus: the button's focus rectangle, the field's caret.
TEST_F(SearchDlgQtTest, TheFocusShowsOnTheButtonAndStaysInTheFieldAfterAPanelTap) {
    QImage unfocused, focused;
    bool buttonFocus = false, fieldFocus = false, fieldLook = false;
    auto grabButton = [&]() {
        return WidgetOf(Item(IDC_SEARCH))->grab().toImage().convertToFormat(QImage::Format_RGB32);
    };
    // The first picture is taken before the focus reaches the button, as the reference for the
    // comparison below.
    Run({[&]() { unfocused = grabButton(); }, [&]() { Key(Qt::Key_Tab); },
         [&]() {
             buttonFocus = GetFocus() == Item(IDC_SEARCH);
             focused = grabButton();
             // Two more Tabs bring the focus round to the text field, so that the panel tap has a
             // focus to disturb.
             Key(Qt::Key_Tab);
             Key(Qt::Key_Tab);
         },
         [&]() {
             // A tap on the input panel's first key, away from any field.
             const std::vector<ce::SipKey> keys = ce::SipGetKeys();
             ASSERT_FALSE(keys.empty());
             QWidget* panel = WidgetOf(ce::SipGetWindow());
             ASSERT_NE(panel, nullptr);
             RECT r = keys.front().rect;
             QTest::mouseClick(panel, Qt::LeftButton, {},
                               QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
         },
         [&]() {
             fieldFocus = GetFocus() == Item(IDC_DONG);
             // The window's focus alone does not prove a visible caret: the Qt edit must hold the
             // focus too, in the active window.
             fieldLook = Edit()->hasFocus() && Edit()->window()->isActiveWindow();
         }},
        false);
    EXPECT_TRUE(buttonFocus);
    // Fatal, because the pixels are compared one by one at the same places.
    ASSERT_EQ(focused.size(), unfocused.size());
    // The focus rectangle lies inside; the default button's heavy frame is the same.
    int inside = 0, frame = 0;
    for (int y = 0; y < focused.height(); ++y) {
        for (int x = 0; x < focused.width(); ++x) {
            if (focused.pixel(x, y) != unfocused.pixel(x, y)) {
                // The outer two pixels on each side count as the frame and the rest as the inside,
                // so the two kinds of change are told apart.
                bool edge = x < 2 || y < 2 || x >= focused.width() - 2 || y >= focused.height() - 2;
                ++(edge ? frame : inside);
            }
        }
    }
    EXPECT_GT(inside, 10) << "no focus rectangle on the focused button";
    EXPECT_EQ(frame, 0) << "the default button's frame changed with the focus";
    EXPECT_TRUE(fieldFocus);
    EXPECT_TRUE(fieldLook) << "the field lost its caret to the panel tap";
}

// Whether a line one device pixel wide runs whole along one edge of a rectangle in a grab: some
// column (or row) of the band around the edge is dark from end to end, corners left out.
bool EdgeIsWhole(const QImage& image, const QRect& box, Qt::Edge edge) {
    const bool vertical = edge == Qt::LeftEdge || edge == Qt::RightEdge;
    const int at = edge == Qt::LeftEdge    ? box.left()
                   : edge == Qt::RightEdge ? box.right()
                   : edge == Qt::TopEdge   ? box.top()
                                           : box.bottom();
    // Four pixels are left out at each end. An edge of fewer than nine pixels leaves nothing to
    // read and counts as whole, so the box must be larger than that.
    const int from = (vertical ? box.top() : box.left()) + 4;
    const int to = (vertical ? box.bottom() : box.right()) - 4;
    // Scaling may round the edge to a neighbouring line, so three are tried. A left edge at 10 is
    // looked for in columns 9, 10 and 11. The box must therefore lie at least one pixel inside the
    // image.
    for (int line = at - 1; line <= at + 1; ++line) {
        bool whole = true;
        for (int along = from; along <= to && whole; ++along) {
            const QRgb pixel = vertical ? image.pixel(line, along) : image.pixel(along, line);
            // Each channel may go up to 79, so a line slightly lightened by scaling still counts
            // as dark.
            whole = qRed(pixel) < 80 && qGreen(pixel) < 80 && qBlue(pixel) < 80;
        }
        if (whole) {
            return true;
        }
    }
    return false;
}

TEST_F(SearchDlgQtTest, EveryQuarterStepDrawsTheListsFrameWhole) {
    fs::copy_file(POSVIA_SOURCE_DIR "/data/posvia.csv", dir / "posvia.csv",
                  fs::copy_options::overwrite_existing);
    ce::QtScaledView* window = ce::QtDriver::Instance()->ScreenWindow();
    // The screen window belongs to the driver and is shared beyond this test, so its scale is
    // remembered and put back at the end.
    const double before = window->Scale();
    std::vector<std::string> broken;
    std::vector<std::function<void()>> steps = {[&]() { Type(QStringLiteral("역삼")); },
                                                [&]() { Key(Qt::Key_Return); },
                                                [&]() { TapList(false, 0); }};
    for (double scale : {1.0, 1.25, 1.5, 1.75, 2.25}) {
        // The scale is set in one step and the picture taken in the next, which gives the window a
        // turn of the event loop to lay out and repaint.
        steps.push_back([window, scale]() { window->SetScale(scale); });
        steps.push_back([&, scale]() {
            const QImage image = window->viewport()->grab().toImage();
            QWidget* list = WidgetOf(Item(IDC_RESULTS));
            // The list's rectangle is mapped to desktop coordinates and then shifted by the
            // viewport's desktop position, so that it matches the grabbed picture.
            const QRect box = ce::QtScaledView::ToDesktop(list, list->rect())
                                  .translated(-window->viewport()->mapToGlobal(QPoint()));
            for (Qt::Edge edge : {Qt::LeftEdge, Qt::TopEdge, Qt::RightEdge, Qt::BottomEdge}) {
                if (!EdgeIsWhole(image, box, edge)) {
                    // Failures are gathered with their scale and edge, so one run names every
                    // broken combination and not just the first.
                    broken.push_back(std::to_string(scale) + " edge " +
                                     std::to_string(static_cast<int>(edge)));
                }
            }
        });
    }
    Run(steps, false);
    window->SetScale(before);
    EXPECT_EQ(broken, std::vector<std::string>());
}

TEST_F(SearchDlgQtTest, AClippedCellShowsItsFullTextInALabelTipAndOneThatFitsShowsNone) {
    WriteFile("posvia.csv",
              "135-080,서울,강남구,역삼1동,\n"
              "135-081,경기,성남시 분당구 아주 긴 이름의 구역,역삼1동,산 1234번지 끝\n");
    struct Tip {
        bool shown = false;
        QString text;
        QAccessible::Role role = QAccessible::NoRole;
    };
    Tip fits, clipped, code;
    auto tipAt = [&](int row, int column, Tip& tip) {
        // Left asks for the label part and top names the column, as the subitem message expects.
        RECT cell{LVIR_LABEL, column, 0, 0};
        SendMessageW(Item(IDC_RESULTS), LVM_GETSUBITEMRECT, row, reinterpret_cast<LPARAM>(&cell));
        QWidget* viewport = ListArea()->viewport();
        const QPoint at((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
        QHelpEvent rest(QEvent::ToolTip, at, viewport->mapToGlobal(at));
        // The event is delivered before this returns, so the tip's state can be read straight
        // after it.
        QApplication::sendEvent(viewport, &rest);
        tip.shown = QToolTip::isVisible();
        tip.text = QToolTip::text();
        for (QWidget* top : QApplication::topLevelWidgets()) {
            // The label class is private to Qt, so it is recognised by name among the top-level
            // widgets.
            if (top->inherits("QTipLabel") && top->isVisible()) {
                tip.role = QAccessible::queryAccessibleInterface(top)->role();
            }
        }
        // Hidden again so that it does not count for the next cell.
        QToolTip::hideText();
    };
    Run({[&]() { Type(QStringLiteral("역삼")); }, [&]() { Key(Qt::Key_Return); },
         // A tip fades out slowly once shown: the cells without one come first.
         [&]() { tipAt(1, 0, code); }, [&]() { tipAt(0, 1, fits); },
         [&]() { tipAt(1, 1, clipped); }},
        false);
    EXPECT_FALSE(fits.shown) << fits.text.toStdString();
    EXPECT_TRUE(clipped.shown);
    // The whole address, without the data's blanks at its ends.
    EXPECT_EQ(clipped.text,
              QStringLiteral("경기 성남시 분당구 아주 긴 이름의 구역 역삼1동 산 1234번지 끝"));
    EXPECT_EQ(clipped.role, QAccessible::ToolTip) << "a screen reader reads the tip";
    EXPECT_FALSE(code.shown);
}

TEST_F(SearchDlgQtTest, AScreenReaderMeetsNamedFieldsButtonsAndColumnHeaders) {
    struct Seen {
        QString name;
        QAccessible::Role role = QAccessible::NoRole;
        bool press = false;
    };
    // Accepts null and then returns empty fields, so a missing element shows up in the
    // expectations instead of crashing the step.
    auto see = [](QAccessibleInterface* iface) {
        Seen seen;
        if (iface) {
            seen.name = iface->text(QAccessible::Name);
            seen.role = iface->role();
            QAccessibleActionInterface* actions = iface->actionInterface();
            seen.press = actions &&
                         actions->actionNames().contains(QAccessibleActionInterface::pressAction());
        }
        return seen;
    };
    Seen field, done, panelButton, code, address, cell;
    bool upBefore = false, upAfter = false;
    Run({[&]() { Type(QStringLiteral("역삼1")); }, [&]() { Key(Qt::Key_Return); },
         [&]() {
             // The field's edit takes the focus; Qt names the combo box itself by its text.
             field = see(QAccessible::queryAccessibleInterface(Edit()));
             QAccessibleInterface* strip =
                 QAccessible::queryAccessibleInterface(WidgetOf(ce::ShellCaptionStrip()));
             // The "ok" is drawn by the strip and has no widget of its own; it is reached as the
             // strip's first accessible child.
             done = see(strip ? strip->child(0) : nullptr);
             for (HWND hwnd : ce::AllWindows()) {
                 // The caption strip is left out because the button bar wanted here is the one
                 // that holds the input panel's button.
                 if (IsWindowVisible(hwnd) && hwnd != ce::ShellCaptionStrip() &&
                     ce::ShellIsButtonBar(hwnd)) {
                     QAccessibleInterface* bar =
                         QAccessible::queryAccessibleInterface(WidgetOf(hwnd));
                     panelButton = see(bar ? bar->child(0) : nullptr);
                     upBefore = ce::SipIsUp();
                     if (bar && bar->child(0)) {
                         // Pressed through the accessibility interface, as assistive software
                         // would, with no mouse event. The panel's state is read on both sides of
                         // the call.
                         bar->child(0)->actionInterface()->doAction(
                             QAccessibleActionInterface::pressAction());
                     }
                     upAfter = ce::SipIsUp();
                 }
             }
             QAccessibleTableInterface* table =
                 QAccessible::queryAccessibleInterface(ListArea())->tableInterface();
             ASSERT_NE(table, nullptr);
             auto header = [&](int column) {
                 // The header is reached from a cell in the first row, so the search before must
                 // have found at least one row.
                 QAccessibleInterface* first = table->cellAt(0, column);
                 QList<QAccessibleInterface*> headers =
                     first ? first->tableCellInterface()->columnHeaderCells()
                           : QList<QAccessibleInterface*>();
                 return headers.isEmpty() ? nullptr : headers.front();
             };
             code = see(header(0));
             address = see(header(1));
             cell = see(table->cellAt(0, 1));
         }},
        false);
    EXPECT_EQ(field.name, QStringLiteral("동")) << "named by its label, as Windows does";
    EXPECT_EQ(field.role, QAccessible::EditableText);
    EXPECT_EQ(done.name, QStringLiteral("ok"));
    EXPECT_EQ(done.role, QAccessible::Button);
    EXPECT_TRUE(done.press);
    EXPECT_EQ(panelButton.name, QStringLiteral("입력 패널"));
    EXPECT_EQ(panelButton.role, QAccessible::Button);
    EXPECT_TRUE(panelButton.press);
    // Compared with each other and not with fixed values, since the search may already have
    // lowered the panel.
    EXPECT_NE(upBefore, upAfter) << "pressing it raises or lowers the panel";
    EXPECT_EQ(code.name, QStringLiteral("우편"));
    EXPECT_EQ(code.role, QAccessible::ColumnHeader);
    EXPECT_EQ(address.name, QStringLiteral("주소"));
    EXPECT_EQ(address.role, QAccessible::ColumnHeader);
    EXPECT_EQ(cell.name, QStringLiteral("서울 강남구 역삼1동")) << "without the data's end blanks";
}

} // namespace
