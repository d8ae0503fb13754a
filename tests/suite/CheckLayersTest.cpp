// scripts/check-layers on small trees: each form of include it must refuse, and the forms it
// must let through.
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "crt/TestFiles.h"
#include "support/ToolRun.h"

namespace {

namespace fs = std::filesystem;

// One file of a tree: its path from the tree's root and its whole text.
struct Source {
    std::string path;
    std::string text;
};

// A tree that keeps every rule, with the allowed forms in it: a relative include downward, a
// folder and its tests using its internal header, the drivers using the core's own headers.
const std::vector<Source> kCleanTree = {
    {"platform/kernel/WinDef.h", "#pragma once\n"},
    {"platform/user/WinUser.h", "#pragma once\n#include \"kernel/WinDef.h\"\n"},
    {"platform/user/UserInternal.h", "#pragma once\n"},
    {"platform/user/WindowCore.h", "#pragma once\n"},
    {"platform/user/Window.cpp",
     "#include \"user/UserInternal.h\"\n#include \"../kernel/WinDef.h\"\n"},
    {"platform/kernel/Files.cpp", "#include <unistd.h>\n"},
    {"platform/mfc/CWnd.h", "#pragma once\n#include \"user/WinUser.h\"\n#include <vector>\n"},
    {"platform/mfc/CWnd.cpp", "#include \"mfc/CWnd.h\"\n#include \"user/WindowCore.h\"\n"},
    {"platform/null/NullPeer.h", "#pragma once\n"},
    {"platform/qt/QtPeer.cpp",
     "#include <QWidget>\n#include \"user/WindowCore.h\"\n#include \"mfc/CWnd.h\"\n"},
    {"app/CApp.cpp", "#include \"mfc/CWnd.h\"\n#include \"app/CApp.h\"\n"},
    {"app/CApp.h", "#pragma once\n"},
    {"res/Icon.cpp", "#include \"user/WinUser.h\"\n"},
    {"tools/find.cpp", "#include \"mfc/CWnd.h\"\n"},
    {"tests/user/WindowTest.cpp", "#include \"user/UserInternal.h\"\n#include <unistd.h>\n"},
};

// Builds the clean tree plus the extra files in a temporary directory and runs the script on it.
// The clean files alone pass, so whatever is reported comes from the extra ones. They also supply
// the headers that the refused includes point to, so a relative path has a real file to resolve
// to.
test::ToolResult CheckTree(const std::vector<Source>& extra) {
    test::TempDir tree;
    std::vector<Source> files = kCleanTree;
    files.insert(files.end(), extra.begin(), extra.end());
    for (const Source& s : files) {
        // The paths are nested, so their folders have to exist before the file is written.
        fs::create_directories(fs::path(tree.Path(s.path)).parent_path());
        tree.Write(s.path, s.text);
    }
    return test::RunTool(POSVIA_SOURCE_DIR "/scripts/check-layers", {tree.Path()}, tree.Path());
}

TEST(CheckLayersTest, ATreeThatKeepsTheRulesPasses) {
    test::ToolResult r = CheckTree({});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    // The whole output is compared, so an additional warning would fail the test as well.
    EXPECT_EQ(r.out, "check-layers: the include graph follows the layers\n");
}

TEST(CheckLayersTest, EachRefusedIncludeIsNamedWithItsFileAndLine) {
    // One offending file and the single line expected for it, without its newline.
    struct Case {
        Source file;
        std::string report;
    };
    // The first three cases reach the same header by different spellings. A report quotes the
    // include as written and adds the resolved path in brackets when the two differ: ../mfc/CWnd.h
    // is followed by (platform/mfc/CWnd.h), while mfc/CWnd.h stands alone. The number after the
    // file is the line of the include, so Up.cpp:2 skips the harmless <vector> above it. Several
    // cases are near twins of allowed ones in the clean tree: tests/user may use UserInternal.h
    // but tests/mfc may not, and platform/mfc may use WindowCore.h but res and tools may not. The
    // last one also has spaces after the # sign.
    const Case cases[] = {
        {{"platform/user/Up.cpp", "#include <vector>\n#include \"../mfc/CWnd.h\"\n"},
         "platform/user/Up.cpp:2: user/ includes ../mfc/CWnd.h (platform/mfc/CWnd.h), above it"},
        {{"platform/user/Up.cpp", "#include \"mfc/CWnd.h\"\n"},
         "platform/user/Up.cpp:1: user/ includes mfc/CWnd.h, above it"},
        {{"platform/user/Up.cpp", "#include \"./../../platform/mfc/CWnd.h\"\n"},
         "platform/user/Up.cpp:1: user/ includes ./../../platform/mfc/CWnd.h "
         "(platform/mfc/CWnd.h), "
         "above it"},
        {{"platform/null/Beside.cpp", "#include \"../qt/QtPeer.cpp\"\n"},
         "platform/null/Beside.cpp:1: null/ includes ../qt/QtPeer.cpp (platform/qt/QtPeer.cpp), "
         "beside it"},
        {{"platform/mfc/Top.cpp", "#include \"app/CApp.h\"\n"},
         "platform/mfc/Top.cpp:1: mfc/ includes app/CApp.h, the program above the platform"},
        {{"app/CDlg.cpp", "#include \"user/UserInternal.h\"\n"},
         "app/CDlg.cpp:1: includes user/UserInternal.h, kept by platform/user/ to itself"},
        {{"app/CDlg.cpp", "#include \"../platform/user/UserInternal.h\"\n"},
         "app/CDlg.cpp:1: includes ../platform/user/UserInternal.h (platform/user/UserInternal.h), "
         "kept by platform/user/ to itself"},
        {{"platform/mfc/CDlg.cpp", "#include \"user/UserInternal.h\"\n"},
         "platform/mfc/CDlg.cpp:1: includes user/UserInternal.h, kept by platform/user/ to itself"},
        {{"tests/mfc/CDlgTest.cpp", "#include <user/UserInternal.h>\n"},
         "tests/mfc/CDlgTest.cpp:1: includes user/UserInternal.h, kept by platform/user/ to "
         "itself"},
        {{"res/Dialog.cpp", "#include \"user/WindowCore.h\"\n"},
         "res/Dialog.cpp:1: res/ includes user/WindowCore.h, the core's own, not for the program"},
        {{"tools/data.cpp", "#include \"../platform/user/WindowCore.h\"\n"},
         "tools/data.cpp:1: tools/ includes ../platform/user/WindowCore.h "
         "(platform/user/WindowCore.h), the core's own, not for the program"},
        {{"platform/user/Paint.cpp", "#include <QPainter>\n"},
         "platform/user/Paint.cpp:1: includes Qt <QPainter> outside platform/qt"},
        {{"app/CDlg.cpp", "#  include <sys/stat.h>\n"},
         "app/CDlg.cpp:1: includes POSIX <sys/stat.h> above kernel/ and crt/"},
    };
    // Each case gets a tree of its own, since several of them use the same file name.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.path + ": " + c.file.text);
        test::ToolResult r = CheckTree({c.file});
        EXPECT_EQ(r.status, 1);
        // An exact match, so a second finding for the same include would fail here. Findings go to
        // standard output and the count to standard error.
        EXPECT_EQ(r.out, c.report + "\n");
        EXPECT_EQ(r.err, "check-layers: 1 include(s) break the layering\n");
    }
}

} // namespace
