/*
 * Runs the column header window: it keeps captions and widths, turns mouse input into resizes,
 * clicks and moves, and paints the result with custom draw by the parent. Items are stored by
 * index, while m_order lists those indices from left to right, so inserting and deleting must
 * update both. A press starts a mode (tracking a divider, or pressing and then dragging a caption)
 * that lasts until release or loss of capture. The parent hears of these steps through synchronous
 * WM_NOTIFY messages and may refuse some, change the items or destroy the window meanwhile, which
 * is why IsWindow and index checks follow many of the sends.
 */
#include "commctrl/HeaderCtrl.h"

#include "commctrl/CommCtrlInternal.h"
#include "commctrl/ListView.h"

#include <algorithm>
#include <cstdlib>

namespace ce {

namespace {

constexpr int kHeightGap = 6;     // header height = font height + this
constexpr int kDividerSlop = 4;   // a press this close to a caption's right edge grabs it
constexpr int kDragThreshold = 4; // a press moving this far starts a caption drag
constexpr int kCaptionMargin = 6; // default caption text inset

// Leaves the current position at the end point, so a following LineTo continues the same outline.
void Line(HDC hdc, int x0, int y0, int x1, int y1) {
    MoveToEx(hdc, x0, y0, nullptr);
    LineTo(hdc, x1, y1);
}

} // namespace

// Takes over just the fields named in the mask and keeps the rest. HDI_ORDER is left to the
// callers, because the position lives in m_order and not in the item.
void HeaderCtrl::Item::Take(const HDITEMW& source) {
    if (source.mask & HDI_TEXT) {
        text = TextOf(source.pszText);
    }
    if (source.mask & HDI_FORMAT) {
        fmt = source.fmt;
    }
    if (source.mask & HDI_WIDTH) {
        // A negative width would make the running sums in ItemLeft, ItemAt and DividerAt go
        // backwards.
        cxy = std::max(0, source.cxy);
    }
    if (source.mask & HDI_LPARAM) {
        lParam = source.lParam;
    }
    if (source.mask & HDI_IMAGE) {
        image = source.iImage;
    }
}

HeaderCtrl* HeaderCtrl::From(HWND hwnd) {
    return GetExtra<HeaderCtrl>(hwnd);
}

// Ties one HeaderCtrl to each window, from WM_NCCREATE to WM_NCDESTROY. Messages outside that span
// find no object and get default handling.
LRESULT CALLBACK HeaderCtrl::WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE) {
        SetWindowExtra(hwnd, std::make_unique<HeaderCtrl>(hwnd));
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    HeaderCtrl* self = From(hwnd);
    if (self == nullptr) {
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    if (msg == WM_NCDESTROY) {
        // A list view that owns this header is told while the object still exists, so it can let
        // go of the handle.
        if (ListView* list = ListView::From(GetParent(hwnd)); list != nullptr) {
            list->HeaderDestroyed(hwnd);
        }
        const LRESULT result = DefWindowProcW(hwnd, msg, wParam, lParam);
        // Detaching the object comes last; nothing after this may use self, so the result was
        // saved beforehand.
        SetWindowExtra(hwnd, nullptr);
        return result;
    }
    return self->OnMessage(msg, wParam, lParam);
}

LRESULT HeaderCtrl::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_SETFONT:
        m_font = reinterpret_cast<HFONT>(wParam);
        // Zero marks the height as unmeasured, so IdealHeight works it out again with the new
        // font.
        m_height = 0;
        if (lParam != 0) {
            InvalidateRect(m_hwnd, nullptr, TRUE);
        }
        Changed(HeaderChange::Items, -1);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(m_font);
    case WM_ERASEBKGND:
        return 1; // the background is filled in WM_PAINT
    case WM_PAINT:
        OnPaint();
        return 0;
    case WM_LBUTTONDOWN:
    // The class has CS_DBLCLKS, so the second of two quick presses arrives as a double click. On a
    // caption it must act as an ordinary press, or rapid clicks would be lost.
    case WM_LBUTTONDBLCLK:
        OnButtonDown(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), msg == WM_LBUTTONDBLCLK);
        return 0;
    case WM_MOUSEMOVE:
        OnMouseMove(GET_X_LPARAM(lParam));
        return 0;
    case WM_LBUTTONUP:
        OnButtonUp(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return 0;
    case WM_CAPTURECHANGED:
        // Losing the capture cancels a resize: the parent still gets its end notification, but the
        // last tracked width is not applied. Widths already set live under HDS_FULLDRAG stay.
        if (m_mode == Mode::Tracking) {
            EndTrack(false);
        }
        EndMode();
        return 0;
    case HDM_GETITEMCOUNT:
        return Count();
    case HDM_INSERTITEMW:
        return OnInsertItem(static_cast<int>(wParam), reinterpret_cast<const HDITEMW*>(lParam));
    case HDM_DELETEITEM:
        return OnDeleteItem(static_cast<int>(wParam));
    case HDM_GETITEMW:
        return OnGetItem(static_cast<int>(wParam), reinterpret_cast<HDITEMW*>(lParam));
    case HDM_SETITEMW:
        // A change by message announces itself to the parent; the drag code passes false because
        // the parent has already agreed through HDN_ENDDRAG.
        return OnSetItem(static_cast<int>(wParam), reinterpret_cast<const HDITEMW*>(lParam), true);
    case HDM_GETITEMRECT:
        return GetItemRect(static_cast<int>(wParam), reinterpret_cast<RECT*>(lParam));
    case HDM_ORDERTOINDEX: {
        // The unsigned conversion turns a negative position into a huge one, so the single
        // comparison rejects both ends.
        const auto position = static_cast<std::size_t>(wParam);
        return position < m_order.size() ? m_order[position] : -1;
    }
    case HDM_GETORDERARRAY:
        return OnGetOrderArray(static_cast<int>(wParam), reinterpret_cast<int*>(lParam));
    case HDM_SETORDERARRAY:
        return OnSetOrderArray(static_cast<int>(wParam), reinterpret_cast<const int*>(lParam));
    default:
        return DefWindowProcW(m_hwnd, msg, wParam, lParam);
    }
}

// Sends synchronously, so the parent's handler has finished when this returns, and it may have
// edited pitem. Callers that test the result take non-zero as a refusal; without a parent the
// answer is 0, so the action goes ahead.
LRESULT HeaderCtrl::Notify(UINT code, int item, HDITEMW* pitem, int button) {
    NMHEADERW nm{};
    nm.hdr.hwndFrom = m_hwnd;
    nm.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(m_hwnd));
    nm.hdr.code = code;
    nm.iItem = item;
    nm.iButton = button;
    nm.pitem = pitem;
    HWND parent = GetParent(m_hwnd);
    if (parent == nullptr) {
        return 0;
    }
    return SendMessageW(parent, WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm));
}

LRESULT HeaderCtrl::NotifyCustomDraw(DWORD stage, HDC hdc, const RECT& rc, DWORD_PTR item,
                                     UINT itemState, LPARAM itemParam) {
    NMCUSTOMDRAW nm{};
    nm.hdr.hwndFrom = m_hwnd;
    nm.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(m_hwnd));
    nm.hdr.code = NM_CUSTOMDRAW;
    nm.dwDrawStage = stage;
    nm.hdc = hdc;
    nm.rc = rc;
    nm.dwItemSpec = item;
    nm.uItemState = itemState;
    nm.lItemlParam = itemParam;
    HWND parent = GetParent(m_hwnd);
    if (parent == nullptr) {
        // With no parent, nothing is skipped and no further stages are requested.
        return CDRF_DODEFAULT;
    }
    return SendMessageW(parent, WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm));
}

// Reports to the peer through NotifyPeer, apart from the WM_NOTIFY messages for the parent.
// Callers pass -1 when no single item is concerned.
void HeaderCtrl::Changed(HeaderChange kind, int item) {
    NotifyPeer(m_hwnd, PeerChange::Content, static_cast<WPARAM>(kind), item);
}

HFONT HeaderCtrl::Font() const {
    return m_font != nullptr ? m_font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

int HeaderCtrl::IdealHeight() const {
    if (m_height == 0) {
        LOGFONTW lf{};
        if (HFONT font = Font(); font != nullptr) {
            GetObjectW(font, sizeof(lf), &lf);
        }
        // The lower bound of 1 keeps a measured height from being 0, which would read as
        // unmeasured. A font height of 16 gives 22.
        m_height = std::max(1, Driver().GetFontMetrics(lf).height + kHeightGap);
    }
    return m_height;
}

// Adds up the widths shown before the item. With widths 50, 80 and 30 and order {2, 0, 1}, item 1
// starts at 30 + 50 = 80.
int HeaderCtrl::ItemLeft(int item) const {
    int left = 0;
    for (int index : m_order) {
        if (index == item) {
            break;
        }
        left += m_items[static_cast<std::size_t>(index)].cxy;
    }
    return left;
}

int HeaderCtrl::TotalWidth() const {
    int total = 0;
    for (const Item& item : m_items) {
        total += item.cxy;
    }
    return total;
}

// ---- Items ----

int HeaderCtrl::OnInsertItem(int index, const HDITEMW* source) {
    if (source == nullptr) {
        return -1;
    }
    const int count = Count();
    // Out-of-range indices are pulled in rather than refused: a large one appends, a negative one
    // inserts at the front.
    index = std::clamp(index, 0, count);
    Item item;
    item.Take(*source);
    m_items.insert(m_items.begin() + index, std::move(item));
    // Items at or after the insertion point have moved up by one, so their entries must follow
    // before the new index is added. Inserting index 1 into order {2, 0, 1} first gives {3, 0, 2},
    // then {3, 1, 0, 2}.
    for (int& entry : m_order) {
        if (entry >= index) {
            ++entry;
        }
    }
    // Without HDI_ORDER the display position equals the index, even if the captions have been
    // rearranged.
    const int position =
        (source->mask & HDI_ORDER) ? std::clamp(source->iOrder, 0, count) : std::min(index, count);
    m_order.insert(m_order.begin() + position, index);
    // Keeps a press or resize in progress attached to the same caption after its index has
    // shifted.
    if (m_mode != Mode::None && m_modeItem >= index) {
        ++m_modeItem;
    }
    InvalidateRect(m_hwnd, nullptr, TRUE);
    Changed(HeaderChange::Items, index);
    return index;
}

BOOL HeaderCtrl::OnDeleteItem(int index) {
    if (index < 0 || index >= Count()) {
        return FALSE;
    }
    // An operation on the deleted caption ends here; one on a later caption continues under its
    // lowered index.
    if (m_mode != Mode::None && m_modeItem == index) {
        EndMode();
    } else if (m_modeItem > index) {
        --m_modeItem;
    }
    m_items.erase(m_items.begin() + index);
    // The entry must go before the renumbering, since afterwards another item carries this index.
    // Deleting item 0 from order {2, 0, 1} leaves {2, 1}, then {1, 0}.
    m_order.erase(std::find(m_order.begin(), m_order.end(), index));
    for (int& entry : m_order) {
        if (entry > index) {
            --entry;
        }
    }
    InvalidateRect(m_hwnd, nullptr, TRUE);
    Changed(HeaderChange::Items, index);
    return TRUE;
}

BOOL HeaderCtrl::OnGetItem(int index, HDITEMW* out) const {
    if (out == nullptr || index < 0 || index >= Count()) {
        return FALSE;
    }
    const Item& item = m_items[static_cast<std::size_t>(index)];
    if (out->mask & HDI_TEXT) {
        // The text goes into the caller's own buffer and is cut to fit cchTextMax, terminator
        // included.
        CopyText(item.text, out->pszText, out->cchTextMax);
    }
    if (out->mask & HDI_FORMAT) {
        out->fmt = item.fmt;
    }
    if (out->mask & HDI_WIDTH) {
        out->cxy = item.cxy;
    }
    if (out->mask & HDI_LPARAM) {
        out->lParam = item.lParam;
    }
    if (out->mask & HDI_IMAGE) {
        out->iImage = item.image;
    }
    if (out->mask & HDI_ORDER) {
        // The order array holds item indices, so the display position has to be searched for.
        out->iOrder =
            static_cast<int>(std::find(m_order.begin(), m_order.end(), index) - m_order.begin());
    }
    return TRUE;
}

BOOL HeaderCtrl::OnSetItem(int index, const HDITEMW* source, bool notify) {
    if (source == nullptr || index < 0 || index >= Count()) {
        return FALSE;
    }
    HWND hwnd = m_hwnd;
    // The parent receives a copy; what it writes into the copy's fields is not applied, as Take
    // reads the caller's structure below.
    HDITEMW change = *source;
    if (notify && Notify(HDN_ITEMCHANGINGW, index, &change) != 0) {
        return FALSE;
    }
    // The handler may have deleted items or the window itself, so the earlier range check no
    // longer counts.
    if (!IsWindow(hwnd) || index >= Count()) {
        return FALSE;
    }
    m_items[static_cast<std::size_t>(index)].Take(*source);
    if (source->mask & HDI_ORDER) {
        auto at = std::find(m_order.begin(), m_order.end(), index);
        m_order.erase(at);
        // The limit is taken after the removal, so it means the end of the row. Moving item 1 to
        // position 2 in {0, 1, 2, 3} gives {0, 2, 3}, then {0, 2, 1, 3}.
        const int position = std::clamp(source->iOrder, 0, static_cast<int>(m_order.size()));
        m_order.insert(m_order.begin() + position, index);
    }
    InvalidateRect(m_hwnd, nullptr, TRUE);
    Changed(HeaderChange::Item, index);
    if (notify) {
        change = *source;
        Notify(HDN_ITEMCHANGEDW, index, &change);
    }
    return TRUE;
}

BOOL HeaderCtrl::OnGetOrderArray(int count, int* order) const {
    // The count must match exactly, since the whole order is copied and the buffer needs room for
    // it.
    if (order == nullptr || count != Count()) {
        return FALSE;
    }
    std::copy(m_order.begin(), m_order.end(), order);
    return TRUE;
}

BOOL HeaderCtrl::OnSetOrderArray(int count, const int* order) {
    if (order == nullptr || count != Count()) {
        return FALSE;
    }
    // Works on a copy so that a rejected array leaves the current order intact. Sorted, a valid
    // array reads 0, 1, 2 and so on; {0, 2, 2} fails at the second entry. Other methods rely on
    // m_order naming each item once.
    std::vector<int> next(order, order + count);
    std::vector<int> sorted = next;
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < count; ++i) {
        if (sorted[static_cast<std::size_t>(i)] != i) {
            return FALSE; // not a permutation of the items
        }
    }
    m_order = std::move(next);
    InvalidateRect(m_hwnd, nullptr, TRUE);
    Changed(HeaderChange::Order, -1);
    return TRUE;
}

// Takes an item index and gives client coordinates. The right and bottom edges are exclusive, as
// usual for a RECT.
BOOL HeaderCtrl::GetItemRect(int index, RECT* rect) const {
    if (rect == nullptr || index < 0 || index >= Count()) {
        return FALSE;
    }
    RECT client{};
    GetClientRect(m_hwnd, &client);
    rect->left = ItemLeft(index);
    rect->right = rect->left + Width(index);
    rect->top = 0;
    rect->bottom = client.bottom;
    return TRUE;
}

// ---- Painting ----

void HeaderCtrl::OnPaint() {
    PAINTSTRUCT ps{};
    HDC hdc = BeginPaint(m_hwnd, &ps);
    if (hdc == nullptr) {
        return;
    }
    // Kept in a local because m_hwnd can't be read once a notification has destroyed the window
    // and this object with it.
    HWND hwnd = m_hwnd;
    RECT client{};
    GetClientRect(m_hwnd, &client);
    HGDIOBJ oldFont = SelectObject(hdc, Font());
    // Order: CDDS_PREERASE, background fill, CDDS_PREPAINT, then each caption in display order.
    const LRESULT erase = NotifyCustomDraw(CDDS_PREERASE, hdc, client, 0, 0, 0);
    if (!IsWindow(hwnd)) {
        EndPaint(hwnd, &ps); // the DC still goes back
        return;
    }
    if ((erase & CDRF_SKIPDEFAULT) == 0) {
        FillRect(hdc, &client, GetSysColorBrush(COLOR_BTNFACE));
    }
    const LRESULT paint = NotifyCustomDraw(CDDS_PREPAINT, hdc, client, 0, 0, 0);
    if (!IsWindow(hwnd)) {
        EndPaint(hwnd, &ps);
        return;
    }
    if ((paint & CDRF_SKIPDEFAULT) == 0) {
        // Iterates over a copy, because a custom draw handler may insert, delete or reorder items
        // and so invalidate iterators into m_order.
        const std::vector<int> order = m_order;
        for (int item : order) {
            // Indices in the copy may be out of date after a notification, so each is checked
            // again before use.
            if (!IsWindow(hwnd) || item >= Count()) {
                break;
            }
            RECT box{};
            GetItemRect(item, &box);
            // A caption being dragged is drawn raised; only the pressed mode gives the sunken
            // look.
            const bool pressed = m_mode == Mode::Pressed && m_modeItem == item;
            LRESULT itemResult = CDRF_DODEFAULT;
            if (paint & CDRF_NOTIFYITEMDRAW) {
                itemResult = NotifyCustomDraw(
                    CDDS_ITEMPREPAINT, hdc, box, static_cast<DWORD_PTR>(item),
                    pressed ? CDIS_SELECTED : 0, m_items[static_cast<std::size_t>(item)].lParam);
                if (!IsWindow(hwnd) || item >= Count()) {
                    break;
                }
            }
            if ((itemResult & CDRF_SKIPDEFAULT) == 0) {
                DrawItemDefault(hdc, item, box, pressed);
            }
            if (itemResult & CDRF_NOTIFYPOSTPAINT) {
                NotifyCustomDraw(CDDS_ITEMPOSTPAINT, hdc, box, static_cast<DWORD_PTR>(item),
                                 pressed ? CDIS_SELECTED : 0,
                                 m_items[static_cast<std::size_t>(item)].lParam);
            }
        }
        if (IsWindow(hwnd) && (paint & CDRF_NOTIFYPOSTPAINT)) {
            NotifyCustomDraw(CDDS_POSTPAINT, hdc, client, 0, 0, 0);
        }
    }
    if (!IsWindow(hwnd)) {
        EndPaint(hwnd, &ps);
        return;
    }
    // Selects the earlier font back into the DC before it is handed back.
    SelectObject(hdc, oldFont);
    EndPaint(m_hwnd, &ps);
}

void HeaderCtrl::DrawItemDefault(HDC hdc, int item, const RECT& box, bool pressed) {
    // Saved and restored around the drawing so that the text colour and background mode set below
    // don't reach later captions or the parent's handlers.
    const int saved = SaveDC(hdc);
    FillRect(hdc, &box, GetSysColorBrush(COLOR_BTNFACE));
    HPEN light = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_3DHILIGHT));
    HPEN shadow = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    // Light on the top and left with shadow opposite makes the caption look raised; swapping the
    // pens makes it look pushed in.
    HGDIOBJ oldPen = SelectObject(hdc, pressed ? shadow : light);
    Line(hdc, box.left, box.bottom - 1, box.left, box.top);
    LineTo(hdc, box.right - 1, box.top);
    SelectObject(hdc, pressed ? light : shadow);
    // The box excludes its right and bottom edges, so the last visible pixels lie at right - 1 and
    // bottom - 1.
    Line(hdc, box.right - 1, box.top, box.right - 1, box.bottom - 1);
    LineTo(hdc, box.left, box.bottom - 1);
    // The pens must be out of the DC before they are deleted, since GDI objects shouldn't be
    // deleted while selected.
    SelectObject(hdc, oldPen);
    DeleteObject(light);
    DeleteObject(shadow);
    const Item& caption = m_items[static_cast<std::size_t>(item)];
    RECT text = box;
    text.left += kCaptionMargin;
    text.right -= kCaptionMargin;
    if (pressed) {
        // Moves the text with the sunken edge to suggest depth.
        OffsetRect(&text, 1, 1);
    }
    const int fmt = caption.fmt & HDF_JUSTIFYMASK;
    const UINT align = fmt == HDF_RIGHT ? DT_RIGHT : fmt == HDF_CENTER ? DT_CENTER : DT_LEFT;
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, GetSysColor(COLOR_BTNTEXT));
    // DT_NOPREFIX shows an ampersand as it is, and text that is too wide ends in an ellipsis.
    DrawTextW(hdc, caption.text.c_str(), static_cast<int>(caption.text.size()), &text,
              align | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    RestoreDC(hdc, saved);
}

// ---- Input ----

int HeaderCtrl::ItemAt(int x) const {
    int left = 0;
    for (int item : m_order) {
        const int width = m_items[static_cast<std::size_t>(item)].cxy;
        // Each caption covers its left edge but not its right: with widths 50 and 80, x = 50
        // belongs to the second. A caption of zero width is never hit.
        if (x >= left && x < left + width) {
            return item;
        }
        left += width;
    }
    return -1;
}

// Finds the item whose right edge is nearest to x, because dragging a divider resizes the caption
// to its left. Gives -1 when none is near.
int HeaderCtrl::DividerAt(int x) const {
    int left = 0;
    int best = -1;
    int bestDistance = kDividerSlop + 1;
    for (int item : m_order) {
        left += m_items[static_cast<std::size_t>(item)].cxy;
        const int distance = std::abs(x - left);
        // On a tie the later item wins. The divider of a zero-width caption coincides with its
        // left neighbour's, so this lets the user pull a hidden column open again.
        if (distance <= bestDistance) {
            best = item;
            bestDistance = distance;
        }
    }
    return best;
}

int HeaderCtrl::DropPosition(int x) const {
    if (m_order.empty()) {
        return 0;
    }
    if (x < 0) {
        return 0;
    }
    const int item = ItemAt(x);
    if (item < 0) {
        // A drop in the empty space after the captions means the last position.
        return static_cast<int>(m_order.size()) - 1;
    }
    return static_cast<int>(std::find(m_order.begin(), m_order.end(), item) - m_order.begin());
}

void HeaderCtrl::OnButtonDown(int x, int, bool doubleClick) {
    HWND hwnd = m_hwnd;
    // Clears anything left of an earlier press before a new one starts.
    EndMode();
    // Dividers are tested before captions, because a point near an edge usually lies inside a
    // caption as well and would otherwise count as a press on it.
    const int divider = DividerAt(x);
    if (divider >= 0) {
        if (doubleClick) {
            Notify(HDN_DIVIDERDBLCLICKW, divider);
            return;
        }
        if (BeginTrack(divider) && IsWindow(hwnd)) {
            m_mode = Mode::Tracking;
            // Remembers how far the press was from the divider so that the edge doesn't jump. For
            // a caption from 50 to 130, a press at 132 stores 2; moving to 152 then gives a width
            // of 152 - 2 - 50 = 100.
            m_trackOffset = x - (ItemLeft(divider) + Width(divider));
            SetCapture(m_hwnd);
        }
        return;
    }
    const int item = ItemAt(x);
    if (item < 0) {
        return;
    }
    m_mode = Mode::Pressed;
    m_modeItem = item;
    m_downX = x;
    SetCapture(m_hwnd);
    InvalidateRect(m_hwnd, nullptr, TRUE);
}

void HeaderCtrl::OnMouseMove(int x) {
    if (m_mode == Mode::Tracking) {
        // Moving left past the caption's own start stops at width 0.
        Track(std::max(0, x - m_trackOffset - ItemLeft(m_modeItem)), true);
        return;
    }
    // Small movements still count as a click: after a press at 100, 104 does nothing and 105 asks
    // to start a drag. If the parent refuses, the mode stays pressed, so releasing on the same
    // caption still clicks.
    if (m_mode == Mode::Pressed && (GetWindowLongW(m_hwnd, GWL_STYLE) & HDS_DRAGDROP) &&
        std::abs(x - m_downX) > kDragThreshold) {
        HWND hwnd = m_hwnd;
        HDITEMW item{};
        item.mask = HDI_ORDER;
        item.iOrder = static_cast<int>(std::find(m_order.begin(), m_order.end(), m_modeItem) -
                                       m_order.begin());
        if (Notify(HDN_BEGINDRAG, m_modeItem, &item) == 0 && IsWindow(hwnd)) {
            m_mode = Mode::Dragging;
            InvalidateRect(m_hwnd, nullptr, TRUE);
        }
    }
}

void HeaderCtrl::OnButtonUp(int x, int) {
    HWND hwnd = m_hwnd;
    // Copied first, because EndMode resets both members.
    const Mode mode = m_mode;
    const int item = m_modeItem;
    if (mode == Mode::Tracking) {
        // Must run before EndMode, as it reads the tracked item from m_modeItem.
        EndTrack(true);
        if (IsWindow(hwnd)) {
            EndMode();
        }
        return;
    }
    EndMode();
    if (!IsWindow(hwnd)) {
        return;
    }
    // Releasing over a different caption cancels the click.
    if (mode == Mode::Pressed && ItemAt(x) == item) {
        Click(item);
    } else if (mode == Mode::Dragging && item >= 0 && item < Count()) {
        HDITEMW drop{};
        drop.mask = HDI_ORDER;
        drop.iOrder = DropPosition(x);
        if (Notify(HDN_ENDDRAG, item, &drop) == 0 && IsWindow(hwnd) && item < Count()) {
            HDITEMW order{};
            order.mask = HDI_ORDER;
            // Read back from the structure the parent was sent, so its handler can redirect the
            // drop; OnSetItem clamps the value.
            order.iOrder = drop.iOrder;
            OnSetItem(item, &order, false);
            Changed(HeaderChange::Order, item);
        }
    }
}

// Only a header with HDS_BUTTONS reports taps on its captions.
bool HeaderCtrl::Click(int item) {
    if ((GetWindowLongW(m_hwnd, GWL_STYLE) & HDS_BUTTONS) == 0) {
        return false;
    }
    Notify(HDN_ITEMCLICKW, item, nullptr, 0);
    return true;
}

void HeaderCtrl::EndMode() {
    const bool captured = m_mode != Mode::None;
    // The mode is cleared before the capture is released, because ReleaseCapture sends
    // WM_CAPTURECHANGED straight back to this window. Seeing the tracking mode still set, that
    // handler would end the resize a second time.
    m_mode = Mode::None;
    m_modeItem = -1;
    if (captured) {
        if (GetCapture() == m_hwnd) {
            ReleaseCapture();
        }
        InvalidateRect(m_hwnd, nullptr, TRUE);
    }
}

// Asks the parent for permission and records the item and its starting width. Setting the mode is
// left to the callers, which must first check that the window survived.
bool HeaderCtrl::BeginTrack(int item) {
    HDITEMW info{};
    info.mask = HDI_WIDTH;
    info.cxy = Width(item);
    if (Notify(HDN_BEGINTRACKW, item, &info) != 0) {
        return false;
    }
    m_modeItem = item;
    // Starting from the present width means that a release without any movement changes nothing.
    m_trackWidth = Width(item);
    return true;
}

void HeaderCtrl::Track(int cx, bool live) {
    HWND hwnd = m_hwnd;
    // Stored before the notification so that EndTrack has the latest width even when the parent
    // stops the resize here.
    m_trackWidth = cx;
    HDITEMW info{};
    info.mask = HDI_WIDTH;
    info.cxy = cx;
    const int item = m_modeItem;
    if (Notify(HDN_TRACKW, item, &info) != 0) {
        if (IsWindow(hwnd)) {
            EndTrack(false);
            EndMode();
        }
        return;
    }
    // With HDS_FULLDRAG the caption follows the pointer; otherwise its width changes once, in
    // EndTrack. An unchanged width is skipped to spare the parent needless change notifications.
    if (live && IsWindow(hwnd) && (GetWindowLongW(m_hwnd, GWL_STYLE) & HDS_FULLDRAG) && item >= 0 &&
        item < Count() && Width(item) != cx) {
        OnSetItem(item, &info, true);
    }
}

// Sends the end notification whether the resize is kept or cancelled, then applies the width only
// if commit is set.
void HeaderCtrl::EndTrack(bool commit) {
    HWND hwnd = m_hwnd;
    const int item = m_modeItem;
    HDITEMW info{};
    info.mask = HDI_WIDTH;
    info.cxy = m_trackWidth;
    Notify(HDN_ENDTRACKW, item, &info);
    // Uses the width as the parent left it in info, so a handler can adjust the final value.
    if (commit && IsWindow(hwnd) && item >= 0 && item < Count() && Width(item) != info.cxy) {
        HDITEMW width{};
        width.mask = HDI_WIDTH;
        width.cxy = info.cxy;
        OnSetItem(item, &width, true);
    }
}

// Replays a divider drag in one call, with the same notifications as the mouse but no capture. It
// refuses to start while a mouse operation is in progress.
BOOL HeaderCtrl::UserResizeItem(int item, int cx) {
    if (item < 0 || item >= Count() || m_mode != Mode::None) {
        return FALSE;
    }
    HWND hwnd = m_hwnd;
    if (!BeginTrack(item) || !IsWindow(hwnd)) {
        return FALSE;
    }
    m_mode = Mode::Tracking;
    Track(std::max(0, cx), false);
    // If the parent refused the width, Track has already ended the mode, and that is how the
    // refusal shows here.
    if (!IsWindow(hwnd) || m_mode != Mode::Tracking) {
        return FALSE;
    }
    EndTrack(true);
    if (!IsWindow(hwnd)) {
        return FALSE;
    }
    m_mode = Mode::None;
    m_modeItem = -1;
    // Succeeds only if the requested width really took effect; the parent may have refused or
    // altered it.
    return item < Count() && Width(item) == std::max(0, cx);
}

// Both arguments are display positions. The target counts after the caption has been taken out:
// moving 0 to 2 in {0, 1, 2} gives {1, 2, 0}.
BOOL HeaderCtrl::UserMoveItem(int from, int to) {
    const int count = Count();
    if (from < 0 || from >= count || to < 0 || to >= count) {
        return FALSE;
    }
    HWND hwnd = m_hwnd;
    const int item = m_order[static_cast<std::size_t>(from)];
    HDITEMW info{};
    info.mask = HDI_ORDER;
    info.iOrder = from;
    if (Notify(HDN_BEGINDRAG, item, &info) != 0 || !IsWindow(hwnd)) {
        return FALSE;
    }
    info.iOrder = to;
    // The item index is checked again, since the handler may have deleted columns.
    if (Notify(HDN_ENDDRAG, item, &info) != 0 || !IsWindow(hwnd) || item >= Count()) {
        return FALSE;
    }
    HDITEMW order{};
    order.mask = HDI_ORDER;
    order.iOrder = to;
    OnSetItem(item, &order, false);
    Changed(HeaderChange::Order, item);
    return TRUE;
}

// Ignored while the mouse is busy with the header; also FALSE when the header lacks HDS_BUTTONS,
// since no click is reported then.
BOOL HeaderCtrl::UserClickItem(int item) {
    if (item < 0 || item >= Count() || m_mode != Mode::None) {
        return FALSE;
    }
    return Click(item) ? TRUE : FALSE;
}

// This and the two functions below let callers that hold just a window handle drive the header; a
// window without a HeaderCtrl gives FALSE.
BOOL HeaderUserResizeItem(HWND header, int item, int cx) {
    HeaderCtrl* self = HeaderCtrl::From(header);
    return self != nullptr ? self->UserResizeItem(item, cx) : FALSE;
}

BOOL HeaderUserMoveItem(HWND header, int from, int to) {
    HeaderCtrl* self = HeaderCtrl::From(header);
    return self != nullptr ? self->UserMoveItem(from, to) : FALSE;
}

BOOL HeaderUserClickItem(HWND header, int item) {
    HeaderCtrl* self = HeaderCtrl::From(header);
    return self != nullptr ? self->UserClickItem(item) : FALSE;
}

} // namespace ce
