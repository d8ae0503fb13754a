#include "user/ComboBox.h"

#include <algorithm>

#include "gdi/GdiInternal.h"
#include "user/UserInternal.h"

namespace ce {

namespace {

constexpr int kButtonWidth = 13;
constexpr std::size_t kDefaultLimit = 30000;

ComboState* StateOf(HWND hwnd) {
    return GetExtra<ComboState>(hwnd);
}

void NotifyParent(HWND hwnd, WORD code) {
    SendMessageW(GetParent(hwnd), WM_COMMAND,
                 MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(hwnd)), code),
                 reinterpret_cast<LPARAM>(hwnd));
}

char16_t Fold(char16_t c) {
    return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
}

int CompareNoCase(std::u16string_view a, std::u16string_view b) {
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        char16_t x = Fold(a[i]), y = Fold(b[i]);
        if (x != y) {
            return x < y ? -1 : 1;
        }
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

std::u16string TextArg(LPARAM lParam) {
    return lParam ? std::u16string(reinterpret_cast<LPCWSTR>(lParam)) : std::u16string();
}

LOGFONTW FontOf(HWND hwnd) {
    auto font = reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0));
    const LOGFONTW* lf = font ? GetFontInfo(font) : nullptr;
    return lf ? *lf : SystemLogFont();
}

int EditHeight(HWND hwnd) {
    return Driver().GetFontMetrics(FontOf(hwnd)).height + 8;
}

std::u16string TextOf(HWND hwnd) {
    int length = GetWindowTextLengthW(hwnd);
    std::u16string text(static_cast<std::size_t>(length), u'\0');
    if (length) {
        GetWindowTextW(hwnd, text.data(), length + 1);
    }
    return text;
}

void SetEditText(HWND hwnd, ComboState& st, std::u16string_view text) {
    std::u16string copy(text);
    DefWindowProcW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(copy.c_str()));
    st.selStart = st.selEnd = static_cast<DWORD>(copy.size());
    InvalidateRect(hwnd, nullptr, FALSE);
}

void FitHeight(HWND hwnd) {
    RECT r;
    GetWindowRect(hwnd, &r);
    SetWindowPos(hwnd, nullptr, 0, 0, r.right - r.left, EditHeight(hwnd),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void SetDropped(HWND hwnd, ComboState& st, bool dropped) {
    if (st.dropped == dropped) {
        return;
    }
    if (dropped) {
        NotifyParent(hwnd, CBN_DROPDOWN);
    }
    st.dropped = dropped;
    NotifyPeer(hwnd, PeerChange::Content, CBCONTENT_DROPPED, dropped);
    if (!dropped) {
        NotifyParent(hwnd, CBN_CLOSEUP);
    }
}

void Select(HWND hwnd, ComboState& st, int index) {
    st.curSel = index;
    NotifyPeer(hwnd, PeerChange::Content, CBCONTENT_SELECT, index);
}

void EditChanged(HWND hwnd) {
    NotifyParent(hwnd, CBN_EDITUPDATE);
    NotifyParent(hwnd, CBN_EDITCHANGE);
}

void TypeChar(HWND hwnd, ComboState& st, char16_t ch) {
    std::u16string text = TextOf(hwnd);
    std::size_t a = std::min<std::size_t>(std::min(st.selStart, st.selEnd), text.size());
    std::size_t b = std::min<std::size_t>(std::max(st.selStart, st.selEnd), text.size());
    if (ch == VK_BACK) {
        if (a == b && a > 0) {
            --a;
        }
        if (a == b) {
            return;
        }
        text.erase(a, b - a);
    } else {
        text.replace(a, b - a, 1, ch);
        ++a;
        if (!ComboIsEditTextAllowed(hwnd, text)) {
            MessageBeep(0);
            return;
        }
    }
    DefWindowProcW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    st.selStart = st.selEnd = static_cast<DWORD>(a);
    NotifyPeer(hwnd, PeerChange::Content, CBCONTENT_EDITSEL,
               MAKELPARAM(static_cast<WORD>(a), static_cast<WORD>(a)));
    InvalidateRect(hwnd, nullptr, FALSE);
    EditChanged(hwnd);
}

void MoveSelection(HWND hwnd, ComboState& st, int delta) {
    int count = static_cast<int>(st.items.size());
    if (count == 0) {
        return;
    }
    int next =
        st.curSel < 0 ? (delta > 0 ? 0 : count - 1) : std::clamp(st.curSel + delta, 0, count - 1);
    if (next == st.curSel) {
        return;
    }
    Select(hwnd, st, next);
    NotifyParent(hwnd, CBN_SELCHANGE);
    if (ComboState* again = StateOf(hwnd); again && next < static_cast<int>(again->items.size())) {
        SetEditText(hwnd, *again, again->items[static_cast<std::size_t>(next)].text);
    }
}

void Paint(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    if (!hdc) {
        return;
    }
    RECT client;
    GetClientRect(hwnd, &client);
    bool enabled = IsWindowEnabled(hwnd);
    FillRect(hdc, &client, GetSysColorBrush(enabled ? COLOR_WINDOW : COLOR_BTNFACE));
    FrameRect(hdc, &client, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    RECT button = ComboGetButtonRect(hwnd);
    FillRect(hdc, &button, GetSysColorBrush(COLOR_BTNFACE));
    int cx = (button.left + button.right) / 2, cy = (button.top + button.bottom) / 2;
    for (int i = 0; i < 4; ++i) {
        MoveToEx(hdc, cx - 3 + i, cy - 1 + i, nullptr);
        LineTo(hdc, cx + 4 - i, cy - 1 + i);
    }
    std::u16string text = TextOf(hwnd);
    RECT edit = ComboGetEditRect(hwnd);
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    DrawTextW(hdc, text.c_str(), static_cast<int>(text.size()), &edit,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    EndPaint(hwnd, &ps);
}

} // namespace

std::vector<std::u16string> ComboGetItems(HWND hwnd) {
    std::vector<std::u16string> out;
    if (ComboState* st = StateOf(hwnd)) {
        for (const auto& item : st->items) {
            out.push_back(item.text);
        }
    }
    return out;
}

RECT ComboGetEditRect(HWND hwnd) {
    RECT client{};
    GetClientRect(hwnd, &client);
    return {client.left + 3, client.top + 1,
            std::max(client.left + 3, client.right - 2 - kButtonWidth), client.bottom - 1};
}

RECT ComboGetButtonRect(HWND hwnd) {
    RECT client{};
    GetClientRect(hwnd, &client);
    return {client.right - 1 - kButtonWidth, client.top + 1, client.right - 1, client.bottom - 1};
}

int ComboGetDroppedHeight(HWND hwnd) {
    ComboState* st = StateOf(hwnd);
    return st ? st->droppedHeight : 0;
}

bool ComboIsEditTextAllowed(HWND hwnd, std::u16string_view text) {
    ComboState* st = StateOf(hwnd);
    if (!st) {
        return false;
    }
    std::size_t limit = st->limit > 0 ? static_cast<std::size_t>(st->limit) : kDefaultLimit;
    if (text.size() > limit) {
        return false;
    }
    if (GetWindowLongPtrW(hwnd, GWL_STYLE) & CBS_AUTOHSCROLL) {
        return true;
    }
    RECT edit = ComboGetEditRect(hwnd);
    return Driver().MeasureText(FontOf(hwnd), text).cx <= edit.right - edit.left;
}

bool ComboUserEdit(HWND hwnd, std::u16string_view text) {
    ComboState* st = StateOf(hwnd);
    if (!st || !ComboIsEditTextAllowed(hwnd, text)) {
        return false;
    }
    if (Window* w = FindWindowRecord(hwnd)) {
        w->text = std::u16string(text);
        st->selStart = st->selEnd = static_cast<DWORD>(text.size());
    }
    EditChanged(hwnd);
    return true;
}

void ComboUserSelect(HWND hwnd, int index) {
    ComboState* st = StateOf(hwnd);
    if (!st || index < 0 || index >= static_cast<int>(st->items.size())) {
        return;
    }
    Select(hwnd, *st, index);
    NotifyParent(hwnd, CBN_SELCHANGE);
    if ((st = StateOf(hwnd)) && index < static_cast<int>(st->items.size())) {
        SetEditText(hwnd, *st, st->items[static_cast<std::size_t>(index)].text);
    }
    if ((st = StateOf(hwnd))) {
        SetDropped(hwnd, *st, false);
    }
}

void ComboUserDropDown(HWND hwnd, bool dropped) {
    if (ComboState* st = StateOf(hwnd)) {
        SetDropped(hwnd, *st, dropped);
    }
}

LRESULT CALLBACK ComboBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    ComboState* st = StateOf(hwnd);
    if (!st && msg != WM_NCCREATE) {
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    int count = st ? static_cast<int>(st->items.size()) : 0;
    int index = static_cast<int>(static_cast<INT_PTR>(wParam));
    switch (msg) {
    case WM_NCCREATE: {
        auto state = std::make_unique<ComboState>();
        state->droppedHeight = reinterpret_cast<const CREATESTRUCTW*>(lParam)->cy;
        SetWindowExtra(hwnd, std::move(state));
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    case WM_CREATE:
        FitHeight(hwnd);
        return 0;
    case WM_SETFONT:
        DefWindowProcW(hwnd, msg, wParam, lParam);
        FitHeight(hwnd);
        return 0;
    case WM_SETTEXT: {
        LRESULT r = DefWindowProcW(hwnd, msg, wParam, lParam);
        st->selStart = st->selEnd = static_cast<DWORD>(GetWindowTextLengthW(hwnd));
        InvalidateRect(hwnd, nullptr, FALSE);
        return r;
    }
    case CB_ADDSTRING: {
        std::u16string text = TextArg(lParam);
        int at = count;
        if (GetWindowLongPtrW(hwnd, GWL_STYLE) & CBS_SORT) {
            at = 0;
            while (at < count &&
                   CompareNoCase(st->items[static_cast<std::size_t>(at)].text, text) <= 0) {
                ++at;
            }
        }
        st->items.insert(st->items.begin() + at, ComboItem{std::move(text), 0});
        if (st->curSel >= at) {
            ++st->curSel;
        }
        NotifyPeer(hwnd, PeerChange::Content, CBCONTENT_INSERT, at);
        return at;
    }
    case CB_INSERTSTRING: {
        int at = index == -1 ? count : index;
        if (at < 0 || at > count) {
            return CB_ERR;
        }
        st->items.insert(st->items.begin() + at, ComboItem{TextArg(lParam), 0});
        if (st->curSel >= at) {
            ++st->curSel;
        }
        NotifyPeer(hwnd, PeerChange::Content, CBCONTENT_INSERT, at);
        return at;
    }
    case CB_DELETESTRING:
        if (index < 0 || index >= count) {
            return CB_ERR;
        }
        st->items.erase(st->items.begin() + index);
        if (st->curSel == index) {
            st->curSel = -1;
        } else if (st->curSel > index) {
            --st->curSel;
        }
        NotifyPeer(hwnd, PeerChange::Content, CBCONTENT_DELETE, index);
        return static_cast<LRESULT>(st->items.size());
    case CB_GETCOUNT:
        return count;
    case CB_GETLBTEXT: {
        if (index < 0 || index >= count || !lParam) {
            return CB_ERR;
        }
        const std::u16string& text = st->items[static_cast<std::size_t>(index)].text;
        auto* buffer = reinterpret_cast<LPWSTR>(lParam);
        std::copy(text.begin(), text.end(), buffer);
        buffer[text.size()] = 0;
        return static_cast<LRESULT>(text.size());
    }
    case CB_GETLBTEXTLEN:
        if (index < 0 || index >= count) {
            return CB_ERR;
        }
        return static_cast<LRESULT>(st->items[static_cast<std::size_t>(index)].text.size());
    case CB_GETITEMDATA:
        if (index < 0 || index >= count) {
            return CB_ERR;
        }
        return st->items[static_cast<std::size_t>(index)].data;
    case CB_SETITEMDATA:
        if (index < 0 || index >= count) {
            return CB_ERR;
        }
        st->items[static_cast<std::size_t>(index)].data = lParam;
        return CB_OKAY;
    case CB_SETCURSEL:
        if (index < 0 || index >= count) {
            Select(hwnd, *st, -1);
            if (index == -1) {
                SetEditText(hwnd, *st, u"");
            }
            return CB_ERR;
        }
        Select(hwnd, *st, index);
        SetEditText(hwnd, *st, st->items[static_cast<std::size_t>(index)].text);
        return index;
    case CB_GETCURSEL:
        return st->curSel;
    case CB_RESETCONTENT:
        st->items.clear();
        st->curSel = -1;
        NotifyPeer(hwnd, PeerChange::Content, CBCONTENT_RESET, 0);
        SetEditText(hwnd, *st, u"");
        return CB_OKAY;
    case CB_FINDSTRINGEXACT: {
        std::u16string text = TextArg(lParam);
        int start = (index < -1 || index >= count) ? -1 : index;
        for (int step = 1; step <= count; ++step) {
            int i = (start + step) % count;
            if (CompareNoCase(st->items[static_cast<std::size_t>(i)].text, text) == 0) {
                return i;
            }
        }
        return CB_ERR;
    }
    case CB_SHOWDROPDOWN:
        SetDropped(hwnd, *st, wParam != 0);
        return TRUE;
    case CB_GETDROPPEDSTATE:
        return st->dropped;
    case CB_GETDROPPEDCONTROLRECT: {
        auto* r = reinterpret_cast<RECT*>(lParam);
        if (!r) {
            return CB_ERR;
        }
        GetWindowRect(hwnd, r);
        r->bottom = r->top + std::max<LONG>(st->droppedHeight, r->bottom - r->top);
        return TRUE;
    }
    case CB_GETITEMHEIGHT:
        if (index == -1) {
            return EditHeight(hwnd);
        }
        return Driver().GetFontMetrics(FontOf(hwnd)).height + 2;
    case CB_LIMITTEXT:
        st->limit = static_cast<int>(wParam);
        return TRUE;
    case CB_GETEDITSEL:
        if (wParam) {
            *reinterpret_cast<DWORD*>(wParam) = st->selStart;
        }
        if (lParam) {
            *reinterpret_cast<DWORD*>(lParam) = st->selEnd;
        }
        return static_cast<LRESULT>(
            MAKELONG(static_cast<WORD>(st->selStart), static_cast<WORD>(st->selEnd)));
    case CB_SETEDITSEL: {
        DWORD length = static_cast<DWORD>(GetWindowTextLengthW(hwnd));
        auto clampPos = [length](SHORT v) {
            return v < 0 ? length : std::min(static_cast<DWORD>(v), length);
        };
        st->selStart = clampPos(static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(lParam))));
        st->selEnd = clampPos(static_cast<SHORT>(HIWORD(static_cast<DWORD_PTR>(lParam))));
        NotifyPeer(hwnd, PeerChange::Content, CBCONTENT_EDITSEL,
                   MAKELPARAM(static_cast<WORD>(st->selStart), static_cast<WORD>(st->selEnd)));
        return TRUE;
    }
    case WM_GETDLGCODE: {
        LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
        auto* m = reinterpret_cast<const MSG*>(lParam);
        if (st->dropped && m && m->message == WM_KEYDOWN &&
            (m->wParam == VK_RETURN || m->wParam == VK_ESCAPE)) {
            code |= DLGC_WANTALLKEYS;
        }
        return code;
    }
    case WM_SETFOCUS:
        st->selStart = 0;
        st->selEnd = static_cast<DWORD>(GetWindowTextLengthW(hwnd));
        InvalidateRect(hwnd, nullptr, FALSE);
        NotifyParent(hwnd, CBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        SetDropped(hwnd, *st, false);
        InvalidateRect(hwnd, nullptr, FALSE);
        NotifyParent(hwnd, CBN_KILLFOCUS);
        return 0;
    case WM_KEYDOWN:
        switch (wParam) {
        case VK_RETURN:
        case VK_ESCAPE:
            SetDropped(hwnd, *st, false);
            return 0;
        case VK_F4:
            SetDropped(hwnd, *st, !st->dropped);
            return 0;
        case VK_DOWN:
            MoveSelection(hwnd, *st, 1);
            return 0;
        case VK_UP:
            MoveSelection(hwnd, *st, -1);
            return 0;
        default:
            return 0;
        }
    case WM_SYSKEYDOWN:
        // Alt+Down and Alt+Up open and close the list, as F4 does.
        if (wParam == VK_DOWN || wParam == VK_UP) {
            SetDropped(hwnd, *st, !st->dropped);
            return 0;
        }
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    case WM_CHAR:
        if (wParam == VK_BACK || wParam >= 0x20) {
            TypeChar(hwnd, *st, static_cast<char16_t>(wParam));
        }
        return 0;
    case WM_LBUTTONDOWN: {
        SetFocus(hwnd);
        if (GET_X_LPARAM(lParam) >= ComboGetButtonRect(hwnd).left) {
            if (ComboState* again = StateOf(hwnd)) {
                SetDropped(hwnd, *again, !again->dropped);
            }
        }
        return 0;
    }
    case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        Paint(hwnd);
        return 0;
    default:
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

} // namespace ce
