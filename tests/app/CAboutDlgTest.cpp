/*
 * Opens the About box over a main dialog on the null driver and checks how it closes, where it
 * lies and what it leaves behind. RunAboutOver supplies an idle script that the message loops call
 * whenever they run dry: its first call opens the box, and the box's own loop calls the script
 * again to record the state and play the user. The box is gone by the time a test can assert, so
 * what was seen is kept in the fixture, in seen and the fields beside it. A test therefore calls
 * RunAboutOver first and checks that seen.box is set before it trusts the rest.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "app/AppTestSupport.h"
#include "app/CAboutDlg.h"
#include "mfc/Afx.h"
#include "null/NullDriver.h"
#include "res/resource.h"
#include "shell/ShellCore.h"
#include "user/WindowCore.h"

namespace {

using apptest::FindAboutBox;
using apptest::TextOf;

// Integer halves round, so a span from 0 to 129 has its centre at 64. The centring checks allow
// one pixel for this.
POINT Centre(const RECT& r) {
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// A snapshot taken while the box is open. Several defaults are the opposite of what the tests
// expect, such as ownerEnabled, doneShown and sipUp, so a snapshot that was never taken fails
// instead of passing by chance.
struct Seen {
    HWND box = NULL;
    RECT window{};
    RECT client{};
    RECT templateSize{};
    RECT ownerWindow{};
    DWORD style = 0;
    DWORD exStyle = 0;
    HWND owner = NULL;
    BOOL ownerEnabled = TRUE;
    std::u16string caption;
    bool sipUp = false;
    bool doneShown = true;
    int menuBars = 0;
    SIZE units{};
};

// Menu bars the shell made for a window.
int MenuBarsOf(HWND hwnd) {
    int count = 0;
    for (HWND bar : ce::AllWindows()) {
        // A bar counts whether it is tied to the window as its owner or as its parent.
        if (ce::GetClassName(bar) == u"menu_worker" &&
            (GetWindow(bar, GW_OWNER) == hwnd || GetParent(bar) == hwnd)) {
            ++count;
        }
    }
    return count;
}

class AboutBoxTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ce::NullDriver::Instance().Reset();
        app = AfxGetApp();
        // The fixture needs the application object: RunAboutOver writes to it without a check.
        // TearDown still runs after a failure here, hence its own test for null.
        ASSERT_NE(app, nullptr);
    }
    void TearDown() override {
        ce::NullDriver::Instance().Reset();
        if (app) {
            // The pointer was set to a local dialog of RunAboutOver, which no longer exists by
            // now.
            app->m_pMainWnd = NULL;
        }
    }

    // Runs a dialog from template 102 as the main window. Once it is up, prepare(main) runs,
    // then a CAboutDlg is opened; while it is up, its state is recorded in seen and act(box)
    // plays the user. The main dialog ends with IDCANCEL once the box has closed.
    void RunAboutOver(BOOL fullScreen, const std::function<void(HWND)>& prepare,
                      const std::function<void(HWND)>& act) {
        CDialog main(IDD_SEARCH_DIALOG);
        main.m_bFullScreen = fullScreen;
        // The dialog is made the main window before DoModal, as in the running program.
        app->m_pMainWnd = &main;
        int step = 0;
        ce::NullDriver::Instance().SetIdleScript([&]() {
            // The step is advanced before its case runs. This matters because case 0 blocks in
            // about.DoModal, whose loop calls this same function again and must land in case 1.
            switch (step++) {
            case 0: {
                prepare(main.m_hWnd);
                // The handle is kept because the tests compare it with the box's owner after the
                // main dialog has been destroyed.
                mainBefore = main.m_hWnd;
                CAboutDlg about;
                aboutResult = about.DoModal();
                // NULL is the good result here: it means the recorded handle no longer names a
                // window.
                boxAfter = IsWindow(seen.box) ? seen.box : NULL;
                // -1 marks a box that never came up, so that 0 can only mean the bars were counted
                // and none was left.
                menuBarsAfter = seen.box ? MenuBarsOf(seen.box) : -1;
                ownerEnabledAfter = IsWindowEnabled(main.m_hWnd);
                // Reached once the nested loop has returned, so the box closes before its owner
                // does.
                main.EndDialog(IDCANCEL);
                return true;
            }
            case 1: {
                seen.box = FindAboutBox(main.m_hWnd);
                if (!seen.box) {
                    return false;
                }
                Record(main.m_hWnd);
                act(seen.box);
                return true;
            }
            // 99 is neither IDOK nor IDCANCEL, so a box closed here fails the result check. The
            // step has already been advanced when it is compared: calls with steps 2 to 6 return
            // true and the one with step 7 returns false, which bounds the wait.
            default:
                // Nothing closed the box: give up rather than wait for ever.
                if (HWND box = FindAboutBox(main.m_hWnd)) {
                    ::EndDialog(box, 99);
                }
                return step < 8;
            }
        });
        mainResult = main.DoModal();
    }

    void Record(HWND owner) {
        HWND box = seen.box;
        GetWindowRect(box, &seen.window);
        GetClientRect(box, &seen.client);
        // The About template's width and height in dialog units. MapDialogRect turns them into
        // pixels in place, using the box's own font.
        seen.templateSize = {0, 0, 129, 78};
        MapDialogRect(box, &seen.templateSize);
        seen.units = ce::GetDialogBaseUnitsOf(box);
        GetWindowRect(owner, &seen.ownerWindow);
        seen.style = GetWindowLongW(box, GWL_STYLE);
        seen.exStyle = GetWindowLongW(box, GWL_EXSTYLE);
        seen.owner = GetWindow(box, GW_OWNER);
        seen.ownerEnabled = IsWindowEnabled(owner);
        seen.caption = TextOf(box);
        seen.sipUp = ce::SipIsUp();
        seen.doneShown = ce::ShellShowsDone();
        seen.menuBars = MenuBarsOf(box);
    }

    CWinApp* app = nullptr;
    Seen seen;
    HWND mainBefore = NULL;
    HWND boxAfter = NULL;
    INT_PTR aboutResult = 0;
    INT_PTR mainResult = 0;
    BOOL ownerEnabledAfter = FALSE;
    int menuBarsAfter = -1;
};

// Sends what the button would send to its parent, so the command has been handled when this
// returns.
void ClickClose(HWND box) {
    SendMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(box, IDOK)));
}

// The keys are posted, not sent: the dialog manager turns Enter and Escape into commands as it
// takes messages from the queue, and a sent message would bypass it. The focus is read once, so
// both halves of the key go to the same window.
void PressKey(HWND box, UINT key) {
    HWND focus = GetFocus();
    PostMessageW(focus ? focus : box, WM_KEYDOWN, key, 0);
    PostMessageW(focus ? focus : box, WM_KEYUP, key, 0);
}

struct CloseCase {
    const char* name;
    std::function<void(HWND)> act;
    INT_PTR result;
};

TEST_F(AboutBoxTest, EndsAsItsButtonOrKeySays) {
    const CloseCase cases[] = {
        {"BN_CLICKED from 닫기", ClickClose, IDOK},
        {"BM_CLICK on 닫기", [](HWND box) { SendMessageW(GetDlgItem(box, IDOK), BM_CLICK, 0, 0); },
         IDOK},
        {"Enter", [](HWND box) { PressKey(box, VK_RETURN); }, IDOK},
        {"Escape", [](HWND box) { PressKey(box, VK_ESCAPE); }, IDCANCEL},
    };
    for (const CloseCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture serves all four cases, so the snapshot is cleared; otherwise a handle left
        // by the case before could hide a box that never opened.
        seen = Seen{};
        RunAboutOver(
            TRUE, [](HWND) {}, c.act);
        ASSERT_NE(seen.box, nullptr) << "the About box never came up";
        EXPECT_EQ(aboutResult, c.result);
        EXPECT_EQ(boxAfter, nullptr) << "the box's window outlived DoModal";
        EXPECT_TRUE(ownerEnabledAfter);
        EXPECT_EQ(mainResult, IDCANCEL);
    }
}

TEST_F(AboutBoxTest, SmallBoxCentredOverTheFullScreenDialog) {
    // The input panel is up when the box opens: the box must leave it so.
    RunAboutOver(
        TRUE, [](HWND) { SipShowIM(SIPF_ON); }, ClickClose);
    // Stops here if the box never came up, since the measurements below would then be defaults.
    ASSERT_NE(seen.box, nullptr);
    EXPECT_EQ(aboutResult, IDOK);

    // The owner is the full-screen dialog.
    EXPECT_EQ(seen.owner, mainBefore);
    // The owner is disabled while the box is open, which is what makes the box modal.
    EXPECT_FALSE(seen.ownerEnabled);
    EXPECT_EQ(seen.ownerWindow.left, 0);
    EXPECT_EQ(seen.ownerWindow.right, GetSystemMetrics(SM_CXSCREEN));

    // Template size, in the box's own dialog units.
    EXPECT_EQ(seen.client.right - seen.client.left, seen.templateSize.right);
    EXPECT_EQ(seen.client.bottom - seen.client.top, seen.templateSize.bottom);
    EXPECT_LT(seen.window.right - seen.window.left, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_LT(seen.window.bottom - seen.window.top, 320 / 2);
    // Adding half the divisor rounds to the nearest pixel. With base units of 6 by 13, the width
    // is (774 + 2) / 4 = 194 and the height (1014 + 4) / 8 = 127.
    EXPECT_EQ(seen.templateSize.right, (129 * seen.units.cx + 2) / 4);
    EXPECT_EQ(seen.templateSize.bottom, (78 * seen.units.cy + 4) / 8);

    // Centred over the owner.
    POINT box = Centre(seen.window), owner = Centre(seen.ownerWindow);
    EXPECT_LE(std::abs(box.x - owner.x), 1);
    EXPECT_LE(std::abs(box.y - owner.y), 1);

    // Bordered, no title bar, no Done button, not turned into a full-screen dialog.
    EXPECT_EQ(seen.style & WS_CAPTION, WS_BORDER);
    EXPECT_EQ(seen.exStyle & WS_EX_CAPTIONOKBTN, 0u);
    EXPECT_EQ(seen.caption, u"");
    EXPECT_FALSE(seen.doneShown);
    EXPECT_TRUE(seen.sipUp);
    // An empty menu bar while it is open, gone with it.
    EXPECT_EQ(seen.menuBars, 1);
    EXPECT_EQ(menuBarsAfter, 0);
}

TEST_F(AboutBoxTest, KeptInsideTheScreenWhenItsOwnerIsNot) {
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    RunAboutOver(
        FALSE,
        [&](HWND main) {
            RECT r;
            GetWindowRect(main, &r);
            // With 40 pixels of the owner left on the screen, its centre lies beyond the right
            // edge once it is wider than 80, so plain centring would put the box partly outside.
            // The owner is not full-screen here, so it can lie off the edge.
            MoveWindow(main, screenWidth - 40, 100, r.right - r.left, r.bottom - r.top, TRUE);
        },
        ClickClose);
    ASSERT_NE(seen.box, nullptr);
    // Confirms that the move took effect; had the owner stayed put, the checks below would prove
    // little.
    EXPECT_EQ(seen.ownerWindow.left, screenWidth - 40);
    EXPECT_GE(seen.window.left, 0);
    EXPECT_GE(seen.window.top, 0);
    EXPECT_LE(seen.window.bottom, screenHeight);
    // Pushed back just inside the right edge; still centred vertically.
    EXPECT_EQ(seen.window.right, screenWidth);
    EXPECT_LE(std::abs(Centre(seen.window).y - Centre(seen.ownerWindow).y), 1);
}

} // namespace
