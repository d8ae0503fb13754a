/*
 * Checks the Win32 local and global heap calls through handles alone: allocation, size, locking,
 * release and the last error. Both kinds of block share one set of rules, so a global handle can
 * be measured with the local size call.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "kernel/WinBase.h"

namespace {

TEST(LocalMemoryTest, BlocksAreFixedSizedAndFreedOnce) {
    HLOCAL zeroed = LocalAlloc(LPTR, 6);
    ASSERT_NE(zeroed, nullptr);
    EXPECT_EQ(LocalSize(zeroed), 6u);
    EXPECT_EQ(LocalLock(zeroed), zeroed);
    EXPECT_EQ(std::memcmp(zeroed, "\0\0\0\0\0\0", 6), 0);
    // FALSE here means no lock is left, not a failure; the ERROR_SUCCESS read next tells the two
    // apart.
    EXPECT_FALSE(LocalUnlock(zeroed));
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);

    // Global blocks are local ones, and a moveable block stays where it is.
    HGLOBAL moveable = GlobalAlloc(GHND, 4);
    ASSERT_NE(moveable, nullptr);
    EXPECT_EQ(GlobalLock(moveable), moveable);
    EXPECT_EQ(GlobalLock(moveable), moveable);
    // Two locks need two unlocks: the first leaves one and answers TRUE.
    EXPECT_TRUE(GlobalUnlock(moveable));
    EXPECT_FALSE(GlobalUnlock(moveable));
    EXPECT_EQ(LocalSize(moveable), 4u);
    EXPECT_EQ(GlobalFree(moveable), nullptr);

    EXPECT_EQ(LocalFree(zeroed), nullptr);
    // A freed or foreign handle is refused, not freed again.
    int local = 0;
    for (HLOCAL stale : {zeroed, static_cast<HLOCAL>(&local)}) {
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(LocalFree(stale), stale);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
        EXPECT_EQ(LocalLock(stale), nullptr);
        EXPECT_EQ(LocalSize(stale), 0u);
    }
    EXPECT_EQ(LocalFree(nullptr), nullptr);
}

TEST(LocalMemoryTest, UnknownFlagsAndEmptyBlocks) {
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(LocalAlloc(0x8000, 4), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    HLOCAL empty = LocalAlloc(LMEM_FIXED, 0);
    HLOCAL other = LocalAlloc(LMEM_FIXED, 0);
    ASSERT_NE(empty, nullptr);
    // Even zero-byte blocks need distinct handles, or the second free would hit a released one.
    EXPECT_NE(empty, other);
    EXPECT_EQ(LocalSize(empty), 0u);
    EXPECT_EQ(LocalFree(empty), nullptr);
    EXPECT_EQ(LocalFree(other), nullptr);
}

} // namespace
