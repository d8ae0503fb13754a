// The scan alone with a chosen chunk size and number of threads, rows as UTF-8 to a counter
// (best of N). Usage: ScanTuning DATA_FILE QUERY CHUNK_KB THREADS [RUNS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "kernel/CePath.h"
#include "kernel/Utf.h"
#include "lookup/CPostalScanner.h"

namespace {

// Adds up row sizes and keeps no text, so the scan pays next to nothing for its receiver.
struct CountBytes : CRowSink {
    CountBytes() : CRowSink(Form::Utf8) {}
    std::size_t bytes = 0;
    bool OnRow(const Text& code, const Text& address) override {
        // Each row counts two bytes more than its texts: a 7-byte code and a 20-byte address add
        // 29.
        bytes += code.utf8.size() + address.utf8.size() + 2;
        return true;
    }
};

} // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: ScanTuning DATA_FILE QUERY CHUNK_KB THREADS [RUNS]\n");
        return 64;
    }
    std::u16string path = ce::NativeToCePath(argv[1]);
    std::u16string query = ce::Utf8ToUtf16(argv[2]);
    CPostalScanner::Tuning tuning;
    // Shifting by 10 turns kilobytes into bytes, so an argument of 64 becomes 65536.
    tuning.chunkBytes = static_cast<std::size_t>(std::atoi(argv[3])) << 10;
    tuning.threads = static_cast<unsigned>(std::atoi(argv[4]));
    // At least one run is made, so the starting 1e300 is replaced by a measured time.
    int runs = argc > 5 ? std::max(1, std::atoi(argv[5])) : 10;
    CPostalScanner scanner(query.c_str());
    scanner.SetTuning(tuning);
    double best = 1e300;
    CountBytes counted;
    for (int i = 0; i < runs; ++i) {
        // Reset for each run, so the printed count is that of the last run and not a sum over the
        // runs.
        counted.bytes = 0;
        auto start = std::chrono::steady_clock::now();
        scanner.Scan(path.c_str(), counted);
        std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
    }
    std::printf("%8.2f ms  %zu bytes of rows, chunks of %s KB, %s threads\n", best, counted.bytes,
                argv[3], argv[4]);
    return 0;
}
