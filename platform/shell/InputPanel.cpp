/*
 * Runs the on-screen keyboard: draws the keys, follows the stylus and sends text to the focused
 * window. A press is noted in OnLButtonDown and acted on in OnLButtonUp, through Press and mostly
 * Deliver, if the stylus lifts on the same key. m_composer holds the unfinished syllable and
 * m_target the window showing it, so Commit can finish it there after the focus has moved.
 * m_delivering marks the time when the panel itself is changing that window's text. Keys are known
 * by their index in a layout computed afresh from the client area.
 */
#include "shell/InputPanel.h"

#include "gdi/WinGdi.h"
#include "shell/ShellWindows.h"

namespace ce {

namespace {

constexpr COLORREF kPanelColor = RGB(214, 211, 206);
constexpr COLORREF kKeyColor = RGB(255, 255, 255);
constexpr COLORREF kFunctionKeyColor = RGB(236, 234, 230);
constexpr COLORREF kPressedColor = RGB(0, 64, 160);
constexpr COLORREF kFrameColor = RGB(128, 128, 128);
constexpr COLORREF kLabelColor = RGB(0, 0, 0);
constexpr COLORREF kPressedLabelColor = RGB(255, 255, 255);

POINT PointOf(LPARAM lParam) {
    // The macros give signed values, needed because a captured stylus can move left of or above
    // the panel.
    return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
}

HFONT LabelFont() {
    LOGFONTW lf{};
    lf.lfHeight = -11;
    lf.lfCharSet = DEFAULT_CHARSET;
    std::u16string face = u"System";
    face.copy(lf.lfFaceName, face.size());
    // The caller owns the font and has to delete it.
    return CreateFontIndirectW(&lf);
}

} // namespace

InputPanel* InputPanel::Of(HWND hwnd) {
    return hwnd ? GetExtra<InputPanel>(hwnd) : nullptr;
}

std::vector<InputPanelKey> InputPanel::Layout() const {
    RECT client{};
    GetClientRect(m_hwnd, &client);
    return InputPanelKeyboard::Layout(client);
}

// A key the stylus has slid off looks released though it is still m_down; Shift stays lit for as
// long as it is on.
bool InputPanel::ShowsPressed(const InputPanelKey& key, int index) const {
    return (index == m_down && m_inside) || (key.kind == SIPKEY_SHIFT && m_shift);
}

// Keeps Layout's order, so a position in this list is the same index that m_down uses.
std::vector<SipKey> InputPanel::Keys() const {
    std::vector<SipKey> out;
    std::vector<InputPanelKey> keys = Layout();
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const InputPanelKey& key = keys[i];
        out.push_back(SipKey{InputPanelKeyboard::Label(key, Hangul(), m_shift),
                             InputPanelKeyboard::Name(key, Hangul(), m_shift), key.rect,
                             ShowsPressed(key, static_cast<int>(i))});
    }
    return out;
}

void InputPanel::InvalidateKey(int index) {
    std::vector<InputPanelKey> keys = Layout();
    // The layout is new, so an index taken from an earlier one is checked against its size.
    if (index >= 0 && index < static_cast<int>(keys.size())) {
        InvalidateRect(m_hwnd, &keys[static_cast<std::size_t>(index)].rect, FALSE);
    }
}

void InputPanel::OnLButtonDown(POINT point) {
    m_down = InputPanelKeyboard::KeyAt(Layout(), point);
    // A press between keys leaves m_down negative, and the moves and release that follow are
    // ignored.
    m_inside = m_down >= 0;
    if (m_down < 0) {
        return;
    }
    // Capture brings the release here even when the stylus lifts outside the panel.
    SetCapture(m_hwnd);
    InvalidateKey(m_down);
}

void InputPanel::OnMouseMove(POINT point) {
    if (m_down < 0) {
        return;
    }
    bool inside = InputPanelKeyboard::KeyAt(Layout(), point) == m_down;
    // Repaints only when the stylus crosses the key's edge, not on each move.
    if (inside != m_inside) {
        m_inside = inside;
        InvalidateKey(m_down);
    }
}

void InputPanel::OnLButtonUp(POINT point) {
    int down = m_down;
    if (down < 0) {
        return;
    }
    std::vector<InputPanelKey> keys = Layout();
    bool inside = InputPanelKeyboard::KeyAt(keys, point) == down;
    // Cleared before the capture goes, so a WM_CAPTURECHANGED caused by the release finds no key
    // down and does nothing.
    m_down = -1;
    m_inside = false;
    if (GetCapture() == m_hwnd) {
        ReleaseCapture();
    }
    InvalidateKey(down);
    // True only if KeyAt found this index in keys, so the lookup below stays in range.
    if (inside) {
        Press(keys[static_cast<std::size_t>(down)]);
    }
}

// Losing the capture in mid-press cancels it: the key is redrawn as released and nothing is typed.
void InputPanel::OnCaptureChanged() {
    if (m_down >= 0) {
        int down = m_down;
        m_down = -1;
        m_inside = false;
        InvalidateKey(down);
    }
}

void InputPanel::SetShift(bool shift) {
    if (m_shift != shift) {
        m_shift = shift;
        InvalidateRect(m_hwnd, nullptr, FALSE);
    }
}

void InputPanel::Press(const InputPanelKey& key) {
    // The open syllable belongs to the old window; it is finished there first, so that this key
    // starts afresh in the new focus.
    if (m_target && m_target != GetFocus()) {
        Commit();
    }
    switch (key.kind) {
    case SIPKEY_CHAR: {
        // Read before Shift is dropped on the next line: Shift lasts for one character.
        char typed = InputPanelKeyboard::Typed(key, m_shift);
        SetShift(false);
        if (Hangul()) {
            HangulComposer::Step step = m_composer.Press(typed);
            Deliver(0, step.commit, step.preedit);
        } else {
            Deliver(0, std::u16string(1, static_cast<char16_t>(typed)), std::u16string());
        }
        break;
    }
    case SIPKEY_SPACE:
        // The finished syllable and the space go out in one delivery, in that order.
        Deliver(0, m_composer.Flush() + u" ", std::u16string());
        break;
    case SIPKEY_BACK:
        // While a syllable is open, Back removes one jamo of it: after "r" and "k" make 가, the
        // first Back leaves ㄱ, the second leaves nothing, and the third erases a character in the
        // window.
        if (m_composer.Backspace()) {
            Deliver(0, std::u16string(), m_composer.Preedit());
        } else {
            Deliver(1, std::u16string(), std::u16string());
        }
        break;
    case SIPKEY_SHIFT:
        SetShift(!m_shift);
        break;
    case SIPKEY_MODE:
        // The syllable is finished before the switch, or it would stay open with Latin keys
        // showing.
        Commit();
        m_latin = !m_latin;
        m_shift = false;
        InvalidateRect(m_hwnd, nullptr, FALSE);
        break;
    case SIPKEY_ENTER:
        // The text is delivered at once while Enter is queued, so the text arrives first.
        Commit();
        PostKey(VK_RETURN, u'\r');
        break;
    default:
        break;
    }
}

// Sends one change to the window: erase so many characters, add commit, then show preedit as the
// unfinished syllable.
void InputPanel::Deliver(int erase, const std::u16string& commit, const std::u16string& preedit) {
    // An open syllable stays with its window wherever the focus is; otherwise the focus gets the
    // text.
    HWND target = m_target ? m_target : GetFocus();
    if (!target || !IsWindow(target)) {
        // With no window to take it, the syllable is dropped, so that it cannot turn up later in
        // another one.
        m_composer.Reset();
        m_target = nullptr;
        return;
    }
    // Set only while a syllable is open; an empty preedit ends the tie to the window.
    m_target = preedit.empty() ? nullptr : target;
    // While this is set, Commit and OnTextChanged return at once, so a change caused by this
    // delivery cannot finish or reset the syllable.
    m_delivering = true;
    if (IWindowPeer* peer = GetPeer(target)) {
        peer->InputText(erase, commit, preedit);
    } else {
        // A window without a peer gets plain characters, erasures first. The preedit is not sent,
        // so a syllable shows there only once it is finished.
        for (int i = 0; i < erase; ++i) {
            SendMessageW(target, WM_CHAR, VK_BACK, 1);
        }
        for (char16_t c : commit) {
            SendMessageW(target, WM_CHAR, c, 1);
        }
    }
    m_delivering = false;
}

// Keys the panel presses reach the focus through the queue, as the keyboard's do, so the
// dialog manager sees them.
void InputPanel::PostKey(UINT vk, char16_t ch) {
    HWND target = GetFocus();
    if (!target) {
        target = GetActiveWindow();
    }
    if (!target) {
        return;
    }
    PostMessageW(target, WM_KEYDOWN, vk, 1);
    PostMessageW(target, WM_CHAR, ch, 1);
    // A repeat count of 1 with bits 30 and 31 set, as a key-up message carries: the key was down
    // and is being released.
    PostMessageW(target, WM_KEYUP, vk, static_cast<LPARAM>(0xC0000001));
}

void InputPanel::Commit() {
    if (m_delivering || !m_composer.Composing()) {
        return;
    }
    // Flush empties the composer, and the empty preedit then makes Deliver clear m_target.
    std::u16string text = m_composer.Flush();
    Deliver(0, text, std::u16string());
}

// The new focus may be null; the syllable is still finished in the window that held it.
void InputPanel::OnFocusChanged(HWND focus) {
    if (m_target && focus != m_target) {
        Commit();
    }
}

void InputPanel::OnTextChanged(HWND hwnd) {
    if (m_delivering || !m_target || hwnd != m_target) {
        return;
    }
    // Something else changed the text, so the syllable is dropped, not committed. The empty
    // delivery then takes the preedit off the window and clears m_target.
    m_composer.Reset();
    Deliver(0, std::u16string(), std::u16string());
}

void InputPanel::OnPaint() {
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(m_hwnd, &ps);
    if (!hdc) {
        return;
    }
    RECT client;
    GetClientRect(m_hwnd, &client);
    HBRUSH back = CreateSolidBrush(kPanelColor);
    FillRect(hdc, &client, back);
    DeleteObject(back);
    HBRUSH frame = CreateSolidBrush(kFrameColor);
    HFONT font = LabelFont();
    HGDIOBJ oldFont = SelectObject(hdc, font);
    SetBkMode(hdc, TRANSPARENT);
    std::vector<InputPanelKey> keys = Layout();
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const InputPanelKey& key = keys[i];
        // Starts a pixel in from the left and top, which leaves panel colour along those edges.
        RECT face{key.rect.left + 1, key.rect.top + 1, key.rect.right, key.rect.bottom};
        bool pressed = ShowsPressed(key, static_cast<int>(i));
        COLORREF color =
            pressed ? kPressedColor : (key.kind == SIPKEY_CHAR ? kKeyColor : kFunctionKeyColor);
        HBRUSH brush = CreateSolidBrush(color);
        FillRect(hdc, &face, brush);
        DeleteObject(brush);
        FrameRect(hdc, &face, frame);
        std::u16string label = InputPanelKeyboard::Label(key, Hangul(), m_shift);
        SetTextColor(hdc, pressed ? kPressedLabelColor : kLabelColor);
        DrawTextW(hdc, label.c_str(), static_cast<int>(label.size()), &face,
                  DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
    }
    // The font is deselected before it is deleted; the frame brush was shared by all the keys and
    // goes last.
    SelectObject(hdc, oldFont);
    DeleteObject(font);
    DeleteObject(frame);
    EndPaint(m_hwnd, &ps);
}

LRESULT CALLBACK InputPanelProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    InputPanel* panel = InputPanel::Of(hwnd);
    switch (msg) {
    case WM_NCCREATE:
        // The window holds the InputPanel from here on; panel was looked up before this, hence the
        // null checks below.
        SetWindowExtra(hwnd, std::make_unique<InputPanel>(hwnd));
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    case WM_MOUSEACTIVATE:
        // A tap must leave activation and focus where they are, since the focused window is the
        // one to receive the text.
        return MA_NOACTIVATE;
    case WM_LBUTTONDOWN:
        if (panel) {
            panel->OnLButtonDown(PointOf(lParam));
        }
        return 0;
    case WM_MOUSEMOVE:
        if (panel) {
            panel->OnMouseMove(PointOf(lParam));
        }
        return 0;
    case WM_LBUTTONUP:
        if (panel) {
            panel->OnLButtonUp(PointOf(lParam));
        }
        return 0;
    case WM_CAPTURECHANGED:
        if (panel) {
            panel->OnCaptureChanged();
        }
        return 0;
    case WM_ERASEBKGND:
        // OnPaint fills the whole client area itself.
        return 1;
    case WM_PAINT:
        if (panel) {
            panel->OnPaint();
            return 0;
        }
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    default:
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

} // namespace ce
