// Tap-and-hold and the right button on the list: both are a right click for the parent.
#include "CommctrlFixture.h"
#include "shell/ShellCore.h"

namespace cctest {
namespace {

// The driver's pointer state decides how a press ends: it is down from SetUp on, so a left press
// counts as held unless a test lifts it or queues a message that ends it.
class ListViewHoldTest : public ListViewTest {
  protected:
    void SetUp() override {
        ListViewTest::SetUp();
        MakeList();
        AddColumn(u"우편", 50);
        AddColumn(u"주소", 150);
        for (int i = 0; i < 3; ++i) {
            Insert(i, u"row", 100 + i);
        }
        // The shell is what recognises the hold.
        ce::EnsureShell();
        Null().SetPointerDown(true);
        // Answers 0 to everything, since a nonzero answer to LVN_ITEMCHANGING would veto the
        // selection. The click data is copied here because the structure belongs to the sender and
        // need not outlive the notification.
        Rec().answer = [this](const NMHDR& hdr) {
            if (hdr.code == NM_RCLICK) {
                m_rclicks.push_back(reinterpret_cast<const NMITEMACTIVATE&>(hdr));
            }
            return LRESULT{0};
        };
        ClearRecords();
    }
    // The driver is one shared instance, so its pointer state and recorded rings are reset before
    // the next test uses it.
    void TearDown() override {
        ce::ShutdownShell();
        Null().Reset();
        ListViewTest::TearDown();
    }
    ce::NullDriver& Null() { return ce::NullDriver::Instance(); }
    // Three pixels below the top edge of the row, clear of the border with the row above.
    static int RowY(int row) { return kHeaderHeight + row * kRowHeight + 3; }
    void Send(UINT msg, int x, int y) {
        SendMessageW(m_list, msg, msg == WM_LBUTTONDOWN ? MK_LBUTTON : 0, MAKELPARAM(x, y));
    }
    seq::Msg ToParent(UINT code, int item = 0) {
        return {WM_NOTIFY, sent | parent, m_parent, code, m_list, item, 0};
    }
    // The number of lit dots in each ring call, in call order; the tests expect a closing 0 when a
    // ring that was shown ends.
    std::vector<int> Rings() {
        std::vector<int> lit;
        for (const ce::HoldRingCall& ring : Null().HoldRings()) {
            lit.push_back(ring.lit);
        }
        return lit;
    }
    std::vector<NMITEMACTIVATE> m_rclicks;
};

TEST_F(ListViewHoldTest, AHeldPressFillsTheRingThenIsARightClickNotAClick) {
    // The button-up is never sent: the whole hold runs inside this one call, and NM_RCLICK has
    // arrived by the time it returns.
    Send(WM_LBUTTONDOWN, 20, RowY(2));
    const std::vector<seq::Msg> expected = {
        ToParent(NM_SETFOCUS),
        ToParent(LVN_ITEMCHANGING, 2),
        ToParent(LVN_ITEMCHANGED, 2),
        ToParent(NM_RCLICK),
    };
    EXPECT_SEQUENCE(Events(), expected);
    EXPECT_TRUE(Rec().activations.empty()) << "a held press also sent NM_CLICK";
    ASSERT_EQ(m_rclicks.size(), 1u);
    // The expected sequence names no row for NM_RCLICK, so the row, the point and the row's data
    // (100 + 2) are checked on the copy.
    EXPECT_EQ(m_rclicks[0].iItem, 2);
    EXPECT_EQ(m_rclicks[0].iSubItem, 0);
    EXPECT_EQ(m_rclicks[0].ptAction.y, RowY(2));
    EXPECT_EQ(m_rclicks[0].lParam, 102);
    EXPECT_EQ(Rings(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 0}));
    // The ring's centre is in screen coordinates, while the press was sent in client coordinates.
    POINT screen{20, RowY(2)};
    ClientToScreen(m_list, &screen);
    EXPECT_EQ(Null().HoldRings()[0].center.x, screen.x);
    EXPECT_EQ(Null().HoldRings()[0].center.y, screen.y);
    EXPECT_EQ(State(2), LVIS_SELECTED | LVIS_FOCUSED);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(ListViewHoldTest, APressLiftedOrMovedBeforeTheRingFillsIsAClick) {
    struct Case {
        const char* name;
        std::function<void()> before; // the user's doing while the press is handled
        int rings;                    // dots lit before the press ended
        bool rclick;
    };
    // The idle script runs during the press, after the case's own function has returned, so its
    // counter has to live out here.
    int waits = 0;
    // The press is at (20, 40). A queued move to (80, 40) ends the hold, while one to (23, 38),
    // off by 3 and 2 pixels, is let pass and the ring fills. In the last case the fourth idle call
    // lifts the pointer, which leaves the rings 1, 2, 3 and 0.
    const Case cases[] = {
        {"lifted at once", [] { ce::NullDriver::Instance().SetPointerDown(false); }, 0, false},
        {"button-up queued", [this] { PostMessageW(m_list, WM_LBUTTONUP, 0, MAKELPARAM(20, 40)); },
         0, false},
        {"moved away",
         [this] { PostMessageW(m_list, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(80, 40)); }, 0, false},
        {"trembling",
         [this] { PostMessageW(m_list, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(23, 38)); }, 8, true},
        {"lifted midway",
         [&] {
             waits = 0;
             Null().SetIdleScript([&] {
                 if (++waits == 4) {
                     Null().SetPointerDown(false);
                     PostMessageW(m_list, WM_LBUTTONUP, 0, MAKELPARAM(20, 40));
                 }
                 return false;
             });
         },
         3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset comes before SetPointerDown, or it would undo it; the rings of the earlier case
        // must also be gone.
        Null().Reset();
        Null().SetPointerDown(true);
        ClearRecords();
        m_rclicks.clear();
        c.before();
        Send(WM_LBUTTONDOWN, 20, 40);
        const std::vector<seq::Msg> clicks = Events();
        ASSERT_FALSE(clicks.empty());
        // Only the last notification is compared: the list is kept between the cases, so whether
        // focus and selection change depends on what ran before.
        EXPECT_EQ(clicks.back().code, c.rclick ? NM_RCLICK : NM_CLICK);
        EXPECT_EQ(Rec().activations.size(), c.rclick ? 0u : 1u);
        std::vector<int> expectedRings;
        for (int lit = 1; lit <= c.rings; ++lit) {
            expectedRings.push_back(lit);
        }
        if (c.rings > 0) {
            expectedRings.push_back(0);
        }
        EXPECT_EQ(Rings(), expectedRings);
        EXPECT_EQ(GetCapture(), nullptr);
        MSG msg;
        // A button-up or move left in the queue would end the next case's press early.
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessageW(&msg);
        }
    }
    // Without the shell a press is a click at once, however long it is held.
    ce::ShutdownShell();
    Null().Reset();
    Null().SetPointerDown(true);
    ClearRecords();
    Send(WM_LBUTTONDOWN, 20, 40);
    EXPECT_EQ(Events().back().code, NM_CLICK);
    EXPECT_TRUE(Null().HoldRings().empty());
}

TEST_F(ListViewHoldTest, TheRightButtonSelectsOnTheWayDownAndClicksOnTheWayUp) {
    Send(WM_RBUTTONDOWN, 20, RowY(1));
    EXPECT_EQ(State(1), LVIS_SELECTED | LVIS_FOCUSED);
    EXPECT_TRUE(m_rclicks.empty());
    Send(WM_RBUTTONUP, 20, RowY(1));
    const std::vector<seq::Msg> onRow = {
        ToParent(NM_SETFOCUS),
        ToParent(LVN_ITEMCHANGING, 1),
        ToParent(LVN_ITEMCHANGED, 1),
        ToParent(NM_RCLICK),
    };
    EXPECT_SEQUENCE(Events(), onRow);
    ASSERT_EQ(m_rclicks.size(), 1u);
    EXPECT_EQ(m_rclicks[0].iItem, 1);

    // Over a selected row the selection stays; over empty space it goes.
    ClearRecords();
    Send(WM_RBUTTONDOWN, 20, RowY(1));
    Send(WM_RBUTTONUP, 20, RowY(1));
    // Row 1 is already selected and focused, so neither the press nor the release sends a change.
    EXPECT_SEQUENCE(Events(), (std::vector<seq::Msg>{ToParent(NM_RCLICK)}));
    ClearRecords();
    m_rclicks.clear();
    Send(WM_RBUTTONDOWN, 20, 190);
    Send(WM_RBUTTONUP, 20, 190);
    const std::vector<seq::Msg> onEmpty = {
        ToParent(LVN_ITEMCHANGING, 1),
        ToParent(LVN_ITEMCHANGED, 1),
        ToParent(NM_RCLICK),
    };
    EXPECT_SEQUENCE(Events(), onEmpty);
    ASSERT_EQ(m_rclicks.size(), 1u);
    EXPECT_EQ(m_rclicks[0].iItem, -1);

    // A release whose press went elsewhere is no click.
    ClearRecords();
    // The last press was already used up by its own release, so this one has no press to complete.
    Send(WM_RBUTTONUP, 20, RowY(0));
    EXPECT_TRUE(Events().empty());
    EXPECT_TRUE(Null().HoldRings().empty());
}

} // namespace
} // namespace cctest
