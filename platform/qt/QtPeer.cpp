/*
 * Keeps a Qt widget in step with a window of the core. The core holds the state: Changed picks a
 * Sync method, which mostly reads the present state back through the window API and applies it to
 * the widget. Painting runs the other way, from a Qt paint event through PaintWindow and
 * PaintClient to WM_PAINT, while eventFilter hands keys and focus to m_input. Start has to run
 * before the rest, since it makes the widget. m_pending collects invalid areas until they are
 * painted.
 */
#include "qt/QtPeer.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVariant>

#include "gdi/GdiCore.h"
#include "qt/QtDriver.h"
#include "qt/QtPainterSurface.h"
#include "qt/QtScaledView.h"
#include "qt/QtScreen.h"
#include "user/WindowCore.h"

namespace ce {

namespace {

// Dynamic property that holds the window handle on the widget.
const char* const kHwndProperty = "ceHwnd";

// Lies over a disabled top-level window and takes the input meant for it.
class InputBlocker : public QWidget {
  public:
    explicit InputBlocker(QWidget* parent) : QWidget(parent) {
        // No background is drawn, so the disabled window stays visible beneath.
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }

  protected:
    // An ignored mouse event would go on to the parent widget, which is the disabled window
    // itself.
    void mousePressEvent(QMouseEvent* e) override { e->accept(); }
    void mouseReleaseEvent(QMouseEvent* e) override { e->accept(); }
    void mouseDoubleClickEvent(QMouseEvent* e) override { e->accept(); }
    void mouseMoveEvent(QMouseEvent* e) override { e->accept(); }
    void wheelEvent(QWheelEvent* e) override { e->accept(); }
};

} // namespace

int QtPeer::s_quiet = 0;
// Above zero while a peer handles WM_PAINT; it is shared by all peers, so Update in one window
// also holds back during the painting of another.
int QtPeer::s_painting = 0;

QtPeer::QtPeer(HWND hwnd) : m_hwnd(hwnd), m_input(hwnd, this) {}

// The widget may be in the middle of its own event handler, so it is hidden at once but deleted
// from the event loop. Its handle property is cleared first, so that it no longer names this
// window in the meantime.
QtPeer::~QtPeer() {
    QuietScope quiet;
    if (m_blocker) {
        m_blocker->deleteLater();
    }
    if (m_widget) {
        m_widget->setProperty(kHwndProperty, QVariant());
        m_widget->hide();
        m_widget->deleteLater();
    }
}

// Separate from the constructor because MakeWidget is virtual and would not reach the derived
// class from there. The widget gets its parent and its state first and is shown near the end, so
// it does not appear half set up.
void QtPeer::Start() {
    QuietScope quiet;
    QWidget* widget = MakeWidget();
    m_widget = widget;
    widget->setProperty(kHwndProperty,
                        QVariant::fromValue<quintptr>(reinterpret_cast<quintptr>(m_hwnd)));
    widget->setParent(Container());
    FocusWidget()->installEventFilter(this);
    SyncFont();
    SyncStyle();
    SyncText();
    SyncGeometry();
    SyncEnabled();
    SyncScroll(0, 0);
    // Passing this peer lets Restack use it without finding it through the handle.
    Restack(IsTopLevel() ? GetDesktopWindow() : GetParent(m_hwnd), this);
    SyncVisible();
    // The window may have received the focus before its widget existed.
    if (GetFocus() == m_hwnd) {
        SyncFocus();
    }
}

// Null for a null handle, for a window without a peer and for a peer of another kind.
QtPeer* QtPeer::Of(HWND hwnd) {
    return hwnd ? dynamic_cast<QtPeer*>(GetPeer(hwnd)) : nullptr;
}

DWORD QtPeer::Style() const {
    return static_cast<DWORD>(GetWindowLongPtrW(m_hwnd, GWL_STYLE));
}

bool QtPeer::IsTopLevel() const {
    return !(Style() & WS_CHILD);
}

std::u16string QtPeer::Text() const {
    int length = GetWindowTextLengthW(m_hwnd);
    // The call below gets length + 1 for the terminator, which lands on the string's own; the
    // resize then keeps just the characters really copied.
    std::u16string text(static_cast<std::size_t>(length), u'\0');
    if (length > 0) {
        text.resize(static_cast<std::size_t>(GetWindowTextW(m_hwnd, text.data(), length + 1)));
    }
    return text;
}

bool QtPeer::HasFont() const {
    return SendMessageW(m_hwnd, WM_GETFONT, 0, 0) != 0;
}

LOGFONTW QtPeer::Font() const {
    auto font = reinterpret_cast<HFONT>(SendMessageW(m_hwnd, WM_GETFONT, 0, 0));
    const LOGFONTW* lf = font ? GetFontInfo(font) : nullptr;
    // A window without a font, or with a handle that has no font data, uses the system font.
    return lf ? *lf : SystemLogFont();
}

QPoint QtPeer::ClientOrigin() const {
    RECT frame = GetClientFrame(m_hwnd);
    return QPoint(static_cast<int>(frame.left), static_cast<int>(frame.top));
}

// Top-level windows lie on the screen widget, children in their parent's child container. A child
// whose parent has no peer or no container goes on the screen; without a driver the result can be
// null.
QWidget* QtPeer::Container() const {
    QtDriver* driver = QtDriver::Instance();
    QWidget* screen = driver ? driver->Screen() : nullptr;
    if (IsTopLevel()) {
        return screen;
    }
    QtPeer* parent = Of(GetParent(m_hwnd));
    return parent && parent->ChildContainer() ? parent->ChildContainer() : screen;
}

QRect QtPeer::Geometry() const {
    RECT r{};
    GetWindowRect(m_hwnd, &r);
    QRect rect = QtPainterSurface::ToRect(r);
    if (IsTopLevel()) {
        return rect;
    }
    HWND parent = GetParent(m_hwnd);
    POINT origin{0, 0};
    ClientToScreen(parent, &origin);
    QPoint offset;
    if (QtPeer* p = Of(parent)) {
        offset = p->ChildOrigin();
    }
    // Turns screen coordinates into container coordinates. A child at (30, 50) whose parent's
    // client area starts at (20, 40), with a child origin of (1, 1), lands at (11, 11).
    return rect.translated(offset.x() - static_cast<int>(origin.x),
                           offset.y() - static_cast<int>(origin.y));
}

void QtPeer::SyncGeometry() {
    if (!m_widget) {
        return;
    }
    QWidget* container = Container();
    if (m_widget->parentWidget() != container) {
        // Qt hides a widget when its parent changes and the sibling order is lost, so both are put
        // back.
        m_widget->setParent(container);
        Restack(IsTopLevel() ? GetDesktopWindow() : GetParent(m_hwnd), this);
        SyncVisible();
    }
    m_widget->setGeometry(Geometry());
    if (m_blocker) {
        m_blocker->setGeometry(m_widget->rect());
    }
}

void QtPeer::SyncVisible() {
    if (!m_widget) {
        return;
    }
    bool visible = (Style() & WS_VISIBLE) != 0;
    m_widget->setVisible(visible);
    if (visible && IsTopLevel()) {
        if (QtDriver* driver = QtDriver::Instance()) {
            driver->ShowScreen();
        }
    }
}

void QtPeer::SyncEnabled() {
    if (!m_widget) {
        return;
    }
    bool enabled = !(Style() & WS_DISABLED);
    if (!IsTopLevel()) {
        // Child windows use Qt's own disabled state, which also changes their look.
        m_widget->setEnabled(enabled);
        return;
    }
    // A disabled top-level window keeps its look; only its input is held back.
    if (enabled) {
        if (m_blocker) {
            m_blocker->hide();
        }
        return;
    }
    if (!m_blocker) {
        m_blocker = new InputBlocker(m_widget);
    }
    m_blocker->setGeometry(m_widget->rect());
    m_blocker->show();
    // The blocker is a child of the window's widget and has to lie above its other children to
    // catch their input.
    m_blocker->raise();
}

void QtPeer::SyncFocus() {
    if (QWidget* focus = FocusWidget()) {
        focus->setFocus(Qt::OtherFocusReason);
    }
}

void QtPeer::SyncActive(bool active) {
    QtDriver* driver = QtDriver::Instance();
    if (!driver || !active || !IsTopLevel() || IsShellWindow(m_hwnd)) {
        return;
    }
    driver->FollowActiveWindow(m_hwnd, true);
}

// Walks from this window towards the top of the z-order; hidden windows and shell windows above it
// do not count.
bool QtPeer::IsFrontmost() const {
    for (HWND h = GetWindow(m_hwnd, GW_HWNDPREV); h; h = GetWindow(h, GW_HWNDPREV)) {
        if (!IsShellWindow(h) && IsWindowVisible(h)) {
            return false;
        }
    }
    return true;
}

// Raises the siblings from the bottom up, so the last one raised ends on top: for A over B over C
// the order is C, B, A. Windows without a widget are skipped.
void QtPeer::Restack(HWND parent, QtPeer* self) {
    HWND child = GetWindow(parent, GW_CHILD);
    if (!child) {
        return;
    }
    HWND last = GetWindow(child, GW_HWNDLAST);
    for (HWND h = last; h; h = GetWindow(h, GW_HWNDPREV)) {
        if (QtPeer* peer = self && h == self->m_hwnd ? self : Of(h); peer && peer->m_widget) {
            peer->m_widget->raise();
        }
    }
    // Raising the siblings has put them above the overlays or the parent's blocker, so those go
    // back on top.
    if (parent == GetDesktopWindow()) {
        if (QtDriver* driver = QtDriver::Instance()) {
            driver->RaiseOverlays();
        }
    } else if (QtPeer* owner = self && parent == self->m_hwnd ? self : Of(parent);
               owner && owner->m_blocker && owner->m_blocker->isVisible()) {
        owner->m_blocker->raise();
    }
}

void QtPeer::Changed(PeerChange what, WPARAM wParam, LPARAM lParam) {
    if (!m_widget) {
        return;
    }
    QuietScope quiet;
    switch (what) {
    case PeerChange::Geometry:
        SyncGeometry();
        break;
    case PeerChange::Visible:
        SyncVisible();
        break;
    case PeerChange::Enabled:
        SyncEnabled();
        break;
    case PeerChange::Text:
        SyncText();
        if (IsTopLevel() && GetActiveWindow() == m_hwnd && !IsShellWindow(m_hwnd)) {
            if (QtDriver* driver = QtDriver::Instance()) {
                driver->FollowActiveWindow(m_hwnd, false);
            }
        }
        break;
    case PeerChange::Style:
        SyncStyle();
        m_widget->update();
        break;
    case PeerChange::ZOrder:
        Restack(IsTopLevel() ? GetDesktopWindow() : GetParent(m_hwnd));
        // A window of the program brought to the top brings the screen to the front, as
        // SetForegroundWindow does for a running copy asked to come forward.
        if (IsTopLevel() && !IsShellWindow(m_hwnd) && (Style() & WS_VISIBLE) && IsFrontmost()) {
            if (QtDriver* driver = QtDriver::Instance()) {
                driver->RaiseScreen();
            }
        }
        break;
    case PeerChange::Focus:
        SyncFocus();
        break;
    case PeerChange::Content:
        SyncContent(wParam, lParam);
        break;
    case PeerChange::Scroll:
        SyncScroll(wParam, lParam);
        break;
    case PeerChange::Activate:
        SyncActive(wParam != 0);
        break;
    case PeerChange::Font:
        SyncFont();
        break;
    }
}

void QtPeer::Invalidate(const RECT* rect) {
    QWidget* target = PaintTarget();
    if (!target) {
        return;
    }
    // Null means the whole target. A given rectangle is in client coordinates and is moved by the
    // paint origin to match the target and m_pending.
    QRect r = rect ? QtPainterSurface::ToRect(*rect).translated(PaintOrigin()) : target->rect();
    r &= target->rect();
    if (r.isEmpty()) {
        return;
    }
    m_pending += r;
    target->update(r);
}

// Paints the collected area now instead of waiting for the event loop. It does nothing during a
// WM_PAINT, so painting does not nest; the area then stays pending.
void QtPeer::Update() {
    QWidget* target = PaintTarget();
    if (!target || m_pending.isEmpty() || !target->isVisible() || s_painting > 0) {
        return;
    }
    // Emptied before painting, so that areas invalidated meanwhile are kept for the next time.
    QRegion region = m_pending;
    m_pending = QRegion();
    target->repaint(region);
    // Inside the screen window the repaint only marks the region; it is painted now.
    if (QtDriver* driver = QtDriver::Instance(); driver && driver->ScreenWindow()) {
        driver->ScreenWindow()->PaintNow(target, region);
    }
}

void QtPeer::PaintClient(QPainter& painter, const QRect& update, const QRect& bounds) {
    QtDriver* driver = QtDriver::Instance();
    QRect area = update & bounds;
    if (!driver || area.isEmpty() || !IsWindow(m_hwnd)) {
        return;
    }
    // This area is about to be painted. Taking it out before WM_PAINT is sent keeps what the
    // handler itself invalidates.
    m_pending -= QRegion(area.translated(PaintOrigin()));
    ++s_painting;
    {
        QtPainterSurface surface(painter, driver->Fonts(), bounds);
        // Built from left plus width because RECT excludes its right edge, while QRect::right() is
        // the last pixel inside.
        RECT rect{area.left(), area.top(), area.left() + area.width(), area.top() + area.height()};
        // Declared after the surface and so destroyed first, while the surface still exists.
        PaintScope scope(m_hwnd, surface, rect);
        SendMessageW(m_hwnd, WM_PAINT, 0, 0);
    }
    --s_painting;
}

void QtPeer::PaintWindow(QPainter& painter, const QRect& update) {
    RECT frame = GetClientFrame(m_hwnd);
    QRect client(0, 0, static_cast<int>(frame.right - frame.left),
                 static_cast<int>(frame.bottom - frame.top));
    if (frame.left > 0 || frame.top > 0) {
        QRect all = m_widget->rect();
        // What lies outside the client area is the border. A 100 by 50 widget with the client
        // frame {1, 1, 99, 49} gets a black line one pixel wide all round.
        QRegion border = QRegion(all) - QRegion(client.translated(static_cast<int>(frame.left),
                                                                  static_cast<int>(frame.top)));
        for (const QRect& r : border) {
            painter.fillRect(r, Qt::black);
        }
    }
    painter.save();
    // The painter's origin moves to the client corner, so the update area moves the opposite way:
    // (10, 10) in the widget is (9, 9) in a client area that starts at (1, 1).
    painter.translate(static_cast<int>(frame.left), static_cast<int>(frame.top));
    PaintClient(painter,
                update.translated(-static_cast<int>(frame.left), -static_cast<int>(frame.top)),
                client);
    painter.restore();
}

// Replays text input as WM_CHAR messages, backspaces first. An erase of 2 with "ab" posts two
// VK_BACK and then a and b; posting keeps them in that order in the queue.
void QtPeer::InputText(int erase, std::u16string_view commit, std::u16string_view) {
    for (int i = 0; i < erase; ++i) {
        PostMessageW(m_hwnd, WM_CHAR, VK_BACK, 1);
    }
    for (char16_t c : commit) {
        PostMessageW(m_hwnd, WM_CHAR, c, 1);
    }
}

bool QtPeer::eventFilter(QObject* watched, QEvent* event) {
    if (watched != FocusWidget()) {
        return false;
    }
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        // True stops Qt from giving the key to the widget. Keys that KeepsKey claims are not
        // forwarded and go to the widget as usual.
        return !KeepsKey(*static_cast<QKeyEvent*>(event)) && m_input.Forward(event);
    case QEvent::FocusIn:
        return m_input.Forward(event);
    default:
        return false;
    }
}

} // namespace ce
