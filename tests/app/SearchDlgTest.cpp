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
#include "shell/Shell.h"
#include "user/WindowCore.h"

namespace fs = std::filesystem;

namespace {

using namespace apptest;

struct Row {
    std::u16string code;
    std::u16string address;
    bool operator==(const Row&) const = default;
};

std::vector<Row> Rows(HWND dialog) {
    HWND list = GetDlgItem(dialog, IDC_RESULTS);
    std::vector<std::u16string> codes = Column(list, 0), addresses = Column(list, 1);
    std::vector<Row> rows;
    for (size_t i = 0; i < codes.size(); i++)
        rows.push_back({codes[i], addresses[i]});
    return rows;
}

class SearchDlgTest : public ProgramFolderTest {
  protected:
    void SetUp() override {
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
        CSearchDlg dlg;
        AfxGetApp()->m_pMainWnd = &dlg;
        size_t next = 0;
        bool ended = false;
        ce::NullDriver::Instance().SetIdleScript([&]() {
            if (next < steps.size()) {
                steps[next++](dlg.m_hWnd);
                return true;
            }
            if (!ended) {
                ended = true;
                PostMessageW(dlg.m_hWnd, WM_COMMAND, MAKEWPARAM(end, BN_CLICKED), 0);
                return true;
            }
            return false;
        });
        return dlg.DoModal();
    }

    static void Type(HWND dialog, const char16_t* text) {
        SetWindowTextW(GetDlgItem(dialog, IDC_DONG), text);
    }
    // Enter in the combo box: the dialog manager presses the default button.
    static void PressEnter(HWND dialog) {
        HWND combo = GetDlgItem(dialog, IDC_DONG);
        PostMessageW(GetFocus() ? GetFocus() : combo, WM_KEYDOWN, VK_RETURN, 0);
    }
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
    WriteFile("posvialist.txt", "역삼\n\n을지로\n");
    HWND focus = NULL;
    bool sipUp = false;
    std::vector<std::u16string> entries;
    std::u16string edit = u"unset";
    int rows = -1;
    std::u16string captions[2];
    Run({[&](HWND dlg) {
            focus = GetFocus() == GetDlgItem(dlg, IDC_DONG) ? GetFocus() : NULL;
            sipUp = ce::SipIsUp();
            entries = ComboEntries(dlg);
            edit = TextOf(GetDlgItem(dlg, IDC_DONG));
            rows = int(Rows(dlg).size());
            HWND header = reinterpret_cast<HWND>(
                SendMessageW(GetDlgItem(dlg, IDC_RESULTS), LVM_GETHEADER, 0, 0));
            for (int i = 0; i < 2; i++) {
                WCHAR buffer[64] = {};
                HDITEMW item{};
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
    Run({[](HWND dlg) { Type(dlg, u"역삼1"); }, PressEnter,
         [&](HWND dlg) {
             rows = Rows(dlg);
             entries = ComboEntries(dlg);
             edit = TextOf(GetDlgItem(dlg, IDC_DONG));
         }},
        IDCANCEL);
    EXPECT_EQ(rows, (std::vector<Row>{{u"135-080", u"서울 강남구 역삼1동 "},
                                      {u"135-079", u"서울 강남구 역삼1동 (20∼30)"}}));
    EXPECT_EQ(entries, std::vector<std::u16string>{u"역삼1"});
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
    const Case cases[] = {
        {"no match", false, u"없는동", u"존재하지 않는 동입니다!"},
        {"missing data file", true, u"역삼", u"File Open Error!\n" + CePath("posvia.csv")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.removeData)
            fs::remove(dir / "posvia.csv");
        ce::NullDriver::Instance().Reset();
        size_t rowsBefore = 99, rowsAfter = 99;
        std::u16string edit = u"unset";
        std::vector<std::u16string> entries;
        Run({[&](HWND dlg) {
                ce::NullDriver::Instance().Reset();
                rowsBefore = Rows(dlg).size();
                Search(dlg, c.query);
                rowsAfter = Rows(dlg).size();
                edit = TextOf(GetDlgItem(dlg, IDC_DONG));
                entries = ComboEntries(dlg);
            }},
            IDCANCEL);
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0].text, c.message);
        EXPECT_EQ(Boxes()[0].type & MB_ICONMASK, MB_ICONEXCLAMATION);
        EXPECT_EQ(rowsBefore, 0u);
        EXPECT_EQ(rowsAfter, 0u);
        EXPECT_EQ(edit, u"");
        EXPECT_EQ(entries, std::vector<std::u16string>{c.query});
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
    EXPECT_EQ(rows, 3u);
    EXPECT_EQ(entries, (std::vector<std::u16string>{u"", u"역삼"}));
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(SearchDlgTest, OkSavesTheTenNewestAndEscapeSavesNothing) {
    WriteFile("posvialist.txt", "old\n");
    std::vector<std::function<void(HWND)>> steps;
    for (int i = 1; i <= 11; i++) {
        std::u16string query = u"역삼" + std::u16string(1, char16_t(u'0' + i % 10));
        steps.push_back([query](HWND dlg) { Search(dlg, query.c_str()); });
    }
    steps.push_back([](HWND dlg) { Search(dlg, u""); });

    EXPECT_EQ(Run(steps, IDCANCEL), IDCANCEL);
    EXPECT_EQ(ReadFile("posvialist.txt"), "old\n");

    EXPECT_EQ(Run(steps, IDOK), IDOK);
    // Newest first; the empty query counts as one of the ten.
    EXPECT_EQ(ReadFile("posvialist.txt"),
              "\n역삼1\n역삼0\n역삼9\n역삼8\n역삼7\n역삼6\n역삼5\n역삼4\n역삼3\n");

    std::vector<std::u16string> reloaded;
    Run({[&](HWND dlg) { reloaded = ComboEntries(dlg); }}, IDCANCEL);
    EXPECT_EQ(reloaded,
              (std::vector<std::u16string>{u"역삼1", u"역삼0", u"역삼9", u"역삼8", u"역삼7",
                                           u"역삼6", u"역삼5", u"역삼4", u"역삼3"}));
}

TEST_F(SearchDlgTest, OkWithoutHistoryLeavesAnEmptyFileAndCancelLeavesNone) {
    Run({}, IDCANCEL);
    EXPECT_FALSE(fs::exists(dir / "posvialist.txt"));
    Run({}, IDOK);
    ASSERT_TRUE(fs::exists(dir / "posvialist.txt"));
    EXPECT_EQ(fs::file_size(dir / "posvialist.txt"), 0u);
}

TEST_F(SearchDlgTest, PathsAreBesideTheExecutable) {
    CSearchDlg dlg;
    EXPECT_EQ(std::u16string(LPCTSTR(dlg.GetDataFilePath())), CePath("posvia.csv"));
    EXPECT_EQ(std::u16string(LPCTSTR(dlg.GetHistoryFilePath())), CePath("posvialist.txt"));
}

} // namespace
