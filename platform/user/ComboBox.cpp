/*
 * Runs a combo box whose state object is found from its window handle, whether a call comes in as
 * a window message or through the Combo functions at the end. The object keeps the items,
 * selection and drop state, but the edit text lives in the window record, so it is read back with
 * GetWindowTextW and mostly written by handing WM_SETTEXT to DefWindowProcW. List, selection and
 * drop changes are passed on through NotifyPeer, and user actions also send CBN_ codes to the
 * parent. The parent can destroy the window inside such a notification, so the selection paths
 * save the handle and look the object up again.
 */
#include "user/ComboBox.h"

#include <algorithm>

#include "gdi/GdiCore.h"
#include "user/UserInternal.h"

namespace ce {

namespace {

constexpr int kButtonWidth = 13;
constexpr std::size_t kDefaultLimit = 30000;

// SendMessageW returns only after the parent has handled the code, so by then the list may have
// changed or the combo box may be gone.
void NotifyParent(HWND hwnd, WORD code) {
    SendMessageW(GetParent(hwnd), WM_COMMAND,
                 MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(hwnd)), code),
                 reinterpret_cast<LPARAM>(hwnd));
}

// Folds only ASCII letters; anything else, accented letters included, is compared by its exact
// code unit.
char16_t Fold(char16_t c) {
    return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
}

// When one text is a prefix of the other, the shorter sorts first: "Bar" against "bars" matches
// for three units and then gives -1.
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

// The height of the closed control: the font's height plus 8, so a font 13 high gives 21.
int EditHeight(HWND hwnd) {
    return Driver().GetFontMetrics(FontOf(hwnd)).height + 8;
}

std::u16string TextOf(HWND hwnd) {
    int length = GetWindowTextLengthW(hwnd);
    // GetWindowTextW counts the terminator in its size, hence length + 1; that NUL lands on the
    // string's own terminator, which sits just past the sized text.
    std::u16string text(static_cast<std::size_t>(length), u'\0');
    if (length) {
        GetWindowTextW(hwnd, text.data(), length + 1);
    }
    return text;
}

// Only the height changes: SWP_NOMOVE makes the zero position ignored, and the current width is
// passed back in.
void FitHeight(HWND hwnd) {
    RECT r;
    GetWindowRect(hwnd, &r);
    SetWindowPos(hwnd, nullptr, 0, 0, r.right - r.left, EditHeight(hwnd),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Callers store the new text first, so a parent that reads it on either code sees the edited
// value.
void EditChanged(HWND hwnd) {
    NotifyParent(hwnd, CBN_EDITUPDATE);
    NotifyParent(hwnd, CBN_EDITCHANGE);
}

} // namespace

ComboBox* ComboBox::From(HWND hwnd) {
    return GetExtra<ComboBox>(hwnd);
}

LRESULT CALLBACK ComboBox::WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE) {
        // The creation height is that of the opened list, and it has to be saved here because
        // WM_CREATE shrinks the window to the edit field.
        const int droppedHeight = reinterpret_cast<const CREATESTRUCTW*>(lParam)->cy;
        SetWindowExtra(hwnd, std::make_unique<ComboBox>(hwnd, droppedHeight));
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    ComboBox* self = From(hwnd);
    // Messages that arrive while no ComboBox is attached, such as those before WM_NCCREATE, get
    // default handling.
    if (self == nullptr) {
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    return self->OnMessage(msg, wParam, lParam);
}

LRESULT ComboBox::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    // Going through INT_PTR keeps the sign, so a -1 sent as a WPARAM is -1 again here.
    const int index = static_cast<int>(static_cast<INT_PTR>(wParam));
    switch (msg) {
    case WM_CREATE:
        FitHeight(m_hwnd);
        return 0;
    case WM_SETFONT:
        // The font has to be stored first, because FitHeight measures with whatever WM_GETFONT
        // returns.
        DefWindowProcW(m_hwnd, msg, wParam, lParam);
        FitHeight(m_hwnd);
        return 0;
    case WM_SETTEXT:
        return OnSetText(wParam, lParam);

    // The list.
    case CB_ADDSTRING:
        return OnAddString(TextArg(lParam));
    case CB_INSERTSTRING:
        return OnInsertString(index, TextArg(lParam));
    case CB_DELETESTRING:
        return OnDeleteString(index);
    case CB_GETCOUNT:
        return Count();
    case CB_GETLBTEXT:
        return OnGetLbText(index, reinterpret_cast<LPWSTR>(lParam));
    case CB_GETLBTEXTLEN:
        return ValidIndex(index) ? static_cast<LRESULT>(TextAt(index).size()) : CB_ERR;
    case CB_GETITEMDATA:
        return ValidIndex(index) ? m_items[static_cast<std::size_t>(index)].data : CB_ERR;
    case CB_SETITEMDATA:
        if (!ValidIndex(index)) {
            return CB_ERR;
        }
        m_items[static_cast<std::size_t>(index)].data = lParam;
        return CB_OKAY;
    case CB_SETCURSEL:
        return OnSetCurSel(index);
    case CB_GETCURSEL:
        return m_curSel;
    case CB_RESETCONTENT:
        return OnResetContent();
    case CB_FINDSTRINGEXACT:
        return OnFindStringExact(index, TextArg(lParam));
    case CB_SHOWDROPDOWN:
        SetDropped(wParam != 0);
        return TRUE;
    case CB_GETDROPPEDSTATE:
        return m_dropped;
    case CB_GETDROPPEDCONTROLRECT:
        return OnGetDroppedControlRect(reinterpret_cast<RECT*>(lParam));
    case CB_GETITEMHEIGHT:
        // Index -1 asks for the closed control's height, and any other index for the height of a
        // list row; with a font 13 high these are 21 and 15.
        return index == -1 ? EditHeight(m_hwnd)
                           : Driver().GetFontMetrics(FontOf(m_hwnd)).height + 2;

    // The edit field.
    case CB_LIMITTEXT:
        m_limit = static_cast<int>(wParam);
        return TRUE;
    case CB_GETEDITSEL:
        return OnGetEditSel(reinterpret_cast<DWORD*>(wParam), reinterpret_cast<DWORD*>(lParam));
    case CB_SETEDITSEL:
        return OnSetEditSel(lParam);

    // Input and painting.
    case WM_GETDLGCODE:
        return OnGetDlgCode(reinterpret_cast<const MSG*>(lParam));
    case WM_SETFOCUS:
        OnSetFocus();
        return 0;
    case WM_KILLFOCUS:
        OnKillFocus();
        return 0;
    case WM_KEYDOWN:
        OnKeyDown(wParam);
        return 0;
    case WM_SYSKEYDOWN:
        // Alt+Down and Alt+Up open and close the list, as F4 does.
        if (wParam == VK_DOWN || wParam == VK_UP) {
            SetDropped(!m_dropped);
            return 0;
        }
        return DefWindowProcW(m_hwnd, msg, wParam, lParam);
    case WM_CHAR:
        // Control characters such as Enter, Tab and Escape fall below 0x20 and are dropped here;
        // Backspace is the one let through.
        if (wParam == VK_BACK || wParam >= 0x20) {
            TypeChar(static_cast<char16_t>(wParam));
        }
        return 0;
    case WM_LBUTTONDOWN:
        OnButtonDown(GET_X_LPARAM(lParam));
        return 0;
    case WM_ENABLE:
        InvalidateRect(m_hwnd, nullptr, FALSE);
        return 0;
    case WM_ERASEBKGND:
        // Nonzero reports the background as erased; OnPaint fills the whole client area itself, so
        // erasing first would only flicker.
        return 1;
    case WM_PAINT:
        OnPaint();
        return 0;
    default:
        return DefWindowProcW(m_hwnd, msg, wParam, lParam);
    }
}

LRESULT ComboBox::OnSetText(WPARAM wParam, LPARAM lParam) {
    LRESULT r = DefWindowProcW(m_hwnd, WM_SETTEXT, wParam, lParam);
    m_selStart = m_selEnd = static_cast<DWORD>(GetWindowTextLengthW(m_hwnd));
    InvalidateRect(m_hwnd, nullptr, FALSE);
    return r;
}

void ComboBox::InsertAt(int at, std::u16string text) {
    m_items.insert(m_items.begin() + at, Item{std::move(text), 0});
    // Keeps the selection on the same item: with item 2 selected, an insert at 1 moves it to 3.
    // With no selection, -1 is below every valid position and stays.
    if (m_curSel >= at) {
        ++m_curSel;
    }
    NotifyPeer(m_hwnd, PeerChange::Content, CBCONTENT_INSERT, at);
}

int ComboBox::OnAddString(std::u16string text) {
    int at = Count();
    if (GetWindowLongPtrW(m_hwnd, GWL_STYLE) & CBS_SORT) {
        at = 0;
        // Using <= puts a new item after its equals: adding "b" to "a", "B", "c" yields index 2.
        while (at < Count() && CompareNoCase(TextAt(at), text) <= 0) {
            ++at;
        }
    }
    InsertAt(at, std::move(text));
    return at;
}

int ComboBox::OnInsertString(int index, std::u16string text) {
    // -1 appends. The given position is used even in a CBS_SORT list, since only OnAddString
    // sorts.
    int at = index == -1 ? Count() : index;
    if (at < 0 || at > Count()) {
        return CB_ERR;
    }
    InsertAt(at, std::move(text));
    return at;
}

LRESULT ComboBox::OnDeleteString(int index) {
    if (!ValidIndex(index)) {
        return CB_ERR;
    }
    m_items.erase(m_items.begin() + index);
    // Deleting the selected item leaves no selection, while deleting an earlier one shifts the
    // index down so that it still names the same item. The edit text is untouched either way.
    if (m_curSel == index) {
        m_curSel = -1;
    } else if (m_curSel > index) {
        --m_curSel;
    }
    NotifyPeer(m_hwnd, PeerChange::Content, CBCONTENT_DELETE, index);
    return static_cast<LRESULT>(m_items.size());
}

// The caller's buffer must hold the text plus a NUL, which is one more than CB_GETLBTEXTLEN
// reports.
LRESULT ComboBox::OnGetLbText(int index, LPWSTR buffer) const {
    if (!ValidIndex(index) || !buffer) {
        return CB_ERR;
    }
    const std::u16string& text = TextAt(index);
    std::copy(text.begin(), text.end(), buffer);
    buffer[text.size()] = 0;
    return static_cast<LRESULT>(text.size());
}

int ComboBox::OnSetCurSel(int index) {
    // Any invalid index clears the selection, but only -1 also empties the edit field. Both return
    // CB_ERR, so for -1 that value does not mean the call had no effect. No CBN_SELCHANGE is sent
    // from here.
    if (!ValidIndex(index)) {
        Select(-1);
        if (index == -1) {
            SetEditText(u"");
        }
        return CB_ERR;
    }
    Select(index);
    SetEditText(TextAt(index));
    return index;
}

LRESULT ComboBox::OnResetContent() {
    m_items.clear();
    m_curSel = -1;
    NotifyPeer(m_hwnd, PeerChange::Content, CBCONTENT_RESET, 0);
    SetEditText(u"");
    return CB_OKAY;
}

int ComboBox::OnFindStringExact(int index, std::u16string_view text) const {
    const int count = Count();
    // The search begins after the given item and wraps, testing that item last: with 4 items and
    // index 2 the order is 3, 0, 1, 2. An index out of range starts at item 0, and an empty list
    // never reaches the modulo.
    const int start = (index < -1 || index >= count) ? -1 : index;
    for (int step = 1; step <= count; ++step) {
        int i = (start + step) % count;
        if (CompareNoCase(TextAt(i), text) == 0) {
            return i;
        }
    }
    return CB_ERR;
}

LRESULT ComboBox::OnGetDroppedControlRect(RECT* rect) const {
    if (!rect) {
        return CB_ERR;
    }
    GetWindowRect(m_hwnd, rect);
    // The rectangle starts at the control's top and is never shorter than the closed control:
    // created 120 high and shrunk to 21, it reports 120.
    rect->bottom = rect->top + std::max<LONG>(m_droppedHeight, rect->bottom - rect->top);
    return TRUE;
}

LRESULT ComboBox::OnGetEditSel(DWORD* start, DWORD* end) const {
    if (start) {
        *start = m_selStart;
    }
    if (end) {
        *end = m_selEnd;
    }
    // The packed result keeps only the low 16 bits of each position; the two pointers receive the
    // full values.
    return static_cast<LRESULT>(
        MAKELONG(static_cast<WORD>(m_selStart), static_cast<WORD>(m_selEnd)));
}

LRESULT ComboBox::OnSetEditSel(LPARAM lParam) {
    DWORD length = static_cast<DWORD>(GetWindowTextLengthW(m_hwnd));
    // A negative position means the end of the text and larger ones are cut to it: for 5
    // characters, the pair 0 and -1 selects 0 to 5, and 9 becomes 5.
    auto clampPos = [length](SHORT v) {
        return v < 0 ? length : std::min(static_cast<DWORD>(v), length);
    };
    m_selStart = clampPos(static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(lParam))));
    m_selEnd = clampPos(static_cast<SHORT>(HIWORD(static_cast<DWORD_PTR>(lParam))));
    NotifyPeer(m_hwnd, PeerChange::Content, CBCONTENT_EDITSEL,
               MAKELPARAM(static_cast<WORD>(m_selStart), static_cast<WORD>(m_selEnd)));
    return TRUE;
}

LRESULT ComboBox::OnGetDlgCode(const MSG* msg) const {
    LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    // Enter and Escape are claimed only while the list is open, so that they close it in
    // OnKeyDown; otherwise the dialog manager may use them for its default and Cancel buttons.
    if (m_dropped && msg && msg->message == WM_KEYDOWN &&
        (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE)) {
        code |= DLGC_WANTALLKEYS;
    }
    return code;
}

void ComboBox::OnSetFocus() {
    // Gaining the focus selects the whole text, so the next typed character replaces it.
    m_selStart = 0;
    m_selEnd = static_cast<DWORD>(GetWindowTextLengthW(m_hwnd));
    InvalidateRect(m_hwnd, nullptr, FALSE);
    NotifyParent(m_hwnd, CBN_SETFOCUS);
}

void ComboBox::OnKillFocus() {
    // Closing the list notifies the parent, which may end the window, so the steps after
    // SetDropped use this copy and no members.
    HWND hwnd = m_hwnd;
    SetDropped(false);
    InvalidateRect(hwnd, nullptr, FALSE);
    NotifyParent(hwnd, CBN_KILLFOCUS);
}

void ComboBox::OnKeyDown(WPARAM key) {
    switch (key) {
    case VK_RETURN:
    case VK_ESCAPE:
        SetDropped(false);
        break;
    case VK_F4:
        SetDropped(!m_dropped);
        break;
    case VK_DOWN:
        MoveSelection(1);
        break;
    case VK_UP:
        MoveSelection(-1);
        break;
    default:
        break;
    }
}

void ComboBox::OnButtonDown(int x) {
    HWND hwnd = m_hwnd;
    SetFocus(hwnd);
    // The focus change may have ended the window.
    if (x >= ComboGetButtonRect(hwnd).left) {
        if (ComboBox* self = From(hwnd)) {
            self->SetDropped(!self->m_dropped);
        }
    }
}

void ComboBox::OnPaint() {
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(m_hwnd, &ps);
    if (!hdc) {
        return;
    }
    RECT client;
    GetClientRect(m_hwnd, &client);
    bool enabled = IsWindowEnabled(m_hwnd);
    FillRect(hdc, &client, GetSysColorBrush(enabled ? COLOR_WINDOW : COLOR_BTNFACE));
    FrameRect(hdc, &client, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    RECT button = ComboGetButtonRect(m_hwnd);
    FillRect(hdc, &button, GetSysColorBrush(COLOR_BTNFACE));
    int cx = (button.left + button.right) / 2, cy = (button.top + button.bottom) / 2;
    // Draws a downward arrow in four rows. LineTo leaves out its end point, so the rows are 7, 5,
    // 3 and 1 pixels wide.
    for (int i = 0; i < 4; ++i) {
        MoveToEx(hdc, cx - 3 + i, cy - 1 + i, nullptr);
        LineTo(hdc, cx + 4 - i, cy - 1 + i);
    }
    std::u16string text = TextOf(m_hwnd);
    RECT edit = ComboGetEditRect(m_hwnd);
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    DrawTextW(hdc, text.c_str(), static_cast<int>(text.size()), &edit,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    EndPaint(m_hwnd, &ps);
}

void ComboBox::SetEditText(std::u16string_view text) {
    // A string_view need not end in NUL, but WM_SETTEXT reads up to one, so the text is copied
    // into a string first.
    std::u16string copy(text);
    DefWindowProcW(m_hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(copy.c_str()));
    m_selStart = m_selEnd = static_cast<DWORD>(copy.size());
    InvalidateRect(m_hwnd, nullptr, FALSE);
}

void ComboBox::SetDropped(bool dropped) {
    // Asking for the current state does nothing, so repeated calls send no second CBN_DROPDOWN or
    // CBN_CLOSEUP.
    if (m_dropped == dropped) {
        return;
    }
    // CBN_DROPDOWN goes out before the state changes, which lets the parent fill the list before
    // it opens; CBN_CLOSEUP follows once the list is closed.
    if (dropped) {
        NotifyParent(m_hwnd, CBN_DROPDOWN);
    }
    m_dropped = dropped;
    NotifyPeer(m_hwnd, PeerChange::Content, CBCONTENT_DROPPED, dropped);
    if (!dropped) {
        NotifyParent(m_hwnd, CBN_CLOSEUP);
    }
}

void ComboBox::Select(int index) {
    m_curSel = index;
    NotifyPeer(m_hwnd, PeerChange::Content, CBCONTENT_SELECT, index);
}

void ComboBox::TypeChar(char16_t ch) {
    std::u16string text = TextOf(m_hwnd);
    // The stored selection may run backwards or reach past a text that has since shrunk, so it is
    // ordered and cut to give a <= b <= text.size().
    std::size_t a = std::min<std::size_t>(std::min(m_selStart, m_selEnd), text.size());
    std::size_t b = std::min<std::size_t>(std::max(m_selStart, m_selEnd), text.size());
    if (ch == VK_BACK) {
        // Without a selection, Backspace takes in the character to the left: "abcd" with the caret
        // at 2 becomes "acd" with the caret at 1. At the start of the text there is nothing to
        // delete and nobody is notified.
        if (a == b && a > 0) {
            --a;
        }
        if (a == b) {
            return;
        }
        text.erase(a, b - a);
    } else {
        // The character replaces the selection: typing x over 1 to 3 in "abcd" gives "axd" with
        // the caret at 2.
        text.replace(a, b - a, 1, ch);
        ++a;
        // The test runs on the local copy, so a refused character leaves the window's text and
        // selection as they were.
        if (!AcceptsEditText(text)) {
            MessageBeep(0);
            return;
        }
    }
    DefWindowProcW(m_hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    m_selStart = m_selEnd = static_cast<DWORD>(a);
    NotifyPeer(m_hwnd, PeerChange::Content, CBCONTENT_EDITSEL,
               MAKELPARAM(static_cast<WORD>(a), static_cast<WORD>(a)));
    InvalidateRect(m_hwnd, nullptr, FALSE);
    EditChanged(m_hwnd);
}

void ComboBox::MoveSelection(int delta) {
    const int count = Count();
    if (count == 0) {
        return;
    }
    // With nothing selected, Down picks the first item and Up the last. Otherwise the move stops
    // at either end without wrapping, and a move that changes nothing sends no notification.
    int next =
        m_curSel < 0 ? (delta > 0 ? 0 : count - 1) : std::clamp(m_curSel + delta, 0, count - 1);
    if (next == m_curSel) {
        return;
    }
    HWND hwnd = m_hwnd;
    Select(next);
    // The parent hears of the new selection before the edit text changes, so at this point
    // CB_GETCURSEL gives the new item while the window text is still the old one.
    NotifyParent(hwnd, CBN_SELCHANGE);
    // The parent may have changed the list, or ended the window.
    if (ComboBox* self = From(hwnd); self && next < self->Count()) {
        self->SetEditText(self->TextAt(next));
    }
}

std::vector<std::u16string> ComboBox::Texts() const {
    std::vector<std::u16string> out;
    for (const Item& item : m_items) {
        out.push_back(item.text);
    }
    return out;
}

bool ComboBox::AcceptsEditText(std::u16string_view text) const {
    // A limit of zero or less stands for the default of 30000 characters.
    std::size_t limit = m_limit > 0 ? static_cast<std::size_t>(m_limit) : kDefaultLimit;
    if (text.size() > limit) {
        return false;
    }
    // Without CBS_AUTOHSCROLL the field cannot scroll, so the text must also fit its width in the
    // current font.
    if (GetWindowLongPtrW(m_hwnd, GWL_STYLE) & CBS_AUTOHSCROLL) {
        return true;
    }
    RECT edit = ComboGetEditRect(m_hwnd);
    return Driver().MeasureText(FontOf(m_hwnd), text).cx <= edit.right - edit.left;
}

bool ComboBox::UserEdit(std::u16string_view text) {
    if (!AcceptsEditText(text)) {
        return false;
    }
    // The text is written straight into the window record rather than through WM_SETTEXT, so no
    // PeerChange::Text is sent back for an edit reported through ComboUserEdit.
    if (Window* w = FindWindowRecord(m_hwnd)) {
        w->text = std::u16string(text);
        m_selStart = m_selEnd = static_cast<DWORD>(text.size());
    }
    EditChanged(m_hwnd);
    return true;
}

void ComboBox::UserSelect(int index) {
    if (!ValidIndex(index)) {
        return;
    }
    HWND hwnd = m_hwnd;
    Select(index);
    NotifyParent(hwnd, CBN_SELCHANGE);
    // The parent may have changed the list, or ended the window.
    ComboBox* self = From(hwnd);
    if (self && index < self->Count()) {
        self->SetEditText(self->TextAt(index));
    }
    // Closing comes last and on a fresh lookup, since the calls above may have ended the window
    // and CBN_CLOSEUP gives the parent another chance to do so.
    if ((self = From(hwnd))) {
        self->SetDropped(false);
    }
}

std::vector<std::u16string> ComboGetItems(HWND hwnd) {
    ComboBox* combo = ComboBox::From(hwnd);
    return combo ? combo->Texts() : std::vector<std::u16string>();
}

RECT ComboGetEditRect(HWND hwnd) {
    RECT client{};
    GetClientRect(hwnd, &client);
    // For a client area 100 wide the field spans 3 to 85 and the button 86 to 99. The max keeps
    // the width from going negative in a very narrow window.
    return {client.left + 3, client.top + 1,
            std::max(client.left + 3, client.right - 2 - kButtonWidth), client.bottom - 1};
}

RECT ComboGetButtonRect(HWND hwnd) {
    RECT client{};
    GetClientRect(hwnd, &client);
    return {client.right - 1 - kButtonWidth, client.top + 1, client.right - 1, client.bottom - 1};
}

int ComboGetDroppedHeight(HWND hwnd) {
    ComboBox* combo = ComboBox::From(hwnd);
    return combo ? combo->DroppedHeight() : 0;
}

// Asks whether a text would be accepted without changing anything; ComboUserEdit applies the same
// test before it stores the text.
bool ComboIsEditTextAllowed(HWND hwnd, std::u16string_view text) {
    ComboBox* combo = ComboBox::From(hwnd);
    return combo && combo->AcceptsEditText(text);
}

bool ComboUserEdit(HWND hwnd, std::u16string_view text) {
    ComboBox* combo = ComboBox::From(hwnd);
    return combo && combo->UserEdit(text);
}

void ComboUserSelect(HWND hwnd, int index) {
    if (ComboBox* combo = ComboBox::From(hwnd)) {
        combo->UserSelect(index);
    }
}

void ComboUserDropDown(HWND hwnd, bool dropped) {
    if (ComboBox* combo = ComboBox::From(hwnd)) {
        combo->UserDropDown(dropped);
    }
}

} // namespace ce
