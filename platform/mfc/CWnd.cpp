/*
 * Binds CWnd objects to window handles and carries messages to them. Attach makes an object the
 * permanent one of a window, either from SubclassWindow or from the create hook that CreateEx
 * arms. AfxWndProc then finds the object and passes each message through WindowProc and OnWndMsg
 * to the message map, and what stays unhandled goes to the previous window procedure. WM_NCDESTROY
 * ends the binding. The handle maps, the lookup cache and the expected object are globals used
 * without a lock, so all of this belongs on one thread.
 */
#include "mfc/CWnd.h"

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <typeindex>
#include <unordered_map>

#include "mfc/CWinApp.h"
#include "user/WindowCore.h"

namespace {

// The map does not own its objects: Attach adds an entry and Detach erases it.
std::unordered_map<HWND, CWnd*>& PermanentMap() {
    static std::unordered_map<HWND, CWnd*> map;
    return map;
}

// The last window found: messages come in runs to one window (a list taking its rows).
HWND g_lastHwnd = NULL;
// Means something only while g_lastHwnd is not NULL; Attach and Detach drop the cache by clearing
// the handle alone.
CWnd* g_lastWnd = NULL;

// Temporary objects of windows that have no permanent one; they go once their window has.
std::map<std::pair<HWND, std::type_index>, std::unique_ptr<CWnd>>& TemporaryMap() {
    // The type is part of the key, so one window can have a plain CWnd and a control wrapper side
    // by side.
    static std::map<std::pair<HWND, std::type_index>, std::unique_ptr<CWnd>> map;
    return map;
}
constexpr std::size_t kTemporaryPurgeSize = 64;

// The object waiting for the next created window; the create hook takes it and clears it.
CWnd* g_expected = nullptr;
bool g_hookInstalled = false;
ce::CreateHook g_previousHook;

} // namespace

CWnd::CWnd() = default;

CWnd::~CWnd() {
    // Otherwise the create hook would call into a deleted object.
    if (g_expected == this) {
        g_expected = nullptr;
    }
    // Temporary objects carry a handle too but are not in the permanent map, so deleting one
    // leaves the window as it is.
    if (m_hWnd != NULL && FromHandlePermanent(m_hWnd) == this) {
        // The old procedure goes back only while AfxWndProc is still the installed one; a
        // procedure put over it later is not cut off.
        if (::IsWindow(m_hWnd) && m_pfnSuper != NULL &&
            reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(m_hWnd, GWLP_WNDPROC)) == AfxWndProc) {
            ::SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
        }
        Detach();
    }
}

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
ON_WM_NCDESTROY()
END_MESSAGE_MAP()

CWnd* CWnd::FromHandle(HWND hwnd) {
    return FromHandleOf<CWnd>(hwnd);
}

CWnd* CWnd::FromHandlePermanent(HWND hwnd) {
    if (hwnd == NULL) {
        return NULL;
    }
    // Only successful lookups are cached, so a NULL handle in the cache never matches here: NULL
    // has already returned above.
    if (hwnd == g_lastHwnd) {
        return g_lastWnd;
    }
    auto& map = PermanentMap();
    auto it = map.find(hwnd);
    if (it == map.end()) {
        return NULL;
    }
    g_lastHwnd = hwnd;
    g_lastWnd = it->second;
    return it->second;
}

CWnd* CWnd::FromHandleTemporary(HWND hwnd, const std::type_info& type, CWnd* (*make)(HWND)) {
    auto& map = TemporaryMap();
    auto key = std::make_pair(hwnd, std::type_index(type));
    auto it = map.find(key);
    if (it != map.end()) {
        return it->second.get();
    }
    // The purge runs only when an object is about to be added to a map of 64 or more. Entries of
    // living windows stay, so the map can grow beyond that size.
    if (map.size() >= kTemporaryPurgeSize) {
        for (auto i = map.begin(); i != map.end();) {
            if (!::IsWindow(i->first.first)) {
                i = map.erase(i);
            } else {
                ++i;
            }
        }
    }
    CWnd* wnd = make(hwnd);
    // The map owns the object from here on; callers get a borrowed pointer that a later purge can
    // end once the window is gone.
    map.emplace(key, std::unique_ptr<CWnd>(wnd));
    return wnd;
}

BOOL CWnd::Attach(HWND hwnd) {
    // Keeps the pairing one to one: an object holds at most one window, and a window has at most
    // one permanent object.
    if (hwnd == NULL || m_hWnd != NULL || FromHandlePermanent(hwnd) != NULL) {
        return FALSE;
    }
    m_hWnd = hwnd;
    PermanentMap()[hwnd] = this;
    g_lastHwnd = NULL;
    return TRUE;
}

HWND CWnd::Detach() {
    HWND hwnd = m_hWnd;
    if (hwnd != NULL) {
        auto& map = PermanentMap();
        auto it = map.find(hwnd);
        // A temporary object, or one whose handle was set by hand, must not erase the entry of the
        // permanent object.
        if (it != map.end() && it->second == this) {
            map.erase(it);
        }
        if (g_lastHwnd == hwnd) {
            g_lastHwnd = NULL;
        }
    }
    m_hWnd = NULL;
    return hwnd;
}

BOOL CWnd::SubclassWindow(HWND hwnd) {
    if (hwnd == NULL || !::IsWindow(hwnd) || !Attach(hwnd)) {
        return FALSE;
    }
    // The object is attached first, so an override can already use m_hWnd, while messages still go
    // to the old procedure.
    PreSubclassWindow();
    if (m_hWnd != hwnd) { // PreSubclassWindow let it go
        return FALSE;
    }
    WNDPROC old = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(AfxWndProc)));
    // Were AfxWndProc stored as the previous procedure, DefWindowProcW would call back into it and
    // never end.
    if (old != AfxWndProc) {
        m_pfnSuper = old;
    }
    return TRUE;
}

HWND CWnd::UnsubclassWindow() {
    if (m_hWnd == NULL) {
        return NULL;
    }
    // The procedure is restored before Detach, which clears the handle needed here.
    if (m_pfnSuper != NULL && ::IsWindow(m_hWnd)) {
        ::SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    }
    // Cleared so that a window attached later does not inherit the procedure of this one.
    m_pfnSuper = NULL;
    return Detach();
}

void CWnd::HookWindow(HWND hwnd) {
    // Runs inside CreateWindowExW, so there is no result to return; CreateEx finds out from m_hWnd
    // whether the window was taken.
    if (!Attach(hwnd)) {
        return;
    }
    PreSubclassWindow();
    WNDPROC old = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(AfxWndProc)));
    if (old != AfxWndProc) {
        m_pfnSuper = old;
    }
}

void CWnd::ExpectWindow() {
    // The hook is installed once and stays; it passes each window on to the hook that was there
    // before.
    if (!g_hookInstalled) {
        g_hookInstalled = true;
        g_previousHook = ce::SetCreateHook([](HWND hwnd) {
            if (CWnd* wnd = g_expected) {
                // Cleared before HookWindow, so that a window created from within
                // PreSubclassWindow is not taken for this object as well.
                g_expected = nullptr;
                wnd->HookWindow(hwnd);
            }
            if (g_previousHook) {
                g_previousHook(hwnd);
            }
        });
    }
    g_expected = this;
}

void CWnd::CancelExpectedWindow(CWnd* wnd) {
    if (g_expected == wnd) {
        g_expected = nullptr;
    }
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, int x, int y,
                    int width, int height, HWND parent, UINT id, LPVOID param) {
    if (m_hWnd != NULL) {
        return FALSE;
    }
    ExpectWindow();
    HWND hwnd = ::CreateWindowExW(exStyle, className, windowName, style, x, y, width, height,
                                  parent, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)),
                                  AfxGetInstanceHandle(), param);
    // If creation failed before the hook ran, the object would still be waiting and would seize
    // the next, unrelated window.
    CancelExpectedWindow(this);
    if (hwnd == NULL) {
        return FALSE;
    }
    // Covers a window the hook did not bind; it is then subclassed after its creation messages
    // have passed.
    if (m_hWnd == NULL && FromHandlePermanent(hwnd) == NULL) {
        SubclassWindow(hwnd);
    }
    // FALSE when the window exists but is bound to another object or was let go again.
    return m_hWnd == hwnd;
}

BOOL CWnd::DestroyWindow() {
    if (m_hWnd == NULL) {
        return FALSE;
    }
    // Saved because OnNcDestroy clears m_hWnd while the call below is running.
    HWND hwnd = m_hWnd;
    BOOL result = ::DestroyWindow(hwnd);
    // A window whose messages did not come through this object leaves it attached.
    if (m_hWnd == hwnd && !::IsWindow(hwnd)) {
        Detach();
    }
    return result;
}

LRESULT CALLBACK AfxWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CWnd* wnd = CWnd::FromHandlePermanent(hwnd);
    // A window can outlive its object with this procedure still in place; it then gets the
    // system's default handling.
    if (wnd == NULL) {
        return ::DefWindowProcW(hwnd, message, wParam, lParam);
    }
    // Messages nest: if a WM_SIZE handler sends WM_SETTEXT to its own window, m_current must be
    // WM_SIZE again afterwards, or a later Default would pass on the wrong message.
    CWnd::CurrentMessage saved = wnd->m_current;
    wnd->m_current = {message, wParam, lParam};
    LRESULT result = wnd->WindowProc(message, wParam, lParam);
    // The object may have been detached (or deleted) while the message ran.
    if (CWnd::FromHandlePermanent(hwnd) == wnd) {
        wnd->m_current = saved;
    }
    return result;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    // FALSE from OnWndMsg means unhandled, whatever the result holds; a handled message with
    // result 0 does not reach the default procedure.
    if (!OnWndMsg(message, wParam, lParam, &result)) {
        result = DefWindowProcW(message, wParam, lParam);
    }
    return result;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    LRESULT r = 0;
    switch (message) {
    case WM_COMMAND:
        // OnCommand has no result parameter, so a handled WM_COMMAND answers 0.
        if (!OnCommand(wParam, lParam)) {
            return FALSE;
        }
        *result = 0;
        return TRUE;
    case WM_NOTIFY:
        if (!OnNotify(wParam, lParam, &r)) {
            return FALSE;
        }
        *result = r;
        return TRUE;
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
        if (lParam != 0) {
            // WM_DRAWITEM names the control's window in its structure, but WM_MEASUREITEM gives
            // only the control's id in wParam, so the window is looked up among the children.
            HWND item = message == WM_DRAWITEM
                            ? reinterpret_cast<LPDRAWITEMSTRUCT>(lParam)->hwndItem
                            : ::GetDlgItem(m_hWnd, static_cast<int>(wParam));
            if (item != NULL && ReflectLastMsg(item, message, wParam, lParam, &r)) {
                *result = r;
                return TRUE;
            }
        }
        // When the child does not take it, the message goes on to this window's own map below.
        break;
    default:
        break;
    }
    if (!ce::DispatchMessageMap(this, GetMessageMap(), message, 0, 0, wParam, lParam, &r)) {
        return FALSE;
    }
    *result = r;
    return TRUE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    // The low word is the id and the high word the code: wParam 0x000103E9 gives id 1001 and code
    // 1. Menus and accelerators send no control handle and go straight to the map.
    UINT id = LOWORD(wParam);
    UINT code = HIWORD(wParam);
    HWND control = reinterpret_cast<HWND>(lParam);
    LRESULT r = 0;
    // The comparison with m_hWnd keeps a window from reflecting a command to itself.
    if (control != NULL && control != m_hWnd &&
        ReflectLastMsg(control, WM_COMMAND, wParam, lParam, &r)) {
        return TRUE;
    }
    return ce::DispatchMessageMap(this, GetMessageMap(), WM_COMMAND, code, id, wParam, lParam, &r);
}

BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    NMHDR* header = reinterpret_cast<NMHDR*>(lParam);
    if (header == NULL) {
        return FALSE;
    }
    if (header->hwndFrom != NULL && header->hwndFrom != m_hWnd &&
        ReflectLastMsg(header->hwndFrom, WM_NOTIFY, wParam, lParam, result)) {
        return TRUE;
    }
    return ce::DispatchMessageMap(this, GetMessageMap(), WM_NOTIFY, header->code,
                                  static_cast<UINT>(header->idFrom), wParam, lParam, result);
}

BOOL CWnd::ReflectLastMsg(HWND child, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    // Temporary wrappers are not asked, as they have no handlers tied to the window.
    CWnd* wnd = FromHandlePermanent(child);
    if (wnd == NULL) {
        return FALSE;
    }
    return wnd->OnChildNotify(message, wParam, lParam, result);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    return ReflectChildNotify(message, wParam, lParam, result);
}

BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    switch (message) {
    case WM_COMMAND:
        // Adding WM_REFLECT_BASE keeps a control's entries for its own notifications apart from
        // those it has as a parent. The id is 0 because the control itself is the sender.
        return ce::DispatchMessageMap(this, GetMessageMap(), WM_REFLECT_BASE + WM_COMMAND,
                                      HIWORD(wParam), 0, wParam, lParam, result);
    case WM_NOTIFY: {
        NMHDR* header = reinterpret_cast<NMHDR*>(lParam);
        if (header == NULL) {
            return FALSE;
        }
        return ce::DispatchMessageMap(this, GetMessageMap(), WM_REFLECT_BASE + WM_NOTIFY,
                                      header->code, 0, wParam, lParam, result);
    }
    default:
        return ce::DispatchMessageMap(this, GetMessageMap(), WM_REFLECT_BASE + message, 0, 0,
                                      wParam, lParam, result);
    }
}

LRESULT CWnd::DefWindowProcW(UINT message, WPARAM wParam, LPARAM lParam) {
    if (m_pfnSuper != NULL) {
        // Goes to the procedure saved at subclassing, so a system control keeps its built-in
        // behaviour for what the map leaves alone.
        return ::CallWindowProcW(m_pfnSuper, m_hWnd, message, wParam, lParam);
    }
    return ::DefWindowProcW(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::Default() {
    // Replays the message as it arrived; changes a handler made to its own arguments have no
    // effect here.
    return DefWindowProcW(m_current.message, m_current.wParam, m_current.lParam);
}

void CWnd::PreSubclassWindow() {}
void CWnd::PostNcDestroy() {}

void CWnd::OnDestroy() {
    Default();
}

void CWnd::OnNcDestroy() {
    HWND hwnd = m_hWnd;
    // Read before Default, because the previous procedure may change it. The old procedure is put
    // back only if AfxWndProc was installed both before and after that call.
    WNDPROC mine = reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(hwnd, GWLP_WNDPROC));
    // Must come before the cleanup below, since it needs both m_hWnd and m_pfnSuper.
    Default();
    if (mine == AfxWndProc && m_pfnSuper != NULL &&
        reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(hwnd, GWLP_WNDPROC)) == AfxWndProc) {
        ::SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    }
    m_pfnSuper = NULL;
    if (CWinApp* app = AfxGetApp(); app != NULL && app->m_pMainWnd == this) {
        // Called while still attached, because the application compares this window's handle with
        // the registered main window.
        app->OnMainWindowGone(this);
    }
    Detach();
    PostNcDestroy();
}

LRESULT CWnd::SendMessageW(UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::SendMessageW(m_hWnd, message, wParam, lParam);
}

DWORD CWnd::GetStyle() const {
    return static_cast<DWORD>(::GetWindowLongW(m_hWnd, GWL_STYLE));
}

namespace {

BOOL ModifyWindowLong(HWND hwnd, int index, DWORD remove, DWORD add, UINT flags) {
    DWORD style = static_cast<DWORD>(::GetWindowLongW(hwnd, index));
    // Removal comes first, so a bit in both masks ends up set: style 5 with remove 4 and add 2
    // gives 3.
    DWORD changed = (style & ~remove) | add;
    // FALSE here means that nothing had to change, and no frame update is made.
    if (style == changed) {
        return FALSE;
    }
    ::SetWindowLongW(hwnd, index, static_cast<LONG>(changed));
    if (flags != 0) {
        ::SetWindowPos(hwnd, NULL, 0, 0, 0, 0,
                       SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | flags);
    }
    return TRUE;
}

} // namespace

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT flags) {
    return ModifyWindowLong(m_hWnd, GWL_STYLE, remove, add, flags);
}

CWnd* CWnd::GetDlgItem(int id) const {
    return FromHandle(::GetDlgItem(m_hWnd, id));
}
CWnd* CWnd::GetParent() const {
    return FromHandle(::GetParent(m_hWnd));
}

CWnd* CWnd::SetFocus() {
    return FromHandle(::SetFocus(m_hWnd));
}

void CWnd::SetWindowTextW(LPCTSTR text) {
    ::SetWindowTextW(m_hWnd, text);
}

void CWnd::GetWindowTextW(CString& text) const {
    int length = ::GetWindowTextLengthW(m_hWnd);
    if (length <= 0) {
        text.Empty();
        return;
    }
    LPTSTR buffer = text.GetBuffer(length);
    // The count passed includes the terminating null, hence one more than the length.
    int copied = ::GetWindowTextW(m_hWnd, buffer, length + 1);
    // The text may change between the two calls, so the copied count is held within 0 to length.
    text.ReleaseBuffer(copied < 0 ? 0 : (copied > length ? length : copied));
}

HICON CWnd::SetIcon(HICON icon, BOOL big) {
    return reinterpret_cast<HICON>(::SendMessageW(m_hWnd, WM_SETICON, big ? ICON_BIG : ICON_SMALL,
                                                  reinterpret_cast<LPARAM>(icon)));
}

HICON CWnd::GetIcon(BOOL big) const {
    return reinterpret_cast<HICON>(
        ::SendMessageW(m_hWnd, WM_GETICON, big ? ICON_BIG : ICON_SMALL, 0));
}

void CWnd::GetClientRect(LPRECT rect) const {
    ::GetClientRect(m_hWnd, rect);
}
void CWnd::GetWindowRect(LPRECT rect) const {
    ::GetWindowRect(m_hWnd, rect);
}
void CWnd::ClientToScreen(LPPOINT point) const {
    ::ClientToScreen(m_hWnd, point);
}

void CWnd::ScreenToClient(LPRECT rect) const {
    ::MapWindowPoints(NULL, m_hWnd, reinterpret_cast<LPPOINT>(rect), 2);
}

// Works with two rectangles in the same coordinates: center is what the window is centred on, area
// is what it must stay inside.
void CWnd::CenterWindow(CWnd* alternateOwner) {
    RECT window;
    ::GetWindowRect(m_hWnd, &window);
    int width = window.right - window.left;
    int height = window.bottom - window.top;
    RECT area;
    RECT center;
    HWND parent = NULL;
    if ((GetStyle() & WS_CHILD) != 0) {
        // Inside the parent's client area, in its coordinates.
        parent = ::GetParent(m_hWnd);
        ::GetClientRect(parent, &area);
        center = area;
        if (alternateOwner != NULL && alternateOwner->m_hWnd != NULL) {
            ::GetWindowRect(alternateOwner->m_hWnd, &center);
            ::MapWindowPoints(NULL, parent, reinterpret_cast<LPPOINT>(&center), 2);
        }
    } else {
        ::SetRect(&area, 0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
        HWND owner = alternateOwner ? alternateOwner->m_hWnd : ::GetWindow(m_hWnd, GW_OWNER);
        // A hidden owner is no useful reference, so the screen is used instead.
        if (owner != NULL && ::IsWindowVisible(owner)) {
            ::GetWindowRect(owner, &center);
        } else {
            center = area;
        }
    }
    // With an owner from 600 to 800 and a width of 300, x is 700 - 150 = 550; on a screen 800 wide
    // the right edge would be at 850, so x becomes 500.
    int x = (center.left + center.right) / 2 - width / 2;
    int y = (center.top + center.bottom) / 2 - height / 2;
    if (x + width > area.right) {
        x = area.right - width;
    }
    // Tested after the right edge, so a window wider than the area keeps its left side in view:
    // 900 in 800 gives -100, then 0. Top and bottom follow the same order.
    if (x < area.left) {
        x = area.left;
    }
    if (y + height > area.bottom) {
        y = area.bottom - height;
    }
    if (y < area.top) {
        y = area.top;
    }
    ::SetWindowPos(m_hWnd, NULL, x, y, -1, -1, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LPCTSTR AfxRegisterWndClass(UINT classStyle, HCURSOR cursor, HBRUSH background, HICON icon) {
    using Key = std::tuple<UINT, HCURSOR, HBRUSH, HICON>;
    static std::map<Key, std::u16string> names;
    Key key{classStyle, cursor, background, icon};
    // Equal arguments share one class, so repeated calls do not register again.
    auto it = names.find(key);
    if (it != names.end()) {
        return it->second.c_str();
    }
    std::u16string name = u"AfxWnd:";
    // The map's size before insertion numbers the class: the first is "AfxWnd:0", the next
    // "AfxWnd:1". Entries are not erased, so numbers do not repeat.
    for (char c : std::to_string(names.size())) {
        name += static_cast<char16_t>(c);
    }
    WNDCLASSW wc{};
    wc.style = classStyle;
    wc.lpfnWndProc = ::DefWindowProcW;
    wc.hInstance = AfxGetInstanceHandle();
    wc.hIcon = icon;
    wc.hCursor = cursor;
    wc.hbrBackground = background;
    wc.lpszClassName = name.c_str();
    ::RegisterClassW(&wc);
    // Map nodes do not move, so the returned pointer stays valid as further classes are added.
    return names.emplace(key, std::move(name)).first->second.c_str();
}
