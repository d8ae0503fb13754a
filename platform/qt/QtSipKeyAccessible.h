// One key of the input panel for screen readers: a button whose press taps the key.
#pragma once

#include <QAccessibleInterface>
#include <QPointer>
#include <QWidget>

#include "driver/CoreCalls.h"

namespace ce {

class QtSipKeyAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
  public:
    QtSipKeyAccessible(QWidget* panel, int index);

    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

  private:
    bool Key(SipKey& key) const;

    QPointer<QWidget> m_panel;
    int m_index;
};

} // namespace ce
