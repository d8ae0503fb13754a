// A window object: attached to an HWND, receiving its messages through one window procedure
// that walks the message map.
#pragma once

#include <typeinfo>

#include "mfc/CCmdTarget.h"
#include "mfc/CRect.h"
#include "mfc/CString.h"

class CWnd : public CCmdTarget {
  public:
    CWnd();
    // A window still attached gets its own procedure back and is detached; it is not destroyed.
    ~CWnd() override;

    HWND m_hWnd = NULL;

    operator HWND() const { return m_hWnd; }
    HWND GetSafeHwnd() const { return m_hWnd; }

    // The permanent object of a window, or else a temporary one that lives as long as the
    // window does; NULL for a NULL handle.
    static CWnd* FromHandle(HWND hwnd);
    // The permanent object only, NULL when the window has none.
    static CWnd* FromHandlePermanent(HWND hwnd);
    // The permanent object when it is a T, else a temporary T (for wrappers of controls).
    template <class T> static T* FromHandleOf(HWND hwnd) {
        if (hwnd == NULL) {
            return NULL;
        }
        if (T* permanent = dynamic_cast<T*>(FromHandlePermanent(hwnd))) {
            return permanent;
        }
        return static_cast<T*>(FromHandleTemporary(hwnd, typeid(T), [](HWND h) -> CWnd* {
            T* wnd = new T;
            wnd->m_hWnd = h;
            return wnd;
        }));
    }
    BOOL Attach(HWND hwnd);
    HWND Detach();

    // Attaches to an existing window and routes its messages through this object; the
    // previous procedure is kept for Default. Fails when already attached, when the window has
    // an object or is not a window.
    BOOL SubclassWindow(HWND hwnd);
    // Gives the window its previous procedure back and detaches it.
    HWND UnsubclassWindow();

    // Creates a window owned by this object: it receives every message from WM_NCCREATE on.
    BOOL CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, int x, int y,
                  int width, int height, HWND parent, UINT id, LPVOID param = NULL);
    virtual BOOL DestroyWindow();

    // Message processing.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual LRESULT DefWindowProcW(UINT message, WPARAM wParam, LPARAM lParam);
    // The message being handled, passed to the previous procedure.
    LRESULT Default();
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
    // Offered by the parent before its own map sees WM_COMMAND, WM_NOTIFY or WM_DRAWITEM from
    // this child; TRUE keeps it from the parent.
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    BOOL ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    // Hands a child's message to the child's object, if it has a permanent one.
    static BOOL ReflectLastMsg(HWND child, UINT message, WPARAM wParam, LPARAM lParam,
                               LRESULT* result);

    // Called after the object is attached and before the procedure is replaced.
    virtual void PreSubclassWindow();
    // Called after the object has been detached from its destroyed window.
    virtual void PostNcDestroy();

    LRESULT SendMessageW(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;

    // Window state.
    DWORD GetStyle() const;
    // flags nonzero: also SetWindowPos with them to apply frame changes.
    BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
    CWnd* GetDlgItem(int id) const;
    // The control as its wrapper: GetDlgItem<CComboBox>(IDC_DONG).
    template <class T> T* GetDlgItem(int id) const {
        return FromHandleOf<T>(::GetDlgItem(m_hWnd, id));
    }
    CWnd* GetParent() const;
    CWnd* SetFocus();

    void SetWindowTextW(LPCTSTR text);
    void GetWindowTextW(CString& text) const;

    // ICON_BIG when big is TRUE, else ICON_SMALL; returns the previous icon.
    HICON SetIcon(HICON icon, BOOL big);
    HICON GetIcon(BOOL big) const;

    // Geometry.
    void GetClientRect(LPRECT rect) const;
    void GetWindowRect(LPRECT rect) const;
    void ClientToScreen(LPPOINT point) const;
    void ScreenToClient(LPRECT rect) const;
    // Centres a top-level window over its owner (or alternateOwner), over the screen when it
    // has none, and keeps it inside the screen; a child is centred in its parent.
    void CenterWindow(CWnd* alternateOwner = NULL);

    // Default handlers: pass the message on.
    void OnDestroy();
    void OnNcDestroy();

  protected:
    static const AFX_MSGMAP* GetThisMessageMap();
    const AFX_MSGMAP* GetMessageMap() const override;

    // The procedure the window had before this object took it over.
    WNDPROC m_pfnSuper = NULL;

  private:
    friend LRESULT CALLBACK AfxWndProc(HWND, UINT, WPARAM, LPARAM);
    friend class CDialog;

    struct CurrentMessage {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    CurrentMessage m_current{};
    static CWnd* FromHandleTemporary(HWND hwnd, const std::type_info& type, CWnd* (*make)(HWND));
    // Takes the window over from inside the create hook.
    void HookWindow(HWND hwnd);
    // Arranges for the next window created on this thread to be hooked to this object.
    void ExpectWindow();
    static void CancelExpectedWindow(CWnd* wnd);
};

// The one window procedure of every window that has a permanent object.
LRESULT CALLBACK AfxWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// A class whose procedure is DefWindowProcW, registered on first use.
LPCTSTR AfxRegisterWndClass(UINT classStyle, HCURSOR cursor = NULL, HBRUSH background = NULL,
                            HICON icon = NULL);
