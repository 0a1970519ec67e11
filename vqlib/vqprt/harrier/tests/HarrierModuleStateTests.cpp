// The module-state records of the Harrier module both ways: the request, the answer with its
// optional messages (trend entries kept, other types skipped, bad lengths failing the whole
// answer), and the envelope-correction request.
#include "HarrierTestSupport.h"

#include "vqlib/vqprt/harrier/ChangeEnvelopeRange.h"
#include "vqlib/vqprt/harrier/ModuleStateResponse.h"

#include <gtest/gtest.h>

namespace HarrierModuleStateTests {

using namespace harriertest;
using Harrier::CChangeEnvelopeRange;
using Harrier::CModuleStateRequest;
using Harrier::CModuleStateResponse;

// The first answer byte is the AE state, which must be a known value. The message walk after the
// header has two outcomes for odd input: a lone byte too short for type and length is tolerated,
// while a bad length fails the answer even for a type that would be skipped.
TEST(HarrierModuleState, AnswersWithTheirMessages)
{
    // The smallest complete answer: state 2, a byte of 0, then two words with the low byte first,
    // so 05 00 reads as status 5 and 10 00 as static interface 0x10.
    const Bytes head{2, 0, 0x05, 0x00, 0x10, 0x00};
    auto with = [&](const Bytes& messages) {
        Bytes bytes = head;
        bytes.insert(bytes.end(), messages.begin(), messages.end());
        return bytes;
    };
    struct Case {
        const char* what;
        Bytes bytes;
        bool decodes;
        // A trend message is type 0x80, length 5, ID and a word with the low byte first, so 34 12
        // gives the error time 0x1234.
        std::vector<std::pair<BYTE, WORD>> trend;  // ID, error time
        const char* logged;
    } cases[] = {
        {"no messages", head, true, {}, nullptr},
        {"one trend entry", with({0x80, 5, 3, 0x34, 0x12}), true, {{3, 0x1234}}, nullptr},
        {"two trend entries in order", with({0x80, 5, 1, 10, 0, 0x80, 5, 2, 20, 0}), true, {{1, 10}, {2, 20}}, nullptr},
        {"an unknown message is skipped",
         with({0x81, 4, 9, 9, 0x80, 5, 4, 1, 0}),
         true,
         {{4, 1}},
         "skipping unknown MessaheType: 129"},
        {"a single byte left at the end", with({0x80}), true, {}, nullptr},
        {"a length byte of 2", with({0x81, 2, 0}), false, {}, "Decode failed due invalid Length "},
        {"a length past the data", with({0x80, 5, 1, 2}), false, {}, "Decode failed due invalid Length "},
        {"a trend entry of 6 bytes",
         with({0x80, 6, 1, 2, 3, 4}),
         false,
         {},
         "CTrendData::Decode: invalid message length!"},
        {"an AE state of 3", Bytes{3, 0, 0, 0, 0, 0}, false, {}, "could not decode AEState"},
        {"five bytes", Bytes{2, 0, 0, 0, 0}, false, {}, "not enough data for Decode"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Log().Clear();
        CModuleStateResponse response("test");
        // Starts at 99 so that the check for 0 after a failed decode proves that Decode wrote the
        // length itself.
        UINT length = 99;
        const int ok = response.Decode(c.bytes.data(), static_cast<UINT>(c.bytes.size()), &length);
        EXPECT_EQ(ok != 0, c.decodes);
        // A null text only means that nothing is checked; it does not demand an empty log.
        if (c.logged != nullptr) {
            EXPECT_TRUE(Log().Contains(c.logged)) << c.logged;
        }
        if (!c.decodes) {
            EXPECT_EQ(length, 0u);
            continue;
        }
        EXPECT_EQ(response.GetModuleState(), CModuleStateRequest::eAEStarted);
        EXPECT_EQ(response.GetStatus(), 5);
        EXPECT_EQ(response.GetStaticInterface(), 0x10);
        // Must stop the test on a mismatch, since the loop below indexes the array by the expected
        // count.
        ASSERT_EQ(response.GetTrendData().GetSize(), static_cast<INT_PTR>(c.trend.size()));
        for (size_t i = 0; i < c.trend.size(); ++i) {
            EXPECT_EQ(response.GetTrendData()[static_cast<INT_PTR>(i)].GetID(), c.trend[i].first);
            EXPECT_EQ(response.GetTrendData()[static_cast<INT_PTR>(i)].GetErrorTime(), c.trend[i].second);
        }
    }
}

TEST(HarrierModuleState, RequestsBothWays)
{
    CModuleStateRequest request("test");
    // Encode is given no capacity, so the caller has to provide enough room. This one buffer
    // serves both the two-byte request and the longer correction request.
    BYTE buffer[CChangeEnvelopeRange::eMinMessageLength] = {};
    UINT length = 99;
    EXPECT_EQ(request.Encode(buffer, &length), 0) << "an unknown state is not sent";
    EXPECT_EQ(length, 0u);
    request.SetModuleState(CModuleStateRequest::eAEStarted);
    ASSERT_EQ(request.Encode(buffer, &length), 1);
    EXPECT_EQ(Bytes(buffer, buffer + length), (Bytes{2, 1}));
    CModuleStateRequest back("test");
    ASSERT_EQ(back.Decode(buffer, length, &length), 1);
    EXPECT_EQ(back.GetModuleState(), CModuleStateRequest::eAEStarted);
    // A state byte of 7 is refused, and the object falls back to eUnknown instead of keeping the
    // started state it had decoded before.
    const BYTE unknown[] = {7, 1};
    EXPECT_EQ(back.Decode(unknown, sizeof unknown, &length), 0);
    EXPECT_EQ(back.GetModuleState(), CModuleStateRequest::eUnknown);

    CChangeEnvelopeRange correction("test");
    correction.SetModuleState(CModuleStateRequest::eAEStopped);
    EXPECT_EQ(correction.Encode(buffer, &length), 0) << "no envelope ID yet";
    correction.SetID(2);
    // Times are divided by 10 and the rest is dropped: 70000 becomes 7000 (0x1B58), and 123456
    // becomes 12345 (0x3039), where rounding would give 12346. Both go out as four bytes, low byte
    // first.
    correction.SetStartTime(70000);
    correction.SetEndTime(123456);
    ASSERT_EQ(correction.Encode(buffer, &length), 1);
    EXPECT_EQ(Bytes(buffer, buffer + length), (Bytes{1, 1, 0x81, 11, 2, 0x58, 0x1B, 0, 0, 0x39, 0x30, 0, 0}))
        << "times in 10 ms units";
    // The ID and the times are still set here, so the unknown state alone makes the encoding fail.
    correction.SetModuleState(CModuleStateRequest::eUnknown);
    EXPECT_EQ(correction.Encode(buffer, &length), 0);
}

}  // namespace HarrierModuleStateTests
