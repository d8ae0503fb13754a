// The list view: scrolling.
#include "commctrl/ListView.h"

namespace ce {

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

BOOL ListView::Scroll(int dx, int dy) {
    if (dx != 0) {
        ScrollXTo(m_scrollX + dx);
    }
    if (dy == 0) {
        return TRUE;
    }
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

void ListView::ScrollTo(int top) {
    top = std::clamp(top, 0, MaxTop());
    if (top == m_top) {
        return;
    }
    m_top = top;
    InvalidateAll();
    ScrollChanged();
}

void ListView::ScrollXTo(int x) {
    x = std::clamp(x, 0, MaxScrollX());
    if (x == m_scrollX) {
        return;
    }
    m_scrollX = x;
    Relayout();
    InvalidateAll();
    ScrollChanged();
}

int ListView::ScrollLine() {
    return std::max(1, Driver().GetFontMetrics(FontDescription()).aveCharWidth);
}

void ListView::OnHScroll(UINT code, int position) {
    const RECT area = RowsArea();
    const int page = std::max(1, static_cast<int>(area.right - area.left));
    switch (code) {
    case SB_LINELEFT:
        ScrollXTo(m_scrollX - ScrollLine());
        break;
    case SB_LINERIGHT:
        ScrollXTo(m_scrollX + ScrollLine());
        break;
    case SB_PAGELEFT:
        ScrollXTo(m_scrollX - page);
        break;
    case SB_PAGERIGHT:
        ScrollXTo(m_scrollX + page);
        break;
    case SB_LEFT:
        ScrollXTo(0);
        break;
    case SB_RIGHT:
        ScrollXTo(MaxScrollX());
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        ScrollXTo(position);
        break;
    default:
        break;
    }
}

// A notch (120) is three rows down, or three lines sideways; finer wheels add up.
void ListView::OnWheel(int delta, bool horizontal) {
    if (!horizontal) {
        ScrollTo(m_top - delta / 120 * 3);
        return;
    }
    m_wheelX += delta * 3 * ScrollLine();
    const int pixels = m_wheelX / 120;
    m_wheelX -= pixels * 120;
    ScrollXTo(m_scrollX - pixels);
}

// Report view: the row space's point at the top-left of the rows area.
BOOL ListView::OnGetOrigin(POINT* origin) {
    if (origin == nullptr) {
        return FALSE;
    }
    origin->x = m_scrollX;
    origin->y = m_top * RowHeight();
    return TRUE;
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
    layout.hscroll = m_hscroll;
    layout.scrollX = m_scrollX;
    layout.columnsWidth = ColumnsWidth();
    layout.scrollLine = ScrollLine();
    layout.rowsArea = RowsArea();
    return layout;
}

} // namespace ce
