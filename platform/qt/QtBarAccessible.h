// One of the shell's bars for screen readers: a tool bar whose one child is its button.
#pragma once

#include <QAccessibleWidget>

namespace ce {

class QtPaintedWidget;

class QtBarAccessible : public QAccessibleWidget {
  public:
    explicit QtBarAccessible(QtPaintedWidget* bar);
    ~QtBarAccessible() override;

    // For QAccessible::installFactory.
    static QAccessibleInterface* Factory(const QString& key, QObject* object);

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;

  private:
    mutable QAccessible::Id m_button = 0;
};

} // namespace ce
