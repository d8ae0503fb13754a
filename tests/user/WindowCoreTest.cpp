/*
 * Tests the window core: creation, destruction, handles, messages, focus, activation, geometry and
 * painting. Most tests make windows of the recording class, call Watch once the setup is done,
 * act, and compare the log with a table, so setup messages stay out of it. Where the state inside
 * a callback matters, a test registers its own window procedure, which reports through variables
 * at file level; these outlive a test and have to be cleared or overwritten before use. Peers, the
 * null driver and a recording surface show what reached the platform side. The last two suites run
 * without the fixture.
 */
#include <gtest/gtest.h>

#include <set>

#include "kernel/WinBase.h"
#include "null/NullPeer.h"
#include "null/RecordingSurface.h"
#include "tests/user/UserTestSupport.h"

using namespace usertest;

namespace {

class WindowCoreTest : public UserTest {};

// Each creation message, with whether the window already had a peer when it arrived.
std::vector<std::pair<UINT, bool>> g_createSteps;

// Both creation messages must carry the caller's CREATESTRUCTW. The size and the parameter checked
// here are the ones the test below passes.
LRESULT CALLBACK CreateStepProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE || msg == WM_CREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCTW*>(lParam);
        EXPECT_EQ(cs->cx, 50);
        EXPECT_EQ(cs->lpCreateParams, reinterpret_cast<void*>(0x1234));
        g_createSteps.push_back({msg, ce::GetPeer(hwnd) != nullptr});
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// The hook sees a valid window before any message, WM_NCCREATE and WM_CREATE then run without a
// peer, and the peer is there once CreateWindowExW has returned.
TEST_F(WindowCoreTest, CreationRunsHookThenNcCreateThenCreateThenPeer) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = CreateStepProc;
    wc.lpszClassName = u"CreateSteps";
    ASSERT_NE(RegisterClassW(&wc), 0);
    EXPECT_EQ(RegisterClassW(&wc), 0) << "a class registers once";
    g_createSteps.clear();
    HWND hooked = nullptr;
    // The hook stays set until TearDown. The failed creations further down must not reach it:
    // g_createSteps is filled by then, and the check for an empty list would fail.
    ce::SetCreateHook([&](HWND hwnd) {
        hooked = hwnd;
        EXPECT_TRUE(IsWindow(hwnd));
        EXPECT_TRUE(g_createSteps.empty());
    });
    // Class names compare without regard to case.
    HWND hwnd = CreateWindowExW(0, u"createSTEPS", u"Title", WS_POPUP, 1, 2, 50, 60, nullptr,
                                nullptr, nullptr, reinterpret_cast<void*>(0x1234));
    ASSERT_TRUE(IsWindow(hwnd));
    EXPECT_EQ(hooked, hwnd);
    std::vector<std::pair<UINT, bool>> expected{{WM_NCCREATE, false}, {WM_CREATE, false}};
    EXPECT_EQ(g_createSteps, expected);
    EXPECT_NE(ce::GetPeer(hwnd), nullptr);
    // The name comes back as it was registered, not as CreateWindowExW spelled it.
    EXPECT_EQ(ce::GetClassName(hwnd), u"CreateSteps");
    EXPECT_TRUE(ce::IsClass(hwnd, u"CREATESTEPS"));
    WCHAR title[16];
    EXPECT_EQ(GetWindowTextW(hwnd, title, 16), 5);
    EXPECT_EQ(std::u16string(title), u"Title");
    EXPECT_EQ(CreateWindowExW(0, u"NoSuchClass", u"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                              nullptr, nullptr),
              nullptr);
    EXPECT_EQ(MakeWindow(WS_CHILD, 0, 0, 1, 1, nullptr), nullptr) << "a child needs a parent";
    UnregisterClassW(u"CreateSteps", nullptr);
}

// Returning -1 from WM_CREATE refuses the window. Everything else goes to RecordingProc, so that
// the messages of its destruction are logged.
LRESULT CALLBACK RefuseCreateProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_CREATE) {
        return -1;
    }
    return usertest::RecordingProc(hwnd, msg, wParam, lParam);
}

TEST_F(WindowCoreTest, RefusedCreateDestroysTheWindow) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = RefuseCreateProc;
    wc.lpszClassName = u"RefuseCreate";
    RegisterClassW(&wc);
    // Watching starts before the creation, because the window lives and dies within that one call.
    Watch({WM_DESTROY, WM_NCDESTROY});
    std::size_t before = ce::AllWindows().size();
    EXPECT_EQ(CreateWindowExW(0, u"RefuseCreate", u"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                              nullptr, nullptr),
              nullptr);
    // The caller gets no handle to destroy, so the core has to take the half-made window out of
    // its list itself.
    EXPECT_EQ(ce::AllWindows().size(), before);
    ASSERT_EQ(Log().size(), 2u);
    EXPECT_EQ(Log()[0].message, static_cast<UINT>(WM_DESTROY));
    EXPECT_EQ(Log()[1].message, static_cast<UINT>(WM_NCDESTROY));
    UnregisterClassW(u"RefuseCreate", nullptr);
}

// The tree is top with children a and b, a1 inside a, and a popup created with a as its owner.
TEST_F(WindowCoreTest, DestroyGoesParentFirstThenChildrenAndTakesOwnedWindows) {
    HWND top = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    HWND a = MakeWindow(WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, top, 1);
    HWND a1 = MakeWindow(WS_CHILD | WS_VISIBLE, 0, 0, 5, 5, a, 11);
    HWND b = MakeWindow(WS_CHILD | WS_VISIBLE, 20, 0, 10, 10, top, 2);
    HWND owned = MakeWindow(WS_POPUP, 0, 0, 10, 10, a);
    EXPECT_EQ(GetParent(owned), top) << "the owner of a popup is the top-level window";
    EXPECT_EQ(GetWindow(owned, GW_OWNER), top);
    EXPECT_EQ(GetParent(a1), a);
    // With the focus inside the tree, the log also shows at which point the focus is taken away.
    SetFocus(a1);
    ASSERT_EQ(GetFocus(), a1);
    Watch({WM_DESTROY, WM_NCDESTROY, WM_KILLFOCUS});
    EXPECT_TRUE(DestroyWindow(top));
    // The owned popup goes first, with both of its messages. Then the focus leaves a1 with wParam
    // 0, as no window follows it. WM_DESTROY runs from the parent down (top, a, a1, b), while
    // WM_NCDESTROY reaches children before their parent (a1, a, b, top), so a parent is the last
    // to finish.
    std::vector<seq::Msg> expected{
        {WM_DESTROY, sent, owned, 0}, {WM_NCDESTROY, sent, owned, 0}, {WM_KILLFOCUS, sent, a1, 0},
        {WM_DESTROY, sent, top, 0},   {WM_DESTROY, sent, a, 0},       {WM_DESTROY, sent, a1, 0},
        {WM_DESTROY, sent, b, 0},     {WM_NCDESTROY, sent, a1, 0},    {WM_NCDESTROY, sent, a, 0},
        {WM_NCDESTROY, sent, b, 0},   {WM_NCDESTROY, sent, top, 0},
    };
    EXPECT_SEQUENCE(Log(), expected);
    for (HWND h : {top, a, a1, b, owned}) {
        EXPECT_FALSE(IsWindow(h));
    }
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_EQ(GetActiveWindow(), nullptr);
    EXPECT_FALSE(DestroyWindow(top)) << "a handle is dead once destroyed";
    // Sending to a dead handle returns 0 and reaches no procedure.
    EXPECT_EQ(SendMessageW(top, WM_GETTEXTLENGTH, 0, 0), 0);
}

// Filled by SelfDestroyProc and read by the test after the message returns.
HWND g_reborn[3];

// Destroys its own window inside WM_USER and then goes on running. The handle is dead at once, yet
// the 7 returned afterwards must still reach the sender.
LRESULT CALLBACK SelfDestroyProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_USER) {
        DestroyWindow(hwnd);
        EXPECT_FALSE(IsWindow(hwnd));
        // Windows made while the destroyed one is still inside its message get handles of
        // their own.
        for (HWND& h : g_reborn) {
            h = CreateWindowExW(0, u"RecordingWindow", u"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                nullptr, nullptr);
            EXPECT_NE(h, hwnd);
        }
        // Leaves one dead handle between two live ones, so the test can look for the reuse of
        // either kind.
        DestroyWindow(g_reborn[1]);
        return 7;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

TEST_F(WindowCoreTest, HandlesAreNeverReusedEvenWhileAWindowDiesInItsOwnMessage) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = SelfDestroyProc;
    wc.lpszClassName = u"SelfDestroy";
    RegisterClassW(&wc);
    HWND self = CreateWindowExW(0, u"SelfDestroy", u"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                nullptr, nullptr);
    ASSERT_TRUE(IsWindow(self));
    EXPECT_EQ(SendMessageW(self, WM_USER, 0, 0), 7);
    EXPECT_FALSE(IsWindow(self));
    EXPECT_EQ(SendMessageW(self, WM_USER, 0, 0), 0);
    EXPECT_TRUE(IsWindow(g_reborn[0]) && IsWindow(g_reborn[2]));
    EXPECT_FALSE(IsWindow(g_reborn[1]));
    // The set starts with two dead handles, self and g_reborn[1], and two live ones. None of them
    // may turn up again.
    std::set<HWND> seen{self, g_reborn[0], g_reborn[1], g_reborn[2]};
    // Two of every three windows are destroyed at once, so 2000 handles are given back while 1000
    // stay in use. The insertion fails on any handle seen before, live or dead.
    for (int i = 0; i < 3000; ++i) {
        HWND h = MakeWindow(WS_POPUP, 0, 0, 1, 1);
        ASSERT_TRUE(seen.insert(h).second) << "handle " << h << " came back";
        if (i % 3 != 0) {
            DestroyWindow(h);
        }
    }
    // Many of these handles are dead already; DestroyWindow just returns FALSE for such a handle.
    for (HWND h : seen) {
        DestroyWindow(h);
    }
    UnregisterClassW(u"SelfDestroy", nullptr);
}

// Has to hold the replaced procedure before SubclassProc gets a message that it passes on.
WNDPROC g_oldProc = nullptr;
std::vector<UINT> g_subclassSaw;

// Notes every message, answers WM_GETTEXTLENGTH itself and hands the rest to the old procedure.
// The made-up length 99 shows which of the two replied.
LRESULT CALLBACK SubclassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    g_subclassSaw.push_back(msg);
    if (msg == WM_GETTEXTLENGTH) {
        return 99;
    }
    return CallWindowProcW(g_oldProc, hwnd, msg, wParam, lParam);
}

TEST_F(WindowCoreTest, SubclassingReplacesTheProcedureAndCallWindowProcReachesTheOld) {
    HWND hwnd = MakeWindow(WS_POPUP, 0, 0, 10, 10, nullptr, 0, u"abc");
    Watch({WM_SETTEXT, WM_GETTEXTLENGTH});
    g_oldProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SubclassProc)));
    EXPECT_EQ(g_oldProc, usertest::RecordingProc);
    // Drops whatever arrived during the replacement, so that only the two calls below are
    // compared.
    g_subclassSaw.clear();
    EXPECT_EQ(SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0), 99);
    SetWindowTextW(hwnd, u"xyz1");
    EXPECT_EQ(g_subclassSaw, (std::vector<UINT>{WM_GETTEXTLENGTH, WM_SETTEXT}));
    // The old procedure saw only what the subclass passed on.
    EXPECT_SEQUENCE(Log(), {{WM_SETTEXT, sent, hwnd, 0}});
    // With the old procedure back, the length is the real one again. It is 4, for "xyz1", which
    // proves that WM_SETTEXT went through the subclass to the default handling.
    SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_oldProc));
    EXPECT_EQ(SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0), 4);
}

TEST_F(WindowCoreTest, WindowLongsAndStyleChangesReachThePeer) {
    HWND top = MakeWindow(WS_POPUP, 0, 0, 10, 10);
    HWND child = MakeWindow(WS_CHILD, 0, 0, 5, 5, top, 7);
    EXPECT_EQ(GetDlgCtrlID(child), 7);
    EXPECT_EQ(GetDlgItem(top, 7), child);
    // The return value is the previous id. GetDlgItem must follow the change at once: 8 finds the
    // child and 7 finds nothing.
    EXPECT_EQ(SetWindowLongPtrW(child, GWLP_ID, 8), 7);
    EXPECT_EQ(GetDlgItem(top, 8), child);
    EXPECT_EQ(GetDlgItem(top, 7), nullptr);
    SetWindowLongPtrW(child, GWLP_USERDATA, 42);
    EXPECT_EQ(GetWindowLongPtrW(child, GWLP_USERDATA), 42);
    auto* peer = ce::GetNullPeer(child);
    ASSERT_NE(peer, nullptr);
    // Recording starts only now, so the style change below is the single entry in the peer's list.
    peer->StartRecording();
    SetWindowLongPtrW(child, GWL_STYLE, static_cast<LONG_PTR>(WS_CHILD | WS_BORDER));
    ASSERT_EQ(peer->Changes().size(), 1u);
    EXPECT_EQ(peer->Changes()[0].what, ce::PeerChange::Style);
    EXPECT_EQ(GetWindowLongPtrW(child, GWL_STYLE), static_cast<LONG_PTR>(WS_CHILD | WS_BORDER));
    // An index the window does not know reads as 0.
    EXPECT_EQ(GetWindowLongPtrW(child, 12345), 0);
}

// PostQuitMessage is called between the posts, yet WM_QUIT must come out only after every posted
// message, including those posted later.
TEST_F(WindowCoreTest, PostedMessagesComeInOrderAndQuitComesLast) {
    HWND a = MakeWindow(WS_POPUP, 0, 0, 10, 10);
    HWND b = MakeWindow(WS_POPUP, 0, 0, 10, 10);
    Watch({WM_USER + 1, WM_USER + 2, WM_USER + 3});
    int wakes = ce::NullDriver::Instance().WakeCount();
    EXPECT_TRUE(m_rec.Post(a, WM_USER + 1, 1, 0));
    PostQuitMessage(5);
    EXPECT_TRUE(m_rec.Post(b, WM_USER + 2, 2, 0));
    EXPECT_TRUE(m_rec.Post(a, WM_USER + 3, 3, 0));
    // A post to an unknown window fails at the call and puts nothing in the queue.
    EXPECT_FALSE(PostMessageW(reinterpret_cast<HWND>(0x7777), WM_USER, 0, 0));
    EXPECT_GT(ce::NullDriver::Instance().WakeCount(), wakes);
    MSG msg;
    // A filter on the window leaves the others queued.
    ASSERT_TRUE(PeekMessageW(&msg, b, 0, 0, PM_NOREMOVE));
    // The filter passes over the older message for a. As nothing is removed, the loop below still
    // gets all three in the order they were posted.
    EXPECT_EQ(msg.message, WM_USER + 2);
    // GetMessageW returns 0 for WM_QUIT but fills in msg first, so the exit code can be read after
    // the loop.
    while (GetMessageW(&msg, nullptr, 0, 0)) {
        DispatchMessageW(&msg);
    }
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 5u);
    std::vector<seq::Msg> expected{
        {WM_USER + 1, posted, a, 1}, {WM_USER + 2, posted, b, 2}, {WM_USER + 3, posted, a, 3}};
    EXPECT_SEQUENCE(Log(), expected);
    // Messages for a destroyed window are dropped with it.
    PostMessageW(a, WM_USER + 1, 9, 0);
    DestroyWindow(a);
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    // With no input ever to come, GetMessage ends the loop instead of hanging.
    EXPECT_FALSE(GetMessageW(&msg, nullptr, 0, 0));
}

// In both messages wParam names the other window: the one gaining the focus in WM_KILLFOCUS, the
// one losing it in WM_SETFOCUS.
TEST_F(WindowCoreTest, FocusMovesWithKillFocusThenSetFocusNamingTheOtherWindow) {
    HWND top = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    HWND a = MakeWindow(WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, top, 1);
    HWND b = MakeWindow(WS_CHILD | WS_VISIBLE, 20, 0, 10, 10, top, 2);
    EXPECT_EQ(GetActiveWindow(), top);
    EXPECT_EQ(GetFocus(), top) << "an activated plain window takes the focus";
    Watch({WM_SETFOCUS, WM_KILLFOCUS});
    SetFocus(a);
    // SetFocus returns the window that had the focus before.
    EXPECT_EQ(SetFocus(b), a);
    std::vector<seq::Msg> expected{{WM_KILLFOCUS, sent, top, reinterpret_cast<WPARAM>(a)},
                                   {WM_SETFOCUS, sent, a, reinterpret_cast<WPARAM>(top)},
                                   {WM_KILLFOCUS, sent, a, reinterpret_cast<WPARAM>(b)},
                                   {WM_SETFOCUS, sent, b, reinterpret_cast<WPARAM>(a)}};
    EXPECT_SEQUENCE(Log(), expected);
    m_rec.Clear();
    EXPECT_EQ(SetFocus(b), b);
    EXPECT_TRUE(Log().empty()) << "focusing the focus window sends nothing";
    EnableWindow(a, FALSE);
    EXPECT_EQ(SetFocus(a), nullptr) << "a disabled window refuses the focus";
    EXPECT_EQ(GetFocus(), b);
    auto* peer = ce::GetNullPeer(b);
    ASSERT_NE(peer, nullptr);
    // The focus is on b already, and setting it again would do nothing. Moving it to top first
    // makes the next SetFocus a real change for the peer to record.
    SetFocus(top);
    peer->StartRecording();
    SetFocus(b);
    ASSERT_FALSE(peer->Changes().empty());
    EXPECT_EQ(peer->Changes().back().what, ce::PeerChange::Focus);
    EnableWindow(b, FALSE);
    EXPECT_EQ(GetFocus(), nullptr) << "disabling the focus window takes the focus away";
}

TEST_F(WindowCoreTest, ActivationSendsWmActivateToBothWindows) {
    HWND first = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    // Created hidden, so first stays active until ShowWindow and both messages fall inside the
    // watched part.
    HWND second = MakeWindow(WS_POPUP, 0, 0, 50, 50, first);
    Watch({WM_ACTIVATE});
    ShowWindow(second, SW_SHOW);
    // The window losing activation is told before the one gaining it.
    std::vector<seq::Msg> expected{{WM_ACTIVATE, sent, first, MAKEWPARAM(WA_INACTIVE, 0)},
                                   {WM_ACTIVATE, sent, second, MAKEWPARAM(WA_ACTIVE, 0)}};
    EXPECT_SEQUENCE(Log(), expected);
    EXPECT_EQ(GetActiveWindow(), second);
    EXPECT_EQ(GetWindow(first, GW_HWNDFIRST), second) << "activation raises the window";
    m_rec.Clear();
    DestroyWindow(second);
    EXPECT_EQ(GetActiveWindow(), first) << "the owner takes over from a destroyed window";
}

// Three nested windows with known offsets; every expected number is a sum of positions and
// borders.
TEST_F(WindowCoreTest, GeometryInScreenAndClientCoordinates) {
    HWND dialog = CreateWindowExW(0, u"RecordingWindow", u"", WS_POPUP | WS_CAPTION, 0, 26, 240,
                                  268, nullptr, nullptr, nullptr, nullptr);
    HWND framed = MakeWindow(WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 50, 100, 60, dialog, 1);
    HWND inner = MakeWindow(WS_CHILD | WS_VISIBLE, 5, 5, 20, 20, framed, 2);
    RECT r;
    GetClientRect(dialog, &r);
    // The cast to a const reference allows the address of a temporary to be taken. The temporary
    // lives to the end of the full expression, which covers the call.
    EXPECT_TRUE(EqualRect(&r, &(const RECT&)RECT{0, 0, 240, 268}))
        << "a captioned top-level window has its caption in the shell's strip";
    GetClientRect(framed, &r);
    // The border takes 1 px on each side, so 100 x 60 leaves a client area of 98 x 58.
    EXPECT_EQ(r.right, 98);
    EXPECT_EQ(r.bottom, 58);
    GetWindowRect(framed, &r);
    EXPECT_EQ(r.left, 10);
    // The dialog starts at y 26 and the child at 50 inside it: 26 + 50 = 76.
    EXPECT_EQ(r.top, 76);
    GetWindowRect(inner, &r);
    // x is 10 + 1 + 5 = 16, and y is 76 + 1 + 5 = 82.
    EXPECT_EQ(r.left, 16) << "inside the 1-pixel border";
    EXPECT_EQ(r.top, 82);
    POINT p{0, 0};
    ClientToScreen(inner, &p);
    EXPECT_EQ(p.x, 16);
    EXPECT_EQ(p.y, 82);
    POINT q[1] = {{1, 1}};
    MapWindowPoints(inner, dialog, q, 1);
    // The point (1, 1) in inner is (17, 83) on the screen. The dialog's origin (0, 26) is then
    // taken off, giving (17, 57).
    EXPECT_EQ(q[0].x, 17);
    EXPECT_EQ(q[0].y, 57);
    ScreenToClient(framed, &p);
    // p still holds inner's screen origin (16, 82). The client area of framed starts at (11, 77),
    // which leaves (5, 5).
    EXPECT_EQ(p.x, 5);
    EXPECT_EQ(p.y, 5);

    Watch({WM_MOVE, WM_SIZE});
    // Position and width both change in this one call, so WM_MOVE and WM_SIZE each come once, in
    // that order.
    MoveWindow(framed, 12, 50, 90, 60, TRUE);
    std::vector<seq::Msg> expected{{WM_MOVE, sent, framed, 0},
                                   {WM_SIZE, sent, framed, SIZE_RESTORED}};
    EXPECT_SEQUENCE(Log(), expected);
    m_rec.Clear();
    SetWindowPos(framed, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
    EXPECT_TRUE(Log().empty()) << "nothing changed, nothing sent";
}

// WindowFromPoint takes screen coordinates. As top starts at y 26, the point (20, 40) is (20, 14)
// inside it and falls in a, while (5, 5) lies above it and hits nothing.
TEST_F(WindowCoreTest, WindowFromPointFindsTheDeepestVisibleEnabledChild) {
    HWND top = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 26, 240, 268);
    HWND a = MakeWindow(WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, top, 1);
    HWND hidden = MakeWindow(WS_CHILD, 100, 10, 50, 50, top, 2);
    HWND disabled = MakeWindow(WS_CHILD | WS_VISIBLE | WS_DISABLED, 100, 100, 50, 50, top, 3);
    EXPECT_EQ(WindowFromPoint({20, 40}), a);
    EXPECT_EQ(WindowFromPoint({110, 40}), top) << "a hidden child is passed over";
    EXPECT_EQ(WindowFromPoint({110, 130}), top) << "a disabled child gives its parent";
    EXPECT_EQ(WindowFromPoint({5, 5}), nullptr);
    // This call takes client coordinates of top and, unlike WindowFromPoint, does not pass over a
    // hidden child.
    EXPECT_EQ(ChildWindowFromPoint(top, {110, 10}), hidden);
    (void)disabled;
}

TEST_F(WindowCoreTest, EnumWindowsListsTheProgramsTopLevelWindowsOnly) {
    HWND a = MakeWindow(WS_POPUP, 0, 0, 10, 10);
    HWND shell = MakeWindow(WS_POPUP, 0, 0, 10, 10);
    // The shell window is top-level too, but it is not one of the program's own and has to be left
    // out of the list.
    ce::SetShellWindow(shell);
    HWND child = MakeWindow(WS_CHILD, 0, 0, 5, 5, a);
    std::vector<HWND> seen;
    EnumWindows(
        [](HWND hwnd, LPARAM lParam) -> BOOL {
            // The callback captures nothing, so that it converts to a plain function pointer; the
            // list comes in through lParam. Returning TRUE keeps the enumeration going.
            reinterpret_cast<std::vector<HWND>*>(lParam)->push_back(hwnd);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&seen));
    EXPECT_EQ(seen, std::vector<HWND>{a});
    DWORD pid = 0;
    EXPECT_NE(GetWindowThreadProcessId(a, &pid), 0u);
    EXPECT_EQ(pid, GetCurrentProcessId());
    // An unknown window has no thread, which is reported as 0.
    EXPECT_EQ(GetWindowThreadProcessId(reinterpret_cast<HWND>(0x5), &pid), 0u);
    (void)child;
}

TEST_F(WindowCoreTest, DefWindowProcKeepsTextFontAndIconsAndCloseDestroys) {
    HWND hwnd = MakeWindow(WS_POPUP, 0, 0, 10, 10, nullptr, 0, u"hello");
    WCHAR small[4];
    // The terminator takes one of the four places, so three characters are copied. The stored text
    // keeps its full length of 5.
    EXPECT_EQ(GetWindowTextW(hwnd, small, 4), 3) << "text is cut to the buffer";
    EXPECT_EQ(std::u16string(small), u"hel");
    EXPECT_EQ(GetWindowTextLengthW(hwnd), 5);
    // The window only stores this value and gives it back, so any number will do as a handle.
    HFONT font = reinterpret_cast<HFONT>(0x4321);
    SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0)), font);
    HICON icon = reinterpret_cast<HICON>(0x99);
    // WM_SETICON returns the icon it replaces, and there was none. Big and small icons are kept
    // apart, so ICON_SMALL still reads 0 afterwards.
    EXPECT_EQ(SendMessageW(hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon)), 0);
    EXPECT_EQ(SendMessageW(hwnd, WM_GETICON, ICON_BIG, 0), reinterpret_cast<LRESULT>(icon));
    EXPECT_EQ(SendMessageW(hwnd, WM_GETICON, ICON_SMALL, 0), 0);
    // DefWindowProcW answers WM_CLOSE by destroying the window.
    SendMessageW(hwnd, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(hwnd));
}

// A window procedure that paints a 4 x 4 black square and keeps the update rectangle of each
// paint. The list is static because a window procedure has no object to store it in.
struct Painter {
    static inline std::vector<RECT> painted;
    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
        if (msg == WM_PAINT) {
            PAINTSTRUCT ps;
            HDC hdc = BeginPaint(hwnd, &ps);
            RECT r{0, 0, 4, 4};
            FillRect(hdc, &r, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
            painted.push_back(ps.rcPaint);
            EndPaint(hwnd, &ps);
            return 0;
        }
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
};

TEST_F(WindowCoreTest, BeginPaintDrawsOnTheDriversSurfaceOnlyInsideAPaintScope) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = Painter::Proc;
    wc.lpszClassName = u"Painter";
    RegisterClassW(&wc);
    HWND hwnd = CreateWindowExW(0, u"Painter", u"", WS_POPUP | WS_VISIBLE, 0, 0, 20, 10, nullptr,
                                nullptr, nullptr, nullptr);
    // The window was created visible and the list is shared, so earlier entries are dropped before
    // the counts below.
    Painter::painted.clear();
    ce::RecordingSurface surface(20, 10);
    {
        // While the scope lives, BeginPaint on this window draws to the given surface; its end
        // takes the surface away again.
        ce::PaintScope scope(hwnd, surface, RECT{0, 0, 10, 10});
        EXPECT_EQ(ce::GetPaintSurface(hwnd), &surface);
        SendMessageW(hwnd, WM_PAINT, 0, 0);
    }
    EXPECT_EQ(ce::GetPaintSurface(hwnd), nullptr);
    ASSERT_EQ(Painter::painted.size(), 1u);
    // The update rectangle is the scope's, 10 px wide, and not the window's width of 20.
    EXPECT_EQ(Painter::painted[0].right, 10);
    EXPECT_EQ(surface.PixelAt(1, 1), RGB(0, 0, 0));
    // Outside a scope the DC draws nowhere, and painting validates the window.
    InvalidateRect(hwnd, nullptr, TRUE);
    RECT update;
    EXPECT_TRUE(GetUpdateRect(hwnd, &update, FALSE));
    SendMessageW(hwnd, WM_PAINT, 0, 0);
    // BeginPaint has cleared the pending area even though there was no surface to draw on.
    EXPECT_FALSE(GetUpdateRect(hwnd, &update, FALSE));
    EXPECT_EQ(Painter::painted.size(), 2u);
    // UpdateWindow lets the peer paint what is pending.
    InvalidateRect(hwnd, nullptr, FALSE);
    UpdateWindow(hwnd);
    EXPECT_EQ(Painter::painted.size(), 3u);
    // Here the peer supplied the surface itself and kept it, so the pixel can be read after the
    // paint is over.
    EXPECT_EQ(ce::GetNullPeer(hwnd)->LastPaint().PixelAt(2, 2), RGB(0, 0, 0));
    DestroyWindow(hwnd);
    UnregisterClassW(u"Painter", nullptr);
}

TEST(UserRectTest, RectangleHelpers) {
    RECT a{0, 0, 10, 10}, b{5, 5, 20, 20}, r;
    EXPECT_TRUE(IntersectRect(&r, &a, &b));
    EXPECT_TRUE(EqualRect(&r, &(const RECT&)RECT{5, 5, 10, 10}));
    RECT c{20, 20, 30, 30};
    EXPECT_FALSE(IntersectRect(&r, &a, &c));
    // Without an overlap the result is emptied, so r does not keep the rectangle from the call
    // before.
    EXPECT_TRUE(IsRectEmpty(&r));
    // The union is the smallest rectangle around both, including the gap between them.
    UnionRect(&r, &a, &c);
    EXPECT_TRUE(EqualRect(&r, &(const RECT&)RECT{0, 0, 30, 30}));
    EXPECT_TRUE(PtInRect(&a, {0, 0}));
    EXPECT_FALSE(PtInRect(&a, {10, 5})) << "right and bottom edges are outside";
    // The amounts apply to each side: x runs from -1 to 11 and y from -2 to 12. The offset by (1,
    // 2) then brings the corner back to (0, 0) and the far edge to (12, 14).
    InflateRect(&a, 1, 2);
    EXPECT_TRUE(EqualRect(&a, &(const RECT&)RECT{-1, -2, 11, 12}));
    OffsetRect(&a, 1, 2);
    EXPECT_TRUE(EqualRect(&a, &(const RECT&)RECT{0, 0, 12, 14}));
}

TEST(UserSystemTest, DeviceMetricsIconsAndCursors) {
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 240);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 320);
    EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), 13);
    RECT desk;
    GetWindowRect(GetDesktopWindow(), &desk);
    EXPECT_EQ(desk.right, 240);
    EXPECT_EQ(desk.bottom, 320);

    // The icon images take pointers to these pixels, so the arrays are static and outlast the
    // test.
    static const COLORREF pixels16[16 * 16] = {};
    static const COLORREF pixels32[32 * 32] = {};
    ce::RegisterIconResource(
        4242, {ce::IconImage{32, 32, pixels32, 0}, ce::IconImage{16, 16, pixels16, 0}});
    HICON icon = LoadIconW(nullptr, MAKEINTRESOURCE(4242));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(LoadIconW(nullptr, MAKEINTRESOURCE(4243)), nullptr);
    // An exact size gets its own image; a request for 30 gets the 32 px one. No icon means no
    // image.
    EXPECT_EQ(ce::GetIconImage(icon, 16)->width, 16);
    EXPECT_EQ(ce::GetIconImage(icon, 30)->width, 32);
    EXPECT_EQ(ce::GetIconImage(nullptr, 16), nullptr);

    auto& driver = ce::NullDriver::Instance();
    // This suite has no fixture to reset the driver, so the test does it before looking at the
    // cursor and the message boxes.
    driver.Reset();
    // SetCursor returns the cursor it replaces. Putting that one back must show the driver's arrow
    // again.
    HCURSOR old = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    EXPECT_EQ(driver.Cursor(), ce::CursorKind::Wait);
    SetCursor(old);
    EXPECT_EQ(driver.Cursor(), ce::CursorKind::Arrow);

    EXPECT_EQ(MessageBoxW(nullptr, u"text", u"Posvia", MB_OK | MB_ICONEXCLAMATION), IDOK);
    ASSERT_EQ(driver.MessageBoxes().size(), 1u);
    EXPECT_EQ(driver.MessageBoxes()[0].caption, u"Posvia");
    // Leaves no recorded message box behind for whichever test runs next.
    driver.Reset();
}

} // namespace
