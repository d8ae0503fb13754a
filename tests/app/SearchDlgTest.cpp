/*
 * Plays a user on the main search dialog and checks its result list, history, messages, files and
 * clipboard. Run shows a new CSearchDlg on the null driver and carries out one step each time the
 * message loop goes idle, then ends the dialog with the chosen command. Steps copy what they see
 * into locals of the test, which asserts after Run has returned. State passes from one Run to the
 * next through the files in the fixture's folder, so a test ends with IDOK when it wants the
 * history written and with IDCANCEL when the file must stay as it is.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/AppTestSupport.h"
#include "app/CSearchDlg.h"
#include "kernel/CePath.h"
#include "null/NullDriver.h"
#include "res/resource.h"
#include "shell/ShellCore.h"
#include "user/WindowCore.h"

namespace fs = std::filesystem;

namespace {

using namespace apptest;

struct Row {
    std::u16string code;
    std::u16string address;
    // Compares both fields, which lets EXPECT_EQ compare whole vectors of rows.
    bool operator==(const Row&) const = default;
};

// Both columns are read with the same item count, so one index serves the two vectors as long as
// the list does not change in between.
std::vector<Row> Rows(HWND dialog) {
    HWND list = GetDlgItem(dialog, IDC_RESULTS);
    std::vector<std::u16string> codes = Column(list, 0), addresses = Column(list, 1);
    std::vector<Row> rows;
    for (size_t i = 0; i < codes.size(); i++) {
        rows.push_back({codes[i], addresses[i]});
    }
    return rows;
}

class SearchDlgTest : public ProgramFolderTest {
  protected:
    void SetUp() override {
        // The folder and module path must be in place before a test builds a dialog, which finds
        // its files through them.
        ProgramFolderTest::SetUp();
        ce::NullDriver::Instance().Reset();
    }
    void TearDown() override {
        ce::NullDriver::Instance().Reset();
        ProgramFolderTest::TearDown();
    }

    // Runs the dialog as the application does; each step plays the user once the dialog
    // waits for input. The dialog is ended with `end` after the last step.
    INT_PTR Run(std::vector<std::function<void(HWND)>> steps, int end) {
        // A new dialog for each run: its history comes from the file, not from an earlier run.
        CSearchDlg dlg;
        AfxGetApp()->m_pMainWnd = &dlg;
        size_t next = 0;
        bool ended = false;
        ce::NullDriver::Instance().SetIdleScript([&]() {
            if (next < steps.size()) {
                // The index moves on before the step's body runs, so an idle call made from within
                // a step would take the next step and not repeat this one.
                steps[next++](dlg.m_hWnd);
                return true;
            }
            if (!ended) {
                ended = true;
                // Posted once, so the dialog leaves through its own command handling, just as with
                // a real OK or Escape.
                PostMessageW(dlg.m_hWnd, WM_COMMAND, MAKEWPARAM(end, BN_CLICKED), 0);
                return true;
            }
            return false;
        });
        return dlg.DoModal();
    }

    static void Type(HWND dialog, const char16_t* text) {
        // Replaces the edit text in one go; no key messages are involved, and nothing is searched
        // yet.
        SetWindowTextW(GetDlgItem(dialog, IDC_DONG), text);
    }
    // Enter in the combo box: the dialog manager presses the default button.
    static void PressEnter(HWND dialog) {
        HWND combo = GetDlgItem(dialog, IDC_DONG);
        // Posted, so the search has not run when this returns. The result must be read in a later
        // step, unlike after Search.
        PostMessageW(GetFocus() ? GetFocus() : combo, WM_KEYDOWN, VK_RETURN, 0);
    }
    // Sends the button's command directly, so the search is complete on return and the same step
    // can read its result.
    static void Search(HWND dialog, const char16_t* text) {
        Type(dialog, text);
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_SEARCH, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDC_SEARCH)));
    }

    const std::vector<ce::MessageBoxCall>& Boxes() {
        return ce::NullDriver::Instance().MessageBoxes();
    }
};

TEST_F(SearchDlgTest, StartsWithHistoryAndFocusInTheComboBox) {
    // The blank line between the two entries must not turn into an entry of its own.
    WriteFile("posvialist.txt", "역삼\n\n을지로\n");
    HWND focus = NULL;
    bool sipUp = false;
    std::vector<std::u16string> entries;
    // A value the dialog would not show, so that the empty text expected below must really have
    // been read.
    std::u16string edit = u"unset";
    int rows = -1;
    std::u16string captions[2];
    Run({[&](HWND dlg) {
            focus = GetFocus() == GetDlgItem(dlg, IDC_DONG) ? GetFocus() : NULL;
            sipUp = ce::SipIsUp();
            entries = ComboEntries(dlg);
            edit = TextOf(GetDlgItem(dlg, IDC_DONG));
            rows = static_cast<int>(Rows(dlg).size());
            HWND header = reinterpret_cast<HWND>(
                SendMessageW(GetDlgItem(dlg, IDC_RESULTS), LVM_GETHEADER, 0, 0));
            for (int i = 0; i < 2; i++) {
                WCHAR buffer[64] = {};
                HDITEMW item{};
                // The mask names the field wanted; the header then copies the caption into the
                // buffer given.
                item.mask = HDI_TEXT;
                item.pszText = buffer;
                item.cchTextMax = 64;
                SendMessageW(header, HDM_GETITEMW, i, reinterpret_cast<LPARAM>(&item));
                captions[i] = buffer;
            }
        }},
        IDCANCEL);
    EXPECT_NE(focus, nullptr) << "the combo box does not have the focus";
    EXPECT_TRUE(sipUp);
    EXPECT_EQ(entries, (std::vector<std::u16string>{u"역삼", u"을지로"}));
    EXPECT_EQ(edit, u"");
    EXPECT_EQ(rows, 0);
    EXPECT_EQ(captions[0], u"우편");
    EXPECT_EQ(captions[1], u"주소");
}

TEST_F(SearchDlgTest, SearchListsMatchesInFileOrderAndKeepsTheQuery) {
    std::vector<Row> rows;
    std::vector<std::u16string> entries;
    std::u16string edit;
    // Three steps are needed: typing, posting Enter, and reading the result after the loop has
    // handled the key.
    Run({[](HWND dlg) { Type(dlg, u"역삼1"); }, PressEnter,
         [&](HWND dlg) {
             rows = Rows(dlg);
             entries = ComboEntries(dlg);
             edit = TextOf(GetDlgItem(dlg, IDC_DONG));
         }},
        IDCANCEL);
    // 135-080 stands before 135-079 because the data file has them so; nothing is sorted yet. The
    // address joins the fields after the code with blanks, so an empty last field leaves a blank
    // at the end.
    EXPECT_EQ(rows, (std::vector<Row>{{u"135-080", u"서울 강남구 역삼1동 "},
                                      {u"135-079", u"서울 강남구 역삼1동 (20∼30)"}}));
    EXPECT_EQ(entries, std::vector<std::u16string>{u"역삼1"});
    // After a successful search the query stays in the edit field; the failing searches below
    // clear it.
    EXPECT_EQ(edit, u"역삼1");
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(SearchDlgTest, FailedSearchesShowTheirMessageAndClearTheText) {
    struct Case {
        const char* name;
        bool removeData;
        const char16_t* query;
        std::u16string message;
    };
    // The order matters: the second case deletes the data file and nothing puts it back, so a case
    // that needs the data must come before it.
    const Case cases[] = {
        {"no match", false, u"없는동", u"존재하지 않는 동입니다!"},
        {"missing data file", true, u"역삼", u"File Open Error!\n" + CePath("posvia.csv")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.removeData) {
            fs::remove(dir / "posvia.csv");
        }
        ce::NullDriver::Instance().Reset();
        // 99 cannot be mistaken for the expected 0 if the step never ran.
        size_t rowsBefore = 99, rowsAfter = 99;
        std::u16string edit = u"unset";
        std::vector<std::u16string> entries;
        Run({[&](HWND dlg) {
                // Clears the driver's records once the dialog is up, so that the box counted below
                // belongs to this search.
                ce::NullDriver::Instance().Reset();
                rowsBefore = Rows(dlg).size();
                Search(dlg, c.query);
                rowsAfter = Rows(dlg).size();
                edit = TextOf(GetDlgItem(dlg, IDC_DONG));
                entries = ComboEntries(dlg);
            }},
            IDCANCEL);
        // Asserted because the next lines read element 0.
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0].text, c.message);
        EXPECT_EQ(Boxes()[0].type & MB_ICONMASK, MB_ICONEXCLAMATION);
        EXPECT_EQ(rowsBefore, 0u);
        EXPECT_EQ(rowsAfter, 0u);
        EXPECT_EQ(edit, u"");
        // A failed query still enters the history, although the edit field is cleared.
        EXPECT_EQ(entries, std::vector<std::u16string>{c.query});
        // The cursor must be back to the arrow on the failing paths too, not left as the wait
        // cursor.
        EXPECT_EQ(ce::NullDriver::Instance().Cursor(), ce::CursorKind::Arrow);
    }
}

TEST_F(SearchDlgTest, EmptyQueryAddsAnEmptyEntryAndKeepsTheRows) {
    size_t rows = 0;
    std::vector<std::u16string> entries;
    Run({[](HWND dlg) { Search(dlg, u"역삼"); },
         [&](HWND dlg) {
             ce::NullDriver::Instance().Reset();
             Search(dlg, u"");
             rows = Rows(dlg).size();
             entries = ComboEntries(dlg);
         }},
        IDCANCEL);
    // The three rows are those of the first search; an empty query neither clears the list nor
    // shows a message.
    EXPECT_EQ(rows, 3u);
    EXPECT_EQ(entries, (std::vector<std::u16string>{u"", u"역삼"}));
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(SearchDlgTest, OkSavesTheTenNewestAndEscapeSavesNothing) {
    WriteFile("posvialist.txt", "old\n");
    std::vector<std::function<void(HWND)>> steps;
    for (int i = 1; i <= 11; i++) {
        // The digit is i modulo 10, so the eleven queries end in 1 to 9, then 0, then 1 again.
        std::u16string query = u"역삼" + std::u16string(1, static_cast<char16_t>(u'0' + i % 10));
        // The query is captured by value because the step runs long after this loop variable is
        // gone.
        steps.push_back([query](HWND dlg) { Search(dlg, query.c_str()); });
    }
    steps.push_back([](HWND dlg) { Search(dlg, u""); });

    // The cancelled run comes first: it must leave the file with its one old entry, which the
    // second run then loads.
    EXPECT_EQ(Run(steps, IDCANCEL), IDCANCEL);
    EXPECT_EQ(ReadFile("posvialist.txt"), "old\n");

    EXPECT_EQ(Run(steps, IDOK), IDOK);
    // Newest first; the empty query counts as one of the ten.
    EXPECT_EQ(ReadFile("posvialist.txt"),
              "\n역삼1\n역삼0\n역삼9\n역삼8\n역삼7\n역삼6\n역삼5\n역삼4\n역삼3\n");

    std::vector<std::u16string> reloaded;
    Run({[&](HWND dlg) { reloaded = ComboEntries(dlg); }}, IDCANCEL);
    // Nine entries come back from ten lines, since the leading empty line is skipped on loading.
    EXPECT_EQ(reloaded,
              (std::vector<std::u16string>{u"역삼1", u"역삼0", u"역삼9", u"역삼8", u"역삼7",
                                           u"역삼6", u"역삼5", u"역삼4", u"역삼3"}));
}

TEST_F(SearchDlgTest, OkWithoutHistoryLeavesAnEmptyFileAndCancelLeavesNone) {
    // With no steps the dialog ends at its first idle moment. Cancel is tried first because the OK
    // run creates the file whose absence is checked here.
    Run({}, IDCANCEL);
    EXPECT_FALSE(fs::exists(dir / "posvialist.txt"));
    Run({}, IDOK);
    // Asserted first, since file_size throws when the file is missing.
    ASSERT_TRUE(fs::exists(dir / "posvialist.txt"));
    EXPECT_EQ(fs::file_size(dir / "posvialist.txt"), 0u);
}

TEST_F(SearchDlgTest, PathsAreBesideTheExecutable) {
    // The dialog is never shown: both paths follow from the module path that the fixture has set.
    CSearchDlg dlg;
    EXPECT_EQ(std::u16string(static_cast<LPCTSTR>(dlg.GetDataFilePath())), CePath("posvia.csv"));
    EXPECT_EQ(std::u16string(static_cast<LPCTSTR>(dlg.GetHistoryFilePath())),
              CePath("posvialist.txt"));
}

// The point of a row's code cell in the list, or below the rows for -1.
POINT RowPoint(HWND list, int row) {
    // LVM_GETITEMRECT takes the kind of rectangle wanted in the left field and then overwrites the
    // structure with the result.
    RECT bounds{LVIR_BOUNDS, 0, 0, 0};
    if (row < 0 || !SendMessageW(list, LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(&bounds))) {
        RECT client{};
        GetClientRect(list, &client);
        // Three pixels above the bottom edge is empty space only while the rows do not fill the
        // list, as with the few rows used here.
        return POINT{20, client.bottom - 3};
    }
    return POINT{20, (bounds.top + bounds.bottom) / 2};
}

void RightClick(HWND list, int row) {
    // The point is worked out once, before the press, so both messages name the same spot.
    POINT pt = RowPoint(list, row);
    SendMessageW(list, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(pt.x, pt.y));
    SendMessageW(list, WM_RBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
}

// Starting from -1 makes the search include row 0. Each call looks after the row given, and a
// negative result ends the loop.
std::vector<int> Selected(HWND list) {
    std::vector<int> rows;
    for (int i = static_cast<int>(
             SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
         i >= 0; i = static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, i, LVNI_SELECTED))) {
        rows.push_back(i);
    }
    return rows;
}

TEST_F(SearchDlgTest, TheListsMenuAndCtrlCCopyARowWithoutChangingAnything) {
    struct Case {
        const char* name;
        std::function<void(HWND list)> act;
        const char16_t* item; // the menu item chosen, NULL for a key
        std::u16string copied;
    };
    auto key = [](UINT vk, bool control) {
        return [vk, control](HWND list) {
            // A key message does not say whether Ctrl is held, so the key state is set before it
            // is sent and released after, lest it leak into the next case.
            ce::SetKeyDown(VK_CONTROL, control);
            SendMessageW(list, WM_KEYDOWN, vk, 1);
            ce::SetKeyDown(VK_CONTROL, false);
        };
    };
    auto row2 = [](HWND list) { RightClick(list, 2); };
    // Sorted by code, row 2 has a five-digit code padded to seven and an empty last field, which
    // leave blanks at the ends of both texts.
    WriteFile("posvia.csv", "135-081,서울,강남구,역삼2동,(1∼10)\n"
                            "135-080,서울,강남구,역삼1동,(20∼30)\n"
                            "63000  ,서울,강남구,역삼3동,\n"
                            "100-010,서울,중구,을지로동,\n");
    // The copied text is the code, a tab and the address, both without their outer blanks: the
    // code's two padding blanks and the address's last one are gone.
    const std::u16string row = u"63000\t서울 강남구 역삼3동";
    // A null item means that no menu entry is chosen: either the case uses a key, or the menu is
    // opened and dismissed.
    const Case cases[] = {
        {"code", row2, u"우편번호 복사", u"63000"},
        {"address", row2, u"주소 복사", u"서울 강남구 역삼3동"},
        {"row", row2, u"행 복사", row},
        {"Ctrl+C", key('C', true), nullptr, row},
        {"Ctrl+Insert", key(VK_INSERT, true), nullptr, row},
        {"C alone", key('C', false), nullptr, u"before"},
        {"grayed over empty space", [](HWND list) { RightClick(list, -1); }, u"행 복사", u"before"},
        {"dismissed", row2, nullptr, u"before"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ce::NullDriver& null = ce::NullDriver::Instance();
        // Each case starts with empty records, so the single menu expected below is its own.
        null.Reset();
        std::vector<Row> before, after;
        std::vector<int> selectedBefore, selected;
        std::vector<std::u16string> entries, entriesAfter;
        std::vector<std::u16string> resorted;
        Run({[&](HWND dlg) { Search(dlg, u"역삼"); },
             [&](HWND dlg) {
                 HWND list = GetDlgItem(dlg, IDC_RESULTS);
                 // The first tap on a caption sorts ascending; the next will sort descending.
                 NMLISTVIEW click{};
                 // Hands the dialog the notification that a tap on the first caption produces. The
                 // three matches then stand as 135-080, 135-081 and 63000, which puts the padded
                 // code in row 2.
                 click.hdr = {list, static_cast<UINT_PTR>(IDC_RESULTS), LVN_COLUMNCLICK};
                 click.iItem = -1;
                 click.iSubItem = 0;
                 SendMessageW(dlg, WM_NOTIFY, IDC_RESULTS, reinterpret_cast<LPARAM>(&click));
                 SetFocus(list);
                 // End moves the selection to the last row, row 2, giving the key cases a row to
                 // copy.
                 SendMessageW(list, WM_KEYDOWN, VK_END, 1);
                 before = Rows(dlg);
                 selectedBefore = Selected(list);
                 entries = ComboEntries(dlg);
                 // A known text on the clipboard lets a case that must copy nothing show that it
                 // was left alone.
                 null.SetClipboardText(u"before");
                 // Answers the popup menu by text and returns 0 for a dismissed one. It returns
                 // the id even for a grayed entry, so that case also shows that such a choice
                 // copies nothing.
                 null.SetMenuChooser([&c](const ce::MenuCall& call) -> UINT {
                     for (const ce::MenuEntry& entry : call.entries) {
                         if (c.item && entry.text == c.item) {
                             return entry.id;
                         }
                     }
                     return 0;
                 });
                 c.act(list);
                 after = Rows(dlg);
                 selected = Selected(list);
                 entriesAfter = ComboEntries(dlg);
                 // A second tap on the same column, whose index stays 0 from the initialisation.
                 // It sorts descending if copying has left the remembered sort order alone.
                 NMLISTVIEW again{};
                 again.hdr = {list, static_cast<UINT_PTR>(IDC_RESULTS), LVN_COLUMNCLICK};
                 again.iItem = -1;
                 SendMessageW(dlg, WM_NOTIFY, IDC_RESULTS, reinterpret_cast<LPARAM>(&again));
                 resorted = Column(list, 0);
             }},
            IDCANCEL);
        EXPECT_EQ(null.Clipboard(), c.copied);
        if (c.item) {
            ASSERT_EQ(null.Menus().size(), 1u);
            const std::vector<ce::MenuEntry>& menu = null.Menus()[0].entries;
            ASSERT_EQ(menu.size(), 3u);
            EXPECT_EQ(menu[0].text, u"우편번호 복사");
            EXPECT_EQ(menu[1].text, u"주소 복사");
            EXPECT_EQ(menu[2].text, u"행 복사");
            for (const ce::MenuEntry& entry : menu) {
                // Among the cases that choose an entry, the tap on empty space is the one
                // expecting "before", so all three entries must be grayed there and enabled
                // elsewhere.
                EXPECT_EQ(entry.enabled, c.copied != u"before") << c.name;
            }
        }
        EXPECT_EQ(after, before);
        EXPECT_EQ(entriesAfter, entries);
        // The selection before the act is row 2 in each case, so an empty selection afterwards
        // must come from the tap.
        EXPECT_EQ(selectedBefore, std::vector<int>{2});
        // The row tapped is the selection; empty space leaves none.
        EXPECT_EQ(selected,
                  c.copied == u"before" && c.item ? std::vector<int>{} : std::vector<int>{2});
        // The list keeps the blanks; trimming is done on the copied text alone.
        EXPECT_EQ(before[2].code, u"63000  ");
        EXPECT_EQ(before[2].address, u"서울 강남구 역삼3동 ");
        // Descending order of the codes. An ascending list here would mean that the act had reset
        // or advanced the sort direction.
        EXPECT_EQ(resorted, (std::vector<std::u16string>{u"63000  ", u"135-081", u"135-080"}));
    }
}

// Linux folders may lie deeper than MAX_PATH: the data and the history stay in the program's
// own folder, not in the parent a cut path would name.
TEST_F(SearchDlgTest, AProgramFolderDeeperThanMaxPathFindsItsDataAndKeepsItsHistory) {
    fs::path deep = dir;
    // Each round adds a folder name of 40 letters until the converted path has at least 300
    // characters, well past the 260 of MAX_PATH. No single name grows too long for the file
    // system.
    while (ce::NativeToCePath(deep.string()).size() < 300) {
        deep /= std::string(40, 'd');
    }
    fs::create_directories(deep);
    fs::copy_file(dir / "posvia.csv", deep / "posvia.csv");
    // Replaces the fixture's module path before the dialog is built. The deep folder lies inside
    // dir, so TearDown removes it as well.
    ce::SetModulePathForTest((deep / "posvia").string());
    std::vector<Row> rows;
    Run({[&](HWND dlg) {
            Search(dlg, u"을지로");
            rows = Rows(dlg);
        }},
        IDOK);
    EXPECT_EQ(rows, (std::vector<Row>{{u"100-010", u"서울 중구 을지로동 "}}));
    EXPECT_TRUE(Boxes().empty());
    std::ifstream in(deep / "posvialist.txt", std::ios::binary);
    std::stringstream saved;
    saved << in.rdbuf();
    EXPECT_EQ(saved.str(), "을지로\n");
    // A path cut short could still let the search succeed with another copy of the data, so the
    // place where the history lands is checked too.
    EXPECT_FALSE(fs::exists(deep.parent_path() / "posvialist.txt"));
}

// A query that begins with U+FEFF comes back whole, not taken for a byte-order mark; a file
// whose text does not begin with it gets no mark.
TEST_F(SearchDlgTest, HistoryEntriesBeginningWithUFeffComeBackAsWritten) {
    struct Case {
        std::vector<std::u16string> queries; // oldest first
        std::string file;
    };
    // The newest query is written first. In the first case it begins with U+FEFF, so the file
    // holds a mark and then the character itself, the same three bytes twice. In the second the
    // character opens a later line, so it is written once and no mark is added.
    const Case cases[] = {
        {{u"뒤", u"\uFEFF앞"}, "\xEF\xBB\xBF\xEF\xBB\xBF앞\n뒤\n"},
        {{u"\uFEFF뒤", u"앞"}, "앞\n\xEF\xBB\xBF뒤\n"},
    };
    for (const Case& c : cases) {
        // Without this the second case would load the first one's entries and save them again
        // below its own.
        fs::remove(dir / "posvialist.txt");
        std::vector<std::function<void(HWND)>> steps;
        for (const std::u16string& q : c.queries) {
            steps.push_back([q](HWND dlg) { Search(dlg, q.c_str()); });
        }
        Run(steps, IDOK);
        EXPECT_EQ(ReadFile("posvialist.txt"), c.file);
        std::vector<std::u16string> reloaded;
        Run({[&](HWND dlg) { reloaded = ComboEntries(dlg); }}, IDCANCEL);
        // The order is turned round: queries are listed oldest first, the history newest first.
        EXPECT_EQ(reloaded, (std::vector<std::u16string>{c.queries[1], c.queries[0]}));
    }
}

// A line of exactly 80 characters comes back as one entry, saved or written by hand; a longer
// one comes back in pieces of 80.
TEST_F(SearchDlgTest, HistoryLinesComeBackWholeUpToEightyCharacters) {
    std::u16string eighty;
    for (int i = 0; i < 80; ++i) {
        eighty += static_cast<char16_t>(u'가' + i);
    }
    const std::u16string seventyNine = eighty.substr(0, 79);
    Run({[&](HWND dlg) { Search(dlg, eighty.c_str()); }}, IDOK);
    EXPECT_EQ(ReadFile("posvialist.txt"), ce::Utf16ToUtf8(eighty) + "\n");
    std::vector<std::u16string> reloaded;
    Run({[&](HWND dlg) { reloaded = ComboEntries(dlg); }}, IDCANCEL);
    EXPECT_EQ(reloaded, std::vector<std::u16string>{eighty});

    struct Case {
        std::u16string file;
        std::vector<std::u16string> entries;
    };
    // The line end does not count towards the 80, whether it is a newline, a carriage return with
    // a newline, or missing. With 81 characters the last one becomes an entry of its own; 160 give
    // two full entries with no empty one between or after them.
    const Case cases[] = {
        {eighty + u"\n", {eighty}},
        {eighty, {eighty}},
        {seventyNine + u"\n" + eighty + u"\r\n", {seventyNine, eighty}},
        {eighty + u"역\n", {eighty, u"역"}},
        {eighty + eighty + u"\n", {eighty, eighty}},
    };
    for (const Case& c : cases) {
        WriteFile("posvialist.txt", ce::Utf16ToUtf8(c.file));
        // Ends with IDCANCEL, so the hand-written file is read and not rewritten.
        Run({[&](HWND dlg) { reloaded = ComboEntries(dlg); }}, IDCANCEL);
        EXPECT_EQ(reloaded, c.entries) << ce::Utf16ToUtf8(c.file);
    }
}

// One stray byte in the history spoils only its own line, and the good entries are saved back
// as they were; a history wholly in CP949, as a device kept it, reads whole.
TEST_F(SearchDlgTest, AHistoryIsReadLineByLine) {
    // The byte FF cannot occur in UTF-8. Its line becomes the replacement character while its
    // neighbours still read as UTF-8, so one bad line must not change how the others are decoded.
    const std::string strayByte = "삼성\n\xFF\n역삼1\n";
    // 홍천 and 청 in CP949 are valid UTF-8 too; the rest of the file says what they are.
    const std::string cp949 = "\xC8\xAB\xC3\xB5\n\xC3\xBB\n\xBF\xAA\xBB\xEF\n";
    struct Case {
        std::string file;
        std::vector<std::u16string> entries;
    };
    // The cases pull in opposite directions: judging the file as a whole from one bad line would
    // spoil the first, and judging each line by itself would misread the second.
    const Case cases[] = {
        {strayByte, {u"삼성", u"\uFFFD", u"역삼1"}},
        {cp949, {u"홍천", u"청", u"역삼"}},
    };
    for (const Case& c : cases) {
        WriteFile("posvialist.txt", c.file);
        std::vector<std::u16string> loaded;
        // IDOK saves what was loaded, with no search in between.
        Run({[&](HWND dlg) { loaded = ComboEntries(dlg); }}, IDOK);
        EXPECT_EQ(loaded, c.entries);
        std::string saved;
        // What is written back is UTF-8 in both cases: the CP949 history is converted, and the
        // stray byte's line now holds the encoded replacement character.
        for (const std::u16string& entry : c.entries) {
            saved += ce::Utf16ToUtf8(entry) + "\n";
        }
        EXPECT_EQ(ReadFile("posvialist.txt"), saved);
    }
}

} // namespace
