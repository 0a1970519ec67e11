// The plot that DrawEnvelopeAndLimits leaves to a shown window's paint, drawn there straight, gives
// the window the pixels of the plot drawn into the memory picture and copied: each case draws the
// window both ways and compares every pixel.
#include "GraphTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using graphtest::GraphWindow;

namespace {

constexpr COLORREF kEditorBand = RGB(0, 64, 128);

// The envelope editor's picture: curve 1 all along the top, curves 2 and 3 the limits, the band
// between them as saw teeth of two periods, `samples` of them over the plot.
void AddSawBand(CAEGraph& graph, int samples, int rate)
{
    graph.SetCurves(3, "AE", rate, "UPPER", rate, "LOWER", rate);
    graph.m_envelope.m_active = 1;
    graph.m_envelope.m_color = kEditorBand;
    for (int i = 0; i < samples; ++i) {
        const int lower = 10 + i % 50;
        const int upper = 120 + i % 70;
        graph.AddValue(1, 255, lower, upper);
        graph.AddValue(2, upper, lower, upper);
        graph.AddValue(3, lower, lower, upper);
    }
}

struct PlotCase {
    const char* name;
    int width;
    int height;
    std::function<void(CAEGraph&)> prepare;
};

class PlotPaintCase : public ::testing::TestWithParam<PlotCase> {};

TEST_P(PlotPaintCase, StraightPaintGivesTheCopiedPicture)
{
    const PlotCase& c = GetParam();
    GraphWindow g(c.width, c.height);
    c.prepare(g.graph);
    graphtest::Pump();
    ASSERT_TRUE(g.graph.IsWindowVisible());
    // Both paints erase first: the scale's texts are blended over what lies under them.
    g.graph.Invalidate(TRUE);
    g.graph.DrawEnvelopeAndLimits();
    const platform::ImageData straight = g.Picture();
    // A second paint draws the plot into the memory picture and copies it.
    g.graph.Invalidate(TRUE);
    const platform::ImageData repainted = g.Picture();
    // So does a paint after a use of the memory picture, which draws the plot into it.
    g.graph.Invalidate(TRUE);
    g.graph.DrawEnvelopeAndLimits();
    (void)g.graph.GetMemoryDC();
    g.graph.Invalidate(TRUE);
    const platform::ImageData copied = g.Picture();
    ASSERT_FALSE(straight.IsEmpty());
    for (const platform::ImageData* other : {&repainted, &copied}) {
        ASSERT_EQ(straight.width, other->width);
        ASSERT_EQ(straight.height, other->height);
        int differing = 0;
        int band = 0;
        for (int y = 0; y < other->height; ++y) {
            for (int x = 0; x < other->width; ++x) {
                differing += straight.Pixel(x, y) != other->Pixel(x, y) ? 1 : 0;
                band += other->Pixel(x, y) == kEditorBand ? 1 : 0;
            }
        }
        EXPECT_EQ(differing, 0);
        EXPECT_GT(band, 0);
    }
}

const PlotCase kCases[] = {
    {"EditorBand", 900, 500, [](CAEGraph& graph) { AddSawBand(graph, 2000, 200); }},
    // Fewer samples than columns: the band's steps are several columns wide.
    {"WideSteps", 640, 360, [](CAEGraph& graph) { AddSawBand(graph, 150, 20); }},
    {"SegmentsMarkersLimitsAndBands", 700, 400,
     [](CAEGraph& graph) {
         AddSawBand(graph, 800, 100);
         CEnvelopeSegment segment(100);
         segment.m_end = 300;
         segment.m_markerIndex = 200;
         graph.m_envelope.m_segments.push_back(segment);
         CEnvelopeSegment marker(500);
         marker.m_end = 500;
         graph.m_envelope.m_segments.push_back(marker);
         graph.m_envelope.m_positionMarker = 650;
         graph.ShowItems(3, 1, 2, 11);
         graph.SetLimit(1, 30);
         graph.SetLimit(2, 90);
         graph.SetLimit(11, 60);
         graph.SetBandLimits(20, 80);
         graph.ShowOutOfRangeBands();
     }},
};

INSTANTIATE_TEST_SUITE_P(TimeGraph, PlotPaintCase, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<PlotCase>& info) { return info.param.name; });

}  // namespace
