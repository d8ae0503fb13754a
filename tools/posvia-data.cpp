// posvia-data: builds posvia.csv from the postal service's range files, or its archive of them.
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "PosviaVersion.h"
#include "data/DataTarget.h"
#include "data/InputFile.h"
#include "data/PostalDataBuilder.h"
#include "data/RangeArchive.h"
#include "data/RangeFile.h"
#include "kernel/CePath.h"
#include "kernel/UserStore.h"
#include "kernel/WinBase.h"

namespace {

// The help text spells these numbers out, so a change here needs one there too.
constexpr int kExitWritten = 0;
constexpr int kExitBadInput = 1;
constexpr int kExitUnreadable = 2;
constexpr int kExitUsage = 64;
constexpr int kExitWriteError = 74;

const char kUsage[] = "usage: posvia-data [--english] [-o FILE] RANGEFILE...\n";
const char kHelp[] =
    "Builds posvia.csv from the postal service's range files: the lot-number range file\n"
    "(지번범위), the road-name range file (도로명범위), or the .zip archive that holds them.\n"
    "\n"
    "  -o, --output FILE  write FILE instead of the posvia.csv beside the program; - is\n"
    "                     standard output\n"
    "  --english          give every line a twin in the English names\n"
    "  -h, --help         show this help and exit\n"
    "  --version          show the version and exit\n"
    "\n"
    "Exit status: 0 written, 1 bad input, 2 an input that cannot be read, 64 bad usage,\n"
    "74 the output cannot be written.\n";

int Usage(const std::string& problem) {
    std::fprintf(stderr, "posvia-data: %s\n%s", problem.c_str(), kUsage);
    return kExitUsage;
}

// The status is only passed through, so a call with 0 prints a notice and the run goes on.
int Fail(int status, const std::string& message) {
    std::fprintf(stderr, "posvia-data: %s\n", message.c_str());
    return status;
}

// posvia.csv beside this program, where Posvia and posvia-find look for it.
std::string DefaultTarget() {
    std::u16string path(4096, u'\0');
    DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    // The call returns the length without the terminating null; cutting to it drops the unused
    // rest of the buffer, which the search for the last backslash must not see.
    path.resize(n);
    std::size_t slash = path.rfind(u'\\');
    path.resize(slash == std::u16string::npos ? 0 : slash);
    return ce::CeToNativePath(path + u"\\posvia.csv");
}

// Where the data goes: the file named, else the default; a program folder this user cannot
// write sends it to the user's own store.
std::string TargetPath(const char* output) {
    // Returned before the path is made absolute, which would turn "-" into the name of a file in
    // the current directory.
    if (output && std::string_view(output) == "-") {
        return output;
    }
    std::error_code ec;
    const std::string path = output ? std::string(output) : DefaultTarget();
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    // If the absolute path cannot be found, the path goes on as it was given.
    return ce::UserStore::ForWriting(ec ? path : absolute.string());
}

std::string Plural(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// For failures only: Read would come out as bad input too, so callers test for it first. WrongKind
// and BadInput share status 1.
int Status(posviadata::RangeFile::Result result) {
    return result == posviadata::RangeFile::Result::Unreadable ? kExitUnreadable : kExitBadInput;
}

// Reads one argument, a range file or an archive of them; 0 or the exit status.
int ReadInput(const std::string& path, posviadata::PostalDataBuilder& builder) {
    using posviadata::RangeFile;
    posviadata::InputFile file;
    std::string error;
    if (!file.Open(path, error)) {
        return Fail(kExitUnreadable, path + ": cannot read: " + error);
    }
    // The first bytes decide between archive and plain text, whatever the file's name is. A
    // shorter file gives fewer than four, and only the n bytes read are looked at. The rewind lets
    // the chosen reader start at the first byte again.
    char start[4];
    long n = file.Read(start, sizeof start, error);
    if (n < 0 || !file.Rewind(error)) {
        return Fail(kExitUnreadable, path + ": cannot read: " + error);
    }
    if (!posviadata::RangeArchive::IsArchive(
            std::string_view(start, static_cast<std::size_t>(n)))) {
        RangeFile text(file, path);
        RangeFile::Result result = text.Read(builder, error);
        // A file named on the command line must be a range file, so the wrong kind ends the run
        // here, while in an archive it only skips the member.
        if (result == RangeFile::Result::WrongKind) {
            error += "; posvia-data reads those two, or the .zip archive that holds them";
        }
        return result == RangeFile::Result::Read ? 0 : Fail(Status(result), error);
    }
    // The archive reads through this file's descriptor, so the file has to stay open until the
    // loop is done.
    posviadata::RangeArchive archive(file.Descriptor());
    for (;;) {
        std::string member;
        bool isFile = false;
        switch (archive.NextMember(member, isFile, error)) {
        case posviadata::RangeArchive::Next::End:
            return 0;
        case posviadata::RangeArchive::Next::Failed:
            return Fail(kExitUnreadable, path + ": cannot read: " + error);
        case posviadata::RangeArchive::Next::Member:
            // Leaves the switch only; the loop body goes on with the member.
            break;
        }
        const std::string name = path + ": " + member;
        if (!isFile) {
            // A name that ends in a slash is a folder and is passed over silently; any other entry
            // that is not a file gets a notice.
            if (!member.ends_with('/')) {
                Fail(0, name + ": skipped: not a file");
            }
            continue;
        }
        // The archive itself is the byte source here, so the text must be read before NextMember
        // moves on.
        RangeFile text(archive, name);
        RangeFile::Result result = text.Read(builder, error);
        if (result == RangeFile::Result::WrongKind) {
            // The message in error is dropped for this shorter one, and the next member is tried.
            // An archive with no range file at all thus still returns 0, and main catches it by
            // the record count.
            Fail(0, name + ": skipped: neither a lot-number nor a road-name range file");
        } else if (result != RangeFile::Result::Read) {
            // Records of earlier members stay in the builder, but main stops on this status before
            // it writes.
            return Fail(Status(result), error);
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    const char* output = nullptr;
    bool english = false;
    std::vector<std::string> inputs;
    bool options = true;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        // Whatever follows "--" is an input, even if it begins with a dash; a second "--" is one
        // as well.
        if (options && arg == "--") {
            options = false;
        } else if (options && (arg == "-h" || arg == "--help")) {
            std::fputs(kUsage, stdout);
            std::fputs(kHelp, stdout);
            return kExitWritten;
        } else if (options && arg == "--version") {
            std::fputs("posvia-data " POSVIA_VERSION "\n", stdout);
            return kExitWritten;
        } else if (options && arg == "--english") {
            english = true;
        } else if (options && (arg == "-o" || arg == "--output")) {
            // The next argument is taken as it stands, so "-o --english" names a file called
            // --english. If -o is given twice, the last one counts.
            if (++i == argc) {
                return Usage("-o needs a file");
            }
            output = argv[i];
        } else if (options && arg.starts_with("--output=")) {
            // Skips the nine characters of "--output=". The pointer stays good, as argv lasts as
            // long as the program.
            output = argv[i] + 9;
        } else if (options && arg.starts_with("-o")) {
            // The name may be joined on: "-oout.csv" gives "out.csv". A bare "-o" was caught
            // above, so at least one character follows.
            output = argv[i] + 2;
        } else if (options && arg.size() > 1 && arg[0] == '-') {
            // A lone "-" is too short for this test and is kept as an input path.
            return Usage("unknown option " + std::string(arg));
        } else {
            inputs.emplace_back(arg);
        }
    }
    // Catches an empty name from "--output=" or from an empty argument after -o. Later code can
    // then take a non-null output as a real name.
    if (output && !*output) {
        return Usage("-o needs a file");
    }
    if (inputs.empty()) {
        return Usage("no range file");
    }

    // Every input is read before anything is written, so bad input replaces nothing.
    posviadata::PostalDataBuilder builder(english);
    for (const std::string& path : inputs) {
        // The first input that fails ends the run with its status; later ones are not opened.
        if (int status = ReadInput(path, builder)) {
            return status;
        }
    }
    // Reached when every input was read without failure yet gave no record, as with an archive
    // whose members were all skipped.
    if (builder.Records() == 0) {
        return Fail(kExitBadInput,
                    "no records in " +
                        std::string(inputs.size() == 1 ? "the range file" : "the range files"));
    }

    posviadata::DataTarget target;
    std::string error;
    // The second argument keeps the name as the user typed it, empty for the default, beside the
    // resolved path.
    if (!target.Open(TargetPath(output), output ? output : "", error)) {
        return Fail(kExitWriteError, error);
    }
    const bool written = builder.Write([&](std::string_view bytes) { return target.Write(bytes); });
    // Close comes first in the test so that it runs after a failed write too; the other order
    // would skip it.
    if (!target.Close(error) || !written) {
        return Fail(kExitWriteError, error);
    }
    // The summary goes to standard error, so it does not mix with the data when that goes to
    // standard output.
    std::fprintf(stderr, "posvia-data: %s: %s read, %s written, %s, %s, %s\n",
                 target.Name().c_str(), Plural(builder.Records(), "record", "records").c_str(),
                 Plural(builder.Lines(), "line", "lines").c_str(),
                 Plural(builder.Codes(), "code", "codes").c_str(),
                 Plural(builder.Dongs(), "dong", "dongs").c_str(),
                 Plural(builder.Roads(), "road", "roads").c_str());
    // Only a notice: the file is already written and closed, and the exit status stays 0.
    if (builder.TwinsLeftOut()) {
        Fail(0, Plural(builder.TwinsLeftOut(), "English twin", "English twins") +
                    " left out: too long for an 80-character line even without 시도 and 시군구");
    }
    return kExitWritten;
}
