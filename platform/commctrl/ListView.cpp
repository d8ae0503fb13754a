#include "commctrl/ListView.h"

#include <algorithm>
#include <string>
#include <typeinfo>

#include "commctrl/HeaderCtrl.h"
#include "user/HoldHook.h"

namespace ce {

namespace {

constexpr int kRowGap = 4;      // row height = font height + this
constexpr int kLabelMargin = 2; // text inset inside the column-0 label
constexpr int kCellMargin = 6;  // text inset inside the other cells
constexpr int kAutoSizeMargin = 12;

int CopyText(std::u16string_view text, LPWSTR buffer, int size) {
    if (buffer == nullptr || buffer == LPSTR_TEXTCALLBACKW || size <= 0) {
        return 0;
    }
    const int n = std::min(static_cast<int>(text.size()), size - 1);
    std::copy_n(text.data(), n, buffer);
    buffer[n] = 0;
    return n;
}

std::u16string_view TextOf(LPCWSTR text) {
    if (text == nullptr || text == LPSTR_TEXTCALLBACKW) {
        return {};
    }
    return text;
}

} // namespace

// The list found last: a list taking its rows gets thousands of messages in a row. Handles
// are never reused, and a list clears this as it goes.
namespace {
HWND g_lastList = nullptr;
ListView* g_lastView = nullptr;
} // namespace

ListView::~ListView() {
    if (g_lastView == this) {
        g_lastList = nullptr;
        g_lastView = nullptr;
    }
}

ListView* ListView::From(HWND hwnd) {
    if (hwnd == g_lastList && hwnd != nullptr) {
        return g_lastView;
    }
    // The class is final: comparing the type is the cast, without walking the hierarchy.
    WindowExtra* extra = GetWindowExtra(hwnd);
    if (extra == nullptr || typeid(*extra) != typeid(ListView)) {
        return nullptr;
    }
    g_lastList = hwnd;
    g_lastView = static_cast<ListView*>(extra);
    return g_lastView;
}

LRESULT CALLBACK ListView::WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE) {
        SetWindowExtra(hwnd, std::make_unique<ListView>(hwnd));
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    ListView* self = From(hwnd);
    if (self == nullptr) {
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    if (msg == WM_NCDESTROY) {
        const LRESULT result = DefWindowProcW(hwnd, msg, wParam, lParam);
        SetWindowExtra(hwnd, nullptr);
        return result;
    }
    return self->OnMessage(msg, wParam, lParam);
}

LRESULT ListView::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    // One look at the style per message: a style set between messages is seen at the next.
    m_style = static_cast<DWORD>(GetWindowLongW(m_hwnd, GWL_STYLE));
    switch (msg) {
    case WM_CREATE:
        return OnCreate();
    case WM_SIZE:
    case WM_WINDOWPOSCHANGED:
        m_client = ClientRectNow();
        Relayout();
        InvalidateAll();
        return DefWindowProcW(m_hwnd, msg, wParam, lParam);
    case WM_SETFONT:
        m_font = reinterpret_cast<HFONT>(wParam);
        if (m_header != nullptr) {
            SendMessageW(m_header, WM_SETFONT, wParam, lParam);
        }
        m_rowHeight = 0;
        RowHeight();
        Relayout();
        if (lParam != 0) {
            InvalidateAll();
        }
        Changed(ListChange::Reset, -1);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(m_font);
    case WM_SETREDRAW:
        DefWindowProcW(m_hwnd, msg, wParam, lParam);
        m_redraw = wParam != 0;
        if (m_redraw) {
            Relayout();
            InvalidateAll();
            Changed(ListChange::Reset, -1);
            ScrollChanged();
        }
        return 0;
    case WM_ERASEBKGND:
        return 1; // the background is filled in WM_PAINT
    case WM_PAINT:
        OnPaint();
        return 0;
    case WM_NOTIFY: {
        auto* hdr = reinterpret_cast<NMHDR*>(lParam);
        if (hdr != nullptr && hdr->hwndFrom == m_header && m_header != nullptr) {
            return OnNotifyFromHeader(hdr);
        }
        return 0;
    }
    case WM_LBUTTONDOWN:
        OnButtonDown(lParam, false);
        return 0;
    case WM_LBUTTONDBLCLK:
        OnButtonDown(lParam, true);
        return 0;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        OnRightButton(lParam, msg == WM_RBUTTONDOWN);
        return 0;
    case WM_KEYDOWN:
        OnKeyDown(static_cast<UINT>(wParam));
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
        HWND hwnd = m_hwnd;
        for (int i = OnGetNextItem(-1, LVNI_SELECTED); i >= 0;
             i = OnGetNextItem(i, LVNI_SELECTED)) {
            InvalidateRow(i);
        }
        InvalidateRow(OnGetNextItem(-1, LVNI_FOCUSED));
        NMHDR hdr{};
        Notify(hdr, msg == WM_SETFOCUS ? NM_SETFOCUS : NM_KILLFOCUS);
        return IsWindow(hwnd) ? DefWindowProcW(hwnd, msg, wParam, lParam) : 0;
    }
    case WM_VSCROLL:
        OnVScroll(LOWORD(wParam), HIWORD(wParam));
        return 0;
    case WM_MOUSEWHEEL: {
        const int delta = static_cast<SHORT>(HIWORD(wParam));
        ScrollTo(m_top - delta / 120 * 3);
        return 0;
    }

    // Items.
    case LVM_GETITEMCOUNT:
        return m_items.Count();
    case LVM_SETITEMCOUNT:
        m_items.Reserve(static_cast<int>(wParam));
        return TRUE;
    case LVM_INSERTITEMW:
        return OnInsertItem(reinterpret_cast<const LVITEMW*>(lParam));
    case LVM_DELETEITEM:
        return OnDeleteItem(static_cast<int>(wParam));
    case LVM_DELETEALLITEMS:
        return OnDeleteAllItems();
    case LVM_GETITEMW:
        return OnGetItem(reinterpret_cast<LVITEMW*>(lParam));
    case LVM_SETITEMW:
        return OnSetItem(reinterpret_cast<const LVITEMW*>(lParam));
    case LVM_GETITEMTEXTW:
        return OnGetItemText(static_cast<int>(wParam), reinterpret_cast<LVITEMW*>(lParam));
    case LVM_SETITEMTEXTW:
        return OnSetItemText(static_cast<int>(wParam), reinterpret_cast<const LVITEMW*>(lParam));
    case LVM_SETITEMSTATE:
        return OnSetItemState(static_cast<int>(wParam), reinterpret_cast<const LVITEMW*>(lParam));
    case LVM_GETITEMSTATE: {
        const int index = static_cast<int>(wParam);
        if (index < 0 || index >= m_items.Count()) {
            return 0;
        }
        return m_items.At(index).state & static_cast<UINT>(lParam);
    }
    case LVM_GETNEXTITEM:
        return OnGetNextItem(static_cast<int>(wParam), static_cast<UINT>(lParam));
    case LVM_GETSELECTEDCOUNT:
        return SelectedCount();
    case LVM_SORTITEMS:
        return OnSortItems(static_cast<LPARAM>(wParam), reinterpret_cast<PFNLVCOMPARE>(lParam));
    case LVM_REDRAWITEMS:
        for (int i = std::max(0, static_cast<int>(wParam));
             i <= static_cast<int>(lParam) && i < m_items.Count(); ++i) {
            InvalidateRow(i);
        }
        return TRUE;
    case LVM_GETBKCOLOR:
        return m_bkColorSet ? m_bkColor : GetSysColor(COLOR_WINDOW);
    case LVM_SETBKCOLOR:
        m_bkColorSet = static_cast<COLORREF>(lParam) != CLR_NONE;
        m_bkColor = static_cast<COLORREF>(lParam);
        InvalidateAll();
        return TRUE;

    // Columns and styles.
    case LVM_INSERTCOLUMNW:
        return OnInsertColumn(static_cast<int>(wParam), reinterpret_cast<const LVCOLUMNW*>(lParam));
    case LVM_DELETECOLUMN: {
        const LRESULT done = SendMessageW(m_header, HDM_DELETEITEM, wParam, 0);
        InvalidateAll();
        Changed(ListChange::Columns, static_cast<int>(wParam));
        return done;
    }
    case LVM_GETCOLUMNW:
        return OnGetColumn(static_cast<int>(wParam), reinterpret_cast<LVCOLUMNW*>(lParam));
    case LVM_SETCOLUMNW:
        return OnSetColumn(static_cast<int>(wParam), reinterpret_cast<const LVCOLUMNW*>(lParam));
    case LVM_GETCOLUMNWIDTH:
        return ColumnWidth(static_cast<int>(wParam));
    case LVM_SETCOLUMNWIDTH:
        return OnSetColumnWidth(static_cast<int>(wParam), static_cast<SHORT>(LOWORD(lParam)));
    case LVM_GETHEADER:
        return reinterpret_cast<LRESULT>(m_header);
    case LVM_SETCOLUMNORDERARRAY: {
        const LRESULT done = SendMessageW(m_header, HDM_SETORDERARRAY, wParam, lParam);
        InvalidateAll();
        Changed(ListChange::Columns, -1);
        return done;
    }
    case LVM_GETCOLUMNORDERARRAY:
        return SendMessageW(m_header, HDM_GETORDERARRAY, wParam, lParam);
    case LVM_SETEXTENDEDLISTVIEWSTYLE:
        return SetExtendedStyle(static_cast<DWORD>(wParam), static_cast<DWORD>(lParam));
    case LVM_GETEXTENDEDLISTVIEWSTYLE:
        return m_exStyle;
    case LVM_GETIMAGELIST:
        return wParam < 3 ? reinterpret_cast<LRESULT>(m_images[wParam]) : 0;
    case LVM_SETIMAGELIST: {
        if (wParam >= 3) {
            return 0;
        }
        HIMAGELIST old = m_images[wParam];
        m_images[wParam] = reinterpret_cast<HIMAGELIST>(lParam);
        m_rowHeight = 0;
        RowHeight();
        Relayout();
        InvalidateAll();
        return reinterpret_cast<LRESULT>(old);
    }

    // Geometry and scrolling.
    case LVM_GETITEMRECT: {
        auto* rect = reinterpret_cast<RECT*>(lParam);
        return rect != nullptr && GetItemRect(static_cast<int>(wParam), rect->left, rect);
    }
    case LVM_GETSUBITEMRECT: {
        auto* rect = reinterpret_cast<RECT*>(lParam);
        return rect != nullptr &&
               GetSubItemRect(static_cast<int>(wParam), rect->top, rect->left, rect);
    }
    case LVM_HITTEST:
        return HitTest(reinterpret_cast<LVHITTESTINFO*>(lParam), false);
    case LVM_SUBITEMHITTEST:
        return HitTest(reinterpret_cast<LVHITTESTINFO*>(lParam), true);
    case LVM_GETTOPINDEX:
        return m_top;
    case LVM_GETCOUNTPERPAGE:
        return CountPerPage();
    case LVM_ENSUREVISIBLE:
        return EnsureVisible(static_cast<int>(wParam), lParam != 0);
    case LVM_SCROLL:
        return Scroll(static_cast<int>(lParam));
    default:
        return DefWindowProcW(m_hwnd, msg, wParam, lParam);
    }
}

LRESULT ListView::OnCreate() {
    m_client = ClientRectNow();
    const DWORD style = Style();
    DWORD headerStyle = WS_CHILD | HDS_HORZ | HDS_FULLDRAG;
    if ((style & LVS_NOSORTHEADER) == 0) {
        headerStyle |= HDS_BUTTONS;
    }
    if ((style & LVS_TYPEMASK) == LVS_REPORT && (style & LVS_NOCOLUMNHEADER) == 0) {
        headerStyle |= WS_VISIBLE;
    }
    const RECT client = m_client;
    m_header = CreateWindowExW(0, WC_HEADERW, nullptr, headerStyle, 0, 0, client.right, 0, m_hwnd,
                               nullptr, nullptr, nullptr);
    if (m_header == nullptr) {
        return -1;
    }
    m_headerCtrl = HeaderCtrl::From(m_header);
    if (m_font != nullptr) {
        SendMessageW(m_header, WM_SETFONT, reinterpret_cast<WPARAM>(m_font), FALSE);
    }
    Relayout();
    return 0;
}

LRESULT ListView::OnNotifyFromHeader(NMHDR* hdr) {
    switch (hdr->code) {
    case HDN_ITEMCLICKW: {
        const auto* nm = reinterpret_cast<NMHEADERW*>(hdr);
        NotifyListView(LVN_COLUMNCLICK, -1, nm->iItem);
        return 0;
    }
    case HDN_BEGINDRAG:
        return (m_exStyle & LVS_EX_HEADERDRAGDROP) == 0;
    case HDN_ENDDRAG:
    case HDN_ITEMCHANGEDW:
        // The header applies a new order after HDN_ENDDRAG returns; the repaint comes later.
        InvalidateAll();
        Changed(ListChange::Columns, reinterpret_cast<NMHEADERW*>(hdr)->iItem);
        return 0;
    case HDN_DIVIDERDBLCLICKW:
        OnSetColumnWidth(reinterpret_cast<NMHEADERW*>(hdr)->iItem, LVSCW_AUTOSIZE);
        return 0;
    default:
        return 0; // NM_CUSTOMDRAW included: the header draws its captions itself
    }
}

// ---- Items ----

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
    const int index = m_items.Insert(item->iItem, row);
    if (item->mask & LVIF_TEXT) {
        m_items.SetText(index, 0, TextOf(item->pszText));
    }
    if (m_anchor >= index) {
        ++m_anchor;
    }
    // Rows appended below a full page with its scroll bar shown need neither the rows area
    // nor a new layout.
    const int height = RowHeight();
    const long long rowsHeight = static_cast<long long>(m_items.Count()) * height;
    if (index <= m_top + PageRowsAtMost() || !m_vscroll ||
        rowsHeight <= m_client.bottom - m_client.top) {
        const RECT area = RowsArea();
        const int areaHeight = static_cast<int>(area.bottom - area.top);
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
    NotifyListView(LVN_DELETEITEM, index, 0, 0, 0, 0, m_items.At(index).lParam);
    if (!IsWindow(hwnd) || index >= m_items.Count()) {
        return FALSE;
    }
    m_items.Erase(index);
    if (m_anchor == index) {
        m_anchor = -1;
    } else if (m_anchor > index) {
        --m_anchor;
    }
    InvalidateFrom(index);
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
    if (NotifyListView(LVN_DELETEALLITEMS, -1) == 0) {
        for (int i = 0; IsWindow(hwnd) && i < m_items.Count(); ++i) {
            NotifyListView(LVN_DELETEITEM, i, 0, 0, 0, 0, m_items.At(i).lParam);
        }
    }
    if (!IsWindow(hwnd)) {
        return FALSE;
    }
    m_items.Clear();
    m_top = 0;
    m_anchor = -1;
    Relayout();
    InvalidateAll();
    Changed(ListChange::Reset, -1);
    ScrollChanged();
    return TRUE;
}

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
    m_sorting = true;
    m_items.Sort([&](const ListItemStore::Row& a, const ListItemStore::Row& b) {
        return compare(a.lParam, b.lParam, sortArg) < 0;
    });
    if (!IsWindow(hwnd)) {
        return FALSE;
    }
    m_sorting = false;
    m_anchor = OnGetNextItem(-1, LVNI_FOCUSED);
    InvalidateAll();
    Changed(ListChange::Reset, -1);
    return TRUE;
}

bool ListView::ChangeState(int index, UINT state, UINT mask) {
    HWND hwnd = m_hwnd;
    const UINT old = m_items.At(index).state;
    UINT next = (old & ~mask) | (state & mask);
    if (next == old) {
        return true;
    }
    const bool gainsSelection = (next & LVIS_SELECTED) && !(old & LVIS_SELECTED);
    const bool gainsFocus = (next & LVIS_FOCUSED) && !(old & LVIS_FOCUSED);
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
    if (!IsWindow(hwnd) || index >= m_items.Count()) {
        return false;
    }
    const LPARAM data = m_items.At(index).lParam;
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
    if (NotifyListView(LVN_ITEMCHANGING, index, 0, row.state, row.state, changed, row.lParam) !=
        0) {
        return false;
    }
    if (!IsWindow(hwnd) || index >= m_items.Count()) {
        return false;
    }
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

// ---- Columns ----

HeaderCtrl* ListView::Header() const {
    return m_headerCtrl;
}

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

int ListView::ColumnLeft(int index) const {
    const HeaderCtrl* header = Header();
    if (header == nullptr || index < 0 || index >= header->Count()) {
        return 0;
    }
    return header->ItemLeft(index);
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
    item.fmt = HDF_STRING | ((column->mask & LVCF_FMT) ? column->fmt & LVCFMT_JUSTIFYMASK : 0);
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
    InvalidateAll();
    Changed(ListChange::Columns, result);
    return result;
}

BOOL ListView::OnGetColumn(int index, LVCOLUMNW* column) const {
    if (column == nullptr || m_header == nullptr) {
        return FALSE;
    }
    HDITEMW item{};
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
    InvalidateAll();
    Changed(ListChange::Columns, index);
    return done;
}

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
            widest += icon.right - ColumnLeft(0);
        }
    }
    if (useHeader && Header() != nullptr) {
        const std::u16string& caption = Header()->Text(column);
        widest = std::max(widest, static_cast<int>(driver.MeasureText(lf, caption).cx));
    }
    return widest + kAutoSizeMargin;
}

BOOL ListView::OnSetColumnWidth(int index, int cx) {
    if (index < 0 || index >= ColumnCount()) {
        return FALSE;
    }
    if (cx == LVSCW_AUTOSIZE || cx == LVSCW_AUTOSIZE_USEHEADER) {
        int width = AutoWidth(index, cx == LVSCW_AUTOSIZE_USEHEADER);
        const std::vector<int>& order = Header()->Order();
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

DWORD ListView::SetExtendedStyle(DWORD mask, DWORD style) {
    const DWORD old = m_exStyle;
    if (mask == 0) {
        mask = ~DWORD(0);
    }
    m_exStyle = (old & ~mask) | (style & mask);
    if (m_exStyle != old) {
        UpdateHeaderStyle();
        InvalidateAll();
        NotifyPeer(m_hwnd, PeerChange::Style, kExtendedListStyle);
    }
    return old;
}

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

// ---- Geometry ----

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

int ListView::RowHeight() {
    const bool ownerDraw = (Style() & LVS_OWNERDRAWFIXED) != 0;
    if (m_rowHeight == 0 || ownerDraw != m_measuredOwnerDraw) {
        m_measuredOwnerDraw = ownerDraw;
        m_rowHeight = ComputeRowHeight();
    }
    return m_rowHeight;
}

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

RECT ListView::RowsArea() {
    RECT area = m_client;
    area.top = std::min(area.bottom, area.top + HeaderHeight());
    if (m_vscroll) {
        area.right = std::max(area.left, area.right - GetSystemMetrics(SM_CXVSCROLL));
    }
    return area;
}

int ListView::PageRowsAtMost() {
    return std::max(1, static_cast<int>(m_client.bottom - m_client.top) / RowHeight());
}

int ListView::CountPerPage() {
    const RECT area = RowsArea();
    return std::max(1, static_cast<int>(area.bottom - area.top) / RowHeight());
}

int ListView::MaxTop() {
    return std::max(0, m_items.Count() - CountPerPage());
}

bool ListView::NeedsScrollBar() {
    const RECT area = RowsArea();
    return static_cast<long long>(m_items.Count()) * RowHeight() > area.bottom - area.top;
}

void ListView::Relayout() {
    const bool vscroll = NeedsScrollBar();
    const bool barChanged = vscroll != m_vscroll;
    m_vscroll = vscroll;
    if (m_header != nullptr) {
        const DWORD style = Style();
        const bool shown =
            (style & LVS_TYPEMASK) == LVS_REPORT && (style & LVS_NOCOLUMNHEADER) == 0;
        if (((GetWindowLongW(m_header, GWL_STYLE) & WS_VISIBLE) != 0) != shown) {
            ShowWindow(m_header, shown ? SW_SHOWNA : SW_HIDE);
        }
        UpdateHeaderStyle();
        const RECT area = RowsArea();
        const RECT place{0, 0, area.right, HeaderHeight()};
        if (place.right != m_headerPlace.right || place.bottom != m_headerPlace.bottom) {
            m_headerPlace = place;
            MoveWindow(m_header, 0, 0, place.right, place.bottom, TRUE);
        }
    }
    const int maxTop = MaxTop();
    if (m_top > maxTop) {
        m_top = maxTop;
        InvalidateAll();
        ScrollChanged();
    } else if (barChanged) {
        ScrollChanged();
    }
}

RECT ListView::RowBounds(int index) {
    const RECT area = RowsArea();
    const int height = RowHeight();
    RECT rect{};
    rect.left = 0;
    rect.top = area.top + (index - m_top) * height;
    rect.bottom = rect.top + height;
    rect.right = m_header != nullptr ? ColumnsWidth() : area.right;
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
    icon.left = left + stateWidth + m_items.At(index).indent * smallWidth;
    icon.right = icon.left + smallWidth;
    RECT label = bounds;
    label.left = icon.right;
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
        cell.right = cell.left;
    }
    *rect = cell;
    return TRUE;
}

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
    const int row = m_top + static_cast<int>(pt.y - area.top) / RowHeight();
    if (row < 0 || row >= m_items.Count()) {
        return -1;
    }
    int column = -1;
    if (const HeaderCtrl* header = Header(); header != nullptr) {
        for (int item : header->Order()) {
            const int left = header->ItemLeft(item);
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

// ---- Painting ----

void ListView::OnPaint() {
    PAINTSTRUCT ps{};
    HDC hdc = BeginPaint(m_hwnd, &ps);
    if (hdc == nullptr) {
        return;
    }
    HWND hwnd = m_hwnd;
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
            const int first = m_top + static_cast<int>(fill.top - area.top) / height;
            const int last = std::min(
                m_items.Count() - 1, m_top + static_cast<int>(fill.bottom - 1 - area.top) / height);
            const bool ownerDraw =
                (Style() & LVS_OWNERDRAWFIXED) != 0 && (Style() & LVS_TYPEMASK) == LVS_REPORT;
            const bool focused = HasFocus();
            for (int i = first; i <= last && IsWindow(hwnd); ++i) {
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
    const UINT stateImage = (row.state & LVIS_STATEIMAGEMASK) >> 12;
    if (stateImage != 0 && m_images[LVSIL_STATE] != nullptr) {
        ImageList_Draw(m_images[LVSIL_STATE], static_cast<int>(stateImage) - 1, hdc, ColumnLeft(0),
                       bounds.top, ILD_TRANSPARENT);
    }
    if (m_images[LVSIL_SMALL] != nullptr) {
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
    if (!m_redraw || index < m_top || index > m_top + PageRowsAtMost() ||
        index > m_top + CountPerPage()) {
        return;
    }
    RECT rect = RowBounds(index);
    rect.left = 0;
    rect.right = m_client.right;
    InvalidateRect(m_hwnd, &rect, TRUE);
}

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

// ---- Input ----

void ListView::OnButtonDown(LPARAM lParam, bool doubleClick) {
    HWND hwnd = m_hwnd;
    const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    if (GetFocus() != hwnd) {
        SetFocus(hwnd);
        if (!IsWindow(hwnd)) {
            return;
        }
    }
    LVHITTESTINFO hit{};
    hit.pt = pt;
    const int item = HitTest(&hit, false);
    LVHITTESTINFO sub{};
    sub.pt = pt;
    HitTest(&sub, true);
    SelectOnly(item, true);
    if (!IsWindow(hwnd)) {
        return;
    }
    if (item >= 0) {
        EnsureVisible(item, false);
    }
    const int subItem = item >= 0 ? sub.iSubItem : 0;
    // A press held still is a right click, as the Pocket PC's list view has it.
    if (!doubleClick && RecognizeHold(hwnd, pt)) {
        if (IsWindow(hwnd)) {
            NotifyActivate(NM_RCLICK, item, subItem, pt);
        }
        return;
    }
    if (IsWindow(hwnd)) {
        NotifyActivate(doubleClick ? NM_DBLCLK : NM_CLICK, item, subItem, pt);
    }
}

// The right button selects the row under it (or, over empty space, nothing) on the way down
// and reports the click on the way up.
void ListView::OnRightButton(LPARAM lParam, bool down) {
    HWND hwnd = m_hwnd;
    const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    if (!down && !m_rightDown) {
        return;
    }
    m_rightDown = down;
    if (down && GetFocus() != hwnd) {
        SetFocus(hwnd);
        if (!IsWindow(hwnd)) {
            return;
        }
    }
    LVHITTESTINFO hit{};
    hit.pt = pt;
    const int item = HitTest(&hit, false);
    if (down) {
        if (item < 0 || !(m_items.At(item).state & LVIS_SELECTED)) {
            SelectOnly(item, true);
        }
        return;
    }
    LVHITTESTINFO sub{};
    sub.pt = pt;
    HitTest(&sub, true);
    NotifyActivate(NM_RCLICK, item, item >= 0 ? sub.iSubItem : 0, pt);
}

void ListView::OnKeyDown(UINT key) {
    HWND hwnd = m_hwnd;
    NMLVKEYDOWN nm{};
    nm.wVKey = static_cast<WORD>(key);
    Notify(nm.hdr, LVN_KEYDOWN);
    if (!IsWindow(hwnd)) {
        return;
    }
    const int count = m_items.Count();
    if (key == VK_RETURN) {
        NMHDR hdr{};
        Notify(hdr, NM_RETURN);
        return;
    }
    if (count == 0) {
        return;
    }
    const int current = OnGetNextItem(-1, LVNI_FOCUSED);
    const int perPage = CountPerPage();
    int target = -1;
    switch (key) {
    case VK_UP:
        target = current < 0 ? 0 : current - 1;
        break;
    case VK_DOWN:
        target = current < 0 ? 0 : current + 1;
        break;
    case VK_HOME:
        target = 0;
        break;
    case VK_END:
        target = count - 1;
        break;
    case VK_PRIOR:
        target = current < 0 ? 0 : (current > m_top ? m_top : current - (perPage - 1));
        break;
    case VK_NEXT: {
        const int bottom = m_top + perPage - 1;
        target = current < 0 ? 0 : (current < bottom ? bottom : current + (perPage - 1));
        break;
    }
    default:
        return;
    }
    target = std::clamp(target, 0, count - 1);
    SelectOnly(target, true);
    if (IsWindow(hwnd)) {
        EnsureVisible(target, false);
    }
}

// ---- Notifications ----

LRESULT ListView::Notify(NMHDR& hdr, UINT code) {
    HWND parent = GetParent(m_hwnd);
    if (parent == nullptr) {
        return 0;
    }
    hdr.hwndFrom = m_hwnd;
    hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(m_hwnd));
    hdr.code = code;
    return SendMessageW(parent, WM_NOTIFY, hdr.idFrom, reinterpret_cast<LPARAM>(&hdr));
}

LRESULT ListView::NotifyListView(UINT code, int item, int subItem, UINT newState, UINT oldState,
                                 UINT changed, LPARAM lParam) {
    NMLISTVIEW nm{};
    nm.iItem = item;
    nm.iSubItem = subItem;
    nm.uNewState = newState;
    nm.uOldState = oldState;
    nm.uChanged = changed;
    nm.lParam = lParam;
    return Notify(nm.hdr, code);
}

LRESULT ListView::NotifyActivate(UINT code, int item, int subItem, POINT pt) {
    NMITEMACTIVATE nm{};
    nm.iItem = item;
    nm.iSubItem = subItem;
    nm.ptAction = pt;
    if (item >= 0 && item < m_items.Count()) {
        nm.lParam = m_items.At(item).lParam;
    }
    return Notify(nm.hdr, code);
}

// ---- Peer access ----

BOOL ListViewGetLayout(HWND list, ListViewLayout* layout) {
    ListView* view = ListView::From(list);
    if (view == nullptr || layout == nullptr) {
        return FALSE;
    }
    *layout = view->Layout();
    return TRUE;
}

std::u16string_view ListViewGetText(HWND list, int item, int subItem) {
    const ListView* view = ListView::From(list);
    if (view == nullptr || item < 0 || item >= view->Items().Count() || subItem < 0) {
        return {};
    }
    return view->Items().Text(item, subItem);
}

void ListViewSetTopIndex(HWND list, int top) {
    if (ListView* view = ListView::From(list); view != nullptr) {
        view->SetTopIndex(top);
    }
}

} // namespace ce
