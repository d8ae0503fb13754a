/*
 * Checks the clipboard calls against the null driver, which plays the desktop. Desktop() reads the
 * text the driver holds, so a test sees both the result of a call and what reached the other side.
 * A block that SetClipboardData accepts belongs to the clipboard from then on; a refused one stays
 * with the caller, who must free it.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "tests/user/UserTestSupport.h"

using namespace usertest;

namespace {

// A moveable block is a handle, not an address, so it has to be locked for the copy. Without the
// terminator u"abc" takes 6 bytes instead of 8.
HLOCAL TextBlock(const std::u16string& text, bool terminated = true) {
    const std::size_t bytes = (text.size() + (terminated ? 1 : 0)) * sizeof(WCHAR);
    HLOCAL block = LocalAlloc(LMEM_MOVEABLE, bytes);
    std::memcpy(LocalLock(block), text.c_str(), bytes);
    LocalUnlock(block);
    return block;
}

class ClipboardTest : public UserTest {
  protected:
    void TearDown() override {
        // Closes what a test left open when an ASSERT stopped it. The window is null also after
        // OpenClipboard(nullptr), so m_open lets a test say that it holds the clipboard.
        if (GetOpenClipboardWindow() != nullptr || m_open) {
            CloseClipboard();
        }
        UserTest::TearDown();
    }
    const std::optional<std::u16string>& Desktop() {
        return ce::NullDriver::Instance().Clipboard();
    }
    bool m_open = false;
};

TEST_F(ClipboardTest, TextGoesToTheDesktopAndComesBack) {
    HWND owner = MakeWindow(WS_POPUP, 0, 0, 10, 10);
    ASSERT_TRUE(OpenClipboard(owner));
    EXPECT_EQ(GetOpenClipboardWindow(), owner);
    EXPECT_TRUE(EmptyClipboard());
    EXPECT_EQ(GetClipboardOwner(), owner);
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_UNICODETEXT));
    HLOCAL block = TextBlock(u"135-080\t서울 강남구 역삼1동");
    EXPECT_EQ(SetClipboardData(CF_UNICODETEXT, block), block);
    EXPECT_TRUE(CloseClipboard());
    EXPECT_EQ(Desktop(), u"135-080\t서울 강남구 역삼1동");

    // Text another program put there is read back as a block the clipboard owns.
    ce::NullDriver::Instance().SetClipboardText(u"from elsewhere");
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
    HANDLE got = GetClipboardData(CF_UNICODETEXT);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(std::u16string(static_cast<const WCHAR*>(LocalLock(got))), u"from elsewhere");
    LocalUnlock(got);
    EXPECT_TRUE(CloseClipboard());
    // LocalSize gives 0 for a freed handle. A caller must therefore copy the text before it closes
    // the clipboard.
    EXPECT_EQ(LocalSize(got), 0u) << "the fetched block outlived the open clipboard";
}

TEST_F(ClipboardTest, ClosedBusyOrBadCallsChangeNothing) {
    HWND owner = MakeWindow(WS_POPUP, 0, 0, 10, 10);
    HWND other = MakeWindow(WS_POPUP, 0, 0, 10, 10);
    ce::NullDriver::Instance().SetClipboardText(u"kept");
    HLOCAL block = TextBlock(u"lost");
    EXPECT_FALSE(EmptyClipboard());
    EXPECT_EQ(SetClipboardData(CF_UNICODETEXT, block), nullptr);
    EXPECT_EQ(GetClipboardData(CF_UNICODETEXT), nullptr);
    EXPECT_FALSE(CloseClipboard());

    ASSERT_TRUE(OpenClipboard(owner));
    m_open = true;
    EXPECT_FALSE(OpenClipboard(other)) << "two windows held the clipboard at once";
    EXPECT_EQ(SetClipboardData(CF_TEXT, block), nullptr);
    EXPECT_EQ(SetClipboardData(CF_UNICODETEXT, nullptr), nullptr);
    // The address of a local variable is no handle from LocalAlloc and must be refused.
    int notABlock = 0;
    EXPECT_EQ(SetClipboardData(CF_UNICODETEXT, &notABlock), nullptr);
    EXPECT_EQ(Desktop(), u"kept");
    // The caller still owns a block the clipboard refused.
    EXPECT_EQ(LocalFree(block), nullptr);

    // Text without a terminator ends with its block.
    EXPECT_TRUE(EmptyClipboard());
    // An emptied clipboard holds no text at all, which differs from holding an empty string.
    EXPECT_FALSE(Desktop().has_value());
    HLOCAL open = TextBlock(u"abc", false);
    EXPECT_EQ(SetClipboardData(CF_UNICODETEXT, open), open);
    EXPECT_EQ(Desktop(), u"abc");
    // The next empty frees what the clipboard held.
    EXPECT_TRUE(EmptyClipboard());
    EXPECT_EQ(LocalSize(open), 0u);
    EXPECT_TRUE(CloseClipboard());
    m_open = false;
    EXPECT_TRUE(OpenClipboard(other));
    EXPECT_TRUE(CloseClipboard());
}

} // namespace
