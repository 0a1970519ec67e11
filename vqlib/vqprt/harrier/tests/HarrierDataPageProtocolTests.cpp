// Protocol pieces that the data pages use: the envelope range in 10 ms units, the data blocks
// kept per type and ID and their reset (the next block after it reports no gap).
#include "HarrierTestSupport.h"

#include "vqlib/vqprt/harrier/ChangeEnvelopeRange.h"

#include <gtest/gtest.h>

#include <vector>

namespace HarrierDataPageProtocolTests {

using namespace Harrier;

namespace {

TEST(HarrierEnvelopeRange, TimesTravelInTenMillisecondUnitsAndMinusOneRepeatsTheStart)
{
    struct Case {
        DWORD start;
        int end;
        std::vector<BYTE> times;  // bytes 5 to 12
    };
    const Case cases[] = {
        {1234, -1, {123, 0, 0, 0, 123, 0, 0, 0}},
        {0, 999, {0, 0, 0, 0, 99, 0, 0, 0}},
        {655360, 9, {0x00, 0x00, 0x01, 0x00, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        CChangeEnvelopeRange request("test");
        request.SetModuleState(CModuleStateRequest::eAEStarted);
        request.SetID(3);
        request.SetStartTime(c.start);
        request.SetEndTime(c.end);
        BYTE buffer[CChangeEnvelopeRange::eMinMessageLength] = {};
        UINT length = 0;
        ASSERT_EQ(request.Encode(buffer, &length), 1);
        ASSERT_EQ(length, 13u);
        EXPECT_EQ(std::vector<BYTE>(buffer, buffer + 5), (std::vector<BYTE>{2, 1, 0x81, 11, 3}));
        EXPECT_EQ(std::vector<BYTE>(buffer + 5, buffer + 13), c.times) << c.start << " " << c.end;
    }
}

TEST(HarrierDataBlocks, OneBlockPerTypeAndIdAndAResetStartsANewCount)
{
    harriertest::CRecordingHarrier harrier;
    CDataBlock* ae = harrier.GetDataBlock(eAE, 0);
    ASSERT_NE(ae, nullptr);
    EXPECT_EQ(harrier.GetDataBlock(eAE, 0), ae);
    CDataBlock* profibus = harrier.GetDataBlock(eProfibus, 2);
    EXPECT_EQ(profibus->GetID(), 2);
    ae = harrier.GetDataBlock(eAE, 0);

    // Block counter 10, then 15: five blocks' worth of counter steps lie between them.
    const BYTE first[] = {0, 0, 10, 0, 1, 2};
    const BYTE second[] = {0, 0, 15, 0, 3};
    UINT consumed = 0;
    ASSERT_EQ(ae->Decode(first, sizeof first, &consumed), 1);
    ASSERT_EQ(ae->Decode(second, sizeof second, &consumed), 1);
    EXPECT_EQ(ae->GetCounterDifference(), 5);

    harrier.ResetDataBlocks();
    EXPECT_EQ(ae->GetCounterDifference(), 0);
    EXPECT_EQ(ae->GetBlockCounter(), 0);
    const BYTE later[] = {0, 0, 40, 0, 4};
    ASSERT_EQ(ae->Decode(later, sizeof later, &consumed), 1);
    EXPECT_EQ(ae->GetCounterDifference(), 0);
    EXPECT_EQ(ae->GetBlockCounter(), 40);
}

}  // namespace

}  // namespace HarrierDataPageProtocolTests
