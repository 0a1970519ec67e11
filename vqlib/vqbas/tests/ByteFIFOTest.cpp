// Byte FIFO: puts and gets on a small block, the compaction that replaces wrapping, and the
// refusals that leave everything unchanged.
#include "vqlib/vqbas/ByteFIFO.h"

#include <gtest/gtest.h>

#include <ostream>

#include <numeric>
#include <string>
#include <vector>

namespace {

using Base::CByteBlock;
using Base::CByteFIFO;

// One operation of a scripted run: Put n fresh bytes or Get n bytes, with the expected result
// and the state afterwards.
struct Step {
    char op;  // 'P' put, 'G' get
    DWORD count;
    bool accepted;
    DWORD used;
    DWORD readPos;
    DWORD writePos;
};

struct Script {
    const char* name;
    DWORD size;
    std::vector<Step> steps;
};

// Names the script in test listings.
void PrintTo(const Script& script, std::ostream* out)
{
    *out << script.name;
}

class ByteFIFOScript : public ::testing::TestWithParam<Script> {};

// Bytes are numbered in the order they were put; every Get must return the next numbers.
TEST_P(ByteFIFOScript, KeepsOrderPositionsAndRefusals)
{
    const Script& script = GetParam();
    CByteFIFO fifo(script.size);
    BYTE nextIn = 0;
    BYTE nextOut = 0;
    for (size_t i = 0; i < script.steps.size(); ++i) {
        const Step& step = script.steps[i];
        SCOPED_TRACE("step " + std::to_string(i));
        if (step.op == 'P') {
            std::vector<BYTE> bytes(step.count);
            std::iota(bytes.begin(), bytes.end(), nextIn);
            ASSERT_EQ(fifo.Put(bytes.data(), step.count), step.accepted);
            if (step.accepted)
                nextIn = static_cast<BYTE>(nextIn + step.count);
        } else {
            CByteBlock out;
            ASSERT_EQ(fifo.Get(out, step.count), step.accepted);
            if (step.accepted) {
                ASSERT_EQ(out.m_nLength, step.count);
                for (DWORD k = 0; k < step.count; ++k)
                    ASSERT_EQ(out.m_pData[k], static_cast<BYTE>(nextOut + k)) << "byte " << k;
                nextOut = static_cast<BYTE>(nextOut + step.count);
            }
        }
        EXPECT_EQ(fifo.GetUsedBytes(), step.used);
        EXPECT_EQ(fifo.GetReadPos(), step.readPos);
        EXPECT_EQ(fifo.GetWritePos(), step.writePos);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, ByteFIFOScript,
    ::testing::Values(
        // The two unread bytes move to the front and the 12 new ones follow them.
        Script{"CompactsWhenTheTailIsShort",
               16,
               {{'P', 10, true, 10, 0, 10},
                {'G', 8, true, 2, 8, 10},
                {'P', 12, true, 14, 0, 14},
                {'G', 14, true, 0, 14, 14}}},
        // Exactly the free space (tail plus consumed front) fits; one byte more does not.
        Script{"ExactFreeSpaceFitsOneMoreDoesNot",
               16,
               {{'P', 12, true, 12, 0, 12},
                {'G', 5, true, 7, 5, 12},
                {'P', 10, false, 7, 5, 12},
                {'P', 9, true, 16, 0, 16},
                {'P', 1, false, 16, 0, 16}}},
        // A put that fits behind the write position does not move anything.
        Script{"NoMoveWhileTheTailFits",
               16,
               {{'P', 4, true, 4, 0, 4}, {'G', 3, true, 1, 3, 4}, {'P', 12, true, 13, 3, 16}}},
        Script{"GetOfMoreThanUnreadFails",
               16,
               {{'P', 3, true, 3, 0, 3}, {'G', 4, false, 3, 0, 3}, {'G', 3, true, 0, 3, 3}, {'G', 1, false, 0, 3, 3}}},
        Script{
            "GetOfZeroChangesNothing", 16, {{'G', 0, true, 0, 0, 0}, {'P', 5, true, 5, 0, 5}, {'G', 0, true, 5, 0, 5}}},
        // Positions stay where they are when the FIFO runs empty; the next full put moves them.
        Script{"FullCycleThenFullAgain",
               16,
               {{'P', 16, true, 16, 0, 16}, {'G', 16, true, 0, 16, 16}, {'P', 16, true, 16, 0, 16}}},
        Script{"ZeroSizedAcceptsOnlyNothing",
               0,
               {{'P', 1, false, 0, 0, 0}, {'P', 0, true, 0, 0, 0}, {'G', 0, true, 0, 0, 0}}}),
    [](const ::testing::TestParamInfo<Script>& info) { return std::string(info.param.name); });

TEST(ByteFIFO, GetPointsIntoTheBlockWithoutCopying)
{
    CByteFIFO fifo(8);
    const BYTE bytes[] = {1, 2, 3};
    ASSERT_TRUE(fifo.Put(Base::CByteBlock{const_cast<BYTE*>(bytes), 3}));
    CByteBlock first;
    CByteBlock second;
    ASSERT_TRUE(fifo.Get(first, 1));
    ASSERT_TRUE(fifo.Get(second, 2));
    EXPECT_EQ(second.m_pData, first.m_pData + 1);
}

TEST(ByteFIFO, PeekShowsTheNextBytesAndLeavesThemUnread)
{
    CByteFIFO fifo(8);
    const BYTE bytes[] = {1, 2, 3};
    ASSERT_TRUE(fifo.Put(bytes, 3));
    CByteBlock peeked;
    ASSERT_TRUE(fifo.Peek(peeked, 2));
    EXPECT_FALSE(fifo.Peek(peeked, 4));
    EXPECT_EQ(fifo.GetUsedBytes(), 3u);
    CByteBlock taken;
    ASSERT_TRUE(fifo.Get(taken, 3));
    EXPECT_EQ(taken.m_pData, peeked.m_pData);
    EXPECT_EQ(peeked.m_nLength, 2u);
    EXPECT_EQ(taken.m_pData[2], 3);
}

TEST(ByteFIFO, ClearAndReleaseEmptyIt)
{
    CByteFIFO fifo(8);
    const BYTE bytes[8] = {};
    ASSERT_TRUE(fifo.Put(bytes, 8));
    fifo.Clear();
    EXPECT_EQ(fifo.GetUsedBytes(), 0u);
    EXPECT_TRUE(fifo.Put(bytes, 8));
    fifo.ReleaseBuffer();
    EXPECT_EQ(fifo.GetBufferSize(), 0u);
    EXPECT_EQ(fifo.GetUsedBytes(), 0u);
    EXPECT_FALSE(fifo.Put(bytes, 1));
}

}  // namespace
