/*
 * Scans the command line for the help and version options, prints the answer to stdout and hands
 * back an exit status. The first match ends the scan. A return of false means that nothing was
 * printed, status is untouched and the caller goes on starting.
 */
#include "qt/main/StartOptions.h"

#include <cstdio>
#include <cstring>

#include "PosviaVersion.h"

namespace ce {

namespace {

constexpr char kUsage[] =
    "usage: posvia [--help | --version] [Qt options]\n"
    "Korean postal-code lookup: type part of a dong name and tap 검색 to list the postal code\n"
    "and address of every matching record of posvia.csv, sortable by either column.\n"
    "\n"
    "  -h, --help     print this help and exit\n"
    "      --version  print the version and exit\n"
    "\n"
    "Qt's own options, such as -platform or -display, are passed on. posvia-find searches\n"
    "from a terminal. See posvia(1) for the files and where they live.\n";

} // namespace

bool AnswerStartOptions(int argc, char** argv, int& status) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0) {
            return false;
        }
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
        } else if (std::strcmp(argv[i], "--version") == 0) {
            std::fputs("posvia " POSVIA_VERSION "\n", stdout);
        } else {
            // Unknown arguments are skipped, not refused: in "-platform x --help" the help is
            // still found, at i = 3.
            continue;
        }
        // A help nobody could read is a failure, as for the companions.
        status = std::fflush(stdout) == 0 ? 0 : 74;
        return true;
    }
    return false;
}

} // namespace ce
