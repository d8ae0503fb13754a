// The list view: items and their states.
#include "commctrl/ListView.h"

#include "commctrl/ListViewInternal.h"

namespace ce {

using namespace listview;

// Changes the rows in the item store and keeps the anchor, layout, painting and peer in step.
// State changes of existing rows go through ChangeState, which asks the parent with
// LVN_ITEMCHANGING, writes the state and reports LVN_ITEMCHANGED; images, indents and item data
// take the same route in ChangeItem, while text is stored without asking. The parent's handlers
// run in the middle of these methods and may delete rows or the window, so both are tested again
// along the way. While m_sorting is set, insertions, deletions and set requests are refused.
int ListView::OnInsertItem(const LVITEMW* item) {
    if (item == nullptr || item->iSubItem != 0 || m_sorting) {
        return -1;
    }
    ListItemStore::Row row;
    if (item->mask & LVIF_PARAM) {
        row.lParam = item->lParam;
    }
    if (item->mask & LVIF_IMAGE) {
        row.image = item->iImage;
    }
    if (item->mask & LVIF_INDENT) {
        row.indent = item->iIndent;
    }
    UINT state = 0;
    if (item->mask & LVIF_STATE) {
        state = item->state & item->stateMask;
    }
    // Focus and single selection are given through ChangeState below, keeping them unique.
    row.state = state & ~(LVIS_FOCUSED | LVIS_SELECTED);
    // The store answers with the index the row got, and everything below goes by that, not by
    // iItem.
    const int index = m_items.Insert(item->iItem, row);
    if (item->mask & LVIF_TEXT) {
        m_items.SetText(index, 0, TextOf(item->pszText));
    }
    // The anchor stays with its row, which an insertion at or above it moves down by one.
    if (m_anchor >= index) {
        ++m_anchor;
    }
    // Rows appended below a full page with its scroll bar shown need neither the rows area
    // nor a new layout.
    const int height = RowHeight();
    const long long rowsHeight = static_cast<long long>(m_items.Count()) * height;
    // PageRowsAtMost is never less than the real page, so this filter lets through every row that
    // could be in sight. In a 100 pixel client with rows of 17, top 0 and the bar shown, an append
    // at index 50 skips the whole block.
    if (index <= m_top + PageRowsAtMost() || !m_vscroll ||
        rowsHeight <= m_client.bottom - m_client.top) {
        const RECT area = RowsArea();
        const int areaHeight = static_cast<int>(area.bottom - area.top);
        // Index top + page is the partly shown row below the last full one, so it needs painting
        // too: with 5 full rows and top 0, index 5 still counts.
        if (index <= m_top + std::max(1, areaHeight / height)) {
            InvalidateFrom(index);
        }
        if ((rowsHeight > areaHeight) != m_vscroll) {
            Relayout();
        }
    }
    Changed(ListChange::Inserted, index);
    ScrollChanged();
    HWND hwnd = m_hwnd;
    // Sent once the store and layout agree, because the handler may call back into the list. The
    // new row has neither focus nor selection yet; ChangeState gives them afterwards if the row
    // and window still exist.
    NotifyListView(LVN_INSERTITEM, index);
    if ((state & (LVIS_FOCUSED | LVIS_SELECTED)) != 0 && IsWindow(hwnd) &&
        index < m_items.Count()) {
        ChangeState(index, state, LVIS_FOCUSED | LVIS_SELECTED);
    }
    return index;
}

BOOL ListView::OnDeleteItem(int index) {
    if (index < 0 || index >= m_items.Count() || m_sorting) {
        return FALSE;
    }
    HWND hwnd = m_hwnd;
    // Goes out before the row is erased, so the parent can still read the row and its lParam.
    NotifyListView(LVN_DELETEITEM, index, 0, 0, 0, 0, m_items.At(index).lParam);
    // The handler may have removed rows itself; an index now past the end is not erased.
    if (!IsWindow(hwnd) || index >= m_items.Count()) {
        return FALSE;
    }
    m_items.Erase(index);
    // The anchor is dropped with its own row and moves up when a row above it goes.
    if (m_anchor == index) {
        m_anchor = -1;
    } else if (m_anchor > index) {
        --m_anchor;
    }
    InvalidateFrom(index);
    // The second test catches a list scrolled to its end: 20 rows with 5 per page and top 15
    // become 19, for which the limit is 14.
    if (NeedsScrollBar() != m_vscroll || m_top > MaxTop()) {
        Relayout();
    }
    Changed(ListChange::Deleted, index);
    ScrollChanged();
    return TRUE;
}

BOOL ListView::OnDeleteAllItems() {
    if (m_sorting) {
        return FALSE;
    }
    HWND hwnd = m_hwnd;
    // A nonzero answer spares the parent one LVN_DELETEITEM per row. Otherwise they are all sent
    // while the rows still exist, and the count is read anew each time because handlers may change
    // it.
    if (NotifyListView(LVN_DELETEALLITEMS, -1) == 0) {
        for (int i = 0; IsWindow(hwnd) && i < m_items.Count(); ++i) {
            NotifyListView(LVN_DELETEITEM, i, 0, 0, 0, 0, m_items.At(i).lParam);
        }
    }
    if (!IsWindow(hwnd)) {
        return FALSE;
    }
    m_items.Clear();
    // An empty list has nothing to scroll: the next rows start at the left edge and the top.
    m_top = 0;
    m_scrollX = 0;
    m_anchor = -1;
    Relayout();
    InvalidateAll();
    Changed(ListChange::Reset, -1);
    ScrollChanged();
    return TRUE;
}

// Fills just the fields named in mask, and of the state just the bits in stateMask. Text follows
// iSubItem; image, data and indent belong to the row whatever the sub-item.
BOOL ListView::OnGetItem(LVITEMW* item) const {
    if (item == nullptr || item->iItem < 0 || item->iItem >= m_items.Count() ||
        item->iSubItem < 0) {
        return FALSE;
    }
    const ListItemStore::Row& row = m_items.At(item->iItem);
    if (item->mask & LVIF_TEXT) {
        CopyText(m_items.Text(item->iItem, item->iSubItem), item->pszText, item->cchTextMax);
    }
    if (item->mask & LVIF_STATE) {
        item->state = row.state & item->stateMask;
    }
    if (item->mask & LVIF_IMAGE) {
        item->iImage = row.image;
    }
    if (item->mask & LVIF_PARAM) {
        item->lParam = row.lParam;
    }
    if (item->mask & LVIF_INDENT) {
        item->iIndent = row.indent;
    }
    return TRUE;
}

BOOL ListView::OnSetItem(const LVITEMW* item) {
    if (item == nullptr || item->iItem < 0 || item->iItem >= m_items.Count() ||
        item->iSubItem < 0 || m_sorting) {
        return FALSE;
    }
    const int index = item->iItem;
    if (item->iSubItem > 0) {
        // Sub-items carry text only.
        if ((item->mask & ~LVIF_TEXT) != 0) {
            return FALSE;
        }
        return OnSetItemText(index, item);
    }
    // Text comes first, then image, data and indent, then state. A veto ends the call with FALSE,
    // but what was already stored stays.
    HWND hwnd = m_hwnd;
    if (item->mask & LVIF_TEXT) {
        OnSetItemText(index, item);
    }
    const UINT fields = item->mask & (LVIF_PARAM | LVIF_IMAGE | LVIF_INDENT);
    if (fields != 0 && IsWindow(hwnd) && index < m_items.Count()) {
        if (!ChangeItem(index, fields, item->iImage, item->lParam, item->iIndent)) {
            return FALSE;
        }
    }
    if ((item->mask & LVIF_STATE) && IsWindow(hwnd) && index < m_items.Count()) {
        if (!ChangeState(index, item->state, item->stateMask)) {
            return FALSE;
        }
    }
    return IsWindow(hwnd);
}

int ListView::OnGetItemText(int index, LVITEMW* item) const {
    if (item == nullptr) {
        return 0;
    }
    if (index < 0 || index >= m_items.Count() || item->iSubItem < 0) {
        CopyText({}, item->pszText, item->cchTextMax);
        return 0;
    }
    return CopyText(m_items.Text(index, item->iSubItem), item->pszText, item->cchTextMax);
}

BOOL ListView::OnSetItemText(int index, const LVITEMW* item) {
    if (item == nullptr || index < 0 || index >= m_items.Count() || item->iSubItem < 0 ||
        m_sorting) {
        return FALSE;
    }
    m_items.SetText(index, item->iSubItem, TextOf(item->pszText));
    InvalidateRow(index);
    Changed(ListChange::Changed, index);
    return TRUE;
}

BOOL ListView::OnSetItemState(int index, const LVITEMW* item) {
    if (item == nullptr || m_sorting) {
        return FALSE;
    }
    // Index -1 means every row. A veto for a single row does not change the TRUE result.
    if (index == -1) {
        HWND hwnd = m_hwnd;
        for (int i = 0; IsWindow(hwnd) && i < m_items.Count(); ++i) {
            ChangeState(i, item->state, item->stateMask);
        }
        return TRUE;
    }
    if (index < 0 || index >= m_items.Count()) {
        return FALSE;
    }
    return ChangeState(index, item->state, item->stateMask);
}

// Looks below start, so -1 begins at row 0 and passing the last result goes on from there. A row
// must have each wanted state; with neither flag given, the next row matches. Other flags have no
// effect.
int ListView::OnGetNextItem(int start, UINT flags) const {
    const UINT want = flags & (LVNI_SELECTED | LVNI_FOCUSED);
    const int count = m_items.Count();
    for (int i = std::max(-1, start) + 1; i < count; ++i) {
        const UINT state = m_items.At(i).state;
        if ((want & LVNI_SELECTED) && !(state & LVIS_SELECTED)) {
            continue;
        }
        if ((want & LVNI_FOCUSED) && !(state & LVIS_FOCUSED)) {
            continue;
        }
        return i;
    }
    return -1;
}

int ListView::SelectedCount() const {
    int selected = 0;
    for (int i = 0; i < m_items.Count(); ++i) {
        if (m_items.At(i).state & LVIS_SELECTED) {
            ++selected;
        }
    }
    return selected;
}

BOOL ListView::OnSortItems(LPARAM sortArg, PFNLVCOMPARE compare) {
    if (compare == nullptr || m_sorting) {
        return FALSE;
    }
    HWND hwnd = m_hwnd;
    // The comparison is the caller's code and may call back into the list; the flag makes changes
    // to the rows refuse while the store is being sorted.
    m_sorting = true;
    m_items.Sort([&](const ListItemStore::Row& a, const ListItemStore::Row& b) {
        // The comparison gets the rows' item data, not their indexes. A negative result puts a
        // before b; 0 counts as not less.
        return compare(a.lParam, b.lParam, sortArg) < 0;
    });
    if (!IsWindow(hwnd)) {
        return FALSE;
    }
    m_sorting = false;
    // The old anchor index may now name another row, so the focused row takes over, or -1 when
    // there is none.
    m_anchor = OnGetNextItem(-1, LVNI_FOCUSED);
    InvalidateAll();
    Changed(ListChange::Reset, -1);
    return TRUE;
}

// index must name an existing row. mask picks the bits to change: focused and selected (0x3) with
// state 0 and mask 0x2 leaves 0x1. When nothing would change, the result is true and no
// notification is sent.
bool ListView::ChangeState(int index, UINT state, UINT mask) {
    HWND hwnd = m_hwnd;
    const UINT old = m_items.At(index).state;
    UINT next = (old & ~mask) | (state & mask);
    if (next == old) {
        return true;
    }
    const bool gainsSelection = (next & LVIS_SELECTED) && !(old & LVIS_SELECTED);
    const bool gainsFocus = (next & LVIS_FOCUSED) && !(old & LVIS_FOCUSED);
    // The other rows are asked to give up selection or focus before this row gains it. The nested
    // calls only take bits away, so they do not enter these loops again.
    if (gainsSelection && (Style() & LVS_SINGLESEL)) {
        for (int i = OnGetNextItem(-1, LVNI_SELECTED); i >= 0 && IsWindow(hwnd);
             i = OnGetNextItem(i, LVNI_SELECTED)) {
            if (i != index) {
                ChangeState(i, 0, LVIS_SELECTED);
            }
        }
    }
    if (gainsFocus && IsWindow(hwnd)) {
        for (int i = OnGetNextItem(-1, LVNI_FOCUSED); i >= 0 && IsWindow(hwnd);
             i = OnGetNextItem(i, LVNI_FOCUSED)) {
            if (i != index) {
                ChangeState(i, 0, LVIS_FOCUSED);
            }
        }
    }
    // The nested calls notified the parent, which may have deleted the row or the window.
    if (!IsWindow(hwnd) || index >= m_items.Count()) {
        return false;
    }
    const LPARAM data = m_items.At(index).lParam;
    // A nonzero answer is a veto; the state is written only after it, so a refused change leaves
    // this row as it was.
    if (NotifyListView(LVN_ITEMCHANGING, index, 0, next, old, LVIF_STATE, data) != 0) {
        return false;
    }
    if (!IsWindow(hwnd) || index >= m_items.Count()) {
        return false;
    }
    m_items.At(index).state = next;
    InvalidateRow(index);
    Changed(ListChange::Changed, index);
    NotifyListView(LVN_ITEMCHANGED, index, 0, next, old, LVIF_STATE, data);
    return true;
}

bool ListView::ChangeItem(int index, UINT changed, int image, LPARAM lParam, int indent) {
    HWND hwnd = m_hwnd;
    const ListItemStore::Row& row = m_items.At(index);
    // Old and new state are passed as the same value, since this change leaves the state alone;
    // changed tells the parent which fields are meant.
    if (NotifyListView(LVN_ITEMCHANGING, index, 0, row.state, row.state, changed, row.lParam) !=
        0) {
        return false;
    }
    if (!IsWindow(hwnd) || index >= m_items.Count()) {
        return false;
    }
    // Looked up again because the handler may have inserted or deleted rows, which can leave the
    // first reference pointing at the wrong place.
    ListItemStore::Row& target = m_items.At(index);
    if (changed & LVIF_PARAM) {
        target.lParam = lParam;
    }
    if (changed & LVIF_IMAGE) {
        target.image = image;
    }
    if (changed & LVIF_INDENT) {
        target.indent = indent;
    }
    InvalidateRow(index);
    // The peer shows images and indents, never item data (sorts set it twice for every row).
    if (changed & (LVIF_IMAGE | LVIF_INDENT)) {
        Changed(ListChange::Changed, index);
    }
    NotifyListView(LVN_ITEMCHANGED, index, 0, target.state, target.state, changed, target.lParam);
    return true;
}

// Clears the other selected rows first, then gives index the selection and, if asked, the focus.
// Index -1 clears the selection and leaves the focused row and the anchor alone.
void ListView::SelectOnly(int index, bool focus) {
    HWND hwnd = m_hwnd;
    const UINT mask = LVIS_SELECTED | (focus ? LVIS_FOCUSED : 0);
    for (int i = OnGetNextItem(-1, LVNI_SELECTED); i >= 0 && IsWindow(hwnd);
         i = OnGetNextItem(i, LVNI_SELECTED)) {
        if (i != index) {
            ChangeState(i, 0, LVIS_SELECTED);
        }
    }
    if (index >= 0 && IsWindow(hwnd) && index < m_items.Count()) {
        ChangeState(index, mask, mask);
        m_anchor = index;
    }
}

} // namespace ce
