// The Osprey envelope container: block sizes and flags of written envelopes, round trips through
// the block decoder, the order and failure rules of received blocks, records cut at every length,
// the limits of the 4096-byte transfer buffer, parameter ranges, and the expanded envelope with
// its edits.
#include "vqlib/vqprt/osprey/EnvelopeContainer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace OspreyEnvelopeContainerTests {

using namespace Osprey;
using Bytes = std::vector<BYTE>;

namespace {

// One full block: the 42-byte header with the transfer flags plus 256 sample bytes.
constexpr UINT kCapacity = 298;  // what the protocol encodes into
constexpr BYTE kSet = 3;

// Brace lists fill these fields in declaration order, upper limit before lower. SetParams takes
// the lower limit first, so calls name the fields instead of following this order.
struct Params {
    BYTE measurement = 10;
    DWORD duration = 5000;
    double horizontal = 0.5;  // steps of 0.01
    double upper = 10;        // %, steps of 0.5
    double lower = 5;
};

// A 41-byte record header with the fields the container reads.
Bytes Record(BYTE set, const Params& p, BYTE flags18 = 0x01)
{
    // Stops before the transfer flags at offset 41; Block appends those. The parentheses matter:
    // they give 41 zero bytes, where braces would give the two bytes 41 and 0.
    Bytes record(CEnvelopeContainer::kShortRecordSize, 0);
    record[0] = set;
    record[2] = p.measurement;
    record[5] = 0x5A;  // a byte the container only carries along
    record[18] = flags18;
    // Half-percent steps: 10 % becomes 20, and 127.5 % becomes 255, the most the byte can hold.
    record[20] = static_cast<BYTE>(std::lround(p.upper * 2));
    record[21] = static_cast<BYTE>(std::lround(p.lower * 2));
    // Rounded, not truncated, because a product such as 655.35 * 100 may come out just below the
    // whole number. 1.25 becomes 125, sent as 0x7D 0x00; 655.35 becomes 65535 and fills both
    // bytes.
    const long horizontal = std::lround(p.horizontal * 100);
    record[22] = static_cast<BYTE>(horizontal & 0xFF);
    record[23] = static_cast<BYTE>(horizontal >> 8);
    // Lowest byte first: 5000 is 0x1388 and is stored as 0x88, 0x13, 0, 0.
    for (int i = 0; i < 4; ++i)
        record[28 + i] = static_cast<BYTE>(p.duration >> (8 * i));
    return record;
}

const Params kMinimum{0, 0, 0, 0, 0};
// Measurement time, offset and both limits are the largest their record fields can carry. The
// duration is far below its 32-bit field, which leaves room for a record with 100001 to be out of
// range.
const Params kMaximum{255, 100000, 655.35, 127.5, 127.5};

// A container that knows the module's range.
void LearnRange(CEnvelopeContainer& container)
{
    const Bytes minimum = Record(1, kMinimum);
    const Bytes maximum = Record(20, kMaximum);
    // A fatal assertion in this helper returns from the helper alone; the calling test runs on.
    // The set number passed here differs from record byte 0, which carries the lowest set number,
    // 1, and in the maximum record below the highest, 20.
    ASSERT_EQ(container.Decode(125, CEnvelopeContainer::eMinimum, minimum.data(), static_cast<UINT>(minimum.size())),
              0);
    ASSERT_EQ(container.Decode(127, CEnvelopeContainer::eMaximum, maximum.data(), static_cast<UINT>(maximum.size())),
              0);
}

std::vector<SEnvelopeSample> Samples(DWORD count)
{
    std::vector<SEnvelopeSample> samples;
    // Lower limits run 0..49 and upper limits 100..199, so no pair crosses and SetData keeps the
    // full count. Sample 130, for example, is {30, 130}. The values depend on the index alone, so
    // a longer list begins with the same pairs as a shorter one.
    for (DWORD i = 0; i < count; ++i)
        samples.push_back({static_cast<BYTE>(i % 50), static_cast<BYTE>(100 + i % 100)});
    return samples;
}

// A container holding `count` samples of set kSet with parameters `p`.
std::unique_ptr<CEnvelopeContainer> Envelope(DWORD count, const Params& p = Params())
{
    auto container = std::make_unique<CEnvelopeContainer>();
    // The range has to come first: SetParams checks the set against it, and SetData returns 0
    // until all three indices are valid.
    LearnRange(*container);
    // EXPECT instead of ASSERT, since the fatal form cannot be used in a function that returns a
    // value.
    EXPECT_EQ(container->SetParams(CEnvelopeContainer::eSet, p.measurement, p.duration, p.horizontal, p.lower, p.upper),
              1);
    const std::vector<SEnvelopeSample> samples = Samples(count);
    EXPECT_EQ(container->SetData(kSet, samples.data(), count), 1);
    // The 1 also sets record byte 0, which the tests compare in the written blocks and in a copied
    // container.
    container->SetSetNumber(kSet, 1);
    return container;
}

std::vector<Bytes> EncodeAll(CEnvelopeContainer& container, UINT capacity = kCapacity)
{
    std::vector<Bytes> blocks;
    // `first` is 1 for the opening call and 0 afterwards, so the later calls continue the same
    // transfer. The bound of 40 ends the loop if the last-block flag never comes; the longest
    // envelope needs 16 blocks. An empty result means that the first call wrote nothing.
    for (int first = 1; blocks.size() < 40; first = 0) {
        // The 0xEE fill keeps bytes that Encode left alone from passing as zero padding.
        Bytes block(capacity, 0xEE);
        int last = 0;
        const UINT written = container.Encode(&last, block.data(), capacity, first);
        if (written == 0)
            break;
        block.resize(written);
        blocks.push_back(block);
        if (last != 0)
            break;
    }
    return blocks;
}

// Decodes a block from an exact-size copy, so that a read past its end is caught.
BYTE DecodeCopy(CEnvelopeContainer& container, int index, const Bytes& record, size_t length)
{
    // The allocation ends where the record ends, so a memory checker can report a read beyond it.
    // Length 0 still gets one byte, which gives Decode a real address.
    const auto copy = std::make_unique<BYTE[]>(length == 0 ? 1 : length);
    // `length` must not exceed the size of `record`; nothing here checks it.
    std::copy(record.begin(), record.begin() + static_cast<std::ptrdiff_t>(length), copy.get());
    return container.Decode(kSet, index, copy.get(), static_cast<UINT>(length));
}

// Lower and upper limits get the same fill byte, so the pairs do not cross and all of them count.
// Flags and sample bytes are independent, which lets a test build blocks whose number or
// last-block bit does not fit the transfer.
Bytes Block(const Params& p, BYTE flags, size_t sampleBytes, BYTE fill = 0x30)
{
    Bytes block = Record(kSet, p);
    block.push_back(flags);
    block.insert(block.end(), sampleBytes, fill);
    return block;
}

}  // namespace

TEST(OspreyEnvelopeContainer, WrittenEnvelopesTravelInBlocksOf256SampleBytesWithTheLastRoundedUp)
{
    // The bytes left for the last block go up to the next higher multiple of 64, even when they
    // already are one. 200 samples are 400 bytes: 256, then 144 sent as 192. 1600 samples leave
    // 128 after twelve full blocks, sent as 192. No samples still give one block of 64. 2027
    // samples leave 214, and with the header they end exactly at byte 4096, so nothing is added.
    struct Case {
        DWORD samples;
        size_t blocks;
        UINT lastBytes;  // sample bytes of the last block
    } cases[] = {
        {100, 1, 256},   {200, 2, 192}, {400, 4, 64},  {800, 7, 128},
        {1600, 13, 192}, {0, 1, 64},    {128, 1, 256},  // 256 left: never more than the block's room
        {2027, 16, 214},                                // the padding would lie beyond the transfer buffer
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.samples);
        const auto container = Envelope(c.samples);
        ASSERT_EQ(container->GetNumberSamples(), c.samples);
        const std::vector<Bytes> blocks = EncodeAll(*container);
        ASSERT_EQ(blocks.size(), c.blocks);
        Bytes data;
        for (size_t i = 0; i < blocks.size(); ++i) {
            const bool last = i + 1 == blocks.size();
            const Bytes& block = blocks[i];
            // The 42-byte header is repeated in front of the samples of each block, not sent once
            // per transfer.
            EXPECT_EQ(block.size(), 42u + (last ? c.lastBytes : 256u));
            // The block number sits in the low four bits: block 0 of several is 0x40, and the last
            // of 16 is 0xCF. Sixteen blocks are also the most that four bits can number.
            EXPECT_EQ(block[41], (last ? 0xC0 : 0x40) | i) << "block " << i;
            EXPECT_EQ(block[0], kSet);
            EXPECT_EQ(block[18] & 1, 1) << "envelope on";
            // The default limits in half-percent steps, 10 % as 20 and 5 % as 10, followed by the
            // offset 0.5 as 50 in the low byte.
            EXPECT_EQ(block[20], 20);
            EXPECT_EQ(block[21], 10);
            EXPECT_EQ(block[22], 50);
            EXPECT_EQ(block[23], 0);
            // Headers are dropped so that the samples lie in one run and sample i is found at 2i,
            // across block borders too.
            data.insert(data.end(), block.begin() + 42, block.end());
        }
        const std::vector<SEnvelopeSample> samples = Samples(c.samples);
        for (DWORD i = 0; i < c.samples; ++i) {
            ASSERT_EQ(data[2 * i], samples[i].lower) << i;
            ASSERT_EQ(data[2 * i + 1], samples[i].upper) << i;
        }
        // For 100 samples this covers the 56 bytes from 200 to 255; for 2027 samples the loop has
        // nothing to look at.
        for (size_t i = 2u * c.samples; i < data.size(); ++i)
            ASSERT_EQ(data[i], 0) << "padding byte " << i;
        int last = 0;
        Bytes more(kCapacity);
        // After the last block a call with `first` 0 writes nothing; another transfer has to begin
        // with `first` 1.
        EXPECT_EQ(container->Encode(&last, more.data(), kCapacity, 0), 0u) << "the transfer is complete";
    }
}

TEST(OspreyEnvelopeContainer, PaddingIsZerosEvenWhereAnEarlierTransferLeftBytes)
{
    // Read 800 samples of 0x77 first, then write 100 new ones: the buffer behind them held 0x77.
    CEnvelopeContainer container;
    LearnRange(container);
    const Params p;
    for (BYTE block = 0; block < 7; ++block) {
        // Six blocks of 256 and one of 64 make 1600 bytes, or 800 samples. Bit 6 stays clear
        // because these blocks stand for ones sent by the module, not the PC.
        const Bytes b = Block(p, static_cast<BYTE>(block | (block == 6 ? 0x80 : 0)), block == 6 ? 64 : 256, 0x77);
        ASSERT_EQ(container.Decode(kSet, CEnvelopeContainer::eSet, b.data(), static_cast<UINT>(b.size())),
                  block == 6 ? 0 : block + 1);
    }
    ASSERT_EQ(container.GetNumberSamples(), 800);
    const std::vector<SEnvelopeSample> samples = Samples(100);
    ASSERT_EQ(container.SetData(kSet, samples.data(), 100), 1);
    const std::vector<Bytes> blocks = EncodeAll(container);
    ASSERT_EQ(blocks.size(), 1u);
    ASSERT_EQ(blocks[0].size(), 298u);
    // The 100 new samples end at byte 242; the remaining 56 bytes up to 298 lie where the 0x77
    // samples were.
    for (size_t i = 42 + 200; i < blocks[0].size(); ++i)
        EXPECT_EQ(blocks[0][i], 0) << i;
    EXPECT_EQ(blocks[0][5], 0x5A) << "header bytes the container does not own go out as received";
}

TEST(OspreyEnvelopeContainer, EncodedBlocksDecodeBackToTheSameEnvelope)
{
    for (const DWORD count : {1u, 100u, 800u, 1600u, 2027u}) {
        SCOPED_TRACE(count);
        // The set as read from the module (measurement time and duration go out as read), then
        // a new envelope.
        const Params p{12, 7000, 1.25, 7.5, 3};
        CEnvelopeContainer readBefore;
        LearnRange(readBefore);
        const Bytes header = Record(kSet, p);
        // The bare 41-byte header makes the set valid without samples, which SetData below depends
        // on.
        ASSERT_EQ(readBefore.Decode(kSet, 2, header.data(), static_cast<UINT>(header.size())), 0);
        const std::vector<SEnvelopeSample> samples = Samples(count);
        ASSERT_EQ(readBefore.SetData(kSet, samples.data(), count), 1);
        const auto sent = std::make_unique<CEnvelopeContainer>(readBefore);
        // The header read before had the envelope switched on, so a disabled envelope at the
        // receiver can only have come through bit 0 of byte 18 in the encoded blocks.
        sent->Disable(1);
        const std::vector<Bytes> blocks = EncodeAll(*sent);
        CEnvelopeContainer received;
        LearnRange(received);
        size_t dataBytes = 0;
        for (size_t i = 0; i < blocks.size(); ++i) {
            const BYTE next =
                received.Decode(kSet, CEnvelopeContainer::eSet, blocks[i].data(), static_cast<UINT>(blocks[i].size()));
            // Decode answers with the next block number until the last-block flag completes the
            // transfer with 0. It takes the blocks although their flags carry the PC bit.
            ASSERT_EQ(next, i + 1 == blocks.size() ? 0 : i + 1);
            dataBytes += blocks[i].size() - 42;
        }
        // One sample is sent as 64 bytes and comes back as 32 samples; 800 samples come back as
        // 832. A pair of zeros does not cross, so the padding does not cut the envelope.
        ASSERT_EQ(received.IsValid(), 1);
        // Every byte that arrived counts: the padding of the last block arrives as zero pairs.
        ASSERT_EQ(received.GetNumberSamples(), dataBytes / 2);
        for (DWORD i = 0; i < received.GetNumberSamples(); ++i) {
            const SEnvelopeSample expected = i < count ? sent->GetSampleAt(i) : SEnvelopeSample{0, 0};
            ASSERT_EQ(received.GetSampleAt(i).lower, expected.lower) << i;
            ASSERT_EQ(received.GetSampleAt(i).upper, expected.upper) << i;
        }
        EXPECT_EQ(received.IsDisabled(), 1);
        EXPECT_EQ(received.GetMeasurementTime(2), 12);
        EXPECT_EQ(received.GetEnvelopeDuration(2), 7000u);
        EXPECT_DOUBLE_EQ(received.GetHorizontalOffset(2), 1.25);
        EXPECT_DOUBLE_EQ(received.GetUpperLimit(2), 7.5);
        EXPECT_DOUBLE_EQ(received.GetLowerLimit(2), 3);
        EXPECT_EQ(received.GetByte0SetNumber(), kSet);
    }
}

TEST(OspreyEnvelopeContainer, ReceivedBlocksFollowTheirOrderRules)
{
    const Params p;
    // `expected` is the answer of Decode: the next block number, 0 for complete, or 255 for
    // failed.
    struct Step {
        BYTE flags;
        size_t sampleBytes;
        BYTE expected;
    };
    // The sample counts follow from the bytes kept: 256 + 256 + 64 is 576, or 288 samples. In the
    // restart case the second block 0 replaces the first, which leaves 256 + 2 bytes, or 129
    // samples.
    struct Case {
        const char* what;
        std::vector<Step> steps;
        WORD samples;  // afterwards, when the last step completed
    } cases[] = {
        {"blocks 0, 1, 2 (last)", {{0x00, 256, 1}, {0x01, 256, 2}, {0x82, 64, 0}}, 288},
        {"block 2 while 1 was expected", {{0x00, 256, 1}, {0x02, 256, 255}}, 0},
        {"last block 2 while 1 was expected", {{0x00, 256, 1}, {0x82, 64, 255}}, 0},
        {"block 0 starts over", {{0x00, 256, 1}, {0x00, 256, 1}, {0x81, 2, 0}}, 129},
        {"a failed transfer takes no further block", {{0x00, 256, 1}, {0x05, 2, 255}, {0x01, 2, 255}}, 0},
        {"block 0 without samples and not last", {{0x00, 0, 255}}, 0},
        {"header with flags only, last", {{0x80, 0, 0}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CEnvelopeContainer container;
        LearnRange(container);
        // All steps of a case run on one container, since the expected block number and the failed
        // state carry over from step to step.
        for (const Step& step : c.steps) {
            const Bytes block = Block(p, step.flags, step.sampleBytes);
            ASSERT_EQ(container.Decode(kSet, CEnvelopeContainer::eSet, block.data(), static_cast<UINT>(block.size())),
                      step.expected);
        }
        if (c.steps.back().expected == 0) {
            EXPECT_EQ(container.IsValid(), 1);
            EXPECT_EQ(container.GetNumberSamples(), c.samples);
        } else {
            // A failed transfer leaves the set index without valid parameters, so IsValid fails
            // too, even though the minimum and maximum were decoded.
            EXPECT_EQ(container.IsIndexValid(CEnvelopeContainer::eSet), 0);
        }
    }
}

TEST(OspreyEnvelopeContainer, AFortyOneByteRecordIsCompleteWithoutSamples)
{
    CEnvelopeContainer container;
    LearnRange(container);
    const Bytes record = Record(kSet, Params(), 0x00);
    // Without a flags byte there is no block number or last-block bit to follow, so the record
    // counts as a complete transfer.
    ASSERT_EQ(DecodeCopy(container, CEnvelopeContainer::eSet, record, record.size()), 0);
    EXPECT_EQ(container.IsValid(), 1);
    EXPECT_EQ(container.GetNumberSamples(), 0);
    EXPECT_EQ(container.IsDisabled(), 1);
    const std::vector<Bytes> blocks = EncodeAll(container);
    ASSERT_EQ(blocks.size(), 1u);
    // Block 0, from the PC and last at once: Encode supplies the flags that the received record
    // did not have.
    EXPECT_EQ(blocks[0][41], 0xC0);
    EXPECT_EQ(blocks[0][18] & 1, 0);
}

TEST(OspreyEnvelopeContainer, RecordsCutAtEveryLengthFailCleanly)
{
    const Bytes full = Block(Params(), 0x80, 200);
    for (const int index : {0, 1, 2}) {
        for (size_t length = 0; length < CEnvelopeContainer::kShortRecordSize; ++length) {
            CEnvelopeContainer container;
            // The 0 here does not mean success. A record below 41 bytes leaves the block counter
            // as it was, which is 0 in a new container, so a caller has to ask IsIndexValid to
            // tell this from a complete record.
            EXPECT_EQ(DecodeCopy(container, index, full, length), 0) << "counter unchanged, length " << length;
            EXPECT_EQ(container.IsIndexValid(index), 0);
        }
    }
    // From 41 bytes on the set record decodes as far as it goes (every length is a whole block).
    for (size_t length = CEnvelopeContainer::kShortRecordSize; length <= full.size(); ++length) {
        CEnvelopeContainer container;
        LearnRange(container);
        EXPECT_EQ(DecodeCopy(container, 2, full, length), 0) << length;
        // An odd byte at the end is dropped: 45 bytes hold three sample bytes and give one sample,
        // 43 bytes give none.
        EXPECT_EQ(container.GetNumberSamples(), length > 42 ? (length - 42) / 2 : 0);
    }
    CEnvelopeContainer container;
    // Envelope files need the full 42-byte header, one byte more than Decode asks for, so length
    // 41 is refused here as well.
    for (size_t length = 0; length < CEnvelopeContainer::kHeaderSize; ++length) {
        const auto copy = std::make_unique<BYTE[]>(length + 1);
        EXPECT_EQ(container.DecodeXML(kSet, copy.get(), static_cast<UINT>(length)), 0) << length;
    }
    // An index outside 0..2 is answered with the failure code, not with the block counter.
    EXPECT_EQ(container.Decode(kSet, 3, full.data(), static_cast<UINT>(full.size())), 255) << "no such record";
}

TEST(OspreyEnvelopeContainer, TheTransferBufferBoundsWhatIsTaken)
{
    // Blocks of 256 bytes: 15 fit behind the header, the 16th does not and is asked for again.
    CEnvelopeContainer container;
    LearnRange(container);
    const Params p;
    // Fifteen blocks fill the buffer up to 42 + 3840 = 3882 bytes. Another 256 would end at 4138,
    // beyond the 4096 available.
    for (BYTE block = 0; block < 15; ++block) {
        const Bytes b = Block(p, block, 256);
        ASSERT_EQ(container.Decode(kSet, 2, b.data(), static_cast<UINT>(b.size())), block + 1);
    }
    const Bytes tooMuch = Block(p, 0x8F, 256);
    EXPECT_EQ(container.Decode(kSet, 2, tooMuch.data(), static_cast<UINT>(tooMuch.size())), 15);
    // Sent twice to show that a block that does not fit changes nothing: the transfer has not
    // failed and still waits for block 15.
    EXPECT_EQ(container.Decode(kSet, 2, tooMuch.data(), static_cast<UINT>(tooMuch.size())), 15);
    // The 214 bytes left in the buffer, which bring the total to 4054 sample bytes or 2027
    // samples.
    const Bytes fits = Block(p, 0x8F, 4096 - 42 - 15 * 256);
    EXPECT_EQ(container.Decode(kSet, 2, fits.data(), static_cast<UINT>(fits.size())), 0);
    EXPECT_EQ(container.GetNumberSamples(), CEnvelopeContainer::kMaxSamples);

    // Envelope files: up to 4096 bytes.
    Bytes file = Block(p, 0, 4096 - 42, 0x40);
    CEnvelopeContainer fromFile;
    EXPECT_EQ(fromFile.DecodeXML(kSet, file.data(), static_cast<UINT>(file.size())), 1);
    EXPECT_EQ(fromFile.GetNumberSamples(), 2027);
    // One byte over the buffer size, so the file is refused outright and not shortened.
    file.push_back(0x40);
    EXPECT_EQ(fromFile.DecodeXML(kSet, file.data(), static_cast<UINT>(file.size())), 0);

    // SetData: up to 2027 samples; more leave the envelope as it was.
    const auto envelope = Envelope(10);
    const std::vector<SEnvelopeSample> samples = Samples(2028);
    EXPECT_EQ(envelope->SetData(kSet, samples.data(), 2028), 0);
    EXPECT_EQ(envelope->GetNumberSamples(), 10);
    EXPECT_EQ(envelope->SetData(kSet, samples.data(), 2027), 1);
    EXPECT_EQ(envelope->GetNumberSamples(), 2027);
}

TEST(OspreyEnvelopeContainer, AnEnvelopeFileWithoutRangeRecordsStillDecodes)
{
    Bytes file = Block(Params(), 0, 200, 0x40);
    CEnvelopeContainer container;
    // The set number passed in and record byte 0 differ on purpose: the argument becomes the set
    // number, while byte 0 is kept separately.
    ASSERT_EQ(container.DecodeXML(7, file.data(), static_cast<UINT>(file.size())), 1);
    // IsValid asks for all three indices, so decoding a file also marks the minimum and maximum as
    // valid. Their values stay as they were, here 0, although the set itself lies above that.
    EXPECT_EQ(container.IsValid(), 1);
    EXPECT_EQ(container.GetNumberSamples(), 100);
    EXPECT_EQ(container.GetSetNumber(), 7);
    EXPECT_EQ(container.GetByte0SetNumber(), kSet);
    EXPECT_EQ(container.GetMeasurementTime(CEnvelopeContainer::eMinimum), 0) << "the values it held";
}

TEST(OspreyEnvelopeContainer, SetParametersMustLieWithinTheRange)
{
    struct Case {
        const char* what;
        Params p;
        bool ok;
        // SetParams stores field by field, with the measurement time first. With a duration of
        // 100001 the new measurement time 11 stays, while the duration goes back to 5000.
        int measurementAfter;  // fields before the failing one keep their new values
    } cases[] = {
        {"inside", {10, 5000, 0.5, 10, 5}, true, 10},
        {"duration above the maximum", {11, 100001, 0.5, 10, 5}, false, 11},
        {"upper limit above the maximum", {12, 5000, 0.5, 128, 5}, false, 12},
        {"horizontal offset below the minimum", {13, 5000, -0.01, 10, 5}, false, 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto container = Envelope(10);
        EXPECT_EQ(container->SetParams(2, c.p.measurement, c.p.duration, c.p.horizontal, c.p.lower, c.p.upper),
                  c.ok ? 1 : 0);
        // A refused call also takes away the validity the set had before, so SetData and Encode
        // return 0 until valid parameters are stored again.
        EXPECT_EQ(container->IsValid(), c.ok ? 1 : 0);
        EXPECT_EQ(container->GetMeasurementTime(2), c.measurementAfter);
        EXPECT_EQ(container->GetEnvelopeDuration(2), c.ok ? c.p.duration : 5000u) << "the failing field is restored";
    }

    const auto container = Envelope(10);
    // The bounds are inclusive: a value equal to the maximum is accepted.
    EXPECT_EQ(container->ChangeUpperLimit(127.5, 2), 1);
    EXPECT_EQ(container->GetParamsChanged(), 1);
    EXPECT_EQ(container->ChangeUpperLimit(128, 2), 0);
    EXPECT_DOUBLE_EQ(container->GetUpperLimit(2), 127.5);
    // Changing the minimum or maximum is checked from the other side: the set's lower limit is 5,
    // so a maximum of 10 still holds it and a maximum of 4 does not.
    EXPECT_EQ(container->ChangeLowerLimit(10, 1), 1) << "a new maximum that still holds the set";
    EXPECT_EQ(container->ChangeLowerLimit(4, 1), 0) << "a maximum below the set's value";
    EXPECT_EQ(container->ChangeHorizontalOffset(1, 7), 0) << "no such index";
    container->ResetChangedFlags();
    EXPECT_EQ(container->GetParamsChanged(), 0);

    CEnvelopeContainer empty;
    const std::vector<SEnvelopeSample> samples = Samples(4);
    EXPECT_EQ(empty.SetData(kSet, samples.data(), 4), 0) << "without valid parameters";
    EXPECT_EQ(empty.ChangeUpperLimit(1, 2), 0);
    BYTE block[kCapacity];
    int last = 0;
    EXPECT_EQ(empty.Encode(&last, block, kCapacity, 1), 0u);
}

TEST(OspreyEnvelopeContainer, TheExpandedEnvelopeWidensByOffsetAndLimits)
{
    // Ten samples 50..100 with a spike (20..150) at sample 5.
    struct Case {
        // A limit is a percentage of 200 sample units, so 10 % widens by 20 and 5 % by 10. Near
        // the spike that gives 20 - 10 = 10 and 150 + 20 = 170, elsewhere 50 - 10 = 40 and 100 +
        // 20 = 120. With both limits 0 the tolerance is the full 200, and the results stop at 0
        // and 200.
        const char* what;
        Params p;
        DWORD samples;
        DWORD spike;
        DWORD halfWindow;
        BYTE lowerInside, upperInside, lowerOutside, upperOutside;
    } cases[] = {
        {"no offset: one sample either side", {10, 1000, 0, 10, 5}, 10, 5, 1, 10, 170, 40, 120},
        {"no duration: one sample either side", {10, 0, 2, 10, 5}, 10, 5, 1, 10, 170, 40, 120},
        {"offset 0.3 of 1000 over 100 samples: three", {10, 1000, 0.3, 10, 5}, 100, 50, 3, 10, 170, 40, 120},
        {"limits 0 count as 100 %", {10, 1000, 0, 0, 0}, 10, 5, 1, 0, 200, 0, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<SEnvelopeSample> samples(c.samples, SEnvelopeSample{50, 100});
        samples[c.spike] = {20, 150};
        CEnvelopeContainer container;
        LearnRange(container);
        ASSERT_EQ(container.SetParams(2, c.p.measurement, c.p.duration, c.p.horizontal, c.p.lower, c.p.upper), 1);
        ASSERT_EQ(container.SetData(kSet, samples.data(), c.samples), 1);
        for (DWORD i = 0; i < c.samples; ++i) {
            // Written as a sum because the indices are unsigned: i - halfWindow would wrap around
            // for the first samples. The spike reaches its neighbours because the lowest lower
            // limit and the highest upper limit of the window count.
            const bool inside = i + c.halfWindow >= c.spike && i <= c.spike + c.halfWindow;
            const SEnvelopeSample expanded = container.GetExpandedSampleAt(i);
            ASSERT_EQ(expanded.lower, inside ? c.lowerInside : c.lowerOutside) << i;
            ASSERT_EQ(expanded.upper, inside ? c.upperInside : c.upperOutside) << i;
        }
        EXPECT_EQ(container.GetSampleAt(c.samples).upper, 0) << "beyond N a pair of zeros";
        EXPECT_EQ(container.GetExpandedSampleAt(c.samples).lower, 0);
    }
}

TEST(OspreyEnvelopeContainer, CrossingSamplesCutOrRepairTheEnvelope)
{
    CEnvelopeContainer container;
    LearnRange(container);
    ASSERT_EQ(container.SetParams(2, 10, 1000, 0, 5, 10), 1);
    const std::vector<SEnvelopeSample> samples = {{10, 20}, {10, 20}, {30, 20}, {10, 20}};
    // The result is 1 although half of the samples are gone: sample 2 crosses with 30 over 20, and
    // sample 3 is dropped with it despite being in order. A caller learns the stored length from
    // GetNumberSamples.
    ASSERT_EQ(container.SetData(kSet, samples.data(), 4), 1);
    EXPECT_EQ(container.GetNumberSamples(), 2) << "cut at the first crossing sample";
    WORD count = 0;
    const SEnvelopeSample* envelope = nullptr;
    container.GetExpandedEnvelope(&envelope, &count);
    EXPECT_EQ(count, 2);
}

TEST(OspreyEnvelopeContainer, EditsOfTheExpandedEnvelopeReachTheEnvelope)
{
    // Limits 10 % and 5 %: gU 20, gL 10; no offset: one sample either side.
    const Params p{10, 1000, 0, 10, 5};
    const auto container = Envelope(20, p);
    std::vector<SEnvelopeSample> flat(20, SEnvelopeSample{50, 100});
    ASSERT_EQ(container->SetData(kSet, flat.data(), 20), 1);
    ASSERT_EQ(container->GetExpandedSampleAt(10).upper, 120);

    // An upper edit is raised to at least gU + gL = 30, so the 5 is stored as 30. That puts 10
    // into the envelope at samples 9 to 11, and the recomputation gives 10 + 20 = 30 at sample 10.
    // Sample 9 still sees the 100 of sample 8 in its window.
    const BYTE tooLow[] = {5};
    ASSERT_EQ(container->ChangeEnvelope(0, 10, tooLow, 1), 1);
    EXPECT_EQ(container->GetExpandedSampleAt(10).upper, 30) << "recomputed from the changed envelope";
    EXPECT_EQ(container->GetEnvelopeChanged(), 1);
    // The envelope's upper limit near the edit: min(expanded 9..11) - gU = 30 - 20 = 10, and the
    // lower limit follows it down.
    for (DWORD s : {9u, 10u, 11u}) {
        EXPECT_EQ(container->GetSampleAt(s).upper, 10) << s;
        EXPECT_EQ(container->GetSampleAt(s).lower, 10) << s;
    }
    EXPECT_EQ(container->GetSampleAt(8).upper, 100) << "outside the window";

    const BYTE high[] = {200, 200};
    ASSERT_EQ(container->ChangeEnvelope(1, 2, high, 2), 1);
    // Lower edits are capped at 200 - gU - gL = 170; the envelope: 170 + gL = 180, upper raised.
    EXPECT_EQ(container->GetSampleAt(2).lower, 180);
    // The upper limit was 100 and is lifted to the new lower limit, so the edit leaves no crossing
    // pair behind.
    EXPECT_EQ(container->GetSampleAt(2).upper, 180);
    // Sample 19 exists, but two values from there would end at 21 of 20; the edit is refused as a
    // whole.
    EXPECT_EQ(container->ChangeEnvelope(0, 19, high, 2), 0) << "past the end";
    EXPECT_EQ(container->ChangeEnvelope(2, 0, high, 1), 0) << "no such mode";
}

TEST(OspreyEnvelopeContainer, ACopyTakesTheEnvelopeButNoTransfer)
{
    const auto original = Envelope(300);
    BYTE block[kCapacity];
    int last = 0;
    // 300 samples are 600 bytes and go out as 256, 256 and 88 rounded up to 128, so this first
    // block fills the capacity and two more remain.
    ASSERT_EQ(original->Encode(&last, block, kCapacity, 1), kCapacity);
    CEnvelopeContainer copy = *original;
    EXPECT_EQ(copy.Encode(&last, block, kCapacity, 0), 0u) << "no transfer in progress";
    EXPECT_EQ(copy.IsValid(), 1);
    EXPECT_EQ(copy.GetNumberSamples(), 300);
    EXPECT_EQ(copy.GetByte0SetNumber(), kSet);
    // The copy starts its own transfer from block 0 and sends all three blocks, without moving the
    // original's position.
    EXPECT_EQ(EncodeAll(copy).size(), 3u);
    EXPECT_EQ(original->Encode(&last, block, kCapacity, 0), kCapacity) << "the original's transfer goes on";
    EXPECT_EQ(original->Encode(&last, block, kCapacity, 0), 42u + 128u);
    EXPECT_EQ(last, 1);
}

TEST(OspreyEnvelopeContainer, ALastBlockOutsideTheRangeFailsTheTransfer)
{
    CEnvelopeContainer container;
    LearnRange(container);
    Params outside;
    outside.duration = 100001;  // above the maximum record's duration
    const Bytes first = Block(outside, 0x00, 256);
    const Bytes last = Block(outside, 0x81, 64);
    // The first block is accepted although its header already carries the duration that is too
    // long; the range decides when the last block completes the record.
    ASSERT_EQ(container.Decode(kSet, 2, first.data(), static_cast<UINT>(first.size())), 1);
    EXPECT_EQ(container.Decode(kSet, 2, last.data(), static_cast<UINT>(last.size())), 255)
        << "not a request for a block 2 that does not exist";
    EXPECT_EQ(container.IsValid(), 0);
}

TEST(OspreyEnvelopeContainer, ACapacityForTheHeaderOnlyGetsTheHeaderOnly)
{
    const auto container = Envelope(10);
    // Neither size has room for a sample byte behind the 42-byte header, so the flags byte is left
    // out as well and 41 bytes are written.
    for (const UINT capacity : {41u, 42u}) {
        // Eight spare bytes keep block[41] readable for a capacity of 41 and would show a write
        // past the capacity there.
        Bytes block(capacity + 8, 0xEE);
        // Starts at 1 so that the 0 checked below must have been written by Encode.
        int last = 1;
        EXPECT_EQ(container->Encode(&last, block.data(), capacity, 1), 41u) << capacity;
        EXPECT_EQ(last, 0);
        EXPECT_EQ(block[41], 0xEE) << "nothing written beyond the header";
    }
    int last = 0;
    Bytes block(40);
    EXPECT_EQ(container->Encode(&last, block.data(), 40, 1), 0u);
}

}  // namespace OspreyEnvelopeContainerTests
