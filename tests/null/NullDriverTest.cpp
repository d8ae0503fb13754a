/*
 * Exercises a driver that answers text, message box, cursor and waiting calls by itself and keeps
 * a record of them. All tests share one process-wide instance, so the fixture resets it after each
 * test. A test first sets an answer, sink, script or idle source on the instance, then makes the
 * driver calls and compares what they return with what was recorded.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include "null/NullDriver.h"
#include "user/WindowCore.h"

namespace {

LOGFONTW FontOf(LONG height) {
    LOGFONTW lf{};
    lf.lfHeight = height;
    return lf;
}

class NullDriverTest : public ::testing::Test {
  protected:
    // The instance outlives the test, while the sinks and scripts set on it hold references to
    // locals of the test body, so it must be reset before anything else uses it.
    ~NullDriverTest() override { m_driver.Reset(); }
    ce::NullDriver& m_driver = ce::NullDriver::Instance();
};

TEST_F(NullDriverTest, ServesUntilAnotherDriverIsInstalled) {
    EXPECT_EQ(&ce::Driver(), &m_driver);
    struct Other : ce::IDriver {
        std::unique_ptr<ce::IWindowPeer> CreatePeer(HWND) override { return nullptr; }
        ce::FontMetrics GetFontMetrics(const LOGFONTW&) override { return {}; }
        SIZE MeasureText(const LOGFONTW&, std::u16string_view) override { return {42, 1}; }
        bool WaitForEvents() override { return false; }
        void Wake() override {}
        int MessageBox(HWND, std::u16string_view, std::u16string_view, UINT) override { return 0; }
        void SetCursor(ce::CursorKind) override {}
    } other;
    ce::SetDriver(&other);
    EXPECT_EQ(&ce::Driver(), &other);
    EXPECT_EQ(ce::Driver().MeasureText(FontOf(-12), u"a").cx, 42);
    // Null brings the null driver back. This has to happen before the local driver goes out of
    // scope, or the global pointer would dangle.
    ce::SetDriver(nullptr);
    EXPECT_EQ(&ce::Driver(), &m_driver);
}

struct WidthCase {
    LONG height;
    const char16_t* text;
    LONG width;
};

TEST_F(NullDriverTest, TextMetricsFollowTheFontHeight) {
    // A narrow character takes half the height rounded down, but at least 1, and a wide one takes
    // the full height. At -11, "a동" gives 5 + 11 = 16; at -1, "ab" gives 1 + 1 = 2. The sign of
    // the height makes no difference, 0 counts as 12, and a surrogate pair is one wide character.
    const WidthCase cases[] = {
        {-12, u"abc", 18},        {12, u"abc", 18},   {-11, u" ", 5}, {0, u"ab", 12},
        {-12, u"서울", 24},       {-11, u"a동", 16},  {-12, u"", 0},  {-1, u"ab", 2},
        {-12, u"\U0001F600", 12}, {-12, u"ＡＢ", 24},
    };
    for (const WidthCase& c : cases) {
        SIZE size = m_driver.MeasureText(FontOf(c.height), c.text);
        EXPECT_EQ(size.cx, c.width) << int(&c - cases);
        EXPECT_EQ(size.cy, c.height == 0 ? 12 : std::abs(static_cast<int>(c.height)))
            << int(&c - cases);
    }
    // Ascent and descent add up to the height, here 12 + 4 = 16, and the average and maximum
    // widths match the narrow and wide characters measured above.
    ce::FontMetrics m = m_driver.GetFontMetrics(FontOf(-16));
    EXPECT_EQ(m.height, 16);
    EXPECT_EQ(m.ascent, 12);
    EXPECT_EQ(m.descent, 4);
    EXPECT_EQ(m.aveCharWidth, 8);
    EXPECT_EQ(m.maxCharWidth, 16);
}

TEST_F(NullDriverTest, MessageBoxesAnswerAtOnceAndAreRecorded) {
    std::vector<std::u16string> seen;
    m_driver.SetMessageBoxSink([&](const ce::MessageBoxCall& call) { seen.push_back(call.text); });
    // Any distinct value will do, since the owner is only compared with the recorded one.
    HWND owner = reinterpret_cast<HWND>(0x10);
    EXPECT_EQ(m_driver.MessageBox(owner, u"없음", u"Posvia", MB_OK | MB_ICONEXCLAMATION), IDOK);
    // With no answer set, the result depends on the buttons: IDOK for MB_OK, IDYES for MB_YESNO.
    // An answer set later replaces that choice.
    EXPECT_EQ(m_driver.MessageBox(nullptr, u"q", u"c", MB_YESNO), IDYES);
    m_driver.SetMessageBoxAnswer(IDCANCEL);
    EXPECT_EQ(m_driver.MessageBox(nullptr, u"r", u"c", MB_OKCANCEL), IDCANCEL);

    ASSERT_EQ(m_driver.MessageBoxes().size(), 3u);
    const ce::MessageBoxCall& first = m_driver.MessageBoxes()[0];
    EXPECT_EQ(first.owner, owner);
    EXPECT_EQ(first.text, u"없음");
    EXPECT_EQ(first.caption, u"Posvia");
    EXPECT_EQ(first.type, MB_OK | MB_ICONEXCLAMATION);
    EXPECT_EQ(seen, (std::vector<std::u16string>{u"없음", u"q", u"r"}));
}

TEST_F(NullDriverTest, CursorChangesAreRecorded) {
    EXPECT_EQ(m_driver.Cursor(), ce::CursorKind::Arrow);
    m_driver.SetCursor(ce::CursorKind::Wait);
    EXPECT_EQ(m_driver.Cursor(), ce::CursorKind::Wait);
    m_driver.SetCursor(ce::CursorKind::Arrow);
    // The list holds changes only, so the arrow the driver starts with is not in it.
    EXPECT_EQ(m_driver.Cursors(),
              (std::vector<ce::CursorKind>{ce::CursorKind::Wait, ce::CursorKind::Arrow}));
}

TEST_F(NullDriverTest, WaitingRunsTheIdleScriptUntilItIsDone) {
    EXPECT_FALSE(m_driver.WaitForEvents());
    int steps = 0;
    // Each wait runs the script once and returns its result: true at steps 1 and 2, false at step
    // 3.
    m_driver.SetIdleScript([&] { return ++steps < 3; });
    EXPECT_TRUE(m_driver.WaitForEvents());
    EXPECT_TRUE(m_driver.WaitForEvents());
    EXPECT_FALSE(m_driver.WaitForEvents());
    EXPECT_EQ(steps, 3);

    // A wake-up ends the next wait without the script.
    m_driver.Wake();
    EXPECT_TRUE(m_driver.WaitForEvents());
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(m_driver.WakeCount(), 1);
}

TEST_F(NullDriverTest, ReadableIdleSourcesRunBeforeTheScript) {
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    int served = 0;
    ce::AddIdleSource(pipeFds[0], [&] {
        char c;
        // The callback has to take the byte out, or the pipe would stay readable and the last wait
        // would serve it again instead of returning false.
        EXPECT_EQ(read(pipeFds[0], &c, 1), 1);
        ++served;
    });
    EXPECT_FALSE(m_driver.WaitForEvents());
    ASSERT_EQ(write(pipeFds[1], "x", 1), 1);
    EXPECT_TRUE(m_driver.WaitForEvents());
    EXPECT_EQ(served, 1);
    EXPECT_FALSE(m_driver.WaitForEvents());
    // The source goes before its descriptor is closed, because the number could be reused and the
    // callback refers to locals of this test.
    ce::RemoveIdleSource(pipeFds[0]);
    close(pipeFds[0]);
    close(pipeFds[1]);
}

} // namespace
