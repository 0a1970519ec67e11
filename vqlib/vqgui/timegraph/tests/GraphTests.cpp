// The time graph in a real (offscreen) window: bands, limit lines with their labels and curve
// pixels where the scale puts them, the follow-window compression, the percentage, zoom limits,
// scroll-bar coupling and the interval markers with their message to the parent.
#include "GraphTestSupport.h"

#include "vqlib/vqgui/timegraph/GraphMessages.h"

#include <gtest/gtest.h>

using graphtest::GraphWindow;
namespace GraphTests {

using namespace graphtest::at600x300;

namespace {

constexpr COLORREF kBand = RGB(134, 134, 134);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kYellow = RGB(255, 255, 0);

}  // namespace

TEST(TimeGraph, BandsLimitLineAndCurvePixel)
{
    GraphWindow g(600, 300);
    g.graph.SetCurves(2, "AE", 1000, "CRASH", 1000);
    g.graph.ShowItems(2, 1, 11);
    g.graph.SetLimit(1, 25);   // value 50
    g.graph.SetLimit(11, 75);  // value 150, grey
    for (int n = 0; n <= 935; ++n)
        g.graph.DrawCurves(1, 100);
    for (int n = 0; n <= 400; ++n)
        g.graph.DrawCurves(2, 180);
    g.graph.Invalidate();
    const platform::ImageData picture = g.Picture();
    ASSERT_FALSE(picture.IsEmpty());
    EXPECT_EQ(picture.Pixel(300, 5), kBand);
    EXPECT_EQ(picture.Pixel(300, g.H - 5), kBand);
    EXPECT_EQ(picture.Pixel(1, 1), kBand);
    EXPECT_EQ(picture.Pixel(300, kRowOf50), kBlue);
    EXPECT_EQ(picture.Pixel(300, kRowOf150), kBand);
    EXPECT_EQ(picture.Pixel(kColumnOfSample935, kRowOf100), kGreen);
    EXPECT_EQ(picture.Pixel(kColumnOfSample400, kRowOf180), kYellow);
    EXPECT_EQ(picture.Pixel(kColumnOfSample935 + 3, kRowOf100), RGB(0, 0, 0));  // nothing right of it
}

TEST(TimeGraph, NewSampleIsCopiedToTheWindowWithoutAPaint)
{
    GraphWindow g(600, 300);
    g.graph.SetCurves(1, "AE", 1000);
    graphtest::Pump();
    for (int n = 0; n <= 2000; ++n)
        g.graph.DrawCurves(1, 60);
    platform::ImageData picture;
    ASSERT_TRUE(platform::RenderWindowToImageData(g.graph.GetSafeHwnd(), picture));
    EXPECT_EQ(picture.Pixel(kColumnOfSample2000, kRowOf60), kGreen);
}

TEST(TimeGraph, FollowWindowDoublesThreeTimesThenScrolls)
{
    GraphWindow g(600, 300);
    g.graph.SetCurves(1, "AE", 1000);
    g.graph.SetTimeRange(10, CAEGraph::kFollowWindow);
    std::vector<int> compressions;
    int last = g.graph.GetCompression();
    for (int n = 0; n < 90000; ++n) {
        g.graph.DrawCurves(1, 50);
        if (g.graph.GetCompression() != last) {
            last = g.graph.GetCompression();
            compressions.push_back(last);
            EXPECT_EQ(g.graph.GetScrollOffset(), 0u);
        }
    }
    EXPECT_EQ(compressions, (std::vector<int>{2, 4, 8}));
    EXPECT_GT(g.graph.GetScrollOffset(), 0u);
    EXPECT_DOUBLE_EQ(g.graph.GetRate(1), 8000.0);
    // The stored samples stay bounded by what the window can show.
    EXPECT_LE(g.graph.GetSampleCount(1), 80001u);
    g.graph.Reset();
    EXPECT_EQ(g.graph.GetCompression(), 1);
    EXPECT_DOUBLE_EQ(g.graph.GetRate(1), 1000.0);
}

TEST(TimeGraph, PercentageClimbsAndScrollBarFollows)
{
    GraphWindow g(600, 300);
    g.graph.SetCurves(1, "AE", 1000);
    ASSERT_TRUE(g.graph.SetTimeRange(10, 20));
    EXPECT_TRUE(g.graph.GetScrollBar().IsWindowVisible());
    for (int n = 0; n < 10000; ++n)
        g.graph.DrawCurves(1, 50);
    EXPECT_EQ(g.graph.GetPercentage(), 50u);
    for (int n = 0; n < 5000; ++n)
        g.graph.DrawCurves(1, 50);
    EXPECT_EQ(g.graph.GetPercentage(), 75u);
    EXPECT_EQ(g.graph.GetScrollBar().GetScrollPos(), static_cast<int>(14999 / 1000.0 * 10 - 100 + 1));
    EXPECT_FALSE(g.graph.SetTimeRange(10, 5));
    EXPECT_EQ(g.graph.GetTotalLength(), 20u);
    EXPECT_FALSE(g.graph.SetTimeRange(10, 20));  // unchanged
    g.graph.SetTimeRange(10, 10);
    EXPECT_FALSE(g.graph.GetScrollBar().IsWindowVisible());
}

TEST(TimeGraph, ZoomLimits)
{
    GraphWindow g(600, 300);
    g.graph.SetCurves(1, "AE", 1000);
    for (int i = 0; i < 5; ++i)
        g.graph.ZoomOut();
    EXPECT_DOUBLE_EQ(g.graph.GetZoomFactor(), 1.0 / 32);
    EXPECT_TRUE(g.graph.GetScrollBar().IsWindowVisible());
    g.graph.ZoomOut();
    EXPECT_DOUBLE_EQ(g.graph.GetZoomFactor(), 1.0 / 32);
    g.graph.Reset();
    EXPECT_DOUBLE_EQ(g.graph.GetZoomFactor(), 1.0);
    for (int i = 0; i < 5; ++i)
        g.graph.ZoomIn();
    EXPECT_DOUBLE_EQ(g.graph.GetZoomFactor(), 32.0);
    g.graph.ZoomIn();
    EXPECT_DOUBLE_EQ(g.graph.GetZoomFactor(), 32.0);
}

TEST(TimeGraph, ScrollDoesNothingWhileTheBarIsHidden)
{
    GraphWindow g(600, 300);
    g.graph.SetCurves(1, "AE", 1000);
    ASSERT_FALSE(g.graph.GetScrollBar().IsWindowVisible());
    g.graph.Scroll(1);
    EXPECT_EQ(g.graph.GetScrollBar().GetScrollPos(), 0);
    g.graph.ZoomOut();  // half the span: the bar shows
    ASSERT_TRUE(g.graph.GetScrollBar().IsWindowVisible());
    g.graph.Scroll(1);
    EXPECT_EQ(g.graph.GetScrollBar().GetScrollPos(), 2);
    EXPECT_DOUBLE_EQ(g.graph.GetStartTime(), 0.1);
    g.graph.Scroll(-5);
    EXPECT_EQ(g.graph.GetScrollBar().GetScrollPos(), 0);
}

TEST(TimeGraph, MarkersPlacedRightToLeftSendTheLaterTimeFirst)
{
    GraphWindow g(600, 300);
    g.graph.SetCurves(1, "AE", 1000);
    g.graph.SetInteractive(1);
    const HWND hwnd = g.graph.GetSafeHwnd();
    graphtest::Click(hwnd, POINT{g.W - 27, 8});  // interval button
    ASSERT_EQ(g.graph.m_toolMode, 1);
    graphtest::Click(hwnd, POINT{300, 150});
    ASSERT_EQ(g.graph.m_toolMode, 2);
    graphtest::Click(hwnd, POINT{100, 150});
    ASSERT_EQ(g.graph.m_toolMode, 3);
    graphtest::Click(hwnd, POINT{g.W - 46, 8});  // accept
    EXPECT_EQ(g.graph.m_toolMode, 0);
    std::vector<graphtest::Sent> corrections;
    for (const auto& s : g.host.sent) {
        if (s.message == WM_ENVELOPECORRECT)
            corrections.push_back(s);
    }
    ASSERT_EQ(corrections.size(), 1u);
    // Times in hundredths of a second: the 10 s window spans the plot's 535 columns from window
    // column 20, so column 300 is 280 * 10 s / 535 = 5.234 s and column 100 is 1.495 s, rounded.
    EXPECT_EQ(corrections[0].wParam, WPARAM{523});
    EXPECT_EQ(corrections[0].lParam, LPARAM{150});
    EXPECT_EQ(g.graph.m_envelope.GetLinePos(0), -1);  // released
}

TEST(TimeGraph, AlarmStateAndCurveCountBounds)
{
    GraphWindow g(600, 300);
    g.graph.SetCurves(1, "AE", 1000);
    g.graph.SetAlarmState(2, 1);  // no curve 2
    EXPECT_EQ(g.graph.GetAlarmState(2), 0);
    g.graph.SetAlarmState(1, 1);
    EXPECT_EQ(g.graph.GetAlarmState(1), 1);
    g.graph.DrawCurves(2, 50);
    EXPECT_EQ(g.graph.GetSampleCount(2), 0u);
    g.graph.SetCurves(5, "a", 1, "b", 1, "c", 1, "d", 1, "e", 1);  // refused
    EXPECT_EQ(g.graph.GetCurveCount(), 1);
    g.graph.SkipSamples(1, 5);
    g.graph.DrawCurves(1, 10);
    EXPECT_EQ(g.graph.GetSample(1, 0).x, 5);
}

TEST(TimeGraph, SegmentThroughTheEnvelopeIsDrawnInThreeParts)
{
    GraphWindow g(600, 300);
    g.graph.SetCurves(2, "AE", 10, "CRASH", 10);  // 10 a second: about 5 pixels per sample
    g.graph.m_envelope.m_active = 1;
    g.graph.AddEnvelope(80, 120);
    g.graph.AddEnvelope(80, 120);
    g.graph.AddEnvelope(130, 90);  // lower above upper: no value
    g.graph.SkipSamples(1, 2);     // clear of the plot's left edge
    g.graph.DrawCurves(1, 180);
    g.graph.DrawCurves(1, 20);
    g.graph.DrawCurves(1, 180);
    g.graph.DrawEnvelopeAndLimits();
    CDC& plot = g.graph.GetMemoryDC();
    // The colour of the curve in a plot row between two columns (the first non-band colour).
    auto rowColour = [&](int windowRow, int from, int to) {
        const int y = windowRow - kPlotTop;
        for (int x = from; x <= to; ++x) {
            const COLORREF c = plot.GetPixel(x, y);
            if (c == kGreen || c == kYellow)
                return c;
        }
        return COLORREF(0xFFFFFFFF);
    };
    const int x0 = kColumnOfSlowSample2 - kPlotLeft;
    const int x1 = kColumnOfSlowSample3 - kPlotLeft;
    const int x2 = kColumnOfSlowSample4 - kPlotLeft;
    EXPECT_EQ(rowColour(kRowOf150, x0, x1), kYellow);  // above the upper envelope: outside
    EXPECT_EQ(rowColour(kRowOf100, x0, x1), kGreen);   // inside
    EXPECT_EQ(rowColour(kRowOf50, x0, x1), kYellow);   // below the lower envelope: outside
    EXPECT_EQ(rowColour(kRowOf120, x0, x1), kGreen);   // the crossing pixels
    EXPECT_EQ(rowColour(kRowOf80, x0, x1), kGreen);
    // Towards a point whose envelope is unknown the segment is plain (above the upper envelope,
    // near its end, where the segment before it is far away).
    EXPECT_EQ(rowColour(kRowOf150, x1 + 2, x2), kGreen);
}

// The labels right of the plot ("1".."4", "U", "C") are white on blue beside their lines: limit 1
// at 50 % stands at its line, the others at 0 % at the end of the time axis.
TEST(TimeGraph, LimitLabelsAreWhiteOnBlueAtTheirLines)
{
    GraphWindow g(400, 300);
    g.graph.ShowItems(6, 1, 2, 3, 4, 5, 6);
    g.graph.SetLimit(1, 50);  // value 100: label top at trunc(227 - 227 / 201.0 * 100) + 25 = 139
    g.graph.Invalidate();
    const platform::ImageData picture = g.Picture();
    ASSERT_FALSE(picture.IsEmpty());
    struct Label {
        int left;  // x of the label's text: W - 42 + 7 (i - 1) + 1
        int top;   // trunc(y) + 25
    };
    const Label labels[] = {{359, 139}, {366, 252}, {373, 252}, {380, 252}, {387, 252}, {394, 252}};
    for (const Label& label : labels) {
        int blue = 0;
        int light = 0;  // the glyph, smoothed into the blue
        for (int y = label.top; y < label.top + 12; ++y) {
            for (int x = label.left; x < label.left + 6; ++x) {
                const COLORREF pixel = picture.Pixel(x, y);
                blue += pixel == kBlue ? 1 : 0;
                light += GetRValue(pixel) > 150 && GetBValue(pixel) == 255 ? 1 : 0;
            }
        }
        EXPECT_GT(blue, 20) << "label at x " << label.left;
        EXPECT_GT(light, 2) << "label at x " << label.left;
    }
    // Above the labels the strips stay black.
    EXPECT_EQ(picture.Pixel(361, 100), RGB(0, 0, 0));
    EXPECT_EQ(picture.Pixel(396, 200), RGB(0, 0, 0));
}

}  // namespace GraphTests
