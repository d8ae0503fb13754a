/*
 * Runs numbered chunks on worker threads while the calling thread takes the results in number
 * order. A worker claims the next chunk once its slot is free, works without the lock and marks
 * the chunk done. It can also hand over a partial result through hand, which blocks until the
 * caller has taken it. A refusal by take sets stop, which ends the claiming of chunks.
 */
#include "crt/ChunkPipeline.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace ce {

namespace {

// Marks a slot in which no chunk has finished yet; no chunk number can equal it, as each is below
// last.
constexpr std::size_t kNone = static_cast<std::size_t>(-1);

} // namespace

std::size_t ChunkPipeline::Run(std::size_t first, std::size_t last, unsigned threads,
                               std::size_t slots, const Work& work, const Take& take) {
    if (threads <= 1 || last - first <= 1) {
        for (std::size_t chunk = first; chunk < last; ++chunk) {
            bool stopped = false;
            const Hand hand = [&] {
                // After a refusal the short circuit keeps take from being called again, however
                // often work calls hand.
                stopped = stopped || !take(chunk, chunk % slots, true);
                return !stopped;
            };
            work(chunk, chunk % slots, hand);
            if (stopped || !take(chunk, chunk % slots, false)) {
                return chunk + 1;
            }
        }
        return last;
    }
    // Guards next, taken, stop, done and handing. It is released around work and take, so that
    // chunks can run side by side.
    std::mutex lock;
    // Workers wait for a free slot, the caller for the next chunk in order.
    std::condition_variable slotFree;
    std::condition_variable chunkDone;
    std::vector<std::size_t> done(slots, kNone);
    std::vector<char> handing(slots, 0);
    std::size_t next = first;
    std::size_t taken = first;
    bool stop = false;
    auto worker = [&] {
        std::unique_lock guard(lock);
        for (;;) {
            // Claimed chunks stay below taken + slots, so no two chunks in flight share a slot:
            // with 4 slots and taken at 6, chunks 6 to 9 use slots 2, 3, 0 and 1.
            slotFree.wait(guard, [&] { return stop || next == last || next < taken + slots; });
            if (stop || next == last) {
                return;
            }
            const std::size_t chunk = next++;
            const std::size_t slot = chunk % slots;
            const Hand hand = [&] {
                std::unique_lock handGuard(lock);
                handing[slot] = 1;
                // The caller waits only for the chunk at taken; for a later one it finds the flag
                // set when it gets there.
                if (chunk == taken) {
                    chunkDone.notify_one();
                }
                slotFree.wait(handGuard, [&] { return stop || !handing[slot]; });
                return !stop;
            };
            guard.unlock();
            work(chunk, slot, hand);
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
        const std::size_t slot = chunk % slots;
        std::unique_lock guard(lock);
        bool more = true;
        for (;;) {
            chunkDone.wait(guard, [&] { return done[slot] == chunk || handing[slot]; });
            if (!handing[slot]) {
                break;
            }
            guard.unlock();
            more = take(chunk, slot, true);
            guard.lock();
            // On a refusal the lock is held from here until stop is set, so the waiting worker
            // cannot see its flag cleared and take that for consent.
            handing[slot] = 0;
            if (!more) {
                break;
            }
            slotFree.notify_all();
        }
        if (more) {
            guard.unlock();
            more = take(chunk, slot, false);
            guard.lock();
        }
        taken = chunk + 1;
        if (!more) {
            stop = true;
            slotFree.notify_all();
        } else {
            slotFree.notify_one();
        }
        if (!more) {
            // The refused chunk counts as taken, so the result is the number after it, as in the
            // single-threaded path.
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
