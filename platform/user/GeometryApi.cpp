// Positions, sizes, visibility, Z order and hit testing.
#include <algorithm>

#include "user/UserInternal.h"

namespace ce {

namespace {

// Keeps window rectangles, visibility and Z order, and finds the window under a point. A child's
// rectangle is relative to its parent's client area, that of a top-level window to the screen;
// ClientOriginOnScreen links the two by climbing the parents. Z order is the order of the parent's
// child list, front first. SetWindowPos is the centre for moving, sizing and ordering, and hands
// showing and activation on to ShowWindow and Activate. Messages sent on the way may destroy the
// window, so its record is looked up again before later steps.
int BorderOf(DWORD style) {
    // WS_CAPTION includes the WS_BORDER bit, so the masked comparison gives 1 for a plain border
    // and 0 for a full caption.
    return (style & WS_CAPTION) == WS_BORDER ? 1 : 0;
}

// Right and bottom edges are outside, so windows side by side do not share a point.
bool Contains(const RECT& r, POINT p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

void PlaceInZOrder(Window& window, HWND insertAfter) {
    Window* parent = FindWindowRecord(window.parent);
    if (!parent) {
        return;
    }
    auto& list = parent->children;
    // Taken out first, so the places found below do not count the window itself.
    std::erase(list, window.handle);
    if (insertAfter == HWND_TOPMOST) {
        window.exStyle |= WS_EX_TOPMOST;
    } else if (insertAfter == HWND_NOTOPMOST) {
        window.exStyle &= ~WS_EX_TOPMOST;
    }
    // Finds the end of the run of topmost windows at the front of the list.
    auto firstNonTopmost = [&] {
        auto it = list.begin();
        while (it != list.end()) {
            Window* w = FindWindowRecord(*it);
            if (!w || !(w->exStyle & WS_EX_TOPMOST)) {
                break;
            }
            ++it;
        }
        return it;
    };
    if (insertAfter == HWND_BOTTOM) {
        list.push_back(window.handle);
    } else if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST ||
               insertAfter == HWND_NOTOPMOST) {
        // Children and topmost windows go to the very front, others just behind the topmost run: A
        // raised in T1, T2, B, A gives T1, T2, A, B.
        bool topmost = !window.IsChild() && (window.exStyle & WS_EX_TOPMOST);
        list.insert(window.IsChild() || topmost ? list.begin() : firstNonTopmost(), window.handle);
    } else {
        // Placed directly behind the given window, or in front if that one is not a sibling.
        auto it = std::find(list.begin(), list.end(), insertAfter);
        list.insert(it == list.end() ? list.begin() : it + 1, window.handle);
    }
}

// Goes down from window to child until no visible child claims the point. The window itself is the
// answer then.
HWND DeepestChildAt(HWND hwnd, POINT screen) {
    Window* window = FindWindowRecord(hwnd);
    POINT origin = ClientOriginOnScreen(hwnd);
    // Iterates over a copy because WM_NCHITTEST handlers may change the child list.
    for (HWND child : std::vector<HWND>(window->children)) {
        Window* c = FindWindowRecord(child);
        if (!c || !(c->style & WS_VISIBLE)) {
            continue;
        }
        RECT r = c->rect;
        OffsetRect(&r, origin.x, origin.y);
        if (!Contains(r, screen)) {
            continue;
        }
        // A transparent child lets the search go on to the siblings behind it.
        if (SendMessageW(child, WM_NCHITTEST, 0,
                         MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y))) ==
            HTTRANSPARENT) {
            continue;
        }
        // A disabled child does not take the point; its parent does, and siblings behind are not
        // tried.
        if (c->style & WS_DISABLED) {
            return hwnd;
        }
        return DeepestChildAt(child, screen);
    }
    return hwnd;
}

} // namespace

// Clamped at zero: a bordered window 1 pixel wide would otherwise have a client width of -1.
RECT ClientRectOf(const Window& window) {
    int b = BorderOf(window.style);
    return {0, 0, std::max<LONG>(0, window.rect.right - window.rect.left - 2 * b),
            std::max<LONG>(0, window.rect.bottom - window.rect.top - 2 * b)};
}

// Reverses ClientRectOf: a bordered window needs 202 by 102 for a client area of 200 by 100.
SIZE WindowSizeForClient(DWORD style, DWORD, int cx, int cy) {
    int b = BorderOf(style);
    return {cx + 2 * b, cy + 2 * b};
}

// Adds up positions and borders as far as the top-level window: a bordered window at (100, 50)
// with a borderless child at (10, 20) gives (111, 71) for the child. Null, unknown handles and the
// desktop give (0, 0), the screen's own origin.
POINT ClientOriginOnScreen(HWND hwnd) {
    Window* window = FindWindowRecord(hwnd);
    if (!window || hwnd == WindowTable::Instance().Desktop()) {
        return {0, 0};
    }
    int b = BorderOf(window->style);
    POINT p{window->rect.left + b, window->rect.top + b};
    if (window->IsChild()) {
        POINT o = ClientOriginOnScreen(window->parent);
        p.x += o.x;
        p.y += o.y;
    }
    return p;
}

// The client area measured from the window's own top-left corner, border included.
RECT GetClientFrame(HWND hwnd) {
    Window* window = FindWindowRecord(hwnd);
    if (!window) {
        return {};
    }
    int b = BorderOf(window->style);
    RECT c = ClientRectOf(*window);
    OffsetRect(&c, b, b);
    return c;
}

} // namespace ce

using ce::FindWindowRecord;
using ce::Window;
using ce::WindowTable;

// Returns whether the window was visible before, not whether the call succeeded.
BOOL ShowWindow(HWND hwnd, int cmd) {
    auto& table = WindowTable::Instance();
    auto hold = table.Hold(hwnd);
    Window* w = table.Find(hwnd);
    if (!w || hwnd == table.Desktop()) {
        return FALSE;
    }
    bool wasVisible = (w->style & WS_VISIBLE) != 0;
    bool show = cmd != SW_HIDE;
    if (show != wasVisible) {
        // Sent before the style changes, so the handler still sees the old visibility.
        SendMessageW(hwnd, WM_SHOWWINDOW, show, 0);
        if (!(w = table.Find(hwnd))) {
            return wasVisible;
        }
        if (show) {
            w->style |= WS_VISIBLE;
        } else {
            w->style &= ~WS_VISIBLE;
        }
        ce::NotifyPeer(hwnd, ce::PeerChange::Visible, show, 0);
    }
    // A hidden active window hands activation to its owner if that is visible and enabled;
    // otherwise no window stays active.
    if (!show && wasVisible && !w->IsChild() && table.active == hwnd) {
        Window* owner = table.Find(w->owner);
        if (owner && (owner->style & WS_VISIBLE) && !(owner->style & WS_DISABLED)) {
            ce::Activate(w->owner, false);
        } else {
            ce::Activate(nullptr, false);
        }
    }
    // Runs even if the window was visible already, so showing it again still activates it.
    if (show && !w->IsChild() && !w->shell && cmd != SW_SHOWNA && cmd != SW_SHOWNOACTIVATE &&
        !(w->style & WS_DISABLED)) {
        ce::Activate(hwnd, false);
    }
    return wasVisible;
}

// Each parent up to the top-level window must be visible too. The owner plays no part.
BOOL IsWindowVisible(HWND hwnd) {
    for (Window* w = FindWindowRecord(hwnd); w; w = FindWindowRecord(w->parent)) {
        if (!(w->style & WS_VISIBLE)) {
            return FALSE;
        }
        if (!w->IsChild()) {
            return TRUE;
        }
    }
    return FALSE;
}

// Works out the new rectangle, then applies Z order, geometry and messages, and last visibility or
// activation. Flags switch off single parts, and the matching arguments are then ignored.
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    auto& table = WindowTable::Instance();
    auto hold = table.Hold(hwnd);
    Window* w = table.Find(hwnd);
    if (!w || hwnd == table.Desktop()) {
        return FALSE;
    }
    RECT r = w->rect;
    if (!(flags & SWP_NOMOVE)) {
        OffsetRect(&r, x - r.left, y - r.top);
    }
    if (!(flags & SWP_NOSIZE)) {
        r.right = r.left + std::max(0, cx);
        r.bottom = r.top + std::max(0, cy);
    }
    // Compared with the stored rectangle, so a call that changes nothing sends no WM_MOVE or
    // WM_SIZE.
    bool moved = r.left != w->rect.left || r.top != w->rect.top;
    bool sized = (r.right - r.left) != (w->rect.right - w->rect.left) ||
                 (r.bottom - r.top) != (w->rect.bottom - w->rect.top);
    if (!(flags & SWP_NOZORDER)) {
        ce::PlaceInZOrder(*w, insertAfter);
        ce::NotifyPeer(hwnd, ce::PeerChange::ZOrder, 0, 0);
    }
    if (moved || sized) {
        // Stored before the messages, so handlers that ask for the position get the new one.
        w->rect = r;
        ce::NotifyPeer(hwnd, ce::PeerChange::Geometry, 0, 0);
        RECT client = ce::ClientRectOf(*w);
        int b = ce::BorderOf(w->style);
        if (moved) {
            // Reports the corner of the client area, not of the window: a left edge of 100 with a
            // border gives 101.
            SendMessageW(hwnd, WM_MOVE, 0,
                         MAKELPARAM(static_cast<WORD>(r.left + b), static_cast<WORD>(r.top + b)));
        }
        // The WM_MOVE handler may have destroyed the window.
        if (sized && table.Find(hwnd)) {
            SendMessageW(
                hwnd, WM_SIZE, SIZE_RESTORED,
                MAKELPARAM(static_cast<WORD>(client.right), static_cast<WORD>(client.bottom)));
        }
        if (!(flags & SWP_NOREDRAW)) {
            InvalidateRect(hwnd, nullptr, TRUE);
        }
    }
    if (!(w = table.Find(hwnd))) {
        return TRUE;
    }
    if (flags & SWP_HIDEWINDOW) {
        ShowWindow(hwnd, SW_HIDE);
    } else if (flags & SWP_SHOWWINDOW) {
        ShowWindow(hwnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    } else if (!(flags & SWP_NOACTIVATE) && !(flags & SWP_NOZORDER) && !w->IsChild() &&
               (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED) && !w->shell) {
        ce::Activate(hwnd, false);
    }
    return TRUE;
}

// The null handle would mean HWND_TOP, but SWP_NOZORDER makes it count for nothing.
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
    return SetWindowPos(hwnd, nullptr, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

// Leaves out SWP_NOACTIVATE, so a visible, enabled top-level window is activated as well.
BOOL BringWindowToTop(HWND hwnd) {
    return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

BOOL GetWindowRect(HWND hwnd, LPRECT rect) {
    auto& table = WindowTable::Instance();
    Window* w = table.Find(hwnd);
    if (!w || !rect) {
        return FALSE;
    }
    *rect = w->rect;
    // A child's stored rectangle counts from the parent's client area and is moved to the screen
    // here.
    if (w->IsChild()) {
        POINT o = ce::ClientOriginOnScreen(w->parent);
        OffsetRect(rect, o.x, o.y);
    }
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, LPRECT rect) {
    Window* w = FindWindowRecord(hwnd);
    if (!w || !rect) {
        return FALSE;
    }
    *rect = ce::ClientRectOf(*w);
    return TRUE;
}

BOOL ClientToScreen(HWND hwnd, LPPOINT point) {
    if (!IsWindow(hwnd) || !point) {
        return FALSE;
    }
    POINT o = ce::ClientOriginOnScreen(hwnd);
    point->x += o.x;
    point->y += o.y;
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, LPPOINT point) {
    if (!IsWindow(hwnd) || !point) {
        return FALSE;
    }
    POINT o = ce::ClientOriginOnScreen(hwnd);
    point->x -= o.x;
    point->y -= o.y;
    return TRUE;
}

// Null on either side stands for the screen. Origins (111, 71) and (101, 51) give a shift of (10,
// 20), so (5, 5) becomes (15, 25). The shift is returned with x in the low word and y in the high
// word; a shift of zero looks the same as a failure.
int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
    if ((from && !IsWindow(from)) || (to && !IsWindow(to))) {
        return 0;
    }
    POINT a = ce::ClientOriginOnScreen(from);
    POINT b = ce::ClientOriginOnScreen(to);
    int dx = a.x - b.x, dy = a.y - b.y;
    // Without points the loop is skipped and the caller just gets the shift.
    for (UINT i = 0; points && i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    return static_cast<int>(MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy)));
}

// The first visible top-level window holding the point decides, front to back. If it is disabled
// the answer is null, and windows behind it are not tried.
HWND WindowFromPoint(POINT screenPoint) {
    Window* desktop = FindWindowRecord(WindowTable::Instance().Desktop());
    for (HWND top : std::vector<HWND>(desktop->children)) {
        Window* w = FindWindowRecord(top);
        if (!w || !(w->style & WS_VISIBLE) || !ce::Contains(w->rect, screenPoint)) {
            continue;
        }
        if (w->style & WS_DISABLED) {
            return nullptr;
        }
        return ce::DeepestChildAt(top, screenPoint);
    }
    return nullptr;
}

// Checks direct children only and sends no hit-test messages; hidden and disabled children count
// too. The parent is returned when no child holds the point, null when the point is outside its
// client area.
HWND ChildWindowFromPoint(HWND parent, POINT clientPoint) {
    Window* w = FindWindowRecord(parent);
    if (!w) {
        return nullptr;
    }
    RECT client = ce::ClientRectOf(*w);
    if (!ce::Contains(client, clientPoint)) {
        return nullptr;
    }
    for (HWND child : w->children) {
        if (Window* c = FindWindowRecord(child); c && ce::Contains(c->rect, clientPoint)) {
            return child;
        }
    }
    return parent;
}
