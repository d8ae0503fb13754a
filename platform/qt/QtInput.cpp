/*
 * Translates Qt key events into posted key messages. PostKeyEvent first queues any change of Shift
 * or Control to a hidden window, whose procedure applies it, and then posts the key to the focused
 * or active window. Because both go through the queue, the modifier state changes in step with the
 * keys being handled.
 */
#include "qt/QtInput.h"

#include <QKeyEvent>

#include "user/WindowCore.h"

namespace ce {

namespace {

constexpr UINT kKeyStateMessage = WM_APP + 0x4B53;

LRESULT CALLBACK KeyStateProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // The state changes when this message is dispatched, not when Qt reports the key.
    if (msg == kKeyStateMessage) {
        SetKeyDown(int(wParam), lParam != 0);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// Shift and Control change in the queue, between the keys around them, so the dialog manager
// sees them as they were when each key came.
HWND KeyStateWindow() {
    static HWND window = nullptr;
    // The window is kept between calls and made again if it was destroyed; the class is registered
    // just once.
    if (window && IsWindow(window))
        return window;
    static bool registered = [] {
        WNDCLASSW wc{};
        wc.lpfnWndProc = KeyStateProc;
        wc.lpszClassName = u"CeQtKeyState";
        return RegisterClassW(&wc) != 0;
    }();
    (void)registered;
    window = CreateWindowExW(0, u"CeQtKeyState", u"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                             nullptr, nullptr);
    SetShellWindow(window);
    return window;
}

void PostKeyState(int vk, bool down) {
    // Holds what was last posted, which may be ahead of what has been handled. Comparing with it
    // queues changes only, so a held Shift is posted once.
    static bool state[2] = {false, false};
    bool& posted = state[vk == VK_SHIFT ? 0 : 1];
    if (posted == down)
        return;
    posted = down;
    PostMessageW(KeyStateWindow(), kKeyStateMessage, WPARAM(vk), down ? 1 : 0);
}

} // namespace

UINT VirtualKeyOf(const QKeyEvent& event) {
    int key = event.key();
    // Letter and digit codes equal their ASCII values, so Key_C gives 'A' + 2, which is 'C'.
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return UINT('A' + (key - Qt::Key_A));
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return UINT('0' + (key - Qt::Key_0));
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return UINT(0x70 + (key - Qt::Key_F1));
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VK_RETURN;
    case Qt::Key_Escape:
        return VK_ESCAPE;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as a key of its own; here it is Tab, and PostKeyEvent sets Shift for
    // it.
    case Qt::Key_Backtab:
        return VK_TAB;
    case Qt::Key_Backspace:
        return VK_BACK;
    case Qt::Key_Space:
        return VK_SPACE;
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Down:
        return VK_DOWN;
    case Qt::Key_PageUp:
        return VK_PRIOR;
    case Qt::Key_PageDown:
        return VK_NEXT;
    case Qt::Key_Home:
        return VK_HOME;
    case Qt::Key_End:
        return VK_END;
    case Qt::Key_Delete:
        return VK_DELETE;
    case Qt::Key_Insert:
        return VK_INSERT;
    case Qt::Key_Shift:
        return VK_SHIFT;
    case Qt::Key_Control:
        return VK_CONTROL;
    default:
        return 0;
    }
}

void PostKeyEvent(const QKeyEvent& event, bool press) {
    Qt::KeyboardModifiers mods = event.modifiers();
    UINT vk = VirtualKeyOf(event);
    bool shift = (mods & Qt::ShiftModifier) != 0 || event.key() == Qt::Key_Backtab;
    bool control = (mods & Qt::ControlModifier) != 0;
    // For the modifier's own key, press decides, whatever the event's flags say.
    if (vk == VK_SHIFT)
        shift = press;
    if (vk == VK_CONTROL)
        control = press;
    PostKeyState(VK_SHIFT, shift);
    PostKeyState(VK_CONTROL, control);
    // The modifier changes above are posted even when no window can take the key.
    HWND target = GetFocus();
    if (!target)
        target = GetActiveWindow();
    if (!target)
        return;
    if (!press) {
        if (vk)
            PostMessageW(target, WM_KEYUP, vk, LPARAM(0xC0000001));
        return;
    }
    if (vk)
        PostMessageW(target, WM_KEYDOWN, vk, event.isAutoRepeat() ? LPARAM(0x40000001) : 1);
    // Text is sent even for a key without a virtual-key code. Ctrl+C yields U+0003, which is
    // dropped, while Return, Tab, Backspace and Escape pass. A character outside the BMP goes out
    // as two WM_CHAR messages, one per surrogate.
    const QString text = event.text();
    for (QChar c : text) {
        char16_t u = c.unicode();
        if (u < 0x20 && u != u'\r' && u != u'\t' && u != u'\b' && u != 0x1B)
            continue;
        if (u == 0x7F)
            continue;
        PostMessageW(target, WM_CHAR, WPARAM(u), 1);
    }
}

} // namespace ce
