// One cell of a list view for screen readers: a row's text in one column, or for row -1 the
// column's header, a column header named by its caption.
#pragma once

#include <QAccessibleInterface>
#include <QPointer>

#include "kernel/WinDef.h"
#include "qt/QtLeafAccessible.h"

namespace ce {

class QtListWidget;

class QtListCellAccessible : public QtLeafAccessible, public QAccessibleTableCellInterface {
  public:
    QtListCellAccessible(QtListWidget* list, int row, int column);

    bool isValid() const override;
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QString text(QAccessible::Text t) const override;
    QRect rect() const override;
    QAccessible::Role role() const override {
        return m_row < 0 ? QAccessible::ColumnHeader : QAccessible::Cell;
    }
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    bool isSelected() const override;
    QList<QAccessibleInterface*> columnHeaderCells() const override;
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return m_column; }
    int rowIndex() const override { return m_row; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

  private:
    HWND Hwnd() const;

    QPointer<QtListWidget> m_list;
    int m_row;
    int m_column;
};

} // namespace ce
