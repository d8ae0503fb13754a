/*
 * Drives button, static and combo box controls with messages and helper calls, then checks their
 * state, their painting and the WM_COMMAND messages their parent receives. The fixture makes the
 * parent and starts watching WM_COMMAND; a test creates children with Control, acts on them and
 * compares Log() with the list that Commands builds, in order. Tests with several parts clear the
 * recorder in between, so that one part's messages do not count in the next. The width checks rely
 * on the fixed letter widths of the null driver's font.
 */
#include <gtest/gtest.h>

#include "null/NullPeer.h"
#include "null/RecordingSurface.h"
#include "tests/user/UserTestSupport.h"
#include "user/Button.h"
#include "user/ComboBox.h"
#include "user/Static.h"

using namespace usertest;

namespace {

class ControlsTest : public UserTest {
  protected:
    void SetUp() override {
        UserTest::SetUp();
        // The parent starts 26 pixels down the screen, so its client and screen coordinates differ
        // in y.
        m_parent = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 26, 240, 268);
        Watch({WM_COMMAND});
    }
    // For a child window the menu parameter carries the control id; the cast through INT_PTR keeps
    // the sign of -1. The controls share the position 10,10, so two of them in one test overlap.
    HWND Control(LPCWSTR cls, DWORD style, int id, LPCWSTR text = u"", int cx = 100, int cy = 20) {
        return CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, 10, 10, cx, cy,
                               m_parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr,
                               nullptr);
    }
    // Builds the messages a parent should get: the id goes in the low word of wParam and the
    // notification code in the high word. For {7, BN_CLICKED} that gives 7, as BN_CLICKED is 0.
    std::vector<seq::Msg> Commands(std::initializer_list<std::pair<int, WORD>> list) {
        std::vector<seq::Msg> out;
        for (auto [id, code] : list) {
            out.push_back(
                {WM_COMMAND, sent | parent, m_parent, MAKEWPARAM(static_cast<WORD>(id), code)});
        }
        return out;
    }
    HWND m_parent = nullptr;
};

TEST_F(ControlsTest, ButtonClicksWhenTheStylusComesUpInsideIt) {
    HWND button = Control(u"BUTTON", BS_PUSHBUTTON | WS_TABSTOP, 7, u"OK");
    SendMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_TRUE(ce::ButtonIsPushed(button));
    EXPECT_EQ(GetFocus(), button);
    // The capture is what brings the later move and release to the button even when the stylus has
    // left it.
    EXPECT_EQ(GetCapture(), button);
    SendMessageW(button, WM_LBUTTONUP, 0, MAKELPARAM(6, 5));
    EXPECT_FALSE(ce::ButtonIsPushed(button));
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_SEQUENCE(Log(), Commands({{7, BN_CLICKED}}));
    m_rec.Clear();
    // Sliding off before lifting the stylus cancels the click.
    SendMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    // The button is 100 wide, so x = 150 lies outside. It must come up at once but keep the
    // capture until the release.
    SendMessageW(button, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(150, 5));
    EXPECT_FALSE(ce::ButtonIsPushed(button));
    SendMessageW(button, WM_LBUTTONUP, 0, MAKELPARAM(150, 5));
    EXPECT_TRUE(Log().empty());
    SendMessageW(button, BM_CLICK, 0, 0);
    EXPECT_SEQUENCE(Log(), Commands({{7, BN_CLICKED}}));
    m_rec.Clear();
    EnableWindow(button, FALSE);
    SendMessageW(button, BM_CLICK, 0, 0);
    EXPECT_TRUE(Log().empty()) << "a disabled button does not click";
}

TEST_F(ControlsTest, GroupBoxAndStaticLetTheStylusThrough) {
    HWND group = Control(u"Button", BS_GROUPBOX, -1, u"", 200, 200);
    HWND label = Control(u"Static", SS_LEFT, -1, u"x");
    EXPECT_EQ(SendMessageW(group, WM_NCHITTEST, 0, 0), HTTRANSPARENT);
    EXPECT_EQ(SendMessageW(group, WM_GETDLGCODE, 0, 0), DLGC_STATIC);
    // WindowFromPoint takes screen coordinates; this is 20,20 in the parent. Both the group box,
    // from 10 to 210, and the label, 10 to 110 by 10 to 30, cover it, so both must let the point
    // through.
    POINT p{20, 20 + 26};
    EXPECT_EQ(WindowFromPoint(p), m_parent);
    (void)label;
}

TEST_F(ControlsTest, StaticTextExpandsTabsAndWraps) {
    HWND label = Control(u"Static", SS_LEFT | WS_GROUP, -1, u"a\n\n\tb", 110, 40);
    EXPECT_EQ(ce::StaticTextFormat(label), static_cast<UINT>(DT_EXPANDTABS | DT_WORDBREAK));
    // The text is laid out line by line; the tab stays for the surface to expand.
    std::vector<ce::PaintRecord> lines;
    for (const auto& r : ce::PaintWindowForTest(label)) {
        if (r.op == ce::PaintOp::DrawText) {
            lines.push_back(r);
        }
    }
    // The two newlines make three lines: a, an empty one, and the tab with b. The empty line is
    // drawn as well, so the last text is at index 2.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].text, u"a");
    EXPECT_EQ(lines[2].text, u"\tb");
    EXPECT_TRUE(lines[2].format & DT_EXPANDTABS);
    EXPECT_GT(lines[2].rect.top, lines[0].rect.top);
    // Words wrap at the control's width (12-pixel system font: 6 per letter).
    HWND narrow = Control(u"Static", SS_LEFT, -1, u"aaaa bbbb", 40, 40);
    int drawn = 0;
    for (const auto& r : ce::PaintWindowForTest(narrow)) {
        drawn += r.op == ce::PaintOp::DrawText;
    }
    // The nine characters need 54 pixels and the control has 40, while one word needs 24: the
    // break at the blank gives two lines.
    EXPECT_EQ(drawn, 2);
    HWND centred = Control(u"Static", SS_CENTER | SS_NOPREFIX, -1);
    EXPECT_EQ(ce::StaticTextFormat(centred),
              static_cast<UINT>(DT_EXPANDTABS | DT_WORDBREAK | DT_CENTER | DT_NOPREFIX));
}

TEST_F(ControlsTest, ComboListKeepsInsertionOrder) {
    HWND combo = Control(u"ComboBox", CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP, 1000, u"", 108, 110);
    // Fetches one item and checks that the returned length agrees with CB_GETLBTEXTLEN, also when
    // both are CB_ERR. The message carries no buffer size, so items here must stay below 32
    // characters.
    auto text = [&](int i) {
        WCHAR buffer[32] = {};
        LRESULT n = SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(i),
                                 reinterpret_cast<LPARAM>(buffer));
        EXPECT_EQ(n, SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0));
        return n == CB_ERR ? std::u16string(u"<err>") : std::u16string(buffer);
    };
    EXPECT_EQ(SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"역삼")), 0);
    EXPECT_EQ(SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"abc")), 1)
        << "no CBS_SORT: appended";
    EXPECT_EQ(SendMessageW(combo, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(u"")), 0)
        << "0 prepends";
    // Index -1 appends; the result is the new item's index, 3 after three earlier items.
    EXPECT_EQ(SendMessageW(combo, CB_INSERTSTRING, static_cast<WPARAM>(-1),
                           reinterpret_cast<LPARAM>(u"last")),
              3);
    // Index 9 lies past the end of the four items, so the call fails and the list stays as it was.
    EXPECT_EQ(SendMessageW(combo, CB_INSERTSTRING, 9, reinterpret_cast<LPARAM>(u"x")), CB_ERR);
    EXPECT_EQ(ce::ComboGetItems(combo),
              (std::vector<std::u16string>{u"", u"역삼", u"abc", u"last"}));
    EXPECT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 4);
    EXPECT_EQ(text(1), u"역삼");
    EXPECT_EQ(text(4), u"<err>");
    // Starting from -1 searches from the top. The whole text is compared without regard to case:
    // ABC finds abc at 2, while ab is just a beginning and finds nothing.
    EXPECT_EQ(SendMessageW(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                           reinterpret_cast<LPARAM>(u"ABC")),
              2);
    EXPECT_EQ(SendMessageW(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                           reinterpret_cast<LPARAM>(u"ab")),
              CB_ERR);
    EXPECT_EQ(SendMessageW(combo, CB_SETCURSEL, 2, 0), 2);
    WCHAR edit[16];
    GetWindowTextW(combo, edit, 16);
    EXPECT_EQ(std::u16string(edit), u"abc") << "selecting an item shows it in the edit field";
    // The result is the number of items left. Removing item 0 moves the selection from 2 to 1;
    // removing the selected item itself then leaves no selection.
    EXPECT_EQ(SendMessageW(combo, CB_DELETESTRING, 0, 0), 3);
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 1) << "the selection follows its item";
    EXPECT_EQ(SendMessageW(combo, CB_DELETESTRING, 1, 0), 2);
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), CB_ERR);
    EXPECT_EQ(SendMessageW(combo, CB_DELETESTRING, 5, 0), CB_ERR);
    auto* peer = ce::GetNullPeer(combo);
    ASSERT_NE(peer, nullptr);
    // Recording starts just before the reset, so the first change in the list must be the one the
    // reset causes.
    peer->StartRecording();
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    EXPECT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 0);
    ASSERT_FALSE(peer->Changes().empty());
    EXPECT_EQ(peer->Changes()[0].what, ce::PeerChange::Content);
    EXPECT_EQ(peer->Changes()[0].wParam, ce::CBCONTENT_RESET);
    EXPECT_EQ(SendMessageW(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                           reinterpret_cast<LPARAM>(u"")),
              CB_ERR);
}

TEST_F(ControlsTest, ComboFocusDropDownAndSelectionNotifications) {
    HWND combo = Control(u"ComboBox", CBS_DROPDOWN | WS_TABSTOP, 1000, u"", 108, 110);
    HWND other = Control(u"Button", BS_PUSHBUTTON | WS_TABSTOP, 1001);
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"a"));
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"b"));
    SetFocus(combo);
    SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
    EXPECT_TRUE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
    // Acts as the user picking an item: the list closes by itself, and the parent hears of the new
    // selection before it hears of the closing.
    ce::ComboUserSelect(combo, 1);
    EXPECT_FALSE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
    SetFocus(other);
    EXPECT_SEQUENCE(Log(), Commands({{1000, CBN_SETFOCUS},
                                     {1000, CBN_DROPDOWN},
                                     {1000, CBN_SELCHANGE},
                                     {1000, CBN_CLOSEUP},
                                     {1000, CBN_KILLFOCUS}}));
    WCHAR edit[8];
    GetWindowTextW(combo, edit, 8);
    EXPECT_EQ(std::u16string(edit), u"b");
    // With the list down, Enter belongs to the combo box, not to the dialog.
    SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
    // The dialog manager passes the pending message along in lParam when it asks which keys a
    // control wants, so the test does the same.
    MSG enter{combo, WM_KEYDOWN, VK_RETURN, 0, 0, {0, 0}};
    EXPECT_TRUE(SendMessageW(combo, WM_GETDLGCODE, VK_RETURN, reinterpret_cast<LPARAM>(&enter)) &
                DLGC_WANTALLKEYS);
    SendMessageW(combo, CB_SHOWDROPDOWN, FALSE, 0);
    EXPECT_FALSE(SendMessageW(combo, WM_GETDLGCODE, VK_RETURN, reinterpret_cast<LPARAM>(&enter)) &
                 DLGC_WANTALLKEYS);
}

// F4, Alt+Down and Alt+Up open and close the list; Escape closes it and stays with the box.
TEST_F(ControlsTest, ComboKeysToggleTheList) {
    HWND combo = Control(u"ComboBox", CBS_DROPDOWN | WS_TABSTOP, 1000, u"", 108, 110);
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"a"));
    SetFocus(combo);
    // Drops the CBN_SETFOCUS that SetFocus caused, so that the log starts with the first key.
    m_rec.Clear();
    struct Case {
        UINT msg;
        WPARAM key;
        bool dropped;
    };
    // The cases depend on their order, as one begins with the list as the last one left it. Alt+Up
    // closes an open list in the second case and opens a closed one in the fifth.
    const Case cases[] = {
        {WM_SYSKEYDOWN, VK_DOWN, true}, {WM_SYSKEYDOWN, VK_UP, false},
        {WM_KEYDOWN, VK_F4, true},      {WM_KEYDOWN, VK_F4, false},
        {WM_SYSKEYDOWN, VK_UP, true},   {WM_KEYDOWN, VK_ESCAPE, false},
    };
    for (const Case& c : cases) {
        // In the lParam of a key message bit 29 says that Alt is down and the low word is the
        // repeat count, here 1.
        SendMessageW(combo, c.msg, c.key, c.msg == WM_SYSKEYDOWN ? 0x20000001 : 1);
        EXPECT_EQ(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0) != 0, c.dropped)
            << static_cast<int>(&c - cases);
    }
    EXPECT_SEQUENCE(Log(), Commands({{1000, CBN_DROPDOWN},
                                     {1000, CBN_CLOSEUP},
                                     {1000, CBN_DROPDOWN},
                                     {1000, CBN_CLOSEUP},
                                     {1000, CBN_DROPDOWN},
                                     {1000, CBN_CLOSEUP}}));
    // Alt with another key is not the combo box's.
    SendMessageW(combo, WM_SYSKEYDOWN, 'A', 0x20000001);
    EXPECT_FALSE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
}

TEST_F(ControlsTest, ComboEditTakesNoMoreThanFitsItsWidth) {
    // System font, 12 pixels: Latin letters 6 wide, Hangul 12. The edit field is the width
    // less the frame, the margin and the 13-pixel button.
    HWND combo = Control(u"ComboBox", CBS_DROPDOWN, 1000, u"", 78, 80);
    RECT edit = ce::ComboGetEditRect(combo);
    // Of the 78 pixels the button takes 13 and the frame and margin 5, which leaves 60 for text.
    ASSERT_EQ(edit.right - edit.left, 60);
    // Ten digits take exactly 60 pixels and are allowed; an eleventh character makes 66. Five
    // Hangul syllables also take 60, and a sixth makes 72.
    EXPECT_TRUE(ce::ComboIsEditTextAllowed(combo, u"0123456789"));
    EXPECT_FALSE(ce::ComboIsEditTextAllowed(combo, u"0123456789a"));
    EXPECT_TRUE(ce::ComboIsEditTextAllowed(combo, u"역삼동역삼"));
    EXPECT_FALSE(ce::ComboIsEditTextAllowed(combo, u"역삼동역삼동"));
    EXPECT_TRUE(ce::ComboUserEdit(combo, u"역삼"));
    EXPECT_FALSE(ce::ComboUserEdit(combo, u"역삼동역삼동"));
    WCHAR text[16];
    GetWindowTextW(combo, text, 16);
    EXPECT_EQ(std::u16string(text), u"역삼") << "a refused text changes nothing";
    // One pair of messages for two edits: the refused text must not be reported. The update comes
    // before the change.
    EXPECT_SEQUENCE(Log(), Commands({{1000, CBN_EDITUPDATE}, {1000, CBN_EDITCHANGE}}));
    // Typed characters go through the same rule.
    SetWindowTextW(combo, u"012345678");
    SendMessageW(combo, WM_CHAR, '9', 0);
    SendMessageW(combo, WM_CHAR, 'a', 0);
    GetWindowTextW(combo, text, 16);
    EXPECT_EQ(std::u16string(text), u"0123456789");
    SendMessageW(combo, WM_CHAR, VK_BACK, 0);
    GetWindowTextW(combo, text, 16);
    EXPECT_EQ(std::u16string(text), u"012345678");

    // With CBS_AUTOHSCROLL the width is no limit: twenty characters need 120 pixels in a field of
    // 60. CB_LIMITTEXT counts characters and holds all the same.
    HWND wide = Control(u"ComboBox", CBS_DROPDOWN | CBS_AUTOHSCROLL, 1001, u"", 78, 80);
    EXPECT_TRUE(ce::ComboIsEditTextAllowed(wide, u"0123456789abcdefghij"));
    SendMessageW(wide, CB_LIMITTEXT, 3, 0);
    EXPECT_FALSE(ce::ComboIsEditTextAllowed(wide, u"abcd"));
}

} // namespace
