// The button on one of the shell's bars for screen readers ("ok" on the caption strip, "입력
// 패널" on the menu bar): a push button whose press taps it.
#pragma once

#include <QAccessibleInterface>
#include <QPointer>
#include <QWidget>

#include "kernel/WinDef.h"
#include "qt/QtLeafAccessible.h"

namespace ce {

class QtBarButtonAccessible : public QtLeafAccessible, public QAccessibleActionInterface {
  public:
    QtBarButtonAccessible(QWidget* bar, HWND hwnd) : m_bar(bar), m_hwnd(hwnd) {}

    bool isValid() const override;
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QString text(QAccessible::Text t) const override;
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

  private:
    QPointer<QWidget> m_bar;
    HWND m_hwnd;
};

} // namespace ce
