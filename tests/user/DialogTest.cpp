/*
 * Builds dialogs from templates in memory and checks their creation, layout, keyboard handling,
 * centring and end. Modeless tests create a dialog, examine it and destroy it themselves. Modal
 * tests set up a Script first, because DialogBoxIndirectParamW does not return until its loop is
 * over; the steps run inside that loop and post the input that ends it. Where messages from
 * creation or from the controls are compared, SpyNewWindows comes before the dialog is made, and
 * Watch picks which messages are logged.
 */
#include <gtest/gtest.h>

#include "tests/user/UserTestSupport.h"
#include "user/ComboBox.h"

using namespace usertest;

namespace {

// These ids differ from IDOK and IDCANCEL, so a command from one of these controls does not make
// MainProc end the dialog.
constexpr int ID_SEARCH = 1001;
constexpr int ID_LIST = 1002;
constexpr int ID_DONG = 1000;

// The main dialog's layout, with a plain window standing in for the list view.
const DLGITEMTEMPLATE_DATA kMainItems[] = {
    {0x50010001, 0, 103, 7, 29, 12, ID_SEARCH, u"Button", u"검색"},
    {0x50020000, 0, 7, 9, 10, 11, -1, u"Static", u"동"},
    {0x50810000, 0, 7, 25, 125, 119, ID_LIST, u"PlainWindow", u"List1"},
    {0x50210002, 0, 17, 7, 86, 80, ID_DONG, u"ComboBox", u""},
};
// Positions and sizes are in dialog units, which the 8-point font turns into pixels. The last
// number must match the length of kMainItems, whose order is also the tab order and the Z order.
const DLGTEMPLATE_DATA kMain{0x90C00040,  0x80040000, 0,         0,          139, 151,
                             u"포스비아", 8,          u"System", kMainItems, 4};

// The button stands first, which makes it the first tab stop and so the control that gets the
// default focus.
const DLGITEMTEMPLATE_DATA kAboutItems[] = {
    {0x50010001, 0, 39, 55, 50, 11, IDOK, u"Button", u"닫기"},
    {0x50020000, 0, 9, 12, 110, 36, -1, u"Static", u"포스비아 v1.2\n\n\tline"},
    {0x50000007, 0, 4, 2, 121, 70, -1, u"Button", u""},
};
const DLGTEMPLATE_DATA kAbout{0x80800040, 0, 0, 0, 129, 78, nullptr, 10, u"System", kAboutItems, 3};

// The dialog procedure of the tests: focus to the combo box in WM_INITDIALOG (returning
// FALSE), IDOK and IDCANCEL end the dialog, the search button does not.
INT_PTR CALLBACK MainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM) {
    // FALSE tells the dialog manager that the focus is already set; after TRUE it would move the
    // focus to the first tab stop, the search button.
    if (msg == WM_INITDIALOG) {
        SetFocus(GetDlgItem(hwnd, ID_DONG));
        return FALSE;
    }
    // The command id becomes the result of the modal call.
    if (msg == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        EndDialog(hwnd, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

class DialogTest : public UserTest {
  protected:
    // Posted, not sent: the key has to pass through the dialog's loop, which turns Enter and
    // Escape into commands. A sent message would go straight to the control.
    static void Key(HWND hwnd, UINT vk) { PostMessageW(hwnd, WM_KEYDOWN, vk, 0); }
    static HWND Dialog() {
        // The modal dialog is the active window while its loop runs.
        return GetActiveWindow();
    }
};

TEST_F(DialogTest, CreationSendsCreateToEachControlInTemplateOrderThenInitDialog) {
    SpyNewWindows();
    Watch({WM_NCCREATE, WM_CREATE, WM_INITDIALOG, WM_SETFOCUS, WM_COMMAND});
    HWND dialog = CreateDialogIndirectParamW(nullptr, &kMain, nullptr, MainProc, 0);
    ASSERT_TRUE(IsWindow(dialog));
    HWND search = GetDlgItem(dialog, ID_SEARCH);
    // The label has the id -1, so it is found as the next sibling of the search button.
    HWND label = GetWindow(search, GW_HWNDNEXT);
    HWND list = GetDlgItem(dialog, ID_LIST);
    HWND dong = GetDlgItem(dialog, ID_DONG);
    // A control is fully created before the next one begins, and WM_INITDIALOG waits for the last.
    // Its wParam is the control due for the default focus, the search button; MainProc then moves
    // the focus to the combo box, which causes the last two entries.
    std::vector<seq::Msg> expected{
        {WM_NCCREATE, sent, dialog, 0},
        {WM_CREATE, sent, dialog, 0},
        {WM_NCCREATE, sent, search, 0},
        {WM_CREATE, sent, search, 0},
        {WM_NCCREATE, sent, label, 0},
        {WM_CREATE, sent, label, 0},
        {WM_NCCREATE, sent, list, 0},
        {WM_CREATE, sent, list, 0},
        {WM_NCCREATE, sent, dong, 0},
        {WM_CREATE, sent, dong, 0},
        {WM_INITDIALOG, sent, dialog, reinterpret_cast<WPARAM>(search)},
        {WM_SETFOCUS, sent, dong, 0},
        {WM_COMMAND, sent | parent, dialog, MAKEWPARAM(ID_DONG, CBN_SETFOCUS)},
    };
    EXPECT_SEQUENCE(Log(), expected);
    EXPECT_EQ(GetFocus(), dong) << "WM_INITDIALOG returned FALSE: the focus stays";
    EXPECT_EQ(GetWindow(dialog, GW_CHILD), search) << "template order is Z order";
    EXPECT_EQ(GetNextDlgTabItem(dialog, dong, FALSE), search);
    EXPECT_EQ(GetNextDlgTabItem(dialog, search, FALSE), list) << "the label is no tab stop";
    // TRUE asks for the previous tab stop, so the first one wraps round to the last.
    EXPECT_EQ(GetNextDlgTabItem(dialog, search, TRUE), dong);
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0));
    ASSERT_NE(font, nullptr);
    for (HWND control : {search, label, list, dong}) {
        EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), font);
    }
    WCHAR caption[8];
    GetWindowTextW(dialog, caption, 8);
    EXPECT_EQ(std::u16string(caption), u"포스비아");
    EXPECT_FALSE(IsWindowVisible(dialog) == FALSE) << "WS_VISIBLE shows a modeless dialog";
    DestroyWindow(dialog);
}

TEST_F(DialogTest, TheDialogFontLivesAsLongAsTheDialog) {
    int before = GdiGetLiveObjectCount();
    HWND dialog = CreateDialogIndirectParamW(nullptr, &kAbout, nullptr, AboutProc, 0);
    // The one new object is the font, shared by the dialog and its controls. It must go with the
    // dialog, or opening dialogs would leak one font after another.
    EXPECT_EQ(GdiGetLiveObjectCount(), before + 1);
    DestroyWindow(dialog);
    EXPECT_EQ(GdiGetLiveObjectCount(), before);
}

TEST_F(DialogTest, InitDialogReturningTrueFocusesTheFirstTabStop) {
    HWND dialog = CreateDialogIndirectParamW(nullptr, &kAbout, nullptr, AboutProc, 0);
    ASSERT_TRUE(IsWindow(dialog));
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, IDOK));
    DestroyWindow(dialog);
}

TEST_F(DialogTest, DialogUnitsComeFromTheDialogFont) {
    // Null driver: 8 points at 96 dpi is 11 pixels; Latin letters are 5 wide.
    HWND dialog = CreateDialogIndirectParamW(nullptr, &kMain, nullptr, MainProc, 0);
    SIZE units = ce::GetDialogBaseUnitsOf(dialog);
    // Integer arithmetic on the width of the 52 Latin letters: 52 times 5 is 260, 260 / 26 is 10,
    // and (10 + 1) / 2 gives 5.
    EXPECT_EQ(units.cx, (260 / 26 + 1) / 2);
    EXPECT_EQ(units.cy, 11);
    // A horizontal unit is a quarter of the base width and a vertical one an eighth of the base
    // height, rounded to the nearest pixel. The right edge is (103 + 29) * 5 / 4 = 165.
    RECT r{103, 7, 103 + 29, 7 + 12};
    MapDialogRect(dialog, &r);
    EXPECT_EQ(r.left, 129);  // 128.75
    EXPECT_EQ(r.top, 10);    // 9.625
    EXPECT_EQ(r.right, 165); // 165
    EXPECT_EQ(r.bottom, 26); // 25.9
    RECT button;
    GetWindowRect(GetDlgItem(dialog, ID_SEARCH), &button);
    RECT dlg;
    GetWindowRect(dialog, &dlg);
    EXPECT_EQ(button.left - dlg.left, 129);
    EXPECT_EQ(button.right - button.left, 36);
    // The size is mapped on its own and not taken from the mapped edges: 12 * 11 / 8 = 16.5 gives
    // 17, whereas the edges above differ by 26 - 10 = 16.
    EXPECT_EQ(button.bottom - button.top, 17); // 16.5 rounds up
    // 139 * 5 / 4 = 173.75 and 151 * 11 / 8 = 207.625, both rounded up; this dialog gets no extra
    // pixels for a border.
    EXPECT_EQ(dlg.right - dlg.left, 174);
    EXPECT_EQ(dlg.bottom - dlg.top, 208);
    RECT combo;
    GetWindowRect(GetDlgItem(dialog, ID_DONG), &combo);
    EXPECT_EQ(combo.bottom - combo.top, 11 + 8) << "the combo box is as high as its edit field";
    // The height in the template is that of the box with its list down: 80 * 11 / 8 = 110.
    EXPECT_EQ(ce::ComboGetDroppedHeight(GetDlgItem(dialog, ID_DONG)), 110);
    DestroyWindow(dialog);

    // 10 points: 13 pixels, letters 6 wide; the border adds a pixel on each side.
    HWND about = CreateDialogIndirectParamW(nullptr, &kAbout, nullptr, AboutProc, 0);
    units = ce::GetDialogBaseUnitsOf(about);
    EXPECT_EQ(units.cx, 6);
    EXPECT_EQ(units.cy, 13);
    GetWindowRect(about, &dlg);
    // 129 * 6 / 4 = 193.5 rounds to 194 and 78 * 13 / 8 = 126.75 to 127, before the border is
    // added.
    EXPECT_EQ(dlg.right - dlg.left, 194 + 2);
    EXPECT_EQ(dlg.bottom - dlg.top, 127 + 2);
    RECT client;
    GetClientRect(about, &client);
    EXPECT_EQ(client.right, 194);
    DestroyWindow(about);
}

TEST_F(DialogTest, EnterClicksTheDefaultButtonEscapeCancelsAndTheLoopEndsWithTheResult) {
    SpyNewWindows();
    HWND dong = nullptr;
    HWND dialog = nullptr;
    // The steps capture dialog and dong by reference, since neither window exists until the loop
    // runs the first step.
    Script script({
        [&] {
            dialog = Dialog();
            dong = GetDlgItem(dialog, ID_DONG);
            Watch({WM_COMMAND});
            // The focus is on the combo box with its list closed, so Enter goes to the default
            // button and arrives as a click on the search button.
            Key(dong, VK_RETURN);
        },
        [&] {
            EXPECT_TRUE(IsWindow(Dialog())) << "Enter on the search button does not end it";
            Key(dong, VK_ESCAPE);
        },
    });
    INT_PTR result = DialogBoxIndirectParamW(nullptr, &kMain, nullptr, MainProc, 0);
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(script.Done(), 2u);
    // The click comes from the button as a notification to its parent. Escape has no button with
    // that id to click, so the command goes to the dialog directly.
    std::vector<seq::Msg> expected{
        {WM_COMMAND, sent | parent, dialog, MAKEWPARAM(ID_SEARCH, BN_CLICKED)},
        {WM_COMMAND, sent, dialog, MAKEWPARAM(IDCANCEL, BN_CLICKED)},
        {WM_COMMAND, sent | parent, dialog, MAKEWPARAM(ID_DONG, CBN_KILLFOCUS)}};
    EXPECT_SEQUENCE(Log(), expected) << "the combo box loses the focus as the dialog goes";
    EXPECT_FALSE(IsWindow(dong)) << "the dialog is gone after its loop";
}

TEST_F(DialogTest, DoneEndsTheModalLoopWithIdOk) {
    Script script({[] { PostMessageW(Dialog(), WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0); }});
    EXPECT_EQ(DialogBoxIndirectParamW(nullptr, &kMain, nullptr, MainProc, 0), IDOK);
}

TEST_F(DialogTest, TabMovesTheFocusThroughTheTabStopsAndTheComboReportsIt) {
    SpyNewWindows();
    HWND dialog = CreateDialogIndirectParamW(nullptr, &kMain, nullptr, MainProc, 0);
    HWND dong = GetDlgItem(dialog, ID_DONG);
    HWND search = GetDlgItem(dialog, ID_SEARCH);
    Watch({WM_COMMAND});
    // The message is built by hand and given to IsDialogMessageW, so the test needs no running
    // loop.
    MSG tab{dong, WM_KEYDOWN, VK_TAB, 0, 0, {0, 0}};
    EXPECT_TRUE(IsDialogMessageW(dialog, &tab));
    EXPECT_EQ(GetFocus(), search) << "Tab wraps from the last tab stop to the first";
    // The key state outlives the message, so Shift must be released again before anything else
    // reads it.
    ce::SetKeyDown(VK_SHIFT, true);
    MSG back{search, WM_KEYDOWN, VK_TAB, 0, 0, {0, 0}};
    IsDialogMessageW(dialog, &back);
    ce::SetKeyDown(VK_SHIFT, false);
    EXPECT_EQ(GetFocus(), dong);
    std::vector<seq::Msg> expected{
        {WM_COMMAND, sent | parent, dialog, MAKEWPARAM(ID_DONG, CBN_KILLFOCUS)},
        {WM_COMMAND, sent | parent, dialog, MAKEWPARAM(ID_DONG, CBN_SETFOCUS)}};
    EXPECT_SEQUENCE(Log(), expected);
    // Enter while a push button has the focus clicks that button.
    m_rec.Clear();
    SetFocus(search);
    MSG enter{search, WM_KEYDOWN, VK_RETURN, 0, 0, {0, 0}};
    IsDialogMessageW(dialog, &enter);
    // Just the last entry is compared, because SetFocus above has already logged the combo box
    // losing the focus.
    EXPECT_TRUE(seq::Matches(
        {Log().back()}, {{WM_COMMAND, sent | parent, dialog, MAKEWPARAM(ID_SEARCH, BN_CLICKED)}}));
    MSG other{GetDesktopWindow(), WM_KEYDOWN, VK_RETURN, 0, 0, {0, 0}};
    EXPECT_FALSE(IsDialogMessageW(dialog, &other)) << "not a message of this dialog";
    DestroyWindow(dialog);
}

TEST_F(DialogTest, DefaultIdFollowsTheDefaultPushButtonAndDmSetDefId) {
    HWND dialog = CreateDialogIndirectParamW(nullptr, &kMain, nullptr, MainProc, 0);
    EXPECT_EQ(SendMessageW(dialog, DM_GETDEFID, 0, 0),
              static_cast<LRESULT>(MAKELONG(ID_SEARCH, DC_HASDEFID)));
    HWND search = GetDlgItem(dialog, ID_SEARCH);
    EXPECT_EQ(SendMessageW(search, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
    // The dialog has no control with the id IDOK. The id is stored all the same, and the old
    // default button turns into a plain push button.
    SendMessageW(dialog, DM_SETDEFID, IDOK, 0);
    EXPECT_EQ(SendMessageW(dialog, DM_GETDEFID, 0, 0),
              static_cast<LRESULT>(MAKELONG(IDOK, DC_HASDEFID)));
    EXPECT_EQ(GetWindowLongPtrW(search, GWL_STYLE) & BS_TYPEMASK,
              static_cast<LONG_PTR>(BS_PUSHBUTTON));
    DestroyWindow(dialog);
}

TEST_F(DialogTest, ModalBoxIsCentredOverTheMainWindowWhichIsDisabledMeanwhile) {
    HWND main = CreateDialogIndirectParamW(nullptr, &kMain, nullptr, MainProc, 0);
    SetWindowPos(main, nullptr, 0, 26, 240, 268, SWP_NOZORDER);
    // The box below is opened without an owner, so the window set here is the one it is centred
    // over and disables.
    ce::SetMainWindow(main);
    HWND dong = GetDlgItem(main, ID_DONG);
    SetFocus(dong);
    RECT box{};
    bool ownerDisabled = false;
    HWND about = nullptr;
    // The box is gone when the modal call returns, so the step stores its rectangle and the
    // owner's state for the checks that follow.
    Script script({[&] {
        about = GetActiveWindow();
        GetWindowRect(about, &box);
        ownerDisabled = !IsWindowEnabled(main);
        EXPECT_EQ(GetParent(about), main) << "the main window owns the box";
        PostMessageW(GetFocus(), WM_KEYDOWN, VK_RETURN, 0);
    }});
    EXPECT_EQ(DialogBoxIndirectParamW(nullptr, &kAbout, nullptr, AboutProc, 0), IDOK);
    EXPECT_TRUE(ownerDisabled);
    EXPECT_EQ(box.right - box.left, 196);
    EXPECT_EQ(box.bottom - box.top, 129);
    // With whole numbers the box lands at 44 / 2 = 22 across and 26 + 139 / 2 = 95 down.
    EXPECT_EQ(box.left, (240 - 196) / 2);
    EXPECT_EQ(box.top, 26 + (268 - 129) / 2);
    EXPECT_FALSE(IsWindow(about));
    EXPECT_TRUE(IsWindowEnabled(main));
    EXPECT_EQ(GetActiveWindow(), main);
    EXPECT_EQ(GetFocus(), dong) << "the owner gets its focus back";
    DestroyWindow(main);
}

TEST_F(DialogTest, CentringKeepsTheBoxOnTheScreenAndSparesADialogThatMovedItself) {
    HWND owner = CreateWindowExW(0, u"RecordingWindow", u"", WS_POPUP | WS_VISIBLE, 200, 280, 40,
                                 40, nullptr, nullptr, nullptr, nullptr);
    HWND box = CreateDialogIndirectParamW(nullptr, &kAbout, owner, AboutProc, 0);
    RECT r;
    GetWindowRect(box, &r);
    // The owner's centre is at x = 220, so a box 196 wide would reach to 318. It is pushed back
    // until it ends at the screen edge, 240 across and 320 down.
    EXPECT_EQ(r.right, 240);
    EXPECT_EQ(r.bottom, 320);
    DestroyWindow(box);

    auto movesItself = [](HWND hwnd, UINT msg, WPARAM, LPARAM) -> INT_PTR {
        if (msg == WM_INITDIALOG) {
            MoveWindow(hwnd, 3, 4, 50, 60, FALSE);
            return TRUE;
        }
        return FALSE;
    };
    // Centred over the same owner the box would land far to the right, so 3,4 shows that its own
    // move was respected.
    box = CreateDialogIndirectParamW(nullptr, &kAbout, owner, movesItself, 0);
    GetWindowRect(box, &r);
    EXPECT_EQ(r.left, 3);
    EXPECT_EQ(r.top, 4);
    DestroyWindow(owner);
    EXPECT_FALSE(IsWindow(box)) << "an owned dialog goes with its owner";
}

TEST_F(DialogTest, ModalLoopEndsWithMinusOneWhenNoInputWillCome) {
    HWND owner = CreateWindowExW(0, u"RecordingWindow", u"", WS_POPUP | WS_VISIBLE, 0, 0, 240, 320,
                                 nullptr, nullptr, nullptr, nullptr);
    // No Script posts any input here, so the loop must give up with -1 and enable the owner again.
    EXPECT_EQ(DialogBoxIndirectParamW(nullptr, &kAbout, owner, AboutProc, 0), -1);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(ce::AllWindows().size(), 1u);
    // The class does not exist, so creation fails after the dialog window was made; that window
    // has to be destroyed again, leaving just the owner.
    const DLGITEMTEMPLATE_DATA bad[] = {{WS_CHILD, 0, 0, 0, 1, 1, 5, u"NoSuchClass", u""}};
    const DLGTEMPLATE_DATA broken{WS_POPUP, 0, 0, 0, 10, 10, nullptr, 0, nullptr, bad, 1};
    EXPECT_EQ(DialogBoxIndirectParamW(nullptr, &broken, owner, AboutProc, 0), -1);
    EXPECT_EQ(ce::AllWindows().size(), 1u) << "a dialog whose control fails is not kept";
    DestroyWindow(owner);
}

TEST_F(DialogTest, WmCloseOfADialogMeansCancel) {
    // MainProc does not handle WM_CLOSE. The default handling turns it into an IDCANCEL command,
    // and that is what makes MainProc end the dialog.
    Script script({[] { PostMessageW(Dialog(), WM_CLOSE, 0, 0); }});
    EXPECT_EQ(DialogBoxIndirectParamW(nullptr, &kMain, nullptr, MainProc, 0), IDCANCEL);
}

} // namespace
