/*
 * Workers claim chunk numbers in rising order and work on them unlocked, while the calling thread
 * takes the results strictly in that order. A chunk may go over in parts: its worker raises
 * handing and sleeps until the part is taken or the run stops, and done marks the rest as ready.
 * The state they share changes under one lock, with one condition to wake the workers and one for
 * the caller. A refusal by take or an exception sets stop, and the workers are joined before Run
 * returns or throws.
 */
#include "lookup/scan/ChunkPipeline.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// The same exchange on one thread: hand calls take at once, and a refusal is remembered so that
// take is not called again. The refused chunk counts as taken, hence chunk + 1.
std::size_t RunAlone(std::size_t first, std::size_t last, std::size_t slots,
                     const ChunkPipeline::Work& work, const ChunkPipeline::Take& take) {
    for (std::size_t chunk = first; chunk < last; ++chunk) {
        bool stopped = false;
        const ChunkPipeline::Hand hand = [&] {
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

// What the workers and the caller share, under one lock.
struct Shared {
    std::mutex lock;
    // Workers wait for a free slot, the caller for the next chunk in order.
    std::condition_variable slotFree;
    std::condition_variable chunkDone;
    // The number of the last chunk finished in each slot; as a number rather than a flag it needs
    // no reset when the slot is used again.
    std::vector<std::size_t> done;
    std::vector<char> handing;
    std::size_t next = 0;
    std::size_t taken = 0;
    bool stop = false;
    std::exception_ptr failure;

    // Ends the run for everyone; the first failure is the one the caller gets.
    void Stop(std::exception_ptr error = nullptr) {
        if (error && !failure) {
            failure = error;
        }
        stop = true;
        slotFree.notify_all();
        chunkDone.notify_all();
    }
};

} // namespace

std::size_t ChunkPipeline::Run(std::size_t first, std::size_t last, unsigned threads,
                               std::size_t slots, const Work& work, const Take& take) {
    // slots must not be 0, since chunk % slots picks the slot; an empty range returns last at
    // once.
    if (threads <= 1 || last - first <= 1) {
        return RunAlone(first, last, slots, work, take);
    }
    Shared shared;
    shared.done.assign(slots, kNone);
    shared.handing.assign(slots, 0);
    shared.next = first;
    shared.taken = first;
    auto worker = [&] {
        std::unique_lock guard(shared.lock);
        for (;;) {
            shared.slotFree.wait(guard, [&] {
                // With 4 slots and taken at 5, chunks 5 to 8 may start; 9 would share slot 1 with
                // 5 and waits.
                return shared.stop || shared.next == last || shared.next < shared.taken + slots;
            });
            if (shared.stop || shared.next == last) {
                return;
            }
            const std::size_t chunk = shared.next++;
            const std::size_t slot = chunk % slots;
            const Hand hand = [&] {
                std::unique_lock handGuard(shared.lock);
                shared.handing[slot] = 1;
                // The caller waits only for the chunk numbered taken; a later one is noticed in
                // its turn, as wait tests its condition before sleeping.
                if (chunk == shared.taken) {
                    shared.chunkDone.notify_all();
                }
                shared.slotFree.wait(handGuard,
                                     [&] { return shared.stop || !shared.handing[slot]; });
                return !shared.stop;
            };
            // hand takes this lock itself, so work must run without it.
            guard.unlock();
            std::exception_ptr error;
            try {
                work(chunk, slot, hand);
            } catch (...) {
                // An exception leaving a thread's function would end the program, so it is carried
                // to the caller.
                error = std::current_exception();
            }
            guard.lock();
            if (error) {
                shared.Stop(error);
                return;
            }
            shared.done[slot] = chunk;
            if (chunk == shared.taken) {
                shared.chunkDone.notify_all();
            }
        }
    };
    std::vector<std::thread> pool;
    try {
        for (unsigned i = 0; i < threads && i < last - first; ++i) {
            pool.emplace_back(worker);
        }
    } catch (const std::system_error&) {
        // The system gives no more threads: the ones that started do the work.
    }
    if (pool.empty()) {
        return RunAlone(first, last, slots, work, take);
    }
    std::size_t chunk = first;
    std::exception_ptr failure;
    try {
        for (; chunk < last; ++chunk) {
            const std::size_t slot = chunk % slots;
            std::unique_lock guard(shared.lock);
            bool more = true;
            for (;;) {
                shared.chunkDone.wait(guard, [&] {
                    return shared.stop || shared.done[slot] == chunk || shared.handing[slot];
                });
                if (shared.stop || !shared.handing[slot]) {
                    break;
                }
                // Unlocked, so other workers can claim and finish chunks while take runs.
                guard.unlock();
                more = take(chunk, slot, true);
                guard.lock();
                shared.handing[slot] = 0;
                if (!more) {
                    break;
                }
                shared.slotFree.notify_all();
            }
            if (shared.stop) {
                break;
            }
            if (more) {
                guard.unlock();
                more = take(chunk, slot, false);
                guard.lock();
            }
            shared.taken = chunk + 1;
            if (!more) {
                shared.Stop();
                // The break skips the loop's own step, so the refused chunk is counted here.
                ++chunk;
                break;
            }
            shared.slotFree.notify_all();
        }
    } catch (...) {
        failure = std::current_exception();
    }
    {
        std::lock_guard guard(shared.lock);
        // Must come before the joins: after an exception from take, workers waiting for a slot or
        // in hand would otherwise never wake.
        shared.Stop(failure);
        failure = shared.failure;
    }
    for (auto& thread : pool) {
        thread.join();
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
    return chunk;
}
