// The receive slots' block: a steady stream takes its slots in turn through the whole block, on
// the thread that receives, so the block is offered for huge pages (a few page faults on that
// thread instead of one per 4 KiB page).
#include "vqdll/devlink/core/SlotPool.h"

#include "platform/testing/HugePages.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace SlotPoolTests {

TEST(SlotPoolTest, TheBlockOfEverySlotIsOfferedForHugePages)
{
    if (!kvtest::SystemOffersHugePages())
        GTEST_SKIP() << "transparent huge pages are off on this system";
    Devlink::CSlotPool pool;
    for (const int index : {0, Devlink::kSlotCount / 2, Devlink::kSlotCount - 1})
        EXPECT_TRUE(kvtest::IsHugePageEligible(pool.Slot(index))) << index;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(pool.Slot(0)) % platform::kHugePageSize, 0u);
}

}  // namespace SlotPoolTests
