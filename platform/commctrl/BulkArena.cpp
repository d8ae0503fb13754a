#include "commctrl/BulkArena.h"

#include <cstdint>
#include <mutex>
#include <new>

#include "kernel/PageRegion.h"

namespace ce {

namespace {

constexpr std::size_t kRegion = static_cast<std::size_t>(1) << 21;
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
    auto* region = static_cast<char*>(PageRegion::MapAligned(kRegion));
    if (!region) {
        throw std::bad_alloc();
    }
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
            PageRegion::Unmap(g_current, kRegion);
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
        PageRegion::Unmap(region, kRegion);
    }
}

} // namespace ce
