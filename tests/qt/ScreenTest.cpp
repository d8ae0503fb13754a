/*
 * Checks the Qt driver in both directions: windows made with Win32 calls must appear as widgets
 * with the right place, pixels and state, and Qt events must come back as Win32 messages. Tests
 * usually create a window, call Pump so that queued work is delivered, act on the widget found by
 * WidgetOf, and read the recorded messages from m_rec. PaintHalves draws the windows in two
 * colours, the left one held in g_left so that a test can change it between paints. Where a call
 * blocks, as MessageBoxW does, the checks run from timers started before it.
 */
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

#include "QtTestSupport.h"
#include "gdi/WinGdi.h"
#include "mfc/SingleInstance.h"

namespace {

using namespace qttest;

constexpr COLORREF kLeft = RGB(220, 30, 40);
constexpr COLORREF kRight = RGB(30, 40, 220);
// Changed by the repaint test, so SetUp restores it before each test.
COLORREF g_left = kLeft;

LRESULT PaintHalves(HWND hwnd, UINT msg, WPARAM, LPARAM, bool& handled) {
    if (msg != WM_PAINT) {
        return 0;
    }
    handled = true;
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    RECT client;
    GetClientRect(hwnd, &client);
    RECT left = client, right = client;
    // A 100 pixel window with a border has a client width of 98, so the halves meet at client x
    // 49. That is x 50 in the widget, which is why the pixels at 49 and 50 are compared below.
    left.right = right.left = client.right / 2;
    HBRUSH a = CreateSolidBrush(g_left);
    HBRUSH b = CreateSolidBrush(kRight);
    FillRect(hdc, &left, a);
    FillRect(hdc, &right, b);
    DeleteObject(a);
    DeleteObject(b);
    EndPaint(hwnd, &ps);
    return 0;
}

class ScreenTest : public QtDriverTest {
  protected:
    void SetUp() override {
        QtDriverTest::SetUp();
        g_left = kLeft;
        TestWindows::Handler() = PaintHalves;
    }
};

TEST_F(ScreenTest, APaintedWindowShowsWhatItsPaintDrewAtItsScreenPosition) {
    HWND top = CreateTop(WS_POPUP | WS_VISIBLE | WS_BORDER, 10, 20, 100, 60);
    Pump();
    QWidget* w = WidgetOf(top);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->parentWidget(), Screen());
    EXPECT_EQ(w->geometry(), QRect(10, 20, 100, 60));
    EXPECT_TRUE(Screen()->isVisible());
    EXPECT_EQ(Screen()->size(), QSize(240, 320));
    // The grabbed image includes the one-pixel border, so client (0, 0) is image (1, 1) and the
    // last client pixel is (98, 58).
    QImage image = Grab(top);
    EXPECT_EQ(image.pixel(0, 0), qRgb(0, 0, 0));   // the border
    EXPECT_EQ(image.pixel(99, 59), qRgb(0, 0, 0)); // the border
    EXPECT_EQ(image.pixel(1, 1), Rgb(kLeft));
    EXPECT_EQ(image.pixel(49, 30), Rgb(kLeft));
    EXPECT_EQ(image.pixel(50, 30), Rgb(kRight));
    EXPECT_EQ(image.pixel(98, 58), Rgb(kRight));

    // A child sits in its parent's client area, behind the border.
    HWND child = CreateWindowExW(0, TestWindows::ClassName(), u"", WS_CHILD | WS_VISIBLE, 5, 6, 20,
                                 10, top, nullptr, nullptr, nullptr);
    EXPECT_EQ(WidgetOf(child)->parentWidget(), w);
    // The parent's client area starts at (1, 1) inside its widget, so a child at (5, 6) has its
    // widget at (6, 7). MoveWindow has to add the same offset.
    EXPECT_EQ(WidgetOf(child)->geometry(), QRect(6, 7, 20, 10));
    MoveWindow(child, 30, 6, 20, 10, TRUE);
    EXPECT_EQ(WidgetOf(child)->geometry(), QRect(31, 7, 20, 10));
    ShowWindow(child, SW_HIDE);
    EXPECT_FALSE(WidgetOf(child)->isVisible());
}

TEST_F(ScreenTest, UpdateWindowPaintsAtOnceWhatWasInvalidated) {
    HWND top = CreateTop(WS_POPUP | WS_VISIBLE, 0, 0, 100, 60);
    // The grab gets the first paint out of the way, so the count taken next is a steady base.
    Grab(top);
    int paints = m_rec.Count(WM_PAINT, top);
    g_left = RGB(1, 200, 3);
    InvalidateRect(top, nullptr, TRUE);
    // There is no Pump between this call and the count: WM_PAINT has to be handled before
    // UpdateWindow returns.
    UpdateWindow(top);
    EXPECT_EQ(m_rec.Count(WM_PAINT, top), paints + 1);
    // The paint has validated the window, so a second call finds nothing to draw and sends no
    // message.
    UpdateWindow(top);
    EXPECT_EQ(m_rec.Count(WM_PAINT, top), paints + 1);
    EXPECT_EQ(WidgetOf(top)->grab().toImage().pixel(10, 10), qRgb(1, 200, 3));
}

TEST_F(ScreenTest, TheStylusArrivesAsMouseMessagesInClientCoordinates) {
    HWND top = CreateTop(WS_POPUP | WS_VISIBLE | WS_BORDER, 10, 20, 100, 60);
    Pump();
    m_rec.Clear();
    QWidget* w = WidgetOf(top);
    // The point is in widget coordinates; less the one-pixel border it is client (30, 25).
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(31, 26));
    Pump();
    auto clicks = m_rec.Only({WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK}, top);
    // Two messages and no WM_LBUTTONDBLCLK: a single click must not count as a double one.
    ASSERT_EQ(clicks.size(), 2u);
    EXPECT_EQ(clicks[0].message, static_cast<UINT>(WM_LBUTTONDOWN));
    EXPECT_EQ(GET_X_LPARAM(clicks[0].lParam), 30);
    EXPECT_EQ(GET_Y_LPARAM(clicks[0].lParam), 25);
    EXPECT_EQ(clicks[0].code & MK_LBUTTON, MK_LBUTTON);
    EXPECT_EQ(clicks[1].message, static_cast<UINT>(WM_LBUTTONUP));

    // Qt sends press, release, press, double click, release; Windows has down, up, double
    // click, up.
    m_rec.Clear();
    QPoint at(40, 30);
    for (QEvent::Type type :
         {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonPress,
          QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
        // Qt gives the buttons still held after the event, so a release carries NoButton.
        bool down = type != QEvent::MouseButtonRelease;
        QMouseEvent e(type, at, w->mapToGlobal(at), Qt::LeftButton,
                      down ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    Pump();
    clicks = m_rec.Only({WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK}, top);
    std::vector<UINT> kinds;
    for (const seq::Msg& m : clicks) {
        kinds.push_back(m.message);
    }
    // Five Qt events give four messages: the second press and the double click that follows it
    // come out as one WM_LBUTTONDBLCLK.
    EXPECT_EQ(kinds,
              (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}));

    // Under capture, a press elsewhere goes to the capturing window in its coordinates.
    HWND other = CreateTop(WS_POPUP | WS_VISIBLE, 150, 20, 50, 50);
    Pump();
    SetCapture(top);
    m_rec.Clear();
    QTest::mouseClick(WidgetOf(other), Qt::LeftButton, {}, QPoint(5, 5));
    Pump();
    ASSERT_FALSE(m_rec.Only({WM_LBUTTONDOWN}, top).empty());
    // The click is at screen x 150 + 5 = 155. The client area of the capturing window starts at 10
    // + 1 = 11, which gives 144.
    EXPECT_EQ(GET_X_LPARAM(m_rec.Only({WM_LBUTTONDOWN}, top)[0].lParam), 150 + 5 - 11);
    EXPECT_TRUE(m_rec.Only({WM_LBUTTONDOWN}, other).empty());
    // Capture would otherwise keep drawing later clicks to this window.
    ReleaseCapture();
}

TEST_F(ScreenTest, KeysGoToTheFocusWindowAsKeyDownAndChar) {
    HWND top = CreateTop(WS_POPUP | WS_VISIBLE, 0, 0, 100, 60);
    HWND child = CreateWindowExW(0, TestWindows::ClassName(), u"", WS_CHILD | WS_VISIBLE, 0, 0, 20,
                                 10, top, nullptr, nullptr, nullptr);
    SetFocus(child);
    Pump();
    m_rec.Clear();
    QTest::keyClick(WidgetOf(child), Qt::Key_A);
    SHORT shiftAtTab = 0;
    // Shift has to be read while the Tab message is being handled, because keyClick also releases
    // the key and the state is up again by the time the test goes on.
    TestWindows::Handler() = [&](HWND, UINT msg, WPARAM wParam, LPARAM, bool&) {
        if (msg == WM_KEYDOWN && wParam == VK_TAB) {
            shiftAtTab = GetKeyState(VK_SHIFT);
        }
        return static_cast<LRESULT>(0);
    };
    // Sent to the screen widget, not to the child: the window with the Win32 focus must receive it
    // all the same.
    QTest::keyClick(Screen(), Qt::Key_Tab, Qt::ShiftModifier);
    Pump();
    auto keys = m_rec.Only({WM_KEYDOWN, WM_CHAR, WM_KEYUP}, child);
    // At least three, since the Tab click adds messages after those of the A.
    ASSERT_GE(keys.size(), 3u);
    EXPECT_EQ(keys[0].message, static_cast<UINT>(WM_KEYDOWN));
    // WM_KEYDOWN carries the virtual key, the capital letter whatever Shift does; WM_CHAR carries
    // the character typed, here the small one.
    EXPECT_EQ(keys[0].code, static_cast<WPARAM>('A'));
    EXPECT_EQ(keys[1].message, static_cast<UINT>(WM_CHAR));
    EXPECT_EQ(keys[1].code, static_cast<WPARAM>('a'));
    EXPECT_EQ(keys[2].message, static_cast<UINT>(WM_KEYUP));
    // The Tab is searched for, not expected at a fixed index, because other key messages may come
    // before it.
    bool tab = false;
    for (const seq::Msg& m : keys) {
        tab = tab || (m.message == WM_KEYDOWN && m.code == VK_TAB);
    }
    EXPECT_TRUE(tab);
    // Shift was down for the Tab and is up once it was let go.
    EXPECT_LT(shiftAtTab, 0);
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);
}

TEST_F(ScreenTest, TheLastRaisedWindowIsOnTopAndADisabledOneTakesNoInput) {
    HWND a = CreateTop(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    HWND b = CreateTop(WS_POPUP | WS_VISIBLE, 50, 50, 100, 100);
    Pump();
    // (75, 75) lies in the overlap of both windows, so childAt tells which of them is on top.
    EXPECT_EQ(Screen()->childAt(75, 75), WidgetOf(b));
    BringWindowToTop(a);
    Pump();
    EXPECT_EQ(Screen()->childAt(75, 75), WidgetOf(a));

    EnableWindow(a, FALSE);
    m_rec.Clear();
    // The click goes to whatever widget lies at that point, as a real one would, and not straight
    // to the disabled window's widget. The point is then mapped into that widget's coordinates.
    QWidget* under = Screen()->childAt(20, 20);
    QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(Screen(), QPoint(20, 20)));
    Pump();
    EXPECT_TRUE(m_rec.Only({WM_LBUTTONDOWN, WM_LBUTTONUP}, a).empty());
    // It keeps its look.
    EXPECT_EQ(WidgetOf(a)->grab().toImage().pixel(10, 10), Rgb(kLeft));
    // Children made while it is disabled are held back too.
    HWND child = CreateWindowExW(0, TestWindows::ClassName(), u"", WS_CHILD | WS_VISIBLE, 0, 0, 40,
                                 40, a, nullptr, nullptr, nullptr);
    Pump();
    under = Screen()->childAt(10, 10);
    EXPECT_NE(under, WidgetOf(child));
    QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(Screen(), QPoint(10, 10)));
    Pump();
    EXPECT_TRUE(m_rec.Only({WM_LBUTTONDOWN, WM_LBUTTONUP}, child).empty());
    EXPECT_TRUE(m_rec.Only({WM_LBUTTONDOWN, WM_LBUTTONUP}, a).empty());
    // The child covers (20, 20), the point clicked next, so it has to go before the window itself
    // can be tested.
    DestroyWindow(child);
    EnableWindow(a, TRUE);
    // Looked up again, because enabling the window may change which widget lies there.
    under = Screen()->childAt(20, 20);
    QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(Screen(), QPoint(20, 20)));
    Pump();
    // The record was last cleared when the window was disabled, so exactly two messages also means
    // that none of the earlier clicks got through.
    EXPECT_EQ(m_rec.Only({WM_LBUTTONDOWN, WM_LBUTTONUP}, a).size(), 2u);
}

TEST_F(ScreenTest, ASecondStartRestoresAMinimisedScreenAndBringsItForward) {
    HWND top = CreateTop(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    Pump();
    ScreenWindow()->showMinimized();
    Pump();
    // Without this the test could pass on a platform where the window had never been minimised.
    ASSERT_TRUE(ScreenWindow()->isMinimized());
    // What the running copy does when a second start asks it to come forward.
    ce::BringWindowFamilyToFront(top);
    Pump();
    EXPECT_FALSE(ScreenWindow()->isMinimized());
    EXPECT_TRUE(ScreenWindow()->isVisible());
    EXPECT_EQ(GetActiveWindow(), top);
}

TEST_F(ScreenTest, ClosingTheScreenIsDoneForADialogWithTheOkButtonElseCancel) {
    struct Case {
        DWORD style;
        DWORD exStyle;
        WORD id;
    } cases[] = {{WS_CAPTION, WS_EX_CAPTIONOKBTN, IDOK},
                 {WS_CAPTION, 0, IDCANCEL},
                 {WS_BORDER, 0, IDCANCEL}};
    // The button style alone decides: with WS_EX_CAPTIONOKBTN the close becomes IDOK, and without
    // it IDCANCEL, whether or not there is a caption.
    for (const Case& c : cases) {
        HWND top = CreateTop(WS_POPUP | WS_VISIBLE | c.style, 0, 0, 100, 100, c.exStyle);
        Pump();
        ASSERT_EQ(GetActiveWindow(), top);
        m_rec.Clear();
        // The request to close is turned into a WM_COMMAND for the active window, so the screen
        // itself has to stay visible.
        ScreenWindow()->close();
        Pump();
        EXPECT_TRUE(Screen()->isVisible());
        auto commands = m_rec.Only({WM_COMMAND}, top);
        ASSERT_EQ(commands.size(), 1u) << c.id;
        EXPECT_EQ(LOWORD(commands[0].code), c.id);
        // Destroyed here so that the next round's window is the active one and gets the command.
        DestroyWindow(top);
    }
}

TEST_F(ScreenTest, AMessageBoxShowsItsCaptionTextAndIconOverItsOwnerAndAnswers) {
    HWND owner = CreateTop(WS_POPUP | WS_VISIBLE, 20, 40, 200, 200);
    HWND other = CreateTop(WS_POPUP, 0, 0, 10, 10);
    Pump();
    bool checked = false;
    // MessageBoxW does not return until the box is answered, so everything that looks at the open
    // box has to run from a timer inside its event loop.
    QTimer::singleShot(20, [&] {
        QMessageBox* box = ce::QtDriver::Instance()->ActiveMessageBox();
        ASSERT_TRUE(box);
        EXPECT_EQ(box->text(), QString::fromUtf16(u"찾는 동이 없습니다."));
        EXPECT_EQ(box->windowTitle(), "Posvia");
        EXPECT_EQ(box->icon(), QMessageBox::Warning);
        QWidget* frame = box->parentWidget();
        EXPECT_EQ(frame->parentWidget(), Screen());
        EXPECT_TRUE(frame->isVisible());
        // Drawn inside its frame, not as a window of its own in the scaled view's scene.
        EXPECT_EQ(box->graphicsProxyWidget(), nullptr);
        EXPECT_EQ(ScreenWindow()->scene()->items().size(), 1);
        EXPECT_TRUE(QRect(0, 0, 240, 320).contains(frame->geometry()));
        // The owner spans x 20 to 220 and y 40 to 240, so its centre is (120, 140). Two pixels are
        // allowed for rounding.
        EXPECT_NEAR(frame->geometry().center().x(), 120, 2);
        EXPECT_NEAR(frame->geometry().center().y(), 140, 2);
        auto* caption = frame->findChild<QLabel*>("ceMessageCaption");
        ASSERT_TRUE(caption);
        EXPECT_EQ(caption->text(), "Posvia");
        // The owner is disabled for as long as the box is up and must be enabled again after the
        // answer.
        EXPECT_FALSE(IsWindowEnabled(owner));
        // Posted messages keep flowing while the box is up; keys stay in the box.
        PostMessageW(other, WM_USER + 7, 0, 0);
        // Moving the Win32 focus to the owner tries to draw the key away from the box; the counts
        // below show that no window received it.
        SetFocus(owner);
        QTest::keyClick(box->button(QMessageBox::Ok), Qt::Key_X);
        // The second timer lets the loop deliver the posted message before it is counted. The box
        // pointer is captured by value because the outer lambda has returned by then, while the
        // test's own variables live on under MessageBoxW.
        QTimer::singleShot(20, [&, box] {
            EXPECT_EQ(m_rec.Count(WM_USER + 7, other), 1);
            EXPECT_EQ(m_rec.Count(WM_KEYDOWN), 0);
            EXPECT_EQ(m_rec.Count(WM_CHAR), 0);
            box->button(QMessageBox::Ok)->click();
            checked = true;
        });
    });
    int answer = MessageBoxW(owner, u"찾는 동이 없습니다.", u"Posvia", MB_OK | MB_ICONEXCLAMATION);
    // Shows that the inner timer ran to its end, so the box was answered by the click there and
    // not in some other way.
    EXPECT_TRUE(checked);
    EXPECT_EQ(answer, IDOK);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(ce::QtDriver::Instance()->ActiveMessageBox(), nullptr);

    QTimer::singleShot(20, [] {
        QMessageBox* box = ce::QtDriver::Instance()->ActiveMessageBox();
        ASSERT_TRUE(box);
        box->button(QMessageBox::No)->click();
    });
    // No owner is given here, so the box must also work without a window to disable or to centre
    // on.
    EXPECT_EQ(MessageBoxW(nullptr, u"?", u"Q", MB_YESNO | MB_ICONQUESTION), IDNO);
    // Closing the screen answers a box as Escape would.
    QTimer::singleShot(20, [] { ScreenWindow()->close(); });
    EXPECT_EQ(MessageBoxW(owner, u"x", u"y", MB_OKCANCEL), IDCANCEL);
}

TEST_F(ScreenTest, TheWaitCursorComesAndGoes) {
    ce::Driver().SetCursor(ce::CursorKind::Wait);
    ASSERT_TRUE(QApplication::overrideCursor());
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    // Qt keeps override cursors on a stack. Setting Wait twice must not push two, or the one
    // change to Arrow would leave a wait cursor behind.
    ce::Driver().SetCursor(ce::CursorKind::Wait);
    ce::Driver().SetCursor(ce::CursorKind::Arrow);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(ScreenTest, TheActiveWindowGivesTheScreenItsCaptionAndIcon) {
    // Static storage keeps the pixels valid after the test, for as long as the icon stays
    // registered.
    static COLORREF pixels[16 * 16];
    std::fill(std::begin(pixels), std::end(pixels), RGB(0, 128, 0));
    ce::RegisterIconResource(9128, {ce::IconImage{16, 16, pixels, RGB(255, 0, 255)}});
    HICON icon = LoadIconW(nullptr, MAKEINTRESOURCE(9128));
    ASSERT_TRUE(icon);
    HWND top = CreateWindowExW(0, TestWindows::ClassName(), u"포스비아", WS_POPUP, 0, 0, 50, 50,
                               nullptr, nullptr, nullptr, nullptr);
    SendMessageW(top, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    // Caption and icon are set while the window is still hidden, so the screen has to take over
    // both when the window is shown and becomes active.
    ShowWindow(top, SW_SHOW);
    Pump();
    EXPECT_EQ(ScreenWindow()->windowTitle(), QString::fromUtf16(u"포스비아"));
    ASSERT_FALSE(ScreenWindow()->windowIcon().isNull());
    QImage image = ScreenWindow()->windowIcon().pixmap(16, 16).toImage();
    EXPECT_EQ(image.pixel(8, 8), qRgb(0, 128, 0));
}

TEST_F(ScreenTest, WaitingEndsForAPostFromAnotherThreadAndServesIdleSources) {
    HWND top = CreateTop(WS_POPUP, 0, 0, 10, 10);
    Pump();
    std::thread poster([top] {
        // The pause makes it likely that the main thread is already waiting when the post arrives,
        // which is the case to be tested.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        PostMessageW(top, WM_USER + 1, 0, 0);
    });
    MSG msg;
    auto start = std::chrono::steady_clock::now();
    // The wait may also end for other events, so the loop checks for this one message and waits
    // again until it is there.
    while (!PeekMessageW(&msg, nullptr, WM_USER + 1, WM_USER + 1, PM_REMOVE)) {
        ASSERT_TRUE(ce::Driver().WaitForEvents());
    }
    poster.join();
    // The post comes after about 30 ms; the wide limit allows for a slow machine but still catches
    // a wait that the post does not wake.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));

    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    std::atomic<int> runs{0};
    ce::AddIdleSource(fds[0], [&] {
        char c;
        // Reading the byte empties the pipe. Left unread, it would keep the descriptor readable
        // and the source could run again.
        if (read(fds[0], &c, 1) == 1) {
            ++runs;
        }
    });
    ASSERT_EQ(write(fds[1], "x", 1), 1);
    // The empty 10 ms timer gives the wait something to wake for, so a source that is not served
    // ends in a failed check after at most 50 rounds instead of a hang.
    for (int i = 0; i < 50 && runs == 0; ++i) {
        QTimer::singleShot(10, [] {});
        ce::Driver().WaitForEvents();
    }
    EXPECT_EQ(runs, 1);
    // Taken out before the descriptors are closed, so the event loop does not go on watching a
    // closed number that the system may hand out again.
    ce::RemoveIdleSource(fds[0]);
    ce::Driver().WaitForEvents();
    close(fds[0]);
    close(fds[1]);
}

} // namespace
