// Modal dialogs: the life of a dialog as messages, the Pocket PC set-up, ownership.
#include "MfcTestSupport.h"

#include <deque>
#include <functional>

#include "user/WindowCore.h"

namespace {

using mfctest::Log;
using mfctest::MfcTest;
using mfctest::Record;

constexpr int kSearchTemplate = 7102;
constexpr int kAboutTemplate = 7129;
// Deliberately not registered by `Templates`, so that loading it fails.
constexpr int kMissingTemplate = 7999;
constexpr int kCombo = 1000;
constexpr int kSearch = 1001;
constexpr int kList = 1002;

// Item order is also creation and tab order. The push button is the default one, which is what
// lets Enter start a search from the combo.
const DLGITEMTEMPLATE_DATA kSearchItems[] = {
    {WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 103, 7, 29, 12, kSearch, u"BUTTON",
     u"검색"},
    {WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT, 0, 7, 9, 10, 11, -1, u"STATIC", u"동"},
    {WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | LVS_REPORT, 0, 7, 25, 125, 119, kList,
     u"SysListView32", u"List1"},
    {WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWN, 0, 17, 7, 86, 80, kCombo,
     u"COMBOBOX", u""},
};
// The last number is the item count and must match the table above it. Positions and sizes are in
// dialog units, not pixels.
const DLGTEMPLATE_DATA kSearchDialog = {WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_SETFONT,
                                        WS_EX_CAPTIONOKBTN | WS_EX_APPWINDOW,
                                        0,
                                        0,
                                        139,
                                        151,
                                        u"포스비아",
                                        8,
                                        u"System",
                                        kSearchItems,
                                        4};

const DLGITEMTEMPLATE_DATA kAboutItems[] = {
    {WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 39, 55, 50, 11, IDOK, u"BUTTON",
     u"닫기"},
    {WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 0, 4, 2, 121, 70, -1, u"BUTTON", u""},
};
const DLGTEMPLATE_DATA kAboutDialog = {
    WS_POPUP | WS_BORDER | DS_SETFONT, 0, 0, 0, 129, 78, u"", 10, u"System", kAboutItems, 2};

// Registers both templates from a constructor, so the static object below makes them available
// before any test runs. The tables registered are static too and outlive every dialog.
struct Templates {
    Templates() {
        ce::RegisterDialogResource(kSearchTemplate, &kSearchDialog);
        ce::RegisterDialogResource(kAboutTemplate, &kAboutDialog);
    }
};
const Templates g_templates;

// What the user does while a dialog waits: one step per wait; a step may queue more.
std::deque<std::function<void()>>& Steps() {
    // A single queue shared by `Script`, which fills it, and the idle script in the fixture, which
    // empties it.
    static std::deque<std::function<void()>> steps;
    return steps;
}

// Adds at the end, so steps queued from inside a running step come after those already waiting.
void Script(std::vector<std::function<void()>> steps) {
    for (auto& step : steps) {
        Steps().push_back(std::move(step));
    }
}

// Posts the key instead of sending it, so it passes through the dialog's message loop, where Enter
// and Escape become commands. The focus is read once, so key down and key up go to the same window
// even if the first moves the focus.
void PressKey(UINT key) {
    HWND focus = ::GetFocus();
    ::PostMessageW(focus, WM_KEYDOWN, key, 0);
    ::PostMessageW(focus, WM_KEYUP, key, 0);
}

// Counts how often the wrapper is attached to a window, since the data exchange runs more than
// once in a dialog closed with IDOK.
class CBoundList : public CListCtrl {
  public:
    void PreSubclassWindow() override { ++m_preSubclass; }
    int m_preSubclass = 0;
};

// Logs its own life through `Record`, with its window as the target, so tests can compare the
// order of messages and handlers. Handles and rectangles that are gone once DoModal returns are
// copied into members during initialisation.
class CTestDlg : public CDialog {
  public:
    explicit CTestDlg(UINT id = kSearchTemplate, CWnd* parent = NULL) : CDialog(id, parent) {}

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // Recorded before the base class handles the message, so WM_INITDIALOG appears ahead of
        // the OnInitDialog and exchange entries it causes.
        if (message == WM_NCCREATE || message == WM_INITDIALOG || message == WM_DESTROY ||
            message == WM_NCDESTROY) {
            Record("dialog", message, 0, m_hWnd);
        }
        return CDialog::WindowProc(message, wParam, lParam);
    }
    BOOL OnInitDialog() override {
        // Must come first: the base call runs the loading exchange and sets up the menu bar and
        // the full-screen size, which the lines below read.
        CDialog::OnInitDialog();
        Record("OnInitDialog", WM_INITDIALOG, 0, m_hWnd);
        m_menuBar = m_hWndMenuBar;
        m_menuBarAtInit = m_hWndMenuBar != NULL && ::IsWindow(m_hWndMenuBar);
        ::GetWindowRect(m_hWnd, &m_rectAfterInit);
        // Lets a test act on the live window, mostly to keep its handle, as `m_hWnd` is null again
        // after the dialog closes.
        if (m_onInit) {
            m_onInit(*this);
        }
        if (CWnd* combo = GetDlgItem(kCombo)) {
            // The focus is set here, so FALSE tells the dialog manager not to move it to the first
            // tab stop. The about box has no combo and returns TRUE to get the default focus.
            combo->SetFocus();
            return FALSE;
        }
        return TRUE;
    }
    void OnOK() override {
        // Logged before the base call, so the saving exchange that the base runs appears right
        // after this entry.
        Record("OnOK", WM_COMMAND, IDOK, m_hWnd);
        CDialog::OnOK();
    }
    void OnCancel() override {
        Record("OnCancel", WM_COMMAND, IDCANCEL, m_hWnd);
        CDialog::OnCancel();
    }
    void DoDataExchange(CDataExchange* dx) override {
        // The direction is kept as the entry's last value: FALSE when loading into the controls,
        // TRUE when saving from them.
        Record("DoDataExchange", 0, dx->m_bSaveAndValidate, m_hWnd);
        // The about template has no list, and binding a control that does not exist would fail, so
        // the exchange is skipped there.
        if (GetDlgItem(kList) != NULL) {
            DDX_Control(dx, kList, m_list);
        }
    }
    void OnSetfocusCombo() { Record("OnSetfocusCombo", WM_COMMAND, CBN_SETFOCUS, m_hWnd); }
    void OnKillfocusCombo() { Record("OnKillfocusCombo", WM_COMMAND, CBN_KILLFOCUS, m_hWnd); }
    void OnSearch() { Record("OnSearch", WM_COMMAND, BN_CLICKED, m_hWnd); }

    CBoundList m_list;
    std::function<void(CTestDlg&)> m_onInit;
    HWND m_menuBar = NULL;
    bool m_menuBarAtInit = false;
    RECT m_rectAfterInit{};
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTestDlg, CDialog)
ON_CBN_SETFOCUS(kCombo, OnSetfocusCombo)
ON_CBN_KILLFOCUS(kCombo, OnKillfocusCombo)
ON_BN_CLICKED(kSearch, OnSearch)
END_MESSAGE_MAP()

class DialogTest : public MfcTest {
  protected:
    void SetUp() override {
        MfcTest::SetUp();
        // Drops steps left over from an earlier test that ended before using them all; they would
        // otherwise run in this test's dialog.
        Steps().clear();
        // Called whenever a message loop has nothing to do. It runs one step per call, so the
        // messages a step posts are handled before the next step starts; false means the script is
        // used up.
        ce::NullDriver::Instance().SetIdleScript([] {
            if (Steps().empty()) {
                return false;
            }
            // The step is taken off the queue before it runs. A step may open another modal
            // dialog, whose loop comes back into this script; if the step were still at the front,
            // it would run again.
            std::function<void()> step = std::move(Steps().front());
            Steps().pop_front();
            step();
            return true;
        });
    }

    // The events of the dialog window itself, in order.
    static std::vector<seq::Msg> DialogEvents(HWND dialog) {
        // Keeps only entries addressed to this window, as the log also holds those of other
        // windows.
        std::vector<seq::Msg> events;
        for (const seq::Msg& e : Log()) {
            if (e.to == dialog) {
                events.push_back(e);
            }
        }
        return events;
    }
};

TEST_F(DialogTest, LifeOfADialogEndedWithEscape) {
    CTestDlg dlg;
    HWND hwnd = NULL;
    dlg.m_onInit = [&](CTestDlg& d) { hwnd = d.m_hWnd; };
    // Enter leaves the dialog open because the default button is a search and not IDOK; only
    // Escape ends it.
    Script({[] { PressKey(VK_RETURN); }, [] { PressKey(VK_ESCAPE); }});
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    ASSERT_NE(hwnd, nullptr);
    EXPECT_SEQUENCE(DialogEvents(hwnd),
                    {
                        seq::Note("dialog", WM_NCCREATE, 0, hwnd),
                        seq::Note("dialog", WM_INITDIALOG, 0, hwnd),
                        seq::Note("DoDataExchange", 0, FALSE, hwnd),
                        seq::Note("OnInitDialog", WM_INITDIALOG, 0, hwnd),
                        seq::Note("OnSetfocusCombo", WM_COMMAND, CBN_SETFOCUS, hwnd),
                        // Enter presses the default button: a search.
                        seq::Note("OnSearch", WM_COMMAND, BN_CLICKED, hwnd),
                        seq::Note("OnCancel", WM_COMMAND, IDCANCEL, hwnd),
                        seq::Note("OnKillfocusCombo", WM_COMMAND, CBN_KILLFOCUS, hwnd),
                        seq::Note("dialog", WM_DESTROY, 0, hwnd),
                        seq::Note("dialog", WM_NCDESTROY, 0, hwnd),
                    });
    EXPECT_EQ(dlg.m_hWnd, nullptr);
    EXPECT_FALSE(::IsWindow(hwnd));
    // Bound once, by the first exchange.
    EXPECT_EQ(dlg.m_list.m_preSubclass, 1);
    EXPECT_EQ(dlg.m_list.m_hWnd, nullptr);
}

TEST_F(DialogTest, IdokRunsOnOkWithASavingExchange) {
    CTestDlg dlg;
    HWND hwnd = NULL;
    dlg.m_onInit = [&](CTestDlg& d) { hwnd = d.m_hWnd; };
    // `hwnd` is captured by reference because it is still null here and is filled in during
    // OnInitDialog, before the step runs.
    Script({[&] { ::SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0); }});
    EXPECT_EQ(dlg.DoModal(), IDOK);
    std::vector<seq::Msg> events = DialogEvents(hwnd);
    // Gives the index of the first matching entry, or -1 when there is none, so order can be
    // checked by comparing indexes.
    auto at = [&](const seq::Msg& wanted) {
        for (std::size_t i = 0; i < events.size(); ++i) {
            if (seq::Difference(wanted, events[i]).empty()) {
                return static_cast<int>(i);
            }
        }
        return -1;
    };
    int ok = at(seq::Note("OnOK", WM_COMMAND, IDOK, hwnd));
    ASSERT_GE(ok, 0);
    // The loading exchange has FALSE and does not match, so this finds the saving one, which must
    // follow OnOK directly.
    EXPECT_EQ(at(seq::Note("DoDataExchange", 0, TRUE, hwnd)), ok + 1);
    EXPECT_GT(at(seq::Note("dialog", WM_DESTROY, 0, hwnd)), ok);
    EXPECT_EQ(at(seq::Note("OnCancel", WM_COMMAND, IDCANCEL, hwnd)), -1);
    // The second exchange finds the list already attached and must not attach it again.
    EXPECT_EQ(dlg.m_list.m_preSubclass, 1);
}

TEST_F(DialogTest, MissingTemplateGivesMinusOne) {
    // Compared with the count after the call to show that the failed start leaves no window
    // behind.
    std::size_t windows = ce::AllWindows().size();
    CDialog dlg(kMissingTemplate);
    EXPECT_EQ(dlg.DoModal(), -1);
    EXPECT_EQ(ce::AllWindows().size(), windows);
}

TEST_F(DialogTest, MenuBarLivesWhileTheDialogRuns) {
    CTestDlg dlg;
    Script({[] { PressKey(VK_ESCAPE); }});
    dlg.DoModal();
    EXPECT_TRUE(dlg.m_menuBarAtInit);
    // The handle was copied during initialisation, so it can still be tested after the dialog has
    // cleared its own.
    EXPECT_FALSE(::IsWindow(dlg.m_menuBar));
}

TEST_F(DialogTest, FullScreenSwitchSizesTheDialogToTheWorkArea) {
    CTestDlg dlg;
    Script({[] { PressKey(VK_ESCAPE); }});
    dlg.DoModal();
    EXPECT_EQ(dlg.m_rectAfterInit.left, 0);
    EXPECT_EQ(dlg.m_rectAfterInit.right, SHELL_SCREEN_WIDTH);
    EXPECT_EQ(dlg.m_rectAfterInit.top, SHELL_CAPTION_HEIGHT);
    // The work area is what remains of the screen between the caption bar at the top and the menu
    // bar at the bottom.
    EXPECT_EQ(dlg.m_rectAfterInit.bottom, SHELL_SCREEN_HEIGHT - SHELL_MENUBAR_HEIGHT);
}

// A box without the switch, run from the main dialog: owned by it, centred over it, at its
// template size; the owner is disabled meanwhile.
TEST_F(DialogTest, ABoxWithoutParentIsOwnedByTheMainWindowAndCentredOverIt) {
    CWinApp app(u"Posvia");
    CTestDlg main;
    // Set before either dialog runs: the about box is given no parent, so this is where its owner
    // comes from.
    app.m_pMainWnd = &main;
    HWND mainHwnd = NULL;
    main.m_onInit = [&](CTestDlg& d) { mainHwnd = d.m_hWnd; };
    CTestDlg about(kAboutTemplate);
    // Without this the box would be stretched over the work area and both the size and centring
    // checks would fail.
    about.m_bFullScreen = FALSE;
    HWND owner = NULL;
    HWND mainRegistered = NULL;
    // Starts as TRUE, the opposite of the expected value, so a step that never ran cannot pass the
    // check.
    BOOL ownerEnabledDuring = TRUE;
    RECT mainRect{};
    RECT aboutRect{};
    INT_PTR aboutResult = 0;
    Script({[&] {
        ::GetWindowRect(mainHwnd, &mainRect);
        // Has to be queued before DoModal below, which blocks until this step closes the box. It
        // reads the owner, the registered main window and the rectangle while the box still
        // exists.
        Script({[&] {
            owner = ::GetWindow(about.m_hWnd, GW_OWNER);
            mainRegistered = ce::GetMainWindow();
            ownerEnabledDuring = ::IsWindowEnabled(mainHwnd);
            ::GetWindowRect(about.m_hWnd, &aboutRect);
            ::SendMessageW(about.m_hWnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        }});
        aboutResult = about.DoModal();
        // Queued only after the box has closed, so the Escape reaches the main dialog.
        Script({[] { PressKey(VK_ESCAPE); }});
    }});
    main.DoModal();
    EXPECT_EQ(aboutResult, IDOK);
    ASSERT_NE(mainHwnd, nullptr);
    EXPECT_EQ(owner, mainHwnd);
    EXPECT_EQ(mainRegistered, mainHwnd);
    // The registration seen while the dialogs ran is withdrawn once the main dialog is gone.
    EXPECT_EQ(ce::GetMainWindow(), nullptr);
    EXPECT_FALSE(ownerEnabledDuring);
    // Template size: 129 x 78 dialog units, not the full screen.
    EXPECT_LT(aboutRect.right - aboutRect.left, SHELL_SCREEN_WIDTH);
    EXPECT_GT(aboutRect.right - aboutRect.left, 0);
    // Halving whole pixels can round differently for odd and even sizes, hence the tolerance of 1.
    EXPECT_NEAR((aboutRect.left + aboutRect.right) / 2, (mainRect.left + mainRect.right) / 2, 1);
    EXPECT_NEAR((aboutRect.top + aboutRect.bottom) / 2, (mainRect.top + mainRect.bottom) / 2, 1);
    // The main window is forgotten once its window is gone.
    EXPECT_EQ(app.m_pMainWnd, nullptr);
}

} // namespace
