// The clipboard's state in this process: who has it open, who owns it, and the blocks it
// holds. The text itself lives on the desktop's clipboard, through the driver.
#pragma once

#include "user/WinUser.h"

namespace ce {

class Clipboard {
  public:
    static Clipboard& Instance();

    bool Open(HWND owner);
    bool Close();
    bool Empty();
    HANDLE SetText(HANDLE data);
    HANDLE GetText();
    bool HasText();
    HWND OpenWindow() const { return m_open ? m_openWindow : nullptr; }
    HWND Owner() const { return m_owner; }

  private:
    Clipboard() = default;
    void FreeBlock(HANDLE& block);

    bool m_open = false;
    HWND m_openWindow = nullptr;
    HWND m_owner = nullptr;
    HANDLE m_given = nullptr;   // the last block SetClipboardData took
    HANDLE m_fetched = nullptr; // the block GetClipboardData made, valid while open
};

} // namespace ce
