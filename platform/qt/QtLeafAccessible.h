// What every accessible part of a widget that is no widget of its own shares (a list cell, a
// key of the input panel, a bar's button): no object, no children, a text set from outside
// ignored.
#pragma once

#include <QAccessibleInterface>

namespace ce {

class QtLeafAccessible : public QAccessibleInterface {
  public:
    QObject* object() const override { return nullptr; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    void setText(QAccessible::Text, const QString&) override {}
};

} // namespace ce
