// The gauging settings records against hand-written payloads: names, index stepping, limits in
// force, short records, display units, the basic-settings write and the module state block.
#include "vqdlm/m_gaging/gaging/records/GagingRecords.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace GagingRecordsTests {

using namespace Gaging;

namespace {

// Feeds hand-built payloads to CGagingRecords and checks the resulting parameters, encoded bytes
// and texts. Tests that read received numbers back decode them, then call Revert to make them
// current before reading or encoding; module limits must be decoded before a value that needs
// them. This helper lays out a channel record as number, 16 name characters, probe factor at byte
// 17 and secto rate at byte 21, so a test can vary the numbers or pass a shorter length to cut off
// the last field. No record set is shared between tests.
std::vector<BYTE> ChannelPayload(BYTE number, int32_t probeFactor, WORD sectoRate)
{
    std::vector<BYTE> payload(CMsrChannel::kSize, 0);
    payload[0] = number;
    std::memcpy(payload.data() + 1, "CH01Diameter    ", 16);
    gagingwire::WriteInt(payload.data() + 17, probeFactor);
    gagingwire::WriteWord(payload.data() + 21, sectoRate);
    return payload;
}

}  // namespace

// The name starts at payload byte 1. The tab and the zero bytes both come out as spaces, so the
// name keeps its full 16 characters. The title is characters 5 to 16 of it, here 12 spaces. Names
// are readable straight after Decode, without a Revert.
TEST(GagingRecords, NameBytesUpToSpaceBecomeSpaces)
{
    CGagingRecords records;
    std::vector<BYTE> payload(CCalibData::kSize, 0);
    payload[1] = 'A';
    payload[2] = 'B';
    payload[3] = '\t';
    payload[4] = 'C';
    records.Decode(CGagingRecords::kCalibration, payload.data(), static_cast<UINT>(payload.size()));
    EXPECT_STREQ(static_cast<const char*>(records.Calibration().m_Name), "AB C            ");
    EXPECT_STREQ(static_cast<const char*>(records.Calibration().m_Title), "            ");
}

TEST(GagingRecords, IndexStepping)
{
    struct Case {
        WORD mask;
        BYTE first;
        BYTE from;
        BYTE next;
        BYTE previous;
    };
    // Mask 0x8000 holds only number 15, so stepping from 15 stays there and stepping from 0
    // reaches it in both directions. Mask 0x0005 holds 0 and 2, which makes each the neighbour of
    // the other by wrapping round. With an empty mask the current number 3 is kept and the first
    // index is 255. Mask 0x0009 starts from 1, which is not configured itself, and still finds 3
    // ahead and 0 behind.
    const Case cases[] = {
        {0x8000, 15, 15, 15, 15}, {0x8000, 15, 0, 15, 15}, {0x0005, 0, 0, 2, 2},
        {0x0005, 0, 2, 0, 0},     {0x0000, 255, 3, 3, 3},  {0x0009, 0, 1, 3, 0},
    };
    for (const Case& c : cases) {
        CGagingRecords records;
        BYTE basic[CBasicSettings::kSize] = {70, 70, 70, 0, 0, 'M'};
        // Bytes 6 and 7 hold the mask that the channels and the calibration data both take, which
        // is why one write serves the checks on both below.
        gagingwire::WriteWord(basic + 6, c.mask);
        records.Decode(CGagingRecords::kBasic, basic, sizeof basic);
        const CMsrChannel& channel = records.Channel();
        EXPECT_EQ(channel.FirstIndex(), c.first) << c.mask;
        EXPECT_EQ(channel.NextIndex(c.from), c.next) << c.mask << " from " << int(c.from);
        EXPECT_EQ(channel.PreviousIndex(c.from), c.previous) << c.mask << " from " << int(c.from);
        EXPECT_EQ(records.Calibration().m_IndexMask.GetValue(), c.mask);
        EXPECT_EQ(records.GetStartIndex(), c.first);
    }
}

TEST(GagingRecords, ProbeFactorTakenOnlyWithinTheModuleLimits)
{
    CGagingRecords records;
    const std::vector<BYTE> one = ChannelPayload(0, CMsrChannel::kProbeFactorOne, 250);
    records.Decode(CGagingRecords::kChannel, one.data(), CMsrChannel::kSize);
    records.Revert(CGagingRecords::kChannel);
    // The built-in minimum 0x10000000 still applies.
    EXPECT_EQ(records.Channel().m_ProbeFactor.GetStored(), -1);

    // The minimum record lowers the factor's limit to 1, after which the same payload as before is
    // accepted. Both limit records have to arrive before the value is decoded again.
    const std::vector<BYTE> minimum = ChannelPayload(0, 1, 0);
    const std::vector<BYTE> maximum = ChannelPayload(15, 0x7FFFFFFF, 65535);
    records.DecodeMin(CGagingRecords::kChannel, minimum.data(), CMsrChannel::kSize);
    records.DecodeMax(CGagingRecords::kChannel, maximum.data(), CMsrChannel::kSize);
    records.Decode(CGagingRecords::kChannel, one.data(), CMsrChannel::kSize);
    records.Revert(CGagingRecords::kChannel);
    EXPECT_EQ(records.Channel().m_ProbeFactor.GetValue(), CMsrChannel::kProbeFactorOne);
    EXPECT_EQ(records.Channel().m_SectoRate.GetValue(), 250);
    EXPECT_TRUE(records.Channel().IsUnchanged());

    // Stepped past the maximum the signed value wraps to the minimum.
    CIntParameter& factor = records.Channel().m_ProbeFactor;
    factor.SetValue(0x7FFFFFFF);
    EXPECT_EQ(factor.Increment(1), 1);
    // From 1, a step of 2 down would give -1, below the minimum, so the value wraps to the maximum
    // rather than stopping at 1.
    EXPECT_EQ(factor.Decrement(2), 0x7FFFFFFF);
    EXPECT_FALSE(records.Channel().IsUnchanged());
    // Undo drops the edits made since the received value became current, which brings back
    // 0x10000.
    records.Undo(CGagingRecords::kChannel);
    EXPECT_EQ(factor.GetValue(), CMsrChannel::kProbeFactorOne);
}

TEST(GagingRecords, AShortRecordLeavesTheMissingFields)
{
    CGagingRecords records;
    // Without this minimum record the factors 0x20000 and 0x30000 would fall below the built-in
    // limit and be refused.
    const std::vector<BYTE> minimum = ChannelPayload(0, 1, 0);
    records.DecodeMin(CGagingRecords::kChannel, minimum.data(), CMsrChannel::kSize);
    const std::vector<BYTE> full = ChannelPayload(3, 0x20000, 100);
    records.Decode(CGagingRecords::kChannel, full.data(), CMsrChannel::kSize);
    // 21 payload bytes: the secto rate is missing.
    const std::vector<BYTE> shorter = ChannelPayload(4, 0x30000, 999);
    // Number, name and factor take 1 + 16 + 4 = 21 bytes, so the cut falls exactly before the
    // secto rate. Its 999 is not read and the 100 of the full record survives.
    records.Decode(CGagingRecords::kChannel, shorter.data(), 21);
    records.Revert(CGagingRecords::kChannel);
    EXPECT_EQ(records.Channel().m_Number.GetValue(), 4);
    EXPECT_EQ(records.Channel().m_ProbeFactor.GetValue(), 0x30000);
    EXPECT_EQ(records.Channel().m_SectoRate.GetValue(), 100);

    BYTE written[CMsrChannel::kSize];
    // The encoded record mixes both payloads: number 4 from the short one and secto rate 100 from
    // the full one, low byte first. The size is asserted because the checks below read the buffer.
    ASSERT_EQ(records.Encode(CGagingRecords::kChannel, written), CMsrChannel::kSize);
    EXPECT_EQ(written[0], 4);
    EXPECT_EQ(0, std::memcmp(written + 1, "CH01Diameter    ", 16));
    EXPECT_EQ(written[21], 100);
    EXPECT_EQ(written[22], 0);
}

TEST(GagingRecords, LengthsInTheDisplayUnit)
{
    struct Case {
        int32_t raw;
        BYTE code;
        const char* text;
        const char* word;
    };
    // 40 counts are exactly 1 µm, which makes the expected texts easy to check: 0.001 mm, or 1 /
    // 25400 = 0.000039 inch. The code 'X' is in no table row and gives the placeholder for both
    // texts.
    const Case cases[] = {
        {40, gagingunits::kMillimetre, "0.0010", "mm"},         {40, gagingunits::kMicrometre1, "1.0", "\xC2\xB5m"},
        {40, gagingunits::kInch6, "0.000039", "Inch"},          {1016, gagingunits::kMilliInch, "1.000", "mInch"},
        {-40, gagingunits::kMicrometre2, "-1.00", "\xC2\xB5m"}, {40, 'X', "--", "--"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(static_cast<const char*>(gagingunits::FormatLength(c.raw, c.code)), c.text);
        EXPECT_STREQ(static_cast<const char*>(gagingunits::UnitWord(c.code)), c.word);
    }
    int32_t raw = 0;
    ASSERT_TRUE(gagingunits::FromUnit(1.5, gagingunits::kMicrometre1, raw));
    EXPECT_EQ(raw, 60);
    EXPECT_FALSE(gagingunits::FromUnit(1.5, 'X', raw));
    CGagingRecords records;
    CString text;
    // The six-decimal inch code has position 4 in the choice list. Positions run from 0 to 5, so 6
    // is refused below.
    ASSERT_TRUE(records.Basic().m_DisplayedUnit.GetChoiceText(gagingunits::ChoicePosition(gagingunits::kInch6), text));
    EXPECT_STREQ(static_cast<const char*>(text), "0.000000 inch");
    EXPECT_FALSE(records.Basic().m_DisplayedUnit.GetChoiceText(6, text));
}

TEST(GagingRecords, BasicSettingsWriteCarriesTheMasks)
{
    CGagingRecords records;
    // Bytes 6 to 13 are four little-endian masks; the last pair, 22 11 (hex), is the digital
    // sensors' 0x1122. The trailing nines stand out from the zeros that the encoder must write
    // there, so received filler cannot pass through unnoticed.
    BYTE received[CBasicSettings::kSize] = {12,   5,    6, 1, 1, 171, 0x03, 0x00, 0x0F, 0x00, 0x01, 0x80,
                                            0x22, 0x11, 9, 9, 9, 9,   9,    9,    9,    9,    9};
    records.Decode(CGagingRecords::kBasic, received, sizeof received);
    records.Revert(CGagingRecords::kBasic);
    BYTE written[CBasicSettings::kSize];
    ASSERT_EQ(records.Encode(CGagingRecords::kBasic, written), CBasicSettings::kSize);
    EXPECT_EQ(0, std::memcmp(written, received, 14));
    for (UINT i = 14; i < CBasicSettings::kSize; ++i)
        EXPECT_EQ(written[i], 0) << i;
    EXPECT_EQ(records.DigitalSensor().m_IndexMask.GetValue(), 0x1122);
}

TEST(GagingRecords, ModuleStateBlockGoesBackWithTheOperation)
{
    CGagingRecords records;
    // Byte 4 is 3, so the operation becomes 2. Bytes 1 and 2 are non-zero to show that encoding
    // clears them, while byte 0 must come back unchanged. Operation 7 is then sent as 8, and
    // reading the sent block again returns 7.
    const BYTE block[CSequence::kStateBlockSize] = {0x01, 0x05, 0x06, 0x00, 0x03, 0x00, 0x00, 0x00};
    records.Sequence().SetStateBlock(block);
    EXPECT_EQ(records.Sequence().m_Operation.GetValue(), 2);
    records.Sequence().m_Operation.SetValue(7);
    BYTE sent[CSequence::kStateBlockSize];
    records.Sequence().EncodeStateBlock(sent);
    const BYTE expected[CSequence::kStateBlockSize] = {0x01, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00};
    EXPECT_EQ(0, std::memcmp(sent, expected, sizeof expected));
    records.Sequence().SetStateBlock(sent);
    EXPECT_EQ(records.Sequence().m_Operation.GetValue(), 7);
}

TEST(GagingRecords, IdentificationAndVersionTexts)
{
    CGagingRecords records;
    // Byte 0 selects the model text. Bytes 8 to 11 read high byte first as 12345678 in hex, and
    // bytes 12 to 15 read low byte first as 0x2710, which is 10000.
    const BYTE identification[16] = {'x', 3, 14, 2, 7, 0xAB, 0x01, 0xFF, 0x12, 0x34, 0x56, 0x78, 0x10, 0x27, 0, 0};
    records.DecodeIdentification(identification, 15);
    EXPECT_EQ(records.GetModelLetter(), 0);  // too short: nothing taken
    records.DecodeIdentification(identification, sizeof identification);
    const CModuleIdentification& id = records.Identification();
    EXPECT_STREQ(static_cast<const char*>(id.m_ModelText), "Tessel 5");
    const char* const texts[] = {"03", "14", "2.7", "", "AB01FF", "12345678", "10000"};
    for (int i = 0; i < CModuleIdentification::kTexts; ++i)
        EXPECT_STREQ(static_cast<const char*>(id.m_Texts[i]), texts[i]) << i;
    const BYTE unknown[16] = {'q'};
    records.DecodeIdentification(unknown, sizeof unknown);
    EXPECT_STREQ(static_cast<const char*>(id.m_ModelText), " -- unknown --");

    BYTE versions[CVersions::kSize] = {};
    std::memcpy(versions, "USERPROGV1.0", 12);  // the first text fills its 8 bytes
    std::memcpy(versions + 8 * 5, "COM", 3);
    records.DecodeVersions(versions, sizeof versions);
    EXPECT_STREQ(static_cast<const char*>(records.Versions().m_Texts[0]), "USERPROG");
    EXPECT_STREQ(static_cast<const char*>(records.Versions().m_Texts[1]), "V1.0");
    EXPECT_STREQ(static_cast<const char*>(records.Versions().m_Texts[5]), "COM");
    // 46 bytes (what the page takes): five whole texts; the sixth keeps its value.
    std::memcpy(versions, "PROGRAM2", 8);
    // These bytes lie within the 46 received, but the sixth text needs all of bytes 40 to 47, so
    // "NEW" must not appear.
    std::memcpy(versions + 8 * 5, "NEW", 3);
    records.DecodeVersions(versions, 46);
    EXPECT_STREQ(static_cast<const char*>(records.Versions().m_Texts[0]), "PROGRAM2");
    EXPECT_STREQ(static_cast<const char*>(records.Versions().m_Texts[5]), "COM");
}

}  // namespace GagingRecordsTests
