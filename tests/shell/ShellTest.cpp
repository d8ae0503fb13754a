/*
 * Checks how the shell shares a 240 x 320 screen with the program: a caption strip down to y 26, a
 * menu bar from y 294, and an input panel that rises over the bottom of the area between them.
 * Some tests open dialogs from templates in memory through PocketProc, which sizes the dialog,
 * adds the menu bar and ties the panel to the combo box's focus; others make plain windows and
 * call the shell's functions directly. Results are read from window rectangles, recorded painting
 * and the message log. The shell is shut down after every test, so no panel state carries over.
 */
#include <gtest/gtest.h>

#include "driver/CoreCalls.h"
#include "null/NullPeer.h"
#include "null/RecordingSurface.h"
#include "shell/ShellCore.h"
#include "tests/user/UserTestSupport.h"

using namespace usertest;

namespace {

const DLGITEMTEMPLATE_DATA kItems[] = {
    {0x50010001, 0, 103, 7, 29, 12, 1001, u"Button", u"검색"},
    {0x50210002, 0, 17, 7, 86, 80, 1000, u"ComboBox", u""},
};
const DLGTEMPLATE_DATA kMain{0x90C00040,  0x80040000, 0,         0,      139, 151,
                             u"포스비아", 8,          u"System", kItems, 2};
const DLGITEMTEMPLATE_DATA kAboutItems[] = {
    {0x50010001, 0, 39, 55, 50, 11, IDOK, u"Button", u"닫기"},
};
// The null is the caption, where kMain has its title. It makes this the box that has no caption of
// its own for the strip to show.
const DLGTEMPLATE_DATA kAbout{0x80800040, 0, 0, 0, 129, 78, nullptr, 10, u"System", kAboutItems, 1};

// Set by PocketProc while the dialog is being created. The handle stays here after the dialog is
// gone, so a test can check that the bar went too.
HWND g_menuBar = nullptr;

// What the platform's dialog does with a Pocket PC dialog: full screen, Done, menu bar.
INT_PTR CALLBACK PocketProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_INITDIALOG) {
        SHINITDLGINFO info{SHIDIM_FLAGS, hwnd,
                           SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_SIPDOWN};
        EXPECT_TRUE(SHInitDialog(&info));
        SHMENUBARINFO bar{};
        bar.cbSize = sizeof bar;
        bar.hwndParent = hwnd;
        bar.dwFlags = SHCMBF_EMPTYBAR;
        EXPECT_TRUE(SHCreateMenuBar(&bar));
        g_menuBar = bar.hwndMB;
        // Follows SHInitDialog so that the panel, lowered by SHIDIF_SIPDOWN, is raised again by
        // the CBN_SETFOCUS this causes.
        SetFocus(GetDlgItem(hwnd, 1000));
        // FALSE keeps the dialog manager from moving the focus off the combo box.
        return FALSE;
    }
    if (msg == WM_COMMAND && HIWORD(wParam) == CBN_SETFOCUS) {
        SipShowIM(SIPF_ON);
    }
    if (msg == WM_COMMAND && HIWORD(wParam) == CBN_KILLFOCUS) {
        SipShowIM(SIPF_OFF);
    }
    if (msg == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        // The id becomes the result of DialogBoxIndirectParamW, which is how a test tells the
        // strip's ok (IDOK) from Escape (IDCANCEL).
        EndDialog(hwnd, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

class ShellTest : public UserTest {
  protected:
    void TearDown() override {
        UserTest::TearDown();
        ce::ShutdownShell();
    }
    // Paints the window and returns the strings it drew, in drawing order, so the order in an
    // expected list matters.
    static std::vector<std::u16string> TextsOf(HWND hwnd) {
        std::vector<std::u16string> texts;
        for (const auto& r : ce::PaintWindowForTest(hwnd)) {
            if (r.op == ce::PaintOp::DrawText) {
                texts.push_back(r.text);
            }
        }
        return texts;
    }
    // The point is in the window's client coordinates.
    static void Tap(HWND hwnd, POINT p) {
        SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON,
                     MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
        SendMessageW(hwnd, WM_LBUTTONUP, 0,
                     MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
    }
};

TEST_F(ShellTest, FullScreenDialogFillsTheAreaBetweenTheStrips) {
    // Raised beforehand so that SHIDIF_SIPDOWN has a panel to lower.
    SipShowIM(SIPF_ON);
    HWND dialog = CreateDialogIndirectParamW(nullptr, &kMain, nullptr, PocketProc, 0);
    ASSERT_TRUE(IsWindow(dialog));
    RECT r;
    GetWindowRect(dialog, &r);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 26);
    EXPECT_EQ(r.right, 240);
    EXPECT_EQ(r.bottom, 294) << "240 x 268, not centred: it sized itself";
    GetClientRect(dialog, &r);
    // The client area is as high as the window, 294 - 26 = 268, so the dialog has no caption bar
    // of its own taking up room.
    EXPECT_EQ(r.bottom, 268);
    EXPECT_TRUE(GetWindowLongPtrW(dialog, GWL_EXSTYLE) & WS_EX_CAPTIONOKBTN);
    EXPECT_TRUE(ce::SipIsUp()) << "SIPDOWN lowered it, then the combo box's focus raised it";

    ASSERT_TRUE(IsWindow(g_menuBar));
    GetWindowRect(g_menuBar, &r);
    EXPECT_EQ(r.top, 294);
    EXPECT_EQ(r.bottom, 320);
    EXPECT_EQ(GetWindow(g_menuBar, GW_OWNER), dialog);
    std::vector<HWND> seen;
    EnumWindows(
        [](HWND hwnd, LPARAM lParam) -> BOOL {
            reinterpret_cast<std::vector<HWND>*>(lParam)->push_back(hwnd);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&seen));
    EXPECT_EQ(seen, std::vector<HWND>{dialog}) << "the shell's windows are not the program's";
    DestroyWindow(dialog);
    EXPECT_FALSE(IsWindow(g_menuBar)) << "the bar goes with its dialog";
}

TEST_F(ShellTest, StripShowsTheCaptionAndItsOkEndsTheDialog) {
    std::vector<std::u16string> texts;
    // DialogBoxIndirectParamW returns only once the dialog has ended, so whatever needs the dialog
    // open happens in the script, and its last step has to close the dialog.
    Script script({
        [&] {
            texts = TextsOf(ce::ShellCaptionStrip());
            RECT ok = ce::ShellDoneRect();
            Tap(ce::ShellCaptionStrip(), {ok.left + 3, ok.top + 3});
        },
    });
    EXPECT_EQ(DialogBoxIndirectParamW(nullptr, &kMain, nullptr, PocketProc, 0), IDOK);
    EXPECT_EQ(texts, (std::vector<std::u16string>{u"포스비아", u"ok"}));
    EXPECT_FALSE(ce::SipIsUp()) << "the combo box lost the focus as the dialog closed";
    // With the dialog gone the strip has no window to name, and pressing Done has nothing to act
    // on and reports FALSE.
    EXPECT_EQ(ce::ShellCaptionWindow(), nullptr);
    EXPECT_FALSE(ce::ShellUserPressDone());
}

TEST_F(ShellTest, ABoxWithoutCaptionShowsItsOwnersCaptionWithoutOk) {
    HWND main = CreateDialogIndirectParamW(nullptr, &kMain, nullptr, PocketProc, 0);
    // The box is opened with a null parent below; main, set here, is the window whose caption the
    // strip is expected to keep.
    ce::SetMainWindow(main);
    // These start with values opposite to the expected ones, so a script that never ran would fail
    // the checks.
    bool doneShown = true;
    HWND shown = nullptr;
    std::vector<std::u16string> texts;
    bool sipWhileOpen = true;
    Script script({[&] {
        doneShown = ce::ShellShowsDone();
        shown = ce::ShellCaptionWindow();
        texts = TextsOf(ce::ShellCaptionStrip());
        sipWhileOpen = ce::SipIsUp();
        EXPECT_FALSE(ce::ShellUserPressDone());
        // Posted rather than sent, so that the key passes through the dialog's own message loop,
        // where Escape becomes IDCANCEL. That ends the box and lets the call below return.
        PostMessageW(GetActiveWindow(), WM_KEYDOWN, VK_ESCAPE, 0);
    }});
    EXPECT_EQ(DialogBoxIndirectParamW(nullptr, &kAbout, nullptr, AboutProc, 0), IDCANCEL);
    EXPECT_FALSE(doneShown);
    EXPECT_EQ(shown, main);
    EXPECT_EQ(texts, std::vector<std::u16string>{u"포스비아"});
    int live = GdiGetLiveObjectCount();
    for (HWND hwnd : ce::AllWindows()) {
        ce::PaintWindowForTest(hwnd);
    }
    EXPECT_EQ(GdiGetLiveObjectCount(), live) << "painting keeps no GDI object";
    EXPECT_FALSE(sipWhileOpen) << "the combo box lost the focus to the box";
    EXPECT_TRUE(ce::SipIsUp()) << "and got it back";
    EXPECT_TRUE(ce::ShellShowsDone());
    DestroyWindow(main);
}

TEST_F(ShellTest, InputPanelRisesAndFallsAboveTheMenuBar) {
    // Fills the whole area between the strips, so the raised panel has to cover its lower part.
    HWND top = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 26, 240, 268);
    Watch({WM_SETTINGCHANGE});
    EXPECT_TRUE(SipShowIM(SIPF_ON));
    SIPINFO info{};
    info.cbSize = sizeof info;
    ASSERT_TRUE(SipGetInfo(&info));
    EXPECT_TRUE(info.fdwFlags & SIPF_ON);
    // The panel is 80 high and stands on the menu bar: 294 - 80 = 214, which is also where the
    // visible desktop now ends. The cast makes the temporary RECT something whose address can be
    // taken; it lives until the end of the statement.
    EXPECT_TRUE(EqualRect(&info.rcSipRect, &(const RECT&)RECT{0, 214, 240, 294}));
    EXPECT_TRUE(EqualRect(&info.rcVisibleDesktop, &(const RECT&)RECT{0, 26, 240, 214}));
    HWND panel = ce::SipGetWindow();
    ASSERT_TRUE(IsWindowVisible(panel));
    EXPECT_EQ(WindowFromPoint({100, 250}), panel) << "the panel covers the work area's bottom";
    EXPECT_EQ(GetActiveWindow(), top) << "the panel takes no activation";
    SipShowIM(SIPF_OFF);
    SipGetInfo(&info);
    EXPECT_FALSE(info.fdwFlags & SIPF_ON);
    EXPECT_EQ(info.rcVisibleDesktop.bottom, 294);
    EXPECT_FALSE(IsWindowVisible(panel));
    EXPECT_EQ(WindowFromPoint({100, 250}), top);
    // One message for the rise and one for the fall; asking with SipGetInfo sends none.
    EXPECT_SEQUENCE(Log(), {{WM_SETTINGCHANGE, sent, top, SPI_SETSIPINFO},
                            {WM_SETTINGCHANGE, sent, top, SPI_SETSIPINFO}});
    // A cbSize smaller than the structure is refused.
    SIPINFO small{};
    small.cbSize = 4;
    EXPECT_FALSE(SipGetInfo(&small));
}

TEST_F(ShellTest, MenuBarButtonTogglesThePanel) {
    HWND owner = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 26, 240, 268);
    SHMENUBARINFO bar{};
    bar.cbSize = sizeof bar;
    bar.hwndParent = owner;
    bar.dwFlags = SHCMBF_EMPTYBAR;
    ASSERT_TRUE(SHCreateMenuBar(&bar));
    RECT button = {};
    GetClientRect(bar.hwndMB, &button);
    // Measured from the right edge because the button sits at that end of the bar; the last tap,
    // at x 10, is on the bar but off the button.
    POINT p{button.right - 10, 10};
    Tap(bar.hwndMB, p);
    EXPECT_TRUE(ce::SipIsUp());
    Tap(bar.hwndMB, p);
    EXPECT_FALSE(ce::SipIsUp());
    Tap(bar.hwndMB, {10, 10});
    EXPECT_FALSE(ce::SipIsUp()) << "only the button toggles it";
    EXPECT_TRUE(SHDestroyMenuBar(bar.hwndMB));
    EXPECT_FALSE(SHDestroyMenuBar(owner)) << "not a menu bar";
}

TEST_F(ShellTest, ActivationKeepsTheDialogsPanelState) {
    HWND a = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 26, 240, 268);
    // Carries the panel's state from one call to the next: WA_INACTIVE stores it and WA_ACTIVE
    // restores it, so the same structure has to be passed both times.
    SHACTIVATEINFO sai{};
    sai.cbSize = sizeof sai;
    SipShowIM(SIPF_ON);
    EXPECT_TRUE(SHHandleWMActivate(a, MAKEWPARAM(WA_INACTIVE, 0), 0, &sai, 0));
    // Lowered as another window might do it meanwhile; the panel can then only come back from what
    // sai remembers.
    SipShowIM(SIPF_OFF);
    SHHandleWMActivate(a, MAKEWPARAM(WA_ACTIVE, 0), 0, &sai, 0);
    EXPECT_TRUE(ce::SipIsUp()) << "the panel comes back with the window that had it up";
    // A desktop key while the window was away keeps the panel down when it comes back.
    EXPECT_TRUE(SHHandleWMActivate(a, MAKEWPARAM(WA_INACTIVE, 0), 0, &sai, 0));
    // The state stored just above says the panel was up, and the desktop key overrides it.
    ce::SipUserDesktopKey();
    SHHandleWMActivate(a, MAKEWPARAM(WA_ACTIVE, 0), 0, &sai, 0);
    EXPECT_FALSE(ce::SipIsUp()) << "a desktop key keeps it down";
    // Its cbSize is left at 0, so the call is refused.
    SHACTIVATEINFO bad{};
    EXPECT_FALSE(SHHandleWMActivate(a, MAKEWPARAM(WA_ACTIVE, 0), 0, &bad, 0));
    // The mask lacks SHIDIM_FLAGS, so the flags that follow do not count and the call fails.
    SHINITDLGINFO noMask{0, a, SHIDIF_SIZEDLGFULLSCREEN};
    EXPECT_FALSE(SHInitDialog(&noMask));
}

TEST_F(ShellTest, SizedDialogFollowsThePanelFullScreenOneStays) {
    // Both windows start tiny, so the bottoms checked at the end can only come from the shell's
    // sizing.
    HWND sized = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 10, 10);
    HWND full = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 10, 10);
    SHINITDLGINFO a{SHIDIM_FLAGS, sized, SHIDIF_SIZEDLG};
    SHINITDLGINFO b{SHIDIM_FLAGS, full, SHIDIF_SIZEDLGFULLSCREEN};
    SHInitDialog(&a);
    SHInitDialog(&b);
    SipShowIM(SIPF_ON);
    // Hands the change to each window as its own window procedure would on WM_SETTINGCHANGE. The
    // sized one then ends at the panel's top, 214; the full screen one keeps its bottom at 294,
    // under the panel.
    for (HWND hwnd : {sized, full}) {
        SHHandleWMSettingChange(hwnd, SPI_SETSIPINFO, 0, nullptr);
    }
    RECT r;
    GetWindowRect(sized, &r);
    EXPECT_EQ(r.bottom, 214);
    GetWindowRect(full, &r);
    EXPECT_EQ(r.bottom, 294);
}

} // namespace
