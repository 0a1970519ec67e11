// Blocks that prefer huge pages: whole huge pages on a huge-page boundary, zeroed, offered for
// huge pages, faulted in at once when asked, and handed on or given back exactly once.
#include "platform/core/HugePageMemory.h"
#include "platform/testing/HugePages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

namespace {

TEST(HugePageMemoryTest, BlocksAreWholeAlignedZeroedHugePages)
{
    // The length is the request rounded up to whole huge pages, with one as the minimum, so 0 and
    // 1 byte both give one. The last case asks for 4096 * 1184 = 4849664 bytes, which needs part
    // of a third huge page and so gets all of it.
    const struct {
        size_t bytes;
        size_t length;
    } cases[] = {{0, platform::kHugePageSize},
                 {1, platform::kHugePageSize},
                 {platform::kHugePageSize, platform::kHugePageSize},
                 {4096 * 1184, 3 * platform::kHugePageSize}};
    for (const auto& c : cases) {
        const platform::CHugePageMemory block(c.bytes);
        ASSERT_NE(block.Data(), nullptr) << c.bytes;
        EXPECT_EQ(block.Length(), c.length) << c.bytes;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block.Data()) % platform::kHugePageSize, 0u) << c.bytes;
        const auto* bytes = static_cast<const unsigned char*>(block.Data());
        // Reads one byte in each 4096, which touches the whole range without comparing millions of
        // bytes.
        for (size_t i = 0; i < block.Length(); i += 4096)
            ASSERT_EQ(bytes[i], 0) << c.bytes << " at " << i;
        // Eligibility depends on the system's settings, so it is checked where huge pages are on
        // offer. Alignment, length and zeroing are expected either way.
        if (kvtest::SystemOffersHugePages()) {
            EXPECT_TRUE(kvtest::IsHugePageEligible(block.Data())) << c.bytes;
        }
    }
}

TEST(HugePageMemoryTest, PopulateMakesEveryPageResidentAndKeepsWhatTheBlockHolds)
{
    platform::CHugePageMemory block(4096 * 1184);
    ASSERT_NE(block.Data(), nullptr);
    auto* bytes = static_cast<unsigned char*>(block.Data());
    // Touches the first and the last of the three huge pages and leaves the middle one alone. The
    // two values later show that Populate does not clear what is already there.
    bytes[0] = 7;
    bytes[block.Length() - 1] = 9;
    const kvtest::ResidentPages before = kvtest::CountResidentPages(block.Data(), block.Length());
    // If everything were resident already, the check after Populate would show nothing.
    ASSERT_LT(before.resident, before.total) << "a fresh block's untouched pages are not resident";

    ASSERT_TRUE(block.Populate());
    const kvtest::ResidentPages after = kvtest::CountResidentPages(block.Data(), block.Length());
    EXPECT_EQ(after.resident, after.total);
    EXPECT_EQ(bytes[0], 7);
    EXPECT_EQ(bytes[block.Length() - 1], 9);
    EXPECT_EQ(bytes[block.Length() / 2], 0);

    // The move leaves block without memory, and Populate must then report failure.
    const platform::CHugePageMemory moved(std::move(block));
    EXPECT_FALSE(block.Populate()) << "an empty block has nothing to populate";
}

TEST(HugePageMemoryTest, MovedAndReleasedBlocksHaveOneOwner)
{
    platform::CHugePageMemory first(1);
    void* const data = first.Data();
    platform::CHugePageMemory second(std::move(first));
    EXPECT_EQ(first.Data(), nullptr);
    EXPECT_EQ(first.Length(), 0u);
    EXPECT_EQ(second.Data(), data);

    platform::CHugePageMemory third(1);
    third = std::move(second);  // third's own block is given back
    EXPECT_EQ(third.Data(), data);
    static_cast<unsigned char*>(third.Data())[0] = 1;

    // Release resets the length to 0, but Unmap needs it, so it is read first. After Release the
    // destructor no longer gives the memory back, and the caller has to.
    const size_t length = third.Length();
    void* const released = third.Release();
    EXPECT_EQ(released, data);
    EXPECT_EQ(third.Data(), nullptr);
    EXPECT_EQ(third.Length(), 0u);
    EXPECT_EQ(static_cast<unsigned char*>(released)[0], 1);
    platform::CHugePageMemory::Unmap(released, length);
}

}  // namespace
