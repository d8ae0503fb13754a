/*
 * Answers for a single cell by asking the list's window each time, with nothing stored but the
 * list, the row and the column. A negative row switches text, rect and isValid to the header
 * window instead of the items. Since a screen reader may hold a cell while rows disappear or the
 * widget dies, the queries go through isValid first and give empty results when it fails.
 * QtListAccessible creates these objects and is reached again through parent.
 */
#include "qt/QtListCellAccessible.h"

#include "commctrl/CommCtrl.h"
#include "driver/CoreCalls.h"
#include "qt/QtConvert.h"
#include "qt/QtDriver.h"
#include "qt/QtListAccessible.h"
#include "qt/QtListWidget.h"
#include "qt/QtPainterSurface.h"
#include "qt/QtScaledView.h"

namespace ce {

QtListCellAccessible::QtListCellAccessible(QtListWidget* list, int row, int column)
    : m_list(list), m_row(row), m_column(column) {}

HWND QtListCellAccessible::Hwnd() const {
    return m_list ? m_list->Hwnd() : nullptr;
}

// A cell is good while its index is below the current count: with 5 items, row 4 is valid and row
// 5 is not. The list pointer clears itself when the widget is deleted, which makes Hwnd NULL.
bool QtListCellAccessible::isValid() const {
    HWND hwnd = Hwnd();
    if (!hwnd || !IsWindow(hwnd)) {
        return false;
    }
    if (m_row < 0) {
        HWND header = reinterpret_cast<HWND>(SendMessageW(hwnd, LVM_GETHEADER, 0, 0));
        return header && m_column < int(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0));
    }
    return m_row < int(SendMessageW(hwnd, LVM_GETITEMCOUNT, 0, 0));
}

// The cell has no object of its own from which a window could be found, so the list's is given.
QWindow* QtListCellAccessible::window() const {
    return m_list ? QtScaledView::WindowOf(m_list) : nullptr;
}

QAccessibleInterface* QtListCellAccessible::parent() const {
    return m_list ? QAccessible::queryAccessibleInterface(m_list.data()) : nullptr;
}

QString QtListCellAccessible::text(QAccessible::Text t) const {
    // The name is the only text a cell has; descriptions, values and the like come back empty.
    if (t != QAccessible::Name || !isValid()) {
        return QString();
    }
    if (m_row < 0) {
        // The cast relies on QtListAccessible::Factory being what makes the interface of a list
        // widget.
        auto* table = static_cast<QtListAccessible*>(parent());
        return table ? table->columnDescription(m_column) : QString();
    }
    // Without the blanks the data has at the ends of codes and addresses.
    return ToQString(ListViewGetText(Hwnd(), m_row, m_column)).trimmed();
}

QRect QtListCellAccessible::rect() const {
    if (!isValid()) {
        return QRect();
    }
    if (m_row < 0) {
        HWND header = reinterpret_cast<HWND>(SendMessageW(Hwnd(), LVM_GETHEADER, 0, 0));
        RECT r{};
        // The header is a window with its own widget, and its item rectangles are relative to that
        // widget, so the mapping to the desktop starts there and not at the list's viewport.
        QWidget* widget = QtDriver::WidgetOf(header);
        if (!widget || !SendMessageW(header, HDM_GETITEMRECT, static_cast<WPARAM>(m_column),
                                     reinterpret_cast<LPARAM>(&r))) {
            return QRect();
        }
        return QtScaledView::ToDesktop(widget, QtPainterSurface::ToRect(r));
    }
    RECT r{};
    // The rectangle is also the message's input: top carries the column and left the part wanted.
    // For column 2 it goes in with top 2 and comes back holding the cell's bounds in client
    // coordinates.
    r.top = m_column;
    r.left = LVIR_BOUNDS;
    if (!SendMessageW(Hwnd(), LVM_GETSUBITEMRECT, static_cast<WPARAM>(m_row),
                      reinterpret_cast<LPARAM>(&r))) {
        return QRect();
    }
    return QtScaledView::ToDesktop(m_list->viewport(), QtPainterSurface::ToRect(r));
}

QAccessible::State QtListCellAccessible::state() const {
    QAccessible::State s;
    s.selectable = true;
    // isSelected tests validity itself, so a cell whose row is gone reports both unselected and
    // invalid.
    s.selected = isSelected();
    if (!isValid()) {
        s.invalid = true;
    }
    return s;
}

void* QtListCellAccessible::interface_cast(QAccessible::InterfaceType type) {
    // The cast adjusts the pointer to the second base class before it turns into a void pointer.
    return type == QAccessible::TableCellInterface
               ? static_cast<QAccessibleTableCellInterface*>(this)
               : nullptr;
}

QList<QAccessibleInterface*> QtListCellAccessible::columnHeaderCells() const {
    auto* table = static_cast<QtListAccessible*>(parent());
    // A header cell has no header above it, and a list without a header window gives none either;
    // both end in an empty list.
    QAccessibleInterface* header = m_row >= 0 && table ? table->HeaderCell(m_column) : nullptr;
    return header ? QList<QAccessibleInterface*>{header} : QList<QAccessibleInterface*>{};
}

// Selection belongs to the row, so the cells of a selected row all report true, whatever their
// column.
bool QtListCellAccessible::isSelected() const {
    if (m_row < 0) {
        return false;
    }
    return isValid() &&
           (SendMessageW(Hwnd(), LVM_GETITEMSTATE, static_cast<WPARAM>(m_row), LVIS_SELECTED) &
            LVIS_SELECTED);
}

} // namespace ce
