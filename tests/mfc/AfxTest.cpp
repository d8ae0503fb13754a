// Message boxes, the wait cursor and the application name.
#include "MfcTestSupport.h"

#include "kernel/CePath.h"

namespace {

using ce::CursorKind;
using ce::NullDriver;

class AfxTest : public mfctest::MfcTest {};

// The owner comes from whichever window is active when the box opens, so a visible popup is
// activated first. A type that names no icon gains the exclamation mark, one that names an icon
// keeps it, and MB_SETFOREGROUND is added in both cases.
TEST_F(AfxTest, MessageBoxIsCaptionedIconedAndOwnedByTheActiveWindow) {
    CWinApp app(u"Posvia");
    CWnd active;
    ASSERT_TRUE(active.CreateEx(0, AfxRegisterWndClass(0), u"a", WS_POPUP | WS_VISIBLE, 0, 0, 50,
                                50, NULL, 0));
    ::SetActiveWindow(active.m_hWnd);
    // Checked before the loop because the owner expectation below means nothing unless this window
    // really is the active one.
    ASSERT_EQ(::GetActiveWindow(), active.m_hWnd);

    // `type` is what the caller passes and `shown` is what must reach the driver.
    struct Case {
        UINT type;
        UINT shown;
    } cases[] = {
        {MB_OK, MB_OK | MB_ICONEXCLAMATION | MB_SETFOREGROUND},
        {MB_YESNO, MB_YESNO | MB_ICONEXCLAMATION | MB_SETFOREGROUND},
        {MB_ICONINFORMATION, MB_ICONINFORMATION | MB_SETFOREGROUND},
        {MB_OKCANCEL | MB_ICONHAND, MB_OKCANCEL | MB_ICONHAND | MB_SETFOREGROUND},
    };
    for (const Case& c : cases) {
        AfxMessageBox(u"존재하지 않는 동입니다!", c.type);
        // The newest box is at the back, so it is fetched again on each pass. The size check after
        // the loop then shows that one call made exactly one box.
        const ce::MessageBoxCall& box = NullDriver::Instance().MessageBoxes().back();
        EXPECT_EQ(box.type, c.shown) << c.type;
        EXPECT_EQ(box.caption, u"Posvia");
        EXPECT_EQ(box.text, u"존재하지 않는 동입니다!");
        EXPECT_EQ(box.owner, active.m_hWnd);
    }
    EXPECT_EQ(NullDriver::Instance().MessageBoxes().size(), std::size(cases));
}

// Calls nest: two begins give 2, the first end leaves 1 and the wait cursor up, the second gives 0
// and brings the arrow back.
TEST_F(AfxTest, WaitCursorCountsAndNeverGoesBelowZero) {
    CCmdTarget target;
    target.BeginWaitCursor();
    target.BeginWaitCursor();
    EXPECT_EQ(ce::GetWaitCursorCount(), 2);
    target.EndWaitCursor();
    EXPECT_EQ(NullDriver::Instance().Cursor(), CursorKind::Wait);
    target.EndWaitCursor();
    // This end has no matching begin. If it took the count to -1, the next begin would only reach
    // 0 and the wait cursor would not appear.
    target.EndWaitCursor();
    EXPECT_EQ(ce::GetWaitCursorCount(), 0);
    target.BeginWaitCursor();
    EXPECT_EQ(ce::GetWaitCursorCount(), 1);
    target.EndWaitCursor();
    // Only the transitions reach the driver.
    EXPECT_EQ(NullDriver::Instance().Cursors(),
              (std::vector<CursorKind>{CursorKind::Wait, CursorKind::Arrow, CursorKind::Wait,
                                       CursorKind::Arrow}));
}

TEST_F(AfxTest, MessageBoxTakesTheWaitCursorDownFirst) {
    CWinApp app(u"Posvia");
    // Both start values differ from the expected ones, so the test also fails if the sink is not
    // called at all.
    int countWhileShown = -1;
    CursorKind cursorWhileShown = CursorKind::Wait;
    // The sink runs while the box is being shown, which is the only moment the count and cursor
    // can be seen as the user would see them.
    NullDriver::Instance().SetMessageBoxSink([&](const ce::MessageBoxCall&) {
        countWhileShown = ce::GetWaitCursorCount();
        cursorWhileShown = NullDriver::Instance().Cursor();
    });
    app.BeginWaitCursor();
    // A second level shows that the box drops the whole count to 0 rather than undoing a single
    // begin.
    app.BeginWaitCursor();
    AfxMessageBox(u"File Open Error!\n\\data\\posvia.csv");
    EXPECT_EQ(countWhileShown, 0);
    EXPECT_EQ(cursorWhileShown, CursorKind::Arrow);
    // The caller's EndWaitCursor that follows changes nothing.
    std::size_t cursors = NullDriver::Instance().Cursors().size();
    app.EndWaitCursor();
    EXPECT_EQ(ce::GetWaitCursorCount(), 0);
    EXPECT_EQ(NullDriver::Instance().Cursors().size(), cursors);
}

// The name is the part after the last backslash, without .exe, its first letter raised if it has a
// capital form. A dot in a folder name or at the start of the file name cuts nothing off.
TEST(AppNameTest, ComesFromTheExecutablesFileName) {
    struct Case {
        const char16_t* path;
        const char16_t* name;
    } cases[] = {
        {u"\\home\\a\\posvia\\posvia", u"Posvia"},
        {u"\\Windows\\Posvia.exe", u"Posvia"},
        {u"\\Windows\\posvia.exe", u"Posvia"},
        {u"\\x\\posvia-find", u"Posvia-find"},
        {u"\\x\\MyApp", u"MyApp"},
        {u"\\x\\포스비아", u"포스비아"},
        {u"\\x\\1posvia", u"1posvia"},
        {u"\\x.d\\posvia", u"Posvia"},
        {u"\\x\\.hidden", u".hidden"},
        {u"posvia", u"Posvia"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ce::AppNameFromModulePath(c.path), c.name) << ce::Utf16ToUtf8(c.path);
    }
}

TEST(AppNameTest, ModuleInitialisationNamesTheAppUnlessItWasNamed) {
    {
        // The inner scope destroys this application before the next one is built, so AfxGetApp can
        // be seen to return null in between.
        CWinApp app;
        ASSERT_TRUE(AfxWinInit(&app, 0, nullptr));
        WCHAR path[MAX_PATH + 1] = {};
        ::GetModuleFileNameW(NULL, path, MAX_PATH);
        EXPECT_EQ(CString(app.m_pszAppName), ce::AppNameFromModulePath(path));
        // Ties the test to the name of its own executable: building it under a name that does not
        // yield Test_mfc breaks this line and the next.
        EXPECT_EQ(CString(app.m_pszAppName), u"Test_mfc");
        EXPECT_EQ(CString(AfxGetAppName()), u"Test_mfc");
        EXPECT_EQ(AfxGetApp(), &app);
        EXPECT_NE(app.m_hInstance, nullptr);
    }
    EXPECT_EQ(AfxGetApp(), nullptr);
    CWinApp named(u"Posvia");
    // The program name is left out of the command line; the remaining arguments are converted from
    // narrow text and joined with a space.
    char arg0[] = "posvia", arg1[] = "--x", arg2[] = "동";
    char* argv[] = {arg0, arg1, arg2};
    ASSERT_TRUE(AfxWinInit(&named, 3, argv));
    EXPECT_EQ(CString(named.m_pszAppName), u"Posvia");
    EXPECT_EQ(CString(named.m_lpCmdLine), u"--x 동");
}

} // namespace
