// Message maps, reflection, subclassing and Default.
#include "MfcTestSupport.h"

using mfctest::Log;
using mfctest::Record;

namespace {

using mfctest::MfcTest;

// SetUp gives the control with kChildId a CChildList object; the one with kPlainId stays a bare
// window. The tests compare how the parent's messages are routed for the two.
constexpr int kChildId = 100;
constexpr int kPlainId = 101;
constexpr UINT kBaseOnly = WM_APP + 1;
constexpr UINT kOverridden = WM_APP + 2;
constexpr UINT kDerivedOnly = WM_APP + 3;

// The parent: notifications and commands from its children.
class CParentWnd : public CWnd {
  public:
    // Each notify handler stores a different result (11 and 12 here, 21 in the child), so the
    // value SendMessage returns tells which handler answered.
    void OnClick(NMHDR* header, LRESULT* result) {
        Record("parent", WM_NOTIFY, header->code, m_hWnd, header->hwndFrom);
        *result = 11;
    }
    void OnDblClk(NMHDR* header, LRESULT* result) {
        Record("parent", WM_NOTIFY, header->code, m_hWnd, header->hwndFrom);
        *result = 12;
    }
    void OnClicked() { Record("parent", WM_COMMAND, BN_CLICKED, m_hWnd); }
    void OnSetFocusChild() { Record("parent", WM_COMMAND, BN_SETFOCUS, m_hWnd); }
    // Logs 0 as the code rather than the item's ID, so a record from here differs from one made by
    // CChildList::DrawItem.
    LRESULT OnDrawItem(WPARAM, LPARAM) {
        Record("parent", WM_DRAWITEM, 0, m_hWnd);
        return TRUE;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CParentWnd, CWnd)
ON_NOTIFY(NM_CLICK, kChildId, OnClick)
ON_NOTIFY(NM_DBLCLK, kChildId, OnDblClk)
ON_NOTIFY(NM_CLICK, kPlainId, OnClick)
ON_BN_CLICKED(kChildId, OnClicked)
ON_BN_SETFOCUS(kChildId, OnSetFocusChild)
ON_MESSAGE(WM_DRAWITEM, OnDrawItem)
END_MESSAGE_MAP()

// The child handles NM_CLICK itself, and sees BN_CLICKED without keeping it from the parent.
class CChildList : public CListCtrl {
  public:
    void OnReflectClick(NMHDR* header, LRESULT* result) {
        Record("child", WM_NOTIFY, header->code, m_hWnd);
        *result = 21;
    }
    // FALSE means the command is not finished here, so the parent's BN_CLICKED handler still runs
    // after this one.
    BOOL OnReflectClicked() {
        Record("child", WM_COMMAND, BN_CLICKED, m_hWnd);
        return FALSE;
    }
    void DrawItem(LPDRAWITEMSTRUCT item) override {
        Record("child", WM_DRAWITEM, item->itemID, m_hWnd);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CChildList, CListCtrl)
ON_NOTIFY_REFLECT(NM_CLICK, OnReflectClick)
ON_CONTROL_REFLECT_EX(BN_CLICKED, OnReflectClicked)
END_MESSAGE_MAP()

class MessageMapTest : public mfctest::MfcTest {
  protected:
    // The order matters: the base resets the driver first, the parent must exist before its
    // controls, and the log is cleared last so that messages from creation and subclassing do not
    // show up in a test's expected sequence.
    void SetUp() override {
        MfcTest::SetUp();
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), u"parent", WS_POPUP, 0, 0, 200,
                                      200, NULL, 0));
        m_childHwnd = mfctest::CreateControl(m_parent.m_hWnd, kChildId);
        m_plainHwnd = mfctest::CreateControl(m_parent.m_hWnd, kPlainId);
        ASSERT_TRUE(m_child.SubclassWindow(m_childHwnd));
        mfctest::ClearLog();
    }

    // Plays the control's part by sending WM_NOTIFY to the parent. The header can live on the
    // stack because SendMessage returns only after the handlers are done; the return value is what
    // the handler stored in *result.
    LRESULT Notify(HWND from, int id, UINT code) {
        NMHDR header{from, static_cast<UINT_PTR>(id), code};
        return m_parent.SendMessage(WM_NOTIFY, static_cast<WPARAM>(id),
                                    reinterpret_cast<LPARAM>(&header));
    }
    // WM_COMMAND packs the control ID into the low word of wParam and the notification code into
    // the high word, with the control's handle in lParam.
    void Command(HWND from, int id, WORD code) {
        m_parent.SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), code),
                             reinterpret_cast<LPARAM>(from));
    }

    CParentWnd m_parent;
    CChildList m_child;
    HWND m_childHwnd = NULL;
    HWND m_plainHwnd = NULL;
};

TEST_F(MessageMapTest, ReflectedNotifyReachesTheChildAndNotTheParent) {
    // 21 is the child's result; had the parent's OnClick answered, it would be 11.
    EXPECT_EQ(Notify(m_childHwnd, kChildId, NM_CLICK), 21);
    EXPECT_SEQUENCE(Log(), {seq::Note("child", WM_NOTIFY, NM_CLICK, m_childHwnd)});
}

TEST_F(MessageMapTest, NotificationsTheChildLeavesReachTheParent) {
    // CChildList has no entry for NM_DBLCLK, so the parent's OnDblClk answers with 12.
    EXPECT_EQ(Notify(m_childHwnd, kChildId, NM_DBLCLK), 12);
    // A child without an object of its own is not offered anything.
    EXPECT_EQ(Notify(m_plainHwnd, kPlainId, NM_CLICK), 11);
    Command(m_childHwnd, kChildId, BN_SETFOCUS);
    // The child's _EX entry sees the command and passes it on.
    Command(m_childHwnd, kChildId, BN_CLICKED);
    // The log is in order of arrival: BN_CLICKED appears twice, the child's record before the
    // parent's, while BN_SETFOCUS has the parent's record alone.
    const HWND parent = m_parent.m_hWnd;
    EXPECT_SEQUENCE(Log(), {
                               seq::Note("parent", WM_NOTIFY, NM_DBLCLK, parent, m_childHwnd),
                               seq::Note("parent", WM_NOTIFY, NM_CLICK, parent, m_plainHwnd),
                               seq::Note("parent", WM_COMMAND, BN_SETFOCUS, parent),
                               seq::Note("child", WM_COMMAND, BN_CLICKED, m_childHwnd),
                               seq::Note("parent", WM_COMMAND, BN_CLICKED, parent),
                           });
}

TEST_F(MessageMapTest, DrawItemOfAListGoesToItsObject) {
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_LISTVIEW;
    item.CtlID = kChildId;
    item.itemID = 7;
    item.hwndItem = m_childHwnd;
    EXPECT_EQ(m_parent.SendMessage(WM_DRAWITEM, kChildId, reinterpret_cast<LPARAM>(&item)), TRUE);
    // The same structure now names the control without an object, so the parent's own WM_DRAWITEM
    // entry takes it and logs code 0, not 8.
    item.hwndItem = m_plainHwnd;
    item.itemID = 8;
    m_parent.SendMessage(WM_DRAWITEM, kPlainId, reinterpret_cast<LPARAM>(&item));
    EXPECT_SEQUENCE(Log(), {seq::Note("child", WM_DRAWITEM, 7, m_childHwnd),
                            seq::Note("parent", WM_DRAWITEM, 0, m_parent.m_hWnd)});
}

TEST_F(MessageMapTest, ReflectionWorksWithoutTheChildsOriginalProcedureSeeingIt) {
    Notify(m_childHwnd, kChildId, NM_CLICK);
    // ControlProc logs under "proc" for messages from WM_USER up, so a reflected message in that
    // range passed on to it would be found here.
    for (const seq::Msg& e : Log()) {
        EXPECT_NE(e.who, "proc");
    }
}

// Maps chain: the most derived entry wins, the base's entries still count.
class CBaseWnd : public CWnd {
  public:
    // Adding wParam shows that the argument arrives intact: sending 5 gives 105.
    LRESULT OnBaseOnly(WPARAM w, LPARAM) { return 100 + static_cast<LRESULT>(w); }
    LRESULT OnOverriddenBase(WPARAM, LPARAM) { return 200; }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CBaseWnd, CWnd)
ON_MESSAGE(kBaseOnly, OnBaseOnly)
ON_MESSAGE(kOverridden, OnOverriddenBase)
END_MESSAGE_MAP()

class CDerivedWnd : public CBaseWnd {
  public:
    LRESULT OnOverridden(WPARAM, LPARAM) { return 300; }
    LRESULT OnDerivedOnly(WPARAM, LPARAM) { return 400; }
    // Counts the call and does nothing more; the test's object is on the stack, so this override
    // must not delete it.
    void PostNcDestroy() override { ++m_postNcDestroy; }
    int m_postNcDestroy = 0;
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CDerivedWnd, CBaseWnd)
ON_MESSAGE(kOverridden, OnOverridden)
ON_MESSAGE(kDerivedOnly, OnDerivedOnly)
END_MESSAGE_MAP()

TEST_F(MfcTest, MessageMapsChainToTheirBase) {
    CDerivedWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, mfctest::ControlClass(), u"", WS_POPUP, 0, 0, 10, 10, NULL, 0));
    // CDerivedWnd has no entry for kBaseOnly, so the lookup goes on to CBaseWnd's map. kOverridden
    // is in both maps and gives 300, not the base's 200.
    EXPECT_EQ(wnd.SendMessage(kBaseOnly, 5), 105);
    EXPECT_EQ(wnd.SendMessage(kOverridden), 300);
    EXPECT_EQ(wnd.SendMessage(kDerivedOnly), 400);
    // Not in any map: the window's own procedure.
    EXPECT_EQ(wnd.SendMessage(mfctest::kOriginalMessage, 7), mfctest::kOriginalResult + 7);
    // The CWnd map at the root takes the window's end: the object is let go.
    HWND hwnd = wnd.m_hWnd;
    // The handle was copied beforehand because DestroyWindow clears m_hWnd, and the lookup
    // afterwards still needs it.
    EXPECT_EQ(CWnd::FromHandlePermanent(hwnd), &wnd);
    wnd.DestroyWindow();
    EXPECT_EQ(wnd.m_hWnd, nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(hwnd), nullptr);
    EXPECT_EQ(wnd.m_postNcDestroy, 1);
}

// Subclassing: PreSubclassWindow first, then the procedure; Default reaches the old one.
class CSubclassed : public CWnd {
  public:
    // Takes a snapshot at the moment of the call: the object is already attached to the handle,
    // but the window still has its old procedure. The test checks both, since overrides may use
    // m_hWnd here.
    void PreSubclassWindow() override {
        ++m_preSubclass;
        m_procAtPreSubclass = reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(m_hWnd, GWLP_WNDPROC));
        m_attachedAtPreSubclass = FromHandlePermanent(m_hWnd) == this;
    }
    // Default takes no arguments: it passes the message being handled, with its original
    // parameters, to the procedure that was there before. The extra 1 marks a result that came
    // through this object.
    LRESULT OnOriginal(WPARAM, LPARAM) {
        Record("object", mfctest::kOriginalMessage, 0, m_hWnd);
        return Default() + 1;
    }
    int m_preSubclass = 0;
    WNDPROC m_procAtPreSubclass = NULL;
    bool m_attachedAtPreSubclass = false;
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CSubclassed, CWnd)
ON_MESSAGE(mfctest::kOriginalMessage, OnOriginal)
END_MESSAGE_MAP()

TEST_F(MfcTest, SubclassingKeepsTheOldProcedureForDefault) {
    HWND hwnd = ::CreateWindowExW(0, mfctest::ControlClass(), u"", WS_POPUP, 0, 0, 10, 10, NULL,
                                  NULL, NULL, NULL);
    CSubclassed wnd;
    ASSERT_TRUE(wnd.SubclassWindow(hwnd));
    EXPECT_EQ(wnd.m_preSubclass, 1);
    EXPECT_EQ(wnd.m_procAtPreSubclass, &mfctest::ControlProc);
    EXPECT_TRUE(wnd.m_attachedAtPreSubclass);
    EXPECT_EQ(::GetWindowLongPtrW(hwnd, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&AfxWndProc));

    mfctest::ClearLog();
    // With wParam 3, ControlProc returns 1000 + 3 through Default and OnOriginal adds 1, giving
    // 1004. The log shows the object first and the old procedure second.
    EXPECT_EQ(::SendMessageW(hwnd, mfctest::kOriginalMessage, 3, 0), mfctest::kOriginalResult + 4);
    EXPECT_SEQUENCE(Log(), {seq::Note("object", mfctest::kOriginalMessage, 0, hwnd),
                            seq::Note("proc", mfctest::kOriginalMessage, 3, hwnd)});

    // A window takes one object; an attached object takes no second window.
    CSubclassed other;
    EXPECT_FALSE(other.SubclassWindow(hwnd));
    EXPECT_FALSE(other.SubclassWindow(NULL));
    HWND second = ::CreateWindowExW(0, mfctest::ControlClass(), u"", WS_POPUP, 0, 0, 10, 10, NULL,
                                    NULL, NULL, NULL);
    // wnd still holds hwnd at this point, so it must refuse second even though that window has no
    // object yet.
    EXPECT_FALSE(wnd.SubclassWindow(second));

    // Unsubclassing returns the handle and leaves the window alive with ControlProc back in place.
    // The same message now gives 1003, without the object's 1, and a single log record.
    EXPECT_EQ(wnd.UnsubclassWindow(), hwnd);
    EXPECT_EQ(wnd.m_hWnd, nullptr);
    EXPECT_EQ(::GetWindowLongPtrW(hwnd, GWLP_WNDPROC),
              reinterpret_cast<LONG_PTR>(&mfctest::ControlProc));
    mfctest::ClearLog();
    EXPECT_EQ(::SendMessageW(hwnd, mfctest::kOriginalMessage, 3, 0), mfctest::kOriginalResult + 3);
    EXPECT_EQ(Log().size(), 1u);
    ::DestroyWindow(second);
    ::DestroyWindow(hwnd);
}

TEST_F(MfcTest, AnObjectGoneBeforeItsWindowGivesTheProcedureBack) {
    HWND hwnd = ::CreateWindowExW(0, mfctest::ControlClass(), u"", WS_POPUP, 0, 0, 10, 10, NULL,
                                  NULL, NULL, NULL);
    {
        // The scope ends the object while its window lives on. The window must not keep a
        // procedure or map entry that leads to the dead object, so the message sent afterwards has
        // to reach ControlProc directly.
        CSubclassed wnd;
        ASSERT_TRUE(wnd.SubclassWindow(hwnd));
    }
    EXPECT_EQ(CWnd::FromHandlePermanent(hwnd), nullptr);
    EXPECT_EQ(::SendMessageW(hwnd, mfctest::kOriginalMessage, 1, 0), mfctest::kOriginalResult + 1);
    ::DestroyWindow(hwnd);
}

TEST_F(MfcTest, TemporaryObjectsStandInForWindowsWithoutOne) {
    CParentWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), u"p", WS_POPUP, 0, 0, 50, 50, NULL, 0));
    HWND child = mfctest::CreateControl(parent.m_hWnd, 5);
    CWnd* item = parent.GetDlgItem(5);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->m_hWnd, child);
    // Asking again gives the same temporary object, which is not in the permanent map. GetParent,
    // in contrast, finds the real parent object because that one was attached by CreateEx.
    EXPECT_EQ(parent.GetDlgItem(5), item);
    EXPECT_EQ(CWnd::FromHandlePermanent(child), nullptr);
    EXPECT_EQ(item->GetParent(), &parent);
    EXPECT_EQ(parent.GetDlgItem(6), nullptr);
    EXPECT_EQ(CWnd::FromHandle(NULL), nullptr);
}

// Binding a control through a data exchange happens once.
class CBoundList : public CListCtrl {
  public:
    // ModifyStyle needs a window, which works because the handle is attached before this hook is
    // called.
    void PreSubclassWindow() override {
        ++m_preSubclass;
        ModifyStyle(0, LVS_OWNERDRAWFIXED);
        CListCtrl::PreSubclassWindow();
    }
    int m_preSubclass = 0;
};

TEST_F(MfcTest, DdxControlSubclassesOnTheFirstExchangeOnly) {
    CParentWnd dialog;
    ASSERT_TRUE(dialog.CreateEx(0, AfxRegisterWndClass(0), u"d", WS_POPUP, 0, 0, 50, 50, NULL, 0));
    HWND control = mfctest::CreateControl(dialog.m_hWnd, 1002);
    CBoundList list;
    CDataExchange load(&dialog, FALSE);
    DDX_Control(&load, 1002, list);
    EXPECT_EQ(list.m_hWnd, control);
    EXPECT_EQ(list.m_preSubclass, 1);
    EXPECT_NE(list.GetStyle() & LVS_OWNERDRAWFIXED, 0u);
    CDataExchange save(&dialog, TRUE);
    // Neither a saving exchange nor a second loading one subclasses again, so the counter stays at
    // 1 and the hook's style change is made once.
    DDX_Control(&save, 1002, list);
    DDX_Control(&load, 1002, list);
    EXPECT_EQ(list.m_preSubclass, 1);
    // No such control: nothing is bound.
    CBoundList missing;
    DDX_Control(&load, 999, missing);
    EXPECT_EQ(missing.m_hWnd, nullptr);
    EXPECT_EQ(missing.m_preSubclass, 0);
}

TEST_F(MfcTest, TheMainWindowIsForgottenWhenItsWindowGoes) {
    CWinApp app(u"Test");
    CWnd main;
    ASSERT_TRUE(main.CreateEx(0, AfxRegisterWndClass(0), u"m", WS_POPUP, 0, 0, 50, 50, NULL, 0));
    app.m_pMainWnd = &main;
    EXPECT_EQ(AfxGetMainWnd(), &main);
    // main is still a live C++ object after this, so it is the end of the window, not the
    // destructor, that clears the application's pointer.
    main.DestroyWindow();
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    EXPECT_EQ(AfxGetMainWnd(), nullptr);
}

TEST_F(MfcTest, ModifyStyleReportsChangesAndSetIconSendsWmSetIcon) {
    CWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0), u"w", WS_POPUP, 0, 0, 50, 50, NULL, 0));
    EXPECT_TRUE(wnd.ModifyStyle(0, WS_BORDER));
    // The bit is already set, so nothing changes and the result is FALSE. WS_POPUP must survive
    // these calls because ModifyStyle touches just the bits it is given.
    EXPECT_FALSE(wnd.ModifyStyle(0, WS_BORDER));
    EXPECT_EQ(wnd.GetStyle() & (WS_BORDER | WS_POPUP), WS_BORDER | WS_POPUP);
    EXPECT_TRUE(wnd.ModifyStyle(WS_BORDER, 0));
    EXPECT_EQ(wnd.GetStyle() & WS_BORDER, 0u);

    // Arbitrary values that are compared as handles and never drawn; they differ so that a mix-up
    // of the big and small icon would show.
    HICON big = reinterpret_cast<HICON>(0x1234);
    HICON small = reinterpret_cast<HICON>(0x5678);
    wnd.SetIcon(big, TRUE);
    wnd.SetIcon(small, FALSE);
    EXPECT_EQ(wnd.GetIcon(TRUE), big);
    EXPECT_EQ(wnd.GetIcon(FALSE), small);

    wnd.SetWindowText(u"포스비아");
    CString text;
    wnd.GetWindowText(text);
    EXPECT_EQ(text, u"포스비아");
}

} // namespace
