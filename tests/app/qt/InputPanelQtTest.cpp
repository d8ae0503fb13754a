// The input panel's Hangul keyboard in the running program, tapped through Qt as a user
// taps it, on the offscreen platform.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/AppTestSupport.h"
#include "app/CSearchDlg.h"
#include "qt/QtDriver.h"
#include "qt/QtPeer.h"
#include "qt/QtTestSupport.h"
#include "res/resource.h"
#include "shell/ShellCore.h"
#include "shell/ShellWindows.h"

namespace fs = std::filesystem;

namespace {

using namespace apptest;
using qttest::FocusWidget;
using qttest::PopupWidget;

QWidget* WidgetOf(HWND hwnd) {
    return ce::QtDriver::WidgetOf(hwnd);
}

QPoint Centre(const RECT& r) {
    return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// The lowest row of the image with text on it, -1 for none: a row with a few dark pixels,
// since the caret is one pixel wide.
int LowestInk(const QImage& image) {
    // Scans upwards, so an underline beneath a syllable is found before the syllable itself.
    for (int y = image.height() - 1; y >= 0; --y) {
        int dark = 0;
        for (int x = 0; x < image.width(); ++x) {
            dark += qGray(image.pixel(x, y)) < 100 ? 1 : 0;
        }
        if (dark >= 3) {
            return y;
        }
    }
    return -1;
}

// Drives the search dialog through a script of steps. Item, Edit, Text and the other helpers that
// use hDlg work only inside a step, because the window exists only while Run's modal loop is
// going. Tests therefore copy what they see into locals and check them after Run returns.
class InputPanelQtTest : public ProgramFolderTest {
  protected:
    // Runs the main dialog, one step per turn of its loop, and closes it with Escape.
    // Plays steps one per turn of the event loop; a step that sets m_notYet runs again on the
    // next turn, so a step can wait for one that is still pumping events.
    void Run(std::vector<std::function<void()>> steps) {
        CSearchDlg dlg;
        AfxGetApp()->m_pMainWnd = &dlg;
        // Goes in front of the caller's steps, since the window handle exists only once DoModal is
        // running. With it in place, the caller's first step has index 1.
        steps.insert(steps.begin(), [this, &dlg]() { hDlg = dlg.m_hWnd; });
        steps.push_back([]() { QTest::keyClick(FocusWidget(), Qt::Key_Escape); });
        std::size_t next = 0;
        // Timers die with their context when the dialog is over.
        QObject context;
        std::function<void()> schedule = [&]() {
            // Each timer plays one step. The 40 ms gap lets the loop handle the messages a step
            // caused before the next step reads the result.
            QTimer::singleShot(40, &context, [&]() {
                // A timer is armed even after the last step, so one can fire with nothing left to
                // play.
                if (next >= steps.size()) {
                    return;
                }
                // The index moves on before the step runs. If the step pumps events and the next
                // timer fires inside it, that timer takes the following step and not the same one
                // again.
                std::size_t step = next++;
                // Armed before the step runs, so the script goes on even while a step is inside a
                // loop of its own.
                schedule();
                steps[step]();
                // Winds the script back to the step that just ran. If step 2 asks to wait, next
                // has already become 3 and returns to 2, and the timer armed above plays step 2
                // again.
                if (m_notYet) {
                    m_notYet = false;
                    next = step;
                }
            });
        };
        schedule();
        dlg.DoModal();
        // Falls short when something closed the dialog early, in which case the remaining steps
        // never ran and their results mean nothing.
        EXPECT_EQ(next, steps.size()) << "the dialog ended before its script";
    }

    HWND Item(int id) const { return GetDlgItem(hDlg, id); }
    // The text and the pre-edit are drawn by the combo box's inner line edit, so grabs and input
    // method events go there. Returns null if the control isn't a QComboBox.
    QLineEdit* Edit() const {
        auto* combo = qobject_cast<QComboBox*>(WidgetOf(Item(IDC_DONG)));
        return combo ? combo->lineEdit() : nullptr;
    }
    QWidget* Panel() const { return WidgetOf(ce::SipGetWindow()); }
    // Searches the labels as they are now, so the same key may need another label after shift. An
    // unknown label records a failure but doesn't stop the test, and the caller gets an empty
    // rectangle.
    static RECT KeyRect(const std::u16string& label) {
        for (const ce::SipKey& key : ce::SipGetKeys()) {
            if (key.label == label) {
                return key.rect;
            }
        }
        ADD_FAILURE() << "no key shows this label";
        return RECT{};
    }
    // Taps the keys that show these labels, one after another.
    void Tap(const std::vector<std::u16string>& labels) {
        QWidget* panel = Panel();
        // A failed assertion leaves only Tap. The step that called it carries on.
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(panel->isVisible());
        for (const auto& label : labels) {
            QTest::mouseClick(panel, Qt::LeftButton, {}, Centre(KeyRect(label)));
            // Each tap is handled before the next is looked up: shift changes the labels.
            MSG msg;
            // The range takes in mouse move, button down and button up for any window of this
            // thread. Other messages stay queued for the dialog's own loop.
            while (PeekMessageW(&msg, nullptr, WM_MOUSEMOVE, WM_LBUTTONUP, PM_REMOVE)) {
                DispatchMessageW(&msg);
            }
        }
    }
    // Taps the menu bar's keyboard button.
    static void TapSipButton() {
        HWND bar = NULL;
        // Has no early exit, so the last visible menu bar in the list is the one tapped.
        for (HWND hwnd : ce::AllWindows()) {
            if (ce::IsClass(hwnd, ce::kMenuBarClass) && IsWindowVisible(hwnd)) {
                bar = hwnd;
            }
        }
        ASSERT_NE(bar, nullptr);
        QTest::mouseClick(WidgetOf(bar), Qt::LeftButton, {}, Centre(ce::MenuBarSipButtonRect()));
    }
    std::u16string Text() const { return TextOf(Item(IDC_DONG)); }
    QImage GrabEdit() const { return Edit()->grab().toImage(); }

    HWND hDlg = NULL;
    // Set by a step to ask for another turn, and cleared by Run when it winds back.
    bool m_notYet = false;
};

TEST_F(InputPanelQtTest, TappedYeoksamAndEnterListsItsRows) {
    // Done before Run so the data is in place when the dialog starts. Without the overwrite
    // option, a file already there would make the copy throw.
    fs::copy_file(POSVIA_SOURCE_DIR "/data/posvia.csv", dir / "posvia.csv",
                  fs::copy_options::overwrite_existing);
    std::u16string composing, typed;
    int rows = -1;
    bool focusKept = false;
    std::vector<std::u16string> history;
    Run({[&]() {
             // Six taps make two syllables. ㅅ could still belong to the first one until ㅏ follows
             // it, and after ㅁ the first is committed while the second stays open.
             Tap({u"ㅇ", u"ㅕ", u"ㄱ", u"ㅅ", u"ㅏ", u"ㅁ"});
         },
         [&]() {
             composing = Text();
             // Checks the focus on both sides, the window layer's and Qt's, as well as the active
             // window, since a tap on the panel could disturb one without the others.
             focusKept = GetFocus() == Item(IDC_DONG) &&
                         FocusWidget() == WidgetOf(Item(IDC_DONG)) && GetActiveWindow() == hDlg;
             // One tap on Enter has two effects to check in the next step: it commits the open
             // syllable and runs the search.
             Tap({u"⏎"});
         },
         [&]() {
             typed = Text();
             rows = static_cast<int>(SendMessageW(Item(IDC_RESULTS), LVM_GETITEMCOUNT, 0, 0));
             history = ComboEntries(hDlg);
         }});
    EXPECT_EQ(composing, u"역") << "삼 is still being composed";
    EXPECT_TRUE(focusKept) << "taps on the panel leave the focus in the combo box";
    EXPECT_EQ(typed, u"역삼");
    // The count belongs to the posvia.csv copied above, so a change to that data can change it.
    EXPECT_EQ(rows, 97);
    EXPECT_EQ(history, std::vector<std::u16string>{u"역삼"});
}

TEST_F(InputPanelQtTest, TheSyllableShowsUnderlinedAsPreeditUntilCommitted) {
    std::u16string before, after;
    QString shown;
    int preeditInk = -1, committedInk = -1;
    Run({[&]() {
             Tap({u"ㄷ", u"ㅗ", u"ㅇ"});
         },
         [&]() {
             before = Text();
             shown = Edit()->text();
             // Grabbed while 동 is still in composition. The later grab shows the same syllable
             // committed, and the added space leaves no ink, so only the underline should differ.
             preeditInk = LowestInk(GrabEdit());
             Tap({u"␣"});
         },
         [&]() {
             after = Text();
             committedInk = LowestInk(GrabEdit());
         }});
    EXPECT_EQ(before, u"");
    EXPECT_EQ(shown, QString()) << "pre-edit is no part of the field's text";
    EXPECT_EQ(after, u"동 ");
    // Must hold before the comparison below: with -1 for no ink, nearly any pre-edit value would
    // pass.
    ASSERT_GE(committedInk, 0);
    // Asks for a gap of at least two rows. If the committed syllable ends at row 14, the underline
    // must reach row 16 or lower.
    EXPECT_GT(preeditInk, committedInk + 1) << "the underline lies below the syllable";
}

TEST_F(InputPanelQtTest, ATapOnTheListCommitsAndLowersThePanel) {
    // Both flags start at the opposite of what is expected, so a step that never ran shows as a
    // failure.
    bool upBefore = false, upAfter = true;
    std::u16string after;
    Run({[&]() {
             upBefore = ce::SipIsUp();
             Tap({u"ㄷ", u"ㅗ"});
         },
         [&]() {
             auto* area = qobject_cast<QAbstractScrollArea*>(WidgetOf(Item(IDC_RESULTS)));
             ASSERT_NE(area, nullptr);
             // Aimed at the viewport, because that is the widget that receives mouse events over a
             // scroll area's contents.
             QTest::mouseClick(area->viewport(), Qt::LeftButton, {}, QPoint(50, 20));
         },
         [&]() {
             upAfter = ce::SipIsUp();
             after = Text();
         }});
    EXPECT_TRUE(upBefore) << "up while the combo box has the focus";
    EXPECT_FALSE(upAfter);
    EXPECT_EQ(after, u"도");
}

TEST_F(InputPanelQtTest, ADesktopKeyCommitsTheSyllableFirst) {
    std::u16string after;
    Run({[&]() {
             Tap({u"ㄷ", u"ㅗ"});
         },
         [&]() { QTest::keyClick(FocusWidget(), Qt::Key_A); }, [&]() { after = Text(); }});
    // The order matters: a key that reached the field before the commit would give the letter
    // first.
    EXPECT_EQ(after, u"도a");
}

TEST_F(InputPanelQtTest, TheMenuBarButtonRaisesAndLowersThePanelByHand) {
    std::vector<bool> up;
    auto record = [&]() { up.push_back(ce::SipIsUp()); };
    Run({record, TapSipButton, record, TapSipButton, record,
         [&]() { up.push_back(GetFocus() == Item(IDC_DONG)); }});
    EXPECT_EQ(up, (std::vector<bool>{true, false, true, true}));
}

TEST_F(InputPanelQtTest, ADesktopKeyLowersThePanelUntilTheMenuBarButtonIsTapped) {
    std::vector<bool> up;
    auto record = [&]() { up.push_back(ce::SipIsUp()); };
    auto tapList = [&]() {
        auto* area = qobject_cast<QAbstractScrollArea*>(WidgetOf(Item(IDC_RESULTS)));
        ASSERT_NE(area, nullptr);
        QTest::mouseClick(area->viewport(), Qt::LeftButton, {}, QPoint(50, 20));
    };
    auto tapField = [&]() { QTest::mouseClick(Edit(), Qt::LeftButton, {}, QPoint(5, 5)); };
    // Sends a commit straight to the line edit with no key event, so it tests the input method
    // path apart from the key press path.
    auto commitByIme = [&]() {
        QInputMethodEvent event;
        event.setCommitString(QStringLiteral("동"));
        QApplication::sendEvent(Edit(), &event);
    };
    Run({record,                                                       // the field's focus: up
         [&]() { QTest::keyClick(FocusWidget(), Qt::Key_A); }, record, // a desktop key: down
         tapList, tapField, record,                                    // the focus back: still down
         TapSipButton, record,                                         // the button: up
         [&]() { Tap({u"ㄱ"}); }, record,                              // the panel's own keys
         tapList, record, tapField, record,                            // it follows the focus again
         commitByIme, record}); // the desktop's input method counts as its keyboard
    // The third value is false although the field has the focus again, while the seventh, after
    // the same two taps, is true: in between, the menu bar button brought the panel back under the
    // focus. The fifth stays true because a tap on the panel is not a desktop key.
    EXPECT_EQ(up, (std::vector<bool>{true, false, false, true, true, false, true, false}));
}

TEST_F(InputPanelQtTest, APressedKeyShowsPressedWhileTheStylusIsDown) {
    QColor down, released;
    RECT key{};
    Run({[&]() {
             key = KeyRect(u"ㄱ");
             // Press and release are in separate steps so that a grab can be made while the key is
             // held.
             QTest::mousePress(Panel(), Qt::LeftButton, {}, Centre(key));
         },
         [&]() {
             // Three pixels in from the corner is the key's face, clear of the label in the
             // middle, so the colour read is the fill.
             QPoint corner(key.left + 3, key.top + 3);
             down = Panel()->grab().toImage().pixelColor(corner);
             QTest::mouseRelease(Panel(), Qt::LeftButton, {}, Centre(key));
         },
         [&]() {
             QPoint corner(key.left + 3, key.top + 3);
             released = Panel()->grab().toImage().pixelColor(corner);
         }});
    EXPECT_EQ(down, QColor(0, 64, 160));
    EXPECT_EQ(released, QColor(255, 255, 255));
}

TEST_F(InputPanelQtTest, AScreenReaderFindsTheKeysAsButtonsNamedByTheirJamo) {
    QStringList names;
    std::u16string typed;
    bool pressed = false;
    Run({[&]() {
             QAccessibleInterface* panel = QAccessible::queryAccessibleInterface(Panel());
             ASSERT_NE(panel, nullptr);
             // Finds a key by its accessible name and triggers its press action, as assistive
             // software would, with no mouse event. The first match is used, and a name that isn't
             // found is recorded as a failure.
             auto press = [&](const QString& name) {
                 for (int i = 0; i < panel->childCount(); ++i) {
                     QAccessibleInterface* key = panel->child(i);
                     if (key->text(QAccessible::Name) == name) {
                         key->actionInterface()->doAction(
                             QAccessibleActionInterface::pressAction());
                         return;
                     }
                 }
                 ADD_FAILURE() << name.toStdString();
             };
             for (int i = 0; i < panel->childCount(); ++i) {
                 QAccessibleInterface* key = panel->child(i);
                 if (key->role() == QAccessible::Button) {
                     names << key->text(QAccessible::Name);
                 }
             }
             // At twice the size a key is where it shows, twice as large, in the screen window.
             QAccessibleInterface* first = panel->child(0);
             QRect at1 = first->rect();
             qttest::ScreenWindow()->SetScale(2);
             // Lets the new scale take effect before the rectangle is read again.
             qttest::Pump();
             QRect at2 = first->rect();
             QRect window(qttest::ScreenWindow()->mapToGlobal(QPoint(0, 0)),
                          qttest::ScreenWindow()->size());
             EXPECT_EQ(at2.size(), at1.size() * 2);
             EXPECT_TRUE(window.contains(at2)) << at2.x() << "," << at2.y();
             EXPECT_EQ(first->window(), qttest::ScreenWindow()->windowHandle());
             // Returns to normal size before any key is pressed, so the typing below and later
             // tests don't run at double scale.
             qttest::ScreenWindow()->SetScale(1);
             qttest::Pump();
             for (const char* name : {"ㄷ", "ㅗ", "ㅇ", "스페이스"}) {
                 press(QString::fromUtf8(name));
             }
             // Set last because Pump above handles events, and the next step's timer may fire
             // while this step is still busy. That step keeps asking for another turn until this
             // is true, so the text is not read before the four presses are done.
             pressed = true;
         },
         [&]() { m_notYet = !pressed; }, [&]() { typed = Text(); }});
    // Keys without a jamo are named by words here and not by the signs drawn on them: the one Tap
    // finds as ␣ is called 스페이스.
    for (const char* jamo :
         {"ㅂ", "ㅈ", "ㄷ", "ㄱ", "ㅅ",     "ㅛ",    "ㅕ",       "ㅑ",         "ㅐ",  "ㅔ", "ㅁ",
          "ㄴ", "ㅇ", "ㄹ", "ㅎ", "ㅗ",     "ㅓ",    "ㅏ",       "ㅣ",         "ㅋ",  "ㅌ", "ㅊ",
          "ㅍ", "ㅠ", "ㅜ", "ㅡ", "시프트", "한/영", "스페이스", "백스페이스", "엔터"}) {
        // Checks only that each name is present, so extra buttons or another order would still
        // pass.
        EXPECT_TRUE(names.contains(QString::fromUtf8(jamo))) << jamo;
    }
    EXPECT_EQ(typed, u"동 ");
}

} // namespace
