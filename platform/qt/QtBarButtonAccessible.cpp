/*
 * Tells a screen reader about a bar's button by asking the core afresh on each query, so no name
 * or rectangle is cached here. ShellGetBarButton supplies both and returns false when there is no
 * button to report. The bar is held by a QPointer, which turns null when the widget is destroyed,
 * so the methods test it before use and give empty answers without it.
 */
#include "qt/QtBarButtonAccessible.h"

#include <string>

#include "driver/CoreCalls.h"
#include "qt/QtConvert.h"
#include "qt/QtPainterSurface.h"
#include "qt/QtScaledView.h"
#include "user/WinUser.h"

namespace ce {

bool QtBarButtonAccessible::isValid() const {
    std::u16string name;
    RECT rect{};
    return m_bar && IsWindow(m_hwnd) && ShellGetBarButton(m_hwnd, &name, &rect);
}

QWindow* QtBarButtonAccessible::window() const {
    return m_bar ? QtScaledView::WindowOf(m_bar) : nullptr;
}

QAccessibleInterface* QtBarButtonAccessible::parent() const {
    return m_bar ? QAccessible::queryAccessibleInterface(m_bar.data()) : nullptr;
}

QString QtBarButtonAccessible::text(QAccessible::Text t) const {
    std::u16string name;
    RECT rect{};
    if (t != QAccessible::Name || !m_bar || !ShellGetBarButton(m_hwnd, &name, &rect)) {
        return QString();
    }
    return ToQString(name);
}

QRect QtBarButtonAccessible::rect() const {
    std::u16string name;
    RECT r{};
    if (!m_bar || !ShellGetBarButton(m_hwnd, &name, &r)) {
        return QRect();
    }
    // The rectangle is relative to the bar's window, as doAction also relies on; ToDesktop turns
    // it into desktop coordinates.
    return QtScaledView::ToDesktop(m_bar, QtPainterSurface::ToRect(r));
}

QAccessible::State QtBarButtonAccessible::state() const {
    QAccessible::State s;
    // Tested first, because a valid button guarantees that m_bar is not null for isVisible below.
    if (!isValid()) {
        s.invalid = true;
    } else if (!m_bar->isVisible()) {
        s.invisible = true;
    }
    return s;
}

void* QtBarButtonAccessible::interface_cast(QAccessible::InterfaceType type) {
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                : nullptr;
}

// A press is a tap in the middle of the button.
void QtBarButtonAccessible::doAction(const QString& actionName) {
    std::u16string name;
    RECT r{};
    if (actionName != pressAction() || !m_bar || !ShellGetBarButton(m_hwnd, &name, &r)) {
        return;
    }
    // With left 200 and right 240 the tap lands at x 220.
    LPARAM at = MAKELPARAM(static_cast<WORD>((r.left + r.right) / 2),
                           static_cast<WORD>((r.top + r.bottom) / 2));
    SendMessageW(m_hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(m_hwnd, WM_LBUTTONUP, 0, at);
}

} // namespace ce
