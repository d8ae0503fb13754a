// The list view: scrolling.
#include "commctrl/ListView.h"

namespace ce {

// Scrolls as little as needed: a row above the view becomes the top one, a row below it the last
// full one. With m_top 10 and 5 rows per page, index 17 gives top 13, showing 13 to 17. Only a bad
// index returns FALSE.
BOOL ListView::EnsureVisible(int index, bool partialOk) {
    if (index < 0 || index >= m_items.Count()) {
        return FALSE;
    }
    const int perPage = CountPerPage();
    if (index < m_top) {
        ScrollTo(index);
    } else if (index >= m_top + perPage) {
        const RECT area = RowsArea();
        const bool partlyShown =
            index == m_top + perPage && area.top + (index - m_top) * RowHeight() < area.bottom;
        if (!(partialOk && partlyShown)) {
            ScrollTo(index - perPage + 1);
        }
    }
    return TRUE;
}

BOOL ListView::Scroll(int dy) {
    if (dy == 0) {
        return TRUE;
    }
    // Division drops the remainder, so with 16-pixel rows a dy of 40 moves 2 rows. A smaller dy
    // would give 0 and is raised to one row in its direction: -5 moves -1.
    int rows = dy / RowHeight();
    if (rows == 0) {
        rows = dy > 0 ? 1 : -1;
    }
    ScrollTo(m_top + rows);
    return TRUE;
}

void ListView::SetTopIndex(int top) {
    m_style = static_cast<DWORD>(GetWindowLongW(m_hwnd, GWL_STYLE));
    ScrollTo(top);
}

// The scrolling methods here all end in this one, so callers may pass values out of range.
// MaxTop() must not be negative, or std::clamp has no valid range. m_top is set first because
// ScrollChanged sends it; an unchanged top causes neither repaint nor notice.
void ListView::ScrollTo(int top) {
    top = std::clamp(top, 0, MaxTop());
    if (top == m_top) {
        return;
    }
    m_top = top;
    InvalidateAll();
    ScrollChanged();
}

void ListView::OnVScroll(UINT code, int position) {
    const int perPage = CountPerPage();
    switch (code) {
    case SB_LINEUP:
        ScrollTo(m_top - 1);
        break;
    case SB_LINEDOWN:
        ScrollTo(m_top + 1);
        break;
    case SB_PAGEUP:
        ScrollTo(m_top - perPage);
        break;
    case SB_PAGEDOWN:
        ScrollTo(m_top + perPage);
        break;
    case SB_TOP:
        ScrollTo(0);
        break;
    case SB_BOTTOM:
        ScrollTo(MaxTop());
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        ScrollTo(position);
        break;
    default:
        break;
    }
}

ListViewLayout ListView::Layout() {
    m_style = static_cast<DWORD>(GetWindowLongW(m_hwnd, GWL_STYLE));
    ListViewLayout layout{};
    layout.itemCount = m_items.Count();
    layout.rowHeight = RowHeight();
    layout.headerHeight = HeaderHeight();
    layout.topIndex = m_top;
    layout.countPerPage = CountPerPage();
    layout.vscroll = m_vscroll;
    layout.rowsArea = RowsArea();
    return layout;
}

} // namespace ce
