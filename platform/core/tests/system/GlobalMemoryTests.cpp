// Global memory blocks: zeroed contents, counted locks, and checked handles after free.
#include "platform/core/GlobalMemory.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(GlobalMemoryTest, BlockIsZeroedKeepsItsAddressAndCountsLocks)
{
    // GHND combines GMEM_MOVEABLE with GMEM_ZEROINIT, so the zero check below tests a request made
    // here, not luck with fresh memory.
    HGLOBAL block = GlobalAlloc(GHND, 16);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(GlobalSize(block), 16u);
    auto* first = static_cast<unsigned char*>(GlobalLock(block));
    ASSERT_NE(first, nullptr);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(first[i], 0) << i;
    std::memcpy(first, "0123456789abcdef", 16);
    EXPECT_EQ(GlobalLock(block), first);

    // Two locks are held at this point. The first unlock takes the count from 2 to 1 and returns
    // TRUE, the second from 1 to 0 and returns FALSE. The third also returns FALSE, so the last
    // error is what tells "now unlocked" from "was not locked".
    EXPECT_TRUE(GlobalUnlock(block)) << "one lock remains";
    EXPECT_FALSE(GlobalUnlock(block));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_FALSE(GlobalUnlock(block));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_LOCKED));

    // The contents must survive a lock count of zero. The lock taken inside this comparison is the
    // one released on the next line.
    EXPECT_EQ(std::memcmp(GlobalLock(block), "0123456789abcdef", 16), 0);
    GlobalUnlock(block);
    EXPECT_EQ(GlobalFree(block), nullptr);
}

TEST(GlobalMemoryTest, FreedOrBogusHandlesFailCleanly)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 0);
    ASSERT_NE(block, nullptr);
    EXPECT_NE(GlobalLock(block), nullptr) << "an empty block still has an address";
    // The lock taken just above is still held, and freeing succeeds all the same. GlobalFree
    // returns null on success and the handle itself on failure.
    ASSERT_EQ(GlobalFree(block), nullptr);

    for (HGLOBAL handle : {block, static_cast<HGLOBAL>(nullptr), reinterpret_cast<HGLOBAL>(0x7)}) {
        // Clearing the last error each time round means the code read below was set by this
        // handle's GlobalLock.
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(GlobalLock(handle), nullptr);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
        EXPECT_EQ(GlobalSize(handle), 0u);
        EXPECT_FALSE(GlobalUnlock(handle));
        EXPECT_EQ(GlobalFree(handle), handle);
    }
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(GlobalAlloc(0x8000u, 4), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

}  // namespace
