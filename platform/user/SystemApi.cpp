// Metrics, colours and message boxes of the device.
#include <unordered_map>

#include "gdi/GdiCore.h"
#include "user/UserInternal.h"

int GetSystemMetrics(int index) {
    switch (index) {
    case SM_CXSCREEN:
        return ce::kScreenWidth;
    case SM_CYSCREEN:
        return ce::kScreenHeight;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
        return 13;
    case SM_CYCAPTION:
        return 26;
    case SM_CXBORDER:
    case SM_CYBORDER:
        return 1;
    case SM_CXICON:
    case SM_CYICON:
        return 32;
    case SM_CXSMICON:
    case SM_CYSMICON:
        return 16;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
        return 4;
    default:
        return 0;
    }
}

DWORD GetSysColor(int index) {
    switch (index) {
    case COLOR_WINDOW:
    case COLOR_HIGHLIGHTTEXT:
    case COLOR_3DHILIGHT:
    case COLOR_STATIC:
        return RGB(255, 255, 255);
    case COLOR_WINDOWTEXT:
    case COLOR_BTNTEXT:
    case COLOR_STATICTEXT:
        return RGB(0, 0, 0);
    case COLOR_HIGHLIGHT:
        return RGB(0, 0, 128);
    case COLOR_BTNFACE:
        return RGB(192, 192, 192);
    case COLOR_BTNSHADOW:
    case COLOR_GRAYTEXT:
        return RGB(128, 128, 128);
    default:
        return RGB(0, 0, 0);
    }
}

// One brush a colour, made when first asked for and never deleted.
HBRUSH GetSysColorBrush(int index) {
    static std::unordered_map<int, HBRUSH> brushes;
    auto it = brushes.find(index);
    if (it != brushes.end()) {
        return it->second;
    }
    HBRUSH brush = ce::CreatePermanentBrush(GetSysColor(index));
    brushes.emplace(index, brush);
    return brush;
}

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
    std::u16string_view body = text ? std::u16string_view(text) : std::u16string_view();
    std::u16string_view title = caption ? std::u16string_view(caption) : u"Error";
    if (owner && !IsWindow(owner)) {
        owner = nullptr;
    }
    return ce::Driver().MessageBox(owner, body, title, type);
}

// The device has no sound here: a beep is silent.
BOOL MessageBeep(UINT) {
    return TRUE;
}
