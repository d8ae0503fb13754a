// The shell's state: its windows, the input panel and the dialogs it has set up.
#pragma once

#include <map>

#include "shell/ShellCore.h"

namespace ce {

class ShellScreen {
  public:
    static ShellScreen& Instance();

    void Ensure();
    void Shutdown();
    HWND Strip() const { return IsWindow(m_strip) ? m_strip : nullptr; }
    HWND Panel() const { return IsWindow(m_panel) ? m_panel : nullptr; }
    bool SipUp() const { return m_sipUp; }
    void ShowSip(bool up);
    // SHInitDialog flags a dialog was set up with (0 for none).
    DWORD DialogFlags(HWND dialog) const;
    void SetDialogFlags(HWND dialog, DWORD flags);
    HWND CreateMenuBar(HWND owner, DWORD flags);

  private:
    ShellScreen() = default;
    void RegisterClasses();
    void OnChange(HWND hwnd, PeerChange what);
    void RepaintMenuBars();

    HWND m_strip = nullptr;
    HWND m_panel = nullptr;
    bool m_sipUp = false;
    bool m_registered = false;
    bool m_hooked = false;
    std::map<HWND, DWORD> m_dialogs;
};

} // namespace ce
