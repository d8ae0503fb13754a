// Message maps: static tables of entries, each class's table chained to its base's.
#pragma once

#include "user/WinUser.h"

// Builds a static table for each class that handles messages, pairing a message, code and id range
// with a small function that unpacks wParam and lParam and calls the class's handler.
// DECLARE_MESSAGE_MAP goes in the class; BEGIN_MESSAGE_MAP, the ON_ entries and END_MESSAGE_MAP,
// in that order, define the table inside GetThisMessageMap. A table also holds the address of its
// base's GetThisMessageMap, which lets DispatchMessageMap go from derived to base. An entry
// returning TRUE ends that search. Tables hold no per-object state, as the target is passed with
// each call.
class CCmdTarget;
// A declaration is enough here because the macros that use members of CWnd, or the types CDC and
// CPoint, are expanded in the source file that defines a map. That file must have the full
// definitions in view.
class CWnd;

// Reflected messages come back to the child's own map under this offset.
constexpr UINT WM_REFLECT_BASE = 0xBC00;

// Calls the handler on the target; FALSE lets the search go on (the _EX entries).
using AFX_PMSG = BOOL (*)(CCmdTarget* target, WPARAM wParam, LPARAM lParam, LRESULT* result);

// The ON_ macros fill this by position, so changing the order of the fields means changing each of
// those macros and the closing entry in END_MESSAGE_MAP.
struct AFX_MSGMAP_ENTRY {
    // Reflected entries use a different number from the plain message, so a class can handle
    // WM_NOTIFY from its children and its own reflected WM_NOTIFY in one map without the two being
    // confused.
    UINT nMessage; // window message, or WM_REFLECT_BASE + message for reflected entries
    // Stays 0 in entries for plain window messages (ON_MESSAGE and the ON_WM_ macros), which carry
    // no notification code.
    UINT nCode;    // control notification (WM_COMMAND) or NMHDR code (WM_NOTIFY)
    // Reflected entries and plain window messages put 0 in both id fields. A reflected message
    // concerns the control that owns the map, so there is no sender to pick out by id.
    UINT nID;      // first control id
    // Equal to nID in the entries for a single control; only the _RANGE macros make the two
    // differ.
    UINT nLastID;  // last control id
    // A plain function pointer, which the lambda of AFX_MSG_CALL converts to because it captures
    // nothing. Whatever a handler needs must therefore arrive through the four parameters.
    AFX_PMSG pfn;  // NULL ends the table
};

// One class's link in the chain. It is a function-local static in GetThisMessageMap, so pointers
// to it stay valid until the program ends.
struct AFX_MSGMAP {
    // A function instead of a pointer to the base's table, because that table is a static local to
    // the base's function and can be reached only by calling it. This also means that no map
    // depends on another source file's statics being set up first.
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    // Points to the first entry. No count is stored, so a walk over the table has to stop at the
    // entry whose pfn is NULL.
    const AFX_MSGMAP_ENTRY* lpEntries;
};

namespace ce {
// Calls the matching entries of a map and its bases, most derived first, until one handles
// the message; TRUE then, with its result.
BOOL DispatchMessageMap(CCmdTarget* target, const AFX_MSGMAP* map, UINT message, UINT code, UINT id,
                        WPARAM wParam, LPARAM lParam, LRESULT* result);
} // namespace ce

// The static function returns the map of the class it is named on, which is what the chain needs;
// the virtual one returns the map of the object's most derived class, where a search starts. The
// base must already declare a virtual GetMessageMap, or the override fails to compile. The macro
// leaves the access at protected, so members declared after it need their own access specifier.
#define DECLARE_MESSAGE_MAP()                                                                      \
  protected:                                                                                       \
    static const AFX_MSGMAP* GetThisMessageMap();                                                  \
    const AFX_MSGMAP* GetMessageMap() const override;

// Opens a function body and an array initialiser that END_MESSAGE_MAP closes, so only ON_ entries
// may stand between the two. The entries find the class through the ThisClass alias, which is
// unused when a map is empty, hence maybe_unused. Being inside a member function lets their
// lambdas call protected and private handlers. theClass must derive from CCmdTarget non-virtually
// for the static_cast in AFX_MSG_CALL, and baseClass needs an accessible GetThisMessageMap of its
// own.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                     \
    const AFX_MSGMAP* theClass::GetMessageMap() const {                                            \
        return GetThisMessageMap();                                                                \
    }                                                                                              \
    const AFX_MSGMAP* theClass::GetThisMessageMap() {                                              \
        using ThisClass [[maybe_unused]] = theClass;                                               \
        using TheBaseClass = baseClass;                                                            \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {

// The last entry, with a null pfn, ends the table and also keeps the array from being empty when a
// class has no handlers. The base's function is stored by address and not called here. Both
// objects are static, so the returned pointer outlives the call and is the same each time.
#define END_MESSAGE_MAP()                                                                          \
    { 0, 0, 0, 0, nullptr }                                                                        \
    }                                                                                              \
    ;                                                                                              \
    static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]};  \
    return &messageMap;                                                                            \
    }

// Handlers are named without their class: ON_BN_CLICKED(IDC_SEARCH, OnSearch).
#define AFX_MSG_CALL(body)                                                                         \
    [](CCmdTarget* _target, WPARAM _wParam, LPARAM _lParam, LRESULT* _result) -> BOOL {            \
        ThisClass* _this = static_cast<ThisClass*>(_target);                                       \
        (void)_this;                                                                               \
        (void)_wParam;                                                                             \
        (void)_lParam;                                                                             \
        (void)_result;                                                                             \
        body                                                                                       \
    }

// WM_COMMAND from a control (or a menu/accelerator with code 0): void fn().
#define ON_CONTROL(code, id, fn)                                                                   \
    {                                                                                              \
        WM_COMMAND, static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(id),         \
            AFX_MSG_CALL(_this->fn(); return TRUE;)                                                \
    }                                                                                              \
    ,
// In WM_COMMAND the low word of wParam is the control's id, so one handler can tell the controls
// of a range apart: with first 100 and last 105, a message from control 103 calls fn(103). Like
// the other entry macros it ends with its own comma, so entries are written without one between
// them.
#define ON_CONTROL_RANGE(code, first, last, fn)                                                    \
    {                                                                                              \
        WM_COMMAND, static_cast<UINT>(code), static_cast<UINT>(first), static_cast<UINT>(last),    \
            AFX_MSG_CALL(_this->fn(static_cast<UINT>(LOWORD(_wParam))); return TRUE;)              \
    }                                                                                              \
    ,
// The handler gets no arguments, so one used for several ids cannot tell which command arrived;
// ON_CONTROL_RANGE with code 0 passes the id.
#define ON_COMMAND(id, fn) ON_CONTROL(0, id, fn)
// This and the macros below it only fix the notification code of ON_CONTROL. The handler is void
// fn(), and the entry returns TRUE whatever the handler did, so an entry for the same control in a
// base class is not reached.
#define ON_BN_CLICKED(id, fn) ON_CONTROL(BN_CLICKED, id, fn)
#define ON_BN_SETFOCUS(id, fn) ON_CONTROL(BN_SETFOCUS, id, fn)
#define ON_BN_KILLFOCUS(id, fn) ON_CONTROL(BN_KILLFOCUS, id, fn)
// One combo box can have several entries with the same id, since the code tells them apart.
#define ON_CBN_SETFOCUS(id, fn) ON_CONTROL(CBN_SETFOCUS, id, fn)
#define ON_CBN_KILLFOCUS(id, fn) ON_CONTROL(CBN_KILLFOCUS, id, fn)
#define ON_CBN_SELCHANGE(id, fn) ON_CONTROL(CBN_SELCHANGE, id, fn)
// Win32 sends this when the user changes the text in the edit part, while picking from the list
// sends CBN_SELCHANGE. Code that follows the value of an editable combo box needs both entries.
#define ON_CBN_EDITCHANGE(id, fn) ON_CONTROL(CBN_EDITCHANGE, id, fn)
#define ON_CBN_DROPDOWN(id, fn) ON_CONTROL(CBN_DROPDOWN, id, fn)

// WM_NOTIFY from a child: void fn(NMHDR*, LRESULT*).
#define ON_NOTIFY(code, id, fn)                                                                    \
    {                                                                                              \
        WM_NOTIFY, static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(id),          \
            AFX_MSG_CALL(_this->fn(reinterpret_cast<NMHDR*>(_lParam), _result); return TRUE;)      \
    }                                                                                              \
    ,
// Here the id comes from the NMHDR that lParam points to, not from wParam as in ON_CONTROL_RANGE.
// idFrom is pointer-sized and is narrowed to the UINT the handler takes. lParam must point to a
// valid NMHDR, as it is read before the handler runs.
#define ON_NOTIFY_RANGE(code, first, last, fn)                                                     \
    {                                                                                              \
        WM_NOTIFY, static_cast<UINT>(code), static_cast<UINT>(first), static_cast<UINT>(last),     \
            AFX_MSG_CALL(_this->fn(static_cast<UINT>(reinterpret_cast<NMHDR*>(_lParam)->idFrom),   \
                                   reinterpret_cast<NMHDR*>(_lParam), _result);                    \
                         return TRUE;)                                                             \
    }                                                                                              \
    ,

// Notifications a control handles itself, reflected from its parent.
// void fn(NMHDR*, LRESULT*); the _EX form returns BOOL, FALSE passing it on to the parent.
#define ON_NOTIFY_REFLECT(code, fn)                                                                \
    {                                                                                              \
        WM_REFLECT_BASE + WM_NOTIFY, static_cast<UINT>(code), 0, 0,                                \
            AFX_MSG_CALL(_this->fn(reinterpret_cast<NMHDR*>(_lParam), _result); return TRUE;)      \
    }                                                                                              \
    ,
// The handler's own BOOL becomes the entry's answer. With FALSE the search goes on through the
// base classes' maps, so a base entry for the same code can still handle the notification.
// ON_NOTIFY_REFLECT always answers TRUE and ends the search there.
#define ON_NOTIFY_REFLECT_EX(code, fn)                                                             \
    {                                                                                              \
        WM_REFLECT_BASE + WM_NOTIFY, static_cast<UINT>(code), 0, 0,                                \
            AFX_MSG_CALL(return _this->fn(reinterpret_cast<NMHDR*>(_lParam), _result);)            \
    }                                                                                              \
    ,
// void fn(); the _EX form returns BOOL.
#define ON_CONTROL_REFLECT(code, fn)                                                               \
    {                                                                                              \
        WM_REFLECT_BASE + WM_COMMAND, static_cast<UINT>(code), 0, 0,                               \
            AFX_MSG_CALL(_this->fn(); return TRUE;)                                                \
    }                                                                                              \
    ,
// The handler takes no arguments, so it can say only whether it handled the notification. The
// entry leaves *_result untouched, unlike the WM_NOTIFY forms, which hand that pointer to the
// handler.
#define ON_CONTROL_REFLECT_EX(code, fn)                                                            \
    {                                                                                              \
        WM_REFLECT_BASE + WM_COMMAND, static_cast<UINT>(code), 0, 0,                               \
            AFX_MSG_CALL(return _this->fn();)                                                      \
    }                                                                                              \
    ,

// Any message: LRESULT fn(WPARAM, LPARAM).
#define ON_MESSAGE(message, fn)                                                                    \
    {                                                                                              \
        static_cast<UINT>(message), 0, 0, 0,                                                       \
            AFX_MSG_CALL(*_result = _this->fn(_wParam, _lParam); return TRUE;)                     \
    }                                                                                              \
    ,

// Window messages with cracked arguments.
#define ON_WM_PAINT()                                                                              \
    { WM_PAINT, 0, 0, 0, AFX_MSG_CALL(_this->OnPaint(); return TRUE;) }                            \
    ,
// The entry returns TRUE, so a base class's WM_DESTROY entry is not reached through the map. An
// OnDestroy that needs the base's cleanup has to call the base's OnDestroy itself. The same holds
// for the other ON_WM_ entries.
#define ON_WM_DESTROY()                                                                            \
    { WM_DESTROY, 0, 0, 0, AFX_MSG_CALL(_this->OnDestroy(); return TRUE;) }                        \
    ,
// void OnSetFocus(CWnd* pOldWnd) / void OnKillFocus(CWnd* pNewWnd).
#define ON_WM_SETFOCUS()                                                                           \
    {                                                                                              \
        WM_SETFOCUS, 0, 0, 0,                                                                      \
            AFX_MSG_CALL(_this->OnSetFocus(CWnd::FromHandle(reinterpret_cast<HWND>(_wParam)));     \
                         return TRUE;)                                                             \
    }                                                                                              \
    ,
// wParam names the other window in the change: the one gaining the focus here, the one losing it
// in ON_WM_SETFOCUS. Win32 can send 0 when there is no such window.
#define ON_WM_KILLFOCUS()                                                                          \
    {                                                                                              \
        WM_KILLFOCUS, 0, 0, 0,                                                                     \
            AFX_MSG_CALL(_this->OnKillFocus(CWnd::FromHandle(reinterpret_cast<HWND>(_wParam)));    \
                         return TRUE;)                                                             \
    }                                                                                              \
    ,
// Win32 sends WM_NCDESTROY after WM_DESTROY, when the child windows are already gone. Work that
// needs the children belongs in OnDestroy; letting go of what is tied to the window handle belongs
// here.
#define ON_WM_NCDESTROY()                                                                          \
    { WM_NCDESTROY, 0, 0, 0, AFX_MSG_CALL(_this->OnNcDestroy(); return TRUE;) }                    \
    ,
// void OnSize(UINT type, int cx, int cy).
#define ON_WM_SIZE()                                                                               \
    {                                                                                              \
        WM_SIZE, 0, 0, 0,                                                                          \
            AFX_MSG_CALL(_this->OnSize(static_cast<UINT>(_wParam),                                 \
                                       LOWORD(static_cast<DWORD_PTR>(_lParam)),                    \
                                       HIWORD(static_cast<DWORD_PTR>(_lParam)));                   \
                         return TRUE;)                                                             \
    }                                                                                              \
    ,
// BOOL OnEraseBkgnd(CDC*).
#define ON_WM_ERASEBKGND()                                                                         \
    {                                                                                              \
        WM_ERASEBKGND, 0, 0, 0,                                                                    \
            AFX_MSG_CALL(*_result =                                                                \
                             _this->OnEraseBkgnd(CDC::FromHandle(reinterpret_cast<HDC>(_wParam))); \
                         return TRUE;)                                                             \
    }                                                                                              \
    ,
// void OnActivate(UINT state, CWnd* pOther, BOOL minimized).
#define ON_WM_ACTIVATE()                                                                           \
    {                                                                                              \
        WM_ACTIVATE, 0, 0, 0,                                                                      \
            AFX_MSG_CALL(_this->OnActivate(static_cast<UINT>(LOWORD(_wParam)),                     \
                                           CWnd::FromHandle(reinterpret_cast<HWND>(_lParam)),      \
                                           static_cast<BOOL>(HIWORD(_wParam)));                    \
                         return TRUE;)                                                             \
    }                                                                                              \
    ,
// void OnSettingChange(UINT flags, LPCTSTR section).
#define ON_WM_SETTINGCHANGE()                                                                      \
    {                                                                                              \
        WM_SETTINGCHANGE, 0, 0, 0,                                                                 \
            AFX_MSG_CALL(_this->OnSettingChange(static_cast<UINT>(_wParam),                        \
                                                reinterpret_cast<LPCTSTR>(_lParam));               \
                         return TRUE;)                                                             \
    }                                                                                              \
    ,
// void OnLButtonDown/Up/DblClk(UINT flags, CPoint point).
#define AFX_ON_MOUSE(message, fn)                                                                  \
    {                                                                                              \
        message, 0, 0, 0,                                                                          \
            AFX_MSG_CALL(_this->fn(static_cast<UINT>(_wParam),                                     \
                                   CPoint(GET_X_LPARAM(_lParam), GET_Y_LPARAM(_lParam)));          \
                         return TRUE;)                                                             \
    }                                                                                              \
    ,
// The handler's name is fixed by the macro, so the class must have an OnLButtonDown that accepts a
// UINT and a CPoint. The flags are the whole wParam, narrowed to UINT.
#define ON_WM_LBUTTONDOWN() AFX_ON_MOUSE(WM_LBUTTONDOWN, OnLButtonDown)
// While a window holds the mouse capture, the button can be released outside it, so the point may
// be negative. AFX_ON_MOUSE reads the words as signed for this: a low word of 0xFFFD arrives as x
// = -3.
#define ON_WM_LBUTTONUP() AFX_ON_MOUSE(WM_LBUTTONUP, OnLButtonUp)
// Win32 sends this in place of the second WM_LBUTTONDOWN, and only to windows whose class has
// CS_DBLCLKS. A double click then arrives as down, up, double click, up, so code that must see
// each press needs this entry as well as ON_WM_LBUTTONDOWN.
#define ON_WM_LBUTTONDBLCLK() AFX_ON_MOUSE(WM_LBUTTONDBLCLK, OnLButtonDblClk)
// void OnTimer(UINT_PTR id).
#define ON_WM_TIMER()                                                                              \
    {                                                                                              \
        WM_TIMER, 0, 0, 0,                                                                         \
            AFX_MSG_CALL(_this->OnTimer(static_cast<UINT_PTR>(_wParam)); return TRUE;)             \
    }                                                                                              \
    ,
