// Memory for the blocks of large lists, carved from 2 MB regions the kernel may back with huge
// pages: filling a list of many rows then takes a few page faults instead of one per 4 KB.
#pragma once

#include <cstddef>

namespace ce {

class BulkArena {
  public:
    // Blocks are 64-byte aligned; Free takes the size that was asked for.
    static void* Allocate(std::size_t bytes);
    static void Free(void* block, std::size_t bytes) noexcept;
};

// A unique_ptr deleter for a block of a known size.
template <class T> struct BulkDelete {
    std::size_t count = 0;
    void operator()(T* block) const noexcept { BulkArena::Free(block, count * sizeof(T)); }
};

} // namespace ce
