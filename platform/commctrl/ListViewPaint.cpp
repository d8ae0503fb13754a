// The list view: painting.
#include "commctrl/ListView.h"

#include "commctrl/HeaderCtrl.h"
#include "commctrl/ListViewInternal.h"

namespace ce {

using namespace listview;

// Fills the rows area with the background colour, then draws the rows that touch the update
// rectangle, through OwnerDrawRow or DrawRow. Once BeginPaint has given a DC, each way out must
// pass through EndPaint.
void ListView::OnPaint() {
    PAINTSTRUCT ps{};
    HDC hdc = BeginPaint(m_hwnd, &ps);
    if (hdc == nullptr) {
        return;
    }
    // Drawing a row can send WM_DRAWITEM to the parent, whose handler may destroy this window, so
    // the handle is kept in a local and the early exit below reads no member.
    HWND hwnd = m_hwnd;
    // With redraw off nothing is drawn, yet BeginPaint and EndPaint still run: they validate the
    // update region, which stops WM_PAINT from coming again.
    if (m_redraw) {
        const RECT area = RowsArea();
        RECT paint = ps.rcPaint;
        if (IsRectEmpty(&paint)) {
            paint = m_client;
        }
        RECT fill{};
        if (IntersectRect(&fill, &area, &paint)) {
            HBRUSH brush = CreateSolidBrush(m_bkColorSet ? m_bkColor : GetSysColor(COLOR_WINDOW));
            FillRect(hdc, &fill, brush);
            DeleteObject(brush);
            const int saved = SaveDC(hdc);
            IntersectClipRect(hdc, area.left, area.top, area.right, area.bottom);
            HGDIOBJ oldFont = SelectObject(hdc, Font());
            const int height = RowHeight();
            // With area.top 20, row height 16, m_top 5 and a fill from 60 to 84, first is 5 + 40 /
            // 16 = 7 and last is 5 + 63 / 16 = 8. The bottom edge is exclusive, so without the - 1
            // row 9 would be drawn too. An empty list gives last = -1 and no rows.
            const int first = m_top + static_cast<int>(fill.top - area.top) / height;
            const int last = std::min(
                m_items.Count() - 1, m_top + static_cast<int>(fill.bottom - 1 - area.top) / height);
            const bool ownerDraw =
                (Style() & LVS_OWNERDRAWFIXED) != 0 && (Style() & LVS_TYPEMASK) == LVS_REPORT;
            const bool focused = HasFocus();
            for (int i = first; i <= last && IsWindow(hwnd); ++i) {
                // last was computed before the loop, and a WM_DRAWITEM handler may have removed
                // items since, so the count is read again.
                if (i >= m_items.Count()) {
                    break;
                }
                if (ownerDraw) {
                    OwnerDrawRow(hdc, i);
                } else {
                    DrawRow(hdc, i, focused);
                }
            }
            if (!IsWindow(hwnd)) {
                EndPaint(hwnd, &ps); // the DC still goes back
                return;
            }
            SelectObject(hdc, oldFont);
            RestoreDC(hdc, saved);
        }
    }
    EndPaint(hwnd, &ps);
}

void ListView::OwnerDrawRow(HDC hdc, int index) {
    HWND parent = GetParent(m_hwnd);
    if (parent == nullptr) {
        return;
    }
    // This reference is read only before SendMessageW, as the parent's handler may change the
    // items. Selection is reported with or without focus, unlike in DrawRow.
    const ListItemStore::Row& row = m_items.At(index);
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_LISTVIEW;
    dis.CtlID = static_cast<UINT>(GetDlgCtrlID(m_hwnd));
    dis.itemID = static_cast<UINT>(index);
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = ((row.state & LVIS_SELECTED) ? ODS_SELECTED : 0) |
                    ((row.state & LVIS_FOCUSED) ? ODS_FOCUS : 0);
    dis.hwndItem = m_hwnd;
    dis.hDC = hdc;
    dis.rcItem = RowBounds(index);
    dis.itemData = static_cast<ULONG_PTR>(row.lParam);
    SendMessageW(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
}

void ListView::DrawRow(HDC hdc, int index, bool focused) {
    const ListItemStore::Row row = m_items.At(index);
    // A drop target is highlighted regardless of focus, a selected row only with focus or
    // LVS_SHOWSELALWAYS.
    const bool highlighted =
        (row.state & LVIS_DROPHILITED) ||
        ((row.state & LVIS_SELECTED) && (focused || (Style() & LVS_SHOWSELALWAYS)));
    RECT bounds{};
    RECT label{};
    RECT icon{};
    GetItemRect(index, LVIR_BOUNDS, &bounds);
    GetItemRect(index, LVIR_LABEL, &label);
    GetItemRect(index, LVIR_ICON, &icon);
    const bool fullRow = (m_exStyle & LVS_EX_FULLROWSELECT) != 0;
    RECT mark = label;
    if (fullRow) {
        mark.right = std::max(mark.right, bounds.right);
    }
    if (highlighted) {
        FillRect(hdc, &mark, GetSysColorBrush(COLOR_HIGHLIGHT));
    }
    SetBkMode(hdc, TRANSPARENT);
    const COLORREF normal = GetSysColor(COLOR_WINDOWTEXT);
    const COLORREF selected = GetSysColor(COLOR_HIGHLIGHTTEXT);
    // The state image number sits in bits 12 to 15 and counts from 1, with 0 for none: state
    // 0x2000 gives 2, which draws image 1 of the list.
    const UINT stateImage = (row.state & LVIS_STATEIMAGEMASK) >> 12;
    if (stateImage != 0 && m_images[LVSIL_STATE] != nullptr) {
        ImageList_Draw(m_images[LVSIL_STATE], static_cast<int>(stateImage) - 1, hdc, ColumnLeft(0),
                       bounds.top, ILD_TRANSPARENT);
    }
    if (m_images[LVSIL_SMALL] != nullptr) {
        // The overlay bits of the item state lie where ImageList_Draw expects its overlay index,
        // so they pass through unshifted.
        ImageList_Draw(m_images[LVSIL_SMALL], row.image, hdc, icon.left, icon.top,
                       ILD_TRANSPARENT | (row.state & LVIS_OVERLAYMASK) |
                           (highlighted ? ILD_SELECTED : 0));
    }
    SetTextColor(hdc, highlighted ? selected : normal);
    RECT text = label;
    text.left += kLabelMargin;
    text.right -= kLabelMargin;
    const std::u16string_view first = m_items.Text(index, 0);
    DrawTextW(hdc, first.data(), static_cast<int>(first.size()), &text,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    // Without full row select the highlight covers just the label, so the other columns keep the
    // normal text colour on the window background.
    SetTextColor(hdc, highlighted && fullRow ? selected : normal);
    const HeaderCtrl* header = Header();
    for (int c = 1; c < ColumnCount(); ++c) {
        RECT cell{};
        GetSubItemRect(index, c, LVIR_LABEL, &cell);
        cell.left += kCellMargin;
        cell.right -= kCellMargin;
        const int fmt = header->Format(c) & HDF_JUSTIFYMASK;
        const UINT align = fmt == HDF_RIGHT ? DT_RIGHT : fmt == HDF_CENTER ? DT_CENTER : DT_LEFT;
        const std::u16string_view cellText = m_items.Text(index, c);
        DrawTextW(hdc, cellText.data(), static_cast<int>(cellText.size()), &cell,
                  align | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
    // Drawn last because DrawFocusRect XORs the pixels already there; anything painted over it
    // later would break the frame.
    if ((row.state & LVIS_FOCUSED) && focused) {
        DrawFocusRect(hdc, &mark);
    }
}

void ListView::InvalidateAll() {
    if (m_redraw) {
        InvalidateRect(m_hwnd, nullptr, TRUE);
    }
}

void ListView::InvalidateRow(int index) {
    // The row at m_top + CountPerPage() passes this last test because it may be partly visible:
    // with m_top 10 and 5 full rows, index 15 passes it and 16 does not.
    if (!m_redraw || index < m_top || index > m_top + PageRowsAtMost() ||
        index > m_top + CountPerPage()) {
        return;
    }
    RECT rect = RowBounds(index);
    rect.left = 0;
    rect.right = m_client.right;
    InvalidateRect(m_hwnd, &rect, TRUE);
}

// Repaints from the given row to the bottom of the rows area, for changes that shift the rows
// below. An index above the view counts as m_top, and a start below the area invalidates nothing.
void ListView::InvalidateFrom(int index) {
    if (!m_redraw) {
        return;
    }
    RECT rect = RowsArea();
    rect.top = std::max(rect.top, RowBounds(std::max(index, m_top)).top);
    rect.right = m_client.right;
    if (rect.top < rect.bottom) {
        InvalidateRect(m_hwnd, &rect, TRUE);
    }
}

void ListView::Changed(ListChange kind, int item) {
    if (m_redraw) {
        NotifyPeer(m_hwnd, PeerChange::Content, static_cast<WPARAM>(kind), item);
    }
}

void ListView::ScrollChanged() {
    if (m_redraw) {
        NotifyPeer(m_hwnd, PeerChange::Scroll, static_cast<WPARAM>(m_top), m_items.Count());
    }
}

} // namespace ce
