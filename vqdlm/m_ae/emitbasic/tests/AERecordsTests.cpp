// The page data's records against the module's byte layouts: set records (values, limits,
// supervision coding, offset ranges, short records), configuration and module settings.
#include "vqdlm/m_ae/emitbasic/AEPageData.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace AERecordsTests {

using namespace EmitBasic;

namespace {

using Record = std::array<BYTE, CAESet::kRecordSize>;

// Stores the low byte first, as the record does: 3000 is 0x0BB8 and becomes 0xB8, 0x0B. The caller
// must leave room for two bytes.
void Put16(Record& r, size_t at, unsigned v)
{
    r[at] = static_cast<BYTE>(v);
    r[at + 1] = static_cast<BYTE>(v >> 8);
}

// Limits as a module reports them: minima all 0 (set number 1), maxima wide enough for every
// test value (mode up to 2, five node counts, storage 200).
Record Maxima()
{
    Record r{};
    r.fill(200);
    r[0] = 16;
    // All packed bits of byte 1 except the top one, which the encoder is expected to leave clear.
    r[1] = 0x7F;
    // Bits 0 and 4 are the two supervision modes, and the node count sits between them from bit 1
    // on, so the byte is 0x1B.
    r[18] = 0x11 | (5 << 1);
    for (size_t at : {22u, 24u})
        Put16(r, at, 3000);
    // Read low byte first, the four bytes give 65535, the built-in maximum of m_duration.
    for (size_t at = 28; at < 32; ++at)
        r[at] = at < 30 ? 0xFF : 0;
    for (size_t at : {32u, 34u, 36u})
        Put16(r, at, 1000);
    // This word is centred on 32768, so its limits are 32768 + 9999 here and 32768 - 10000 in the
    // minima.
    Put16(r, 38, 42767);
    return r;
}

Record Minima()
{
    Record r{};
    r[0] = 1;
    Put16(r, 38, 22768);
    return r;
}

// Gives each test a fresh page data object whose limits have already been received, so that
// decoded values are judged against the module's ranges and not the built-in ones.
class AERecords : public ::testing::Test {
protected:
    void SetUp() override
    {
        const Record min = Minima();
        const Record max = Maxima();
        data.DecodeSetMinima(min.data(), min.size());
        data.DecodeSetMaxima(max.data(), max.size());
    }
    CAESet& Current() { return *data.GetSet(0); }
    // Decoding delivers received values, and RevertSet then makes them the ones GetValue returns;
    // a test that decodes directly has to revert itself before it reads. A smaller length
    // simulates a short record.
    void Values(const Record& r, size_t length = CAESet::kRecordSize)
    {
        data.DecodeSetValues(0, r.data(), length);
        data.RevertSet(Current());
    }

    CAEPageData data;
};

// The same byte is read differently by record kind. With both mode bits set (0x11), a values
// record means mode 1, because the envelope bit wins, while a maxima record means that modes up to
// 2 are available.
TEST_F(AERecords, SupervisionByteOfValuesAndMaxima)
{
    struct Case {
        BYTE byte18;
        int mode;      // read from a values record
        int maxAfter;  // maximum after a maxima record with this byte (from 2)
    } cases[] = {{0x00, 0, 0}, {0x01, 1, 1}, {0x10, 2, 2}, {0x11, 1, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.byte18);
        Record r{};
        r[0] = 1;
        r[18] = c.byte18;
        Values(r);
        EXPECT_EQ(Current().Mode(), c.mode);
        // A separate object takes the narrowed maxima, so those in the fixture stay wide for the
        // next case.
        CAEPageData limits;
        Record max = Maxima();
        limits.DecodeSetMaxima(max.data(), max.size());  // mode maximum 2
        max[18] = c.byte18;
        limits.DecodeSetMaxima(max.data(), max.size());
        EXPECT_EQ(limits.GetSet(0)->m_supervision.GetMax(), c.maxAfter);
    }
}

// Range 2 with offset 180 is the case where the value itself must drop, to 150; in the others the
// offset already fits and only the maximum changes.
TEST_F(AERecords, OffsetRangeBoundsTheOffset)
{
    struct Case {
        int range;
        int offset;
        int max;
        int shown;
    } cases[] = {{0, 20, 25, 20}, {1, 60, 66, 60}, {2, 180, 150, 150}, {3, 180, 200, 180}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.range);
        Record r{};
        r[0] = 1;
        // The range index starts at bit 1 of byte 1, so index 3 travels as 0x06.
        r[1] = static_cast<BYTE>(c.range << 1);
        Values(r);
        // Opens the bound fully before the value is set, so that any lowering seen below comes
        // from LimitOffsets.
        Current().m_aeOffset.SetMax(200);
        Current().m_aeOffset.SetValue(static_cast<uint8_t>(c.offset));
        CAEPageData::LimitOffsets(Current());
        EXPECT_EQ(Current().m_aeOffset.GetMax(), c.max);
        EXPECT_EQ(Current().m_aeOffset.GetValue(), c.shown);
    }
}

// The envelope storage level is received as a distance from its maximum, 200 - 50 = 150, but is
// not sent back: byte 19 goes out as 0xFF whatever was received.
TEST_F(AERecords, EncodedSetCarriesTheFixedBytes)
{
    Record r = Maxima();
    r[0] = 3;
    r[1] = 0x7F;
    r[18] = 0x01 | (2 << 1);
    r[19] = 50;
    Values(r);
    EXPECT_EQ(Current().m_envelopeStorage.GetValue(), 150) << "maximum 200 minus the record's 50";
    BYTE out[CAESet::kRecordSize];
    data.EncodeSet(0, out);
    EXPECT_EQ(out[0], 3);
    EXPECT_EQ(out[1] & 0x80, 0);
    EXPECT_EQ(out[19], 0xFF);
    EXPECT_EQ(out[18], 0x01 | (2 << 1));
    for (size_t i : {2u, 6u, 17u, 20u, 26u})
        EXPECT_EQ(out[i], r[i]) << i;
}

// The text is (raw - 32768) / 100, so 22968 gives -9800 and shows -98.00. LoadTexts is not called
// here, so scale and offset must be in place once the object is constructed.
TEST_F(AERecords, MaximumChangeShowsSignedPercent)
{
    struct Case {
        unsigned raw;
        const char* text;
    } cases[] = {{22768, "-100.00"}, {0x8000, "0.00"}, {22968, "-98.00"}, {42767, "99.99"}};
    for (const Case& c : cases) {
        Current().m_maximumChange.SetValue(static_cast<uint16_t>(c.raw));
        EXPECT_EQ(std::string(Current().m_maximumChange.FormatValue().GetString()), c.text);
    }
}

TEST_F(AERecords, ShortRecordsKeepTheFieldsTheyDoNotCarry)
{
    Record full{};
    full[0] = 2;
    full[2] = 30;
    full[18] = 0x01;
    full[20] = 40;
    Values(full);
    // Differs from the first record in each field checked below, so a kept value can be told from
    // a received one.
    Record other = full;
    other[0] = 5;
    other[2] = 60;
    other[18] = 0x10;
    other[20] = 90;
    // Ten bytes: the set number and the measurement time arrive, nothing from byte 10 on.
    EXPECT_TRUE(data.DecodeSetValues(0, other.data(), 10)) << "the set number changed";
    data.RevertSet(Current());
    EXPECT_EQ(Current().m_setNumber.GetValue(), 5);
    EXPECT_EQ(Current().m_measurementTime.GetValue(), 60);
    EXPECT_EQ(Current().Mode(), 1);
    EXPECT_EQ(Current().m_upperLimit.GetValue(), 40);
    // The same number again, 18 bytes: no change reported, the mode byte is not there.
    EXPECT_FALSE(data.DecodeSetValues(0, other.data(), 18));
    // No bytes at all is valid input: the null pointer must not be read, and no change is
    // reported.
    EXPECT_FALSE(data.DecodeSetValues(0, nullptr, 0));
}

// The rest of the record is plausible, with a measurement time of 30, so the unknown stored value
// proves that the whole record was refused and not just its number. The same test pins the null
// result for a set index above 1.
TEST_F(AERecords, StoredSetRefusesNumberZero)
{
    Record r{};
    r[2] = 30;
    EXPECT_FALSE(data.DecodeSetValues(1, r.data(), r.size()));
    EXPECT_EQ(data.GetSet(1)->m_measurementTime.GetStored(), CByteParameter::kUnknown);
    EXPECT_EQ(data.GetSet(2), nullptr);
}

// The cases fit one rule: the low bits carry the choice halved, and bit 7 is set for an even
// choice. So 5 becomes 0x02 and 4 becomes 0x82.
TEST(AEModuleSettings, BaudChoiceTravelsRotated)
{
    CAEPageData data;
    CModuleConfigParams& p = *data.GetParameters();
    struct Case {
        int choice;
        BYTE wire;
    } cases[] = {{5, 0x02}, {4, 0x82}, {0, 0x80}, {19, 0x09}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        p.m_baudRate.SetMin(0);
        p.m_baudRate.SetMax(19);
        p.m_baudRate.SetValue(static_cast<uint8_t>(c.choice));
        BYTE record[6] = {0, 0x5A, 0, 0, 0, 0};
        data.EncodeParameters(record);
        EXPECT_EQ(record[0], c.wire);
        EXPECT_EQ(record[1], 0x5A) << "byte 1 stays as it was";
        // The way back starts from an object that has seen only the wire bytes; limits use the
        // same coding as values, so the minimum 0x80 stands for choice 0.
        CAEPageData back;
        BYTE limits[6] = {0x80, 0, 0, 0, 0, 0};
        back.DecodeParameters(CAEPageData::kMinima, limits, 6);
        limits[0] = 0x09;  // choice 19
        back.DecodeParameters(CAEPageData::kMaxima, limits, 6);
        back.DecodeParameters(CAEPageData::kValues, record, 6);
        back.RevertParameters();
        EXPECT_EQ(back.GetParameters()->m_baudRate.GetValue(), c.choice);
    }
}

// Each case sets one parameter and checks the one byte that carries it. Parameter 6 is bit 5 of
// byte 0; parameters 8 and 9 share byte 3 as high and low nibble; 20 in parameter 15 is 0x14, of
// which only the low nibble 4 travels.
TEST(AEConfigurationRecord, SwitchesAndDataRatesPack)
{
    CAEPageData data;
    CAEConfiguration& c = *data.GetConfiguration();
    BYTE max[11];
    std::fill(std::begin(max), std::end(max), 0xFF);
    BYTE min[11] = {};
    data.DecodeConfiguration(CAEPageData::kMinima, min, 11);
    data.DecodeConfiguration(CAEPageData::kMaxima, max, 11);
    struct Case {
        int param;
        int value;
        size_t byte;
        BYTE expected;
    } cases[] = {{1, 1, 0, 0x01},  {1, 0, 0, 0x00},   {6, 1, 0, 0x20}, {8, 3, 3, 0x30}, {9, 5, 3, 0x05},
                 {14, 7, 6, 0x70}, {15, 20, 6, 0x04}, {7, 9, 2, 9},    {19, 30, 10, 30}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.param);
        // Clears what the previous case left; otherwise parameter 8 would still hold 3 and byte 3
        // would read 0x35 instead of 0x05.
        for (int n = 1; n <= CAEConfiguration::kParams; ++n)
            c.Param(n).SetValue(0);
        c.Param(k.param).SetMax(255);  // a nibble's parameter may hold more than travels
        c.Param(k.param).SetValue(static_cast<uint8_t>(k.value));
        BYTE record[11];
        data.EncodeConfiguration(record);
        EXPECT_EQ(record[k.byte], k.expected);
        EXPECT_EQ(record[1], 0);
    }
    // Byte 0 is 0x21, bits 0 and 5, and so switches on parameters 1 and 6; 0x35 splits into 3 for
    // parameter 8 and 5 for parameter 9.
    BYTE received[11] = {0x21, 0, 4, 0x35, 0, 0, 0, 1, 2, 3, 4};
    data.DecodeConfiguration(CAEPageData::kValues, received, 11);
    data.RevertConfiguration();
    EXPECT_EQ(c.Param(1).GetValue(), 1);
    EXPECT_EQ(c.Param(6).GetValue(), 1);
    EXPECT_EQ(c.Param(8).GetValue(), 3);
    EXPECT_EQ(c.Param(9).GetValue(), 5);
    EXPECT_EQ(c.Param(19).GetValue(), 4);
}

// Loads twice because a second load that appended to the node list would give index 6 a text; an
// index past the six texts shows as its number in brackets.
TEST(AEPageTexts, ReloadingKeepsEachListItsOwn)
{
    CAEPageData data;
    data.LoadTexts();
    data.LoadTexts();
    CAESet& set = *data.GetSet(1);
    // Widens the built-in range of 1 to 5 so that index 6 lies within the limits and only the
    // length of the list decides the text.
    set.m_nodes.SetMin(0);
    set.m_nodes.SetMax(7);
    set.m_nodes.SetValue(5);
    EXPECT_EQ(std::string(set.m_nodes.FormatValue().GetString()), "1600");
    set.m_nodes.SetValue(6);
    EXPECT_EQ(std::string(set.m_nodes.FormatValue().GetString()), "[6]") << "six texts, no more";
}

}  // namespace

}  // namespace AERecordsTests
