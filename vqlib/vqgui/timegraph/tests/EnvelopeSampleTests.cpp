// The envelope view's samples drawn by the time graph: which envelope points a sample leaves (a
// table of lower, upper and flags), the band filled in the envelope colour between two samples,
// the position marker's white line, and in display mode 1 the teach-in segments with their grey
// columns and the segment's marker line.
#include "GraphTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using graphtest::GraphWindow;
namespace EnvelopeSampleTests {

using namespace graphtest::at600x300;

namespace {

constexpr COLORREF kBandColour = RGB(0, 64, 128);

struct PointCase {
    const char* name;
    int lower;
    int upper;
    int flags;
    int storedLower;
    int storedUpper;
};

class EnvelopeSamplePoints : public ::testing::TestWithParam<PointCase> {};

TEST_P(EnvelopeSamplePoints, StoredEnvelope)
{
    const PointCase& c = GetParam();
    GraphWindow g(600, 300);
    g.graph.SetCurves(1, "AE", 1000);
    g.graph.m_envelope.m_active = 1;
    g.graph.DrawEnvelopeSample(100, c.lower, c.upper, c.flags);
    ASSERT_EQ(g.graph.m_envelope.m_lowerPoint.GetCount(), 1u);
    EXPECT_EQ(g.graph.m_envelope.m_lowerPoint.GetTail(), CPoint(0, c.storedLower));
    EXPECT_EQ(g.graph.m_envelope.m_upperPoint.GetTail(), CPoint(0, c.storedUpper));
    EXPECT_EQ(g.graph.GetSample(1, 0), CPoint(0, 100));
}

const PointCase kPointCases[] = {
    {"NoFlagZeroZeroIsNoEnvelope", 0, 0, 0x00, -1, -1},
    {"KnownZeroZeroIsABandOfHeightZero", 0, 0, 0x20, 0, 0},
    {"LowerAboveUpperIsNoEnvelope", 80, 60, 0x20, -1, -1},
    {"Ordinary", 60, 80, 0x00, 60, 80},
};

INSTANTIATE_TEST_SUITE_P(Cases, EnvelopeSamplePoints, ::testing::ValuesIn(kPointCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EnvelopeSample, BandGrowsInTheEnvelopeColour)
{
    GraphWindow g(600, 300);
    g.graph.SetCurves(1, "AE", 1000);
    g.graph.m_envelope.m_active = 1;
    g.graph.m_envelope.m_color = kBandColour;
    graphtest::Pump();
    for (int n = 0; n <= 935; ++n)
        g.graph.DrawEnvelopeSample(100, n < 500 ? 0 : 50, n < 500 ? 0 : 150, 0x00);
    const platform::ImageData picture = g.Picture();
    // Band 50..150 from sample 500 on, curve 100 on top of it; nothing before sample 500.
    EXPECT_EQ(picture.Pixel(kColumnOfSample935 - 5, kRowOf120), kBandColour);
    EXPECT_EQ(picture.Pixel(kColumnOfSample935 - 5, kRowOf100), RGB(0, 255, 0));
    EXPECT_EQ(picture.Pixel(kColumnOfSample400, kRowOf120), RGB(0, 0, 0));
}

TEST(EnvelopeSample, FlaggedSampleSetsThePositionMarkerLine)
{
    GraphWindow g(600, 300);
    g.graph.SetCurves(1, "AE", 1000);
    g.graph.m_envelope.m_active = 1;
    graphtest::Pump();
    for (int n = 0; n < 500; ++n)
        g.graph.DrawEnvelopeSample(100, 50, 150, 0x20);
    g.graph.DrawEnvelopeSample(100, 50, 150, 0x22);
    EXPECT_EQ(g.graph.m_envelope.m_positionMarker, 500);
    g.graph.DrawEnvelopeSample(100, 50, 150, 0x02);  // later flags keep the first marker
    EXPECT_EQ(g.graph.m_envelope.m_positionMarker, 500);
    const platform::ImageData picture = g.Picture();
    // Sample 500 at 1000/s: window column 21 + trunc(26.75 - 1) = 46.
    EXPECT_EQ(picture.Pixel(46, kRowOf180), RGB(255, 255, 255));
}

TEST(EnvelopeSample, TeachInSamplesOpenFillAndCloseASegmentWithItsMarker)
{
    GraphWindow g(600, 300);
    g.graph.SetCurves(1, "AE", 1000);
    g.graph.m_envelope.m_active = 1;
    g.graph.m_envelope.m_displayMode = 1;
    graphtest::Pump();
    // Teach-in over samples 500..899; the second marker at 700 and again at 750 (kept once);
    // a first-marker flag draws no position marker in this mode.
    for (int n = 0; n <= 935; ++n) {
        int flags = 0x20 | (n >= 500 && n < 900 ? 0x10 : 0);
        if (n == 700 || n == 750)
            flags |= 0x04;
        if (n == 300)
            flags |= 0x01;
        g.graph.DrawEnvelopeSample(100, 50, 150, flags);
    }
    ASSERT_EQ(g.graph.m_envelope.m_segments.size(), 1u);
    const CEnvelopeSegment& segment = g.graph.m_envelope.m_segments.front();
    EXPECT_EQ(segment.m_start, 500);
    EXPECT_EQ(segment.m_end, 900);
    EXPECT_EQ(segment.m_markerIndex, 700);
    EXPECT_LE(g.graph.m_envelope.m_positionMarker, 0);

    auto check = [](const platform::ImageData& picture) {
        EXPECT_EQ(picture.Pixel(kColumnOfSample935 - 5, kRowOf180), RGB(64, 64, 64)) << "inside the segment";
        EXPECT_EQ(picture.Pixel(kColumnOfSample400, kRowOf180), RGB(0, 0, 0)) << "before it";
        EXPECT_EQ(picture.Pixel(kColumnOfSample935 - 5, kRowOf100), RGB(0, 255, 0)) << "the curve on top";
        // Sample 700 at 1000/s: window column 21 + trunc(37.45 - 1) = 57, a dotted white line.
        int white = 0;
        for (int row = kRowOf180 - 2; row <= kRowOf180 + 2; ++row)
            white += picture.Pixel(57, row) == RGB(255, 255, 255) ? 1 : 0;
        EXPECT_GE(white, 2) << "the segment's marker line";
    };
    check(g.Picture());
    // Drawn again from the kept segment.
    g.graph.DrawEnvelopeAndLimits();
    check(g.Picture());
}

}  // namespace

}  // namespace EnvelopeSampleTests
