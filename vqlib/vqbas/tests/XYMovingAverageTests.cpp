// The XY moving average: means, amplitude and angle while filling, after wrapping and after a
// reset.
#include "vqlib/vqbas/XYMovingAverage.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// Fields stand in the argument order of GetValues, so the table rows can fill them by position.
struct Values {
    double amplitude, angle, last, meanX, meanY;
};

Values Read(const CXYMovingAverage& average)
{
    Values v{};
    average.GetValues(&v.amplitude, &v.angle, &v.last, &v.meanX, &v.meanY);
    return v;
}

TEST(XYMovingAverage, Cases)
{
    struct Case {
        UINT n;
        std::vector<std::pair<short, short>> samples;
        Values expected;
        // Expected GetValuesComplete: 1 needs more than n samples, so three samples in a window of
        // 3 still give 0.
        int complete;
    };
    // Angles are in degrees and not negative: (0, -5) gives 270. The last value is the newest
    // sample's length, so (-3, 0) gives 3. In the wrapped row (0, 2) and (0, 4) remain, hence
    // meanY (2 + 4) / 2 = 3.
    const Case cases[] = {
        {4, {}, {0, 0, 0, 0, 0}, 0},
        {4, {{1, 0}, {3, 0}}, {2, 0, 3, 2, 0}, 0},
        {4, {{0, -5}}, {5, 270, 5, 0, -5}, 0},
        {2, {{100, 100}, {0, 2}, {0, 4}}, {3, 90, 4, 0, 3}, 1},  // the first sample no longer counts
        {3, {{-3, 0}, {-3, 0}, {-3, 0}}, {3, 180, 3, -3, 0}, 0},
    };
    for (const Case& c : cases) {
        CXYMovingAverage average(c.n);
        for (const auto& [x, y] : c.samples)
            average.Add(x, y);
        const Values v = Read(average);
        EXPECT_NEAR(v.amplitude, c.expected.amplitude, 1e-12);
        EXPECT_NEAR(v.angle, c.expected.angle, 1e-12);
        EXPECT_NEAR(v.last, c.expected.last, 1e-12);
        EXPECT_NEAR(v.meanX, c.expected.meanX, 1e-12);
        EXPECT_NEAR(v.meanY, c.expected.meanY, 1e-12);
        EXPECT_EQ(average.GetValuesComplete(), c.complete);
    }
}

TEST(XYMovingAverage, CompleteOnTheSampleAfterTheWindow)
{
    CXYMovingAverage average(3);
    for (int i = 0; i < 3; ++i) {
        average.Add(1, 1);
        EXPECT_EQ(average.GetValuesComplete(), 0);
    }
    // The fourth sample is the first to push an old one out, and that sets the flag.
    average.Add(1, 1);
    EXPECT_EQ(average.GetValuesComplete(), 1);
}

TEST(XYMovingAverage, ResetAfterWrappingCountsOnlyNewSamples)
{
    CXYMovingAverage average(2);
    // Five samples overrun the window of two, so Reset has to clear a wrapped state.
    for (short i = 0; i < 5; ++i)
        average.Add(50, 50);
    average.Reset();
    EXPECT_EQ(average.GetValuesComplete(), 0);
    average.Add(0, 8);
    // A 50 left over from before the reset would make this mean (50 + 8) / 2 = 29.
    EXPECT_DOUBLE_EQ(Read(average).meanY, 8.0);
    EXPECT_DOUBLE_EQ(Read(average).meanX, 0.0);
    average.GetValues(nullptr, nullptr, nullptr, nullptr, nullptr);  // every output may be null
}

}  // namespace
