#include <gtest/gtest.h>

#include "shell/ShellCore.h"
#include "tests/user/UserTestSupport.h"

using namespace usertest;

namespace {

class GestureTest : public UserTest {
  protected:
    void SetUp() override {
        UserTest::SetUp();
        Watch({WM_NOTIFY});
        m_parent = MakeWindow(WS_POPUP | WS_VISIBLE, 10, 20, 200, 200);
        m_child = MakeWindow(WS_CHILD | WS_VISIBLE, 5, 5, 100, 100, m_parent, 7);
        ce::NullDriver::Instance().SetPointerDown(true);
    }
    // The child sits inside the parent, so the two possible receivers of the notification can be
    // told apart.
    HWND m_parent = nullptr;
    HWND m_child = nullptr;
};

TEST_F(GestureTest, AHoldIsReturnedOrSentWhereTheFlagsSay) {
    struct Case {
        const char* name;
        DWORD cbSize;
        DWORD flags;
        DWORD result;
        HWND* notified; // NULL: no WM_NOTIFY
        int rings;
    };
    const Case cases[] = {
        {"returned", sizeof(SHRGINFO), SHRG_RETURNCMD, GN_CONTEXTMENU, nullptr, 9},
        {"to the client", sizeof(SHRGINFO), 0, GN_CONTEXTMENU, &m_child, 9},
        {"to the parent", sizeof(SHRGINFO), SHRG_NOTIFYPARENT, GN_CONTEXTMENU, &m_parent, 9},
        {"no ring", sizeof(SHRGINFO), SHRG_RETURNCMD | SHRG_NOANIMATION, GN_CONTEXTMENU, nullptr,
         0},
        {"bad size", sizeof(SHRGINFO) - 1, SHRG_RETURNCMD, 0, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_rec.Clear();
        // Rings are counted for each case by itself, so the driver is reset, and the pointer is
        // then put down again for the hold to be recognised.
        ce::NullDriver::Instance().Reset();
        ce::NullDriver::Instance().SetPointerDown(true);
        SHRGINFO info{c.cbSize, m_child, POINT{3, 4}, c.flags};
        EXPECT_EQ(SHRecognizeGesture(&info), c.result);
        EXPECT_EQ(static_cast<int>(ce::NullDriver::Instance().HoldRings().size()), c.rings);
        if (c.notified == nullptr) {
            EXPECT_TRUE(Log().empty());
            continue;
        }
        // A message to the parent is logged with the parent mark as well as sent.
        const unsigned how = c.notified == &m_parent ? sent | parent : sent;
        const std::vector<seq::Msg> expected = {{WM_NOTIFY, how, *c.notified, GN_CONTEXTMENU}};
        EXPECT_SEQUENCE(Log(), expected);
    }
    // The ring stands where the stylus is on the screen: client (3, 4) of a child at (5, 5) of a
    // window at (10, 20).
    SHRGINFO info{sizeof(SHRGINFO), m_child, POINT{3, 4}, SHRG_RETURNCMD};
    ce::NullDriver::Instance().Reset();
    ce::NullDriver::Instance().SetPointerDown(true);
    SHRecognizeGesture(&info);
    ASSERT_FALSE(ce::NullDriver::Instance().HoldRings().empty());
    // 10 + 5 + 3 = 18 across and 20 + 5 + 4 = 29 down.
    EXPECT_EQ(ce::NullDriver::Instance().HoldRings()[0].center.x, 18);
    EXPECT_EQ(ce::NullDriver::Instance().HoldRings()[0].center.y, 29);
    EXPECT_EQ(ce::NullDriver::Instance().HoldRings()[0].total, 8);
    EXPECT_EQ(SHRecognizeGesture(nullptr), 0u);
}

} // namespace
