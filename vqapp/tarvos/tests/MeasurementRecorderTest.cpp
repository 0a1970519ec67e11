// The last measurement block on its own: a block replaces the last one (cut to 1024 samples,
// the rest zero), samples are read one by one within the block, the block goes into an array of
// VARIANTs whose former strings are freed, and channel masks exist for addresses 0..99 only.
#include "vqapp/tarvos/MeasurementRecorder.h"

#include "platform/com/Bstr.h"
#include "platform/com/SafeArray.h"
#include "platform/com/Variant.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

struct RecorderArrayDeleter {
    void operator()(SAFEARRAY* array) const { SafeArrayDestroy(array); }
};

// Sample i is i % 251 (a byte, never a multiple of 256 that would look like zero fill).
std::vector<BYTE> Samples(size_t count)
{
    std::vector<BYTE> samples(count);
    for (size_t i = 0; i < count; ++i)
        samples[i] = static_cast<BYTE>(i % 251 + 1);
    return samples;
}

TEST(MeasurementRecorderTest, ABlockReplacesTheLastOneCutToTheBlockSize)
{
    CMeasurementRecorder recorder;
    const std::vector<BYTE> long_ = Samples(kMeasurementSamples + 10);
    recorder.Record(5, 3, 0x1234, long_.data(), static_cast<int>(long_.size()));
    const CMeasurementBlock& block = recorder.Block();
    EXPECT_EQ(block.address, 5);
    EXPECT_EQ(block.moduleType, 3);
    EXPECT_EQ(block.channel, 0);
    EXPECT_EQ(block.position, 0x1234);
    EXPECT_EQ(block.sampleCount, kMeasurementSamples);
    EXPECT_EQ(block.samples[kMeasurementSamples - 1], long_[kMeasurementSamples - 1]);

    // A shorter block leaves nothing of the longer one behind it.
    const std::vector<BYTE> short_ = Samples(3);
    recorder.Record(7, 3, 2, short_.data(), 3);
    EXPECT_EQ(block.address, 7);
    EXPECT_EQ(block.sampleCount, 3);
    EXPECT_EQ(block.samples[2], 3);
    EXPECT_EQ(block.samples[3], 0);
    EXPECT_EQ(block.samples[kMeasurementSamples - 1], 0);

    recorder.Record(7, 3, 4, nullptr, 0);
    EXPECT_EQ(block.sampleCount, 0);
    EXPECT_EQ(block.samples[0], 0);
}

TEST(MeasurementRecorderTest, SamplesAreReadWithinTheBlockOnly)
{
    CMeasurementRecorder recorder;
    const std::vector<BYTE> samples = Samples(10);
    recorder.Record(5, 3, 0, samples.data(), 10);
    struct Case {
        LONG index;
        bool withPointer;
        LONG result;
        LONG value;  // read when the result is 0
    };
    const Case cases[] = {
        {0, true, 0, 1},
        {9, true, 0, 10},
        {10, true, CMeasurementRecorder::kSampleBadIndex, 0},
        {-1, true, CMeasurementRecorder::kSampleBadIndex, 0},
        {0, false, CMeasurementRecorder::kSampleNoValue, 0},
        {10, false, CMeasurementRecorder::kSampleBadIndex, 0},  // the index is checked first
    };
    for (const Case& c : cases) {
        LONG value = -99;
        EXPECT_EQ(recorder.Sample(c.index, c.withPointer ? &value : nullptr), c.result) << c.index;
        EXPECT_EQ(value, c.result == 0 ? c.value : -99) << c.index;
    }
}

TEST(MeasurementRecorderTest, TheBlockGoesIntoTheContainersArrayFreeingWhatItHeld)
{
    CMeasurementRecorder recorder;
    const std::vector<BYTE> samples = Samples(4);
    recorder.Record(5, 3, 0, samples.data(), 4);

    std::unique_ptr<SAFEARRAY, RecorderArrayDeleter> array(SafeArrayCreateVector(VT_VARIANT, 1, 4));
    ASSERT_NE(array, nullptr);
    // Elements a container filled before: a string and a number.
    void* data = nullptr;
    ASSERT_EQ(SafeArrayAccessData(array.get(), &data), S_OK);
    auto* elements = static_cast<VARIANT*>(data);
    elements[0].vt = VT_BSTR;
    elements[0].bstrVal = SysAllocString(u"former");
    elements[1].vt = VT_R8;
    elements[1].dblVal = 2.5;
    ASSERT_EQ(SafeArrayUnaccessData(array.get()), S_OK);

    VARIANT argument;
    VariantInit(&argument);
    argument.vt = VT_ARRAY | VT_VARIANT;
    argument.parray = array.get();
    ASSERT_EQ(recorder.CopySamples(&argument), 0);
    ASSERT_EQ(SafeArrayAccessData(array.get(), &data), S_OK);
    elements = static_cast<VARIANT*>(data);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(elements[i].vt, VT_I4) << i;
        EXPECT_EQ(elements[i].lVal, i + 1) << i;
    }
    ASSERT_EQ(SafeArrayUnaccessData(array.get()), S_OK);

    // Five elements for four samples; no argument; no array.
    std::unique_ptr<SAFEARRAY, RecorderArrayDeleter> longer(SafeArrayCreateVector(VT_VARIANT, 0, 5));
    argument.parray = longer.get();
    EXPECT_EQ(recorder.CopySamples(&argument), CMeasurementRecorder::kSamplesTooLong);
    EXPECT_EQ(recorder.CopySamples(nullptr), CMeasurementRecorder::kSamplesNoArgument);
    VARIANT number;
    VariantInit(&number);
    number.vt = VT_I4;
    EXPECT_EQ(recorder.CopySamples(&number), CMeasurementRecorder::kSamplesNoArray);
}

TEST(MeasurementRecorderTest, ChannelMasksExistForModuleAddressesOnly)
{
    CMeasurementRecorder recorder;
    EXPECT_TRUE(recorder.SetChannelMask(0, 1));
    EXPECT_TRUE(recorder.SetChannelMask(99, 6));
    EXPECT_FALSE(recorder.SetChannelMask(100, 1));
    EXPECT_FALSE(recorder.SetChannelMask(-1, 1));
    EXPECT_EQ(recorder.ChannelMask(0), 1);
    EXPECT_EQ(recorder.ChannelMask(99), 6);
    EXPECT_EQ(recorder.ChannelMask(100), 0);
    EXPECT_EQ(recorder.ChannelMask(-1), 0);
    EXPECT_TRUE(recorder.WantsBlocksOf(0));
    EXPECT_FALSE(recorder.WantsBlocksOf(99)) << "channels 1 and 2 only: a block is channel 0";
    EXPECT_FALSE(recorder.WantsBlocksOf(100));
}

}  // namespace
