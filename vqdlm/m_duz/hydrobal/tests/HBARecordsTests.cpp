// The hydro balancer's records as the settings page decodes and encodes them, as tables of cases:
// the set layout with its nibble fields, the configuration flags, the baud-rate byte, the
// identification texts, short records that leave the missing fields alone, a stored set beyond
// the set-number maximum; and the stepping rules of the page's rows.
#include "vqdlm/m_duz/hydrobal/HBAPageData.h"

#include "vqdll/lexicon/Lexicon.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace HBARecordsTests {

using namespace HydroBal;

namespace {

using Bytes = std::vector<BYTE>;

// Feeds hand-written telegram bytes through CHBAPageData and compares the record fields, their
// texts and the encoded bytes with expected values. A decoder fills the stored, minimum, maximum
// or default side of a record; a Revert call then brings the stored values into the shown ones,
// which the encoders and the stepping rules work on. The fixture therefore opens the limits first,
// and a test that reads GetValue after a decode has to revert before it. The stepping tests skip
// the decoders and put their start values straight into the shown side.
std::string S(const CString& text)
{
    return text.GetString();
}

// Page data whose set and record limits are open (minimum 0, maximum all ones of each field), so
// that every value is taken.
class Records : public ::testing::Test {
protected:
    // Runs before each test on a newly built fixture, so limits narrowed or values left by one
    // test never reach the next.
    void SetUp() override
    {
        const Bytes zeros(24, 0);
        const Bytes ones(24, 0xFF);
        data.DecodeSetMinimum(zeros.data(), zeros.size());
        data.DecodeSetMaximum(ones.data(), ones.size());
        // Byte 0 opens the four flag bits, each 0xFF opens two data rates of 4 bits to 15, and the
        // last four bytes allow the configuration bytes up to 30.
        const Bytes configMax{0x0F, 0, 0xFF, 0xFF, 0xFF, 0xFF, 30, 30, 30, 30};
        data.DecodeConfigurationMinimum(zeros.data(), 10);
        data.DecodeConfigurationMaximum(configMax.data(), configMax.size());
        // The lowest baud-rate index comes from 0x80, not from 0: bit 7 set with rate code 0 is
        // index 0, while a plain 0 is index 1 and would shut index 0 out.
        const Bytes moduleMin{0x80, 0, 0, 0, 0, 0};
        const Bytes moduleMax{0x8A, 200, 255, 99, 255, 255};  // 312500 bd/2 sb: index 20
        data.DecodeModuleParametersMinimum(moduleMin.data(), moduleMin.size());
        data.DecodeModuleParametersMaximum(moduleMax.data(), moduleMax.size());
    }

    CHBAPageData data;
};

TEST_F(Records, SetRecordRoundTripsEveryFieldWithTheNibblesInPlace)
{
    // Words arrive low byte first: 0x39, 0x30 is 0x3039 = 12345. Bytes 13 and 16 hold two fields
    // each, the low nibble first: 0x12 is output scaling 2 and two-plane 1, 0x31 is strategy 1 and
    // parameter20 3.
    const Bytes record{3,    1,    0x39, 0x30, 5,    0x32, 0, 0x20, 0x03, 0xB8, 0x0B, 0x40,
                       0x9C, 0x12, 9,    45,   0x31, 0x5A, 0, 4,    10,   25,   7,    2};
    ASSERT_EQ(data.DecodeSet(0, record.data(), record.size()), 1);
    CHBASet& set = data.GetSet(0);
    // Decoding alone leaves the received values on the stored side; without this step GetValue and
    // EncodeSet would not see them.
    CHBAPageData::RevertSet(set);
    EXPECT_EQ(set.m_setNumber.GetValue(), 3);
    EXPECT_EQ(set.m_internalRpm.GetValue(), 12345);
    EXPECT_EQ(set.m_unbalanceLimit1.GetValue(), 50);
    EXPECT_EQ(set.m_unbalanceLimit2.GetValue(), 800);
    EXPECT_EQ(set.m_rpmLimit1.GetValue(), 3000);
    EXPECT_EQ(set.m_rpmLimit2.GetValue(), 40000);
    EXPECT_EQ(set.m_rpmOutputScaling.GetValue(), 2);
    EXPECT_EQ(set.m_twoPlane.GetValue(), 1);
    EXPECT_EQ(set.m_balancingStrategy.GetValue(), 1);
    EXPECT_EQ(set.m_parameter20.GetValue(), 3);
    EXPECT_EQ(set.m_maximumBalancingTime.GetValue(), 90);
    EXPECT_EQ(set.m_settleTime.GetValue(), 25) << "data byte 21";
    EXPECT_EQ(set.m_numberOfMeasurements.GetValue(), 7) << "data byte 22";
    // The filler differs from every byte of the record, so a byte that the encoder skips shows up
    // in the comparison.
    Bytes encoded(24, 0xEE);
    data.EncodeSet(0, encoded.data());
    EXPECT_EQ(encoded, record);
}

TEST_F(Records, DefaultRecordSplitsByteThirteenIntoScalingAndTwoPlanes)
{
    // A default is read as its text: the low nibble 2 of byte 13 selects "3000", the high nibble 1
    // selects the yes text, which is looked up so that the test holds in any language.
    Bytes record(24, 0);
    record[0] = 1;
    record[13] = 0x12;
    data.DecodeSetDefault(record.data(), record.size());
    EXPECT_EQ(S(data.GetSet(0).m_rpmOutputScaling.FormatDefault()), "3000");
    EXPECT_EQ(S(data.GetSet(0).m_twoPlane.FormatDefault()), S(GetText("YES")));
}

TEST_F(Records, StoredSetBeyondTheSetNumberMaximumIsNotDecoded)
{
    // Only the set-number maximum drops to 4; the other fields stay open, so 77 in byte 14 can be
    // refused only because of the set number. Numbers 5 and 0 lie just outside the valid range, 4
    // and 1 on its edges.
    Bytes maximum(24, 0xFF);
    maximum[0] = 4;
    data.DecodeSetMaximum(maximum.data(), maximum.size());
    struct Case {
        BYTE number;
        int result;
    } cases[] = {{5, 0}, {0, 0}, {4, 1}, {1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.number));
        Bytes record(24, 0);
        record[0] = c.number;
        record[14] = 77;
        EXPECT_EQ(data.DecodeSet(1, record.data(), record.size()), c.result);
        // 0xFF is what the stored side of this byte parameter reads when it holds no received
        // value.
        EXPECT_EQ(data.GetSet(1).m_unbalanceOffset.GetStored(), c.result ? 77 : 0xFF);
        // Without the clear, the 77 decoded for set 4 would still be there and let set 1 pass even
        // if nothing had been decoded.
        data.GetSet(1).m_unbalanceOffset.ClearStored();
    }
    EXPECT_EQ(data.DecodeSet(1, nullptr, 0), 0);
}

TEST_F(Records, ShortRecordsLeaveTheFieldsThatDidNotArrive)
{
    const Bytes fullSet{2,    1,    0x10, 0x27, 3,    20, 0, 0, 1,  0xB8, 0x0B, 0x40,
                        0x9C, 0x21, 9,    45,   0x01, 90, 0, 4, 10, 25,   7,    2};
    ASSERT_EQ(data.DecodeSet(0, fullSet.data(), fullSet.size()), 1);
    // Ends right after the shared byte 13, so both of its nibbles are renewed (0x21 becomes 0x10)
    // while byte 14 and everything behind it must keep the values of the full record.
    const Bytes shortSet{3, 2, 0x20, 0x4E, 4, 30, 0, 0, 2, 0x70, 0x17, 0x40, 0x9C, 0x10};  // 14 bytes
    ASSERT_EQ(data.DecodeSet(0, shortSet.data(), shortSet.size()), 1);
    CHBASet& set = data.GetSet(0);
    EXPECT_EQ(set.m_internalRpm.GetStored(), 20000) << "arrived";
    EXPECT_EQ(set.m_rpmOutputScaling.GetStored(), 0) << "byte 13 arrived";
    EXPECT_EQ(set.m_twoPlane.GetStored(), 1);
    EXPECT_EQ(set.m_unbalanceOffset.GetStored(), 9) << "byte 14 did not arrive";
    EXPECT_EQ(set.m_sampleAndHold.GetStored(), 2);
    // A word is taken whole or not at all. Mixing the new low byte 0x34 into the old 20000
    // (0x4E20) would give 0x4E34 = 20020, a speed the module never sent.
    const Bytes halfWord{5, 0, 0x34};  // INTERNAL_RPM's high byte missing
    data.DecodeSet(0, halfWord.data(), halfWord.size());
    EXPECT_EQ(set.m_internalRpm.GetStored(), 20000);

    const Bytes config{0x0F, 0, 0x12, 0x34, 0x56, 0x78, 1, 2, 3, 4};
    data.DecodeConfiguration(config.data(), config.size());
    // Byte 0 clears the four flags and 0x99 sets parameters 5 and 6 to 9. Parameter 7 keeps 3, the
    // high nibble of the earlier 0x34, and parameter 16 keeps 4 from byte 9.
    const Bytes shortConfig{0x00, 0, 0x99};
    data.DecodeConfiguration(shortConfig.data(), shortConfig.size());
    CHBAConfiguration& c = data.GetConfiguration();
    EXPECT_EQ(c.Param(1).GetStored(), 0);
    EXPECT_EQ(c.Param(5).GetStored(), 9);
    EXPECT_EQ(c.Param(7).GetStored(), 3) << "byte 3 did not arrive";
    EXPECT_EQ(c.Param(16).GetStored(), 4);

    const Bytes parameters{0x06, 60, 1, 2, 3, 4};
    data.DecodeModuleParameters(parameters.data(), parameters.size());
    // Two bytes renew the baud rate and the temperature threshold only; the test flags from byte 2
    // and the last field from byte 5 stay.
    const Bytes shortParameters{0x05, 70};
    data.DecodeModuleParameters(shortParameters.data(), shortParameters.size());
    CModuleConfigParams& m = data.GetModuleParameters();
    EXPECT_EQ(m.m_temperatureThreshold.GetStored(), 70);
    EXPECT_EQ(m.m_testFlags.GetStored(), 1);
    EXPECT_EQ(m.m_further2.GetStored(), 4);
}

TEST_F(Records, ConfigurationFlagsDecodeAndEncodeByTheirBits)
{
    // 0x0A is binary 1010 and bit 0 belongs to parameter 1, which gives the flags 0, 1, 0, 1. The
    // 0x55 in byte 1 has no field to go to, so it cannot come back when the record is encoded.
    const Bytes record{0x0A, 0x55, 0x12, 0x34, 0x56, 0x78, 1, 2, 3, 4};
    data.DecodeConfiguration(record.data(), record.size());
    data.RevertConfiguration();
    CHBAConfiguration& c = data.GetConfiguration();
    const int flags[4] = {0, 1, 0, 1};
    for (int n = 1; n <= 4; ++n)
        EXPECT_EQ(c.Param(n).GetValue(), flags[n - 1]) << n;
    // The flag holds 1, but its choice text is the number of chambers, so value and text differ.
    EXPECT_EQ(S(c.Param(4).FormatValue()), "3");
    EXPECT_EQ(c.Param(5).GetValue(), 1) << "high nibble: the synchronous rate";
    EXPECT_EQ(c.Param(6).GetValue(), 2);
    Bytes encoded(10, 0xEE);
    data.EncodeConfiguration(encoded.data());
    EXPECT_EQ(encoded, (Bytes{0x0A, 0, 0x12, 0x34, 0x56, 0x78, 1, 2, 3, 4})) << "byte 1 sent as 0";
}

TEST_F(Records, BaudRateByteAndIndex)
{
    // The index is twice the rate code, plus 1 when bit 7 is clear: 0x86 has code 6 and bit 7 set,
    // giving 12; 0x09 has code 9 and bit 7 clear, giving 19. Both directions are checked, since
    // the index is what the row steps and the byte is what is sent.
    struct Case {
        BYTE byte0;
        BYTE index;
        const char* text;
    } cases[] = {
        {0x80, 0, "1200 bd/2 sb"},   {0x00, 1, "1200 bd/1 sb"},    {0x02, 5, "4800 bd/1 sb"},
        {0x86, 12, "57600 bd/2 sb"}, {0x09, 19, "208333 bd/1 sb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CHBAPageData::BaudIndexOf(c.byte0), c.index);
        EXPECT_EQ(CHBAPageData::BaudByteOf(c.index), c.byte0);
        const Bytes record{c.byte0, 0, 0, 0, 0, 0};
        data.DecodeModuleParameters(record.data(), record.size());
        data.RevertModuleParameters();
        EXPECT_EQ(S(data.GetModuleParameters().m_baudRate.FormatValue()), c.text);
    }
}

TEST_F(Records, IdentificationTextsAndDiagnosisWords)
{
    // The article and module numbers read alike but are coded differently: bytes 5..7 are printed
    // as the hex digits 12 34 56, whereas bytes 8..11 are a binary number, low byte first,
    // 0x0001E240 = 123456. Byte 3 is split into tenths, 35 to "3.5", and the week is padded to two
    // digits.
    const Bytes id{3, 21, 7, 35, 7, 0x12, 0x34, 0x56, 0x40, 0xE2, 0x01, 0, 0xE8, 0x03, 0, 0};
    ASSERT_EQ(data.DecodeIdentification(id.data(), id.size()), 1);
    const CHBAIdentification& i = *data.GetIdentification();
    EXPECT_EQ(S(i.m_moduleType), "3");
    EXPECT_EQ(S(i.m_productionYear), "21");
    EXPECT_EQ(S(i.m_productionWeek), "07");
    EXPECT_EQ(S(i.m_softwareVersion), "3.5");
    EXPECT_EQ(S(i.m_buildNumber), "0.07");
    EXPECT_EQ(S(i.m_articleNumber), "123456");
    EXPECT_EQ(S(i.m_moduleNumber), "123456");
    EXPECT_EQ(S(i.m_operationalHours), "1000");
    const Bytes shortId{4, 22};
    data.DecodeIdentification(shortId.data(), shortId.size());
    EXPECT_EQ(S(i.m_productionYear), "22");
    EXPECT_EQ(S(i.m_softwareVersion), "3.5") << "byte 3 did not arrive";

    // The text starts at byte 16 and ends at the zero. The word in bytes 10 and 11 is 0x1234, of
    // which only 0x34 is kept.
    const Bytes diagnosis{40, 55, 1, 2, 3, 0, 4, 0, 5, 0, 0x34, 0x12, 7, 0, 8, 0, 'O', 'K', 0};
    ASSERT_EQ(data.DecodeDiagnosis(diagnosis.data(), diagnosis.size()), 1);
    EXPECT_EQ(S(data.GetDiagnosis()->m_values[7].FormatHex(4)), "0x0034") << "diagnosis word 4, low byte kept";
    EXPECT_EQ(S(data.GetDiagnosis()->m_text), "OK");
}

// --- Stepping rules -------------------------------------------------------------------------------------

TEST_F(Records, SpeedRowsAboveNineThousandNineHundredNinetyNineMoveToMultiplesOfTen)
{
    // A step of 1 from 12345 goes to the neighbouring multiple of ten, 12350 or 12340, and from
    // 12350 a full ten. A step of 25 is added as it is, giving 12375, and 9999 goes to 10000, not
    // to 10009.
    struct Case {
        WORD from;
        uint32_t step;
        bool up;
        WORD to;
    } cases[] = {
        {12345, 1, true, 12350},  {12345, 1, false, 12340}, {12350, 1, true, 12360},
        {12350, 1, false, 12340}, {12350, 25, true, 12375}, {9999, 1, true, 10000},
    };
    for (int row : {2, 6, 7}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message()
                         << "row " << row << " from " << c.from << (c.up ? " up " : " down ") << c.step);
            CHBASet& set = data.GetSet(0);
            CWordParameter& p = row == 2 ? set.m_internalRpm : row == 6 ? set.m_rpmLimit1 : set.m_rpmLimit2;
            p.SetValue(c.from);
            ASSERT_TRUE(data.StepSetRow(0, row, c.step, c.up));
            EXPECT_EQ(p.GetValue(), c.to);
        }
    }
}

TEST_F(Records, TurnOffThresholdAndFirstUnbalanceLimitPushEachOther)
{
    // The threshold has to stay at least 5 below the limit. Starting from 50 and 45 the gap is
    // exactly 5, so one step towards each other moves both values; with a limit of 60 there is
    // room and only the stepped value changes.
    struct Case {
        int row;
        bool up;
        WORD limit;
        BYTE threshold;
        WORD limitAfter;
        BYTE thresholdAfter;
    } cases[] = {
        {10, true, 50, 45, 51, 46},                               // 50 - 5 = 45 < 46: the limit follows
        {10, true, 60, 45, 60, 46},                               // 55 is not below 46
        {4, false, 50, 45, 49, 44},                               // 49 - 5 = 44 < 45: the threshold follows
        {4, false, 60, 45, 59, 45}, {10, false, 50, 45, 50, 44},  // down on the threshold: no coupling
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "row " << c.row << " limit " << c.limit << " threshold " << int(c.threshold));
        CHBASet& set = data.GetSet(1);
        set.m_unbalanceLimit1.SetValue(c.limit);
        set.m_turnOffThreshold.SetValue(c.threshold);
        ASSERT_TRUE(data.StepSetRow(1, c.row, 1, c.up));
        EXPECT_EQ(set.m_unbalanceLimit1.GetValue(), c.limitAfter);
        EXPECT_EQ(set.m_turnOffThreshold.GetValue(), c.thresholdAfter);
    }
}

TEST_F(Records, PlainStepsWrapInTheirWidthAndTheBaudRateSkipsEighteen)
{
    CModuleConfigParams& m = data.GetModuleParameters();
    m.m_testFlags.SetValue(250);
    ASSERT_TRUE(data.StepModuleParameterRow(4, 10, true));
    EXPECT_EQ(m.m_testFlags.GetValue(), 4) << "260 kept as 4, inside 0..255";
    ASSERT_TRUE(data.StepModuleParameterRow(4, 0x105, false));
    EXPECT_EQ(m.m_testFlags.GetValue(), 255) << "the low byte of the step: 4 - 5 wraps to the maximum";

    // Index 18, rate code 9 with two stop bits, is stepped over from 17 to 19. The ends wrap: 20,
    // the maximum set by the fixture, goes up to 0, and 0 goes down to 20.
    struct Case {
        BYTE from;
        bool up;
        BYTE to;
    } cases[] = {{17, true, 19}, {19, false, 19}, {20, true, 0}, {0, false, 20}, {16, true, 17}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << int(c.from) << (c.up ? " up" : " down"));
        m.m_baudRate.SetValue(c.from);
        ASSERT_TRUE(data.StepModuleParameterRow(1, 1, c.up));
        EXPECT_EQ(m.m_baudRate.GetValue(), c.to);
    }
    EXPECT_FALSE(data.StepModuleParameterRow(5, 1, true));
}

TEST_F(Records, ToggleRowsOfTheSetAndTheConfiguration)
{
    struct Case {
        int row;
        BYTE from;
        BYTE to;
    } cases[] = {{1, 0, 1}, {1, 1, 0}, {2, 1, 0}, {2, 0, 1}, {3, 1, 0}, {4, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "configuration row " << c.row << " from " << int(c.from));
        data.GetConfiguration().Param(c.row).SetValue(c.from);
        for (bool up : {true, false}) {
            // The start value is put back for each direction, because a second toggle would
            // otherwise undo the first and end at the old value.
            data.GetConfiguration().Param(c.row).SetValue(c.from);
            ASSERT_TRUE(data.StepConfigurationRow(c.row, 1, up));
            EXPECT_EQ(data.GetConfiguration().Param(c.row).GetValue(), c.to);
        }
    }
    CHBASet& set = data.GetSet(0);
    // Stepping down from 0 gives 1 and stepping up from 1 gives 0, so row 18 ignores the
    // direction. Rows 0 and 19 lie just outside the view and are refused.
    set.m_twoPlane.SetValue(0);
    data.StepSetRow(0, 18, 1, false);
    EXPECT_EQ(set.m_twoPlane.GetValue(), 1);
    data.StepSetRow(0, 18, 1, true);
    EXPECT_EQ(set.m_twoPlane.GetValue(), 0);
    EXPECT_FALSE(data.StepSetRow(0, 19, 1, true));
    EXPECT_FALSE(data.StepSetRow(0, 0, 1, true));
}

}  // namespace

}  // namespace HBARecordsTests
