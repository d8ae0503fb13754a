/*
 * Hands out plain C heap blocks and keeps a table of the live ones, keyed by address, under one
 * mutex. LocalAlloc adds an entry, LocalFree removes it, and the size and lock calls look it up
 * first, so an unknown handle sets an error and its memory is never touched. The Global functions
 * forward to the Local ones and share the same table.
 */
#include "kernel/LocalMemory.h"

#include <cstdlib>
#include <mutex>
#include <unordered_map>

#include "kernel/WinBase.h"

namespace {

struct Block {
    std::size_t size;
    int locks;
};

// Every live block, so that a stale or foreign handle is refused instead of freed.
struct Blocks {
    std::mutex mutex;
    std::unordered_map<void*, Block> live;
};

// Allocated once and never deleted, so the table still works for calls made while static objects
// are being destroyed.
Blocks& AllBlocks() {
    static Blocks* blocks = new Blocks();
    return *blocks;
}

Block* Find(Blocks& blocks, HLOCAL mem) {
    auto it = blocks.live.find(mem);
    return it == blocks.live.end() ? nullptr : &it->second;
}

} // namespace

HLOCAL LocalAlloc(UINT flags, std::size_t bytes) {
    if ((flags & ~(LMEM_MOVEABLE | LMEM_ZEROINIT)) != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // A zero-byte block still has an address of its own.
    void* mem = (flags & LMEM_ZEROINIT) ? std::calloc(bytes ? bytes : 1, 1)
                                        : std::malloc(bytes ? bytes : 1);
    if (mem == nullptr) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    Blocks& blocks = AllBlocks();
    std::lock_guard<std::mutex> lock(blocks.mutex);
    blocks.live[mem] = Block{bytes, 0};
    return mem;
}

HLOCAL LocalFree(HLOCAL mem) {
    if (mem == nullptr) {
        return nullptr;
    }
    Blocks& blocks = AllBlocks();
    std::lock_guard<std::mutex> lock(blocks.mutex);
    // Erased under the lock before the memory is freed: an address that malloc hands out again
    // can't lose its new entry. The lock count isn't consulted.
    if (blocks.live.erase(mem) == 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return mem;
    }
    std::free(mem);
    return nullptr;
}

std::size_t LocalSize(HLOCAL mem) {
    Blocks& blocks = AllBlocks();
    std::lock_guard<std::mutex> lock(blocks.mutex);
    const Block* block = Find(blocks, mem);
    // A zero-byte block also reports 0, but leaves the last error as it was.
    if (block == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return block->size;
}

LPVOID LocalLock(HLOCAL mem) {
    Blocks& blocks = AllBlocks();
    std::lock_guard<std::mutex> lock(blocks.mutex);
    Block* block = Find(blocks, mem);
    if (block == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    ++block->locks;
    return mem;
}

BOOL LocalUnlock(HLOCAL mem) {
    Blocks& blocks = AllBlocks();
    std::lock_guard<std::mutex> lock(blocks.mutex);
    Block* block = Find(blocks, mem);
    if (block == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // The count stops at 0. After two locks the first unlock gives 2 to 1 and TRUE, the second 1
    // to 0 and FALSE.
    if (block->locks > 0) {
        --block->locks;
    }
    if (block->locks == 0) {
        SetLastError(ERROR_SUCCESS);
        return FALSE;
    }
    return TRUE;
}

HGLOBAL GlobalAlloc(UINT flags, std::size_t bytes) {
    return LocalAlloc(flags, bytes);
}

HGLOBAL GlobalFree(HGLOBAL mem) {
    return LocalFree(mem);
}

LPVOID GlobalLock(HGLOBAL mem) {
    return LocalLock(mem);
}

BOOL GlobalUnlock(HGLOBAL mem) {
    return LocalUnlock(mem);
}
