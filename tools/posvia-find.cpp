// posvia-find: the postal-code search of Posvia from the shell.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "Windows.h"
#include "kernel/CePath.h"
#include "kernel/OutputPipe.h"
#include "kernel/Utf.h"
#include "lookup/AppDirectory.h"
#include "lookup/CPostalFile.h"
#include "null/NullDriver.h"

namespace {

constexpr int kExitRows = 0;
constexpr int kExitNoMatch = 1;
constexpr int kExitOpenError = 2;
constexpr int kExitUsage = 64;
constexpr int kExitWriteError = 74;

const char kUsage[] = "usage: posvia-find [--data FILE] QUERY\n";

// The rows go out as the search hands them over, in large writes.
class StandardOutput : public CPostalScanner::CTextSink {
  public:
    bool OnText(std::string_view rows) override {
        if (std::fwrite(rows.data(), 1, rows.size(), stdout) != rows.size()) {
            m_error = errno;
        }
        return m_error == 0;
    }
    // 0 once every row is out, else what stopped the writing.
    int Finish() {
        if (m_error == 0 && std::fflush(stdout) != 0) {
            m_error = errno;
        }
        return m_error;
    }

  private:
    int m_error = 0;
};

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
        path.Format(_T("%s\\posvia.csv"), static_cast<LPCTSTR>(GetAppDirectory()));
    }

    bool openError = false;
    ce::NullDriver::Instance().SetMessageBoxSink([&](const ce::MessageBoxCall& box) {
        openError = openError || std::u16string_view(box.text).starts_with(u"File Open Error!");
        std::fputs("Posvia: ", stderr);
        PrintUtf8(stderr, box.text);
        std::fputc('\n', stderr);
    });

    // The rows of a large answer go out at once when the search ends: room for them in the pipe.
    ce::WidenOutputPipe(std::size_t{1} << 20);
    StandardOutput out;
    CPostalFile file(path);
    if (!file.Search(out, query)) {
        return openError ? kExitOpenError : kExitNoMatch;
    }
    int status = kExitRows;
    if (int error = out.Finish()) {
        std::fprintf(stderr, "posvia-find: cannot write the rows: %s\n", std::strerror(error));
        status = kExitWriteError;
    }
    // The rows were the work; the process ends without taking anything down.
    std::_Exit(status);
}
