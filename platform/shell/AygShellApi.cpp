// The Pocket PC shell's functions.
#include "shell/ShellScreen.h"
#include "shell/ShellWindows.h"

namespace ce {

namespace {

// Left, top and right are fixed at 0, 26 and 240; only the bottom edge moves, to the top of the
// panel when it is up and of the menu bar otherwise.
RECT VisibleDesktop() {
    RECT r{0, SHELL_CAPTION_HEIGHT, SHELL_SCREEN_WIDTH, ShellMenuBarRect().top};
    if (SipIsUp()) {
        r.bottom = ShellSipRect().top;
    }
    return r;
}

// Turns edges into the position and size SetWindowPos takes: {0, 26, 240, 320} becomes 240 x 294
// at y = 26.
void PlaceDialog(HWND dialog, const RECT& r) {
    SetWindowPos(dialog, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace

} // namespace ce

BOOL SHInitDialog(SHINITDLGINFO* info) {
    if (!info || !(info->dwMask & SHIDIM_FLAGS) || !IsWindow(info->hDlg)) {
        return FALSE;
    }
    auto& shell = ce::ShellScreen::Instance();
    shell.Ensure();
    HWND dialog = info->hDlg;
    DWORD flags = info->dwFlags;
    // SHHandleWMSettingChange reads these flags back to decide whether the dialog follows the
    // panel.
    shell.SetDialogFlags(dialog, flags);
    if (flags & SHIDIF_DONEBUTTON) {
        SetWindowLongPtrW(dialog, GWL_EXSTYLE,
                          GetWindowLongPtrW(dialog, GWL_EXSTYLE) |
                              static_cast<LONG_PTR>(WS_EX_CAPTIONOKBTN));
    }
    // Comes before the sizing, because VisibleDesktop asks whether the panel is up.
    if (flags & SHIDIF_SIPDOWN) {
        shell.ShowSip(false);
    }
    // When several size flags are set, the first match in this chain wins; with none of them the
    // dialog keeps its own place.
    if (flags & SHIDIF_FULLSCREENNOMENUBAR) {
        ce::PlaceDialog(dialog,
                        RECT{0, SHELL_CAPTION_HEIGHT, SHELL_SCREEN_WIDTH, SHELL_SCREEN_HEIGHT});
    } else if (flags & SHIDIF_SIZEDLGFULLSCREEN) {
        ce::PlaceDialog(
            dialog, RECT{0, SHELL_CAPTION_HEIGHT, SHELL_SCREEN_WIDTH, ce::ShellMenuBarRect().top});
    } else if (flags & SHIDIF_SIZEDLG) {
        ce::PlaceDialog(dialog, ce::VisibleDesktop());
    }
    return TRUE;
}

BOOL SHCreateMenuBar(SHMENUBARINFO* info) {
    if (!info || !IsWindow(info->hwndParent)) {
        return FALSE;
    }
    // Menu resources are not kept: a bar asked for with a toolbar id shows empty.
    HWND bar = ce::ShellScreen::Instance().CreateMenuBar(info->hwndParent, info->dwFlags);
    info->hwndMB = bar;
    return bar != nullptr;
}

// The class check keeps this call from destroying a window that is not a menu bar.
BOOL SHDestroyMenuBar(HWND menuBar) {
    if (!IsWindow(menuBar) || !ce::IsClass(menuBar, ce::kMenuBarClass)) {
        return FALSE;
    }
    return DestroyWindow(menuBar);
}

BOOL SHHandleWMActivate(HWND hwnd, WPARAM wParam, LPARAM, void* info, DWORD) {
    auto* sai = static_cast<SHACTIVATEINFO*>(info);
    if (!sai || sai->cbSize < sizeof(SHACTIVATEINFO) || !IsWindow(hwnd)) {
        return FALSE;
    }
    if (LOWORD(wParam) == WA_INACTIVE) {
        // The panel's state goes with the window and comes back with it.
        sai->fSipUp = ce::SipIsUp() ? 1 : 0;
        sai->fActive = 0;
        sai->fSipOnDeactivation = 1;
        return TRUE;
    }
    // A zeroed structure has fSipOnDeactivation at 0, so the first activation leaves the panel
    // alone. A second activation without a deactivation between them does so too, as fActive is
    // still 1.
    if (!sai->fActive && sai->fSipOnDeactivation) {
        ce::ShellScreen::Instance().RequestSip(sai->fSipUp != 0);
    }
    sai->fActive = 1;
    return TRUE;
}

// Unlike SHHandleWMActivate this accepts a null info: the dialog is still resized, only the
// panel's state is not noted.
BOOL SHHandleWMSettingChange(HWND hwnd, WPARAM wParam, LPARAM, void* info) {
    auto* sai = static_cast<SHACTIVATEINFO*>(info);
    if ((sai && sai->cbSize < sizeof(SHACTIVATEINFO)) || !IsWindow(hwnd)) {
        return FALSE;
    }
    if (wParam != SPI_SETSIPINFO) {
        return TRUE;
    }
    // An inactive window keeps the state saved when it was left, or the panel changes made for
    // another window would overwrite it.
    if (sai && sai->fActive) {
        sai->fSipUp = ce::SipIsUp() ? 1 : 0;
    }
    DWORD flags = ce::ShellScreen::Instance().DialogFlags(hwnd);
    // Only a dialog sized to the visible desktop follows the panel; full-screen ones stay.
    if ((flags & SHIDIF_SIZEDLG) &&
        !(flags & (SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_FULLSCREENNOMENUBAR))) {
        ce::PlaceDialog(hwnd, ce::VisibleDesktop());
    }
    return TRUE;
}

// Only the SIPF_ON bit counts. SIPF_OFF is zero, so flags without that bit ask for the panel to go
// down.
BOOL SipShowIM(DWORD flags) {
    ce::ShellScreen::Instance().RequestSip((flags & SIPF_ON) != 0);
    return TRUE;
}

BOOL SipGetInfo(SIPINFO* info) {
    if (!info || info->cbSize < sizeof(SIPINFO)) {
        return FALSE;
    }
    // Docked is reported whether the panel is up or down, and rcSipRect is filled in both cases;
    // SIPF_ON alone tells them apart.
    info->fdwFlags = SIPF_DOCKED | (ce::SipIsUp() ? SIPF_ON : SIPF_OFF);
    info->rcSipRect = ce::ShellSipRect();
    info->rcVisibleDesktop = ce::VisibleDesktop();
    info->dwImDataSize = 0;
    info->pvImData = nullptr;
    return TRUE;
}
