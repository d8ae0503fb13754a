/*
 * Keeps the shell's own windows (caption strip, input panel, menu bars) and ties them to the
 * program's windows. Ensure creates a missing strip or panel and installs one change hook; through
 * it OnChange passes focus and text changes to the panel and repaints the strip. Raising or
 * lowering the panel goes through ShowSip, which commits a pending syllable when lowering,
 * repaints the menu bars and notifies the top-level windows. The free functions are the outside
 * entrance to the single ShellScreen instance.
 */
#include "shell/ShellScreen.h"

#include <vector>

#include "shell/HoldGesture.h"
#include "shell/InputPanel.h"
#include "shell/ShellWindows.h"
#include "user/HoldHook.h"

namespace ce {

ShellScreen& ShellScreen::Instance() {
    static ShellScreen screen;
    return screen;
}

void ShellScreen::RegisterClasses() {
    // Shutdown leaves this flag set, since window classes outlive their windows and need
    // registering only once.
    if (m_registered) {
        return;
    }
    m_registered = true;
    const std::pair<LPCWSTR, WNDPROC> classes[] = {{kCaptionStripClass, CaptionStripProc},
                                                   {kMenuBarClass, MenuBarProc},
                                                   {kInputPanelClass, InputPanelProc}};
    for (auto [name, proc] : classes) {
        WNDCLASSW wc{};
        wc.lpfnWndProc = proc;
        wc.lpszClassName = name;
        RegisterClassW(&wc);
    }
}

void ShellScreen::Ensure() {
    RegisterClasses();
    // Set on each call, because Shutdown clears it while the change hook stays installed.
    SetHoldRecognizer(ShellRecognizeHold);
    if (!m_hooked) {
        m_hooked = true;
        // The lambda needs the hook it replaces, which is returned only by the call that installs
        // the lambda. So it captures a shared cell that is filled afterwards. m_hooked keeps a
        // later Ensure from chaining the hook to itself, which would run OnChange twice per
        // change.
        auto previous = std::make_shared<ChangeHook>();
        *previous = SetChangeHook([this, previous](HWND hwnd, PeerChange what) {
            if (*previous) {
                (*previous)(hwnd, what);
            }
            OnChange(hwnd, what);
        });
    }
    // Strip and Panel return null for a destroyed window too, so a lost one is created again here.
    if (!Strip()) {
        RECT r = ShellCaptionRect();
        m_strip =
            CreateWindowExW(WS_EX_TOPMOST, kCaptionStripClass, u"", WS_POPUP, r.left, r.top,
                            r.right - r.left, r.bottom - r.top, nullptr, nullptr, nullptr, nullptr);
        SetShellWindow(m_strip);
        ShowWindow(m_strip, SW_SHOWNA);
    }
    if (!Panel()) {
        RECT r = ShellSipRect();
        m_panel =
            CreateWindowExW(WS_EX_TOPMOST, kInputPanelClass, u"", WS_POPUP, r.left, r.top,
                            r.right - r.left, r.bottom - r.top, nullptr, nullptr, nullptr, nullptr);
        SetShellWindow(m_panel);
        // A panel recreated while it counts as up has to be shown here, since ShowSip returns
        // early when the state is unchanged.
        if (m_sipUp) {
            ShowWindow(m_panel, SW_SHOWNA);
        }
    }
}

void ShellScreen::Shutdown() {
    for (HWND hwnd : AllWindows()) {
        // Destroying a window also destroys those it owns, so a handle from the list may be gone
        // by the time it is reached.
        if (IsWindow(hwnd) && IsClass(hwnd, kMenuBarClass)) {
            DestroyWindow(hwnd);
        }
    }
    if (Strip()) {
        DestroyWindow(m_strip);
    }
    if (Panel()) {
        DestroyWindow(m_panel);
    }
    m_strip = m_panel = nullptr;
    m_sipUp = false;
    m_desktopKeyboard = false;
    SetHoldRecognizer(nullptr);
    m_dialogs.clear();
}

void ShellScreen::RequestSip(bool up) {
    // Only raising the panel is refused while the desktop keyboard is in use; a request to lower
    // it goes through.
    if (!(up && DesktopKeyboardInUse())) {
        ShowSip(up);
    }
}

void ShellScreen::UseDesktopKeyboard() {
    m_desktopKeyboard = true;
    m_keyboardSession = GetMainWindow();
    if (m_sipUp) {
        ShowSip(false);
    }
}

// The choice lasts for the session: while the main window it was made under is there.
bool ShellScreen::DesktopKeyboardInUse() const {
    // If there was no main window when the choice was made, the session is null and the choice
    // holds until a main window appears.
    return m_desktopKeyboard && m_keyboardSession == GetMainWindow() &&
           (!m_keyboardSession || IsWindow(m_keyboardSession));
}

void ShellScreen::ShowSip(bool up) {
    Ensure();
    if (m_sipUp == up) {
        return;
    }
    // The syllable is finished while the panel is still up, before any window hears of the change.
    if (!up) {
        if (InputPanel* panel = InputPanel::Of(m_panel)) {
            panel->Commit();
        }
    }
    // Set before the repaint and the messages below, so that whoever asks SipIsUp in response gets
    // the new state, and a nested call for the same state returns at once.
    m_sipUp = up;
    ShowWindow(m_panel, up ? SW_SHOWNA : SW_HIDE);
    if (up) {
        SetWindowPos(m_panel, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    RepaintMenuBars();
    // The program's windows hear of it as a settings change, as on the device.
    std::vector<HWND> tops;
    // Handles are collected first and messaged afterwards, because a handler may create or destroy
    // windows, which must not happen in the middle of the enumeration.
    EnumWindows(
        [](HWND hwnd, LPARAM lParam) -> BOOL {
            reinterpret_cast<std::vector<HWND>*>(lParam)->push_back(hwnd);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&tops));
    for (HWND top : tops) {
        SendMessageW(top, WM_SETTINGCHANGE, SPI_SETSIPINFO, 0);
    }
}

DWORD ShellScreen::DialogFlags(HWND dialog) const {
    auto it = m_dialogs.find(dialog);
    // Entries of destroyed dialogs stay in the map until the next SetDialogFlags, hence the
    // IsWindow test.
    return it != m_dialogs.end() && IsWindow(dialog) ? it->second : 0;
}

void ShellScreen::SetDialogFlags(HWND dialog, DWORD flags) {
    std::erase_if(m_dialogs, [](const auto& entry) { return !IsWindow(entry.first); });
    m_dialogs[dialog] = flags;
}

HWND ShellScreen::CreateMenuBar(HWND owner, DWORD flags) {
    // Also registers the menu bar class, without which the creation below would fail.
    Ensure();
    RECT r = ShellMenuBarRect();
    HWND bar =
        CreateWindowExW(WS_EX_TOPMOST, kMenuBarClass, u"", WS_POPUP, r.left, r.top,
                        r.right - r.left, r.bottom - r.top, owner, nullptr, nullptr, nullptr);
    if (!bar) {
        return nullptr;
    }
    SetShellWindow(bar);
    // Attached before the bar is shown, because painting and taps treat a bar without state as
    // having no button.
    auto state = std::make_unique<MenuBarState>();
    state->flags = flags;
    SetWindowExtra(bar, std::move(state));
    if (!(flags & SHCMBF_HIDDEN)) {
        ShowWindow(bar, SW_SHOWNA);
    }
    return bar;
}

void ShellScreen::OnChange(HWND hwnd, PeerChange what) {
    // The panel is told before shell windows are filtered out below, so it also hears of focus and
    // text changes in those.
    if (InputPanel* panel = InputPanel::Of(Panel())) {
        if (what == PeerChange::Focus) {
            panel->OnFocusChanged(hwnd);
        } else if (what == PeerChange::Text) {
            panel->OnTextChanged(hwnd);
        }
    }
    if (!Strip() || IsShellWindow(hwnd)) {
        return;
    }
    if (what == PeerChange::Activate || what == PeerChange::Text || what == PeerChange::Style ||
        what == PeerChange::Visible || what == PeerChange::Enabled) {
        InvalidateRect(m_strip, nullptr, TRUE);
    }
}

void ShellScreen::RepaintMenuBars() {
    for (HWND hwnd : AllWindows()) {
        if (IsClass(hwnd, kMenuBarClass)) {
            InvalidateRect(hwnd, nullptr, TRUE);
        }
    }
}

RECT ShellCaptionRect() {
    return {0, 0, SHELL_SCREEN_WIDTH, SHELL_CAPTION_HEIGHT};
}

RECT ShellMenuBarRect() {
    return {0, SHELL_SCREEN_HEIGHT - SHELL_MENUBAR_HEIGHT, SHELL_SCREEN_WIDTH, SHELL_SCREEN_HEIGHT};
}

RECT ShellSipRect() {
    int bottom = SHELL_SCREEN_HEIGHT - SHELL_MENUBAR_HEIGHT;
    return {0, bottom - SHELL_SIP_HEIGHT, SHELL_SCREEN_WIDTH, bottom};
}

RECT ShellDoneRect() {
    return {SHELL_SCREEN_WIDTH - 34, 4, SHELL_SCREEN_WIDTH - 4, SHELL_CAPTION_HEIGHT - 4};
}

void EnsureShell() {
    ShellScreen::Instance().Ensure();
}
void ShutdownShell() {
    ShellScreen::Instance().Shutdown();
}
HWND ShellCaptionStrip() {
    return ShellScreen::Instance().Strip();
}
HWND SipGetWindow() {
    return ShellScreen::Instance().Panel();
}
bool ShellIsButtonBar(HWND hwnd) {
    return IsClass(hwnd, kCaptionStripClass) || IsClass(hwnd, kMenuBarClass);
}

// Returns false and leaves both outputs untouched when the bar shows no button at the moment. The
// rectangle is in the bar's client coordinates.
bool ShellGetBarButton(HWND bar, std::u16string* name, RECT* rect) {
    if (!name || !rect) {
        return false;
    }
    if (IsClass(bar, kCaptionStripClass) && ShellShowsDone()) {
        *name = u"ok";
        *rect = ShellDoneRect();
        return true;
    }
    const MenuBarState* state = GetExtra<MenuBarState>(bar);
    if (IsClass(bar, kMenuBarClass) && state && !(state->flags & SHCMBF_HIDESIPBUTTON)) {
        *name = u"입력 패널";
        *rect = MenuBarSipButtonRect();
        return true;
    }
    return false;
}

bool SipIsWindow(HWND hwnd) {
    return IsClass(hwnd, kInputPanelClass);
}
bool SipIsUp() {
    return ShellScreen::Instance().SipUp();
}

std::vector<SipKey> SipGetKeys() {
    InputPanel* panel = InputPanel::Of(SipGetWindow());
    return panel ? panel->Keys() : std::vector<SipKey>();
}

void SipUserDesktopKey() {
    InputPanel* panel = InputPanel::Of(SipGetWindow());
    // The panel's own syllables reach the field as input-method text too.
    if (panel && panel->Delivering()) {
        return;
    }
    if (panel) {
        panel->Commit();
    }
    ShellScreen::Instance().UseDesktopKeyboard();
}

void SipUserTapOutside() {
    if (InputPanel* panel = InputPanel::Of(SipGetWindow())) {
        panel->Commit();
    }
}

HWND ShellCaptionWindow() {
    HWND hwnd = GetActiveWindow();
    while (hwnd && !IsShellWindow(hwnd)) {
        // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME, so the whole mask is compared; a
        // window with only a border does not count.
        if ((GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_CAPTION) == WS_CAPTION) {
            return hwnd;
        }
        hwnd = GetWindow(hwnd, GW_OWNER);
    }
    return nullptr;
}

// A dialog disabled by the modal box it waits for takes no input, its "ok" included.
bool ShellShowsDone() {
    HWND hwnd = ShellCaptionWindow();
    // When the caption shown belongs to an owner of the active window, the first comparison fails
    // and there is no "ok".
    return hwnd && hwnd == GetActiveWindow() && IsWindowEnabled(hwnd) &&
           (static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_EXSTYLE)) & WS_EX_CAPTIONOKBTN);
}

bool ShellUserPressDone() {
    if (!ShellShowsDone()) {
        return false;
    }
    // Posted, not sent: true means the command was queued, not that the dialog has handled it.
    return PostMessageW(ShellCaptionWindow(), WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

} // namespace ce
