/*
 * Answers for one key by its index. Name, rectangle and state are looked up through Key in the
 * current list, so they follow the panel when its keys change, and an index past the end makes the
 * object invalid. Actions go the other way, as mouse messages to the panel's window.
 */
#include "qt/QtSipKeyAccessible.h"

#include "qt/QtConvert.h"
#include "qt/QtScaledView.h"
#include "user/WinUser.h"

namespace ce {

QtSipKeyAccessible::QtSipKeyAccessible(QWidget* panel, int index)
    : m_panel(panel), m_index(index) {}

// Fails once the panel's widget is gone or the list is too short, leaving key untouched; callers
// must check the result before reading it.
bool QtSipKeyAccessible::Key(SipKey& key) const {
    if (!m_panel) {
        return false;
    }
    std::vector<SipKey> keys = SipGetKeys();
    if (m_index < 0 || m_index >= static_cast<int>(keys.size())) {
        return false;
    }
    key = keys[static_cast<std::size_t>(m_index)];
    return true;
}

bool QtSipKeyAccessible::isValid() const {
    SipKey key;
    return Key(key);
}

QWindow* QtSipKeyAccessible::window() const {
    return m_panel ? QtScaledView::WindowOf(m_panel) : nullptr;
}

QAccessibleInterface* QtSipKeyAccessible::parent() const {
    return m_panel ? QAccessible::queryAccessibleInterface(m_panel.data()) : nullptr;
}

QString QtSipKeyAccessible::text(QAccessible::Text t) const {
    SipKey key;
    if (t != QAccessible::Name || !Key(key)) {
        return QString();
    }
    return ToQString(key.name);
}

QRect QtSipKeyAccessible::rect() const {
    SipKey key;
    if (!Key(key)) {
        return QRect();
    }
    // RECT's right edge is exclusive, so the difference is the width: 20 to 50 gives 30.
    QRect local(static_cast<int>(key.rect.left), static_cast<int>(key.rect.top),
                static_cast<int>(key.rect.right - key.rect.left),
                static_cast<int>(key.rect.bottom - key.rect.top));
    return QtScaledView::ToDesktop(m_panel, local);
}

QAccessible::State QtSipKeyAccessible::state() const {
    QAccessible::State s;
    SipKey key;
    if (!Key(key)) {
        s.invalid = true;
        return s;
    }
    s.pressed = key.pressed;
    // Key has succeeded, so m_panel is not null here.
    if (!m_panel->isVisible()) {
        s.invisible = true;
    }
    return s;
}

void* QtSipKeyAccessible::interface_cast(QAccessible::InterfaceType type) {
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                : nullptr;
}

QStringList QtSipKeyAccessible::actionNames() const {
    return {pressAction()};
}

// A press is a tap in the middle of the key.
void QtSipKeyAccessible::doAction(const QString& actionName) {
    SipKey key;
    HWND panel = SipGetWindow();
    if (actionName != pressAction() || !panel || !Key(key)) {
        return;
    }
    // A key from 20 to 50 is pressed at 35, in the panel's client coordinates.
    LPARAM at = MAKELPARAM(static_cast<WORD>((key.rect.left + key.rect.right) / 2),
                           static_cast<WORD>((key.rect.top + key.rect.bottom) / 2));
    // Sent, not posted: the press is handled before the release follows at the same point.
    SendMessageW(panel, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(panel, WM_LBUTTONUP, 0, at);
}

} // namespace ce
