// The list view: geometry and hit-testing.
#include "commctrl/ListView.h"

#include "commctrl/HeaderCtrl.h"
#include "commctrl/ListViewInternal.h"

namespace ce {

using namespace listview;

// Derives the list's rectangles from a few stored values: client size, row height, top row,
// horizontal offset and the two scroll bar flags. RowsArea is the base that page size, scroll
// limits and row positions build on. Relayout settles the flags, then the horizontal offset, the
// header's place and the top row, in that order, because the later steps read the earlier results.
// Item rectangles are client coordinates with the scrolling included, and HitTest goes the
// opposite way, from a point to a row and column. m_client and m_style are cached, so they must be
// current before any of this runs.
DWORD ListView::Style() const {
    return m_style;
}

HFONT ListView::Font() const {
    return m_font != nullptr ? m_font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

LOGFONTW ListView::FontDescription() const {
    LOGFONTW lf{};
    HFONT font = Font();
    if (font != nullptr) {
        GetObjectW(font, sizeof(lf), &lf);
    }
    return lf;
}

bool ListView::HasFocus() const {
    return GetFocus() == m_hwnd;
}

// Measured on demand: 0 asks for a new measurement, and so does a change of LVS_OWNERDRAWFIXED
// since the last one. The flag is stored first because ComputeRowHeight reads it.
int ListView::RowHeight() {
    const bool ownerDraw = (Style() & LVS_OWNERDRAWFIXED) != 0;
    if (m_rowHeight == 0 || ownerDraw != m_measuredOwnerDraw) {
        m_measuredOwnerDraw = ownerDraw;
        m_rowHeight = ComputeRowHeight();
    }
    return m_rowHeight;
}

// The tallest of font height + kRowGap and icon height + 1 wins: a font of 13 gives 17, and a 32
// pixel icon raises that to 33. The result is at least 1, since other methods divide by it.
int ListView::ComputeRowHeight() {
    int height = Driver().GetFontMetrics(FontDescription()).height + kRowGap;
    for (HIMAGELIST list : {m_images[LVSIL_SMALL], m_images[LVSIL_STATE]}) {
        int cx = 0;
        int cy = 0;
        if (list != nullptr && ImageList_GetIconSize(list, &cx, &cy)) {
            height = std::max(height, cy + 1);
        }
    }
    height = std::max(height, 1);
    if (m_measuredOwnerDraw) {
        // The parent may answer with its own height; until it does, queries see the default.
        m_rowHeight = height;
        HWND parent = GetParent(m_hwnd);
        if (parent != nullptr) {
            MEASUREITEMSTRUCT mis{};
            mis.CtlType = ODT_LISTVIEW;
            mis.CtlID = static_cast<UINT>(GetDlgCtrlID(m_hwnd));
            // The default goes in with the message, so a parent that ignores it leaves the height
            // unchanged; 0 or a value from 0x8000 up is refused. As m_rowHeight is no longer 0, a
            // query from the parent's handler does not start a second measurement.
            mis.itemHeight = static_cast<UINT>(height);
            SendMessageW(parent, WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
            if (mis.itemHeight > 0 && mis.itemHeight < 0x8000) {
                height = static_cast<int>(mis.itemHeight);
            }
        }
    }
    return height;
}

int ListView::HeaderHeight() const {
    const DWORD style = Style();
    if (m_header == nullptr || (style & LVS_TYPEMASK) != LVS_REPORT ||
        (style & LVS_NOCOLUMNHEADER) != 0) {
        return 0;
    }
    const HeaderCtrl* header = Header();
    return header != nullptr ? header->IdealHeight() : 0;
}

RECT ListView::ClientRectNow() const {
    RECT client{};
    GetClientRect(m_hwnd, &client);
    return client;
}

// Client area less the header and each scroll bar whose flag is set, so the result changes while
// UpdateScrollBars works. The min and max keep it from turning inside out: a client 10 high with a
// header of 18 gives top 10, bottom 10 and no rows.
RECT ListView::RowsArea() {
    RECT area = m_client;
    area.top = std::min(area.bottom, area.top + HeaderHeight());
    if (m_vscroll) {
        area.right = std::max(area.left, area.right - GetSystemMetrics(SM_CXVSCROLL));
    }
    if (m_hscroll) {
        area.bottom = std::max(area.top, area.bottom - GetSystemMetrics(SM_CYHSCROLL));
    }
    return area;
}

// Divides the whole client height, which spares the header and system metric lookups that
// CountPerPage makes through RowsArea.
int ListView::PageRowsAtMost() {
    return std::max(1, static_cast<int>(m_client.bottom - m_client.top) / RowHeight());
}

// Counts whole rows: 100 pixels at a height of 17 give 5, and the other 15 show part of a sixth.
// The minimum of 1 keeps paging going in an area lower than a row.
int ListView::CountPerPage() {
    const RECT area = RowsArea();
    return std::max(1, static_cast<int>(area.bottom - area.top) / RowHeight());
}

// The top row that puts the last row at the end of the page: 20 rows with 5 per page give 15.
int ListView::MaxTop() {
    return std::max(0, m_items.Count() - CountPerPage());
}

bool ListView::NeedsScrollBar() {
    const RECT area = RowsArea();
    // Multiplied in 64 bits, since count times height can pass the range of int in a long list.
    return static_cast<long long>(m_items.Count()) * RowHeight() > area.bottom - area.top;
}

int ListView::MaxScrollX() {
    if (!m_hscroll) {
        return 0;
    }
    const RECT area = RowsArea();
    return std::max(0, ColumnsWidth() - static_cast<int>(area.right - area.left));
}

void ListView::UpdateScrollBars() {
    const DWORD style = Style();
    const bool columns =
        m_header != nullptr && (style & LVS_TYPEMASK) == LVS_REPORT && (style & LVS_NOSCROLL) == 0;
    // Both flags start false because RowsArea reads them; a bar from the last layout would shrink
    // the area and could keep itself needed.
    m_vscroll = false;
    m_hscroll = false;
    // Twice: a bar that appears can make room short for the other.
    for (int pass = 0; pass < 2; ++pass) {
        // Take a 200 x 100 area, bars of 13, rows of 96 in total and columns of 210. The first
        // pass finds that the rows fit and the columns do not; the horizontal bar leaves 87
        // pixels, so the second pass turns the vertical bar on too.
        m_vscroll = NeedsScrollBar();
        const RECT area = RowsArea();
        m_hscroll = columns && ColumnsWidth() > area.right - area.left;
    }
}

void ListView::Relayout() {
    const bool hadV = m_vscroll;
    const bool hadH = m_hscroll;
    UpdateScrollBars();
    const bool barChanged = hadV != m_vscroll || hadH != m_hscroll;
    // Read after the bars are settled, as the limit depends on them. Without a horizontal bar it
    // is 0, which brings the rows back to the left edge.
    const int maxX = MaxScrollX();
    const bool xChanged = m_scrollX > maxX;
    if (xChanged) {
        m_scrollX = maxX;
        InvalidateAll();
    }
    if (m_header != nullptr) {
        const DWORD style = Style();
        const bool shown =
            (style & LVS_TYPEMASK) == LVS_REPORT && (style & LVS_NOCOLUMNHEADER) == 0;
        // Looks at the header's own WS_VISIBLE bit; IsWindowVisible would also say no while a
        // parent window is hidden.
        if (((GetWindowLongW(m_header, GWL_STYLE) & WS_VISIBLE) != 0) != shown) {
            ShowWindow(m_header, shown ? SW_SHOWNA : SW_HIDE);
        }
        UpdateHeaderStyle();
        // The header scrolls with the rows: it starts left of the client by the scroll.
        const RECT area = RowsArea();
        // The right edge stays at the rows area while the left one moves out: an offset of 50 in
        // an area 200 wide makes the header 250 wide.
        const RECT place{-m_scrollX, 0, area.right, HeaderHeight()};
        // A layout that changes rows alone leaves the header where it is, without a move or
        // repaint. The -1 edges m_headerPlace starts with make the first layout differ.
        if (place.left != m_headerPlace.left || place.right != m_headerPlace.right ||
            place.bottom != m_headerPlace.bottom) {
            m_headerPlace = place;
            MoveWindow(m_header, place.left, 0, place.right - place.left, place.bottom, TRUE);
        }
    }
    // Comes after the bars, since a horizontal bar shortens the page and so raises the limit.
    // ScrollChanged runs once at most, whichever of the two branches is taken.
    const int maxTop = MaxTop();
    if (m_top > maxTop) {
        m_top = maxTop;
        InvalidateAll();
        ScrollChanged();
    } else if (barChanged || xChanged) {
        ScrollChanged();
    }
}

// The row need not be in sight. With a header of 18, a height of 17 and m_top 10, row 12 spans 52
// to 69, while row 9 starts at 1, behind the header. With a header window a row ends with the last
// column, otherwise with the rows area.
RECT ListView::RowBounds(int index) {
    const RECT area = RowsArea();
    const int height = RowHeight();
    RECT rect{};
    rect.left = -m_scrollX;
    rect.top = area.top + (index - m_top) * height;
    rect.bottom = rect.top + height;
    rect.right = m_header != nullptr ? ColumnsWidth() - m_scrollX : area.right;
    return rect;
}

BOOL ListView::GetItemRect(int index, int code, RECT* rect) {
    if (index < 0 || index >= m_items.Count()) {
        return FALSE;
    }
    const RECT bounds = RowBounds(index);
    if (code == LVIR_BOUNDS) {
        *rect = bounds;
        return TRUE;
    }
    const bool columns = ColumnCount() > 0;
    const int left = columns ? ColumnLeft(0) : bounds.left;
    const int right = columns ? left + ColumnWidth(0) : bounds.right;
    int stateWidth = 0;
    int smallWidth = 0;
    int cy = 0;
    if (m_images[LVSIL_STATE] != nullptr) {
        ImageList_GetIconSize(m_images[LVSIL_STATE], &stateWidth, &cy);
    }
    if (m_images[LVSIL_SMALL] != nullptr) {
        ImageList_GetIconSize(m_images[LVSIL_SMALL], &smallWidth, &cy);
    }
    RECT icon = bounds;
    // One indent step is as wide as a small image, so indents have no effect without a small image
    // list. State and small images of 16 with indent 1 in a column from 0 to 100 put the icon at
    // 32 to 48 and the label at 48 to 100.
    icon.left = left + stateWidth + m_items.At(index).indent * smallWidth;
    icon.right = icon.left + smallWidth;
    RECT label = bounds;
    label.left = icon.right;
    // A column narrower than its images gets an empty label instead of one that ends before it
    // starts.
    label.right = std::max(label.left, static_cast<LONG>(right));
    switch (code) {
    case LVIR_ICON:
        *rect = icon;
        return TRUE;
    case LVIR_LABEL:
        *rect = label;
        return TRUE;
    case LVIR_SELECTBOUNDS:
        *rect = label;
        rect->left = icon.left;
        if (m_exStyle & LVS_EX_FULLROWSELECT) {
            rect->right = std::max(rect->right, bounds.right);
        }
        return TRUE;
    default:
        return FALSE;
    }
}

BOOL ListView::GetSubItemRect(int index, int subItem, int code, RECT* rect) {
    if (index < 0 || index >= m_items.Count() || subItem < 0) {
        return FALSE;
    }
    // For column 0, LVIR_BOUNDS means the whole row, not just that column's cell.
    if (subItem == 0) {
        return code == LVIR_BOUNDS ? GetItemRect(index, LVIR_BOUNDS, rect)
                                   : GetItemRect(index, code, rect);
    }
    if (subItem >= ColumnCount() ||
        (code != LVIR_BOUNDS && code != LVIR_ICON && code != LVIR_LABEL)) {
        return FALSE;
    }
    RECT cell = RowBounds(index);
    cell.left = ColumnLeft(subItem);
    cell.right = cell.left + ColumnWidth(subItem);
    if (code == LVIR_ICON) {
        // Sub-items have no image, so their icon is an empty rectangle at the cell's left edge.
        cell.right = cell.left;
    }
    *rect = cell;
    return TRUE;
}

// Returns the row, also stored in iItem, or -1 with LVHT_NOWHERE. With subItems or full row select
// any spot inside a column counts; otherwise just the parts of column 0 do.
int ListView::HitTest(LVHITTESTINFO* info, bool subItems) {
    if (info == nullptr) {
        return -1;
    }
    info->flags = LVHT_NOWHERE;
    info->iItem = -1;
    info->iSubItem = 0;
    const RECT area = RowsArea();
    const POINT pt = info->pt;
    if (pt.y < area.top || pt.y >= area.bottom || pt.x < area.left || pt.x >= area.right) {
        return -1;
    }
    // With the area starting at 18, a height of 17 and m_top 10, y = 60 gives 42 / 17 = 2 and so
    // row 12.
    const int row = m_top + static_cast<int>(pt.y - area.top) / RowHeight();
    if (row < 0 || row >= m_items.Count()) {
        return -1;
    }
    int column = -1;
    if (const HeaderCtrl* header = Header(); header != nullptr) {
        // Each column includes its left edge but not its right one, so a point on a border belongs
        // to one column and a column of width 0 cannot be hit.
        for (int item : header->Order()) {
            const int left = header->ItemLeft(item) - m_scrollX;
            if (pt.x >= left && pt.x < left + header->Width(item)) {
                column = item;
                break;
            }
        }
    }
    if (column < 0) {
        return -1;
    }
    RECT icon{};
    RECT label{};
    GetItemRect(row, LVIR_ICON, &icon);
    GetItemRect(row, LVIR_LABEL, &label);
    UINT flags = 0;
    if (column == 0) {
        if (pt.x >= label.left && pt.x < label.right) {
            flags = LVHT_ONITEMLABEL;
        } else if (pt.x >= icon.left && pt.x < icon.right) {
            flags = LVHT_ONITEMICON;
        } else if (m_images[LVSIL_STATE] != nullptr && pt.x < icon.left) {
            // Everything in column 0 left of the icon counts as the state image, the indent
            // included.
            flags = LVHT_ONITEMSTATEICON;
        }
    }
    if (flags == 0 && (subItems || (m_exStyle & LVS_EX_FULLROWSELECT))) {
        flags = LVHT_ONITEMLABEL;
    }
    if (flags == 0) {
        return -1;
    }
    info->flags = flags;
    info->iItem = row;
    info->iSubItem = subItems ? column : 0;
    return row;
}

} // namespace ce
