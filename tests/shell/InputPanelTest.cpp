// The input panel's keyboard on the null driver: taps on its keys compose Hangul into the
// focused combo box.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "null/NullPeer.h"
#include "null/RecordingSurface.h"
#include "shell/ShellCore.h"
#include "tests/user/UserTestSupport.h"

using namespace usertest;

namespace {

// The button's WM_COMMAND arrives with this id when the button is pressed.
constexpr int kSearchId = 1001;
constexpr int kDongId = 1000;

// The third item takes no part in the search. It is there so that the focus has somewhere to go
// other than the combo box, and the focus-change tests move to it by its id, 1002.
const DLGITEMTEMPLATE_DATA kItems[] = {
    {0x50010001, 0, 103, 7, 29, 12, kSearchId, u"Button", u"검색"},
    {0x50210042, 0, 17, 7, 86, 80, kDongId, u"ComboBox", u""},
    {0x50010000, 0, 17, 30, 86, 80, 1002, u"RecordingWindow", u""},
};
// The closing 3 is the number of entries in kItems and has to change along with them.
const DLGTEMPLATE_DATA kDialog{0x90C00040,  0x80040000, 0,         0,      139, 151,
                               u"포스비아", 8,          u"System", kItems, 3};

// What the search button saw of the combo box when it was pressed.
std::vector<std::u16string> g_searches;
// Counts CBN_EDITCHANGE from the combo box, so a test can tell text that was typed from a syllable
// that is still being composed.
int g_editChanges = 0;

// Reads at most 255 characters; longer text would come back cut short.
std::u16string TextOf(HWND hwnd) {
    WCHAR buffer[256] = {};
    GetWindowTextW(hwnd, buffer, 256);
    return buffer;
}

// Plays the program's part: the panel goes up when the combo box gains the focus and down when it
// loses it. Several tests rely on this to raise or lower the panel just by moving the focus.
INT_PTR CALLBACK DialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_INITDIALOG) {
        SHINITDLGINFO info{SHIDIM_FLAGS, hwnd,
                           SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_SIPDOWN};
        SHInitDialog(&info);
        // Comes after SHInitDialog, whose SHIDIF_SIPDOWN lowers the panel. The focus change sends
        // CBN_SETFOCUS back to this procedure, which raises it again; the other way round, SetUp
        // would find the panel down.
        SetFocus(GetDlgItem(hwnd, kDongId));
        // FALSE keeps the focus where it was just put. TRUE would let the dialog manager set it to
        // a control of its own choosing.
        return FALSE;
    }
    if (msg == WM_COMMAND && LOWORD(wParam) == kDongId && HIWORD(wParam) == CBN_SETFOCUS) {
        SipShowIM(SIPF_ON);
    }
    if (msg == WM_COMMAND && LOWORD(wParam) == kDongId && HIWORD(wParam) == CBN_KILLFOCUS) {
        SipShowIM(SIPF_OFF);
    }
    if (msg == WM_COMMAND && LOWORD(wParam) == kDongId && HIWORD(wParam) == CBN_EDITCHANGE) {
        ++g_editChanges;
    }
    if (msg == WM_COMMAND && LOWORD(wParam) == kSearchId) {
        // The text is read at the moment of the press, so a syllable not yet committed would be
        // absent from the search.
        g_searches.push_back(TextOf(GetDlgItem(hwnd, kDongId)));
        return TRUE;
    }
    return FALSE;
}

// Each test starts with the dialog open, the combo box focused and empty, and the panel up.
class InputPanelTest : public UserTest {
  protected:
    void SetUp() override {
        UserTest::SetUp();
        g_searches.clear();
        // Zeroed before the dialog is created, so an edit change during creation would show up in
        // the counts too.
        g_editChanges = 0;
        dialog = CreateDialogIndirectParamW(nullptr, &kDialog, nullptr, DialogProc, 0);
        ASSERT_TRUE(IsWindow(dialog));
        combo = GetDlgItem(dialog, kDongId);
        ASSERT_EQ(GetFocus(), combo);
        ASSERT_TRUE(ce::SipIsUp());
        ce::GetNullPeer(combo)->StartRecording();
    }
    void TearDown() override {
        UserTest::TearDown();
        ce::ShutdownShell();
    }

    // Taps the key that shows this label now.
    void Tap(const std::u16string& label) {
        // The keys are fetched anew for each tap, because shift and 한/영 change the labels. A tap
        // therefore also checks that the label is on show at that point in the sequence.
        for (const ce::SipKey& key : ce::SipGetKeys()) {
            if (key.label == label) {
                // Aims at the middle of the key: a key from left 24 to right 48 is tapped at x 36.
                LPARAM at = MAKELPARAM(static_cast<WORD>((key.rect.left + key.rect.right) / 2),
                                       static_cast<WORD>((key.rect.top + key.rect.bottom) / 2));
                SendMessageW(ce::SipGetWindow(), WM_LBUTTONDOWN, MK_LBUTTON, at);
                SendMessageW(ce::SipGetWindow(), WM_LBUTTONUP, 0, at);
                return;
            }
        }
        // Not fatal: the test goes on with the next tap, so later expectations may fail as a
        // consequence.
        ADD_FAILURE() << "no key shows this label";
    }
    void TapAll(const std::vector<std::u16string>& labels) {
        for (const auto& label : labels) {
            Tap(label);
        }
    }
    static bool Shows(const std::u16string& label) {
        for (const ce::SipKey& key : ce::SipGetKeys()) {
            if (key.label == label) {
                return true;
            }
        }
        return false;
    }
    // Asks the combo box alone; a test that composes in another window has to ask that window's
    // peer.
    std::u16string Preedit() const { return ce::GetNullPeer(combo)->Preedit(); }
    void Pump() {
        MSG msg;
        // IsDialogMessageW comes first because it is what turns a queued Enter into a press of the
        // default button; dispatching the key directly would skip that. The loop ends once the
        // queue is empty.
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (!IsDialogMessageW(dialog, &msg)) {
                DispatchMessageW(&msg);
            }
        }
    }

    HWND dialog = nullptr;
    HWND combo = nullptr;
};

TEST_F(InputPanelTest, TapsComposeSyllablesAsATwoSetKeyboardDoes) {
    struct Case {
        const char* what;
        std::vector<std::u16string> taps;
        std::u16string text;
        std::u16string preedit;
    };
    // Worked example: ㄷ ㅏ ㄹ ㄱ composes 닭, then ㅏ takes the ㄱ away to start a new syllable, which
    // commits 달 and leaves 가 as pre-edit. In the second backspace case ␣ commits 가 and types a
    // space, so the first ← removes the space and the second removes 가.
    const Case cases[] = {
        {"a new syllable commits the last",
         {u"ㅇ", u"ㅕ", u"ㄱ", u"ㅅ", u"ㅏ", u"ㅁ"},
         u"역",
         u"삼"},
        {"a final stays pre-edit", {u"ㄷ", u"ㅗ", u"ㅇ"}, u"", u"동"},
        {"shift doubles a consonant", {u"⇧", u"ㄲ"}, u"", u"ㄲ"},
        {"shift lasts one letter", {u"⇧", u"ㄲ", u"ㄱ"}, u"ㄲ", u"ㄱ"},
        {"compound vowel", {u"ㅗ", u"ㅏ"}, u"", u"ㅘ"},
        {"compound final", {u"ㄷ", u"ㅏ", u"ㄹ", u"ㄱ"}, u"", u"닭"},
        {"a vowel takes the final's second consonant",
         {u"ㄷ", u"ㅏ", u"ㄹ", u"ㄱ", u"ㅏ"},
         u"달",
         u"가"},
        {"backspace takes one jamo", {u"ㄷ", u"ㅗ", u"ㅇ", u"←"}, u"", u"도"},
        {"backspace without a syllable takes a character",
         {u"ㄱ", u"ㅏ", u"␣", u"←", u"←"},
         u"",
         u""},
        {"space commits and types a space", {u"ㄷ", u"ㅗ", u"ㅇ", u"␣"}, u"동 ", u""},
        {"a digit commits", {u"ㅇ", u"ㅕ", u"ㄱ", u"ㅅ", u"ㅏ", u"ㅁ", u"1"}, u"역삼1", u""},
        {"Latin letters and digits", {u"한/영", u"1", u"2", u"a", u"⇧", u"B"}, u"12aB", u""},
        {"한/영 commits and comes back", {u"ㄱ", u"한/영", u"한/영", u"ㅏ"}, u"ㄱ", u"ㅏ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from an empty box, as the previous one has left its committed text
        // there.
        SetWindowTextW(combo, u"");
        TapAll(c.taps);
        EXPECT_EQ(TextOf(combo), c.text);
        EXPECT_EQ(Preedit(), c.preedit);
        SipShowIM(SIPF_OFF);
        EXPECT_EQ(TextOf(combo), c.text + c.preedit) << "lowering the panel commits";
        EXPECT_EQ(Preedit(), u"");
        SipShowIM(SIPF_ON);
        // The Latin case ends with the Latin keys up, where the next case would find no Hangul
        // labels. Looking for a small q is enough, since each ⇧ in the table is used up by the
        // letter after it.
        if (Shows(u"q")) {
            Tap(u"한/영");
        }
    }
}

TEST_F(InputPanelTest, TapsNeverTakeTheFocusAndCommittedTextIsTyped) {
    TapAll({u"ㄷ", u"ㅗ", u"ㅇ"});
    EXPECT_EQ(g_editChanges, 0) << "a syllable being composed is not yet text";
    Tap(u"␣");
    EXPECT_EQ(GetFocus(), combo);
    EXPECT_EQ(GetActiveWindow(), dialog);
    EXPECT_EQ(g_editChanges, 2) << "동 and the space each reach the combo box as typed text";
}

TEST_F(InputPanelTest, EnterCommitsThenPressesTheDefaultButton) {
    TapAll({u"ㄷ", u"ㅗ", u"ㅇ", u"⏎"});
    EXPECT_EQ(TextOf(combo), u"동");
    EXPECT_TRUE(g_searches.empty()) << "the key goes through the queue";
    // Until here the Enter is only a message waiting in the queue; pumping it leads to the
    // button's WM_COMMAND and so to the entry in g_searches.
    Pump();
    EXPECT_EQ(g_searches, std::vector<std::u16string>{u"동"});
    EXPECT_EQ(TextOf(combo), u"동") << "Enter types nothing";
}

TEST_F(InputPanelTest, LoweringThePanelAsTheFocusLeavesCommitsInTheComboBox) {
    TapAll({u"ㄷ", u"ㅗ"});
    // The combo box reports CBN_KILLFOCUS, DialogProc lowers the panel, and the lowering commits.
    // The syllable must still land in the combo box although the focus is on its way out.
    SetFocus(GetDlgItem(dialog, 1002));
    EXPECT_FALSE(ce::SipIsUp());
    EXPECT_EQ(TextOf(combo), u"도");
    EXPECT_EQ(Preedit(), u"");
}

TEST_F(InputPanelTest, WithThePanelUpByHandAFocusChangeCommitsWhereTheSyllableWas) {
    HWND other = GetDlgItem(dialog, 1002);
    SetFocus(other);
    // Needed because taking the focus from the combo box has just lowered the panel.
    SipShowIM(SIPF_ON);
    ce::GetNullPeer(other)->StartRecording();
    Watch({WM_CHAR});
    TapAll({u"ㄷ", u"ㅗ"});
    EXPECT_EQ(ce::GetNullPeer(other)->Preedit(), u"도");
    EXPECT_TRUE(Log().empty());
    SetFocus(combo);
    // The syllable reaches the window it was composed in as a single sent WM_CHAR, not the combo
    // box that is gaining the focus.
    EXPECT_SEQUENCE(Log(), (std::vector<seq::Msg>{{WM_CHAR, sent, other, u'도'}}));
    EXPECT_EQ(ce::GetNullPeer(other)->Preedit(), u"");
    Tap(u"ㄱ");
    EXPECT_EQ(Preedit(), u"ㄱ") << "the next syllable goes where the focus is";
    EXPECT_EQ(TextOf(combo), u"");
}

TEST_F(InputPanelTest, TextSetByTheProgramDropsTheSyllable) {
    TapAll({u"ㄷ", u"ㅗ"});
    SetWindowTextW(combo, u"역삼");
    EXPECT_EQ(Preedit(), u"");
    // Had the dropped 도 survived inside the keyboard, this ㅇ would join it as a final and give 동.
    Tap(u"ㅇ");
    EXPECT_EQ(TextOf(combo), u"역삼");
    EXPECT_EQ(Preedit(), u"ㅇ");
}

TEST_F(InputPanelTest, APressedKeyShowsPressedWhileTheStylusIsDown) {
    HWND panel = ce::SipGetWindow();
    // Returns a copy of the key as it is now, so it has to be called again after each message to
    // see a new state.
    auto keyOf = [](const std::u16string& label) {
        for (const ce::SipKey& key : ce::SipGetKeys()) {
            if (key.label == label) {
                return key;
            }
        }
        return ce::SipKey{};
    };
    ce::SipKey key = keyOf(u"ㄱ");
    LPARAM at =
        MAKELPARAM(static_cast<WORD>(key.rect.left + 3), static_cast<WORD>(key.rect.top + 3));
    SendMessageW(panel, WM_LBUTTONDOWN, MK_LBUTTON, at);
    EXPECT_TRUE(keyOf(u"ㄱ").pressed);
    EXPECT_EQ(GetCapture(), panel);
    // The last fill that covers the point wins, as it paints over the earlier ones. The starting
    // colour is returned if no fill covers it, and two such results would be equal and fail the
    // comparison below.
    auto fillAt = [&](POINT p) {
        COLORREF color = RGB(1, 2, 3);
        for (const auto& r : ce::PaintWindowForTest(panel)) {
            if (r.op == ce::PaintOp::FillRect && PtInRect(&r.rect, p)) {
                color = r.color;
            }
        }
        return color;
    };
    POINT inside{key.rect.left + 3, key.rect.top + 3};
    COLORREF pressed = fillAt(inside);
    // The panel is 80 pixels high, so this is its bottom left pixel, away from ㄱ. MK_LBUTTON says
    // the stylus is still down.
    SendMessageW(panel, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(0, 79));
    EXPECT_FALSE(keyOf(u"ㄱ").pressed) << "off the key it shows released";
    EXPECT_NE(fillAt(inside), pressed);
    SendMessageW(panel, WM_LBUTTONUP, 0, MAKELPARAM(0, 79));
    EXPECT_EQ(Preedit(), u"") << "released off the key, the key does nothing";
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(InputPanelTest, LabelsFollowShiftAndTheLayer) {
    // Joins the labels of letters and digits in key order. 한/영 is left out by its length, the
    // other special keys by name.
    auto labels = [] {
        std::u16string out;
        for (const ce::SipKey& key : ce::SipGetKeys()) {
            if (key.label.size() == 1 && key.label[0] != u'⇧' && key.label[0] != u'←' &&
                key.label[0] != u'⏎' && key.label[0] != u'␣') {
                out += key.label;
            }
        }
        return out;
    };
    EXPECT_EQ(labels(), u"1234567890ㅂㅈㄷㄱㅅㅛㅕㅑㅐㅔㅁㄴㅇㄹㅎㅗㅓㅏㅣㅋㅌㅊㅍㅠㅜㅡ");
    Tap(u"⇧");
    // Shift changes seven labels: five consonants double, and ㅐ and ㅔ become ㅒ and ㅖ.
    EXPECT_EQ(labels(), u"1234567890ㅃㅉㄸㄲㅆㅛㅕㅑㅒㅖㅁㄴㅇㄹㅎㅗㅓㅏㅣㅋㅌㅊㅍㅠㅜㅡ");
    // Shift is still waiting for a letter here, yet the Latin labels come up in small letters:
    // changing the layer drops it.
    Tap(u"한/영");
    EXPECT_EQ(labels(), u"1234567890qwertyuiopasdfghjklzxcvbnm");
    std::vector<std::u16string> names;
    for (const ce::SipKey& key : ce::SipGetKeys()) {
        // On the Latin layer this picks out just the special keys. On the Hangul layer the jamo
        // would pass the test as well, so the check has to follow the switch.
        if (key.label.size() != 1 || key.label[0] > 0x7F) {
            names.push_back(key.name);
        }
    }
    EXPECT_EQ(names, (std::vector<std::u16string>{u"시프트", u"백스페이스", u"한/영", u"스페이스",
                                                  u"엔터"}));
}

} // namespace
