// The list view: stylus, keys and the notifications they send.
#include "commctrl/ListView.h"
#include "user/HoldHook.h"

namespace ce {

// Turns presses and keys into focus and selection changes and reports them to the parent through
// WM_NOTIFY. A press selects first and reports the click afterwards, so the parent's handler finds
// the new selection in place. Handlers can destroy the window in the middle of a method, which is
// why hwnd is kept in a local and tested with IsWindow. A press is hit-tested twice: once for the
// row to select, and once with sub-items for the column to report.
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
    // A release counts only after a press seen by this list, so a press begun elsewhere gives no
    // click.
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
    // Tested on press and release alike: the click names the row under the release point, which
    // can differ from the one pressed.
    LVHITTESTINFO hit{};
    hit.pt = pt;
    const int item = HitTest(&hit, false);
    if (down) {
        // A press on a row that is already selected keeps a multiple selection whole.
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

// The parent hears of the key first, and its answer does not stop the list from acting. Row count
// and focus are read after that, since the handler may change the rows.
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
        // Goes to the top row of the page first, then back by a page less one row: with 5 per page
        // and m_top 10, row 13 goes to 10 and from there to 6.
        target = current < 0 ? 0 : (current > m_top ? m_top : current - (perPage - 1));
        break;
    case VK_NEXT: {
        // The last fully shown row. With the same numbers it is 14, so row 12 goes to 14 and then
        // to 18.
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

// Notifications

LRESULT ListView::Notify(NMHDR& hdr, UINT code) {
    // The parent casts the pointer back to the larger structure, so hdr must be its first member.
    // Without a parent the answer is 0, which ChangeState and ChangeItem take as consent.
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
    // The row can be gone by now, removed by a handler of an earlier notification; lParam then
    // stays 0.
    if (item >= 0 && item < m_items.Count()) {
        nm.lParam = m_items.At(item).lParam;
    }
    return Notify(nm.hdr, code);
}

} // namespace ce
