// The Harrier module records byte for byte: module configuration both ways with its texts,
// diagnosis data with and without text, identification, trend entries, data blocks with their
// counter arithmetic, set ranges with the supervision strategy, and every record cut short.
#include "vqlib/vqprt/harrier/DataBlock.h"
#include "vqlib/vqprt/harrier/ModuleConfiguration.h"
#include "vqlib/vqprt/harrier/ModuleDiagnosisData.h"
#include "vqlib/vqprt/harrier/ModuleIdentification.h"
#include "vqlib/vqprt/harrier/SetRange.h"
#include "vqlib/vqprt/harrier/TrendData.h"

#include "platform/core/MessageBox.h"
#include "platform/testing/MessageBoxAnswer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace HarrierModuleRecordTests {

using namespace Harrier;
using Bytes = std::vector<BYTE>;

namespace {

// Every proper prefix of a record fails and reports nothing consumed.
template <typename Record, typename Count = UINT>
void ExpectEveryExactCutFails(const Bytes& bytes, UINT from = 0)
{
    // The full length is left out, as it would decode. A record whose shorter forms are valid too,
    // such as a set range, cannot use this helper as it stands.
    for (size_t cut = from; cut < bytes.size(); ++cut) {
        // A copy of exactly `cut` bytes, so that a read past the end is seen by the sanitizer.
        std::unique_ptr<BYTE[]> prefix(cut > 0 ? new BYTE[cut] : nullptr);
        // At length 0 the pointer is null and nothing is copied, so Decode is also tried with a
        // null pointer and no bytes.
        std::copy_n(bytes.begin(), cut, prefix.get());
        Record record;
        // The start value 99 shows that Decode itself writes the 0 when it fails. The type is a
        // template parameter because the module configuration counts in a BYTE and the other
        // records in a UINT.
        Count consumed = 99;
        EXPECT_EQ(record.Decode(prefix.get(), static_cast<UINT>(cut), &consumed), 0) << "cut at " << cut;
        EXPECT_EQ(consumed, 0u);
    }
}

Bytes Padded(Bytes bytes, size_t size)
{
    bytes.resize(size, 0);
    return bytes;
}

}  // namespace

// --- module configuration -------------------------------------------------------------------

struct ConfigurationCase {
    // One row serves both directions: the fields are encoded and compared with the bytes, then the
    // same bytes are decoded and compared with the fields.
    BaudRate baud;
    StopBits stop;
    BYTE fan, flags, slave;
    Bytes bytes;
};

TEST(HarrierModuleConfiguration, EncodesAndDecodesTable)
{
    // The first byte joins two fields: the baud rate in the low bits and 0x80 for two stop bits.
    // So 10 with two stop bits gives 0x8A, 23 gives 0x97, and 25 with one stop bit stays 0x19.
    const ConfigurationCase cases[] = {
        {e1200baud20Mhz, e1StopBit, 0, 0, 0, {0x00, 0, 0, 0, 0, 0}},
        {e312500baud20Mhz, e2StopBits, 40, 3, 7, {0x8A, 40, 3, 7, 0, 0}},
        {e19200baud20Mhz, e2StopBits, 45, 0, 3, {0x84, 0x2D, 0, 3, 0, 0}},
        {e115200baud30Mhz, e2StopBits, 55, 0xFF, 1, {0x97, 55, 0xFF, 1, 0, 0}},
        {e460800baud30Mhz, e1StopBit, 1, 2, 3, {0x19, 1, 2, 3, 0, 0}},
    };
    for (const auto& c : cases) {
        CModuleConfiguration record("M");
        record.SetBaudRate(c.baud);
        record.SetStopBits(c.stop);
        record.SetFanPowerOnTemperature(c.fan);
        record.SetTestFlags(c.flags);
        record.SetAttachedSlaveModuleID(c.slave);
        // The filler 0xEE differs from the zeros expected at the end, which proves that Encode
        // writes the two reserved bytes and does not leave them as they were.
        Bytes out(6, 0xEE);
        ASSERT_EQ(record.Encode(out.data(), 6), 1);
        EXPECT_EQ(out, c.bytes);

        // Decoding starts from the table's bytes and not from the encoder's output, so an error
        // made alike in both directions cannot cancel out.
        CModuleConfiguration back;
        BYTE consumed = 0;
        ASSERT_EQ(back.Decode(c.bytes.data(), 6, &consumed), 1);
        EXPECT_EQ(consumed, 6);
        EXPECT_EQ(back.GetBaudRate(), c.baud);
        EXPECT_EQ(back.GetStopBits(), c.stop);
        EXPECT_EQ(back.GetFanPowerOnTemperature(), c.fan);
        EXPECT_EQ(back.GetTestFlags(), c.flags);
        EXPECT_EQ(back.GetAttachedSlaveModuleID(), c.slave);
    }
}

TEST(HarrierModuleConfiguration, IgnoresBitSixAndReservedBytes)
{
    // 0xD7 is 0x80 + 0x40 + 0x17: two stop bits, the ignored bit 6 and baud rate 23. If bit 6 were
    // counted in, the baud rate would come out as 87.
    const Bytes bytes = {0xD7, 1, 2, 3, 0x55, 0x66};
    CModuleConfiguration record;
    BYTE consumed = 0;
    ASSERT_EQ(record.Decode(bytes.data(), 6, &consumed), 1);
    EXPECT_EQ(record.GetBaudRate(), e115200baud30Mhz);
    EXPECT_EQ(record.GetStopBits(), e2StopBits);
    EXPECT_EQ(CModuleConfiguration::BaudRateToString(record.GetBaudRate()), "e115200baud30Mhz");
}

// A refused Encode must leave the buffer as it was, so the filler is compared after both refusals.
TEST(HarrierModuleConfiguration, RefusesUnsetBaudRateAndSmallRoom)
{
    CModuleConfiguration record;
    Bytes out(6, 0xEE);
    EXPECT_EQ(record.Encode(out.data(), 6), 0);
    EXPECT_EQ(out, Bytes(6, 0xEE));
    // With a baud rate set, the room of five bytes for a six-byte record is the one remaining
    // reason to refuse.
    record.SetBaudRate(e9600baud20Mhz);
    EXPECT_EQ(record.Encode(out.data(), 5), 0);
    EXPECT_EQ(out, Bytes(6, 0xEE));
    ExpectEveryExactCutFails<CModuleConfiguration, BYTE>({3, 1, 2, 3, 0, 0});
}

TEST(HarrierModuleConfiguration, TextsOfValues)
{
    // The known values run from 0 to 10 for 20 MHz and from 16 to 25 for 30 MHz. The rows 11, 15
    // and 26 probe the edges of the gap and the end, while 255 is the unset value with a text of
    // its own.
    const struct {
        int value;
        const char* baud;
    } bauds[] = {{0, "e1200baud20Mhz"},     {10, "e312500baud20Mhz"},  {16, "e1200Baud30Mhz"},
                 {22, "e57600baud30Mhz"},   {25, "e460800baud30Mhz"},  {255, "eInvalidBaudRate"},
                 {11, "Invalid Baud Rate"}, {15, "Invalid Baud Rate"}, {26, "Invalid Baud Rate"}};
    for (const auto& c : bauds) {
        // A new guard for each row starts its count at zero, so a box can be tied to the value
        // that caused it.
        platform::ScopedMessageBoxAnswer boxes;
        EXPECT_EQ(CModuleConfiguration::BaudRateToString(c.value), c.baud) << c.value;
        // Only the error text shows the box.
        EXPECT_EQ(boxes.Count(), std::string(c.baud) == "Invalid Baud Rate" ? 1u : 0u) << c.value;
    }
    platform::ScopedMessageBoxAnswer boxes;
    EXPECT_EQ(CModuleConfiguration::StopBitsToString(0), "e1StopBit");
    EXPECT_EQ(CModuleConfiguration::StopBitsToString(1), "e2StopBits");
    EXPECT_EQ(CModuleConfiguration::StopBitsToString(2), "invalid StopBits");
    // The guard spans the three calls above, so a count of one means that the two valid values
    // showed no box.
    EXPECT_EQ(boxes.Count(), 1u);
}

// Decode takes the baud rate as it comes, even from the gap between 10 and 16. The value is kept
// unchanged and shows up as invalid just in its text, so a return value of 1 does not prove a
// usable baud rate.
TEST(HarrierModuleConfiguration, BaudRateTwelveDecodesAndLogsAsInvalid)
{
    const Bytes bytes = {12, 0, 0, 0, 0, 0};
    CModuleConfiguration record;
    BYTE consumed = 0;
    ASSERT_EQ(record.Decode(bytes.data(), 6, &consumed), 1);
    EXPECT_EQ(static_cast<int>(record.GetBaudRate()), 12);
    EXPECT_EQ(CModuleConfiguration::BaudRateToString(record.GetBaudRate()), "Invalid Baud Rate");
}

// --- diagnosis data ------------------------------------------------------------------------

TEST(HarrierModuleDiagnosisData, DecodesFieldsAndText)
{
    // The 16 fixed bytes hold the words low byte first: 0x34, 0x12 is 0x1234, 0x02, 0x01 is 0x0102
    // and 0xE8, 0x03 is 1000.
    const Bytes fixed = {45, 70, 0xD9, 4, 0x34, 0x12, 0x02, 0x01, 0xE8, 0x03, 4, 0, 5, 0, 0xFF, 0xFF};
    // The consumed count is 16 plus the length of the text. A zero ends the text and is not
    // counted, so "OK" with a zero and an x behind it gives 18; without a zero the text runs to
    // the end of the input, here 16 + 6 = 22.
    const struct {
        Bytes tail;
        UINT consumed;
        const char* text;
    } cases[] = {
        {{}, 16, ""},
        {{'O', 'K', 0, 'x'}, 18, "OK"},
        {{'N', 'o', 'Z', 'e', 'r', 'o'}, 22, "NoZero"},
        {{0}, 16, ""},
    };
    for (const auto& c : cases) {
        Bytes bytes = fixed;
        bytes.insert(bytes.end(), c.tail.begin(), c.tail.end());
        CModuleDiagnosisData record;
        UINT consumed = 0;
        ASSERT_EQ(record.Decode(bytes.data(), static_cast<UINT>(bytes.size()), &consumed), 1);
        EXPECT_EQ(consumed, c.consumed);
        EXPECT_EQ(record.GetDiagText(), c.text);
        EXPECT_EQ(record.GetCurrentTemperature(), 45);
        EXPECT_EQ(record.GetMaxTemperature(), 70);
        // 0xD9: bit 0 fan, bit 3, bits 4-5 = 1, bit 6 = 1, bit 7 = 1.
        EXPECT_TRUE(record.GetFanState());
        EXPECT_TRUE(record.GetDeviceStatus1());
        EXPECT_EQ(record.GetDeviceStatus2(), 1);
        EXPECT_TRUE(record.GetDeviceStatus3());
        EXPECT_TRUE(record.GetDeviceStatus4());
        EXPECT_EQ(record.GetDiagByte4(), 4);
        EXPECT_EQ(record.GetPICVersion(), 0x1234);
        EXPECT_EQ(record.GetSignalCount(), 0x0102);
        EXPECT_EQ(record.GetCurrentProfibusCommunicationClock(), 1000);
        EXPECT_EQ(record.GetDiagWord4(), 4);
        EXPECT_EQ(record.GetDiagWord5(), 5);
        EXPECT_EQ(record.GetDiagWord6(), 0xFFFF);
    }
    // Just the fixed part is cut. The text may have any length, so a record cut within it would
    // still decode, with a shorter text.
    ExpectEveryExactCutFails<CModuleDiagnosisData>(fixed);
}

// --- identification -----------------------------------------------------------------------

TEST(HarrierModuleIdentification, DecodesFortyFiveBytes)
{
    // The article number is three bytes written as two hex digits each, leading zeros kept: 0x12,
    // 0x0A, 0xFF becomes "120AFF". The serial number and the working hours are four bytes each,
    // low byte first, so 0x10, 0x27, 0, 0 is 10000.
    Bytes bytes = {7, 24, 33, 12, 5, 0x12, 0x0A, 0xFF, 0x78, 0x56, 0x34, 0x12, 0x10, 0x27, 0, 0};
    // The 28 device bytes count up from 100 to 127, so checking the first and the last is enough
    // to notice a shift by one.
    for (BYTE i = 0; i < 28; ++i)
        bytes.push_back(static_cast<BYTE>(100 + i));
    // This last byte belongs to the record's length of 16 + 28 + 1 = 45, though no getter is
    // checked for it.
    bytes.push_back(0xAA);
    ASSERT_EQ(bytes.size(), 45u);
    // Five more bytes must change nothing: Decode still reports 45, which tells the caller where
    // the rest begins.
    const Bytes longer = Padded(bytes, 50);
    for (const Bytes* input : std::initializer_list<const Bytes*>{&bytes, &longer}) {
        CModuleIdentification record;
        UINT consumed = 0;
        ASSERT_EQ(record.Decode(input->data(), static_cast<UINT>(input->size()), &consumed), 1);
        EXPECT_EQ(consumed, 45u);
        EXPECT_EQ(record.GetModuleType(), 7);
        EXPECT_EQ(record.GetYearOfProduction(), 24);
        EXPECT_EQ(record.GetCalendarWeekOfProduction(), 33);
        EXPECT_EQ(record.GetSoftwareVersion(), 12);
        EXPECT_EQ(record.GetTNumber(), 5);
        EXPECT_EQ(record.GetArticleNumber(), "120AFF");
        EXPECT_EQ(record.GetSerialNumber(), 0x12345678u);
        EXPECT_EQ(record.GetWorkingHours(), 10000u);
        EXPECT_EQ(record.GetDeviceData().front(), 100);
        EXPECT_EQ(record.GetDeviceData().back(), 127);
    }
    ExpectEveryExactCutFails<CModuleIdentification>(bytes);
}

// --- trend entries -------------------------------------------------------------------------

TEST(HarrierTrendData, DecodesExactlyOneEntry)
{
    // The length byte counts the whole entry: type, length, ID and two bytes of time make 5. Both
    // that byte and the size of the input must agree with it, so the caller has to hand over one
    // entry at a time.
    const struct {
        Bytes bytes;
        bool ok;
    } cases[] = {
        {{0x80, 5, 9, 0x34, 0x12}, true},  {{0x80, 5, 9, 0x34, 0x12, 0}, false},  // more than the length byte counts
        {{0x81, 5, 9, 0x34, 0x12}, false},                                        // unknown type
        {{0x80, 6, 9, 0x34, 0x12}, false},                                        // length byte other than 5
        {{0x80, 4, 9, 0x34, 0x12}, false},
    };
    for (const auto& c : cases) {
        CTrendData record;
        UINT consumed = 99;
        EXPECT_EQ(record.Decode(c.bytes.data(), static_cast<UINT>(c.bytes.size()), &consumed) != 0, c.ok);
        EXPECT_EQ(consumed, c.ok ? 5u : 0u);
        if (c.ok) {
            EXPECT_EQ(record.GetID(), 9);
            EXPECT_EQ(record.GetErrorTime(), 0x1234);
        } else {
            // 255 is the ID of a new record. A refused entry leaves it in place, even though the
            // bytes carried the ID 9.
            EXPECT_EQ(record.GetID(), 255);
        }
    }
    ExpectEveryExactCutFails<CTrendData>({0x80, 5, 9, 0x34, 0x12});
}

// --- data blocks ---------------------------------------------------------------------------

namespace {

Bytes Block(DataBlockType type, WORD counter, const Bytes& payload)
{
    Bytes bytes;
    // Diagnosis blocks start directly with the counter, while the other types have two bytes in
    // front of it. The same payload therefore makes a diagnosis block two bytes shorter.
    if (type != eDiagnosis) {
        bytes.push_back(3);  // ID
        bytes.push_back(1);  // sub-type
    }
    bytes.push_back(static_cast<BYTE>(counter & 0xFF));
    bytes.push_back(static_cast<BYTE>(counter >> 8));
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    return bytes;
}

UINT DecodeBlock(CDataBlock& block, const Bytes& bytes)
{
    UINT consumed = 99;
    EXPECT_EQ(block.Decode(bytes.data(), static_cast<UINT>(bytes.size()), &consumed), 1);
    return consumed;
}

}  // namespace

// Counters wrap at 60000 and not at the limit of a WORD: from 59990 to 10 is 10 + 60000 - 59990 =
// 20. A received 60005 is stored as 5, whereas 60000 itself is kept, and the step from there to 2
// counts as 2.
TEST(HarrierDataBlock, CountersAndDifferences)
{
    // (type, counters in order, expected stored counter and difference after each)
    const struct {
        DataBlockType type;
        std::vector<WORD> counters;
        std::vector<WORD> stored;
        std::vector<WORD> differences;
    } cases[] = {
        {eAE, {100, 103, 104}, {100, 103, 104}, {0, 3, 1}},
        {eDiagnosis, {59990, 10}, {59990, 10}, {0, 20}},
        {eVoltageExtended, {60005, 8}, {5, 8}, {0, 3}},
        {eProfibus, {60000, 2}, {60000, 2}, {0, 2}},
    };
    for (const auto& c : cases) {
        // One object takes the whole row of counters, since the difference is formed against the
        // counter of the previous Decode. The first block has no predecessor and gets 0.
        CDataBlock block(c.type, 3, "M");
        for (size_t i = 0; i < c.counters.size(); ++i) {
            const Bytes bytes = Block(c.type, c.counters[i], {1, 2, 3});
            EXPECT_EQ(DecodeBlock(block, bytes), bytes.size());
            EXPECT_EQ(block.GetBlockCounter(), c.stored[i]) << i;
            EXPECT_EQ(block.GetCounterDifference(), c.differences[i]) << i;
            ASSERT_EQ(block.GetLength(), 3u);
            EXPECT_EQ(Bytes(block.GetData(), block.GetData() + 3), (Bytes{1, 2, 3}));
        }
    }
}

TEST(HarrierDataBlock, PayloadLengthsAndCopies)
{
    CDataBlock block(eCrash, 1);
    DecodeBlock(block, Block(eCrash, 1, Bytes(40, 7)));
    EXPECT_EQ(block.GetLength(), 40u);
    // A block with a header and a counter but no payload is valid. It must replace the 40 bytes of
    // the block before it and leave a null data pointer.
    DecodeBlock(block, Block(eCrash, 2, {}));
    EXPECT_EQ(block.GetLength(), 0u);
    EXPECT_EQ(block.GetData(), nullptr);
    DecodeBlock(block, Block(eCrash, 3, {9, 8}));
    // The copy owns its payload: emptying the original on the next line must not change it.
    const CDataBlock copy(block);
    block.SetLength(0);
    ASSERT_EQ(copy.GetLength(), 2u);
    EXPECT_EQ(copy.GetData()[0], 9);
    EXPECT_EQ(copy.GetType(), eCrash);
    // The ID is the one given to the constructor. The decoded bytes carry the ID 3 in their
    // header, and Decode does not take it over, so the caller has to choose the right record
    // before decoding.
    EXPECT_EQ(copy.GetID(), 1);
    EXPECT_EQ(copy.GetBlockCounter(), 3);
}

TEST(HarrierDataBlock, RefusesShortBlocks)
{
    const struct {
        DataBlockType type;
        // A diagnosis block with nothing but its counter is refused, although the typed blocks
        // accept an empty payload. In the second row the two header bytes leave one byte for a
        // counter that needs two.
        Bytes bytes;
    } cases[] = {
        {eDiagnosis, {1, 0}},  // two bytes or fewer
        {eAE, {3, 1, 5}},      // the counter cut
        {eVoltage, {}},
    };
    for (const auto& c : cases) {
        CDataBlock block(c.type, 3);
        UINT consumed = 99;
        std::unique_ptr<BYTE[]> exact(c.bytes.empty() ? nullptr : new BYTE[c.bytes.size()]);
        std::copy(c.bytes.begin(), c.bytes.end(), exact.get());
        EXPECT_EQ(block.Decode(exact.get(), static_cast<UINT>(c.bytes.size()), &consumed), 0);
        EXPECT_EQ(consumed, 0u);
    }
    // Without a type the block is read as if it had no header.
    CDataBlock untyped(eNoTypeSpecified, 0);
    // The three bytes are read the way a diagnosis block is: counter 5 from the first two, then
    // one byte of payload.
    EXPECT_EQ(DecodeBlock(untyped, {5, 0, 1}), 3u);
    EXPECT_EQ(untyped.GetBlockCounter(), 5);
}

// --- set ranges ----------------------------------------------------------------------------

namespace {

// Both sub-records begin with a type byte and a length byte that counts the whole sub-record, 8 in
// each. The limit inside the strategy is built the same way: 0x20, length 5, and 90 as its value.
const Bytes kStrategy = {0x00, 8, 1, 0x20, 5, 4, 90, 0};  // strategy with one limit
const Bytes kSetParams = {0x01, 8, 1, 1, 20, 2, 'A', 'B'};

}  // namespace

TEST(HarrierSetRange, DecodesSetWithStrategy)
{
    // The leading byte is the number of the set, here 126 as used for the default values. With two
    // sub-records of 8 bytes the range is 17 bytes long.
    Bytes bytes = {126};
    bytes.insert(bytes.end(), kSetParams.begin(), kSetParams.end());
    bytes.insert(bytes.end(), kStrategy.begin(), kStrategy.end());
    CSetRange range("M");
    UINT consumed = 0;
    ASSERT_EQ(range.Decode(bytes.data(), static_cast<UINT>(bytes.size()), &consumed), 1);
    EXPECT_EQ(consumed, bytes.size());
    EXPECT_EQ(range.GetSet(), 126);
    ASSERT_NE(range.GetSetParams(), nullptr);
    EXPECT_EQ(range.GetSetParams()->GetSetName(), "AB");
    ASSERT_NE(range.GetSupervisionStrategy(), nullptr);
    ASSERT_EQ(range.GetSupervisionStrategy()->GetLimitArray().GetSize(), 1);
    EXPECT_EQ(range.GetSupervisionStrategy()->GetLimitArray()[0].GetLimit(), 90);
    // A sub-record that does not occur stays a null pointer, so callers have to test before they
    // use it.
    EXPECT_EQ(range.GetAE(), nullptr);

    CSetRange copy;
    copy = range;
    EXPECT_NE(copy.GetSupervisionStrategy(), nullptr);
    CSetRange empty;
    // Assigning an empty range must also drop what the target already held, not just copy what the
    // source has.
    copy = empty;
    EXPECT_EQ(copy.GetSupervisionStrategy(), nullptr);
    EXPECT_EQ(copy.GetSetParams(), nullptr);

    for (size_t cut = 1; cut < bytes.size(); ++cut) {
        // The two skipped lengths are 1, the set number alone, and 9, the number with the complete
        // set parameters.
        if (cut == 1 || cut == 1 + kSetParams.size())
            continue;  // a cut between sub-records leaves a shorter valid record
        CSetRange partial;
        std::unique_ptr<BYTE[]> exact(new BYTE[cut]);
        std::copy_n(bytes.begin(), cut, exact.get());
        EXPECT_EQ(partial.Decode(exact.get(), static_cast<UINT>(cut), &consumed), 0) << cut;
        EXPECT_EQ(consumed, 0u);
    }
}

TEST(HarrierSetRange, RefusesRepeatedAndUnknownSubRecords)
{
    // The parts are joined behind the set number 125 in the given order, so repeated sub-records
    // can be built from the same constants.
    auto with = [](std::initializer_list<const Bytes*> parts) {
        Bytes bytes = {125};
        for (const Bytes* part : parts)
            bytes.insert(bytes.end(), part->begin(), part->end());
        return bytes;
    };
    // The length byte is correct for the three bytes, so the type 0x09 is the reason for the
    // refusal.
    const Bytes unknown = {0x09, 3, 0};
    const Bytes cases[] = {with({&kStrategy, &kStrategy}), with({&kSetParams, &kSetParams}), with({&unknown})};
    for (const Bytes& bytes : cases) {
        CSetRange range;
        UINT consumed = 99;
        EXPECT_EQ(range.Decode(bytes.data(), static_cast<UINT>(bytes.size()), &consumed), 0);
        EXPECT_EQ(consumed, 0u);
    }
    // What was read before the failure stays.
    CSetRange range;
    UINT consumed = 0;
    const Bytes twice = with({&kStrategy, &kStrategy});
    // The first strategy is complete and is stored before the second one makes Decode fail. A
    // caller must therefore go by the return value and not by whether a pointer is set.
    range.Decode(twice.data(), static_cast<UINT>(twice.size()), &consumed);
    EXPECT_NE(range.GetSupervisionStrategy(), nullptr);
    EXPECT_EQ(range.Decode(nullptr, 0, &consumed), 0);
    // A Profibus channel that fails to decode is not kept (a set keeps it).
    const Bytes failingProfibus = {125, 4, 12, 3, 0, 0, 7, 0, 0, 0, 0, 0, 0};
    CSetRange withFailure;
    EXPECT_EQ(withFailure.Decode(failingProfibus.data(), static_cast<UINT>(failingProfibus.size()), &consumed), 0);
    // This differs from the repeated strategy above: there a sub-record that was read in full
    // stays after the failure, here the one that failed itself is not added to the array.
    EXPECT_EQ(withFailure.GetProfibusArray().GetSize(), 0);
}

}  // namespace HarrierModuleRecordTests
