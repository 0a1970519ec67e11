// The Palomir records against hand-written wire forms: sets, AE configurations, module states
// and identifications both ways, the reserved bytes, undefined values, and records too short.
#include "vqlib/vqprt/palomir/PalomirAEConfiguration.h"
#include "vqlib/vqprt/palomir/PalomirIdentification.h"
#include "vqlib/vqprt/palomir/PalomirModuleState.h"
#include "vqlib/vqprt/palomir/PalomirSet.h"

#include <gtest/gtest.h>

#include <vector>

namespace PalomirRecordsTests {

using namespace Palomir;

namespace {

using Bytes = std::vector<BYTE>;

// Number 3, input 1 (S2), range 2 (MiddleHigh), AE amplification 0x0A = 10, AE offset 0x14 = 20
// and, in byte 15, crash amplification 0x1E = 30. The other twelve bytes are reserved and already
// 0xFF, so this record survives decoding and encoding unchanged.
const Bytes kSet3 = {0x03, 0xFF, 0xFF, 0x01, 0xFF, 0x02, 0x0A, 0x14, 0xFF,
                     0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x1E, 0xFF, 0xFF};

// Returns the bytes Encode reports as written, so a refused set gives an empty vector. The buffer
// is two bytes longer than the record and filled with 0xAA to show a write past its end. The
// length starts at 99, so an Encode that failed to set it would not look like an empty result.
Bytes EncodeSet(const CSet& set, int* result = nullptr)
{
    Bytes buffer(CSet::kRecordSize + 2, 0xAA);
    UINT length = 99;
    const int encoded = set.Encode(buffer.data(), static_cast<UINT>(buffer.size()), &length);
    if (result != nullptr)
        *result = encoded;
    EXPECT_EQ(buffer[CSet::kRecordSize], 0xAA) << "nothing is written behind the record";
    buffer.resize(length);
    return buffer;
}

}  // namespace

TEST(PalomirSet, DecodesAndEncodesByteForByte)
{
    struct Case {
        const char* what;
        Bytes wire;
        // The result of Decode, and also of the later Encode. With 0 the fields below are still
        // checked: a record of full length with an undefined value fills the other fields and
        // marks the undefined one, yet Decode returns 0.
        int decoded;
        BYTE setNumber;
        int input;
        int range;
        BYTE aeAmplification, aeOffset, crashAmplification;
    } cases[] = {
        {"set 3, S2, MiddleHigh", kSet3, 1, 3, eS2, eMiddleHigh, 10, 20, 30},
        {"S1, MiddleLow, extremes",
         {1, 0, 0, 0, 0, 1, 0, 255, 0, 0, 0, 0, 0, 0, 0, 255, 0, 0},
         1,
         1,
         eS1,
         eMiddleLow,
         0,
         255,
         255},
        {"input 2",
         {3, 0xFF, 0xFF, 2, 0xFF, 2, 10, 20, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 30, 0xFF, 0xFF},
         0,
         3,
         eUndefinedInput,
         eMiddleHigh,
         10,
         20,
         30},
        {"frequency range 0",
         {3, 0xFF, 0xFF, 1, 0xFF, 0, 10, 20, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 30, 0xFF, 0xFF},
         0,
         3,
         eS2,
         eUnknownAEFrequencyRange,
         10,
         20,
         30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CSet set("Palomir");
        // The odd start value shows that Decode writes the count itself, setting it to 0 on
        // failure instead of leaving it.
        UINT consumed = 77;
        EXPECT_EQ(set.Decode(c.wire.data(), static_cast<UINT>(c.wire.size()), &consumed), c.decoded);
        EXPECT_EQ(consumed, c.decoded ? CSet::kRecordSize : 0u);
        EXPECT_EQ(set.GetSetNumber(), c.setNumber);
        EXPECT_EQ(set.GetInput(), c.input);
        EXPECT_EQ(set.GetFrequencyRange(), c.range);
        EXPECT_EQ(set.GetAEAmplification(), c.aeAmplification);
        EXPECT_EQ(set.GetAEOffset(), c.aeOffset);
        EXPECT_EQ(set.GetCrashAmplification(), c.crashAmplification);
        int encoded = -1;
        const Bytes again = EncodeSet(set, &encoded);
        EXPECT_EQ(encoded, c.decoded) << "what decodes encodes; an undefined field does not";
        if (c.decoded) {
            // The reserved bytes come back as 0xFF whatever they were.
            Bytes expected = c.wire;
            // These are the twelve bytes that belong to no field. The second row sends them as 0,
            // which shows that Encode writes 0xFF itself and does not keep what was received.
            for (const size_t reserved : {1, 2, 4, 8, 9, 10, 11, 12, 13, 14, 16, 17})
                expected[reserved] = 0xFF;
            EXPECT_EQ(again, expected);
        } else {
            EXPECT_TRUE(again.empty());
        }
    }
    EXPECT_EQ(CSet::InputToString(eS2), std::string("S2"));
    // A number outside the enumeration gives the text of the undefined value. The texts are
    // compared as std::string so that the characters count and not the addresses.
    EXPECT_EQ(CSet::InputToString(7), std::string("UndefinedInput"));
    EXPECT_EQ(CSet::FrequencyRangeToString(eMiddleLow), std::string("MiddleLow"));
    EXPECT_EQ(CSet::FrequencyRangeToString(0), std::string("UnknownAEFrequencyRange"));
}

// A fresh set counts as not yet filled: its number is 255, and input and frequency range are both
// undefined. Either one alone is enough to stop Encode, as setting just the input shows.
TEST(PalomirSet, AFreshSetDoesNotEncodeAndAssignmentKeepsTheName)
{
    CSet fresh;
    EXPECT_STREQ(fresh.GetName(), "notSet");
    EXPECT_EQ(fresh.GetSetNumber(), 255);
    EXPECT_EQ(fresh.GetCrashAmplification(), 0);
    int encoded = -1;
    EXPECT_TRUE(EncodeSet(fresh, &encoded).empty());
    EXPECT_EQ(encoded, 0);
    fresh.SetInput(eS1);
    EXPECT_TRUE(EncodeSet(fresh, &encoded).empty()) << "the frequency range is still undefined";

    CSet decoded("Palomir");
    UINT consumed = 0;
    ASSERT_EQ(decoded.Decode(kSet3.data(), static_cast<UINT>(kSet3.size()), &consumed), 1);
    // The name belongs to the object and not to the record, so assignment copies the fields and
    // leaves it. The encoding of the target then equals the source's bytes.
    CSet target("Target");
    target = decoded;
    EXPECT_STREQ(target.GetName(), "Target");
    EXPECT_EQ(EncodeSet(target), kSet3);

    // One byte too few, 17 for 18, makes Encode refuse and set the length to 0. A null buffer is
    // refused too, whatever size is given with it.
    Bytes small(CSet::kRecordSize - 1);
    UINT length = 5;
    EXPECT_EQ(decoded.Encode(small.data(), static_cast<UINT>(small.size()), &length), 0);
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(decoded.Encode(nullptr, 100, &length), 0);
}

TEST(PalomirAEConfiguration, EncodesAndDecodesByteForByte)
{
    const Bytes wire = {0x03, 0x00, 0x00, 0x10, 0x20, 0x00, 0x00, 0x01, 0x02, 0x00};
    CAEConfiguration configuration("Palomir");
    UINT consumed = 0;
    // The module sends one byte more; only the first ten are read.
    Bytes received = wire;
    // Eleven bytes go in and consumed is still ten, so a caller must not take the count for the
    // length of the received data.
    received.push_back(0xFF);
    ASSERT_EQ(configuration.Decode(received.data(), static_cast<UINT>(received.size()), &consumed), 1);
    EXPECT_EQ(consumed, CAEConfiguration::kRecordSize);
    EXPECT_EQ(configuration.GetSensorFlags(), 0x0003);
    EXPECT_TRUE(configuration.GetSensor1Active());
    EXPECT_TRUE(configuration.GetSensor2Active());
    EXPECT_EQ(configuration.GetMaxAEDatarate(), 0x10);
    EXPECT_EQ(configuration.GetMaxCrashDatarate(), 0x20);
    EXPECT_EQ(configuration.GetConfigurationAE(), 1);
    EXPECT_EQ(configuration.GetConfigurationCrash(), 2);

    // The 0xEE fill shows that the zero bytes of the record are really written. The buffer has
    // exactly the record's size, which is the smallest that Encode accepts.
    Bytes buffer(CAEConfiguration::kRecordSize, 0xEE);
    UINT length = 0;
    ASSERT_EQ(configuration.Encode(buffer.data(), static_cast<UINT>(buffer.size()), &length), 1);
    EXPECT_EQ(length, CAEConfiguration::kRecordSize);
    EXPECT_EQ(buffer, wire);

    // Bits other than the two sensors are carried; setting one sensor leaves the rest.
    const Bytes flagged = {0x83, 0x40, 0x55, 0x10, 0x20, 0x66, 0x77, 0x01, 0x02, 0x88};
    ASSERT_EQ(configuration.Decode(flagged.data(), static_cast<UINT>(flagged.size()), &consumed), 1);
    // Clearing sensor 2 takes bit 1 out of 0x83, which leaves 0x81, while 0x40 in the second flag
    // byte stays. Bytes 2, 5, 6 and 9 come back as 0 whatever was received, unlike the reserved
    // bytes of a set, which become 0xFF.
    configuration.SetSensor2Active(FALSE);
    ASSERT_EQ(configuration.Encode(buffer.data(), static_cast<UINT>(buffer.size()), &length), 1);
    EXPECT_EQ(buffer, (Bytes{0x81, 0x40, 0x00, 0x10, 0x20, 0x00, 0x00, 0x01, 0x02, 0x00}));

    // A fresh configuration has no sensor active, and its rates and configuration numbers stand at
    // 255, which encodes as 0xFF.
    const CAEConfiguration fresh;
    EXPECT_EQ(fresh.GetSensorFlags(), 0);
    EXPECT_EQ(fresh.GetMaxAEDatarate(), 255);
    EXPECT_EQ(fresh.GetConfigurationCrash(), 255);
}

TEST(PalomirModuleState, ReadsBit7OfByte2AndBit0OfByte4)
{
    // The second row sets every other bit of the two bytes, 0x7F and 0xFE, and both flags must
    // stay off. The third has a sixth byte, which is ignored: consumed remains five.
    struct Case {
        Bytes wire;
        BOOL lockUI;
        BOOL failure;
    } cases[] = {
        {{0x00, 0x00, 0x80, 0x00, 0x01}, TRUE, TRUE},
        {{0x00, 0x00, 0x7F, 0x00, 0xFE}, FALSE, FALSE},
        {{0xFF, 0xFF, 0x80, 0xFF, 0x00, 0x42}, TRUE, FALSE},
    };
    for (const Case& c : cases) {
        CModuleState state;
        UINT consumed = 0;
        ASSERT_EQ(state.Decode(c.wire.data(), static_cast<UINT>(c.wire.size()), &consumed), 1);
        EXPECT_EQ(consumed, CModuleState::kRecordSize);
        EXPECT_EQ(state.GetLockUI(), c.lockUI);
        EXPECT_EQ(state.GetAESensorFailure(), c.failure);
    }
    // Two fresh states are equal. Decoding a record with just the sensor failure bit set then
    // makes them differ, so that flag takes part in the comparison.
    CModuleState a;
    CModuleState b;
    EXPECT_TRUE(a == b);
    const Bytes failure = {0, 0, 0, 0, 1};
    UINT consumed = 0;
    ASSERT_EQ(b.Decode(failure.data(), 5, &consumed), 1);
    EXPECT_TRUE(a != b);
}

TEST(PalomirIdentification, DecodesEveryFieldAndItsTexts)
{
    // Byte 3 is 0x17 = 23 and reads as "2.3"; byte 4 is 5 and reads as "T0.05". Bytes 5 to 7 give
    // the article number as hexadecimal digits. Serial number and working hours are four bytes
    // each, lowest first: 0x39, 0x30 is 0x3039 = 12345, and 0x64 is 100.
    const Bytes wire = {0x01, 0x10, 0x2A, 0x17, 0x05, 0x12, 0xAB, 0x0C, 0x39, 0x30, 0x00, 0x00, 0x64, 0x00, 0x00, 0x00};
    CPalomirIdentification identification("Palomir");
    UINT consumed = 0;
    ASSERT_EQ(identification.Decode(wire.data(), static_cast<UINT>(wire.size()), &consumed), 1);
    EXPECT_EQ(consumed, CPalomirIdentification::kRecordSize);
    EXPECT_EQ(identification.GetModuleType(), 1);
    EXPECT_EQ(identification.GetYearOfProduction(), 16);
    EXPECT_EQ(identification.GetCalendarWeekOfProduction(), 42);
    EXPECT_EQ(identification.GetSoftwareVersionText(), "2.3");
    EXPECT_EQ(identification.GetTNumberText(), "T0.05");
    EXPECT_EQ(identification.GetArticleNumber(), "12AB0C");
    EXPECT_EQ(identification.GetSerialNumber(), 12345);
    EXPECT_EQ(identification.GetSerialNumberText(), "12345");
    EXPECT_EQ(identification.GetWorkingHours(), 100);

    // Both four-byte numbers are signed: four times 0xFF gives -1, and 0x80 in the highest byte
    // gives the smallest int. The article number keeps its leading zeros and so has six digits
    // here.
    const Bytes negative = {0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0x80};
    ASSERT_EQ(identification.Decode(negative.data(), 16, &consumed), 1);
    EXPECT_EQ(identification.GetSerialNumber(), -1);
    EXPECT_EQ(identification.GetWorkingHours(), static_cast<int>(0x80000000u));
    EXPECT_EQ(identification.GetArticleNumber(), "000000");
}

TEST(PalomirRecords, RecordsOneByteTooShortAreRefused)
{
    // The buffer is longer than any of the records, so the length argument alone causes the
    // refusal. Filled with 0x01, it would visibly change the fields if a decoder stored values
    // before checking the length.
    const Bytes data(32, 0x01);
    UINT consumed = 99;
    CSet set;
    EXPECT_EQ(set.Decode(data.data(), 17, &consumed), 0);
    EXPECT_EQ(consumed, 0u);
    EXPECT_EQ(set.GetSetNumber(), 255) << "a refused set is not touched";
    CAEConfiguration configuration;
    // Set back to 99 before each decoder, as the previous one left it at 0 and would hide a
    // decoder that does not write it.
    consumed = 99;
    EXPECT_EQ(configuration.Decode(data.data(), 9, &consumed), 0);
    EXPECT_EQ(consumed, 0u);
    EXPECT_EQ(configuration.GetMaxAEDatarate(), 255);
    CModuleState state;
    consumed = 99;
    EXPECT_EQ(state.Decode(data.data(), 4, &consumed), 0);
    EXPECT_EQ(consumed, 0u);
    CPalomirIdentification identification;
    consumed = 99;
    EXPECT_EQ(identification.Decode(data.data(), 15, &consumed), 0);
    EXPECT_EQ(consumed, 0u);
    EXPECT_EQ(identification.GetModuleType(), 0);
    // The length would be sufficient here, so it is the null pointer that is refused.
    EXPECT_EQ(set.Decode(nullptr, 18, &consumed), 0);
}

}  // namespace PalomirRecordsTests
