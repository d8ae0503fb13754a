// Screen readers see the input panel as a group of buttons, one a key, named by the jamo,
// letter or function the key shows now.
#pragma once

#include <QAccessibleWidget>
#include <vector>

namespace ce {

class QtSipAccessible : public QAccessibleWidget {
  public:
    explicit QtSipAccessible(QWidget* panel);
    ~QtSipAccessible() override;

    // For QAccessible::installFactory: the input panel's widget.
    static QAccessibleInterface* Factory(const QString& key, QObject* object);

    QString text(QAccessible::Text t) const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;

  private:
    mutable std::vector<QAccessible::Id> m_keys;
};

} // namespace ce
