/*
 * Drives an owner-drawn report list from both sides, by window messages to the core and by Qt
 * events to the widgets that show it, and checks that the two agree. The fixture builds a test
 * window, a list inside it and two columns; the test window, as the list's parent, paints the rows
 * and logs notifications. Those logs are vectors shared by the whole file, so a test clears them
 * just before the action it wants to measure. Posted messages and paints run in Pump, which Fill,
 * Drag and Grab call themselves and which the tests otherwise call before comparing results.
 */
#include <QAbstractScrollArea>
#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <string>

#include "QtTestSupport.h"
#include "commctrl/CommCtrl.h"
#include "driver/CoreCalls.h"

namespace {

using namespace qttest;

constexpr int kRows = 30000;
constexpr COLORREF kEven = RGB(230, 230, 230);
constexpr COLORREF kOdd = RGB(255, 255, 255);
// Selection wins over the odd and even colours, so one pixel inside a row is enough to tell its
// state.
constexpr COLORREF kSelected = RGB(100, 150, 100);
constexpr COLORREF kHeaderBack = RGB(200, 255, 200);
constexpr COLORREF kHeaderBorder = RGB(150, 205, 150);
constexpr COLORREF kHeaderRest = RGB(40, 40, 160);

// Item indexes from WM_DRAWITEM in the order they were painted, so both the number of rows drawn
// and their order can be checked.
std::vector<UINT> g_drawn;
struct Notice {
    UINT code;
    // The clicked column for LVN_COLUMNCLICK, -1 for every other code.
    int subItem;
};
std::vector<Notice> g_notices;
// The list's own procedure while CustomDrawList stands in for it. It must be set before a message
// is forwarded, and it is put back at the end of the test that swaps it.
WNDPROC g_listProc = nullptr;

// The list window as the program subclasses it: the header's custom draw painted in colours.
LRESULT CALLBACK CustomDrawList(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // The header sends its notifications to its parent, which is the list, so its custom draw has
    // to be caught in the list's procedure and not in the test window's handler.
    if (msg == WM_NOTIFY) {
        auto* hdr = reinterpret_cast<NMHDR*>(lParam);
        HWND header = reinterpret_cast<HWND>(SendMessageW(hwnd, LVM_GETHEADER, 0, 0));
        if (hdr->hwndFrom == header && hdr->code == NM_CUSTOMDRAW) {
            auto* cd = reinterpret_cast<NMCUSTOMDRAW*>(lParam);
            if (cd->dwDrawStage == CDDS_PREPAINT) {
                // The fill covers the whole header before the captions are drawn, so what remains
                // of it shows to the right of the last caption.
                HBRUSH brush = CreateSolidBrush(kHeaderRest);
                FillRect(cd->hdc, &cd->rc, brush);
                DeleteObject(brush);
                // Asks for a notification per caption. Without this answer the CDDS_ITEMPREPAINT
                // branch below would not be reached.
                return CDRF_NOTIFYITEMDRAW;
            }
            if (cd->dwDrawStage == CDDS_ITEMPREPAINT) {
                HBRUSH brush = CreateSolidBrush(kHeaderBack);
                HPEN pen = CreatePen(PS_SOLID, 1, kHeaderBorder);
                HGDIOBJ oldBrush = SelectObject(cd->hdc, brush);
                HGDIOBJ oldPen = SelectObject(cd->hdc, pen);
                // Fills with the brush and outlines with the pen, leaving out the right and bottom
                // edges. A caption spanning 0 to 50 thus has its border at x = 0 and x = 49, and
                // the next caption starts its own at 50.
                Rectangle(cd->hdc, cd->rc.left, cd->rc.top, cd->rc.right, cd->rc.bottom);
                // The old objects go back into the device context first, because a brush or pen
                // must not be deleted while it is selected.
                SelectObject(cd->hdc, oldBrush);
                SelectObject(cd->hdc, oldPen);
                DeleteObject(brush);
                DeleteObject(pen);
                // Keeps the control from drawing its own caption over this one, text included.
                return CDRF_SKIPDEFAULT;
            }
            return CDRF_DODEFAULT;
        }
    }
    return CallWindowProcW(g_listProc, hwnd, msg, wParam, lParam);
}

// Holds the window tree and the helpers that turn rows into points, read the core's state and play
// mouse gestures. The base class destroys the top-level windows after each test, which takes the
// list and header with them.
class ListPeerTest : public QtDriverTest {
  protected:
    void SetUp() override {
        // The base SetUp resets the shared handler to null, so it has to run before the handler is
        // installed below.
        QtDriverTest::SetUp();
        g_drawn.clear();
        g_notices.clear();
        TestWindows::Handler() = [](HWND, UINT msg, WPARAM, LPARAM lParam, bool& handled) {
            if (msg == WM_NOTIFY) {
                // A notification is logged but not marked as handled, so it still goes on to
                // DefWindowProcW.
                auto* hdr = reinterpret_cast<NMHDR*>(lParam);
                int sub = hdr->code == LVN_COLUMNCLICK
                              ? reinterpret_cast<NMLISTVIEW*>(lParam)->iSubItem
                              : -1;
                g_notices.push_back(Notice{hdr->code, sub});
            }
            if (msg != WM_DRAWITEM) {
                return static_cast<LRESULT>(0);
            }
            // The list has LVS_OWNERDRAWFIXED, so it asks its parent to paint each row. Setting
            // handled makes the TRUE below the final answer.
            auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
            g_drawn.push_back(dis->itemID);
            COLORREF color = (dis->itemState & ODS_SELECTED) ? kSelected
                             : (dis->itemID % 2)             ? kOdd
                                                             : kEven;
            HBRUSH brush = CreateSolidBrush(color);
            FillRect(dis->hDC, &dis->rcItem, brush);
            DeleteObject(brush);
            handled = true;
            return static_cast<LRESULT>(TRUE);
        };
        parent = CreateTop(WS_POPUP | WS_VISIBLE, 0, 0, 240, 300);
        // Both columns together take 170 of the 200 pixels, which leaves header space past the
        // last caption. WS_BORDER puts a one-pixel frame around the client area, and tests that
        // read a grabbed image of the list add it to their points.
        list = CreateWindowExW(0, u"SysListView32", u"",
                               WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT | LVS_OWNERDRAWFIXED,
                               10, 10, 200, 200, parent, reinterpret_cast<HMENU>(INT_PTR(1002)),
                               nullptr, nullptr);
        AddColumn(0, u"우편", 50);
        AddColumn(1, u"주소", 120);
        header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
    }
    void AddColumn(int index, const char16_t* text, int width) {
        LVCOLUMNW col{};
        col.mask = LVCF_TEXT | LVCF_WIDTH;
        col.cx = width;
        col.pszText = const_cast<LPWSTR>(text);
        SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(index),
                     reinterpret_cast<LPARAM>(&col));
    }
    void Fill(int rows) {
        // Redraw stays off during the inserts so that thousands of rows do not each cause a
        // repaint. The Pump at the end then runs what turning it on again has queued.
        SendMessageW(list, WM_SETREDRAW, FALSE, 0);
        for (int i = 0; i < rows; ++i) {
            std::string digits = std::to_string(i);
            // The digits are ASCII, so widening them one by one gives valid UTF-16; row 3 becomes
            // "R3".
            std::u16string code = u"R" + std::u16string(digits.begin(), digits.end());
            LVITEMW item{};
            item.mask = LVIF_TEXT;
            item.iItem = i;
            item.pszText = code.data();
            SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
            // The same structure now names the second column. LVM_SETITEMTEXTW takes the row from
            // wParam and the column and text from the structure.
            item.iSubItem = 1;
            item.pszText = const_cast<LPWSTR>(u"서울 강남구");
            SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(i),
                         reinterpret_cast<LPARAM>(&item));
        }
        SendMessageW(list, WM_SETREDRAW, TRUE, 0);
        Pump();
    }
    // The cast is unchecked, so it relies on the list's widget being a scroll area.
    QAbstractScrollArea* Area() { return static_cast<QAbstractScrollArea*>(WidgetOf(list)); }
    ce::ListViewLayout Layout() {
        // Asked for afresh on each call, so a point computed after a scroll or a resize uses the
        // current geometry.
        ce::ListViewLayout layout{};
        ce::ListViewGetLayout(list, &layout);
        return layout;
    }
    // A point inside row `row` of those shown, in viewport (client) coordinates.
    QPoint RowPoint(int shown) {
        ce::ListViewLayout l = Layout();
        // Counts from the top of the rows area, below the header, and aims at the middle of the
        // row. The index is a position on screen: after scrolling, RowPoint(0) is whichever row is
        // topmost. x = 20 lies in the first column while that is 50 wide and leftmost.
        return QPoint(20, static_cast<int>(l.rowsArea.top) + shown * l.rowHeight + l.rowHeight / 2);
    }
    // Searching from -1 starts before the first row, so this gives the first selected index, or -1
    // when nothing is selected.
    int Selected() {
        return static_cast<int>(
            SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    }
    std::vector<Notice> Notifications(UINT code) {
        std::vector<Notice> out;
        for (const Notice& n : g_notices) {
            if (n.code == code) {
                out.push_back(n);
            }
        }
        return out;
    }
    // Mouse events as the platform sends them, with the button held between press and release.
    void Drag(QWidget* w, QPoint from, QPoint to) {
        QTest::mousePress(w, Qt::LeftButton, {}, from);
        for (int i = 1; i <= 8; ++i) {
            // Eight even steps, the last landing exactly on the end point. From x = 49 to 79 the
            // first step is 30 / 8 = 3.75, rounded to 4, so x = 53.
            QPoint p = from + (to - from) * i / 8;
            // A move has no button of its own but reports the left one as held, which is what
            // makes it part of a drag.
            QMouseEvent move(QEvent::MouseMove, p, w->mapToGlobal(p), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QApplication::sendEvent(w, &move);
        }
        QTest::mouseRelease(w, Qt::LeftButton, {}, to);
        Pump();
    }

    HWND parent = nullptr;
    HWND list = nullptr;
    HWND header = nullptr;
};

TEST_F(ListPeerTest, ThirtyThousandRowsPaintOnlyTheVisibleOnesAndScroll) {
    Fill(kRows);
    ASSERT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), kRows);
    ce::ListViewLayout layout = Layout();
    ASSERT_TRUE(layout.vscroll);
    QScrollBar* bar = Area()->verticalScrollBar();
    EXPECT_TRUE(bar->isVisible());
    // The bar's value is the index of the top row, so its maximum is the one that leaves the last
    // page full.
    EXPECT_EQ(bar->maximum(), kRows - layout.countPerPage);
    EXPECT_EQ(bar->pageStep(), layout.countPerPage);
    EXPECT_EQ(bar->width(), GetSystemMetrics(SM_CXVSCROLL));

    // Fill has already pumped the pending paints, so from here the log holds just what Grab draws.
    g_drawn.clear();
    QImage image = Grab(list);
    ASSERT_FALSE(g_drawn.empty());
    // One row more than a full page is allowed for the partly visible row at the bottom.
    EXPECT_LE(static_cast<int>(g_drawn.size()), layout.countPerPage + 1);
    EXPECT_GE(static_cast<int>(g_drawn.size()), layout.countPerPage);
    for (std::size_t i = 0; i < g_drawn.size(); ++i) {
        EXPECT_EQ(g_drawn[i], static_cast<UINT>(i));
    }
    QPoint row0 = RowPoint(0) + QPoint(1, 1); // the widget's border
    EXPECT_EQ(image.pixel(row0), Rgb(kEven));
    EXPECT_EQ(image.pixel(RowPoint(1) + QPoint(1, 1)), Rgb(kOdd));

    // Moves the bar from the Qt side and expects the core's top index to follow. 12345 is odd, so
    // the top row must now show the odd colour.
    bar->setValue(12345);
    Pump();
    EXPECT_EQ(SendMessageW(list, LVM_GETTOPINDEX, 0, 0), 12345);
    g_drawn.clear();
    image = Grab(list);
    ASSERT_FALSE(g_drawn.empty());
    EXPECT_LE(static_cast<int>(g_drawn.size()), layout.countPerPage + 1);
    EXPECT_EQ(g_drawn.front(), 12345u);
    EXPECT_EQ(image.pixel(RowPoint(0) + QPoint(1, 1)), Rgb(kOdd));

    // The core scrolling moves the bar.
    SendMessageW(list, LVM_ENSUREVISIBLE, kRows - 1, FALSE);
    Pump();
    EXPECT_EQ(bar->value(), bar->maximum());
}

TEST_F(ListPeerTest, TheWheelScrollsThreeRowsANotch) {
    Fill(100);
    QWidget* viewport = Area()->viewport();
    QPoint at = RowPoint(1);
    // An angle delta of -120 is one wheel notch towards the user.
    QWheelEvent down(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &down);
    Pump();
    EXPECT_EQ(SendMessageW(list, LVM_GETTOPINDEX, 0, 0), 3);
    EXPECT_EQ(Area()->verticalScrollBar()->value(), 3);
}

TEST_F(ListPeerTest, TapsSelectKeysMoveAndADoubleTapNotifiesOnce) {
    Fill(100);
    QWidget* viewport = Area()->viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, RowPoint(2));
    Pump();
    EXPECT_EQ(Selected(), 2);
    EXPECT_EQ(GetFocus(), list);
    g_drawn.clear();
    QImage image = Grab(list);
    EXPECT_EQ(image.pixel(RowPoint(2) + QPoint(1, 1)), Rgb(kSelected));
    EXPECT_EQ(image.pixel(RowPoint(3) + QPoint(1, 1)), Rgb(kOdd));

    // After the click on row 2, Down selects row 3 and End the last of the 100 rows, index 99,
    // which also brings the bar to its end.
    QTest::keyClick(Area(), Qt::Key_Down);
    Pump();
    EXPECT_EQ(Selected(), 3);
    QTest::keyClick(Area(), Qt::Key_End);
    Pump();
    EXPECT_EQ(Selected(), 99);
    EXPECT_EQ(Area()->verticalScrollBar()->value(), Area()->verticalScrollBar()->maximum());

    g_notices.clear();
    // The list is scrolled to its end here, so this is the second row on screen and not item 1.
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, RowPoint(1));
    Pump();
    EXPECT_EQ(Notifications(NM_DBLCLK).size(), 1u);
    // On empty space below the rows too.
    SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
    Pump();
    g_notices.clear();
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, RowPoint(5));
    Pump();
    EXPECT_EQ(Notifications(NM_DBLCLK).size(), 1u);
}

TEST_F(ListPeerTest, ACaptionTapIsAColumnClickAndDraggingACaptionReordersTheColumns) {
    Fill(10);
    // A zero wParam sets the whole extended style instead of a masked part. LVS_EX_HEADERDRAGDROP
    // is what lets the captions be dragged.
    SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
                 LVS_EX_HEADERDRAGDROP | LVS_EX_FULLROWSELECT);
    Pump();
    auto* view = qobject_cast<QHeaderView*>(WidgetOf(header));
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->sectionsMovable());
    EXPECT_EQ(view->count(), 2);
    EXPECT_EQ(view->sectionSize(0), 50);
    EXPECT_EQ(view->sectionSize(1), 120);
    int h = view->height();

    g_notices.clear();
    // The second caption spans 50 to 170, so x = 110 is its middle, well away from the dividers.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(110, h / 2));
    Pump();
    ASSERT_EQ(Notifications(LVN_COLUMNCLICK).size(), 1u);
    EXPECT_EQ(Notifications(LVN_COLUMNCLICK)[0].subItem, 1);

    // Goes from the middle of the first caption to the right half of the second, far enough for
    // the two to change places.
    Drag(view->viewport(), QPoint(25, h / 2), QPoint(160, h / 2));
    int order[2] = {-1, -1};
    ASSERT_TRUE(SendMessageW(header, HDM_GETORDERARRAY, 2, reinterpret_cast<LPARAM>(order)));
    EXPECT_EQ(order[0], 1);
    EXPECT_EQ(order[1], 0);
    EXPECT_EQ(view->visualIndex(0), 1);
    // The log has not been cleared since the tap, so the count of one is that earlier click.
    EXPECT_EQ(Notifications(LVN_COLUMNCLICK).size(), 1u); // a drag is not a tap
    // The rows now start with the address column.
    RECT cell{};
    // LVM_GETSUBITEMRECT reads its request from the rectangle it fills: top holds the column index
    // and left the kind of bounds wanted.
    cell.top = 1;
    cell.left = LVIR_BOUNDS;
    SendMessageW(list, LVM_GETSUBITEMRECT, 0, reinterpret_cast<LPARAM>(&cell));
    EXPECT_EQ(cell.left, 0);
}

// The header's stylus messages, seen by a subclass of the header window.
std::vector<UINT> g_headerMouse;
WNDPROC g_headerProc = nullptr;
// Logs the mouse messages that reach the header's window procedure and passes everything on, so
// the header behaves as before.
LRESULT CALLBACK RecordingHeader(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONUP || msg == WM_LBUTTONDBLCLK ||
        msg == WM_MOUSEMOVE) {
        g_headerMouse.push_back(msg);
    }
    return CallWindowProcW(g_headerProc, hwnd, msg, wParam, lParam);
}

TEST_F(ListPeerTest, ACaptionTapReachesTheHeaderAsOneClick) {
    Fill(3);
    auto* view = qobject_cast<QHeaderView*>(WidgetOf(header));
    ASSERT_TRUE(view);
    g_headerMouse.clear();
    g_headerProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(header, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(RecordingHeader)));
    g_notices.clear();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(20, view->height() / 2));
    // Checked before Pump on purpose: the notification has to arrive while the mouse event is
    // still being delivered. The second check, after Pump, shows that no queued message repeats
    // it.
    ASSERT_EQ(Notifications(LVN_COLUMNCLICK).size(), 1u) << "the click waits for the queue";
    EXPECT_EQ(Notifications(LVN_COLUMNCLICK)[0].subItem, 0);
    Pump();
    EXPECT_EQ(Notifications(LVN_COLUMNCLICK).size(), 1u);
    EXPECT_TRUE(g_headerMouse.empty()) << "the header decided the tap a second time";
    SetWindowLongPtrW(header, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_headerProc));
}

TEST_F(ListPeerTest, DraggingADividerResizesTheColumn) {
    Fill(3);
    auto* view = qobject_cast<QHeaderView*>(WidgetOf(header));
    int h = view->height();
    // Column 0 covers x = 0 to 49, so the press lands on its last pixel, next to the divider.
    // Moving 30 pixels should take the width from 50 to about 80, with two pixels of tolerance for
    // where the divider is gripped.
    Drag(view->viewport(), QPoint(49, h / 2), QPoint(79, h / 2));
    int width = static_cast<int>(SendMessageW(list, LVM_GETCOLUMNWIDTH, 0, 0));
    EXPECT_NEAR(width, 80, 2);
    EXPECT_EQ(view->sectionSize(0), width);
    EXPECT_TRUE(Notifications(LVN_COLUMNCLICK).empty());
}

TEST_F(ListPeerTest, TheCustomDrawnHeaderShowsTheColoursItsHandlerDrew) {
    g_listProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CustomDrawList)));
    InvalidateRect(header, nullptr, TRUE);
    QImage image = Grab(header);
    ASSERT_FALSE(image.isNull());
    int mid = image.height() / 2;
    // The header image is read without the one-pixel offset used for the list, so x is the same as
    // in the caption rectangles: 0 and 49 edge the first caption, 50 starts the second.
    EXPECT_EQ(image.pixel(10, mid), Rgb(kHeaderBack));
    EXPECT_EQ(image.pixel(0, mid), Rgb(kHeaderBorder));
    EXPECT_EQ(image.pixel(49, mid), Rgb(kHeaderBorder));
    EXPECT_EQ(image.pixel(50, mid), Rgb(kHeaderBorder));
    EXPECT_EQ(image.pixel(100, 0), Rgb(kHeaderBorder));
    EXPECT_EQ(image.pixel(100, mid), Rgb(kHeaderBack));
    // Past the last caption: the pre-paint fill.
    EXPECT_EQ(image.pixel(image.width() - 2, mid), Rgb(kHeaderRest));
    SetWindowLongPtrW(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_listProc));
}

TEST_F(ListPeerTest, ScreenReadersSeeATableOfTheRowsTexts) {
    Fill(5);
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(Area());
    ASSERT_TRUE(table);
    EXPECT_EQ(table->role(), QAccessible::Table);
    QAccessibleTableInterface* t = table->tableInterface();
    ASSERT_TRUE(t);
    EXPECT_EQ(t->rowCount(), 5);
    EXPECT_EQ(t->columnCount(), 2);
    EXPECT_EQ(t->columnDescription(0), QString::fromUtf16(u"우편"));
    QAccessibleInterface* cell = t->cellAt(3, 0);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->text(QAccessible::Name), "R3");
    EXPECT_EQ(t->cellAt(4, 1)->text(QAccessible::Name), QString::fromUtf16(u"서울 강남구"));
    // Five rows of two columns give ten children, counted row by row with no header cells among
    // them. Cell (3, 0) is therefore child 3 * 2 + 0 = 6.
    EXPECT_EQ(table->childCount(), 10);
    EXPECT_EQ(table->indexOfChild(cell), 6);
    EXPECT_TRUE(t->selectRow(1));
    EXPECT_EQ(Selected(), 1);
    EXPECT_TRUE(t->isRowSelected(1));
    // The table interface obtained earlier must follow the list as it changes: it reports no rows
    // and gives null for a cell that is gone.
    SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
    EXPECT_EQ(t->rowCount(), 0);
    EXPECT_EQ(t->cellAt(0, 0), nullptr);
}

} // namespace
