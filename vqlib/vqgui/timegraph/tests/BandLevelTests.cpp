// The band operations of the time graph: the spectral level of curve 1 as a table of sample
// curves, the recommended band's tie rule and the offset-range scan as tables, the band limits'
// clamping and the grey out-of-range bands in the offscreen window.
#include "GraphTestSupport.h"

#include "vqlib/vqgui/timegraph/BandLevel.h"
#include "vqlib/vqgui/timegraph/BandRecommendation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using graphtest::GraphWindow;

namespace {

// Checks the band calculations at two levels: through a graph that is fed with AddValue and then
// queried, and by calling the TimeGraph functions directly with arrays or percentages. Three
// tables drive parameterised tests, one row per test; the single tests cover the sample cap, the
// prepared spectrum, the limits and the empty-graph answers. Only the band limit test opens a
// window, because it reads pixels.
constexpr COLORREF kOutOfRange = RGB(134, 134, 134);

struct LevelCase {
    const char* name;
    int count;
    std::function<int(int)> value;  // sample i's value
    bool zero;                      // the level is 0
};

class BandLevel : public ::testing::TestWithParam<LevelCase> {};

TEST_P(BandLevel, OfCurveOne)
{
    const LevelCase& c = GetParam();
    CAEGraph graph;  // no window: the level reads only the samples
    graph.m_valueMax = 255;
    graph.SetCurves(1, "LOW", 1);
    for (int i = 0; i < c.count; ++i)
        graph.AddValue(1, c.value(i), 0, 0);
    // Finiteness is checked for every row, so a level that turns into NaN or infinity on too few
    // or constant samples fails here.
    const double level = graph.GetBandLevel();
    EXPECT_TRUE(std::isfinite(level));
    if (c.zero)
        EXPECT_EQ(level, 0.0);
    else
        EXPECT_GT(level, 0.0);
}

// The level works on 25-sample averages, and n samples give n - 25 of them: 25 samples leave none
// and 26 leave one. Constant input gives equal averages, so nothing remains above their minimum.
// The bursts last 50 samples, longer than an average, and so survive the averaging.
const LevelCase kLevelCases[] = {
    {"ConstantHundred", 1000, [](int) { return 100; }, true},
    {"TwentyFiveSamples", 25, [](int i) { return i * 10; }, true},
    {"NoSample", 0, [](int) { return 0; }, true},
    {"TwentySixSamples", 26, [](int i) { return i < 13 ? 0 : 200; }, true},  // one average: no spectrum
    {"Bursts", 1000, [](int i) { return (i / 50) % 2 == 0 ? 20 : 220; }, false},
    {"NoiseAboveFloor", 4096, [](int i) { return 50 + (i * 7919) % 151; }, false},
};

// The row's name becomes part of the test's name, so it must be unique in its table and hold only
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Cases, BandLevel, ::testing::ValuesIn(kLevelCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BandLevel, NoCurveIsZero)
{
    CAEGraph graph;
    EXPECT_EQ(graph.GetBandLevel(), 0.0);
}

TEST(BandLevel, ReadsOnlyTheOldest16384Samples)
{
    auto wave = [](int i) { return (i / 37) % 2 == 0 ? 30 : 160; };
    CAEGraph capped;
    capped.m_valueMax = 255;
    capped.SetCurves(1, "LOW", 1);
    CAEGraph longer;
    longer.m_valueMax = 255;
    longer.SetCurves(1, "LOW", 1);
    for (int i = 0; i < 16384; ++i) {
        capped.AddValue(1, wave(i), 0, 0);
        longer.AddValue(1, wave(i), 0, 0);
    }
    // The extra samples are mirrored (30 becomes 225, 160 becomes 95), so reading them would alter
    // the input. Exact equality is fair because both graphs then compute on the same 16384 values.
    for (int i = 0; i < 3000; ++i)
        longer.AddValue(1, 255 - wave(i), 0, 0);
    EXPECT_GT(capped.GetBandLevel(), 0.0);
    EXPECT_EQ(longer.GetBandLevel(), capped.GetBandLevel());
}

TEST(BandLevel, ThousandSamplesUse1024PointsAndTheMeanBeyondTheAverages)
{
    std::vector<int> values(1000);
    for (int i = 0; i < 1000; ++i)
        values[static_cast<size_t>(i)] = i % 2 == 0 ? 40 : 90;
    TimeGraph::CBandSpectrum spectrum;
    ASSERT_TRUE(TimeGraph::PrepareBandSpectrum(values.data(), values.size(), true, 255, spectrum));
    // 2 to the power 10 is 1024, the first power of two that holds 1000 samples.
    EXPECT_EQ(spectrum.order, 10);
    // 25-sample averages alternate 66 (13 x 90 + 12 x 40) and 64 (12 x 90 + 13 x 40).
    EXPECT_DOUBLE_EQ(spectrum.floor, 64.0);
    // The floor is the lowest average and is subtracted from each: 64 - 64 = 0, then 66 - 64 = 2.
    EXPECT_DOUBLE_EQ(spectrum.re[0], 0.0);
    EXPECT_DOUBLE_EQ(spectrum.re[1], 2.0);
    // Averages 0..974 hold 488 even starts (64) and 487 odd ones (66), so the mean above the floor
    // is 974 / 975, about 0.999. It fills the entries from 975 on, even past the 1024 points.
    const double mean = (488 * 64.0 + 487 * 66.0) / 975 - 64.0;  // 975 averages, starting at 64
    EXPECT_DOUBLE_EQ(spectrum.re[975], mean);
    EXPECT_DOUBLE_EQ(spectrum.re[16383], mean);
}

struct TieCase {
    const char* name;
    double levels[4];
    // Zero-based index into levels; on a tie the lowest index wins, so {1, 2, 7, 7} gives 2.
    int band;
};

class RecommendedBand : public ::testing::TestWithParam<TieCase> {};

TEST_P(RecommendedBand, TiesGoToTheLowerBand)
{
    EXPECT_EQ(TimeGraph::ChooseRecommendedBand(GetParam().levels), GetParam().band);
}

const TieCase kTieCases[] = {
    {"LowAndMiddleHighShare", {5, 1, 5, 2}, 0},
    {"MiddleHighAndHighShare", {1, 2, 7, 7}, 2},
    {"MiddleLowAlone", {1, 9, 2, 3}, 1},
    {"HighAlone", {1, 2, 3, 4}, 3},
    {"AllEqual", {0, 0, 0, 0}, 0},
};

INSTANTIATE_TEST_SUITE_P(Cases, RecommendedBand, ::testing::ValuesIn(kTieCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct OffsetCase {
    const char* name;
    int lowest;  // the band's lowest sample value
    int minIndex;
    int maxIndex;
    const char* label;
    int rangeIndex;
};

class RecommendedOffset : public ::testing::TestWithParam<OffsetCase> {};

TEST_P(RecommendedOffset, ScansTheAllowedRanges)
{
    const OffsetCase& c = GetParam();
    // The sample value becomes a percentage of 255: 110 is about 43.1 %, too high for the 0..25%
    // range.
    const TimeGraph::COffsetRecommendation r =
        TimeGraph::RecommendOffset(c.lowest / 255.0 * 100, c.minIndex, c.maxIndex);
    char text[32];
    EXPECT_STREQ(TimeGraph::FormatOffset(r, text, sizeof text), c.label);
    EXPECT_EQ(r.rangeIndex, c.rangeIndex);
    // computed must agree with the index: a result without a range has rangeIndex -1 and the label
    // "--".
    EXPECT_EQ(r.computed, c.rangeIndex >= 0);
}

// The index limits decide as much as the value does: 110 gets range 2 when indices 0..3 are
// allowed, but stops at the end of range 1 when the maximum is 1. Allowing index 3 alone, a
// minimum above the maximum, or limits of -1 gives no recommendation.
const OffsetCase kOffsetCases[] = {
    {"Ten", 10, 0, 3, " 0% (0..25%)", 0},
    {"SixtyClampsWithoutMargin", 60, 0, 3, "25% (0..25%)", 0},
    {"SeventyMovesToSixtySix", 70, 0, 3, "41% (0..66%)", 1},
    {"HundredTenMovesToHundredFifty", 110, 0, 3, "105% (0..150%)", 2},
    {"HundredTenStopsAtTheMaximumIndex", 110, 0, 1, "66% (0..66%)", 1},
    {"OnlyTwoHundredPercentAllowed", 110, 3, 3, "--", -1},
    {"MinimumAboveMaximum", 110, 2, 1, "--", -1},
    {"LimitsNotYetKnown", 110, -1, -1, "--", -1},
};

INSTANTIATE_TEST_SUITE_P(Cases, RecommendedOffset, ::testing::ValuesIn(kOffsetCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BandLimits, AreClampedAndGreyOutsideTheBand)
{
    GraphWindow g(600, 300);
    g.graph.SetCurves(1, "LOW_FRQ", 1);
    g.graph.SetBandLimits(-5, 120);
    EXPECT_EQ(g.graph.m_lowerBand, 0.0);
    EXPECT_EQ(g.graph.m_upperBand, 100.0);
    g.graph.ShowOutOfRangeBands();
    // Set after the bands are switched on, so the picture must follow a later change of the
    // limits.
    g.graph.SetBandLimits(25, 75);
    graphtest::Pump();
    const platform::ImageData picture = g.Picture();
    // The pixel checks below need a picture, so an empty one ends the test here.
    ASSERT_FALSE(picture.IsEmpty());
    // Plot rows 0..226 at window row 29: above 75 % (plot row < 57) and below 25 % grey.
    EXPECT_EQ(picture.Pixel(300, 29 + 20), kOutOfRange);
    // Plot row 113 is the middle of the band, and with no samples added the background shows
    // there.
    EXPECT_EQ(picture.Pixel(300, 29 + 113), RGB(0, 0, 0));
    EXPECT_EQ(picture.Pixel(300, 29 + 210), kOutOfRange);
}

TEST(SampleQueries, LowestHighestAndEmpty)
{
    CAEGraph graph;
    // With no samples the two queries return the opposite ends of the range, 255 for the lowest
    // and 0 for the highest.
    EXPECT_EQ(graph.GetLowestSample(), 255);
    EXPECT_EQ(graph.GetHighestSample(), 0);
    EXPECT_TRUE(graph.HasNoSamples());
    graph.SetCurves(2, "A", 1, "B", 1);
    EXPECT_TRUE(graph.HasNoSamples());
    // A sample on curve 2 alone ends HasNoSamples, which looks beyond curve 1, while the lowest
    // sample still ignores the 7.
    graph.AddValue(2, 7, 0, 0);
    EXPECT_FALSE(graph.HasNoSamples());
    EXPECT_EQ(graph.GetLowestSample(), 255);  // curve 1 is still empty
    // The extremes 12 and 200 stand in the middle, so returning the first or last sample would
    // fail.
    for (int v : {90, 12, 200, 45})
        graph.AddValue(1, v, 0, 0);
    EXPECT_EQ(graph.GetLowestSample(), 12);
    EXPECT_EQ(graph.GetHighestSample(), 200);
}

}  // namespace
