/*
 * Presents the panel's keys as child interfaces. The key list is read anew for each count or hit
 * test, while children are made on first request and remembered by id in m_keys, so a child stands
 * for a position in the list and not for a particular key.
 */
#include "qt/QtSipAccessible.h"

#include "driver/CoreCalls.h"
#include "qt/QtPaintedWidget.h"
#include "qt/QtSipKeyAccessible.h"

namespace ce {

QtSipAccessible::QtSipAccessible(QWidget* panel)
    : QAccessibleWidget(panel, QAccessible::Grouping) {}

QtSipAccessible::~QtSipAccessible() {
    // Qt's accessibility registry holds the children, so they are removed through it by id.
    for (QAccessible::Id id : m_keys) {
        QAccessible::deleteAccessibleInterface(id);
    }
}

// Returning null for other objects lets Qt try its remaining factories.
QAccessibleInterface* QtSipAccessible::Factory(const QString&, QObject* object) {
    auto* widget = qobject_cast<QtPaintedWidget*>(object);
    if (widget && SipIsWindow(widget->Hwnd())) {
        return new QtSipAccessible(widget);
    }
    return nullptr;
}

QString QtSipAccessible::text(QAccessible::Text t) const {
    if (t == QAccessible::Name) {
        return QStringLiteral("입력 패널");
    }
    return QAccessibleWidget::text(t);
}

int QtSipAccessible::childCount() const {
    return static_cast<int>(SipGetKeys().size());
}

QAccessibleInterface* QtSipAccessible::child(int index) const {
    if (index < 0 || index >= childCount()) {
        return nullptr;
    }
    // Zero marks a child not made yet: asking first for index 5 makes six slots but one interface.
    if (m_keys.size() <= static_cast<std::size_t>(index)) {
        m_keys.resize(static_cast<std::size_t>(index) + 1, 0);
    }
    QAccessible::Id& id = m_keys[static_cast<std::size_t>(index)];
    if (!id) {
        id = QAccessible::registerAccessibleInterface(new QtSipKeyAccessible(widget(), index));
    }
    return QAccessible::accessibleInterface(id);
}

int QtSipAccessible::indexOfChild(const QAccessibleInterface* child) const {
    for (std::size_t i = 0; i < m_keys.size(); ++i) {
        if (m_keys[i] && QAccessible::accessibleInterface(m_keys[i]) == child) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

QAccessibleInterface* QtSipAccessible::childAt(int x, int y) const {
    QPoint point = widget()->mapFromGlobal(QPoint(x, y));
    std::vector<SipKey> keys = SipGetKeys();
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // Right and bottom are exclusive, so a point on the shared edge of two adjoining keys
        // belongs to the second.
        const RECT& r = keys[i].rect;
        if (point.x() >= r.left && point.x() < r.right && point.y() >= r.top &&
            point.y() < r.bottom) {
            return child(static_cast<int>(i));
        }
    }
    return nullptr;
}

} // namespace ce
