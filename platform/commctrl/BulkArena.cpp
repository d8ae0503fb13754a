#include "commctrl/BulkArena.h"

#include <cstdint>
#include <mutex>
#include <new>
#include <sys/mman.h>

namespace ce {

namespace {

constexpr std::size_t kRegion = std::size_t(1) << 21;
constexpr std::size_t kAlign = 64;
// Larger blocks come from the heap, so one block never keeps a region alive alone.
constexpr std::size_t kLargest = kRegion / 8;

// The first line of each region; its blocks follow.
struct Header {
    std::size_t live = 0;
};

std::size_t Rounded(std::size_t bytes) {
    return (bytes + kAlign - 1) & ~(kAlign - 1);
}

std::mutex g_lock;
char* g_current = nullptr; // the region blocks are taken from
std::size_t g_next = 0;    // offset of the next block in it

char* MapRegion() {
    // Twice the size, so a 2 MB-aligned region lies inside; the rest goes back.
    void* mapped =
        mmap(nullptr, 2 * kRegion, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) {
        throw std::bad_alloc();
    }
    auto* start = static_cast<char*>(mapped);
    const auto address = reinterpret_cast<std::uintptr_t>(start);
    auto* region = reinterpret_cast<char*>((address + kRegion - 1) & ~(kRegion - 1));
    if (region > start) {
        munmap(start, static_cast<std::size_t>(region - start));
    }
    char* tail = region + kRegion;
    if (tail < start + 2 * kRegion) {
        munmap(tail, static_cast<std::size_t>(start + 2 * kRegion - tail));
    }
    madvise(region, kRegion, MADV_HUGEPAGE);
    new (region) Header;
    return region;
}

Header& HeaderOf(char* region) {
    return *reinterpret_cast<Header*>(region);
}

} // namespace

void* BulkArena::Allocate(std::size_t bytes) {
    const std::size_t size = Rounded(bytes == 0 ? 1 : bytes);
    if (size > kLargest) {
        return ::operator new(size, std::align_val_t(kAlign));
    }
    std::lock_guard<std::mutex> hold(g_lock);
    if (!g_current || g_next + size > kRegion) {
        char* region = MapRegion();
        if (g_current && HeaderOf(g_current).live == 0) {
            munmap(g_current, kRegion);
        }
        g_current = region;
        g_next = kAlign;
    }
    char* block = g_current + g_next;
    g_next += size;
    ++HeaderOf(g_current).live;
    return block;
}

void BulkArena::Free(void* block, std::size_t bytes) noexcept {
    if (!block) {
        return;
    }
    const std::size_t size = Rounded(bytes == 0 ? 1 : bytes);
    if (size > kLargest) {
        ::operator delete(block, std::align_val_t(kAlign));
        return;
    }
    auto* region =
        reinterpret_cast<char*>(reinterpret_cast<std::uintptr_t>(block) & ~(kRegion - 1));
    std::lock_guard<std::mutex> hold(g_lock);
    if (--HeaderOf(region).live != 0) {
        return;
    }
    if (region == g_current) {
        // Its pages stay mapped for the next blocks.
        g_next = kAlign;
    } else {
        munmap(region, kRegion);
    }
}

} // namespace ce
