// posvia-find: the postal-code search of Posvia from the shell.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "Windows.h"
#include "commctrl/ListViewCore.h"
#include "kernel/CePath.h"
#include "kernel/Utf.h"
#include "lookup/AppDirectory.h"
#include "lookup/CPostalFile.h"
#include "mfc/CListCtrl.h"
#include "null/NullDriver.h"

namespace {

constexpr int kExitRows = 0;
constexpr int kExitNoMatch = 1;
constexpr int kExitOpenError = 2;
constexpr int kExitUsage = 64;

const char kUsage[] = "usage: posvia-find [--data FILE] QUERY\n";

// As much as a pipe holds.
constexpr std::size_t kOutputBlock = 1 << 16;

void PrintUtf8(FILE* out, std::u16string_view text) {
    std::string bytes = ce::Utf16ToUtf8(text);
    std::fwrite(bytes.data(), 1, bytes.size(), out);
}

int Usage(const char* problem) {
    std::fprintf(stderr, "posvia-find: %s\n%s", problem, kUsage);
    return kExitUsage;
}

} // namespace

int main(int argc, char** argv) {
    const char* data = nullptr;
    std::vector<const char*> operands;
    bool options = true;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (options && arg == "--") {
            options = false;
        } else if (options && (arg == "-h" || arg == "--help")) {
            std::fputs(kUsage, stdout);
            std::fputs("Lists the postal codes whose dong contains QUERY, as code TAB address.\n"
                       "Reads posvia.csv beside the program unless --data names a file.\n",
                       stdout);
            return kExitRows;
        } else if (options && arg == "--data") {
            if (++i == argc) {
                return Usage("--data needs a file");
            }
            data = argv[i];
        } else if (options && arg.starts_with("--data=")) {
            data = argv[i] + 7;
        } else if (options && arg.size() > 1 && arg[0] == '-') {
            return Usage(("unknown option " + std::string(arg)).c_str());
        } else {
            operands.push_back(argv[i]);
        }
    }
    if (operands.empty()) {
        return Usage("no query");
    }
    if (operands.size() > 1) {
        return Usage("one query only (quote a query with blanks)");
    }
    CString query(ce::Utf8ToUtf16(operands[0]).c_str());
    if (query.IsEmpty()) {
        return Usage("empty query");
    }
    if (data && !*data) {
        return Usage("--data needs a file");
    }

    CString path;
    if (data) {
        std::error_code ec;
        std::filesystem::path native = std::filesystem::absolute(data, ec);
        path = ce::NativeToCePath(ec ? std::string(data) : native.string()).c_str();
    } else {
        path.Format(_T("%s\\posvia.csv"), LPCTSTR(GetAppDirectory()));
    }

    bool openError = false;
    ce::NullDriver::Instance().SetMessageBoxSink([&](const ce::MessageBoxCall& box) {
        openError = openError || std::u16string_view(box.text).starts_with(u"File Open Error!");
        std::fputs("Posvia: ", stderr);
        PrintUtf8(stderr, box.text);
        std::fputc('\n', stderr);
    });

    InitCommonControls();
    CListCtrl list;
    if (!list.CreateEx(0, WC_LISTVIEW, _T(""), WS_POPUP | LVS_REPORT, 0, 0, 240, 320, NULL, 0)) {
        std::fputs("posvia-find: cannot create the result list\n", stderr);
        return kExitOpenError;
    }
    list.InsertColumn(0, _T("우편"));
    list.InsertColumn(1, _T("주소"));

    CPostalFile file(path);
    if (!file.Search(list, query)) {
        return openError ? kExitOpenError : kExitNoMatch;
    }

    // The rows as the list holds them, read in place, go out in large writes.
    std::string out(kOutputBlock, '\0');
    std::size_t used = 0;
    bool written = true;
    auto flush = [&] {
        written = written && std::fwrite(out.data(), 1, used, stdout) == used;
        used = 0;
    };
    const int rows = list.GetItemCount();
    for (int i = 0; i < rows; ++i) {
        const std::u16string_view code = ce::ListViewGetText(list.m_hWnd, i, 0);
        const std::u16string_view address = ce::ListViewGetText(list.m_hWnd, i, 1);
        const std::size_t most = 3 * (code.size() + address.size()) + 2;
        if (most > out.size() - used) {
            flush();
            if (most > out.size()) {
                out.resize(most);
            }
        }
        char* o = out.data() + used;
        o = ce::EncodeUtf8(code, o);
        *o++ = '\t';
        o = ce::EncodeUtf8(address, o);
        *o++ = '\n';
        used = static_cast<std::size_t>(o - out.data());
    }
    flush();
    int status = written && std::fflush(stdout) == 0 ? kExitRows : kExitOpenError;
    // The rows were the work; the process ends without taking them down one by one.
    std::_Exit(status);
}
