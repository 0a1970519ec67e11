// The Harrier AE configuration record and the envelope data: hold time steps and refusals,
// short and long configurations; envelope blocks both ways (sizes, flags, header), the sync
// point factor, refused blocks and images, and the size of the expanded envelope.
#include "vqlib/vqprt/harrier/AEConfiguration.h"
#include "vqlib/vqprt/harrier/EnvelopeData.h"

#include <gtest/gtest.h>

#include <vector>

namespace HarrierEnvelopeDataTests {

using namespace Harrier;
using Bytes = std::vector<BYTE>;

namespace {

// Result of encoding a whole envelope. When a block is refused, `ok` turns false and `blocks`
// keeps the ones encoded before it, so check `ok` before using the list.
struct Blocks {
    std::vector<Bytes> blocks;
    bool ok = true;
};

// Asks for blocks 0, 1, 2 and so on until the encoder sets the last flag. The loop has no limit of
// its own: it ends because Encode reports a last block or refuses a number past the image. Each
// buffer is cut to what was written, so tests can compare exact block lengths.
Blocks EncodeAll(CEnvelopeData& data)
{
    Blocks out;
    for (UINT block = 0;; ++block) {
        Bytes bytes(CEnvelopeData::kMaxBlockSize);
        UINT written = 0;
        int last = 0;
        if (data.Encode(block, bytes.data(), static_cast<UINT>(bytes.size()), &written, &last) == 0) {
            out.ok = false;
            return out;
        }
        bytes.resize(written);
        out.blocks.push_back(bytes);
        if (last != 0)
            return out;
    }
}

// Feeds the blocks in order to one object, which collects them across calls. `number` starts at
// 99, which no block here has, so a call that leaves it unset is noticed. A wrong number or last
// flag is recorded and the loop goes on; a refused block ends it.
bool DecodeAll(CEnvelopeData& data, const std::vector<Bytes>& blocks)
{
    for (size_t i = 0; i < blocks.size(); ++i) {
        UINT consumed = 0;
        UINT number = 99;
        int last = 0;
        if (data.Decode(blocks[i].data(), static_cast<UINT>(blocks[i].size()), &consumed, &last, &number) == 0)
            return false;
        EXPECT_EQ(number, i);
        EXPECT_EQ(last != 0, i + 1 == blocks.size());
    }
    return true;
}

// Sample i is (i % 100, 100 + i % 100), so sample 42 is 42 to 142. Lower stays below upper, which
// Decode demands, and neighbours differ, so shifted data is noticed.
CEnvelopeData Envelope(DWORD duration, DWORD samples, std::vector<DWORD> points)
{
    CEnvelopeData data("test");
    data.SetSet(3);
    data.SetID(7);
    data.SetEnvelopeDuration(duration);
    std::vector<SEnvelopeSample> values;
    for (DWORD i = 0; i < samples; ++i)
        values.push_back(SEnvelopeSample{static_cast<BYTE>(i % 100), static_cast<BYTE>(100 + i % 100)});
    // ASSERT_EQ needs a function that returns void, so a refusal is recorded here and the test
    // goes on.
    EXPECT_EQ(data.SetEnvelope(values.data(), samples), 1);
    data.SetSynchronisationPoints(points.data(), static_cast<DWORD>(points.size()));
    return data;
}

}  // namespace

TEST(HarrierAEConfiguration, HoldTimeAndLayout)
{
    // The hold time travels in one byte in steps of 10, rounded down: 15 becomes 1 and reads back
    // as 10. 2560 would need step 256, so Encode refuses it, with 255 already in byte 2.
    struct Case {
        WORD holdTime;
        bool encodes;
        BYTE step;
        WORD back;
    } cases[] = {{15, true, 1, 10}, {2559, true, 255, 2550}, {2560, false, 255, 0}, {0, true, 0, 0}};
    for (const Case& c : cases) {
        CAEConfiguration config;
        config.SetSensor1Active(1);
        config.SetSensor4Active(1);
        config.SetEnableNegativeHold(1);
        config.SetHoldTime(c.holdTime);
        config.SetFreeEnvelopePages(12);
        config.SetMaxAEDatarate(0x21);
        config.SetSinumerikCommunicationTact(9);
        // The fill value shows where Encode stops: byte 27, the first after the record, must still
        // be 0xEE.
        Bytes bytes(40, 0xEE);
        UINT length = 99;
        EXPECT_EQ(config.Encode(bytes.data(), static_cast<UINT>(bytes.size()), &length) != 0, c.encodes);
        EXPECT_EQ(bytes[2], c.step);
        if (!c.encodes) {
            EXPECT_EQ(length, 0u);
            continue;
        }
        ASSERT_EQ(length, 27u);
        // Bit 0 is sensor 1; bits 3 and 5 come from sensor 4 and the negative hold: 0x01 + 0x08 +
        // 0x20 = 0x29.
        EXPECT_EQ(bytes[0], 0x29);
        EXPECT_EQ(bytes[1], 0);
        EXPECT_EQ(bytes[3], 0xFF);
        EXPECT_EQ(bytes[4], 0xFF);
        EXPECT_EQ(bytes[5], 0x21);
        EXPECT_EQ(bytes[26], 9);
        EXPECT_EQ(bytes[27], 0xEE);
        CAEConfiguration back("other");
        ASSERT_EQ(back.Decode(bytes.data(), 27, &length), 1);
        // The optional last byte is decoded but not counted, so 26 is reported for 27 bytes given.
        EXPECT_EQ(length, 26u);
        EXPECT_EQ(back.GetHoldTime(), c.back);
        EXPECT_EQ(back.GetFreeEnvelopePages(), 0xFFFF);
        // Hold time and free pages do not survive the trip unchanged, so both get their decoded
        // values before the comparison.
        config.SetHoldTime(c.back);
        config.SetFreeEnvelopePages(0xFFFF);
        EXPECT_TRUE(back == config);
    }
}

TEST(HarrierAEConfiguration, ShortDataAndRoom)
{
    // With 26 bytes the tact becomes 0, with 27 it comes from byte 26. A refused decode of 25
    // bytes keeps the earlier tact. Encode has no short form and needs room for all 27.
    Bytes bytes(27, 0);
    bytes[0] = 0xC1;  // bits 6 and 7 have no meaning
    bytes[26] = 5;
    CAEConfiguration config;
    UINT length = 99;
    ASSERT_EQ(config.Decode(bytes.data(), 26, &length), 1);
    EXPECT_EQ(config.GetSinumerikCommunicationTact(), 0);
    EXPECT_EQ(config.GetSensor1Active(), 1);
    EXPECT_TRUE(CAEConfiguration("a") == CAEConfiguration("b"));
    ASSERT_EQ(config.Decode(bytes.data(), 27, &length), 1);
    EXPECT_EQ(config.GetSinumerikCommunicationTact(), 5);
    EXPECT_EQ(config.Decode(bytes.data(), 25, &length), 0);
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(config.GetSinumerikCommunicationTact(), 5);
    EXPECT_EQ(config.Encode(bytes.data(), 26, &length), 0);
    EXPECT_EQ(length, 0u);
}

TEST(HarrierEnvelopeData, BlocksBothWays)
{
    struct Case {
        DWORD duration;
        DWORD samples;
        std::vector<DWORD> points;
        // The image holds the samples, 2 bytes each, then the points, each part padded to a
        // multiple of 64. A block carries up to 256 image bytes after a header of 13 bytes in
        // block 0 and 3 in later ones. 100 samples take 200 bytes, padded to 256, and 3 points
        // take 64: 13 + 256 = 269, then 3 + 64 = 67.
        std::vector<size_t> sizes;
    } cases[] = {
        {1000, 100, {10, 500, 990}, {269, 67}},
        {2048, 2048, {}, {269, 259, 259, 259, 259, 259, 259, 259, 259, 259, 259, 259, 259, 259, 259, 259}},
        {600, 1, {}, {13 + 64}},
    };
    for (const Case& c : cases) {
        CEnvelopeData data = Envelope(c.duration, c.samples, c.points);
        const Blocks out = EncodeAll(data);
        ASSERT_TRUE(out.ok);
        ASSERT_EQ(out.blocks.size(), c.sizes.size());
        for (size_t i = 0; i < out.blocks.size(); ++i) {
            EXPECT_EQ(out.blocks[i].size(), c.sizes[i]);
            EXPECT_EQ(out.blocks[i][0], 3);
            EXPECT_EQ(out.blocks[i][1], 7);
            // The low four bits hold the block number and 0x80 marks the last block: block 1 of
            // two is 0x50 | 1 | 0x80 = 0xD1.
            EXPECT_EQ(out.blocks[i][2], (0x50 | i | (i + 1 == c.sizes.size() ? 0x80 : 0)));
        }
        CEnvelopeData back;
        ASSERT_TRUE(DecodeAll(back, out.blocks));
        EXPECT_EQ(back.GetSet(), 3);
        EXPECT_EQ(back.GetID(), 7);
        EXPECT_EQ(back.GetEnvelopeDuration(), c.duration);
        ASSERT_EQ(back.GetNumberSamples(), c.samples);
        for (DWORD i = 0; i < c.samples; ++i) {
            EXPECT_EQ(back.GetSampleAt(i).lower, data.GetSampleAt(i).lower);
            EXPECT_EQ(back.GetSampleAt(i).upper, data.GetSampleAt(i).upper);
        }
        ASSERT_EQ(back.GetNumberOfSynchronisationPoints(), c.points.size());
        for (DWORD i = 0; i < c.points.size(); ++i)
            EXPECT_EQ(back.GetSynchronisationPointAt(i), c.points[i]);
    }
}

TEST(HarrierEnvelopeData, SyncPointFactor)
{
    // Points travel as words divided by the factor: 10001 / 4 is sent as 2500 and reads back as
    // 10000, the remainder being lost. The padded samples fill block 0, so the point is the first
    // word of block 1.
    CEnvelopeData data = Envelope(10000, 100, {10001});
    EXPECT_EQ(data.GetSyncPointFactor(), 4);
    const Blocks out = EncodeAll(data);
    ASSERT_TRUE(out.ok);
    const Bytes& first = out.blocks[0];
    EXPECT_EQ(first[11] | (first[12] << 8), 4);
    EXPECT_EQ(first[7] | (first[8] << 8), 100);
    EXPECT_EQ(out.blocks[1][3] | (out.blocks[1][4] << 8), 2500);
    CEnvelopeData back;
    ASSERT_TRUE(DecodeAll(back, out.blocks));
    EXPECT_EQ(back.GetSynchronisationPointAt(0), 10000u);
}

TEST(HarrierEnvelopeData, RefusedBlocks)
{
    CEnvelopeData good = Envelope(1000, 100, {});
    const Blocks out = EncodeAll(good);
    ASSERT_TRUE(out.ok);
    ASSERT_EQ(out.blocks.size(), 1u);
    // Each case changes a copy of an accepted block. Bytes 7 and 8 are the interval: 3 does not
    // divide the duration of 1000. Byte 13 is the first lower value: 150 lies above its upper
    // value of 100.
    auto changed = [&](size_t index, BYTE value) {
        Bytes bytes = out.blocks[0];
        bytes[index] = value;
        return bytes;
    };
    struct Case {
        const char* name;
        Bytes block;
    } cases[] = {
        {"interval 0",
         [&] {
             Bytes b = changed(7, 0);
             b[8] = 0;
             return b;
         }()},
        {"no flag bits", changed(2, 0x80)},
        {"lower above upper", changed(13, 150)},
        {"samples not dividing the duration", changed(7, 3)},
        {"short header", Bytes(out.blocks[0].begin(), out.blocks[0].begin() + 10)},
        {"too short", Bytes{3, 7, 0xD0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CEnvelopeData back;
        UINT consumed = 99;
        UINT number = 0;
        int last = 0;
        EXPECT_EQ(back.Decode(c.block.data(), static_cast<UINT>(c.block.size()), &consumed, &last, &number), 0);
        EXPECT_EQ(consumed, 0u);
    }
    // Data past the 4096-byte image is refused.
    CEnvelopeData back;
    Bytes first = out.blocks[0];
    // Without the last flag the transfer stays open. This block brings 256 bytes and the fifteen
    // later ones 15 * 256, together 4096. They all carry number 1 and are accepted, so data is
    // appended in order of arrival; the final call then offers one data byte too many.
    first[2] = 0x50;
    Bytes later(3 + 256, 0);
    later[2] = 0x51;
    UINT consumed = 0;
    UINT number = 0;
    int last = 0;
    ASSERT_EQ(back.Decode(first.data(), static_cast<UINT>(first.size()), &consumed, &last, &number), 1);
    for (int i = 0; i < 15; ++i)
        ASSERT_EQ(back.Decode(later.data(), static_cast<UINT>(later.size()), &consumed, &last, &number), 1);
    EXPECT_EQ(back.Decode(later.data(), 4, &consumed, &last, &number), 0);
}

// A block 0 that announces more samples or points than an envelope holds is refused, and a
// refused transfer leaves nothing behind that a later encode would read: the envelope is empty.
TEST(HarrierEnvelopeData, RefusedTransferLeavesAnEmptyEnvelope)
{
    CEnvelopeData good = Envelope(1000, 100, {});
    const Blocks out = EncodeAll(good);
    ASSERT_TRUE(out.ok);
    auto withWords = [&](WORD interval, WORD points, BYTE flags) {
        Bytes bytes = out.blocks[0];
        bytes[2] = flags;
        bytes[7] = static_cast<BYTE>(interval & 0xFF);
        bytes[8] = static_cast<BYTE>(interval >> 8);
        bytes[9] = static_cast<BYTE>(points & 0xFF);
        bytes[10] = static_cast<BYTE>(points >> 8);
        return bytes;
    };
    struct Case {
        const char* name;
        // The two cases with 1025 points differ in the last flag, so the refusal must come with
        // block 0 itself. Three points are allowed, but would need 256 + 64 image bytes where the
        // last block ends at 256.
        Bytes block;
    } cases[] = {
        {"2049 samples",
         [&] {
             // Interval 1 and duration 0x0801 give 2049 samples, one more than the limit.
             Bytes b = withWords(1, 0, 0xD0);
             b[3] = 0x01;  // duration 2049
             b[4] = 0x08;
             b[5] = b[6] = 0;
             return b;
         }()},
        {"1025 sync points, more blocks announced", withWords(10, 1025, 0x50)},
        {"1025 sync points, last block", withWords(10, 1025, 0xD0)},
        {"sizes that do not match", withWords(10, 3, 0xD0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting with 50 samples and 2 points proves that the refused block clears old content
        // too.
        CEnvelopeData back = Envelope(500, 50, {10, 20});
        UINT consumed = 99;
        UINT number = 0;
        int last = 0;
        EXPECT_EQ(back.Decode(c.block.data(), static_cast<UINT>(c.block.size()), &consumed, &last, &number), 0);
        EXPECT_EQ(back.GetNumberSamples(), 0u);
        EXPECT_EQ(back.GetNumberOfSynchronisationPoints(), 0u);
        EXPECT_FALSE(EncodeAll(back).ok);
    }
}

TEST(HarrierEnvelopeData, RefusedEnvelopes)
{
    std::vector<SEnvelopeSample> many(2049, SEnvelopeSample{1, 2});
    CEnvelopeData data;
    EXPECT_EQ(data.SetEnvelope(many.data(), 2049), 0);
    EXPECT_EQ(data.GetNumberSamples(), 0u);
    EXPECT_EQ(data.SetEnvelope(many.data(), 2048), 1);
    // 2048 samples and a sync point do not fit in 4096 bytes.
    const DWORD point = 5;
    // 4096 / 2048 gives a whole interval of 2, so the size alone causes the refusal.
    data.SetEnvelopeDuration(4096);
    data.SetSynchronisationPoints(&point, 1);
    EXPECT_FALSE(EncodeAll(data).ok);
    // No samples: no interval.
    CEnvelopeData empty;
    empty.SetEnvelopeDuration(100);
    EXPECT_FALSE(EncodeAll(empty).ok);
    // A later block before block 0, and a block past the image.
    CEnvelopeData one = Envelope(100, 10, {});
    Bytes buffer(CEnvelopeData::kMaxBlockSize);
    UINT written = 0;
    int last = 0;
    EXPECT_EQ(one.Encode(1, buffer.data(), static_cast<UINT>(buffer.size()), &written, &last), 0);
    EXPECT_EQ(one.Encode(0, buffer.data(), static_cast<UINT>(buffer.size()), &written, &last), 1);
    EXPECT_EQ(one.Encode(1, buffer.data(), static_cast<UINT>(buffer.size()), &written, &last), 0);
    // Room is measured against a full block of 13 + 256 = 269 bytes, although this one would need
    // just 13 + 64 = 77.
    EXPECT_EQ(one.Encode(0, buffer.data(), 268, &written, &last), 0);
}

TEST(HarrierEnvelopeData, ExpandedEnvelope)
{
    struct Case {
        DWORD duration;
        WORD expanded;
    } cases[] = {{5016, 4999}, {5000, 5000}, {300, 300}, {10000, 5000}};
    for (const Case& c : cases) {
        CEnvelopeData data = Envelope(c.duration, 100, {});
        const SEnvelopeSample* samples = nullptr;
        WORD count = 0;
        data.GetExpandedEnvelope(&samples, &count, 0.0, 10.0, 10.0);
        EXPECT_EQ(count, c.expanded);
        EXPECT_EQ(data.GetNumberExpandedSamples(), c.expanded);
        ASSERT_NE(samples, nullptr);
    }
    // Offset 0 still widens by one neighbour; a limit of 0 counts as 100 %.
    std::vector<SEnvelopeSample> flat(10, SEnvelopeSample{50, 60});
    flat[5] = SEnvelopeSample{40, 70};
    CEnvelopeData data;
    data.SetEnvelopeDuration(10);
    data.SetEnvelope(flat.data(), 10);
    const SEnvelopeSample* samples = nullptr;
    WORD count = 0;
    // Tolerances are percentages of 200, so 5.0 lowers by 10. Ten samples over a duration of 10
    // give one point per sample.
    data.GetExpandedEnvelope(&samples, &count, 0.0, 5.0, 0.0);
    ASSERT_EQ(count, 10);
    EXPECT_EQ(samples[3].lower, 40);   // 50 - 10
    EXPECT_EQ(samples[4].lower, 30);   // 40 - 10 (neighbour 5)
    EXPECT_EQ(samples[0].upper, 200);  // 60 + 200, at most 200
}

// Each expanded point is the lowest lower and the highest upper value of the scaled samples
// within the window, widened by the tolerances: checked point by point against that definition
// for ragged envelopes (values without meaning, 250, included), offsets and durations.
TEST(HarrierEnvelopeData, ExpandedEnvelopeIsTheWindowedExtreme)
{
    const struct {
        DWORD duration;
        DWORD samples;
        double offset;
    } cases[] = {{5000, 2000, 1.0}, {300, 300, 0.0}, {10000, 777, 0.37}, {1000, 13, 5.0}, {64, 64, 100.0}};
    for (const auto& c : cases) {
        std::vector<SEnvelopeSample> values(c.samples);
        // Values run from 0 to 250, and some lower values exceed their upper ones. SetEnvelope
        // accepts these, while Decode refuses a lower value above the upper.
        for (DWORD i = 0; i < c.samples; ++i)
            values[i] = SEnvelopeSample{static_cast<BYTE>((i * 37) % 251), static_cast<BYTE>((i * 91 + 7) % 251)};
        CEnvelopeData data;
        data.SetEnvelopeDuration(c.duration);
        ASSERT_EQ(data.SetEnvelope(values.data(), c.samples), 1);
        const SEnvelopeSample* samples = nullptr;
        WORD count = 0;
        data.GetExpandedEnvelope(&samples, &count, c.offset, 10.0, 12.5);
        ASSERT_GT(count, 0);
        // Maps an expanded point back to its sample: with 5000 points for 2000 samples the ratio
        // is 2.5, so point 7 reads sample 2.
        const double perSample = static_cast<double>(count) / c.samples;
        // Neighbours on each side: 5000 points, duration 5000 and offset 1.0 give 100.5, cut to
        // 100. Offset 0 gives 0.5, raised to 1.
        const double width = count / (c.duration / 100.0) * c.offset + 0.5;
        const long w = width >= 1 ? static_cast<long>(std::min(width, 5000.0)) : 1;
        for (long i = 0; i < count; ++i) {
            // Starting at 200 makes a lower value of 250 count as 200. The tolerances of 10 % and
            // 12.5 % are then 20 and 25.
            int low = 200;
            int high = 0;
            for (long j = std::max(0L, i - w); j <= std::min<long>(count - 1, i + w); ++j) {
                const SEnvelopeSample s = values[static_cast<size_t>(j / perSample)];
                low = std::min<int>(low, s.lower);
                high = std::max<int>(high, s.upper);
            }
            ASSERT_EQ(samples[i].lower, std::max(low - 20, 0)) << c.duration << " at " << i;
            ASSERT_EQ(samples[i].upper, std::min(high + 25, 200)) << c.duration << " at " << i;
        }
    }
}

}  // namespace HarrierEnvelopeDataTests
