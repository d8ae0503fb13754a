/*
 * Drives a dialog built from SearchTemplate from both sides, through window handles and messages
 * and through Qt events on the widgets behind them, and checks that the two sides agree.
 * SearchProc stores each WM_COMMAND in g_commands, and CountCommand counts the matches there. That
 * list and g_endOnOk outlive a test, so the fixture's SetUp resets both. Tests usually call Pump
 * between an input and its checks, so that waiting messages and events are handled first.
 */
#include <QAbstractItemView>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <string>

#include "QtTestSupport.h"
#include "SearchTemplate.h"
#include "qt/QtComboBox.h"
#include "user/ComboBox.h"

namespace {

using namespace qttest;

// One WM_COMMAND taken apart: the low word of wParam is the control's id, the high word its
// notification code.
struct Command {
    WORD id;
    WORD code;
};
std::vector<Command> g_commands;
// While false, OK and Cancel are only recorded and the dialog stays open; the modal test sets it,
// as its loop has to end.
bool g_endOnOk = false;

// The command is recorded before EndDialog, so the one that closes the dialog is counted too.
INT_PTR CALLBACK SearchProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_INITDIALOG) {
        return TRUE;
    }
    if (msg == WM_COMMAND) {
        g_commands.push_back(Command{LOWORD(wParam), HIWORD(wParam)});
        if (g_endOnOk && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
            EndDialog(hwnd, LOWORD(wParam));
        }
        return TRUE;
    }
    return FALSE;
}

int CountCommand(WORD id, WORD code) {
    int n = 0;
    for (const Command& c : g_commands) {
        // The comparison gives 0 or 1, so each entry with both the id and the code adds one.
        n += c.id == id && c.code == code;
    }
    return n;
}

class DialogPeerTest : public QtDriverTest {
  protected:
    void SetUp() override {
        QtDriverTest::SetUp();
        g_commands.clear();
        g_endOnOk = false;
    }
    HWND Open() {
        HWND dialog =
            CreateDialogIndirectParamW(nullptr, &SearchTemplate(), nullptr, SearchProc, 0);
        Pump(dialog);
        return dialog;
    }
    // The child's rectangle relative to its parent's client area, which is how Qt gives a child
    // widget's geometry: a child at screen x 110 in a parent whose client area begins at 100 gives
    // 10.
    static QRect ChildRect(HWND child) {
        RECT r{};
        GetWindowRect(child, &r);
        POINT o{0, 0};
        ClientToScreen(GetParent(child), &o);
        return QRect(static_cast<int>(r.left - o.x), static_cast<int>(r.top - o.y),
                     static_cast<int>(r.right - r.left), static_cast<int>(r.bottom - r.top));
    }
    // The cast is unchecked: the control must already have its widget, and that must be a combo
    // box. The first test checks the type with qobject_cast.
    static QComboBox* Combo(HWND dialog) {
        return static_cast<QComboBox*>(WidgetOf(GetDlgItem(dialog, kDongId)));
    }
    static QLineEdit* Edit(HWND dialog) { return Combo(dialog)->lineEdit(); }
};

TEST_F(DialogPeerTest, ControlsSitAtTheirTemplateRectanglesInPixels) {
    HWND dialog = Open();
    ASSERT_TRUE(dialog);
    QWidget* face = WidgetOf(dialog);
    ASSERT_TRUE(face);
    EXPECT_EQ(face->parentWidget(), Screen());
    RECT dr{};
    GetWindowRect(dialog, &dr);
    EXPECT_EQ(face->geometry(),
              QRect(static_cast<int>(dr.left), static_cast<int>(dr.top),
                    static_cast<int>(dr.right - dr.left), static_cast<int>(dr.bottom - dr.top)));
    EXPECT_TRUE(face->isVisible());
    const DLGTEMPLATE_DATA& tmpl = SearchTemplate();
    for (int i = 0; i < tmpl.itemCount; ++i) {
        const DLGITEMTEMPLATE_DATA& item = tmpl.items[i];
        HWND control = nullptr;
        for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
            // Matched by class as well as id, which GetDlgItem would not do; if several children
            // match, the last one is taken.
            if (GetDlgCtrlID(c) == item.id && ce::IsClass(c, item.windowClass)) {
                control = c;
            }
        }
        ASSERT_TRUE(control) << i;
        // Each of x, y, width and height is rounded on its own, as the template gives them.
        SIZE base = ce::GetDialogBaseUnitsOf(dialog);
        // Divides to the nearest whole pixel, halves going up: v 7, n 6, d 4 gives (42 + 2) / 4 =
        // 11 for an exact 10.5.
        auto scale = [](int v, int n, int d) { return (v * n + d / 2) / d; };
        RECT units{scale(item.x, base.cx, 4), scale(item.y, base.cy, 8), 0, 0};
        // The rounded width is added to the rounded left edge. With a base width of 6, x 7 and cx
        // 7 give 11 + 11 = 22, while rounding the right edge from 14 units would give 21.
        units.right = units.left + scale(item.cx, base.cx, 4);
        units.bottom = units.top + scale(item.cy, base.cy, 8);
        QWidget* w = WidgetOf(control);
        ASSERT_TRUE(w) << i;
        EXPECT_EQ(w->parentWidget(), face) << i;
        EXPECT_EQ(w->geometry(), ChildRect(control)) << i;
        EXPECT_EQ(w->x(), units.left) << i;
        EXPECT_EQ(w->y(), units.top) << i;
        EXPECT_EQ(w->width(), units.right - units.left) << i;
        // The combo box's height is its edit field's; the list drops below it.
        if (item.id != kDongId) {
            EXPECT_EQ(w->height(), units.bottom - units.top) << i;
        }
        EXPECT_TRUE(w->isVisible()) << i;
    }
    auto* button = qobject_cast<QPushButton*>(WidgetOf(GetDlgItem(dialog, kSearchId)));
    ASSERT_TRUE(button);
    EXPECT_EQ(button->text(), QString::fromUtf16(u"검색"));
    EXPECT_TRUE(button->isDefault());
    EXPECT_TRUE(qobject_cast<QComboBox*>(WidgetOf(GetDlgItem(dialog, kDongId)))->isEditable());
}

TEST_F(DialogPeerTest, TheLabelShowsItsHangulText) {
    HWND dialog = Open();
    HWND label = nullptr;
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        if (ce::IsClass(c, u"Static")) {
            label = c;
        }
    }
    ASSERT_TRUE(label);
    QImage image = Grab(label);
    ASSERT_FALSE(image.isNull());
    // Enough dark pixels show that glyphs were drawn; an empty label would have none.
    EXPECT_GT(CountPixels(image, image.rect(), [](QRgb p) { return qGray(p) < 128; }), 15);
    // The background is the dialog's (white), not left unpainted.
    EXPECT_EQ(image.pixel(image.width() - 1, image.height() - 1), qRgb(255, 255, 255));
}

TEST_F(DialogPeerTest, TypingReachesTheCoreAndEnterPressesTheDefaultButtonWithoutEnding) {
    HWND dialog = Open();
    HWND combo = GetDlgItem(dialog, kDongId);
    SetFocus(combo);
    Pump(dialog);
    EXPECT_EQ(CountCommand(kDongId, CBN_SETFOCUS), 1);
    QLineEdit* edit = Edit(dialog);
    // The combo box holds Qt's focus, not the line edit inside it, so the input events below are
    // sent to the combo box.
    QComboBox* focus = Combo(dialog);
    EXPECT_EQ(FocusWidget(), focus);
    // Hangul comes through the input method, as ibus or fcitx would commit it.
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf16(u"동"));
    QApplication::sendEvent(focus, &commit);
    QTest::keyClicks(focus, "a");
    Pump(dialog);
    WCHAR text[32] = {};
    GetWindowTextW(combo, text, 32);
    EXPECT_EQ(std::u16string(text), u"동a");
    // The input method's commit and the typed letter are two edits, each of which has to be
    // reported.
    EXPECT_GE(CountCommand(kDongId, CBN_EDITCHANGE), 2);
    QTest::keyClick(focus, Qt::Key_Return);
    Pump(dialog);
    // Enter must arrive as a click on the default button, the search button, and not as IDOK.
    EXPECT_EQ(CountCommand(kSearchId, BN_CLICKED), 1);
    EXPECT_EQ(CountCommand(IDOK, BN_CLICKED), 0);
    EXPECT_TRUE(IsWindow(dialog));
    EXPECT_EQ(edit->text(), QString::fromUtf16(u"동a"));
}

TEST_F(DialogPeerTest, TheFieldRefusesTextWiderThanItIs) {
    HWND dialog = Open();
    HWND combo = GetDlgItem(dialog, kDongId);
    SetFocus(combo);
    QLineEdit* edit = Edit(dialog);
    // More characters than the field can hold: the bounds below show that some were accepted and
    // that the rest were refused.
    for (int i = 0; i < 24; ++i) {
        QInputMethodEvent commit;
        commit.setCommitString(QString::fromUtf16(u"가"));
        QApplication::sendEvent(Combo(dialog), &commit);
    }
    Pump(dialog);
    WCHAR text[64] = {};
    int length = GetWindowTextW(combo, text, 64);
    EXPECT_GT(length, 3);
    EXPECT_LT(length, 21);
    EXPECT_EQ(edit->text(), QString::fromUtf16(text));
    // The core's own rule is asked as well: the text that got in fits, and one more character does
    // not.
    EXPECT_TRUE(ce::ComboIsEditTextAllowed(combo, text));
    std::u16string more = std::u16string(text) + u"가";
    EXPECT_FALSE(ce::ComboIsEditTextAllowed(combo, more));
    // Taking a character away makes room again.
    QTest::keyClick(Combo(dialog), Qt::Key_Backspace);
    // A narrow letter fits in the room the removed Hangul syllable leaves, so it has to become the
    // last character.
    QTest::keyClicks(Combo(dialog), "i");
    Pump(dialog);
    GetWindowTextW(combo, text, 64);
    EXPECT_EQ(edit->text(), QString::fromUtf16(text));
    EXPECT_EQ(text[std::char_traits<char16_t>::length(text) - 1], u'i');
}

TEST_F(DialogPeerTest, TheListFollowsTheCoreAndAChoiceComesBackAsSelChange) {
    HWND dialog = Open();
    HWND combo = GetDlgItem(dialog, kDongId);
    auto* box = qobject_cast<QComboBox*>(WidgetOf(combo));
    SetWindowTextW(combo, u"typed");
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"둘"));
    // Inserted at 0, this goes before the item already there, and the next is appended: 하나, 둘, 셋.
    // Deleting index 1 then removes 둘 and moves 셋 up to 1.
    SendMessageW(combo, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(u"하나"));
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"셋"));
    ASSERT_EQ(box->count(), 3);
    EXPECT_EQ(box->itemText(0), QString::fromUtf16(u"하나"));
    EXPECT_EQ(box->itemText(2), QString::fromUtf16(u"셋"));
    EXPECT_EQ(box->lineEdit()->text(), "typed");
    SendMessageW(combo, CB_DELETESTRING, 1, 0);
    ASSERT_EQ(box->count(), 2);
    EXPECT_EQ(box->itemText(1), QString::fromUtf16(u"셋"));
    EXPECT_EQ(box->lineEdit()->text(), "typed");
    // Stands for the user picking the second entry: the core has to take over the selection, put
    // the item's text in the field and send one notification.
    emit box->activated(1);
    Pump(dialog);
    EXPECT_EQ(CountCommand(kDongId, CBN_SELCHANGE), 1);
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(box->lineEdit()->text(), QString::fromUtf16(u"셋"));
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    EXPECT_EQ(box->count(), 0);
    // Resetting the list empties the field too, unlike deleting one item, which left the typed
    // text in place.
    EXPECT_EQ(box->lineEdit()->text(), "");
}

// Counts the reads of the Qt list's items.
class CountingModel : public QStandardItemModel {
  public:
    using QStandardItemModel::QStandardItemModel;
    // Counts calls, not items: one item read for several roles counts several times. The function
    // is const, so the counter has to be mutable.
    QVariant data(const QModelIndex& index, int role) const override {
        ++reads;
        return QStandardItemModel::data(index, role);
    }
    mutable long reads = 0;
};

// A history loads item by item: each change costs the Qt list the same whatever its length,
// so loading n items costs time in proportion to n.
TEST_F(DialogPeerTest, EachChangeOfTheListReadsAFewItemsNotTheWholeList) {
    HWND dialog = Open();
    HWND combo = GetDlgItem(dialog, kDongId);
    QComboBox* box = Combo(dialog);
    // The box is the model's parent and so deletes it. The model goes in while the list is still
    // empty, so that every later insertion passes through it.
    auto* model = new CountingModel(box);
    box->setModel(model);
    SetWindowTextW(combo, u"typed");
    constexpr int kItems = 3000;
    for (int i = 0; i < kItems; ++i) {
        std::u16string text = u"역삼" + std::u16string(QString::number(i).toStdU16String());
        SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    // A search puts its text on top; a save takes entries from the top.
    SendMessageW(combo, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(u"새"));
    // The first deletion takes 새 away again and the second takes 역삼0, so 역삼1 ends on top of 2999
    // items.
    SendMessageW(combo, CB_DELETESTRING, 0, 0);
    SendMessageW(combo, CB_DELETESTRING, 0, 0);
    // Taken before the comparison below, because itemText reads the model too and would add to the
    // count.
    long reads = model->reads;
    // The limit is 12000 reads. Reading the whole list again after each addition would take 1 + 2
    // + ... + 3000 = 4501500.
    EXPECT_LT(reads, 4L * kItems);

    std::vector<std::u16string> core = ce::ComboGetItems(combo);
    ASSERT_EQ(box->count(), static_cast<int>(core.size()));
    for (int i = 0; i < box->count(); ++i) {
        ASSERT_EQ(box->itemText(i).toStdU16String(), core[static_cast<std::size_t>(i)]) << i;
    }
    EXPECT_EQ(core.front(), u"역삼1");
    // Filling the list must select nothing, as a selection would replace the typed text.
    EXPECT_EQ(box->currentIndex(), -1);
    EXPECT_EQ(box->lineEdit()->text(), "typed");
}

TEST_F(DialogPeerTest, EscapeGivesCancelAndTabMovesTheFocusInTemplateOrder) {
    HWND dialog = Open();
    HWND combo = GetDlgItem(dialog, kDongId);
    SetFocus(combo);
    Pump(dialog);
    QTest::keyClick(Combo(dialog), Qt::Key_Tab);
    Pump(dialog);
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, kSearchId));
    EXPECT_EQ(CountCommand(kDongId, CBN_KILLFOCUS), 1);
    QTest::keyClick(WidgetOf(GetFocus()), Qt::Key_Tab, Qt::ShiftModifier);
    Pump(dialog);
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, kDongId));
    // The core's focus and Qt's are kept separately, so both are compared after the move back.
    EXPECT_EQ(FocusWidget(), WidgetOf(GetFocus()));
    QTest::keyClick(WidgetOf(GetFocus()), Qt::Key_Escape);
    Pump(dialog);
    EXPECT_EQ(CountCommand(IDCANCEL, BN_CLICKED), 1);
}

TEST_F(DialogPeerTest, ATapOnTheButtonTakesTheFocusAndClicks) {
    HWND dialog = Open();
    SetFocus(GetDlgItem(dialog, kDongId));
    Pump(dialog);
    QTest::mouseClick(WidgetOf(GetDlgItem(dialog, kSearchId)), Qt::LeftButton);
    Pump(dialog);
    EXPECT_EQ(CountCommand(kSearchId, BN_CLICKED), 1);
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, kSearchId));
    EXPECT_EQ(CountCommand(kDongId, CBN_KILLFOCUS), 1);
}

TEST_F(DialogPeerTest, ATapInTheFieldTakesTheFocusAndTheListOpensThroughTheCore) {
    HWND dialog = Open();
    HWND combo = GetDlgItem(dialog, kDongId);
    SetFocus(GetDlgItem(dialog, kSearchId));
    Pump(dialog);
    // Drops what opening the dialog and the first SetFocus reported, so that only the tap's
    // notifications are counted.
    g_commands.clear();
    QTest::mouseClick(Edit(dialog), Qt::LeftButton, {}, QPoint(5, 5));
    Pump(dialog);
    EXPECT_EQ(GetFocus(), combo);
    EXPECT_EQ(CountCommand(kDongId, CBN_SETFOCUS), 1);

    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"하나"));
    auto* box = static_cast<ce::QtComboBox*>(Combo(dialog));
    // The list is opened and closed from Qt's side first and by message from the core's side after
    // that; each way has to notify once, which makes the counts 2 at the end.
    box->showPopup();
    Pump(dialog);
    EXPECT_EQ(CountCommand(kDongId, CBN_DROPDOWN), 1);
    EXPECT_TRUE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
    box->hidePopup();
    Pump(dialog);
    EXPECT_EQ(CountCommand(kDongId, CBN_CLOSEUP), 1);
    EXPECT_FALSE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
    SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
    EXPECT_TRUE(box->PopupShown());
    EXPECT_TRUE(box->view()->isVisible());
    SendMessageW(combo, CB_SHOWDROPDOWN, FALSE, 0);
    EXPECT_FALSE(box->PopupShown());
    EXPECT_EQ(CountCommand(kDongId, CBN_DROPDOWN), 2);
    EXPECT_EQ(CountCommand(kDongId, CBN_CLOSEUP), 2);
}

// The modal loop runs on Qt's: typed keys and Enter work inside DialogBox, and closing the
// screen window is the Done button.
TEST_F(DialogPeerTest, ModalLoopTakesInputAndClosingTheScreenIsDone) {
    g_endOnOk = true;
    bool typed = false;
    // Set before the modal call, which returns only once the dialog has ended; the locals captured
    // by reference are still alive when the timer fires.
    QTimer::singleShot(50, [&] {
        // The modal call has not returned a handle, so the dialog is found as the active window.
        HWND dialog = GetActiveWindow();
        HWND combo = GetDlgItem(dialog, kDongId);
        SetFocus(combo);
        QTest::keyClicks(Combo(dialog), "ab");
        QTest::keyClick(Combo(dialog), Qt::Key_Return);
        typed = true;
        // Closing waits for a later turn of the event loop, so that Enter's click on the search
        // button can be handled while the dialog is still open.
        QTimer::singleShot(50, [] { ScreenWindow()->close(); });
    });
    INT_PTR result = DialogBoxIndirectParamW(nullptr, &SearchTemplate(), nullptr, SearchProc, 0);
    EXPECT_TRUE(typed);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(CountCommand(kSearchId, BN_CLICKED), 1);
    // This one IDOK comes from closing the screen window, since Enter went to the search button.
    // The window itself has to stay visible: the close request only ends the dialog.
    EXPECT_EQ(CountCommand(IDOK, BN_CLICKED), 1);
    EXPECT_TRUE(Screen()->isVisible());
}

} // namespace
