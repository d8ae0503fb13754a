// One key of the input panel for screen readers: a button whose press taps the key.
#pragma once

#include <QAccessibleInterface>
#include <QPointer>
#include <QWidget>

#include "driver/CoreCalls.h"
#include "qt/QtLeafAccessible.h"

namespace ce {

// The fields hold only the panel and an index, so the key's details are asked for through Key, not
// stored here.
class QtSipKeyAccessible : public QtLeafAccessible, public QAccessibleActionInterface {
  public:
    QtSipKeyAccessible(QWidget* panel, int index);

    bool isValid() const override;
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QString text(QAccessible::Text t) const override;
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override;
    // Needed because the actions sit in a second base class: Qt asks for
    // QAccessibleActionInterface by type through this call.
    void* interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

  private:
    bool Key(SipKey& key) const;

    // QPointer turns null by itself when the widget is destroyed, so this object may outlive the
    // panel.
    QPointer<QWidget> m_panel;
    int m_index;
};

} // namespace ce
