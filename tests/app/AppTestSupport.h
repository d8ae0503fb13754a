// What the main dialog's tests share: a program folder of the test's own, and readers of the
// dialog's controls.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "kernel/CePath.h"
#include "mfc/Afx.h"
#include "res/resource.h"
#include "user/WindowCore.h"

namespace apptest {

inline std::u16string TextOf(HWND hwnd) {
    WCHAR buffer[256] = {};
    GetWindowTextW(hwnd, buffer, 256);
    return buffer;
}

// The open About box: the top-level window other than the owner whose IDOK button says "닫기".
inline HWND FindAboutBox(HWND owner) {
    for (HWND hwnd : ce::AllWindows()) {
        if (hwnd == owner || (GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD)) {
            continue;
        }
        HWND button = GetDlgItem(hwnd, IDOK);
        if (button && TextOf(button) == u"닫기") {
            return hwnd;
        }
    }
    return NULL;
}

inline std::vector<std::u16string> ComboEntries(HWND dialog) {
    HWND combo = GetDlgItem(dialog, IDC_DONG);
    std::vector<std::u16string> entries;
    int count = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; i++) {
        WCHAR buffer[512] = {};
        SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(buffer));
        entries.push_back(buffer);
    }
    return entries;
}

// The texts of one column of a list view, top row first.
inline std::vector<std::u16string> Column(HWND list, int sub) {
    std::vector<std::u16string> texts;
    int count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; i++) {
        WCHAR buffer[256] = {};
        LVITEMW item{};
        item.iSubItem = sub;
        item.pszText = buffer;
        item.cchTextMax = 256;
        SendMessageW(list, LVM_GETITEMTEXTW, i, reinterpret_cast<LPARAM>(&item));
        texts.push_back(buffer);
    }
    return texts;
}

// The executable seems to lie in a fresh folder holding a small data file.
class ProgramFolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("posvia-app-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        ce::SetModulePathForTest((dir / "posvia").string());
        WriteFile("posvia.csv", "135-081,서울,강남구,역삼2동,(1∼10)\n"
                                "135-080,서울,강남구,역삼1동,\n"
                                "100-010,서울,중구,을지로동,\n"
                                "135-079,서울,강남구,역삼1동,(20∼30)\n");
    }
    void TearDown() override {
        ce::SetModulePathForTest("");
        if (AfxGetApp()) {
            AfxGetApp()->m_pMainWnd = NULL;
        }
        std::filesystem::remove_all(dir);
    }

    void WriteFile(const char* name, const std::string& bytes) {
        std::ofstream(dir / name, std::ios::binary) << bytes;
    }
    std::string ReadFile(const char* name) {
        std::ifstream in(dir / name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::u16string CePath(const char* name) const {
        return ce::NativeToCePath((dir / name).string());
    }

    std::filesystem::path dir;
};

} // namespace apptest
