// posvia-data: builds posvia.csv from the postal service's lot-number range files.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "crt/TextWriter.h"
#include "data/PostalDataBuilder.h"
#include "data/RangeFile.h"
#include "kernel/CePath.h"
#include "kernel/UserStore.h"
#include "kernel/WinBase.h"

namespace {

constexpr int kExitWritten = 0;
constexpr int kExitBadInput = 1;
constexpr int kExitWriteError = 2;
constexpr int kExitUsage = 64;

const char kUsage[] = "usage: posvia-data [-o FILE] RANGEFILE...\n";

int Usage(const std::string& problem) {
    std::fprintf(stderr, "posvia-data: %s\n%s", problem.c_str(), kUsage);
    return kExitUsage;
}

int Fail(int status, const std::string& message) {
    std::fprintf(stderr, "posvia-data: %s\n", message.c_str());
    return status;
}

// posvia.csv beside this program, where Posvia and posvia-find look for it.
std::u16string DefaultTarget() {
    std::u16string path(4096, u'\0');
    DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    path.resize(n);
    std::size_t slash = path.rfind(u'\\');
    path.resize(slash == std::u16string::npos ? 0 : slash);
    return path + u"\\posvia.csv";
}

std::u16string CePathOf(const std::string& native) {
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(native, ec);
    return ce::NativeToCePath(ec ? native : absolute.string());
}

std::string Plural(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

bool WriteAll(FILE* out, const std::string& bytes) {
    return std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
}

} // namespace

int main(int argc, char** argv) {
    const char* output = nullptr;
    std::vector<std::string> inputs;
    bool options = true;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (options && arg == "--") {
            options = false;
        } else if (options && (arg == "-h" || arg == "--help")) {
            std::fputs(kUsage, stdout);
            std::fputs("Builds posvia.csv from the postal service's lot-number range files\n"
                       "(지번범위). Writes the posvia.csv beside the program unless -o names a\n"
                       "file; -o - writes to standard output.\n",
                       stdout);
            return kExitWritten;
        } else if (options && (arg == "-o" || arg == "--output")) {
            if (++i == argc) {
                return Usage("-o needs a file");
            }
            output = argv[i];
        } else if (options && arg.starts_with("--output=")) {
            output = argv[i] + 9;
        } else if (options && arg.starts_with("-o")) {
            output = argv[i] + 2;
        } else if (options && arg.size() > 1 && arg[0] == '-') {
            return Usage("unknown option " + std::string(arg));
        } else {
            inputs.emplace_back(arg);
        }
    }
    if (output && !*output) {
        return Usage("-o needs a file");
    }
    if (inputs.empty()) {
        return Usage("no range file");
    }

    // Every file is read before anything is written, so bad input replaces nothing.
    posviadata::PostalDataBuilder builder;
    std::string error;
    for (const std::string& path : inputs) {
        posviadata::RangeFile file(path);
        std::vector<posviadata::RangeRecord> records;
        if (!file.Read(records, error)) {
            return Fail(kExitBadInput, error);
        }
        for (const posviadata::RangeRecord& record : records) {
            if (!builder.Add(record, error)) {
                return Fail(kExitBadInput, error);
            }
        }
    }
    if (builder.Records() == 0) {
        return Fail(kExitBadInput,
                    "no records in " +
                        std::string(inputs.size() == 1 ? "the range file" : "the range files"));
    }
    const std::string data = builder.Build();

    std::string target;
    if (output && std::string_view(output) == "-") {
        target = "standard output";
        if (!WriteAll(stdout, data) || std::fflush(stdout) != 0) {
            return Fail(kExitWriteError,
                        "cannot write to standard output: " + std::string(std::strerror(errno)));
        }
    } else {
        std::u16string cePath = output ? CePathOf(output) : DefaultTarget();
        // Beside a program this user cannot update, the file goes to the user's own store.
        const std::string native = ce::CeToNativePath(cePath);
        const std::string stored = ce::UserStore::ForWriting(native);
        target = output && stored == native ? std::string(output) : stored;
        errno = 0;
        // Postal data, not private: a new file is made as other tools make theirs.
        FILE* out = ce::TextWriter::Open(cePath.c_str(), 0666);
        if (!out) {
            return Fail(kExitWriteError, "cannot write " + target + ": " +
                                             (errno ? std::strerror(errno)
                                                    : "a folder or a read-only file is there"));
        }
        bool written = WriteAll(out, data);
        // Closing renames the finished file over the target; a failure leaves the target be.
        errno = 0;
        bool closed = std::fclose(out) == 0;
        if (!written || !closed) {
            return Fail(kExitWriteError, "cannot write " + target + ": " +
                                             (errno ? std::strerror(errno) : "write failed") +
                                             "; it is left as it was");
        }
    }
    std::fprintf(stderr, "posvia-data: %s: %s read, %s written, %s, %s\n", target.c_str(),
                 Plural(builder.Records(), "record", "records").c_str(),
                 Plural(builder.Lines(), "line", "lines").c_str(),
                 Plural(builder.Codes(), "code", "codes").c_str(),
                 Plural(builder.Dongs(), "dong", "dongs").c_str());
    return kExitWritten;
}
