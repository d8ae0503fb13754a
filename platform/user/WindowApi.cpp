// Creating and destroying windows, the window tree, window longs and text.
#include <algorithm>
#include <cstring>

#include "gdi/WinGdi.h"
#include "kernel/WinBase.h"
#include "user/MessageQueue.h"
#include "user/UserInternal.h"

namespace ce {

namespace {

constexpr DWORD kErrorInvalidWindowHandle = 1400;
constexpr DWORD kErrorCannotFindClass = 1407;
constexpr DWORD kErrorInvalidIndex = 1413;
constexpr DWORD kErrorNoMoreUserHandles = 1158;

// Links a window into its parent's list, which runs from topmost to bottommost. A child goes to
// the end, below its earlier siblings.
void InsertIntoParent(Window& parent, Window& window) {
    auto& list = parent.children;
    if (window.IsChild()) {
        list.push_back(window.handle);
        return;
    }
    // A new top-level window goes on top, below the topmost ones unless it is one of them.
    auto it = list.begin();
    if (!(window.exStyle & WS_EX_TOPMOST)) {
        while (it != list.end()) {
            Window* other = FindWindowRecord(*it);
            // With topmost windows A and B before plain window C, a new plain window lands between
            // B and C. A handle without a record also ends the search.
            if (!other || !(other->exStyle & WS_EX_TOPMOST)) {
                break;
            }
            ++it;
        }
    }
    list.insert(it, window.handle);
}

// Makes the missing peers of a window and its subtree, parents before children. Windows still
// being created are passed over along with what is below them; their own CreateWindowWith call
// comes back here once they are live.
void EnsurePeers(Window& window) {
    if (window.life != WindowLife::Live) {
        return;
    }
    if (!window.peer) {
        Window* parent = FindWindowRecord(window.parent);
        if (window.IsChild() && parent && !parent->peer) {
            return; // made when the parent's peer is
        }
        window.peer = Driver().CreatePeer(window.handle);
    }
    // Walks a copy, so the loop stays valid if making a peer changes the list of children.
    for (HWND child : std::vector<HWND>(window.children)) {
        if (Window* c = FindWindowRecord(child)) {
            EnsurePeers(*c);
        }
    }
}

// Flags the whole subtree before any message goes out. A handler that calls DestroyWindow on one
// of these windows then gets TRUE at once and does not start a second teardown.
void MarkDestroying(Window& window) {
    window.life = WindowLife::Destroying;
    for (HWND child : window.children) {
        if (Window* c = FindWindowRecord(child)) {
            MarkDestroying(*c);
        }
    }
}

void SendDestroy(HWND hwnd) {
    SendMessageW(hwnd, WM_DESTROY, 0, 0);
    // Looks the record up again because the WM_DESTROY handler has run in between, and copies the
    // children because their handlers may change the list.
    Window* window = FindWindowRecord(hwnd);
    if (!window) {
        return;
    }
    for (HWND child : std::vector<HWND>(window->children)) {
        SendDestroy(child);
    }
}

// Takes a tree apart from the leaves up: peer, WM_NCDESTROY, dialog font, links from the parent
// and the table, and last the table entry. The record is used after the message, so it is reached
// through hold and not by a plain pointer.
void FreeTree(HWND hwnd) {
    auto& table = WindowTable::Instance();
    auto hold = table.Hold(hwnd);
    if (!hold) {
        return;
    }
    for (HWND child : std::vector<HWND>(hold->children)) {
        FreeTree(child);
    }
    hold->peer.reset();
    SendMessageW(hwnd, WM_NCDESTROY, 0, 0);
    // Waits until after WM_NCDESTROY, so the font is still valid in that handler. A font the
    // dialog does not own is left alone.
    if (hold->dialog && hold->dialog->ownsFont && hold->dialog->font) {
        DeleteObject(hold->dialog->font);
    }
    if (Window* parent = table.Find(hold->parent)) {
        std::erase(parent->children, hwnd);
    }
    hold->life = WindowLife::Gone;
    MessageQueue::Instance().RemoveFor(hwnd);
    // Clears each shared handle that still names this window, so nobody is sent to a window that
    // has left the table.
    if (table.focus == hwnd) {
        table.focus = nullptr;
    }
    if (table.active == hwnd) {
        table.active = nullptr;
    }
    if (table.capture == hwnd) {
        table.capture = nullptr;
    }
    if (table.mainWindow == hwnd) {
        table.mainWindow = nullptr;
    }
    table.Remove(hwnd);
}

// Finds direct ownership only. DestroyWindow calls itself for each result and so also reaches
// windows owned by owned windows.
std::vector<HWND> OwnedBy(HWND owner) {
    std::vector<HWND> owned;
    Window* desktop = FindWindowRecord(WindowTable::Instance().Desktop());
    for (HWND top : desktop->children) {
        if (Window* w = FindWindowRecord(top); w && w->owner == owner) {
            owned.push_back(top);
        }
    }
    return owned;
}

// Lists a window before its descendants and siblings in Z order. Handles without a record are left
// out.
void CollectWindows(const Window& window, std::vector<HWND>& out) {
    for (HWND child : window.children) {
        if (Window* c = FindWindowRecord(child)) {
            out.push_back(child);
            CollectWindows(*c, out);
        }
    }
}

} // namespace

// Climbs while the style says child. The desktop does not count as a top-level window and gives
// NULL, as does a broken parent chain.
HWND TopLevelOf(HWND hwnd) {
    Window* window = FindWindowRecord(hwnd);
    while (window && window->IsChild()) {
        window = FindWindowRecord(window->parent);
    }
    if (!window || window->handle == WindowTable::Instance().Desktop()) {
        return nullptr;
    }
    return window->handle;
}

bool IsSelfOrDescendant(HWND window, HWND hwnd) {
    for (Window* w = FindWindowRecord(hwnd); w; w = FindWindowRecord(w->parent)) {
        if (w->handle == window) {
            return true;
        }
        // Stops at the first window that is not a child, so neither an owner nor the desktop
        // counts as an ancestor: asking whether a top-level window belongs to the desktop gives
        // false.
        if (!w->IsChild()) {
            return false;
        }
    }
    return false;
}

// Creates a window in a fixed order: check class and parent, fill and link the record, run prepare
// and the create hook, send WM_NCCREATE and WM_CREATE, go live, make peers, then send WM_MOVE and
// WM_SIZE and perhaps activate. Handlers can destroy the window on the way, so its handle is
// looked up again before success is reported.
HWND CreateWindowWith(const CreateParams& p, const std::function<void(Window&)>& prepare) {
    auto& table = WindowTable::Instance();
    auto cls = WindowClassTable::Instance().Find(p.className);
    if (!cls) {
        SetLastError(kErrorCannotFindClass);
        return nullptr;
    }
    HWND parent = p.parent;
    HWND owner = nullptr;
    if (p.style & WS_CHILD) {
        if (!table.Find(parent) || parent == table.Desktop()) {
            SetLastError(kErrorInvalidWindowHandle);
            return nullptr;
        }
    } else {
        if (parent && parent != table.Desktop()) {
            if (!table.Find(parent)) {
                SetLastError(kErrorInvalidWindowHandle);
                return nullptr;
            }
            // For a window without WS_CHILD the parent argument names an owner. A control passed
            // here is replaced by its top-level window, and the new window itself hangs below the
            // desktop.
            owner = TopLevelOf(parent);
        }
        parent = table.Desktop();
    }
    auto window = table.Add();
    if (!window) {
        SetLastError(kErrorNoMoreUserHandles);
        return nullptr;
    }
    window->cls = cls;
    window->proc = cls->info.lpfnWndProc;
    window->style = p.style;
    window->exStyle = p.exStyle;
    // A negative size becomes 0: x = 10 with cx = -5 gives left and right both 10. The
    // CREATESTRUCTW below still shows the handlers the size as it was passed.
    window->rect = {p.x, p.y, p.x + std::max(0, p.cx), p.y + std::max(0, p.cy)};
    window->parent = parent;
    window->owner = owner;
    window->id = (p.style & WS_CHILD) ? reinterpret_cast<LONG_PTR>(p.menuOrId) : 0;
    window->instance = p.instance;
    window->wndExtra.assign(static_cast<std::size_t>(std::max(0, cls->info.cbWndExtra)), 0);
    // The window is in the tree before its first message, so prepare, the create hook and the
    // handlers can already find it there.
    InsertIntoParent(*table.Find(parent), *window);
    if (prepare) {
        prepare(*window);
    }
    HWND hwnd = window->handle;
    if (table.createHook) {
        table.createHook(hwnd);
    }

    CREATESTRUCTW cs{};
    cs.lpCreateParams = p.param;
    cs.hInstance = p.instance;
    cs.hMenu = p.menuOrId;
    cs.hwndParent = p.parent;
    cs.cx = p.cx;
    cs.cy = p.cy;
    cs.x = p.x;
    cs.y = p.y;
    cs.style = static_cast<LONG>(p.style);
    // The name goes to the window procedure only through this field; this function does not store
    // it in the record's text.
    cs.lpszName = p.windowName;
    cs.lpszClass = p.className;
    cs.dwExStyle = p.exStyle;
    if (!SendMessageW(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    // The handler may have destroyed the window and still returned nonzero.
    if (!table.Find(hwnd)) {
        return nullptr;
    }
    if (SendMessageW(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    // Also catches a window whose teardown began during WM_CREATE, which must not be set back to
    // live.
    if (!table.Find(hwnd) || window->life != WindowLife::Creating) {
        return nullptr;
    }
    // Has to come before EnsurePeers, which ignores windows that are not live. Children made
    // during WM_CREATE have had no peer so far and get theirs in this call.
    window->life = WindowLife::Live;
    EnsurePeers(*window);

    // The client origin lies half the size difference inside the window: with left 10, width 100
    // and client width 98 the message carries x = 10 + 2 / 2 = 11.
    RECT client = ClientRectOf(*window);
    SendMessageW(
        hwnd, WM_MOVE, 0,
        MAKELPARAM(
            static_cast<WORD>(window->rect.left +
                              (window->rect.right - window->rect.left - client.right) / 2),
            static_cast<WORD>(window->rect.top +
                              (window->rect.bottom - window->rect.top - client.bottom) / 2)));
    SendMessageW(hwnd, WM_SIZE, SIZE_RESTORED,
                 MAKELPARAM(static_cast<WORD>(client.right), static_cast<WORD>(client.bottom)));
    // Only a visible, enabled top-level window becomes active. The lookup comes first because the
    // two messages above may have destroyed it.
    if (table.Find(hwnd) && !window->IsChild() && (window->style & WS_VISIBLE) &&
        !(window->style & WS_DISABLED)) {
        Activate(hwnd, false);
    }
    return table.Find(hwnd) ? hwnd : nullptr;
}

// The record keeps ownership, so the pointer is good only until the extra is replaced or the
// window goes away.
WindowExtra* GetWindowExtra(HWND hwnd) {
    Window* window = FindWindowRecord(hwnd);
    return window ? window->extra.get() : nullptr;
}

// Takes ownership and frees the extra that was there before. If the window does not exist, the new
// object is freed on return.
void SetWindowExtra(HWND hwnd, std::unique_ptr<WindowExtra> extra) {
    if (Window* window = FindWindowRecord(hwnd)) {
        window->extra = std::move(extra);
    }
}

// NULL for an unknown window, before the peer has been made, and from WM_NCDESTROY on.
IWindowPeer* GetPeer(HWND hwnd) {
    Window* window = FindWindowRecord(hwnd);
    return window ? window->peer.get() : nullptr;
}

void NotifyPeer(HWND hwnd, PeerChange what, WPARAM wParam, LPARAM lParam) {
    Window* window = FindWindowRecord(hwnd);
    if (!window) {
        return;
    }
    if (window->peer) {
        window->peer->Changed(what, wParam, lParam);
    }
    // The hook hears of changes to windows without a peer too, and runs after the peer has handled
    // the change.
    auto& hook = WindowTable::Instance().changeHook;
    if (hook) {
        hook(hwnd, what);
    }
}

std::u16string GetClassName(HWND hwnd) {
    Window* window = FindWindowRecord(hwnd);
    if (!window) {
        return {};
    }
    if (!window->cls) {
        // CreateWindowWith gives each record a class, so this answer is for a record made without
        // one; it is the class name Windows uses for the desktop.
        return u"#32769";
    }
    return window->cls->name;
}

bool IsClass(HWND hwnd, std::u16string_view className) {
    std::u16string name = GetClassName(hwnd);
    if (name.size() != className.size() || name.empty()) {
        return false;
    }
    // Folds A to Z only, by adding 32, so 'B' (66) matches 'b' (98). Other letters must be equal
    // exactly.
    for (std::size_t i = 0; i < name.size(); ++i) {
        char16_t a = name[i], b = className[i];
        if (a >= u'A' && a <= u'Z') {
            a = static_cast<char16_t>(a + 32);
        }
        if (b >= u'A' && b <= u'Z') {
            b = static_cast<char16_t>(b + 32);
        }
        if (a != b) {
            return false;
        }
    }
    return true;
}

CreateHook SetCreateHook(CreateHook hook) {
    auto& table = WindowTable::Instance();
    // After the swap the parameter holds the earlier hook. Returning it lets the caller put it
    // back later.
    std::swap(table.createHook, hook);
    return hook;
}

ChangeHook SetChangeHook(ChangeHook hook) {
    auto& table = WindowTable::Instance();
    std::swap(table.changeHook, hook);
    return hook;
}

std::vector<HWND> AllWindows() {
    std::vector<HWND> out;
    CollectWindows(*FindWindowRecord(WindowTable::Instance().Desktop()), out);
    return out;
}

void SetShellWindow(HWND hwnd) {
    if (Window* window = FindWindowRecord(hwnd)) {
        window->shell = true;
    }
}

bool IsShellWindow(HWND hwnd) {
    Window* window = FindWindowRecord(hwnd);
    return window && window->shell;
}

// A handle that names no window clears the main window instead of being stored.
void SetMainWindow(HWND hwnd) {
    WindowTable::Instance().mainWindow = IsWindow(hwnd) ? hwnd : nullptr;
}

HWND GetMainWindow() {
    HWND main = WindowTable::Instance().mainWindow;
    return IsWindow(main) ? main : nullptr;
}

} // namespace ce

using ce::FindWindowRecord;
using ce::Window;
using ce::WindowTable;

HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x,
                     int y, int width, int height, HWND parent, HMENU menuOrId, HINSTANCE instance,
                     LPVOID param) {
    ce::CreateParams p;
    p.exStyle = exStyle;
    p.className = className;
    p.windowName = windowName;
    p.style = style;
    p.x = x;
    p.y = y;
    p.cx = width;
    p.cy = height;
    p.parent = parent;
    p.menuOrId = menuOrId;
    p.instance = instance;
    p.param = param;
    // The null function converts to an empty std::function, so the prepare step is skipped.
    return ce::CreateWindowWith(p, nullptr);
}

// Destroys owned windows first, then detaches capture, focus and activation, sends WM_DESTROY down
// the tree and frees it from the bottom up. Returns TRUE for a window already being destroyed, and
// FALSE for an unknown handle or the desktop.
BOOL DestroyWindow(HWND hwnd) {
    auto& table = WindowTable::Instance();
    auto hold = table.Hold(hwnd);
    if (!hold || hwnd == table.Desktop()) {
        return FALSE;
    }
    if (hold->life == ce::WindowLife::Destroying) {
        return TRUE;
    }
    for (HWND owned : ce::OwnedBy(hwnd)) {
        DestroyWindow(owned);
    }
    // Handlers of the owned windows may have destroyed this one too, or may have begun to.
    if (!table.Find(hwnd) || hold->life == ce::WindowLife::Destroying) {
        return TRUE;
    }
    HWND owner = hold->owner;
    bool wasActive = table.active == hwnd;
    ce::MarkDestroying(*hold);
    if (table.capture && ce::IsSelfOrDescendant(hwnd, table.capture)) {
        table.capture = nullptr;
    }
    if (table.focus && ce::IsSelfOrDescendant(hwnd, table.focus)) {
        HWND focus = table.focus;
        // Cleared before the message, so the handler already finds no focused window. The zero
        // wParam says that no other window receives the focus.
        table.focus = nullptr;
        SendMessageW(focus, WM_KILLFOCUS, 0, 0);
    }
    if (wasActive) {
        table.active = nullptr;
        // Must precede FreeTree, which drops the peer that is to hear of the change.
        ce::NotifyPeer(hwnd, ce::PeerChange::Activate, FALSE, 0);
    }
    ce::SendDestroy(hwnd);
    ce::FreeTree(hwnd);
    // Hands activation back to the owner, unless a handler has activated something else meanwhile.
    // A hidden, disabled or dying owner is passed over.
    if (wasActive && table.active == nullptr) {
        Window* o = table.Find(owner);
        if (o && o->life == ce::WindowLife::Live && (o->style & WS_VISIBLE) &&
            !(o->style & WS_DISABLED)) {
            ce::Activate(owner, false);
        }
    }
    return TRUE;
}

BOOL IsWindow(HWND hwnd) {
    return hwnd != nullptr && FindWindowRecord(hwnd) != nullptr;
}

LRESULT CallWindowProcW(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return proc ? proc(hwnd, msg, wParam, lParam) : 0;
}

// Returns 0 for a failure as well as for a stored 0. The last error is set on failure but not
// cleared on success, so a caller that must know the difference clears it beforehand.
LONG_PTR GetWindowLongPtrW(HWND hwnd, int index) {
    Window* w = FindWindowRecord(hwnd);
    if (!w) {
        SetLastError(ce::kErrorInvalidWindowHandle);
        return 0;
    }
    switch (index) {
    case GWL_STYLE:
        return static_cast<LONG_PTR>(w->style);
    case GWL_EXSTYLE:
        return static_cast<LONG_PTR>(w->exStyle);
    case GWLP_WNDPROC:
        return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE:
        return reinterpret_cast<LONG_PTR>(w->instance);
    case GWLP_HWNDPARENT:
        return reinterpret_cast<LONG_PTR>(GetParent(hwnd));
    case GWLP_ID:
        return w->id;
    case GWLP_USERDATA:
        return w->userData;
    default:
        break;
    }
    // Checked before the extra bytes, so on a dialog the offsets 0, 8 and 16 mean these fields. On
    // other windows the same numbers fall through to the extra bytes.
    if (w->dialog) {
        switch (index) {
        case DWLP_MSGRESULT:
            return w->dialog->msgResult;
        case DWLP_DLGPROC:
            return reinterpret_cast<LONG_PTR>(w->dialog->proc);
        case DWLP_USER:
            return w->dialog->user;
        default:
            break;
        }
    }
    // The sign is tested before the cast, which would turn -1 into a huge number. With 16 extra
    // bytes and an 8-byte LONG_PTR, index 8 just fits and 9 is refused.
    if (index >= 0 && static_cast<std::size_t>(index) + sizeof(LONG_PTR) <= w->wndExtra.size()) {
        LONG_PTR value;
        // Copied bytewise because the offset need not be aligned for a LONG_PTR.
        std::memcpy(&value, w->wndExtra.data() + index, sizeof value);
        return value;
    }
    SetLastError(ce::kErrorInvalidIndex);
    return 0;
}

LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value) {
    Window* w = FindWindowRecord(hwnd);
    if (!w) {
        SetLastError(ce::kErrorInvalidWindowHandle);
        return 0;
    }
    LONG_PTR old = 0;
    switch (index) {
    case GWL_STYLE:
        old = static_cast<LONG_PTR>(w->style);
        w->style = static_cast<DWORD>(value);
        // The peer hears only of real changes, and after the record holds the new value. wParam 0
        // stands for the style, 1 for the extended style below.
        if (static_cast<DWORD>(old) != w->style) {
            ce::NotifyPeer(hwnd, ce::PeerChange::Style, 0, 0);
        }
        return old;
    case GWL_EXSTYLE:
        old = static_cast<LONG_PTR>(w->exStyle);
        w->exStyle = static_cast<DWORD>(value);
        if (static_cast<DWORD>(old) != w->exStyle) {
            ce::NotifyPeer(hwnd, ce::PeerChange::Style, 1, 0);
        }
        return old;
    case GWLP_WNDPROC:
        old = reinterpret_cast<LONG_PTR>(w->proc);
        w->proc = reinterpret_cast<WNDPROC>(value);
        // A caller that replaces the procedure keeps this value and passes it to CallWindowProcW
        // for messages it does not handle.
        return old;
    case GWLP_HINSTANCE:
        old = reinterpret_cast<LONG_PTR>(w->instance);
        w->instance = reinterpret_cast<HINSTANCE>(value);
        return old;
    case GWLP_HWNDPARENT:
        // The index means the parent for a child and the owner for other windows. Moving a child
        // changes the tree and so goes through SetParent, while an owner is just a field, raised
        // to its top-level window.
        if (w->IsChild()) {
            return reinterpret_cast<LONG_PTR>(SetParent(hwnd, reinterpret_cast<HWND>(value)));
        }
        old = reinterpret_cast<LONG_PTR>(w->owner);
        w->owner = ce::TopLevelOf(reinterpret_cast<HWND>(value));
        return old;
    case GWLP_ID:
        old = w->id;
        w->id = value;
        return old;
    case GWLP_USERDATA:
        old = w->userData;
        w->userData = value;
        return old;
    default:
        break;
    }
    if (w->dialog) {
        switch (index) {
        case DWLP_MSGRESULT:
            old = w->dialog->msgResult;
            w->dialog->msgResult = value;
            return old;
        case DWLP_DLGPROC:
            old = reinterpret_cast<LONG_PTR>(w->dialog->proc);
            w->dialog->proc = reinterpret_cast<DLGPROC>(value);
            return old;
        case DWLP_USER:
            old = w->dialog->user;
            w->dialog->user = value;
            return old;
        default:
            break;
        }
    }
    if (index >= 0 && static_cast<std::size_t>(index) + sizeof(LONG_PTR) <= w->wndExtra.size()) {
        std::memcpy(&old, w->wndExtra.data() + index, sizeof old);
        std::memcpy(w->wndExtra.data() + index, &value, sizeof value);
        return old;
    }
    SetLastError(ce::kErrorInvalidIndex);
    return 0;
}

LONG GetWindowLongW(HWND hwnd, int index) {
    // Keeps the low 32 bits only, so pointers and handles need GetWindowLongPtrW.
    return static_cast<LONG>(GetWindowLongPtrW(hwnd, index));
}

LONG SetWindowLongW(HWND hwnd, int index, LONG value) {
    // The value is sign-extended to LONG_PTR before it is stored, so -1 stays -1.
    return static_cast<LONG>(SetWindowLongPtrW(hwnd, index, static_cast<LONG_PTR>(value)));
}

HWND GetParent(HWND hwnd) {
    Window* w = FindWindowRecord(hwnd);
    if (!w) {
        return nullptr;
    }
    // A top-level window answers with its owner, which may be NULL, and not with the desktop it
    // hangs below.
    return w->IsChild() ? w->parent : w->owner;
}

// Moves a window, with its children, to another parent and returns the former one. NULL stands for
// the desktop. The rectangle keeps its numbers, which now count from the new parent's origin.
HWND SetParent(HWND hwnd, HWND parent) {
    auto& table = WindowTable::Instance();
    Window* w = table.Find(hwnd);
    if (!w || hwnd == table.Desktop()) {
        return nullptr;
    }
    if (!parent) {
        parent = table.Desktop();
    }
    Window* p = table.Find(parent);
    // Refuses the window itself and its descendants, since such a parent would close the tree into
    // a loop that upward walks never leave.
    if (!p || ce::IsSelfOrDescendant(hwnd, parent)) {
        return nullptr;
    }
    HWND old = w->parent;
    if (Window* o = table.Find(old)) {
        std::erase(o->children, hwnd);
    }
    w->parent = parent;
    // Places the window by its style: one with WS_CHILD goes to the bottom of the new list,
    // another near the top as on creation.
    ce::InsertIntoParent(*p, *w);
    ce::NotifyPeer(hwnd, ce::PeerChange::Geometry, 0, 0);
    return old;
}

HWND GetWindow(HWND hwnd, UINT relation) {
    Window* w = FindWindowRecord(hwnd);
    if (!w) {
        return nullptr;
    }
    if (relation == GW_CHILD) {
        return w->children.empty() ? nullptr : w->children.front();
    }
    if (relation == GW_OWNER) {
        return w->owner;
    }
    Window* parent = FindWindowRecord(w->parent);
    if (!parent) {
        return nullptr;
    }
    const auto& siblings = parent->children;
    // The list is searched for the handle itself. Once it is found the list cannot be empty, so
    // front and back below are valid.
    auto it = std::find(siblings.begin(), siblings.end(), hwnd);
    if (it == siblings.end()) {
        return nullptr;
    }
    switch (relation) {
    case GW_HWNDFIRST:
        return siblings.front();
    case GW_HWNDLAST:
        return siblings.back();
    case GW_HWNDNEXT:
        return (it + 1 == siblings.end()) ? nullptr : *(it + 1);
    case GW_HWNDPREV:
        return (it == siblings.begin()) ? nullptr : *(it - 1);
    default:
        return nullptr;
    }
}

HWND GetDesktopWindow() {
    return WindowTable::Instance().Desktop();
}

BOOL IsChild(HWND parent, HWND hwnd) {
    // The order of the tests matters: a true result from IsSelfOrDescendant means hwnd has a
    // record, which makes the lookup after it valid to follow.
    return parent != hwnd && ce::IsSelfOrDescendant(parent, hwnd) &&
           FindWindowRecord(hwnd)->IsChild();
}

int GetDlgCtrlID(HWND hwnd) {
    Window* w = FindWindowRecord(hwnd);
    return w ? static_cast<int>(w->id) : 0;
}

HWND GetDlgItem(HWND dialog, int id) {
    Window* w = FindWindowRecord(dialog);
    if (!w) {
        return nullptr;
    }
    // Looks at direct children only, topmost first. If two share an id, the one higher in the Z
    // order wins.
    for (HWND child : w->children) {
        if (Window* c = FindWindowRecord(child); c && static_cast<int>(c->id) == id) {
            return child;
        }
    }
    return nullptr;
}

BOOL SetWindowTextW(HWND hwnd, LPCWSTR text) {
    if (!IsWindow(hwnd)) {
        return FALSE;
    }
    // Goes through the window procedure, so a class can keep or redraw its text in its own way.
    return static_cast<BOOL>(SendMessageW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)));
}

int GetWindowTextW(HWND hwnd, LPWSTR buffer, int size) {
    if (!buffer || size <= 0) {
        return 0;
    }
    // Leaves the caller an empty string even if the handler writes nothing.
    buffer[0] = 0;
    return static_cast<int>(SendMessageW(hwnd, WM_GETTEXT, static_cast<WPARAM>(size),
                                         reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLengthW(HWND hwnd) {
    return static_cast<int>(SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam) {
    if (!proc) {
        return FALSE;
    }
    Window* desktop = FindWindowRecord(WindowTable::Instance().Desktop());
    // The callback may create or destroy windows, so the walk uses a copy and skips handles that
    // have lost their record meanwhile. Shell windows are not reported.
    for (HWND top : std::vector<HWND>(desktop->children)) {
        Window* w = FindWindowRecord(top);
        if (!w || w->shell) {
            continue;
        }
        if (!proc(top, lParam)) {
            return TRUE;
        }
    }
    return TRUE;
}

// An unknown window gives 0 and leaves processId untouched; processId itself may be NULL.
DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId) {
    if (!IsWindow(hwnd)) {
        return 0;
    }
    DWORD pid = GetCurrentProcessId();
    if (processId) {
        *processId = pid;
    }
    // One user-interface thread: its id is the process id, as for a Linux main thread.
    return pid;
}
