// The chunk pipeline when the system refuses threads and when a chunk throws: the run goes on
// with what it has, or ends and hands the exception to its caller, and never ends the process.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "crt/TestFiles.h"
#include "lookup/CPostalScanner.h"
#include "lookup/scan/ChunkPipeline.h"

namespace {

// The chunks taken, in the order they were; `throwAt` makes that chunk's work throw.
std::vector<std::size_t> RunChunks(unsigned threads, std::size_t throwAt = 1000) {
    std::vector<std::size_t> taken;
    ChunkPipeline::Run(
        0, 40, threads, threads + 2,
        [&](std::size_t chunk, std::size_t, const ChunkPipeline::Hand& hand) {
            if (chunk == throwAt) {
                throw std::runtime_error("chunk " + std::to_string(chunk));
            }
            if (chunk % 7 == 0) {
                hand();
            }
        },
        [&](std::size_t chunk, std::size_t, bool part) {
            if (!part) {
                taken.push_back(chunk);
            }
            return true;
        });
    return taken;
}

std::vector<std::size_t> AllChunks() {
    std::vector<std::size_t> all;
    for (std::size_t i = 0; i < 40; ++i) {
        all.push_back(i);
    }
    return all;
}

TEST(ChunkPipeline, AChunkThatThrowsStopsTheRunAndReachesTheCaller) {
    for (unsigned threads : {1u, 3u}) {
        try {
            RunChunks(threads, 13);
            ADD_FAILURE() << "no exception, " << threads << " threads";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "chunk 13");
        }
    }
    // A take that throws ends the workers before the exception goes on.
    EXPECT_THROW(ChunkPipeline::Run(
                     0, 40, 3, 5, [](std::size_t, std::size_t, const ChunkPipeline::Hand&) {},
                     [](std::size_t chunk, std::size_t, bool) {
                         if (chunk == 5) {
                             throw std::logic_error("take");
                         }
                         return true;
                     }),
                 std::logic_error);
}

struct CountRows : CRowSink {
    CountRows() : CRowSink(Form::Utf8) {}
    std::size_t rows = 0;
    bool OnRow(const Text&, const Text&) override {
        if (++rows == 100 && throwing) {
            throw std::runtime_error("sink");
        }
        return true;
    }
    bool throwing = false;
};

TEST(ChunkPipeline, AScanReportsWhatThrewAndKeepsItsRows) {
    test::TempDir dir;
    std::string text;
    for (int i = 0; i < 2000; ++i) {
        text += "135-" + std::to_string(100 + i % 900) + ",서울,강남구,역삼동,x\n";
    }
    dir.Write("posvia.csv", text);
    for (unsigned threads : {1u, 3u}) {
        CPostalScanner scanner(u"역삼");
        scanner.SetTuning({4096, threads});
        CountRows rows;
        rows.throwing = true;
        const CPostalScanner::Result result = scanner.Scan(dir.CePath("posvia.csv").c_str(), rows);
        EXPECT_TRUE(result.opened);
        EXPECT_EQ(result.problem, "sink");
        EXPECT_EQ(rows.rows, 100u);
    }
}

// In a child with a limit on its user's threads: as root a user of its own, so the count is
// its own. Exits 0 when the run took every chunk in order and the scan found every row.
int ChildUnderThreadLimit(rlim_t limit, const std::u16string& path, std::size_t expectedRows) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (geteuid() == 0 && (setgid(54321) != 0 || setuid(54321) != 0)) {
            _exit(3);
        }
        const rlimit nproc{limit, limit};
        if (setrlimit(RLIMIT_NPROC, &nproc) != 0) {
            _exit(4);
        }
        if (RunChunks(6) != AllChunks()) {
            _exit(5);
        }
        CPostalScanner scanner(u"역삼");
        scanner.SetTuning({4096, 6});
        CountRows rows;
        const CPostalScanner::Result result = scanner.Scan(path.c_str(), rows);
        _exit(result.opened && result.problem.empty() && rows.rows == expectedRows ? 0 : 6);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(ChunkPipeline, ThreadsTheSystemRefusesLeaveTheWorkToTheOthers) {
    test::TempDir dir;
    std::string text;
    for (int i = 0; i < 3000; ++i) {
        text += "135-" + std::to_string(100 + i % 900) + ",서울,강남구," +
                (i % 3 ? "역삼동" : "개포동") + ",x\n";
    }
    dir.Write("posvia.csv", text);
    std::filesystem::permissions(dir.Path(), std::filesystem::perms::all);
    CountRows all;
    CPostalScanner(u"역삼").Scan(dir.CePath("posvia.csv").c_str(), all);
    ASSERT_EQ(all.rows, 2000u);
    // No thread at all, and (where a user of its own counts alone) one beside the caller.
    EXPECT_EQ(ChildUnderThreadLimit(0, dir.CePath("posvia.csv"), all.rows), 0);
    if (geteuid() == 0) {
        EXPECT_EQ(ChildUnderThreadLimit(2, dir.CePath("posvia.csv"), all.rows), 0);
    }
}

} // namespace
