// posvia --help and --version answer on standard output and exit 0, with no display at all.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PosviaVersion.h"
#include "support/ToolRun.h"

namespace {

test::ToolResult RunWithoutDisplay(const std::vector<std::string>& args) {
    std::vector<std::string> command = {"-u",
                                        "DISPLAY",
                                        "-u",
                                        "WAYLAND_DISPLAY",
                                        "-u",
                                        "QT_QPA_PLATFORM",
                                        POSVIA_BUILD_DIR "/posvia"};
    command.insert(command.end(), args.begin(), args.end());
    return test::RunTool("env", command, POSVIA_BUILD_DIR);
}

TEST(StartOptions, HelpAndVersionNeedNoDisplay) {
    const std::string version = "posvia " POSVIA_VERSION "\n";
    struct Case {
        std::vector<std::string> args;
        std::string outStart;
    } cases[] = {
        {{"--help"}, "usage: posvia [--help | --version]"},
        {{"-h"}, "usage: posvia [--help | --version]"},
        {{"--version"}, version},
        {{"-platform", "xcb", "--version"}, version},
        {{"--version", "--help"}, version},
    };
    for (const Case& c : cases) {
        test::ToolResult result = RunWithoutDisplay(c.args);
        SCOPED_TRACE(c.args.front());
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.out.rfind(c.outStart, 0), 0u) << result.out;
        EXPECT_EQ(result.err, "");
    }
    EXPECT_NE(RunWithoutDisplay({"--help"}).out.find("--version  print the version"),
              std::string::npos);
}

// After "--" nothing is an option of ours: the start goes on and finds no display.
TEST(StartOptions, OptionsEndAtTheDoubleDash) {
    test::ToolResult result = RunWithoutDisplay({"--", "--version"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
}

// A help that cannot be written is not a success.
TEST(StartOptions, AHelpThatCannotBeWrittenFails) {
    int status =
        std::system("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " POSVIA_BUILD_DIR
                    "/posvia --help >/dev/full 2>/dev/null");
    EXPECT_EQ(WEXITSTATUS(status), 74);
}

} // namespace
