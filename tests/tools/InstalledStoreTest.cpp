// The companions in a program folder their user cannot write, as a system install is: current
// codes from posvia-data go to that user's store, and only that user's posvia-find sees them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "crt/TestFiles.h"
#include "support/ToolRun.h"

namespace {

namespace fs = std::filesystem;

// Lays out one temporary folder with the program files in lib and two separate homes, a and b, so
// that a store written for one can be told from the other's.
class InstalledStore : public ::testing::Test {
  protected:
    void SetUp() override {
        // Under root the tools run as user 65534, who must be able to pass through this folder to
        // reach lib and the homes.
        chmod(m_dir.Path().c_str(), 0755);
        fs::create_directories(m_dir.Path("lib"));
        for (const char* tool : {"posvia-find", "posvia-data"}) {
            fs::copy_file(POSVIA_BUILD_DIR "/" + std::string(tool), m_dir.Path("lib/") + tool);
        }
        fs::copy_file(POSVIA_BUILD_DIR "/posvia.csv", m_dir.Path("lib/posvia.csv"));
        // Must follow the copies, since an ordinary user can add no files to the folder once it is
        // 0555.
        chmod(m_dir.Path("lib").c_str(), 0555);
        for (const char* home : {"a", "b"}) {
            fs::create_directories(m_dir.Path(home));
            // Homes made by root would not be writable for user 65534, and the store could not be
            // created in them.
            if (geteuid() == 0) {
                chown(m_dir.Path(home).c_str(), 65534, 65534);
            }
        }
    }
    // An ordinary user cannot delete entries from a folder without write permission, so it is
    // given back before cleanup.
    void TearDown() override { chmod(m_dir.Path("lib").c_str(), 0755); }

    // A companion run as the user whose home is home (nobody under root), from the folder.
    test::ToolResult Run(const std::string& home, const std::string& tool,
                         std::vector<std::string> args) const {
        std::vector<std::string> command;
        // Root ignores the 0555 mode, so the tool has to run under another id for the folder to
        // count as unwritable. The command then becomes setpriv, its options, env and the tool;
        // otherwise env is itself the program started.
        if (geteuid() == 0) {
            command = {"--reuid=65534", "--regid=65534", "--clear-groups", "env"};
        }
        // Both XDG variables are unset so that the caller's own settings cannot lead the tool away
        // from the home given here.
        command.insert(command.end(), {"-u", "XDG_DATA_HOME", "-u", "XDG_STATE_HOME",
                                       "HOME=" + m_dir.Path(home), m_dir.Path("lib/") + tool});
        command.insert(command.end(), args.begin(), args.end());
        return test::RunTool(geteuid() == 0 ? "setpriv" : "env", command, m_dir.Path());
    }

    test::TempDir m_dir;
};

TEST_F(InstalledStore, CurrentCodesGoToTheUsersStoreAndStayThere) {
    const std::string bundled = test::ReadBytes(m_dir.Path("lib/posvia.csv"));
    const std::string stored = m_dir.Path("a/.local/share/posvia/posvia.csv");

    // Taken before any store exists, this is the answer from the bundled table, and the last step
    // compares against it.
    test::ToolResult before = Run("a", "posvia-find", {"역삼1"});
    ASSERT_EQ(before.status, 0) << before.err;
    EXPECT_EQ(before.out.rfind("135-", 0), 0u) << before.out;

    test::ToolResult data = Run("a", "posvia-data", {POSVIA_TEST_DATA "/range.txt"});
    ASSERT_EQ(data.status, 0) << data.err;
    EXPECT_NE(data.err.find(stored + ":"), std::string::npos) << data.err;
    // The bundled table must stay byte for byte the same, with no temporary file left beside it.
    EXPECT_EQ(test::ReadBytes(m_dir.Path("lib/posvia.csv")), bundled);
    EXPECT_FALSE(fs::exists(m_dir.Path("lib/.posvia.csv.tmp")));

    test::ToolResult after = Run("a", "posvia-find", {"역삼1동"});
    ASSERT_EQ(after.status, 0) << after.err;
    EXPECT_EQ(after.out.rfind("06", 0), 0u) << after.out;
    EXPECT_EQ(after.out.find("135-"), std::string::npos) << after.out;
    // Its messages name the file it read.
    test::ToolResult none = Run("a", "posvia-find", {"없는동"});
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.err.rfind("posvia-find: " + stored + ": ", 0), 0u) << none.err;

    // Home b has no store, so its output must equal the first answer even though a's has changed.
    test::ToolResult other = Run("b", "posvia-find", {"역삼1"});
    ASSERT_EQ(other.status, 0) << other.err;
    EXPECT_EQ(other.out, before.out);
}

} // namespace
