#include "crt/ChunkPipeline.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace ce {

namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

} // namespace

std::size_t ChunkPipeline::Run(std::size_t first, std::size_t last, unsigned threads,
                               std::size_t slots, const Work& work, const Take& take) {
    if (threads <= 1 || last - first <= 1) {
        for (std::size_t chunk = first; chunk < last; ++chunk) {
            work(chunk, chunk % slots);
            if (!take(chunk, chunk % slots)) {
                return chunk + 1;
            }
        }
        return last;
    }
    std::mutex lock;
    // Workers wait for a free slot, the caller for the next chunk in order.
    std::condition_variable slotFree;
    std::condition_variable chunkDone;
    std::vector<std::size_t> done(slots, kNone);
    std::size_t next = first;
    std::size_t taken = first;
    bool stop = false;
    auto worker = [&] {
        std::unique_lock guard(lock);
        for (;;) {
            slotFree.wait(guard, [&] { return stop || next == last || next < taken + slots; });
            if (stop || next == last) {
                return;
            }
            const std::size_t chunk = next++;
            guard.unlock();
            work(chunk, chunk % slots);
            guard.lock();
            done[chunk % slots] = chunk;
            if (chunk == taken) {
                chunkDone.notify_one();
            }
        }
    };
    std::vector<std::thread> pool;
    for (unsigned i = 0; i < threads && i < last - first; ++i) {
        pool.emplace_back(worker);
    }
    std::size_t chunk = first;
    for (; chunk < last; ++chunk) {
        std::unique_lock guard(lock);
        chunkDone.wait(guard, [&] { return done[chunk % slots] == chunk; });
        guard.unlock();
        const bool more = take(chunk, chunk % slots);
        guard.lock();
        taken = chunk + 1;
        if (!more) {
            stop = true;
            slotFree.notify_all();
        } else {
            slotFree.notify_one();
        }
        if (!more) {
            ++chunk;
            break;
        }
    }
    for (auto& thread : pool) {
        thread.join();
    }
    return chunk;
}

} // namespace ce
