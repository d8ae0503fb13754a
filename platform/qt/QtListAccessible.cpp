/*
 * Answers a screen reader's table questions about a list view by sending messages to the list's
 * window at the moment of the question, so item and column data are not cached here. What is kept
 * is the cell objects: cellAt and HeaderCell make one on first request, register it with Qt and
 * remember its id in m_cells. A static map from list to table lets Changed find the table of a
 * list whose rows or columns changed; it then drops the cells before announcing a reset. Pointers
 * to cells therefore don't outlive such a change.
 */
#include "qt/QtListAccessible.h"

#include <QHash>

#include "commctrl/CommCtrl.h"
#include "driver/CoreCalls.h"
#include "driver/Driver.h"
#include "qt/QtConvert.h"
#include "qt/QtListCellAccessible.h"
#include "qt/QtListWidget.h"

namespace ce {

namespace {

// Size in characters of the buffer for a column caption, terminating null included.
constexpr int kTextMax = 260;

// Holds the tables that exist now: the constructor adds an entry and the destructor takes it out.
// Neither pointer is owned by the map.
QHash<const QtListWidget*, QtListAccessible*>& Tables() {
    static QHash<const QtListWidget*, QtListAccessible*> tables;
    return tables;
}

// NULL means a list without a header; columnCount then reports one column and HeaderCell none.
HWND HeaderOf(HWND list) {
    return reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
}

} // namespace

QtListAccessible::QtListAccessible(QtListWidget* list)
    : QAccessibleWidget(list, QAccessible::Table) {
    Tables().insert(list, this);
}

QtListAccessible::~QtListAccessible() {
    Forget();
    // Searches by value, not by list, because the widget may already be gone and object() can then
    // no longer give the key. It also leaves an entry alone that a newer table for the same list
    // has put in its place.
    for (auto it = Tables().begin(); it != Tables().end();) {
        it = it.value() == this ? Tables().erase(it) : std::next(it);
    }
}

QAccessibleInterface* QtListAccessible::Factory(const QString&, QObject* object) {
    if (auto* list = qobject_cast<QtListWidget*>(object)) {
        return new QtListAccessible(list);
    }
    // Null lets Qt ask the other installed factories about this object.
    return nullptr;
}

void QtListAccessible::Changed(QtListWidget* list, WPARAM kind, int) {
    QtListAccessible* table = Tables().value(list, nullptr);
    // Without a table nobody has asked about this list yet, so there is nothing to drop. A
    // ListChange::Changed keeps the cells: they hold a row and a column, and read the text anew on
    // each call.
    if (!table || ListChange(kind) == ListChange::Changed) {
        return;
    }
    // Cells go first, and even when accessibility is inactive, so that a client reacting to the
    // reset below gets fresh ones.
    table->Forget();
    if (QAccessible::isActive()) {
        QAccessibleTableModelChangeEvent event(list, QAccessibleTableModelChangeEvent::ModelReset);
        QAccessible::updateAccessibility(&event);
    }
}

HWND QtListAccessible::Hwnd() const {
    auto* list = qobject_cast<QtListWidget*>(object());
    return list ? list->Hwnd() : nullptr;
}

// Deletes the cell objects through Qt, which owns them since their registration. The ids are dead
// afterwards, so the map has to be emptied with them.
void QtListAccessible::Forget() {
    for (const auto& [cell, id] : m_cells) {
        QAccessible::deleteAccessibleInterface(id);
    }
    m_cells.clear();
}

void* QtListAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TableInterface) {
        // The table interface is the second base class and lies at another address than the
        // object's start; the cast must adjust the pointer before it becomes a void pointer.
        return static_cast<QAccessibleTableInterface*>(this);
    }
    return QAccessibleWidget::interface_cast(type);
}

int QtListAccessible::rowCount() const {
    HWND hwnd = Hwnd();
    // The widget can still be there when its window has been destroyed, so the handle is tested
    // before it is used.
    return hwnd && IsWindow(hwnd) ? static_cast<int>(SendMessageW(hwnd, LVM_GETITEMCOUNT, 0, 0))
                                  : 0;
}

int QtListAccessible::columnCount() const {
    HWND hwnd = Hwnd();
    if (!hwnd || !IsWindow(hwnd)) {
        return 0;
    }
    HWND header = HeaderOf(hwnd);
    return header ? static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)) : 1;
}

int QtListAccessible::childCount() const {
    return rowCount() * columnCount();
}

// Children are numbered row by row: with 3 columns, index 7 is row 2, column 1. Zero columns are
// refused before the division, and an index past the end is refused by cellAt.
QAccessibleInterface* QtListAccessible::child(int index) const {
    int columns = columnCount();
    if (index < 0 || columns == 0) {
        return nullptr;
    }
    return cellAt(index / columns, index % columns);
}

int QtListAccessible::indexOfChild(const QAccessibleInterface* child) const {
    auto* cell = child ? static_cast<const QAccessibleTableCellInterface*>(
                             const_cast<QAccessibleInterface*>(child)->tableCellInterface())
                       : nullptr;
    // Header cells have row -1 and are not counted as children, and neither are cells of another
    // table. The result reverses child: row 2, column 1 of 3 columns gives 7.
    if (!cell || cell->rowIndex() < 0 || child->parent() != this) {
        return -1;
    }
    return cell->rowIndex() * columnCount() + cell->columnIndex();
}

QAccessibleInterface* QtListAccessible::cellAt(int row, int column) const {
    if (row < 0 || column < 0 || row >= rowCount() || column >= columnCount()) {
        return nullptr;
    }
    // A repeated request must yield the same object, since screen readers compare and keep them;
    // the map is ordered by row, then column.
    auto key = std::make_pair(row, column);
    auto it = m_cells.find(key);
    if (it != m_cells.end()) {
        return QAccessible::accessibleInterface(it->second);
    }
    auto* list = qobject_cast<QtListWidget*>(object());
    QAccessibleInterface* cell = new QtListCellAccessible(list, row, column);
    // Registering hands the cell to Qt's cache, so only the id is stored here and Forget deletes
    // through it.
    m_cells.emplace(key, QAccessible::registerAccessibleInterface(cell));
    return cell;
}

QAccessibleInterface* QtListAccessible::HeaderCell(int column) const {
    // The header is tested separately because columnCount gives 1 for a list that has none.
    if (column < 0 || column >= columnCount() || !HeaderOf(Hwnd())) {
        return nullptr;
    }
    // Headers share the map with the data cells under row -1, which cellAt refuses, so the keys
    // can't collide.
    auto key = std::make_pair(-1, column);
    auto it = m_cells.find(key);
    if (it != m_cells.end()) {
        return QAccessible::accessibleInterface(it->second);
    }
    auto* list = qobject_cast<QtListWidget*>(object());
    QAccessibleInterface* cell = new QtListCellAccessible(list, -1, column);
    m_cells.emplace(key, QAccessible::registerAccessibleInterface(cell));
    return cell;
}

QString QtListAccessible::columnDescription(int column) const {
    HWND hwnd = Hwnd();
    HWND header = hwnd ? HeaderOf(hwnd) : nullptr;
    if (!header) {
        return QString();
    }
    WCHAR text[kTextMax] = {};
    HDITEMW item{};
    // The header writes the caption into the buffer given here, which starts zeroed and so reads
    // as empty if nothing is written.
    item.mask = HDI_TEXT;
    item.pszText = text;
    item.cchTextMax = kTextMax;
    if (!SendMessageW(header, HDM_GETITEMW, static_cast<WPARAM>(column),
                      reinterpret_cast<LPARAM>(&item))) {
        return QString();
    }
    return ToQString(text);
}

QList<int> QtListAccessible::selectedRows() const {
    QList<int> rows;
    HWND hwnd = Hwnd();
    if (!hwnd || !IsWindow(hwnd)) {
        return rows;
    }
    // The search starts after the given item, so -1 includes row 0, and a result of -1 ends it.
    // With rows 2 and 5 selected the calls give 2, 5 and -1.
    for (int i = static_cast<int>(
             SendMessageW(hwnd, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
         i >= 0; i = static_cast<int>(
                     SendMessageW(hwnd, LVM_GETNEXTITEM, static_cast<WPARAM>(i), LVNI_SELECTED))) {
        rows.push_back(i);
    }
    return rows;
}

int QtListAccessible::selectedRowCount() const {
    return static_cast<int>(selectedRows().size());
}

int QtListAccessible::selectedCellCount() const {
    return selectedRowCount() * columnCount();
}

QList<QAccessibleInterface*> QtListAccessible::selectedCells() const {
    QList<QAccessibleInterface*> cells;
    for (int row : selectedRows()) {
        for (int column = 0; column < columnCount(); ++column) {
            cells.push_back(cellAt(row, column));
        }
    }
    return cells;
}

bool QtListAccessible::isRowSelected(int row) const {
    HWND hwnd = Hwnd();
    return hwnd && IsWindow(hwnd) &&
           (SendMessageW(hwnd, LVM_GETITEMSTATE, static_cast<WPARAM>(row), LVIS_SELECTED) &
            LVIS_SELECTED);
}

bool QtListAccessible::selectRow(int row) {
    HWND hwnd = Hwnd();
    if (!hwnd || row < 0 || row >= rowCount()) {
        return false;
    }
    LVITEMW item{};
    // The mask names the bits to change; the row's other state bits stay as they are. The focus
    // moves along with the selection.
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    return SendMessageW(hwnd, LVM_SETITEMSTATE, static_cast<WPARAM>(row),
                        reinterpret_cast<LPARAM>(&item)) != 0;
}

bool QtListAccessible::unselectRow(int row) {
    HWND hwnd = Hwnd();
    if (!hwnd || row < 0 || row >= rowCount()) {
        return false;
    }
    LVITEMW item{};
    // Only the selection bit is in the mask, so a focused row keeps its focus.
    item.stateMask = LVIS_SELECTED;
    item.state = 0;
    return SendMessageW(hwnd, LVM_SETITEMSTATE, static_cast<WPARAM>(row),
                        reinterpret_cast<LPARAM>(&item)) != 0;
}

// Qt calls this while it delivers the reset sent by Changed; the cells are already gone then and a
// second Forget finds an empty map.
void QtListAccessible::modelChange(QAccessibleTableModelChangeEvent*) {
    Forget();
}

} // namespace ce
