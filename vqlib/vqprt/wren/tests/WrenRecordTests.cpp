// The Wren records byte for byte, both ways: balancer and module configuration,
// identification, diagnosis data, module state, set parameters, planes and whole sets; records
// too short to decode, and the log lines of refused ones.
#include "WrenTestSupport.h"

#include "vqlib/vqprt/wren/BalConfiguration.h"
#include "vqlib/vqprt/wren/ModuleConfiguration.h"
#include "vqlib/vqprt/wren/ModuleDiagnosisData.h"
#include "vqlib/vqprt/wren/ModuleIdentification.h"
#include "vqlib/vqprt/wren/ModuleStateRequest.h"
#include "vqlib/vqprt/wren/ModuleStateResponse.h"
#include "vqlib/vqprt/wren/Set.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace WrenRecordTests {

using namespace Wren;
using wrentest::Bytes;
using wrentest::Log;

namespace {

// Gives the bytes that Encode produced, or an empty vector when Encode returned 0, so the tests
// check a refusal with empty(). The buffer is 8 bytes larger than size and Encode is told the full
// capacity. A record that writes more than expected therefore comes back longer and fails the
// comparison, instead of being refused for lack of room.
template <typename Record>
Bytes Encoded(const Record& record, UINT size)
{
    // The 0xEE filler makes a byte that Encode counts but does not write stand out. A zero filler
    // could match an expected 0 by chance.
    Bytes bytes(size + 8, 0xEE);
    UINT written = 0;
    if (record.Encode(bytes.data(), static_cast<UINT>(bytes.size()), &written) == 0)
        return {};
    // Cuts off the unused filler, so that the length takes part in comparisons with the expected
    // bytes.
    bytes.resize(written);
    return bytes;
}

// Balancer configurations need their own helper because their Encode takes the swap flag as a
// fourth argument. The buffer is exactly kSize long, so Encode has to manage without spare room,
// and a successful result has kSize bytes whatever count was reported. An empty vector means
// refusal.
Bytes EncodedBal(const CBalConfiguration& record, BOOL swap)
{
    Bytes bytes(CBalConfiguration::kSize);
    UINT written = 0;
    if (record.Encode(bytes.data(), static_cast<UINT>(bytes.size()), &written, swap) == 0)
        return {};
    return bytes;
}

// A balancer configuration whose every field differs from the others.
CBalConfiguration DistinctBalConfiguration()
{
    CBalConfiguration c("test");
    // NPN on plane 1 sets bit 0 of byte 0, PNP on plane 2 leaves bit 1 clear and the lock sets bit
    // 2, which gives the 0x05 that the wire forms below begin with.
    c.SetPlane1Input(CBalConfiguration::eNPN);
    c.SetPlane2Input(CBalConfiguration::ePNP);
    c.SetRPMLimitLocked(TRUE);
    // Travels low byte first: 0x1234 becomes 0x34, 0x12 in bytes 2 and 3.
    c.SetWord(0x1234);
    c.SetPlane1MaxRPMDataRate(0x11);
    c.SetPlane1MaxUnbalanceAmplitudeDatarate(0x12);
    c.SetPlane1MaxXYDatarate(0x13);
    c.SetPlane1ConfigurationXY(0x14);
    c.SetPlane2MaxRPMDataRate(0x21);
    c.SetPlane2MaxUnbalanceAmplitudeDatarate(0x22);
    c.SetPlane2MaxXYDatarate(0x23);
    c.SetPlane2ConfigurationXY(0x24);
    // This rate goes into the upper half of byte 12, so 0x0A is 0xA0 on the wire. The diagnosis
    // configuration after it fills byte 13 unchanged.
    c.SetMaxDiagnosisDatrate(0x0A);
    c.SetConfigurationDiagnosis(0x5A);
    return c;
}

}  // namespace

// Bit 0 is plane 1's input, bit 1 plane 2's and bit 2 the lock. An input sets its bit for the
// value 1 but not for 2, so 2/0 gives 0x00. The lock counts as a truth value: 1/1 with lock 7
// gives 1 + 2 + 4 = 0x07, with no further bits from the 7.
TEST(WrenRecords, BalConfigurationByteZeroCarriesTheInputsAndTheLock)
{
    struct Case {
        int plane1;
        int plane2;
        BOOL locked;
        BYTE byte0;
    } cases[] = {
        {1, 0, 1, 0x05}, {2, 0, 0, 0x00}, {0, 1, 0, 0x02}, {1, 1, 7, 0x07}, {0, 2, 0, 0x00}, {0, 0, 0, 0x00},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.plane1 << "/" << c.plane2 << "/" << c.locked);
        CBalConfiguration record;
        record.SetPlane1Input(c.plane1);
        record.SetPlane2Input(c.plane2);
        record.SetRPMLimitLocked(c.locked);
        const Bytes bytes = EncodedBal(record, FALSE);
        // Has to be an ASSERT: a refused record yields an empty vector, and reading bytes[0] from
        // that would be out of range. It also pins kSize to 14.
        ASSERT_EQ(bytes.size(), 14u);
        EXPECT_EQ(bytes[0], c.byte0);
    }
}

// Without the flag, bytes 4-7 belong to plane 1 and bytes 8-11 to plane 2; with it the two groups
// change places. Bytes 0-3, 12 and 13 stay the same. The input bits in byte 0 are not exchanged
// either: both wire forms start with 0x05.
TEST(WrenRecords, BalConfigurationPlaneBytesFollowTheSwapFlagBothWays)
{
    const CBalConfiguration record = DistinctBalConfiguration();
    struct Case {
        BOOL swap;
        Bytes wire;
    } cases[] = {
        {FALSE, {0x05, 0, 0x34, 0x12, 0x11, 0x12, 0x13, 0x14, 0x21, 0x22, 0x23, 0x24, 0xA0, 0x5A}},
        {TRUE, {0x05, 0, 0x34, 0x12, 0x21, 0x22, 0x23, 0x24, 0x11, 0x12, 0x13, 0x14, 0xA0, 0x5A}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.swap ? "swapped" : "straight");
        EXPECT_EQ(EncodedBal(record, c.swap), c.wire);
        // A new record for each direction, so that the equality below can come from the decoded
        // bytes alone.
        CBalConfiguration decoded;
        UINT consumed = 0;
        // The flag must be the one used for encoding. With equal flags the two exchanges cancel
        // out and the record comes back unchanged.
        ASSERT_EQ(decoded.Decode(c.wire.data(), static_cast<UINT>(c.wire.size()), &consumed, c.swap), 1);
        EXPECT_EQ(consumed, 14u);
        EXPECT_TRUE(decoded == record);
    }
    // Decoding the unswapped bytes with the flag set puts bytes 4-7 into plane 2's fields.
    CBalConfiguration swapped;
    UINT consumed = 0;
    ASSERT_EQ(swapped.Decode(cases[0].wire.data(), 14, &consumed, TRUE), 1);
    EXPECT_EQ(swapped.GetPlane2MaxRPMDataRate(), 0x11);
    EXPECT_EQ(swapped.GetPlane2ConfigurationXY(), 0x14);
    EXPECT_EQ(swapped.GetPlane1MaxRPMDataRate(), 0x21);
    EXPECT_TRUE(swapped != record);
}

// The low bits of byte 0 hold the baud-rate code and bit 7 is set for two stop bits: code 23 is
// 0x17, and with 0x80 added it is 0x97. Code 5 with one stop bit stays 0x05. Bytes 1 to 3 are the
// fan temperature, the test flags and the slave module ID, and the last two are sent as zero.
TEST(WrenRecords, ModuleConfigurationPacksBaudRateAndStopBitsIntoByteZero)
{
    struct Case {
        int baud;
        int stopBits;
        Bytes wire;
        const char* baudText;
    } cases[] = {
        {23, CModuleConfiguration::e2StopBits, {0x97, 40, 3, 7, 0, 0}, "e115200baud30Mhz"},
        {5, CModuleConfiguration::e1StopBit, {0x05, 40, 3, 7, 0, 0}, "e38400baud20Mhz"},
        {16, CModuleConfiguration::e2StopBits, {0x90, 40, 3, 7, 0, 0}, "e1200Baud30Mhz"},
        {20, CModuleConfiguration::e2StopBits, {0x94, 40, 3, 7, 0, 0}, "e19200baud30Mhz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.baudText);
        CModuleConfiguration record;
        record.SetBaudRate(c.baud);
        record.SetStopBits(c.stopBits);
        record.SetFanPowerOnTemperature(40);
        record.SetTestFlags(3);
        record.SetAttachedSlaveModuleID(7);
        EXPECT_EQ(Encoded(record, 6), c.wire);
        EXPECT_STREQ(CModuleConfiguration::BaudRateToString(c.baud), c.baudText);

        // Bit 6 and bytes 4 and 5 are ignored when read.
        Bytes noisy = c.wire;
        // 0x97 becomes 0xD7 here and must still read as code 23. If bit 6 were counted into the
        // code, the result would be 87.
        noisy[0] |= 0x40;
        noisy[4] = noisy[5] = 0xFF;
        CModuleConfiguration decoded;
        UINT consumed = 0;
        ASSERT_EQ(decoded.Decode(noisy.data(), 6, &consumed), 1);
        EXPECT_EQ(consumed, 6u);
        EXPECT_EQ(decoded.GetBaudRate(), c.baud);
        EXPECT_EQ(decoded.GetStopBits(), c.stopBits);
        EXPECT_EQ(decoded.GetAttachedSlaveModuleID(), 7);
    }
    // Emptied first, so that the message looked for below must come from this Encode and not from
    // an earlier entry.
    Log().Clear();
    CModuleConfiguration invalid;  // baud-rate code 255
    EXPECT_TRUE(Encoded(invalid, 6).empty());
    EXPECT_TRUE(Log().Contains("invalid BaudRate"));
}

// Counted from 0, bytes 5-7 are the article number, written as two upper-case digits per byte with
// leading zeros kept: 0x01, 0xAB, 0x0C give "01AB0C". The serial number and the working hours
// follow as four bytes each, low byte first: 0x39, 0x30, 0, 0 is 0x3039, which is 12345, and 0x64
// is 100.
TEST(WrenRecords, IdentificationTurnsTheArticleBytesIntoSixHexDigits)
{
    // The record takes 45 bytes. The 29 behind the head stay zero, and they have to be present
    // although no getter here looks at them.
    Bytes wire(45, 0);
    const Bytes head{2, 24, 42, 12, 5, 0x01, 0xAB, 0x0C, 0x39, 0x30, 0, 0, 0x64, 0, 0, 0};
    std::copy(head.begin(), head.end(), wire.begin());
    CModuleIdentification record;
    UINT consumed = 0;
    ASSERT_EQ(record.Decode(wire.data(), 45, &consumed), 1);
    EXPECT_EQ(consumed, 45u);
    EXPECT_EQ(record.GetArticleNumber(), "01AB0C");
    EXPECT_EQ(record.GetModuleTyp(), 2);
    EXPECT_EQ(record.GetCalendarWeekOfProduction(), 42);
    EXPECT_EQ(record.GetSerialNumber(), 12345u);
    EXPECT_EQ(record.GetWorkingHours(), 100u);
}

// The text follows 16 fixed bytes. Consumed counts those 16 and the text's characters, but not the
// terminator or what follows it: "ab", a zero and "cd" make 21 bytes on the wire, of which 16 + 2
// = 18 are consumed.
TEST(WrenRecords, DiagnosisTextEndsAtItsZeroOrAtTheRecordEnd)
{
    // Words are stored low byte first: bytes 4 and 5 (0x10, 0x01) give the PIC version 0x0110, and
    // the last two bytes give diagnosis word 6.
    const Bytes fixed{35, 61, 0x80, 4, 0x10, 0x01, 0x20, 0, 0x30, 0, 4, 0, 5, 0, 6, 0};
    struct Case {
        const char* what;
        Bytes text;
        std::string expected;
        UINT consumed;
    } cases[] = {
        {"exactly 16 bytes", {}, "", 16},
        {"text without terminator", {'a', 'b', 'c'}, "abc", 19},
        {"text with terminator", {'a', 'b', 0, 'c', 'd'}, "ab", 18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Appending the text to a copy of the fixed part keeps the numeric fields equal in all
        // three cases, so the text's length cannot shift them unnoticed.
        Bytes wire = fixed;
        wire.insert(wire.end(), c.text.begin(), c.text.end());
        CModuleDiagnosisData record;
        UINT consumed = 0;
        ASSERT_EQ(record.Decode(wire.data(), static_cast<UINT>(wire.size()), &consumed), 1);
        EXPECT_EQ(consumed, c.consumed);
        EXPECT_EQ(record.GetDiagText().StdString(), c.expected);
        EXPECT_EQ(record.GetPICVersion(), 0x0110);
        EXPECT_EQ(record.GetDiagWord6(), 6);
    }
}

// Byte 0 is the state, and 1 is accepted while 2 is refused. The flags follow in bytes 2 to 6, one
// bit set in each here. The swap flag decides which plane a plane flag is credited to.
TEST(WrenRecords, ModuleStateFlagsFollowTheSwapFlagAndOnlyStateOneDecodes)
{
    const Bytes wire{1, 0x33, 0x80, 0x01, 0x08, 0x02, 0x04};
    struct Case {
        // One plane of each flag is looked at. With swap set, the same bits belong to the other
        // plane, so all four expectations turn to FALSE. The UI lock belongs to no plane and stays
        // TRUE in both cases.
        BOOL swap;
        BOOL p1Rotation, p2DSG, p1Slow, p2Overamplify;
    } cases[] = {{FALSE, TRUE, TRUE, TRUE, TRUE}, {TRUE, FALSE, FALSE, FALSE, FALSE}};
    for (const Case& c : cases) {
        CModuleStateResponse record;
        UINT consumed = 0;
        ASSERT_EQ(record.Decode(wire.data(), 7, &consumed, c.swap), 1);
        EXPECT_EQ(consumed, 7u);
        EXPECT_EQ(record.GetState(), 1);
        EXPECT_EQ(record.GetParameter(), 255) << "byte 1 is not decoded";
        EXPECT_EQ(record.GetUILocked(), TRUE);
        EXPECT_EQ(record.GetPlane1RotationLimit1Exceeded(), c.p1Rotation);
        EXPECT_EQ(record.GetPlane2DSGNocke(), c.p2DSG);
        EXPECT_EQ(record.GetPlane1RotationToSlow(), c.p1Slow);
        EXPECT_EQ(record.GetPlane2Overamplify(), c.p2Overamplify);
    }
    Log().Clear();
    // Long enough to decode, so the state value is the reason for the refusal. The record is left
    // with state 255, and two messages are logged: one for the unknown state, one for the failed
    // response.
    const Bytes stateTwo{2, 0, 0, 0, 0, 0, 0};
    CModuleStateResponse record;
    UINT consumed = 0;
    EXPECT_EQ(record.Decode(stateTwo.data(), 7, &consumed, FALSE), 0);
    EXPECT_EQ(record.GetState(), 255);
    EXPECT_TRUE(Log().Contains("unknown ModuleState received"));
    EXPECT_TRUE(Log().Contains("could not decode ModuleStateResponse"));

    // The PC's side: state and parameter, two bytes.
    CModuleStateRequest request;
    request.SetState(CModuleStateRequest::eSupervisionMode);
    request.SetParameter(7);
    EXPECT_EQ(Encoded(request, 2), (Bytes{1, 7}));
    CModuleStateRequest decoded;
    // The request is just as strict when read back: state 2 is refused, and the record ends in the
    // invalid state instead of keeping the 2.
    const Bytes wrong{2, 7};
    EXPECT_EQ(decoded.Decode(wrong.data(), 2, &consumed), 0);
    EXPECT_EQ(decoded.GetState(), CModuleStateRequest::eInvalidState);
}

// Swap has no byte of its own but is folded into the mode code: two planes are 4, and 6 when
// swapped, while both independent with swap are 5. Decoding has to split the code into mode and
// swap again.
TEST(WrenRecords, SetParamsCarrySwapInTheModeCodeAndSendAtMost32NameCharacters)
{
    struct Case {
        int mode;
        BOOL swap;
        std::string name;
        BYTE modeCode;
        std::string sentName;
    } cases[] = {
        {CSetParams::eTwoPlane, TRUE, "Wheel", 6, "Wheel"},
        {CSetParams::eBothIndependent, TRUE, "", 5, ""},
        {CSetParams::eTwoPlane, FALSE, std::string(40, 'n'), 4, std::string(32, 'n')},
        {CSetParams::ePlane2, FALSE, "p2", 2, "p2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " swap " << c.swap);
        CSetParams params;
        params.SetAnalogOutput(CSetParams::ePlane2AnalogRPMOutput);
        params.SetMode(c.mode);
        params.SetSwap(c.swap);
        params.SetAnalogScaling(3);
        params.SetSetName(c.name.c_str());
        // The length in byte 1 covers the whole block, 7 header bytes and the name, while byte 6
        // counts the name alone. "Wheel" gives 12 and 5. The name is sent without a terminator.
        Bytes expected(7 + c.sentName.size());
        const BYTE head[] = {1, static_cast<BYTE>(expected.size()),  0, 1, c.modeCode,
                             3, static_cast<BYTE>(c.sentName.size())};
        std::copy(std::begin(head), std::end(head), expected.begin());
        std::copy(c.sentName.begin(), c.sentName.end(), expected.begin() + 7);
        // Encoded offers 48 bytes, and the 40-character name would need 47. The name therefore
        // shrinks to 32 characters because of the limit on names, not because the buffer ends.
        EXPECT_EQ(Encoded(params, 40), expected);

        CSetParams decoded;
        UINT consumed = 0;
        ASSERT_EQ(decoded.Decode(expected.data(), static_cast<UINT>(expected.size()), &consumed), 1);
        EXPECT_EQ(consumed, expected.size());
        EXPECT_EQ(decoded.GetMode(), c.mode);
        EXPECT_EQ(decoded.GetSwap(), c.swap);
        // The comparison is with the name as sent: the 40-character name comes back with 32, so a
        // round trip does not restore names above the limit.
        EXPECT_EQ(decoded.GetSetName().StdString(), c.sentName);
        EXPECT_EQ(decoded.GetAnalogOutput(), CSetParams::ePlane2AnalogRPMOutput);
    }
}

// Two-plane and independent modes can carry a swap, but a one-plane mode cannot. Analog outputs 0
// and 1 are taken elsewhere in these tests, so 2 is the first value refused.
TEST(WrenRecords, SetParamsThatTheModuleCouldNotTakeAreNotEncoded)
{
    struct Case {
        const char* what;
        int output;
        int mode;
        BOOL swap;
    } cases[] = {
        {"undefined mode", 0, CSetParams::eUndefinedMode, FALSE},
        {"unknown mode", 0, 9, FALSE},
        {"swap of a one-plane mode", 0, CSetParams::ePlane1, TRUE},
        {"analog output 2", 2, CSetParams::eTwoPlane, FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CSetParams params;
        params.SetAnalogOutput(c.output);
        params.SetMode(c.mode);
        params.SetSwap(c.swap);
        // The same scaling in all cases, so that they differ just in the output, mode and swap
        // they list.
        params.SetAnalogScaling(0);
        EXPECT_TRUE(Encoded(params, 40).empty());
    }
}

// A plane block is type 2, length 12, ID, RPM input, sensor adaption, three words low byte first
// and the offset. The decoder takes these 12 bytes even when the length byte claims more.
TEST(WrenRecords, PlaneBlocksRoundTripAndTakeTwelveBytesWhateverTheirLengthSays)
{
    CPlane plane("test", 1);
    plane.SetRPMInput(CPlane::eRPM_Plane2);
    plane.SetSensorAdaption(5);
    plane.SetUnbalanceLimit1(0x0102);
    plane.SetUnbalanceLimit2(0x0304);
    plane.SetRPMLimit1(0x0506);
    plane.SetOffset(9);
    const Bytes wire{2, 12, 1, 1, 5, 0x02, 0x01, 0x04, 0x03, 0x06, 0x05, 9};
    EXPECT_EQ(Encoded(plane, 12), wire);

    Bytes longer = wire;
    // The block now claims 14 bytes and has them, yet 12 are consumed. A caller that moves on by
    // the consumed count would meet 0xAA next, not the byte after the claimed end.
    longer[1] = 14;
    longer.insert(longer.end(), {0xAA, 0xBB});
    CPlane decoded;
    UINT consumed = 0;
    ASSERT_EQ(decoded.Decode(longer.data(), static_cast<UINT>(longer.size()), &consumed), 1);
    EXPECT_EQ(consumed, 12u);
    EXPECT_EQ(decoded.GetID(), 1);
    EXPECT_EQ(decoded.GetRPMLimit1(), 0x0506);
    EXPECT_EQ(CPlane::SensorAdaptionToString(decoded.GetSensorAdaption()), "5:3");

    // The sensor adaption has to be set before a plane can be encoded, since its starting value is
    // refused.
    CPlane invalid("test", 0);  // SensorAdaption 255
    EXPECT_TRUE(Encoded(invalid, 12).empty());
}

// A set is its number followed by blocks, each starting with a type (1 for parameters, 2 for a
// plane) and a length. A plane whose ID is neither 0 nor 1 is logged and passed over while
// decoding goes on. An unknown type or a cut block fails the whole set.
TEST(WrenRecords, SetsDecodeBlockByBlock)
{
    const Bytes params{1, 9, 0, 0, 6, 2, 2, 'S', 'w'};
    const Bytes plane0{2, 12, 0, 0, 3, 1, 0, 2, 0, 3, 0, 4};
    const Bytes plane1{2, 12, 1, 1, 4, 5, 0, 6, 0, 7, 0, 8};
    const Bytes plane2{2, 12, 2, 0, 4, 5, 0, 6, 0, 7, 0, 8};
    // Joins blocks behind set number 7 without separators. Parameters and two planes make 1 + 9 +
    // 12 + 12 = 34 bytes.
    auto telegram = [](std::initializer_list<Bytes> blocks) {
        Bytes all{7};
        for (const Bytes& block : blocks)
            all.insert(all.end(), block.begin(), block.end());
        return all;
    };
    struct Case {
        const char* what;
        Bytes data;
        bool decodes;
        bool hasParams, hasFirst, hasSecond;
        const char* logged;
    } cases[] = {
        {"set number only", {7}, true, false, false, false, nullptr},
        {"parameters and two planes", telegram({params, plane0, plane1}), true, true, true, true, nullptr},
        {"a plane of ID 2 is skipped", telegram({params, plane2, plane1}), true, true, false, true, "invalid PlaneID"},
        {"a block of type 3", telegram({params, {3, 4, 0, 0}, plane0}), false, false, false, false,
         "CSet::Decode: unknown type!"},
        {"a cut plane", telegram({params, Bytes(plane0.begin(), plane0.begin() + 11)}), false, false, false, false,
         "No bytes decoded!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Log().Clear();
        CSet set("test");
        UINT consumed = 0;
        EXPECT_EQ(set.Decode(c.data.data(), static_cast<UINT>(c.data.size()), &consumed), c.decodes ? 1 : 0);
        // It is all or nothing: a good set consumes its whole input, including a skipped plane,
        // and a failed one reports 0 even when earlier blocks were decoded.
        EXPECT_EQ(consumed, c.decodes ? c.data.size() : 0u);
        if (c.logged != nullptr) {
            EXPECT_TRUE(Log().Contains(c.logged));
        }
        // The parts are left unchecked after a failure, because a part decoded before the bad
        // block can remain in the set.
        if (!c.decodes) {
            EXPECT_TRUE(Log().Contains("No bytes decoded!")) << "a failed block ends the decode";
            continue;
        }
        EXPECT_EQ(set.GetSetNumber(), 7);
        EXPECT_EQ(set.FindSetParams() != nullptr, c.hasParams);
        EXPECT_EQ(set.FindFirstPlane() != nullptr, c.hasFirst);
        EXPECT_EQ(set.FindSecondPlane() != nullptr, c.hasSecond);
    }

    // Mode 6 means two planes, swapped: plane 1 is the block with ID 1.
    CSet swapped("test");
    const Bytes data = telegram({params, plane0, plane1});
    UINT consumed = 0;
    ASSERT_EQ(swapped.Decode(data.data(), static_cast<UINT>(data.size()), &consumed), 1);
    EXPECT_EQ(swapped.FindSetParams()->GetMode(), CSetParams::eTwoPlane);
    EXPECT_EQ(swapped.FindSetParams()->GetSwap(), TRUE);
    // GetPlane1 and GetPlane2 take the swap into account, whereas FindFirstPlane and
    // FindSecondPlane go by the block's ID. With swap set, plane 1 is therefore the second plane.
    ASSERT_NE(swapped.GetPlane1(), nullptr);
    EXPECT_EQ(swapped.GetPlane1()->GetID(), 1);
    EXPECT_EQ(swapped.GetPlane2()->GetID(), 0);

    // Encoding gives back the same bytes.
    BYTE buffer[256];
    UINT written = 0;
    // The order matters for this comparison: number, parameters, the plane of ID 0, then that of
    // ID 1. Swap changes the mode code but not the order of the plane blocks.
    ASSERT_EQ(swapped.Encode(buffer, sizeof buffer, &written), 1);
    EXPECT_EQ(Bytes(buffer, buffer + written), data);
}

namespace {

// A set with parameters and both planes, the planes told apart by their limits.
void FillComparedSet(CSet& set, BYTE number, const char* name)
{
    set.SetSetNumber(number);
    // The Get accessors create a part that the set lacks, where the Find ones return null. That is
    // why they can be dereferenced on a set just constructed.
    CSetParams* params = set.GetSetParams();
    params->SetMode(CSetParams::eTwoPlane);
    params->SetAnalogScaling(2);
    params->SetSetName(name);
    for (CPlane* plane : {set.GetFirstPlane(), set.GetSecondPlane()}) {
        plane->SetSensorAdaption(4);
        // Gives 100 for ID 0 and 101 for ID 1, so a comparison or copy that mixed up the planes
        // would show.
        plane->SetUnbalanceLimit1(static_cast<WORD>(100 + plane->GetID()));
        plane->SetUnbalanceLimit2(200);
        plane->SetRPMLimit1(3000);
        plane->SetOffset(2);
    }
}

}  // namespace

// Each case changes one thing in a copy and expects IsDifferent to return 1 whichever set is
// asked. The changed values lie close to those of FillComparedSet, such as 3001 against 3000, and
// the name is compared with regard to case.
TEST(WrenRecords, SetsDifferByNumberByOneSidedPartsAndByAnyFieldOfAPart)
{
    struct Case {
        const char* what;
        std::function<void(CSet&)> change;
        int differs;
    } cases[] = {
        {"the same set", [](CSet&) {}, 0},
        {"another number", [](CSet& s) { s.SetSetNumber(4); }, 1},
        {"no set parameters", [](CSet& s) { s.DeleteSetParams(); }, 1},
        {"no plane 1", [](CSet& s) { s.DeleteFirstPlane(); }, 1},
        {"no plane 2", [](CSet& s) { s.DeleteSecondPlane(); }, 1},
        {"the name in other case", [](CSet& s) { s.GetSetParams()->SetSetName("WHEEL"); }, 1},
        {"swap", [](CSet& s) { s.GetSetParams()->SetSwap(TRUE); }, 1},
        {"analog output", [](CSet& s) { s.GetSetParams()->SetAnalogOutput(1); }, 1},
        {"scaling", [](CSet& s) { s.GetSetParams()->SetAnalogScaling(3); }, 1},
        {"mode", [](CSet& s) { s.GetSetParams()->SetMode(CSetParams::eBothIndependent); }, 1},
        {"plane ID", [](CSet& s) { s.GetSecondPlane()->SetID(0); }, 1},
        {"RPM input", [](CSet& s) { s.GetFirstPlane()->SetRPMInput(1); }, 1},
        {"sensor adaption", [](CSet& s) { s.GetFirstPlane()->SetSensorAdaption(5); }, 1},
        {"unbalance limit 1", [](CSet& s) { s.GetSecondPlane()->SetUnbalanceLimit1(300); }, 1},
        {"unbalance limit 2", [](CSet& s) { s.GetSecondPlane()->SetUnbalanceLimit2(201); }, 1},
        {"RPM limit 1", [](CSet& s) { s.GetFirstPlane()->SetRPMLimit1(3001); }, 1},
        {"offset", [](CSet& s) { s.GetSecondPlane()->SetOffset(3); }, 1},
    };
    CSet original("test");
    FillComparedSet(original, 3, "Wheel");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The copy must own its parts. If it shared them with the original, a change would reach
        // both sides, the comparison would give 0 and later cases would start from a spoiled
        // original.
        CSet changed(original);
        EXPECT_EQ(changed.IsDifferent(original), 0) << "a copy is the same set";
        c.change(changed);
        EXPECT_EQ(changed.IsDifferent(original), c.differs);
        EXPECT_EQ(original.IsDifferent(changed), c.differs) << "both ways";
    }

    // Two sets of one number without any part do not differ.
    CSet bareA("a");
    CSet bareB("b");
    bareA.SetSetNumber(9);
    bareB.SetSetNumber(9);
    EXPECT_EQ(bareA.IsDifferent(bareB), 0);

    // An assignment drops the parts the source lacks and copies the others.
    CSet target("target");
    FillComparedSet(target, 5, "Other");
    CSet source("source");
    source.SetSetNumber(6);
    source.GetSetParams()->SetSetName("only parameters");
    // The target starts with all three parts and must lose both planes. The log ID is taken over
    // too, so messages of the target afterwards carry the source's name.
    target = source;
    EXPECT_STREQ(target.GetLogID(), "source");
    EXPECT_EQ(target.GetSetNumber(), 6);
    EXPECT_EQ(target.FindFirstPlane(), nullptr);
    EXPECT_EQ(target.FindSecondPlane(), nullptr);
    ASSERT_NE(target.FindSetParams(), nullptr);
    EXPECT_EQ(target.FindSetParams()->GetSetName().StdString(), "only parameters");
    EXPECT_EQ(target.IsDifferent(source), 0);
}

// Uses a decoded set as the source. Its mode code 5 means swapped, so plane 1 of the copy is the
// block with ID 1, whose first limit is 5.
TEST(WrenRecords, SetCopiesTakeThePartsTheSourceHasAndDropTheOthers)
{
    const Bytes full{3, 1, 9, 0, 0, 5, 2,  2, 'A', 'b', 2, 12, 0, 0, 3, 1, 0,
                     2, 0, 3, 0, 4, 2, 12, 1, 1,   4,   5, 0,  6, 0, 7, 0, 8};
    CSet source("source");
    UINT consumed = 0;
    ASSERT_EQ(source.Decode(full.data(), static_cast<UINT>(full.size()), &consumed), 1);

    CSet target("target");
    target = source;
    EXPECT_STREQ(target.GetLogID(), "source");
    EXPECT_EQ(target.GetSetNumber(), 3);
    ASSERT_NE(target.FindSetParams(), nullptr);
    EXPECT_EQ(target.FindSetParams()->GetSetName(), CString("Ab"));
    EXPECT_EQ(target.FindSetParams()->GetSwap(), TRUE);  // mode code 5
    ASSERT_NE(target.GetPlane1(), nullptr);
    EXPECT_EQ(target.GetPlane1()->GetID(), 1);
    EXPECT_EQ(target.GetPlane1()->GetUnbalanceLimit1(), 5);
    // Equal values are not enough: with a shared pointer, decoding into the source again below
    // would also change the target.
    EXPECT_NE(target.FindSetParams(), source.FindSetParams()) << "the parts are copies";

    // A source with its number alone empties the target.
    const Bytes numberOnly{9};
    // The source still holds parts from the first decode. Decoding a lone number removes them, and
    // the assignment then passes that on to the target.
    ASSERT_EQ(source.Decode(numberOnly.data(), 1, &consumed), 1);
    target = source;
    EXPECT_EQ(target.GetSetNumber(), 9);
    EXPECT_EQ(target.FindSetParams(), nullptr);
    EXPECT_EQ(target.FindFirstPlane(), nullptr);
    EXPECT_EQ(target.FindSecondPlane(), nullptr);

    // A set-parameter block whose name runs past its length fails and adds no parameters; the
    // plane decoded before it stays.
    const Bytes cutName{4, 2, 12, 0, 0, 3, 1, 0, 2, 0, 3, 0, 4, 1, 9, 0, 0, 4, 2, 5, 'S', 'w'};
    CSet cut("cut");
    // The block's length is 9, which leaves 9 - 7 = 2 characters for the name, but the name length
    // says 5.
    EXPECT_EQ(cut.Decode(cutName.data(), static_cast<UINT>(cutName.size()), &consumed), 0);
    // The variable was set by the decode before, so the failing call must write the 0 itself.
    EXPECT_EQ(consumed, 0u);
    EXPECT_EQ(cut.FindSetParams(), nullptr);
    EXPECT_NE(cut.FindFirstPlane(), nullptr);
}

// Each case gives the longest length that is still too short. The same bytes must decode with one
// more, which shows that the length and not the content caused the refusal.
TEST(WrenRecords, RecordsShorterThanTheirWireFormAreRefused)
{
    // Ones throughout are acceptable content for most of these records: for the module state, 1 is
    // the state that decodes. The length is passed separately, so a short record is cut by its
    // count while the memory behind it stays valid.
    const Bytes many(64, 1);
    struct Case {
        const char* what;
        UINT length;
        std::function<int(UINT)> decode;
    } cases[] = {
        {"balancer configuration", 13,
         [&](UINT n) {
             CBalConfiguration r;
             UINT c = 0;
             return r.Decode(many.data(), n, &c, FALSE);
         }},
        {"module configuration", 5,
         [&](UINT n) {
             CModuleConfiguration r;
             UINT c = 0;
             return r.Decode(many.data(), n, &c);
         }},
        {"identification", 44,
         [&](UINT n) {
             CModuleIdentification r;
             UINT c = 0;
             return r.Decode(many.data(), n, &c);
         }},
        {"diagnosis data", 15,
         [&](UINT n) {
             CModuleDiagnosisData r;
             UINT c = 0;
             return r.Decode(many.data(), n, &c);
         }},
        {"module state", 6,
         [&](UINT n) {
             CModuleStateResponse r;
             UINT c = 0;
             return r.Decode(many.data(), n, &c, FALSE);
         }},
        {"plane", 11,
         [&](UINT n) {
             Bytes b(many);
             // A plane is recognised by its type and length bytes, so these two are set to a valid
             // header. With ones there, it would fail at 12 bytes as well.
             b[0] = 2;
             b[1] = 12;
             CPlane r;
             UINT c = 0;
             return r.Decode(b.data(), n, &c);
         }},
        {"set parameters", 6,
         [&](UINT n) {
             // The smallest parameter block: an empty name, so the length byte is 7, and mode code
             // 4. The buffer has exactly the 7 bytes that the second call reads.
             Bytes b{1, 7, 0, 0, 4, 0, 0};
             CSetParams r;
             UINT c = 0;
             return r.Decode(b.data(), n, &c);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.decode(c.length), 0);
        EXPECT_EQ(c.decode(c.length + 1), 1) << "one byte more is enough";
    }
}

}  // namespace WrenRecordTests
