// The Pocket PC shell: full-screen dialogs, the Done button, the menu bar, the input panel.
#pragma once

#include "user/WinUser.h"

constexpr DWORD SHIDIM_FLAGS = 0x0001;
constexpr DWORD SHIDIF_DONEBUTTON = 0x0001;
constexpr DWORD SHIDIF_SIZEDLG = 0x0002;
constexpr DWORD SHIDIF_SIZEDLGFULLSCREEN = 0x0004;
constexpr DWORD SHIDIF_SIPDOWN = 0x0008;
constexpr DWORD SHIDIF_FULLSCREENNOMENUBAR = 0x0010;
constexpr DWORD SHIDIF_EMPTYMENU = 0x0020;
struct SHINITDLGINFO {
    DWORD dwMask;
    HWND hDlg;
    DWORD dwFlags;
};
BOOL SHInitDialog(SHINITDLGINFO* info);

constexpr DWORD SHCMBF_EMPTYBAR = 0x0001;
constexpr DWORD SHCMBF_HIDDEN = 0x0002;
constexpr DWORD SHCMBF_HIDESIPBUTTON = 0x0004;
struct SHMENUBARINFO {
    DWORD cbSize;
    HWND hwndParent;
    DWORD dwFlags;
    UINT nToolBarId;
    HINSTANCE hInstRes;
    int nBmpId;
    int cBmpImages;
    HWND hwndMB;
    COLORREF clrBk;
};
BOOL SHCreateMenuBar(SHMENUBARINFO* info);
BOOL SHDestroyMenuBar(HWND menuBar);
// Kept by a dialog for SHHandleWMActivate and SHHandleWMSettingChange.
struct SHACTIVATEINFO {
    DWORD cbSize;
    HWND hwndLastFocus;
    UINT fSipUp : 1;
    UINT fSipOnDeactivation : 1;
    UINT fActive : 1;
    UINT fReserved : 29;
};
BOOL SHHandleWMActivate(HWND hwnd, WPARAM wParam, LPARAM lParam, void* info, DWORD flags);
BOOL SHHandleWMSettingChange(HWND hwnd, WPARAM wParam, LPARAM lParam, void* info);

constexpr DWORD SIPF_OFF = 0x00000000;
constexpr DWORD SIPF_ON = 0x00000001;
constexpr DWORD SIPF_DOCKED = 0x00000002;
struct SIPINFO {
    DWORD cbSize;
    DWORD fdwFlags;
    RECT rcVisibleDesktop;
    RECT rcSipRect;
    DWORD dwImDataSize;
    void* pvImData;
};
// WM_SETTINGCHANGE's wParam when the input panel goes up or down.
constexpr WPARAM SPI_SETSIPINFO = 224;
BOOL SipShowIM(DWORD flags);
BOOL SipGetInfo(SIPINFO* info);

// Tap-and-hold: called on WM_LBUTTONDOWN, it returns once the stylus is lifted or moved (0)
// or has been held still while the ring of dots filled (GN_CONTEXTMENU). Without
// SHRG_RETURNCMD the gesture is also sent as WM_NOTIFY (NMRGINFO) to hwndClient, or with
// SHRG_NOTIFYPARENT to its parent.
constexpr DWORD SHRG_RETURNCMD = 0x00000001;
constexpr DWORD SHRG_NOTIFYPARENT = 0x00000002;
constexpr DWORD SHRG_LONGDELAY = 0x00000008;
constexpr DWORD SHRG_NOANIMATION = 0x00000010;
constexpr DWORD GN_CONTEXTMENU = 1000;
struct SHRGINFO {
    DWORD cbSize;
    HWND hwndClient;
    POINT ptDown; // client coordinates of hwndClient
    DWORD dwFlags;
};
struct NMRGINFO {
    NMHDR hdr;
    POINT ptAction; // screen coordinates
    DWORD dwItemSpec;
};
DWORD SHRecognizeGesture(SHRGINFO* info);

// The device screen: 240 x 320 with a 26-pixel caption strip and a 26-pixel menu bar.
constexpr int SHELL_SCREEN_WIDTH = 240;
constexpr int SHELL_SCREEN_HEIGHT = 320;
constexpr int SHELL_CAPTION_HEIGHT = 26;
constexpr int SHELL_MENUBAR_HEIGHT = 26;
constexpr int SHELL_SIP_HEIGHT = 80;
