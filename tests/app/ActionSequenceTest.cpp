// Whole user actions on the main dialog, message by message, on the null driver.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "app/AppTestSupport.h"
#include "app/CSearchDlg.h"
#include "null/NullDriver.h"
#include "shell/AygShell.h"
#include "support/MessageSequence.h"

namespace {

using namespace apptest;
using seq::anycode;
using seq::parent;
using seq::posted;
using seq::sent;

class ActionSequenceTest : public ProgramFolderTest {
  protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        ce::NullDriver::Instance().Reset();
    }
    void TearDown() override {
        ce::NullDriver::Instance().Reset();
        ProgramFolderTest::TearDown();
    }

    // Runs the dialog; once it waits for input, prepare() runs, then the recorder spies on
    // the dialog and its controls while act() plays the user and the loop answers. After the
    // repaint, after() looks at the dialog, which then ends with IDCANCEL.
    void Run(
        const std::function<void()>& prepare, const std::function<void()>& act,
        const std::function<void()>& after = [] {}) {
        CSearchDlg dlg;
        AfxGetApp()->m_pMainWnd = &dlg;
        int step = 0;
        ce::NullDriver::Instance().SetIdleScript([&]() {
            switch (step++) {
            case 0:
                m_dialog = dlg.m_hWnd;
                m_search = GetDlgItem(m_dialog, IDC_SEARCH);
                m_combo = GetDlgItem(m_dialog, IDC_DONG);
                m_list = GetDlgItem(m_dialog, IDC_RESULTS);
                m_header = reinterpret_cast<HWND>(SendMessageW(m_list, LVM_GETHEADER, 0, 0));
                prepare();
                // The screen is up to date before the user acts.
                Repaint();
                m_rec.Name(m_dialog, "dialog");
                m_rec.Name(m_search, "search");
                m_rec.Name(m_combo, "combo");
                m_rec.Name(m_list, "list");
                m_rec.Name(m_header, "header");
                m_rec.SpyTree(m_dialog);
                m_rec.Clear();
                act();
                return true;
            case 1:
                // The screen repaints what the action left invalid.
                Repaint();
                m_rec.Pause(true);
                after();
                PostMessageW(m_dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
                return true;
            default:
                return false;
            }
        });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    }

    // Paints every window of the dialog that is invalid, parents before children, as the
    // screen does once the program waits for input.
    void Repaint() {
        for (HWND hwnd : ce::AllWindows()) {
            if (hwnd == m_dialog || IsChild(m_dialog, hwnd)) {
                UpdateWindow(hwnd);
            }
        }
    }

    static WPARAM W(HWND hwnd) { return reinterpret_cast<WPARAM>(hwnd); }

    // The list's paint: the empty-list check, the background, then each row through DrawItem,
    // which reads the row, its rectangles (the second column's too, for where the highlight
    // starts) and the second column's format.
    std::vector<seq::Msg> ListPaint(int rows) const {
        std::vector<seq::Msg> paint = {
            {WM_PAINT, sent, m_list, 0},
            {LVM_GETITEMCOUNT, sent, m_list, 0},
            {WM_GETFONT, sent, m_list, 0},
            {WM_ERASEBKGND, sent | anycode, m_list},
        };
        for (int row = 0; row < rows; ++row) {
            const WPARAM r = static_cast<WPARAM>(row);
            paint.insert(paint.end(),
                         {
                             {WM_DRAWITEM, sent | parent, m_dialog, IDC_RESULTS, m_list, row},
                             {LVM_GETITEMW, sent, m_list, 0},
                             {LVM_GETITEMRECT, sent, m_list, r},
                             {LVM_GETITEMRECT, sent, m_list, r},
                             {LVM_GETITEMRECT, sent, m_list, r},
                             {LVM_GETITEMTEXTW, sent, m_list, r},
                             {LVM_GETSUBITEMRECT, sent, m_list, r},
                             {LVM_GETIMAGELIST, sent, m_list, LVSIL_STATE},
                             {LVM_GETIMAGELIST, sent, m_list, LVSIL_SMALL},
                             {LVM_GETCOLUMNW, sent, m_list, 1},
                             {HDM_GETITEMW, sent, m_header, 1},
                             {LVM_GETITEMTEXTW, sent, m_list, r},
                             {LVM_GETSUBITEMRECT, sent, m_list, r},
                         });
        }
        return paint;
    }

    // A row's item data is read and replaced by its sort record's address. The text is read
    // first: the two reads are the arguments of one constructor call.
    std::vector<seq::Msg> LendRow(int row) const {
        return {
            {LVM_GETITEMTEXTW, sent, m_list, static_cast<WPARAM>(row)},
            {LVM_GETITEMW, sent, m_list, 0},
            {LVM_SETITEMW, sent, m_list, 0},
            {WM_NOTIFY, sent | parent, m_dialog, LVN_ITEMCHANGING, m_list, row},
            {WM_NOTIFY, sent | parent, m_dialog, LVN_ITEMCHANGED, m_list, row},
        };
    }
    std::vector<seq::Msg> ReturnRow(int row) const {
        return {
            {LVM_GETITEMW, sent, m_list, 0},
            {LVM_SETITEMW, sent, m_list, 0},
            {WM_NOTIFY, sent | parent, m_dialog, LVN_ITEMCHANGING, m_list, row},
            {WM_NOTIFY, sent | parent, m_dialog, LVN_ITEMCHANGED, m_list, row},
        };
    }

    // A tap: the stylus goes down and comes up at the same point of a window.
    void Tap(HWND hwnd, int x, int y) {
        m_rec.Post(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        m_rec.Post(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    }

    seq::Recorder m_rec;
    HWND m_dialog = NULL;
    HWND m_search = NULL;
    HWND m_combo = NULL;
    HWND m_list = NULL;
    HWND m_header = NULL;
};

TEST_F(ActionSequenceTest, TapSearchFillsTheListFromTheQuery) {
    std::size_t cursorsBefore = 0;
    Run([&] { SetWindowTextW(m_combo, u"역삼1"); },
        [&] {
            cursorsBefore = ce::NullDriver::Instance().Cursors().size();
            Tap(m_search, 5, 5);
        });
    EXPECT_SEQUENCE(
        m_rec.Messages(),
        seq::Join({
            {
                // The stylus goes down on 검색: the button takes the focus from the
                // combo box, whose CBN_KILLFOCUS lowers the input panel.
                {WM_LBUTTONDOWN, posted, m_search, MK_LBUTTON},
                {WM_KILLFOCUS, sent, m_combo, W(m_search)},
                {WM_COMMAND, sent | parent, m_dialog, MAKEWPARAM(IDC_DONG, CBN_KILLFOCUS), m_combo},
                {WM_SETTINGCHANGE, sent, m_dialog, SPI_SETSIPINFO},
                {WM_SETFOCUS, sent, m_search, W(m_combo)},
                // It comes up inside the button: BN_CLICKED runs OnSearch.
                {WM_LBUTTONUP, posted, m_search, 0},
                {WM_CAPTURECHANGED, sent, m_search, 0},
                {WM_COMMAND, sent | parent, m_dialog, MAKEWPARAM(IDC_SEARCH, BN_CLICKED), m_search},
                // The query "역삼1" is read and put at the top of the history.
                {WM_GETTEXTLENGTH, sent, m_combo, 0},
                {WM_GETTEXT, sent, m_combo, 4},
                {CB_INSERTSTRING, sent, m_combo, 0},
                // The list is emptied, then filled in file order, code then address.
                {LVM_DELETEALLITEMS, sent, m_list, 0},
                {WM_NOTIFY, sent | parent, m_dialog, LVN_DELETEALLITEMS, m_list, -1},
                {LVM_INSERTITEMW, sent, m_list, 0},
                {WM_NOTIFY, sent | parent, m_dialog, LVN_INSERTITEM, m_list, 0},
                {LVM_SETITEMTEXTW, sent, m_list, 0},
                {LVM_INSERTITEMW, sent, m_list, 0},
                {WM_NOTIFY, sent | parent, m_dialog, LVN_INSERTITEM, m_list, 1},
                {LVM_SETITEMTEXTW, sent, m_list, 1},
                // Repainting: the released button,
                {WM_PAINT, sent, m_search, 0},
                {WM_GETFONT, sent, m_search, 0},
                {WM_ERASEBKGND, sent | anycode, m_search},
                {WM_CTLCOLORBTN, sent | parent | anycode, m_dialog, 0, m_search},
                {WM_GETTEXTLENGTH, sent, m_search, 0},
                {WM_GETTEXT, sent, m_search, 3},
                // the list, its rows drawn by the list object,
            },
            ListPaint(2),
            {
                // and the combo box, which lost the focus.
                {WM_PAINT, sent, m_combo, 0},
                {WM_GETFONT, sent, m_combo, 0},
                {WM_ERASEBKGND, sent | anycode, m_combo},
                {WM_GETTEXTLENGTH, sent, m_combo, 0},
                {WM_GETTEXT, sent, m_combo, 4},
            },
        }));
    const std::vector<ce::CursorKind>& cursors = ce::NullDriver::Instance().Cursors();
    EXPECT_EQ(std::vector<ce::CursorKind>(cursors.begin() + cursorsBefore, cursors.end()),
              (std::vector<ce::CursorKind>{ce::CursorKind::Wait, ce::CursorKind::Arrow}));
}

TEST_F(ActionSequenceTest, TapCaptionSortsTheRowsInTheListObject) {
    std::vector<std::u16string> codes;
    Run(
        [&] {
            SetWindowTextW(m_combo, u"역삼");
            SendMessageW(m_dialog, WM_COMMAND, MAKEWPARAM(IDC_SEARCH, BN_CLICKED),
                         reinterpret_cast<LPARAM>(m_search));
        },
        [&] { Tap(m_header, 25, 5); }, [&] { codes = Column(m_list, 0); });
    const LPARAM compare = reinterpret_cast<LPARAM>(&CSortListCtrl::CompareItems);
    EXPECT_SEQUENCE(
        m_rec.Messages(),
        seq::Join({
            {
                // The stylus goes down and up on "우편"; the header tells its parent,
                // the list view, which tells the dialog. The dialog reflects
                // LVN_COLUMNCLICK to the list object, whose handler sends the rest.
                {WM_LBUTTONDOWN, posted, m_header, MK_LBUTTON},
                {WM_LBUTTONUP, posted, m_header, 0},
                {WM_CAPTURECHANGED, sent, m_header, 0},
                {WM_NOTIFY, sent | parent, m_list, HDN_ITEMCLICKW, m_header, 0},
                {WM_NOTIFY, sent | parent, m_dialog, LVN_COLUMNCLICK, m_list, -1, 0},
                // Each row lends its item data to a record of its code.
                {LVM_GETITEMCOUNT, sent, m_list, 0},
            },
            LendRow(0),
            LendRow(1),
            LendRow(2),
            {
                // The list view sorts, ascending on the first tap.
                {LVM_SORTITEMS, sent | seq::lparam, m_list, SORTKIND_TEXT, nullptr, 0, 0, compare},
            },
            // Every row, in its new place, gets its own item data back.
            ReturnRow(0),
            ReturnRow(1),
            ReturnRow(2),
            {
                {WM_SETREDRAW, sent, m_list, TRUE},
            },
            // Repainting: the rows, then the captions through the header object.
            ListPaint(3),
            {
                {WM_PAINT, sent, m_header, 0},
                {WM_GETFONT, sent, m_header, 0},
                {WM_ERASEBKGND, sent | anycode, m_header},
                {WM_NOTIFY, sent | parent, m_list, NM_CUSTOMDRAW, m_header, CDDS_PREERASE},
                {WM_NOTIFY, sent | parent, m_list, NM_CUSTOMDRAW, m_header, CDDS_PREPAINT},
                {WM_NOTIFY, sent | parent, m_list, NM_CUSTOMDRAW, m_header, CDDS_ITEMPREPAINT, 0},
                {HDM_GETITEMW, sent, m_header, 0},
                {WM_NOTIFY, sent | parent, m_list, NM_CUSTOMDRAW, m_header, CDDS_ITEMPREPAINT, 1},
                {HDM_GETITEMW, sent, m_header, 1},
            },
        }));
    EXPECT_EQ(codes, (std::vector<std::u16string>{u"135-079", u"135-080", u"135-081"}));
}

} // namespace
