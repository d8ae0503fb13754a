// What a list view's peer reads of its core state (the LVM_ messages give the same).
#pragma once

#include <string_view>

#include "commctrl/CommCtrl.h"

namespace ce {

// What a list view tells its peer through NotifyPeer(PeerChange::Content, kind, item). Scroll
// changes come as NotifyPeer(PeerChange::Scroll, top index, row count). Neither is sent while
// WM_SETREDRAW has turned drawing off; turning it on sends Reset.
enum class ListChange : WPARAM {
    Inserted = 1, // item: the new row; rows after it moved down
    Deleted = 2,  // item: the removed row; rows after it moved up
    Changed = 3,  // item: its text, state, image or data changed
    Reset = 4,    // everything changed (deleted all, sorted, redraw turned back on)
    Columns = 5,  // column count, widths or order
};

// wParam of NotifyPeer(PeerChange::Style) when the extended list-view style changed.
constexpr WPARAM kExtendedListStyle = 2;

struct ListViewLayout {
    int itemCount;
    int rowHeight;
    int headerHeight; // 0 without a visible header
    int topIndex;     // first row shown
    int countPerPage; // rows that fit fully
    bool vscroll;     // rows exceed the page: a vertical scroll bar takes SM_CXVSCROLL
    bool hscroll;     // columns exceed the width: a horizontal scroll bar takes SM_CYHSCROLL
    int scrollX;      // pixels the rows and the header are scrolled to the left
    int columnsWidth; // all columns side by side
    int scrollLine;   // pixels of one SB_LINELEFT / SB_LINERIGHT
    RECT rowsArea;    // client part that shows rows (below the header, beside the bars)
};

// FALSE for a window that is not a list view.
BOOL ListViewGetLayout(HWND list, ListViewLayout* layout);
// Text of a row's sub-item; empty for rows or sub-items that do not exist.
std::u16string_view ListViewGetText(HWND list, int item, int subItem);
// Sets the first row shown (clamped), as a scroll bar drag would; sends nothing to the parent.
void ListViewSetTopIndex(HWND list, int top);

} // namespace ce
