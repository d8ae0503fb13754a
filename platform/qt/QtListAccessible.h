// Screen readers see a list view as a table: one row per item, one cell per column, with the
// core's texts.
#pragma once

#include <QAccessibleWidget>
#include <map>
#include <utility>

#include "kernel/WinDef.h"

namespace ce {

class QtListWidget;

class QtListAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
  public:
    explicit QtListAccessible(QtListWidget* list);
    ~QtListAccessible() override;

    // For QAccessible::installFactory.
    static QAccessibleInterface* Factory(const QString& key, QObject* object);
    // The list's rows or columns changed (a ListChange).
    static void Changed(QtListWidget* list, WPARAM kind, int item);

    QAccessible::Role role() const override { return QAccessible::Table; }
    void* interface_cast(QAccessible::InterfaceType type) override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;

    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override;
    int selectedCellCount() const override;
    QList<QAccessibleInterface*> selectedCells() const override;
    QString columnDescription(int column) const override;
    QString rowDescription(int) const override { return QString(); }
    int columnCount() const override;
    int rowCount() const override;
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override;
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override;
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int row) const override;
    bool selectRow(int row) override;
    bool selectColumn(int) override { return false; }
    bool unselectRow(int row) override;
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent* event) override;

    HWND Hwnd() const;
    // The header of a column: a column header named by its caption.
    QAccessibleInterface* HeaderCell(int column) const;

  private:
    void Forget();

    mutable std::map<std::pair<int, int>, QAccessible::Id> m_cells;
};

} // namespace ce
