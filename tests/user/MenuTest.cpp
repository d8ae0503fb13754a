/*
 * Checks popup menus from building to choice, with the null driver standing in for the user. A
 * test sets a chooser on the driver, and TrackPopupMenuEx hands it the items and returns the id it
 * picks, or posts that id to the owner when TPM_RETURNCMD is absent. The driver also keeps each
 * menu it was shown, which lets a test tell a refused call from a dismissed menu. The chooser must
 * be set before the menu is tracked.
 */
#include <gtest/gtest.h>

#include "tests/user/UserTestSupport.h"

using namespace usertest;

namespace {

class MenuTest : public UserTest {
  protected:
    ce::NullDriver& Null() { return ce::NullDriver::Instance(); }
    // Builds an enabled item, a separator and a grayed item, at positions 0 to 2. The caller owns
    // the menu and destroys it.
    HMENU ThreeItems() {
        HMENU menu = CreatePopupMenu();
        EXPECT_TRUE(AppendMenuW(menu, MF_STRING, 11, u"우편번호 복사"));
        EXPECT_TRUE(AppendMenuW(menu, MF_SEPARATOR, 0, nullptr));
        EXPECT_TRUE(AppendMenuW(menu, MF_STRING | MF_GRAYED, 12, u"주소 복사"));
        return menu;
    }
};

TEST_F(MenuTest, TheDriverShowsTheItemsAtTheScreenPointAndTheChoiceComesBack) {
    HWND owner = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    HMENU menu = ThreeItems();
    EXPECT_EQ(GetMenuItemCount(menu), 3);
    Null().SetMenuChooser([](const ce::MenuCall& call) { return call.entries[0].id; });
    Watch({WM_INITMENUPOPUP, WM_COMMAND});

    EXPECT_EQ(TrackPopupMenuEx(menu, TPM_RETURNCMD, 30, 40, owner, nullptr), 11);
    ASSERT_EQ(Null().Menus().size(), 1u);
    // The reads through this reference come before the second menu is shown, since a further
    // record could move the stored ones.
    const ce::MenuCall& call = Null().Menus()[0];
    EXPECT_EQ(call.owner, owner);
    EXPECT_EQ(call.at.x, 30);
    EXPECT_EQ(call.at.y, 40);
    ASSERT_EQ(call.entries.size(), 3u);
    EXPECT_EQ(call.entries[0].text, u"우편번호 복사");
    EXPECT_TRUE(call.entries[0].enabled);
    EXPECT_TRUE(call.entries[1].separator);
    EXPECT_EQ(call.entries[2].text, u"주소 복사");
    EXPECT_FALSE(call.entries[2].enabled);

    // Without TPM_RETURNCMD the choice is posted to the owner as a command.
    EXPECT_TRUE(TrackPopupMenuEx(menu, TPM_LEFTALIGN, 0, 0, owner, nullptr));
    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, owner, WM_COMMAND, WM_COMMAND, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 11u);
    // Both calls announce the menu to its owner. No WM_COMMAND is in the log: the first call
    // returned the choice, and the second's message was taken from the queue without being
    // dispatched.
    const seq::Msg init{WM_INITMENUPOPUP, sent, owner, reinterpret_cast<WPARAM>(menu)};
    EXPECT_SEQUENCE(Log(), (std::vector<seq::Msg>{init, init}));
    EXPECT_TRUE(DestroyMenu(menu));
}

// Every rejected answer is tried both ways: returned, it must be 0; posted, it must leave no
// WM_COMMAND in the queue.
TEST_F(MenuTest, GrayedItemsAndDismissalsChooseNothing) {
    HWND owner = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    HMENU menu = ThreeItems();
    struct Case {
        const char* name;
        UINT answer;
    };
    // A driver's answer naming a grayed item, a separator or no item is no choice.
    for (const Case& c : {Case{"dismissed", 0}, Case{"grayed", 12}, Case{"unknown", 99}}) {
        SCOPED_TRACE(c.name);
        // The chooser holds a reference to the loop's case, so it is set anew in each round.
        Null().SetMenuChooser([&c](const ce::MenuCall&) { return c.answer; });
        EXPECT_EQ(TrackPopupMenuEx(menu, TPM_RETURNCMD, 0, 0, owner, nullptr), 0);
        EXPECT_FALSE(TrackPopupMenuEx(menu, 0, 0, 0, owner, nullptr));
        MSG msg;
        EXPECT_FALSE(PeekMessageW(&msg, owner, WM_COMMAND, WM_COMMAND, PM_REMOVE));
    }
    // Enabling the item makes it a choice; the previous state comes back.
    EXPECT_EQ(EnableMenuItem(menu, 12, MF_BYCOMMAND | MF_ENABLED), MF_GRAYED);
    Null().SetMenuChooser([](const ce::MenuCall&) { return 12u; });
    EXPECT_EQ(TrackPopupMenuEx(menu, TPM_RETURNCMD, 0, 0, owner, nullptr), 12);
    // EnableMenuItem returns the state before the change. Position 0 is the item with id 11, which
    // was enabled until now.
    EXPECT_EQ(EnableMenuItem(menu, 0, MF_BYPOSITION | MF_GRAYED), MF_ENABLED);
    // No item has id 77, and -1 tells that apart from MF_ENABLED, which is 0.
    EXPECT_EQ(EnableMenuItem(menu, 77, MF_BYCOMMAND), static_cast<DWORD>(-1));
    EXPECT_TRUE(DestroyMenu(menu));
}

TEST_F(MenuTest, DeadHandlesAndOwnersFail) {
    HWND owner = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    HMENU menu = ThreeItems();
    EXPECT_FALSE(TrackPopupMenuEx(menu, TPM_RETURNCMD, 0, 0, nullptr, nullptr));
    EXPECT_TRUE(DestroyMenu(menu));
    EXPECT_FALSE(DestroyMenu(menu));
    EXPECT_FALSE(AppendMenuW(menu, MF_STRING, 1, u"x"));
    EXPECT_EQ(GetMenuItemCount(menu), -1);
    EXPECT_FALSE(TrackPopupMenuEx(menu, TPM_RETURNCMD, 0, 0, owner, nullptr));
    // Neither the missing owner nor the dead menu got as far as the driver.
    EXPECT_TRUE(Null().Menus().empty());
    // Submenus and bitmaps are not kept: asking for one fails rather than showing nonsense.
    HMENU other = CreatePopupMenu();
    // A new menu must not get the destroyed one's handle, or an old copy of that handle would work
    // again.
    EXPECT_NE(other, menu);
    EXPECT_FALSE(AppendMenuW(other, 0x0010, 1, u"popup"));
    // The refused item leaves nothing behind in the menu.
    EXPECT_EQ(GetMenuItemCount(other), 0);
    EXPECT_TRUE(DestroyMenu(other));
}

} // namespace
