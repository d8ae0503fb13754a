/*
 * Gets aligned regions by mapping too much and unmapping the unaligned ends.
 */
#include "kernel/PageRegion.h"

#include <cstdint>
#include <sys/mman.h>

namespace ce {

void* PageRegion::MapAligned(std::size_t size) {
    // Twice the size, so an aligned region lies inside; the rest goes back.
    void* mapped =
        mmap(nullptr, 2 * size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) {
        return nullptr;
    }
    auto* start = static_cast<char*>(mapped);
    const auto address = reinterpret_cast<std::uintptr_t>(start);
    // Rounds up to a multiple of size: with size 0x200000 and a mapping at 0x10100000 the region
    // starts at 0x10200000, and 0x100000 bytes go back at each end.
    auto* region = reinterpret_cast<char*>((address + size - 1) & ~(size - 1));
    if (region > start) {
        munmap(start, static_cast<std::size_t>(region - start));
    }
    char* tail = region + size;
    if (tail < start + 2 * size) {
        munmap(tail, static_cast<std::size_t>(start + 2 * size - tail));
    }
    // Only a hint; the region works with ordinary pages too.
    madvise(region, size, MADV_HUGEPAGE);
    return region;
}

void PageRegion::Unmap(void* region, std::size_t size) noexcept {
    munmap(region, size);
}

} // namespace ce
