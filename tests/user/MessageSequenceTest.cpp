// The check every message table relies on: it must fail where the flow parts from the table.
#include <gtest/gtest.h>

#include "tests/user/UserTestSupport.h"

using namespace usertest;

namespace {

class MessageSequenceTest : public UserTest {};

// Records one sent and one posted message, then holds the same log against tables that match it or
// part from it in one known way.
TEST_F(MessageSequenceTest, TheCheckFindsTheFirstDivergence) {
    HWND top = MakeWindow(WS_POPUP, 0, 0, 100, 100);
    HWND child = MakeWindow(WS_CHILD, 0, 0, 10, 10, top, 7);
    Watch({WM_USER + 1, WM_COMMAND});
    // Sent messages reach the window at once and posted ones only in the loop below, so the click
    // is message 0 and the posted one message 1.
    SendMessageW(top, WM_COMMAND, MAKEWPARAM(7, BN_CLICKED), reinterpret_cast<LPARAM>(child));
    m_rec.Post(child, WM_USER + 1, 5, 9);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        DispatchMessageW(&msg);
    }
    const seq::Msg click{WM_COMMAND, sent | parent, top, MAKEWPARAM(7, BN_CLICKED), child};
    // The lparam flag makes the last field, 9, part of the comparison; the table with 8 there must
    // fail on it.
    const seq::Msg user{WM_USER + 1, posted | seq::lparam, child, 5, nullptr, 0, 0, 9};
    // Nothing sends this message. As an optional entry it may stand anywhere in a table without
    // breaking the match.
    const seq::Msg maybe{WM_USER + 2, sent | seq::optional, top, 0};
    struct Case {
        std::vector<seq::Msg> table;
        const char* failure; // nullptr: the table matches
    };
    const Case cases[] = {
        {{click, user}, nullptr},
        {{maybe, click, maybe, user, maybe}, nullptr},
        {{click}, "unexpected message 1"},
        {{click, user, user}, "entry 2 missing"},
        {{user, click},
         "entry 0 differs at message 0 (message, window, sent/posted, parent, code, lParam)"},
        {{click, {WM_USER + 1, sent, child, 5}}, "entry 1 differs at message 1 (sent/posted)"},
        {{click, {WM_USER + 1, posted | seq::lparam, child, 5, nullptr, 0, 0, 8}}, "(lParam)"},
        {{{WM_COMMAND, sent, top, MAKEWPARAM(7, BN_CLICKED)}, user}, "(parent)"},
        {{{WM_COMMAND, sent | parent, top, MAKEWPARAM(7, BN_CLICKED), top}, user}, "(sender)"},
        {{{WM_COMMAND, sent | parent | seq::anycode, nullptr}, user}, "names no receiver"},
    };
    for (const Case& c : cases) {
        const ::testing::AssertionResult result = seq::Matches(Log(), c.table);
        const std::size_t i = static_cast<std::size_t>(&c - cases);
        if (c.failure == nullptr) {
            EXPECT_TRUE(result) << i;
        } else {
            EXPECT_FALSE(result) << i;
            // The expected text is only a part of the message, so "(lParam)" also proves that no
            // other field was reported as different.
            EXPECT_NE(std::string(result.message()).find(c.failure), std::string::npos)
                << i << ": " << result.message();
        }
    }
    // Failures name the messages and the windows.
    m_rec.Name(child, "child");
    // The second click is compared with the posted message, so the report must show both sides.
    const std::string report = seq::Matches(Log(), {click, click}).message();
    EXPECT_NE(report.find("expected WM_COMMAND sent to parent"), std::string::npos) << report;
    // WM_USER + 1 has the same number as DM_SETDEFID, and the report gives both names. 0x5 is the
    // wParam.
    EXPECT_NE(report.find("actual   WM_USER+1 (DM_SETDEFID) posted to child, 0x5"),
              std::string::npos)
        << report;
}

} // namespace
