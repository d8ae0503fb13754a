/*
 * Runs the list view's window procedure: it finds the ListView object behind a window and passes
 * each message to a handler. Rows live in m_items, while the columns belong to a child header
 * window, so column messages are forwarded there and the header's own notifications come back
 * through WM_NOTIFY. A change of size, font or images refreshes the cached measures first, then
 * the layout, then the picture. The functions at the end let other code reach a list by its window
 * handle.
 */
#include "commctrl/ListView.h"

#include <string>
#include <typeinfo>

#include "commctrl/HeaderCtrl.h"

namespace ce {

// The list found last: a list taking its rows gets thousands of messages in a row. Handles
// are never reused, and a list clears this as it goes.
namespace {
// Both variables are set and cleared together; From returns the second on the strength of the
// first alone.
HWND g_lastList = nullptr;
ListView* g_lastView = nullptr;
} // namespace

ListView::~ListView() {
    // Without this, From would go on returning a pointer to the destroyed object. Another list's
    // entry is left in place.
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
    // The null test must come first, as typeid on a dereferenced null pointer throws. A window of
    // another class yields null and leaves the cached pair unchanged.
    if (extra == nullptr || typeid(*extra) != typeid(ListView)) {
        return nullptr;
    }
    g_lastList = hwnd;
    g_lastView = static_cast<ListView*>(extra);
    return g_lastView;
}

LRESULT CALLBACK ListView::WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // The object is created here, and messages that arrive earlier find no object and get default
    // handling.
    if (msg == WM_NCCREATE) {
        SetWindowExtra(hwnd, std::make_unique<ListView>(hwnd));
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    ListView* self = From(hwnd);
    if (self == nullptr) {
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    // The object stays attached during default processing and is given up afterwards, so self must
    // not be used past SetWindowExtra.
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
        // The cached client rectangle is renewed first, so that the steps after it do not work
        // with the old size.
        m_client = ClientRectNow();
        Relayout();
        InvalidateAll();
        return DefWindowProcW(m_hwnd, msg, wParam, lParam);
    case WM_SETFONT:
        m_font = reinterpret_cast<HFONT>(wParam);
        // The font may arrive before the header exists; OnCreate then passes it on.
        if (m_header != nullptr) {
            SendMessageW(m_header, WM_SETFONT, wParam, lParam);
        }
        // Zero discards the cached row height. RowHeight is called for its side effect of
        // measuring again, before the layout is redone.
        m_rowHeight = 0;
        RowHeight();
        Relayout();
        // lParam says whether to repaint at once; the layout is renewed either way.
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
        // Turning redraw on catches up in one pass with layout, repaint and both change reports.
        // Turning it off does nothing beyond storing the flag.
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
        // m_header is tested as well, because before the header exists a null hwndFrom would
        // compare equal to it.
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
        // Asks a dialog to leave the arrow keys to the list instead of moving the focus with them.
        return DLGC_WANTARROWS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
        // The parent may destroy the list while handling the notification, and this object with
        // it. The handle is therefore copied beforehand, and no member is touched after Notify.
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
    case WM_HSCROLL:
        OnHScroll(LOWORD(wParam), HIWORD(wParam));
        return 0;
    case WM_MOUSEWHEEL:
        // Shift turns the wheel sideways; up scrolls toward the left.
        OnWheel(static_cast<SHORT>(HIWORD(wParam)), (LOWORD(wParam) & MK_SHIFT) != 0);
        return 0;
    case WM_MOUSEHWHEEL:
        // A positive horizontal delta means right, while a positive vertical one means up, which
        // Shift turns into left. Negating it gives OnWheel one sign rule: 120 to the right arrives
        // as -120.
        OnWheel(-static_cast<SHORT>(HIWORD(wParam)), true);
        return 0;

    // Items.
    case LVM_GETITEMCOUNT:
        return m_items.Count();
    case LVM_SETITEMCOUNT:
        // Reserves memory only; LVM_GETITEMCOUNT still reports the same number of rows afterwards.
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
        // A row out of range answers 0, which the caller cannot tell from a row with none of the
        // asked bits set.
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
        // The last index is inclusive, so 2 to 4 repaints three rows. A negative start becomes 0,
        // and an end past the last row stops there.
        for (int i = std::max(0, static_cast<int>(wParam));
             i <= static_cast<int>(lParam) && i < m_items.Count(); ++i) {
            InvalidateRow(i);
        }
        return TRUE;
    case LVM_GETBKCOLOR:
        return m_bkColorSet ? m_bkColor : GetSysColor(COLOR_WINDOW);
    case LVM_SETBKCOLOR:
        // CLR_NONE removes the list's own colour; LVM_GETBKCOLOR then looks up the system window
        // colour at each request, so it follows a change of that colour.
        m_bkColorSet = static_cast<COLORREF>(lParam) != CLR_NONE;
        m_bkColor = static_cast<COLORREF>(lParam);
        InvalidateAll();
        return TRUE;

    // Columns and styles.
    case LVM_INSERTCOLUMNW:
        return OnInsertColumn(static_cast<int>(wParam), reinterpret_cast<const LVCOLUMNW*>(lParam));
    case LVM_DELETECOLUMN: {
        // The header's answer is kept for the caller, and ColumnsChanged runs whether or not the
        // deletion succeeded.
        const LRESULT done = SendMessageW(m_header, HDM_DELETEITEM, wParam, 0);
        ColumnsChanged(static_cast<int>(wParam));
        return done;
    }
    case LVM_GETCOLUMNW:
        return OnGetColumn(static_cast<int>(wParam), reinterpret_cast<LVCOLUMNW*>(lParam));
    case LVM_SETCOLUMNW:
        return OnSetColumn(static_cast<int>(wParam), reinterpret_cast<const LVCOLUMNW*>(lParam));
    case LVM_GETCOLUMNWIDTH:
        return ColumnWidth(static_cast<int>(wParam));
    case LVM_SETCOLUMNWIDTH:
        // The width is the signed low word, which lets the special negative widths through: 0xFFFF
        // becomes -1, LVSCW_AUTOSIZE.
        return OnSetColumnWidth(static_cast<int>(wParam), static_cast<SHORT>(LOWORD(lParam)));
    case LVM_GETHEADER:
        return reinterpret_cast<LRESULT>(m_header);
    case LVM_SETCOLUMNORDERARRAY: {
        const LRESULT done = SendMessageW(m_header, HDM_SETORDERARRAY, wParam, lParam);
        // A new order can move several columns, so -1 is passed in place of a single column index.
        ColumnsChanged(-1);
        return done;
    }
    case LVM_GETCOLUMNORDERARRAY:
        return SendMessageW(m_header, HDM_GETORDERARRAY, wParam, lParam);
    case LVM_SETEXTENDEDLISTVIEWSTYLE:
        return SetExtendedStyle(static_cast<DWORD>(wParam), static_cast<DWORD>(lParam));
    case LVM_GETEXTENDEDLISTVIEWSTYLE:
        return m_exStyle;
    case LVM_GETIMAGELIST:
        // There are three slots, 0 to 2. wParam is unsigned, so this one test also rejects
        // negative values.
        return wParam < 3 ? reinterpret_cast<LRESULT>(m_images[wParam]) : 0;
    case LVM_SETIMAGELIST: {
        if (wParam >= 3) {
            return 0;
        }
        // The previous list goes back to the caller and is not destroyed here.
        HIMAGELIST old = m_images[wParam];
        m_images[wParam] = reinterpret_cast<HIMAGELIST>(lParam);
        // The row height is dropped and measured again because the new images may have another
        // size.
        m_rowHeight = 0;
        RowHeight();
        Relayout();
        InvalidateAll();
        return reinterpret_cast<LRESULT>(old);
    }

    // Geometry and scrolling.
    case LVM_GETITEMRECT: {
        auto* rect = reinterpret_cast<RECT*>(lParam);
        // The rectangle is input as well as output: left carries the LVIR_ code for the wanted
        // part until the result replaces it.
        return rect != nullptr && GetItemRect(static_cast<int>(wParam), rect->left, rect);
    }
    case LVM_GETSUBITEMRECT: {
        auto* rect = reinterpret_cast<RECT*>(lParam);
        // Here top carries the sub-item and left the LVIR_ code, so the caller must fill in both
        // before sending.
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
        // A nonzero lParam accepts a row that is only partly visible.
        return EnsureVisible(static_cast<int>(wParam), lParam != 0);
    case LVM_SCROLL:
        return Scroll(static_cast<int>(wParam), static_cast<int>(lParam));
    case LVM_GETORIGIN:
        return OnGetOrigin(reinterpret_cast<POINT*>(lParam));
    default:
        return DefWindowProcW(m_hwnd, msg, wParam, lParam);
    }
}

LRESULT ListView::OnCreate() {
    m_client = ClientRectNow();
    const DWORD style = Style();
    DWORD headerStyle = WS_CHILD | HDS_HORZ | HDS_FULLDRAG;
    // HDS_BUTTONS makes the captions behave as buttons; with LVS_NOSORTHEADER they do not react to
    // clicks.
    if ((style & LVS_NOSORTHEADER) == 0) {
        headerStyle |= HDS_BUTTONS;
    }
    // The header is created in the other views too, just hidden, because it stores the columns and
    // the column messages need it.
    if ((style & LVS_TYPEMASK) == LVS_REPORT && (style & LVS_NOCOLUMNHEADER) == 0) {
        headerStyle |= WS_VISIBLE;
    }
    const RECT client = m_client;
    m_header = CreateWindowExW(0, WC_HEADERW, nullptr, headerStyle, 0, 0, client.right, 0, m_hwnd,
                               nullptr, nullptr, nullptr);
    // Returning -1 from WM_CREATE makes the creation of the list itself fail, so a list does not
    // go on without its header.
    if (m_header == nullptr) {
        return -1;
    }
    // A direct pointer to the header's object, valid only as long as the header window lives.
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
        // The clicked column travels as the sub-item; the item is -1 because no row is involved.
        NotifyListView(LVN_COLUMNCLICK, -1, nm->iItem);
        return 0;
    }
    case HDN_BEGINDRAG:
        // A nonzero answer forbids the drag, so captions can be moved only while
        // LVS_EX_HEADERDRAGDROP is set.
        return (m_exStyle & LVS_EX_HEADERDRAGDROP) == 0;
    case HDN_ENDDRAG:
    case HDN_ITEMCHANGEDW:
        // The header applies a new order after HDN_ENDDRAG returns; the repaint comes later.
        ColumnsChanged(reinterpret_cast<NMHEADERW*>(hdr)->iItem);
        return 0;
    case HDN_DIVIDERDBLCLICKW:
        // A double click on a divider sizes that column to its content, by the same path as
        // LVM_SETCOLUMNWIDTH.
        OnSetColumnWidth(reinterpret_cast<NMHEADERW*>(hdr)->iItem, LVSCW_AUTOSIZE);
        return 0;
    default:
        return 0; // NM_CUSTOMDRAW included: the header draws its captions itself
    }
}

// Peer access

BOOL ListViewGetLayout(HWND list, ListViewLayout* layout) {
    ListView* view = ListView::From(list);
    // The handle may belong to any window; if it is not a list view, the caller's layout is left
    // untouched.
    if (view == nullptr || layout == nullptr) {
        return FALSE;
    }
    *layout = view->Layout();
    return TRUE;
}

std::u16string_view ListViewGetText(HWND list, int item, int subItem) {
    const ListView* view = ListView::From(list);
    // The item is checked here because ListItemStore::Text indexes the row without a test. A
    // sub-item that has no text simply comes back empty.
    if (view == nullptr || item < 0 || item >= view->Items().Count() || subItem < 0) {
        return {};
    }
    // The result is a view into the list's own storage, not a copy; use it before the list's texts
    // change.
    return view->Items().Text(item, subItem);
}

bool ListViewGetLabelTip(HWND list, POINT point, std::u16string* text, RECT* cell) {
    ListView* view = ListView::From(list);
    // The pointers are tested before LabelTip runs, so it can rely on both outputs being present.
    return view != nullptr && text != nullptr && cell != nullptr &&
           view->LabelTip(point, text, cell);
}

void ListViewUserScrollTo(HWND list, int top) {
    // A handle that is not a list view is ignored without any report to the caller.
    if (ListView* view = ListView::From(list); view != nullptr) {
        view->SetTopIndex(top);
    }
}

} // namespace ce
