// The list view: columns and the header.
#include "commctrl/ListView.h"

#include <algorithm>
#include <string>

#include "commctrl/HeaderCtrl.h"
#include "commctrl/ListViewInternal.h"

namespace ce {

using namespace listview;

// Columns live in the header control, not in the list: LVCOLUMNW requests are translated into
// HDITEMW messages, and count, widths and positions are read back from the header. Inserting or
// setting a column ends in ColumnsChanged, which lays out, repaints and tells the peer, while
// OnSetColumnWidth sends just the header message. Positions are client coordinates, shifted left
// by m_scrollX. The text measuring for automatic widths and for the tip of a clipped cell uses the
// list's own font.
HeaderCtrl* ListView::Header() const {
    return m_headerCtrl;
}

// Clears the window handle and the object pointer together, so later queries count no columns and
// column requests are refused. A call for another window changes nothing.
void ListView::HeaderDestroyed(HWND header) {
    if (header == m_header) {
        m_header = nullptr;
        m_headerCtrl = nullptr;
    }
}

int ListView::ColumnCount() const {
    const HeaderCtrl* header = Header();
    return header != nullptr ? header->Count() : 0;
}

int ListView::ColumnWidth(int index) const {
    const HeaderCtrl* header = Header();
    if (header == nullptr || index < 0 || index >= header->Count()) {
        return 0;
    }
    return header->Width(index);
}

// Left edge after scrolling: a column that starts at 120 in the header is at 70 when m_scrollX is
// 50. An index without a column gives the left edge of the rows.
int ListView::ColumnLeft(int index) const {
    const HeaderCtrl* header = Header();
    if (header == nullptr || index < 0 || index >= header->Count()) {
        return -m_scrollX;
    }
    return header->ItemLeft(index) - m_scrollX;
}

// Relayout goes first because new widths can add or remove scroll bars and move the scroll
// offsets; the peer is told last, when the geometry is settled.
void ListView::ColumnsChanged(int column) {
    Relayout();
    InvalidateAll();
    Changed(ListChange::Columns, column);
}

int ListView::ColumnsWidth() const {
    const HeaderCtrl* header = Header();
    return header != nullptr ? header->TotalWidth() : 0;
}

int ListView::OnInsertColumn(int index, const LVCOLUMNW* column) {
    if (column == nullptr || m_header == nullptr) {
        return -1;
    }
    HDITEMW item{};
    item.mask = HDI_FORMAT | HDI_WIDTH;
    // LVCFMT_ and HDF_ use the same numbers for the alignment, so the masked bits pass straight
    // through. Without LVCF_FMT the 0 means left aligned.
    item.fmt = HDF_STRING | ((column->mask & LVCF_FMT) ? column->fmt & LVCFMT_JUSTIFYMASK : 0);
    // A column inserted without LVCF_WIDTH has width 0 and stays out of sight until it is widened.
    item.cxy = (column->mask & LVCF_WIDTH) ? column->cx : 0;
    if (column->mask & LVCF_TEXT) {
        item.mask |= HDI_TEXT;
        item.pszText = column->pszText;
    }
    if (column->mask & LVCF_ORDER) {
        item.mask |= HDI_ORDER;
        item.iOrder = column->iOrder;
    }
    const auto result = static_cast<int>(SendMessageW(
        m_header, HDM_INSERTITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)));
    ColumnsChanged(result);
    return result;
}

BOOL ListView::OnGetColumn(int index, LVCOLUMNW* column) const {
    if (column == nullptr || m_header == nullptr) {
        return FALSE;
    }
    HDITEMW item{};
    // Format, width and order are always fetched, and the caller's mask decides further down which
    // of them are copied out. Text is asked for on request, with the caller's own buffer.
    item.mask = HDI_FORMAT | HDI_WIDTH | HDI_ORDER;
    if (column->mask & LVCF_TEXT) {
        item.mask |= HDI_TEXT;
        item.pszText = column->pszText;
        item.cchTextMax = column->cchTextMax;
    }
    if (!SendMessageW(m_header, HDM_GETITEMW, static_cast<WPARAM>(index),
                      reinterpret_cast<LPARAM>(&item))) {
        return FALSE;
    }
    if (column->mask & LVCF_FMT) {
        column->fmt = item.fmt & LVCFMT_JUSTIFYMASK;
    }
    if (column->mask & LVCF_WIDTH) {
        column->cx = item.cxy;
    }
    if (column->mask & LVCF_SUBITEM) {
        // A column's sub-item is its own index here; an iSubItem given on insertion is not kept.
        column->iSubItem = index;
    }
    if (column->mask & LVCF_ORDER) {
        column->iOrder = item.iOrder;
    }
    return TRUE;
}

BOOL ListView::OnSetColumn(int index, const LVCOLUMNW* column) {
    if (column == nullptr || m_header == nullptr) {
        return FALSE;
    }
    // The mask starts empty and gains just the fields the caller marked, so the header leaves the
    // others as they are.
    HDITEMW item{};
    if (column->mask & LVCF_FMT) {
        item.mask |= HDI_FORMAT;
        item.fmt = HDF_STRING | (column->fmt & LVCFMT_JUSTIFYMASK);
    }
    if (column->mask & LVCF_WIDTH) {
        item.mask |= HDI_WIDTH;
        item.cxy = column->cx;
    }
    if (column->mask & LVCF_TEXT) {
        item.mask |= HDI_TEXT;
        item.pszText = column->pszText;
    }
    if (column->mask & LVCF_ORDER) {
        item.mask |= HDI_ORDER;
        item.iOrder = column->iOrder;
    }
    const BOOL done = SendMessageW(m_header, HDM_SETITEMW, static_cast<WPARAM>(index),
                                   reinterpret_cast<LPARAM>(&item)) != 0;
    ColumnsChanged(index);
    return done;
}

// Widest text of the column over all rows, measured cell by cell, so the cost grows with the row
// count. The caption competes without the icon space: a text of 80 behind a 16 pixel icon makes
// 96, a caption of 110 wins, and the result is 110 + 12 = 122.
int ListView::AutoWidth(int column, bool useHeader) {
    const LOGFONTW lf = FontDescription();
    IDriver& driver = Driver();
    int widest = 0;
    for (int i = 0; i < m_items.Count(); ++i) {
        const std::u16string_view text = m_items.Text(i, column);
        if (!text.empty()) {
            widest = std::max(widest, static_cast<int>(driver.MeasureText(lf, text).cx));
        }
    }
    if (column == 0) {
        RECT icon{};
        if (m_items.Count() > 0 && GetItemRect(0, LVIR_ICON, &icon)) {
            // The icon of row 0 ends where its label starts, so this difference is state image,
            // indent and small image together. Both edges are shifted by m_scrollX, which cancels
            // out.
            widest += icon.right - ColumnLeft(0);
        }
    }
    if (useHeader && Header() != nullptr) {
        const std::u16string& caption = Header()->Text(column);
        widest = std::max(widest, static_cast<int>(driver.MeasureText(lf, caption).cx));
    }
    return widest + kAutoSizeMargin;
}

// cell is filled in before the text is looked at, so it can hold a rectangle even when the result
// is false; text is written on success alone.
bool ListView::LabelTip(POINT point, std::u16string* text, RECT* cell) {
    LVHITTESTINFO hit{};
    hit.pt = point;
    if (HitTest(&hit, true) < 0 || hit.iSubItem < 0 || hit.iSubItem >= ColumnCount() ||
        !GetSubItemRect(hit.iItem, hit.iSubItem, LVIR_LABEL, cell)) {
        return false;
    }
    std::u16string_view shown = m_items.Text(hit.iItem, hit.iSubItem);
    // The data's blanks at the ends are no part of what a reader wants to see.
    const std::size_t first = shown.find_first_not_of(u' ');
    if (first == std::u16string_view::npos) {
        return false;
    }
    // The last position counts from the untrimmed start: two blanks, "ab" and one blank give first
    // 2 and last 3, so 3 + 1 - 2 = 2 characters stay.
    shown = shown.substr(first, shown.find_last_not_of(u' ') + 1 - first);
    // Owner-drawn cells keep about a blank at either end, and the list's edges clip a cell
    // scrolled partly out of sight.
    const RECT area = RowsArea();
    // A cell from -30 to 90 in an area from 0 to 240 has 90 visible pixels. A text of 80 with 8
    // for the two blanks needs 88, so it fits and gets no tip.
    const int visible =
        static_cast<int>(std::min(cell->right, area.right) - std::max(cell->left, area.left));
    const LOGFONTW font = FontDescription();
    const int width = static_cast<int>(Driver().MeasureText(font, shown).cx +
                                       Driver().MeasureText(font, u"  ").cx);
    if (width <= visible) {
        return false;
    }
    *text = std::u16string(shown);
    return true;
}

BOOL ListView::OnSetColumnWidth(int index, int cx) {
    if (index < 0 || index >= ColumnCount()) {
        return FALSE;
    }
    // The two LVSCW_ values are negative codes, not widths, and must become pixels before the
    // header sees them. Any other negative width ends up as 0 below.
    if (cx == LVSCW_AUTOSIZE || cx == LVSCW_AUTOSIZE_USEHEADER) {
        int width = AutoWidth(index, cx == LVSCW_AUTOSIZE_USEHEADER);
        const std::vector<int>& order = Header()->Order();
        // Last means last in display order, not the highest index: with the order {0, 2, 1} it is
        // column 1.
        if (cx == LVSCW_AUTOSIZE_USEHEADER && !order.empty() && order.back() == index) {
            // The last column takes what is left of the client width.
            width = std::max(width, static_cast<int>(RowsArea().right - ColumnLeft(index)));
        }
        cx = width;
    }
    HDITEMW item{};
    item.mask = HDI_WIDTH;
    item.cxy = std::max(0, cx);
    return SendMessageW(m_header, HDM_SETITEMW, static_cast<WPARAM>(index),
                        reinterpret_cast<LPARAM>(&item)) != 0;
}

// mask picks the bits to change, and 0 stands for all of them: old 0x21 with mask 0x20 and style 0
// leaves 0x01. The result is the style before the call.
DWORD ListView::SetExtendedStyle(DWORD mask, DWORD style) {
    const DWORD old = m_exStyle;
    if (mask == 0) {
        mask = ~static_cast<DWORD>(0);
    }
    m_exStyle = (old & ~mask) | (style & mask);
    if (m_exStyle != old) {
        UpdateHeaderStyle();
        InvalidateAll();
        NotifyPeer(m_hwnd, PeerChange::Style, kExtendedListStyle);
    }
    return old;
}

// Touches the two header bits that follow the list's styles and keeps the others. Relayout calls
// this each time, so the style is written only when it differs, which avoids needless style change
// messages.
void ListView::UpdateHeaderStyle() {
    if (m_header == nullptr) {
        return;
    }
    const DWORD old = static_cast<DWORD>(GetWindowLongW(m_header, GWL_STYLE));
    DWORD style = old & ~(HDS_DRAGDROP | HDS_BUTTONS);
    if (m_exStyle & LVS_EX_HEADERDRAGDROP) {
        style |= HDS_DRAGDROP;
    }
    if ((Style() & LVS_NOSORTHEADER) == 0) {
        style |= HDS_BUTTONS;
    }
    if (style != old) {
        SetWindowLongW(m_header, GWL_STYLE, static_cast<LONG>(style));
    }
}

} // namespace ce
