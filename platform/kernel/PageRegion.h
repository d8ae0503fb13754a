// Anonymous memory straight from the kernel, in regions aligned to their own size, which the
// kernel is asked to back with huge pages.
#pragma once

#include <cstddef>

namespace ce {

class PageRegion {
  public:
    // size: a power of two, a multiple of the page size. NULL when the kernel has none to give.
    static void* MapAligned(std::size_t size);
    // Gives back a region from MapAligned, or the pages of any part of one.
    static void Unmap(void* region, std::size_t size) noexcept;
};

} // namespace ce
