/*
 * Presents a painted button bar to assistive tools as a toolbar with at most one child, its
 * button. The core is asked whether the button exists on each query, while the button's interface
 * is made on first need and then reused through its id.
 */
#include "qt/QtBarAccessible.h"

#include <string>

#include "driver/CoreCalls.h"
#include "qt/QtBarButtonAccessible.h"
#include "qt/QtPaintedWidget.h"

namespace ce {

QtBarAccessible::QtBarAccessible(QtPaintedWidget* bar)
    : QAccessibleWidget(bar, QAccessible::ToolBar) {}

QtBarAccessible::~QtBarAccessible() {
    // The button's interface was registered with Qt's accessibility cache, so it is deleted
    // through its id.
    if (m_button) {
        QAccessible::deleteAccessibleInterface(m_button);
    }
}

QAccessibleInterface* QtBarAccessible::Factory(const QString&, QObject* object) {
    auto* widget = qobject_cast<QtPaintedWidget*>(object);
    if (widget && ShellIsButtonBar(widget->Hwnd())) {
        return new QtBarAccessible(widget);
    }
    // Null lets Qt try its other factories for this object.
    return nullptr;
}

int QtBarAccessible::childCount() const {
    std::u16string name;
    RECT rect{};
    auto* bar = static_cast<QtPaintedWidget*>(widget());
    return ShellGetBarButton(bar->Hwnd(), &name, &rect) ? 1 : 0;
}

QAccessibleInterface* QtBarAccessible::child(int index) const {
    // A button that has gone yields null even when its interface was made earlier.
    if (index != 0 || childCount() == 0) {
        return nullptr;
    }
    if (!m_button) {
        auto* bar = static_cast<QtPaintedWidget*>(widget());
        m_button =
            QAccessible::registerAccessibleInterface(new QtBarButtonAccessible(bar, bar->Hwnd()));
    }
    return QAccessible::accessibleInterface(m_button);
}

int QtBarAccessible::indexOfChild(const QAccessibleInterface* child) const {
    return m_button && QAccessible::accessibleInterface(m_button) == child ? 0 : -1;
}

QAccessibleInterface* QtBarAccessible::childAt(int x, int y) const {
    QAccessibleInterface* button = child(0);
    return button && button->rect().contains(x, y) ? button : nullptr;
}

} // namespace ce
