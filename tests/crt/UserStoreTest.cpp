// Files of a program folder the user cannot write: written to the user's store, read from it
// when it holds them. Each case runs in a child as an ordinary user (nobody under root).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "crt/TestFiles.h"
#include "crt/WCrt.h"
#include "kernel/CePath.h"

namespace {

namespace fs = std::filesystem;

enum class Folder { Writable, ReadOnly };
enum class Store { Empty, Holds };
enum class Op { Read, Write };
enum class Where { Program, Store };

struct StoreCase;
std::string Describe(const StoreCase& c);

struct StoreCase {
    const char* file;
    Folder folder;
    Store store;
    Op op;
    // Read: whose copy came back; write: where the new text landed.
    Where where;
};

void PrintTo(const StoreCase& c, std::ostream* out) {
    *out << Describe(c);
}

// Per case: a program folder with the bundled files, and a home with the two store folders.
class UserStoreTest : public ::testing::TestWithParam<StoreCase> {
  protected:
    void SetUp() override {
        m_uid = geteuid() == 0 ? 65534 : geteuid();
        chmod(m_dir.Path().c_str(), 0755);
        fs::create_directories(m_dir.Path("prog"));
        fs::create_directories(m_dir.Path("home"));
        Own("home");
    }
    void TearDown() override { chmod(m_dir.Path("prog").c_str(), 0755); }

    std::string Path(const std::string& name) const { return m_dir.Path(name); }
    void Own(const std::string& name) const {
        if (geteuid() == 0) {
            ASSERT_EQ(chown(Path(name).c_str(), m_uid, m_uid), 0);
        }
    }
    // A file and its folders, the user's own; what lies in the program's folder is root's.
    void Put(const std::string& name, const std::string& bytes) const {
        fs::path relative(name);
        std::string sofar;
        for (auto part = relative.begin(); part != std::prev(relative.end()); ++part) {
            sofar += (sofar.empty() ? "" : "/") + part->string();
            fs::create_directories(Path(sofar));
            if (sofar != "prog" && !sofar.starts_with("prog/")) {
                Own(sofar);
            }
        }
        m_dir.Write(name, bytes);
        if (!name.starts_with("prog/")) {
            Own(name);
        }
    }
    // The program folder: the user's own install, or root's and read-only.
    void SetFolder(Folder folder) const {
        if (folder == Folder::Writable) {
            for (const auto& entry : fs::directory_iterator(Path("prog"))) {
                Own("prog/" + entry.path().filename().string());
            }
            Own("prog");
            chmod(Path("prog").c_str(), 0755);
        } else {
            chmod(Path("prog").c_str(), 0555);
        }
    }

    // Runs body as the user with the program in prog/ and the store's folders in home/.
    int AsUser(const std::function<int()>& body, const char* stateHome = nullptr) const {
        pid_t pid = fork();
        if (pid == 0) {
            if (geteuid() == 0 && (setgid(m_uid) != 0 || setuid(m_uid) != 0)) {
                _exit(100);
            }
            setenv("HOME", Path("home").c_str(), 1);
            setenv("XDG_STATE_HOME", stateHome ? stateHome : Path("home/state").c_str(), 1);
            setenv("XDG_DATA_HOME", Path("home/data").c_str(), 1);
            ce::SetModulePathForTest(Path("prog/posvia"));
            _exit(body());
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 200;
    }

    std::u16string CePath(const std::string& name) const { return m_dir.CePath(name); }

    test::TempDir m_dir;
    uid_t m_uid = 0;
};

// The first line of a file opened as the program opens it; "" when it does not open.
std::string FirstLine(const std::u16string& path) {
    FILE* f = _wfopen(path.c_str(), u"r");
    if (!f) {
        return "";
    }
    WCHAR line[81] = {};
    fgetws(line, 80, f);
    fclose(f);
    return ce::Utf16ToUtf8(line);
}

std::string StoreOf(const std::string& file) {
    return file == std::string("posvia.csv") ? "home/data/posvia/" : "home/state/posvia/";
}

TEST_P(UserStoreTest, FollowsTheRule) {
    const StoreCase& c = GetParam();
    const std::string file = c.file;
    const std::string stored = StoreOf(file) + file;
    Put("prog/" + file, "bundled\n");
    if (c.store == Store::Holds) {
        Put(stored, "mine\n");
    }
    SetFolder(c.folder);
    const std::u16string programPath = CePath("prog/" + file);
    if (c.op == Op::Read) {
        int got = AsUser([&] {
            std::string line = FirstLine(programPath);
            return line == "bundled\n" ? 10 : line == "mine\n" ? 11 : 12;
        });
        EXPECT_EQ(got, c.where == Where::Program ? 10 : 11);
        return;
    }
    ASSERT_EQ(AsUser([&] { return test::Save(programPath, u"역삼\n") ? 0 : 1; }), 0);
    const std::string programNow = test::ReadBytes(Path("prog/" + file));
    if (c.where == Where::Program) {
        EXPECT_EQ(programNow, "역삼\n");
        // Nothing goes to the store, not even its folder.
        EXPECT_EQ(fs::exists(Path(StoreOf(file))), c.store == Store::Holds);
        if (c.store == Store::Holds) {
            EXPECT_EQ(test::ReadBytes(Path(stored)), "mine\n");
        }
        return;
    }
    EXPECT_EQ(programNow, "bundled\n");
    EXPECT_EQ(test::ReadBytes(Path(stored)), "역삼\n");
    struct stat st {};
    ASSERT_EQ(stat(Path(StoreOf(file)).c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, m_uid);
    if (c.store == Store::Empty) {
        EXPECT_EQ(st.st_mode & 07777, 0700u);
    }
    // What was written is what the next start reads.
    EXPECT_EQ(AsUser([&] { return FirstLine(programPath) == "역삼\n" ? 0 : 1; }), 0);
}

constexpr StoreCase kCases[] = {
    {"posvialist.txt", Folder::Writable, Store::Empty, Op::Read, Where::Program},
    {"posvialist.txt", Folder::Writable, Store::Holds, Op::Read, Where::Program},
    {"posvialist.txt", Folder::Writable, Store::Empty, Op::Write, Where::Program},
    {"posvialist.txt", Folder::Writable, Store::Holds, Op::Write, Where::Program},
    {"posvialist.txt", Folder::ReadOnly, Store::Empty, Op::Read, Where::Program},
    {"posvialist.txt", Folder::ReadOnly, Store::Holds, Op::Read, Where::Store},
    {"posvialist.txt", Folder::ReadOnly, Store::Empty, Op::Write, Where::Store},
    {"posvialist.txt", Folder::ReadOnly, Store::Holds, Op::Write, Where::Store},
    {"posvia.csv", Folder::Writable, Store::Holds, Op::Read, Where::Program},
    {"posvia.csv", Folder::Writable, Store::Empty, Op::Write, Where::Program},
    {"posvia.csv", Folder::ReadOnly, Store::Empty, Op::Read, Where::Program},
    {"posvia.csv", Folder::ReadOnly, Store::Holds, Op::Read, Where::Store},
    {"posvia.csv", Folder::ReadOnly, Store::Empty, Op::Write, Where::Store},
    {"posvia.csv", Folder::ReadOnly, Store::Holds, Op::Write, Where::Store},
};

std::string Describe(const StoreCase& c) {
    std::string name = std::string(c.file) == "posvia.csv" ? "Data" : "History";
    name += c.folder == Folder::Writable ? "WritableFolder" : "ReadOnlyFolder";
    name += c.store == Store::Holds ? "StoreHolds" : "StoreEmpty";
    name += c.op == Op::Read ? "Read" : "Write";
    return name;
}

std::string CaseName(const ::testing::TestParamInfo<StoreCase>& info) {
    return Describe(info.param);
}

INSTANTIATE_TEST_SUITE_P(Rule, UserStoreTest, ::testing::ValuesIn(kCases), CaseName);

// Only files directly in the program's folder have a store: one elsewhere, even beside it in
// a read-only folder of its own, fails to be written as before and makes no store.
TEST_F(UserStoreTest, OtherFoldersAreLeftAlone) {
    Put("prog/sub/posvialist.txt", "bundled\n");
    chmod(Path("prog/sub/posvialist.txt").c_str(), 0444);
    SetFolder(Folder::ReadOnly);
    chmod(Path("prog/sub").c_str(), 0555);
    EXPECT_EQ(AsUser([&] { return test::Save(CePath("prog/sub/posvialist.txt"), u"x\n") ? 0 : 1; }),
              1);
    EXPECT_EQ(test::ReadBytes(Path("prog/sub/posvialist.txt")), "bundled\n");
    EXPECT_FALSE(fs::exists(Path("home/state")));
    chmod(Path("prog/sub").c_str(), 0755);
}

// A relative XDG_STATE_HOME does not count: the store is ~/.local/state/posvia.
TEST_F(UserStoreTest, ARelativeBaseFolderFallsBackToTheHome) {
    Put("prog/posvialist.txt", "bundled\n");
    SetFolder(Folder::ReadOnly);
    ASSERT_EQ(AsUser([&] { return test::Save(CePath("prog/posvialist.txt"), u"역삼\n") ? 0 : 1; },
                     "relative/state"),
              0);
    EXPECT_EQ(test::ReadBytes(Path("home/.local/state/posvia/posvialist.txt")), "역삼\n");
    EXPECT_EQ(test::ReadBytes(Path("prog/posvialist.txt")), "bundled\n");
}

// A store folder that is not the user's own is neither read nor written.
TEST_F(UserStoreTest, AFolderOfAnotherUserIsNotTheStore) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root to make a folder owned by another user";
    }
    Put("prog/posvialist.txt", "bundled\n");
    Put("home/state/posvia/posvialist.txt", "theirs\n");
    ASSERT_EQ(chown(Path("home/state/posvia").c_str(), 0, 0), 0);
    SetFolder(Folder::ReadOnly);
    EXPECT_EQ(
        AsUser([&] { return FirstLine(CePath("prog/posvialist.txt")) == "bundled\n" ? 0 : 1; }), 0);
    EXPECT_EQ(AsUser([&] { return test::Save(CePath("prog/posvialist.txt"), u"x\n") ? 0 : 1; }), 1);
    EXPECT_EQ(test::ReadBytes(Path("home/state/posvia/posvialist.txt")), "theirs\n");
}

} // namespace
