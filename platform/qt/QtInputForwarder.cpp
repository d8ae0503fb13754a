/*
 * Turns the Qt events of one window's widget into messages posted to the core. Forward sorts them:
 * mouse events pass through PostMouse, which may hold a left press back for a moment, and end in
 * Post; wheel and key events are posted directly; a focus change goes to ReportFocus, which lines
 * the core's focus up with Qt's. Changes of Shift and Control travel through a hidden window in
 * the same queue as the keys.
 */
#include "qt/QtInputForwarder.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include "qt/QtPeer.h"
#include "user/WindowCore.h"

namespace ce {

namespace {

constexpr UINT kKeyStateMessage = WM_APP + 0x4B53;

LRESULT CALLBACK KeyStateProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == kKeyStateMessage) {
        SetKeyDown(static_cast<int>(wParam), lParam != 0);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// Shift and Control change in the queue, between the keys around them, so the dialog manager
// sees them as they were when each key came.
HWND KeyStateWindow() {
    static HWND window = nullptr;
    // Reuses the window while it exists and makes a new one after it was destroyed, without
    // registering the class again.
    if (window && IsWindow(window)) {
        return window;
    }
    static bool registered = [] {
        WNDCLASSW wc{};
        wc.lpfnWndProc = KeyStateProc;
        wc.lpszClassName = u"CeQtKeyState";
        return RegisterClassW(&wc) != 0;
    }();
    (void)registered;
    window = CreateWindowExW(0, u"CeQtKeyState", u"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                             nullptr, nullptr);
    SetShellWindow(window);
    return window;
}

void PostKeyState(int vk, bool down) {
    static bool state[2] = {false, false};
    // The slot remembers the last posted state rather than the handled one, so two quick events
    // with the same modifiers queue a single change.
    bool& posted = state[vk == VK_SHIFT ? 0 : 1];
    if (posted == down) {
        return;
    }
    posted = down;
    PostMessageW(KeyStateWindow(), kKeyStateMessage, static_cast<WPARAM>(vk), down ? 1 : 0);
}

// Going through SHORT keeps negative coordinates: -5 is packed as 0xFFFB and reads back as -5 when
// taken as signed. Points left of or above a window occur while the mouse is captured.
LPARAM PointParam(int x, int y) {
    return MAKELPARAM(static_cast<WORD>(static_cast<SHORT>(x)),
                      static_cast<WORD>(static_cast<SHORT>(y)));
}

// Climbs while the window is a child. The result is null for a null window or for a child whose
// parent is null.
HWND TopLevel(HWND hwnd) {
    while (hwnd && (GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_CHILD)) {
        hwnd = GetParent(hwnd);
    }
    return hwnd;
}

// The virtual-key code of a Qt key (0 for keys the device does not have).
UINT VirtualKeyOf(const QKeyEvent& event) {
    int key = event.key();
    if (key >= Qt::Key_A && key <= Qt::Key_Z) {
        return static_cast<UINT>('A' + (key - Qt::Key_A));
    }
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        return static_cast<UINT>('0' + (key - Qt::Key_0));
    }
    // F5 is four past F1, so it gives 0x70 + 4 = 0x74.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12) {
        return static_cast<UINT>(0x70 + (key - Qt::Key_F1));
    }
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VK_RETURN;
    case Qt::Key_Escape:
        return VK_ESCAPE;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return VK_TAB;
    case Qt::Key_Backspace:
        return VK_BACK;
    case Qt::Key_Space:
        return VK_SPACE;
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Down:
        return VK_DOWN;
    case Qt::Key_PageUp:
        return VK_PRIOR;
    case Qt::Key_PageDown:
        return VK_NEXT;
    case Qt::Key_Home:
        return VK_HOME;
    case Qt::Key_End:
        return VK_END;
    case Qt::Key_Delete:
        return VK_DELETE;
    case Qt::Key_Insert:
        return VK_INSERT;
    case Qt::Key_Shift:
        return VK_SHIFT;
    case Qt::Key_Control:
        return VK_CONTROL;
    // PostKey sends no key-down or key-up for 0, but still sends the key's text.
    default:
        return 0;
    }
}

} // namespace

// The held press is delivered by a queued call that runs in context and uses this object, so
// context must not outlive it.
QtInputForwarder::QtInputForwarder(HWND hwnd, QObject* context)
    : m_hwnd(hwnd), m_context(context) {}

// True means the event was used here, false leaves it to the caller. origin is added to the
// widget's position to get the point that is posted.
bool QtInputForwarder::Forward(QEvent* event, QPoint origin) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // The right button is a right click; a second right press is only another press.
        if (m_hwnd && mouse->button() == Qt::RightButton && event->type() != QEvent::MouseMove) {
            const bool release = event->type() == QEvent::MouseButtonRelease;
            event->accept();
            // Activation comes before the post, so the window is already active when the press is
            // handled.
            if (!release) {
                Activate();
            }
            PostMouse(release ? WM_RBUTTONUP : WM_RBUTTONDOWN, mouse->position().toPoint() + origin,
                      mouse->buttons(), mouse->modifiers());
            return true;
        }
        // A move carries no button of its own, so the button test is for presses and releases
        // only. Buttons other than left and right are left to Qt.
        if (!m_hwnd || (event->type() != QEvent::MouseMove && mouse->button() != Qt::LeftButton)) {
            event->ignore();
            return false;
        }
        UINT msg = WM_MOUSEMOVE;
        if (event->type() == QEvent::MouseButtonPress) {
            msg = WM_LBUTTONDOWN;
        } else if (event->type() == QEvent::MouseButtonDblClick) {
            msg = WM_LBUTTONDBLCLK;
        } else if (event->type() == QEvent::MouseButtonRelease) {
            msg = WM_LBUTTONUP;
        }
        event->accept();
        if (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK) {
            Activate();
        }
        PostMouse(msg, mouse->position().toPoint() + origin, mouse->buttons(), mouse->modifiers());
        return true;
    }
    case QEvent::Wheel: {
        if (!m_hwnd) {
            return false;
        }
        auto* wheel = static_cast<QWheelEvent*>(event);
        PostWheel(wheel->angleDelta().y(), wheel->position().toPoint() + origin);
        event->accept();
        return true;
    }
    // Needs no m_hwnd, because keys go to the core's focus window and not to this widget's window.
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        PostKey(*static_cast<QKeyEvent*>(event), event->type() == QEvent::KeyPress);
        return true;
    case QEvent::FocusIn: {
        auto reason = static_cast<QFocusEvent*>(event)->reason();
        // With these reasons Qt's focus returns because a window was activated or a popup closed.
        // The user did not pick another control, so the core's focus is left alone.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            ReportFocus();
        }
        // Not consumed, so the widget still does its own focus handling.
        return false;
    }
    default:
        return false;
    }
}

void QtInputForwarder::Activate() const {
    HWND top = TopLevel(m_hwnd);
    // A disabled top-level window, such as the owner of a modal dialog, is not activated by a tap
    // on it.
    if (top && GetActiveWindow() != top && IsWindowEnabled(top) && !IsShellWindow(top)) {
        SetActiveWindow(top);
    }
}

void QtInputForwarder::PostMouse(UINT msg, QPoint point, Qt::MouseButtons buttons,
                                 Qt::KeyboardModifiers modifiers) {
    // A left press is stored instead of posted, because a double click arriving straight after it
    // replaces it; the core then gets one message for that press, not two.
    if (msg == WM_LBUTTONDOWN) {
        // An earlier press still waiting goes out first, so none is overwritten.
        FlushPress();
        m_press = Press{true, point, buttons, modifiers};
        // Posts the press on the next turn of the event loop if no other mouse event did so
        // before. If one did, the press is no longer pending and the call does nothing.
        QMetaObject::invokeMethod(
            m_context, [this] { FlushPress(); }, Qt::QueuedConnection);
        return;
    }
    if (msg == WM_LBUTTONDBLCLK) {
        m_press.pending = false;
        Post(DoubleClickMessage(), point, buttons, modifiers);
        return;
    }
    // A move, a release or a right click must not overtake the held press: a quick tap is still
    // posted as button down, then button up.
    FlushPress();
    Post(msg, point, buttons, modifiers);
}

void QtInputForwarder::FlushPress() {
    if (!m_press.pending) {
        return;
    }
    // Cleared before posting, so the same press cannot go out twice.
    m_press.pending = false;
    Post(WM_LBUTTONDOWN, m_press.point, m_press.buttons, m_press.modifiers);
}

void QtInputForwarder::Post(UINT msg, QPoint point, Qt::MouseButtons buttons,
                            Qt::KeyboardModifiers modifiers) const {
    HWND target = m_hwnd;
    POINT pt{point.x(), point.y()};
    HWND capture = GetCapture();
    // A window that holds the capture gets the message in its own coordinates. If m_hwnd sits at
    // 50, 20 inside the capturing window, the point 10, 5 becomes 60, 25.
    if (capture && capture != m_hwnd && IsWindow(capture)) {
        MapWindowPoints(m_hwnd, capture, &pt, 1);
        target = capture;
    }
    WPARAM keys = 0;
    // On a release Qt's buttons no longer include the released one, so a left button up carries no
    // MK_LBUTTON.
    if (buttons & Qt::LeftButton) {
        keys |= MK_LBUTTON;
    }
    if (buttons & Qt::RightButton) {
        keys |= MK_RBUTTON;
    }
    if (modifiers & Qt::ShiftModifier) {
        keys |= 0x0004;
    }
    if (modifiers & Qt::ControlModifier) {
        keys |= 0x0008;
    }
    PostMessageW(target, msg, keys, PointParam(static_cast<int>(pt.x), static_cast<int>(pt.y)));
}

// Only classes with CS_DBLCLKS get a double-click message; others see a second plain press. The
// class is looked up under the window's instance, then under a null one, and a class not found
// counts as having no such style.
UINT QtInputForwarder::DoubleClickMessage() const {
    std::u16string name = GetClassName(m_hwnd);
    WNDCLASSW wc{};
    auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(m_hwnd, GWLP_HINSTANCE));
    if (!GetClassInfoW(instance, name.c_str(), &wc) && !GetClassInfoW(nullptr, name.c_str(), &wc)) {
        return WM_LBUTTONDOWN;
    }
    return (wc.style & CS_DBLCLKS) ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN;
}

void QtInputForwarder::PostWheel(int delta, QPoint point) const {
    // A purely horizontal scroll has a vertical delta of 0 and posts nothing, though Forward still
    // accepts it.
    if (delta != 0) {
        PostMessageW(m_hwnd, WM_MOUSEWHEEL,
                     MAKEWPARAM(0, static_cast<WORD>(static_cast<SHORT>(delta))),
                     PointParam(point.x(), point.y()));
    }
}

void QtInputForwarder::PostKey(const QKeyEvent& event, bool press) {
    Qt::KeyboardModifiers mods = event.modifiers();
    UINT vk = VirtualKeyOf(event);
    bool shift = (mods & Qt::ShiftModifier) != 0 || event.key() == Qt::Key_Backtab;
    bool control = (mods & Qt::ControlModifier) != 0;
    // On the modifier's own key the press or release itself decides: letting Shift go posts it as
    // up even if the flags still show it.
    if (vk == VK_SHIFT) {
        shift = press;
    }
    if (vk == VK_CONTROL) {
        control = press;
    }
    // Queued before the key, and before the target is checked, so the state stays right even while
    // no window takes keys.
    PostKeyState(VK_SHIFT, shift);
    PostKeyState(VK_CONTROL, control);
    HWND target = GetFocus();
    if (!target) {
        target = GetActiveWindow();
    }
    if (!target) {
        return;
    }
    if (!press) {
        if (vk) {
            PostMessageW(target, WM_KEYUP, vk, static_cast<LPARAM>(0xC0000001));
        }
        return;
    }
    if (vk) {
        PostMessageW(target, WM_KEYDOWN, vk,
                     event.isAutoRepeat() ? static_cast<LPARAM>(0x40000001) : 1);
    }
    const QString text = event.text();
    // Control codes other than Return, Tab, Backspace and Escape are dropped, as is 0x7F, so
    // Delete arrives only as a key and not as a character.
    for (QChar c : text) {
        char16_t u = c.unicode();
        if (u < 0x20 && u != u'\r' && u != u'\t' && u != u'\b' && u != 0x1B) {
            continue;
        }
        if (u == 0x7F) {
            continue;
        }
        PostMessageW(target, WM_CHAR, static_cast<WPARAM>(u), 1);
    }
}

void QtInputForwarder::ReportFocus() const {
    // Quiet marks changes that come from the core's side; reporting those would send the core's
    // own focus change back to it.
    if (QtPeer::Quiet() || !m_hwnd || !IsWindow(m_hwnd)) {
        return;
    }
    // Skipping the call when the core already agrees avoids a needless second focus change.
    if (GetFocus() != m_hwnd) {
        SetFocus(m_hwnd);
    }
    // The core may refuse (a disabled window): Qt's focus goes back to where the core has it.
    HWND focus = GetFocus();
    if (focus != m_hwnd) {
        if (QtPeer* peer = QtPeer::Of(focus)) {
            peer->Changed(PeerChange::Focus, 0, 0);
        }
    }
}

} // namespace ce
