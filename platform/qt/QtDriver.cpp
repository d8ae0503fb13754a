/*
 * Connects the core's window system to Qt: it makes a peer for each core window, runs Qt's event
 * loop while the core waits, and serves fonts, clipboard, menus, message boxes and the cursor. The
 * screen widget sits inside one scaled top-level window, and menus and message boxes are built on
 * that screen. The core's message loop stays in charge: it calls WaitForEvents when idle, and Wake
 * ends such a wait by posting an event. The QApplication must exist before the constructor runs,
 * because event filters are installed on it.
 */
#include "qt/QtDriver.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QEvent>
#include <QIcon>
#include <QImage>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <climits>

#include "driver/CoreCalls.h"
#include "gdi/WinGdi.h"
#include "qt/QtAppParts.h"
#include "qt/QtBarAccessible.h"
#include "qt/QtButtonPeer.h"
#include "qt/QtComboPeer.h"
#include "qt/QtConvert.h"
#include "qt/QtFontCache.h"
#include "qt/QtHeaderPeer.h"
#include "qt/QtHoldRing.h"
#include "qt/QtListAccessible.h"
#include "qt/QtListPeer.h"
#include "qt/QtMessageFrame.h"
#include "qt/QtPaintedPeer.h"
#include "qt/QtPainterSurface.h"
#include "qt/QtPopupMenu.h"
#include "qt/QtScaledView.h"
#include "qt/QtScreen.h"
#include "qt/QtSipAccessible.h"
#include "qt/QtSipCommitFilter.h"
#include "user/WindowCore.h"

namespace ce {

namespace {

const QEvent::Type kWakeEvent = QEvent::Type(QEvent::User + 0x4345);
QtDriver* g_instance = nullptr;

// Start runs after construction because virtual calls made from a base class constructor would not
// reach the overrides in Peer.
template <class Peer, class... Args> std::unique_ptr<IWindowPeer> Make(HWND hwnd, Args... args) {
    auto peer = std::make_unique<Peer>(hwnd, args...);
    peer->Start();
    return peer;
}

// Pixels are stored row by row: at width 16, the pixel at x 3, y 2 has index 35. Those equal to
// the image's transparent colour get zero alpha, and the others become opaque.
QPixmap PixmapOf(const IconImage& image) {
    QImage out(image.width, image.height, QImage::Format_ARGB32);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            COLORREF p =
                image.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                             static_cast<std::size_t>(x)];
            out.setPixel(x, y,
                         p == image.transparent ? qRgba(0, 0, 0, 0)
                                                : qRgb(GetRValue(p), GetGValue(p), GetBValue(p)));
        }
    }
    return QPixmap::fromImage(out);
}

// The top-level window a close of the screen speaks to.
HWND CloseTarget() {
    HWND active = GetActiveWindow();
    if (active && IsWindow(active) && !IsShellWindow(active)) {
        return active;
    }
    // With no usable active window, the first sibling in window order that is visible, enabled and
    // not the shell's is taken. Null means that no application window can be closed.
    for (HWND h = GetWindow(GetDesktopWindow(), GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
        if (IsWindowVisible(h) && IsWindowEnabled(h) && !IsShellWindow(h)) {
            return h;
        }
    }
    return nullptr;
}

} // namespace

QtDriver::QtDriver() : m_fonts(std::make_unique<QtFontCache>()) {
    // Set before anything else, so code run by the rest of the constructor can already find the
    // driver.
    g_instance = this;
    QtAppParts::Apply();
    m_screen = new QtScreen();
    m_window = new QtScaledView(m_screen);
    // A static initialiser runs once per process, so making another driver does not install the
    // factories a second time.
    static bool accessible = (QAccessible::installFactory(&QtListAccessible::Factory),
                              QAccessible::installFactory(&QtSipAccessible::Factory),
                              QAccessible::installFactory(&QtBarAccessible::Factory), true);
    (void)accessible;
    QCoreApplication::instance()->installEventFilter(this);
    qApp->installEventFilter(new QtSipCommitFilter(this));
}

QtDriver::~QtDriver() {
    // The override cursor belongs to the application and would outlive the driver.
    if (m_waitCursor) {
        QApplication::restoreOverrideCursor();
    }
    for (QSocketNotifier* n : m_notifiers) {
        delete n;
    }
    // Cleared first: what runs while the window goes must not reach it.
    QtScaledView* window = m_window;
    m_window = nullptr;
    delete window;
    if (g_instance == this) {
        g_instance = nullptr;
    }
}

QtDriver* QtDriver::Instance() {
    return g_instance;
}

QtScreen* QtDriver::Screen() const {
    return m_screen;
}

QtScaledView* QtDriver::ScreenWindow() const {
    return m_window;
}

void QtDriver::ShowScreen() {
    if (m_screen && !m_screen->isVisible()) {
        m_screen->show();
    }
    if (m_window && !m_window->isVisible()) {
        m_window->show();
    }
}

std::unique_ptr<IWindowPeer> QtDriver::CreatePeer(HWND hwnd) {
    if (IsClass(hwnd, u"Button")) {
        return Make<QtButtonPeer>(hwnd);
    }
    if (IsClass(hwnd, u"ComboBox")) {
        return Make<QtComboPeer>(hwnd);
    }
    if (IsClass(hwnd, u"SysListView32")) {
        return Make<QtListPeer>(hwnd);
    }
    if (IsClass(hwnd, u"SysHeader32")) {
        return Make<QtHeaderPeer>(hwnd);
    }
    if (IsClass(hwnd, u"Static")) {
        return Make<QtPaintedPeer>(hwnd, true);
    }
    // Any class not named above is painted by its peer instead of being shown as a Qt control.
    return Make<QtPaintedPeer>(hwnd, false);
}

FontMetrics QtDriver::GetFontMetrics(const LOGFONTW& font) {
    return m_fonts->Get(font).ce;
}

SIZE QtDriver::MeasureText(const LOGFONTW& font, std::u16string_view text) {
    return m_fonts->Measure(font, text);
}

// Rebuilds the notifiers when the core's set of idle sources has changed, which the generation
// number tells. m_idleSynced forces the first pass, when there is no earlier generation to compare
// with.
void QtDriver::SyncIdleSources() {
    unsigned generation = IdleSourceGeneration();
    if (m_idleSynced && generation == m_idleGeneration) {
        return;
    }
    m_idleSynced = true;
    m_idleGeneration = generation;
    for (QSocketNotifier* n : m_notifiers) {
        // Disabled at once, because deleteLater leaves the notifier alive for a while and it could
        // still fire.
        n->setEnabled(false);
        n->deleteLater();
    }
    m_notifiers.clear();
    for (int fd : IdleSourceFds()) {
        auto* notifier = new QSocketNotifier(qintptr(fd), QSocketNotifier::Read, this);
        connect(notifier, &QSocketNotifier::activated, this, [notifier, fd] {
            // Kept off while the source runs, so a nested event loop does not enter the same
            // source again for data not yet read. It is turned on again if the core still lists
            // the descriptor, since the run may have removed it.
            notifier->setEnabled(false);
            RunIdleSource(fd);
            std::vector<int> fds = IdleSourceFds();
            if (std::find(fds.begin(), fds.end(), fd) != fds.end()) {
                notifier->setEnabled(true);
            }
        });
        m_notifiers.push_back(notifier);
    }
}

bool QtDriver::WaitForEvents() {
    SyncIdleSources();
    // Widgets of destroyed windows go once no Qt handler is using them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Blocks until Qt has something to handle, which includes the event posted by Wake.
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return true;
}

void QtDriver::Wake() {
    // Wakes that arrive before the event is handled share one event: exchange returns the old
    // value, so the first caller alone posts. The flag is atomic and postEvent is thread-safe, so
    // this may be called from another thread.
    if (!m_wakePending.exchange(true)) {
        QCoreApplication::postEvent(this, new QEvent(kWakeEvent));
    }
}

// Returns false when the time ran out and true when something else ended the wait. True does not
// say that a core message is there, so the caller has to look for itself.
bool QtDriver::WaitForEventsFor(DWORD milliseconds) {
    SyncIdleSources();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    bool expired = false;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    connect(&timer, &QTimer::timeout, this, [&expired] { expired = true; });
    // QTimer takes an int, so longer waits are cut: 0xFFFFFFFF becomes 2147483647 ms, about 24.8
    // days.
    timer.start(static_cast<int>(std::min<DWORD>(milliseconds, INT_MAX)));
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return !expired;
}

bool QtDriver::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
        // buttons() holds the state after the event, so releasing the left button gives false,
        // while pressing the right one with the left held keeps true. The event is watched and
        // passed on.
        m_pointerDown = (static_cast<QMouseEvent*>(event)->buttons() & Qt::LeftButton) != 0;
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void QtDriver::ShowHoldRing(POINT center, int lit, int total) {
    if (!m_screen) {
        return;
    }
    if (!m_ring) {
        // Nothing is lit and no ring exists yet, so there is none to update. An existing ring is
        // told of a zero as well.
        if (lit <= 0) {
            return;
        }
        m_ring = new QtHoldRing(m_screen);
    }
    m_ring->Show(QPoint(center.x, center.y), lit, total);
}

QtHoldRing* QtDriver::HoldRing() const {
    return m_ring;
}

UINT QtDriver::TrackPopupMenu(HWND, POINT at, const std::vector<MenuEntry>& entries) {
    ShowScreen();
    QtPopupMenu menu(m_screen, entries);
    return menu.Run(QPoint(at.x, at.y));
}

void QtDriver::EmptyClipboard() {
    QGuiApplication::clipboard()->clear();
}

void QtDriver::SetClipboardText(std::u16string_view text) {
    QGuiApplication::clipboard()->setText(ToQString(text));
}

bool QtDriver::GetClipboardText(std::u16string* text) {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (data == nullptr || !data->hasText()) {
        return false;
    }
    // A caller may pass null to ask merely whether the clipboard has text.
    if (text != nullptr) {
        *text = ToU16(data->text());
    }
    return true;
}

bool QtDriver::event(QEvent* event) {
    if (event->type() == kWakeEvent) {
        // Cleared here so that the next Wake posts a new event; left set, it would suppress every
        // later wake.
        m_wakePending = false;
        return true;
    }
    return QObject::event(event);
}

// Shows the box and does not return until it is answered, while core messages and Qt events keep
// being handled. The owner is disabled meanwhile, and the Qt focus is put back at the end.
int QtDriver::MessageBox(HWND owner, std::u16string_view text, std::u16string_view caption,
                         UINT type) {
    ShowScreen();
    auto* frame = new QtMessageFrame(m_screen, text, caption, type);
    LOGFONTW lf{};
    // A negative height asks for the character height, without internal leading, as in GDI.
    lf.lfHeight = -11;
    lf.lfWeight = FW_NORMAL;
    frame->Box()->setFont(QtFontCache::Make(lf));
    QRect over = m_screen->rect();
    if (owner && IsWindow(owner) && IsWindowVisible(owner)) {
        RECT r{};
        GetWindowRect(owner, &r);
        over = QtPainterSurface::ToRect(r);
    }
    frame->Place(over);
    m_boxes.push_back(frame);
    frame->show();
    frame->raise();
    if (QAbstractButton* button = frame->Box()->defaultButton()) {
        button->setFocus(Qt::OtherFocusReason);
    } else if (!frame->Box()->buttons().isEmpty()) {
        frame->Box()->buttons().front()->setFocus(Qt::OtherFocusReason);
    }

    // Remembered so that an owner that was already disabled is not enabled at the end.
    bool disabled = owner && IsWindow(owner) && IsWindowEnabled(owner);
    if (disabled) {
        EnableWindow(owner, FALSE);
    }
    // Handlers run by the loop may destroy the frame; the guard then turns null and the answer is
    // IDCANCEL.
    QPointer<QtMessageFrame> guard(frame);
    // The box's own loop: posted messages keep flowing while it is up.
    while (guard && !guard->Done()) {
        MSG msg;
        // The two ranges take every message except WM_QUIT, which stays queued for the outer loop
        // to end on.
        if (PeekMessageW(&msg, nullptr, 0, WM_QUIT - 1, PM_REMOVE) ||
            PeekMessageW(&msg, nullptr, WM_QUIT + 1, 0xFFFFFFFF, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
            continue;
        }
        WaitForEvents();
    }
    int result = guard ? guard->Result() : IDCANCEL;
    // Drops this box and also entries whose frames have already been destroyed.
    std::erase_if(m_boxes, [frame](const QPointer<QtMessageFrame>& p) { return !p || p == frame; });
    if (guard) {
        guard->hide();
        guard->deleteLater();
    }
    if (disabled && IsWindow(owner)) {
        EnableWindow(owner, TRUE);
    }
    // The box took Qt's focus, so the widget of the core's focus window gets it back. The core's
    // focus has not changed through this, hence the quiet scope around it.
    if (HWND focus = GetFocus()) {
        if (QWidget* widget = WidgetOf(focus)) {
            QtPeer::QuietScope quiet;
            if (QWidget* proxy = widget->focusProxy()) {
                proxy->setFocus(Qt::OtherFocusReason);
            } else {
                widget->setFocus(Qt::OtherFocusReason);
            }
        }
    }
    return result;
}

void QtDriver::SetCursor(CursorKind cursor) {
    bool wait = cursor == CursorKind::Wait;
    // Qt stacks override cursors, so each set must be matched by one restore. Acting on changes
    // alone keeps that balance, and kinds other than Wait all count as no override.
    if (wait == m_waitCursor) {
        return;
    }
    m_waitCursor = wait;
    if (wait) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        QApplication::restoreOverrideCursor();
    }
}

void QtDriver::RaiseOverlays() {
    // Raised from oldest to newest, which leaves the newest box on top.
    for (const QPointer<QtMessageFrame>& box : m_boxes) {
        if (box) {
            box->raise();
        }
    }
}

QMessageBox* QtDriver::ActiveMessageBox() const {
    for (auto it = m_boxes.rbegin(); it != m_boxes.rend(); ++it) {
        if (*it && !(*it)->Done()) {
            return (*it)->Box();
        }
    }
    return nullptr;
}

void QtDriver::FollowActiveWindow(HWND hwnd, bool raise) {
    if (!m_window || !IsWindow(hwnd)) {
        return;
    }
    // An empty title leaves the previous one on the screen's window.
    int length = GetWindowTextLengthW(hwnd);
    if (length > 0) {
        std::u16string text(static_cast<std::size_t>(length), u'\0');
        // The count passed includes the terminator, which lands on the string's own closing null.
        // The string is then cut to the length actually copied.
        text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), length + 1)));
        m_window->setWindowTitle(ToQString(text));
    }
    QIcon icon;
    for (WPARAM kind : {ICON_BIG, ICON_SMALL}) {
        auto handle = reinterpret_cast<HICON>(SendMessageW(hwnd, WM_GETICON, kind, 0));
        if (!handle) {
            continue;
        }
        // Each handle may hold both sizes; every one found goes into the icon, and Qt picks the
        // best fit when drawing.
        for (int size : {32, 16}) {
            if (const IconImage* image = GetIconImage(handle, size); image && image->pixels) {
                icon.addPixmap(PixmapOf(*image));
            }
        }
    }
    if (!icon.isNull()) {
        m_window->setWindowIcon(icon);
    }
    if (raise) {
        RaiseScreen();
    }
}

void QtDriver::RaiseScreen() {
    if (!m_window || !m_window->isVisible()) {
        return;
    }
    // A minimised screen comes back as it was before, maximised or not.
    if (m_window->isMinimized()) {
        // Clears the minimised bit alone, so a maximised flag survives.
        m_window->setWindowState(m_window->windowState() & ~Qt::WindowMinimized);
        m_window->show();
    }
    // The offscreen platform has no stacking to change.
    if (QGuiApplication::platformName() != "offscreen") {
        m_window->raise();
    }
    m_window->activateWindow();
}

// Offers the close to one taker at a time: the newest open message box, then the shell's done
// button, then an application window. False means that nobody took it.
bool QtDriver::CloseRequested() {
    for (auto it = m_boxes.rbegin(); it != m_boxes.rend(); ++it) {
        if (*it && !(*it)->Done()) {
            (*it)->Cancel();
            return true;
        }
    }
    if (ShellUserPressDone()) {
        return true;
    }
    HWND target = CloseTarget();
    if (!target) {
        return false;
    }
    // The window is sent the command of a Cancel button rather than being destroyed, so it decides
    // itself what closing means.
    PostMessageW(target, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(IDCANCEL), BN_CLICKED), 0);
    return true;
}

QWidget* QtDriver::WidgetOf(HWND hwnd) {
    QtPeer* peer = QtPeer::Of(hwnd);
    return peer ? peer->Widget() : nullptr;
}

} // namespace ce
