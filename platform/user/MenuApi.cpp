// Popup menus.
#include "kernel/WinBase.h"
#include "user/PopupMenu.h"

using ce::PopupMenu;

HMENU CreatePopupMenu() {
    return PopupMenu::Create();
}

BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR id, LPCWSTR text) {
    PopupMenu* popup = PopupMenu::From(menu);
    if (popup == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (flags & MF_SEPARATOR) {
        popup->Append(0, MF_SEPARATOR, u"");
        return TRUE;
    }
    if (flags & ~(MF_GRAYED | MF_DISABLED)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    popup->Append(static_cast<UINT>(id), flags, text != nullptr ? text : u"");
    return TRUE;
}

DWORD EnableMenuItem(HMENU menu, UINT item, UINT flags) {
    PopupMenu* popup = PopupMenu::From(menu);
    const int index = popup != nullptr ? popup->Find(item, flags) : -1;
    if (index < 0) {
        return static_cast<DWORD>(-1);
    }
    PopupMenu::Item& entry = popup->Items()[static_cast<std::size_t>(index)];
    const DWORD previous = entry.flags & (MF_GRAYED | MF_DISABLED);
    entry.flags = (entry.flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    return previous;
}

int GetMenuItemCount(HMENU menu) {
    PopupMenu* popup = PopupMenu::From(menu);
    return popup != nullptr ? static_cast<int>(popup->Items().size()) : -1;
}

BOOL DestroyMenu(HMENU menu) {
    if (!PopupMenu::Destroy(menu)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, LPTPMPARAMS) {
    if (PopupMenu::From(menu) == nullptr || !IsWindow(owner)) {
        SetLastError(PopupMenu::From(menu) == nullptr ? ERROR_INVALID_HANDLE
                                                      : ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!(flags & TPM_NONOTIFY)) {
        SendMessageW(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0);
    }
    // The owner may have changed or destroyed the menu while it was being set up.
    PopupMenu* popup = PopupMenu::From(menu);
    if (popup == nullptr || !IsWindow(owner)) {
        return FALSE;
    }
    const std::vector<ce::MenuEntry> entries = popup->Entries();
    UINT id = ce::Driver().TrackPopupMenu(owner, POINT{x, y}, entries);
    // Only an enabled item can be chosen, whatever the driver answers.
    bool chosen = false;
    for (const ce::MenuEntry& entry : entries) {
        chosen = chosen || (id != 0 && !entry.separator && entry.enabled && entry.id == id);
    }
    if (!chosen) {
        id = 0;
    }
    if (flags & TPM_RETURNCMD) {
        return static_cast<BOOL>(id);
    }
    if (id == 0) {
        return FALSE;
    }
    PostMessageW(owner, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), 0), 0);
    return TRUE;
}
