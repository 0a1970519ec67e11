// The distance graph rendered offscreen over a real sample store: the grey header and footer, the
// black plot, limit lines, the channel caption on red in alarm, samples at their rows, scrolling
// by the overshoot plus one pixel, the clear at the third forward-and-back cycle, zoom in five
// steps, no plot in a low graph, and no mapping (nor tolerance) without a visible distance.
#include "vqdlm/m_harrier/harrier003/DataContainer.h"
#include "vqdlm/m_harrier/harrier003/DistanceGraph.h"

#include "platform/testing/ui/UiTestKit.h"
#include "platform/ui/UiServices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

[[maybe_unused]] const bool g_distanceApplication = kvtest::ui::UseApplication("harrier003_distance_tests");

constexpr COLORREF kGraphGrey = RGB(134, 134, 134);
constexpr COLORREF kGraphGreen = RGB(0, 255, 0);
constexpr COLORREF kGraphBlue = RGB(0, 0, 255);
constexpr COLORREF kGraphRed = RGB(255, 0, 0);
constexpr COLORREF kGraphBlack = RGB(0, 0, 0);

class CGraphHost : public CWnd {
public:
    CGraphHost()
    {
        LPCTSTR cls = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW, ::LoadCursor(nullptr, IDC_ARROW));
        CreateEx(0, cls, "distance host", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr);
    }
    ~CGraphHost() override
    {
        if (GetSafeHwnd() != nullptr)
            DestroyWindow();
    }
};

// A graph of w x h over a started store; 100 position units visible from 0 (W = w - 65 columns).
struct DistanceGraphWindow {
    DistanceGraphWindow(int width, int height) : w(width), h(height)
    {
        store.Start(0xB0, 2, 0, 0);
        EXPECT_TRUE(graph.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, width, height), &host, 101));
        graph.SetStartPosition(0.0001);  // differs from the origin 0, so it is taken
        graph.SetStartPosition(0.0);
        graph.SetDistance(100.0);
        kvtest::ui::Pump();
    }
    ~DistanceGraphWindow() { graph.DestroyWindow(); }

    void Add(std::initializer_list<std::pair<double, int>> samples)
    {
        for (const auto& [position, value] : samples)
            store.AddSampleToData(CDSample(position, static_cast<BYTE>(value)));
    }
    platform::ImageData Picture()
    {
        graph.Invalidate(FALSE);
        kvtest::ui::Pump();
        return kvtest::ui::Picture(graph.GetSafeHwnd());
    }
    int H() const { return h - 72; }
    // Window point of a plot column and a value.
    int RowOfValue(int v) const { return 29 + (H() - 1) - static_cast<int>(std::lround((H() - 1) * v / 200.0)); }

    int w;
    int h;
    CGraphHost host;
    CDataContainer store{nullptr};
    CDistanceGraph graph{&store, nullptr};
};

int CountColour(const platform::ImageData& picture, COLORREF colour, int x0, int y0, int x1, int y1)
{
    int count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            count += picture.Pixel(x, y) == colour ? 1 : 0;
    return count;
}

TEST(DistanceGraph, HeaderFooterPlotAndLimitLines)
{
    DistanceGraphWindow g(265, 172);  // W 200, H 100
    g.graph.m_Limits.Add({50, 1});
    g.graph.m_Limits.Add({100, 11});
    g.graph.Reset();
    const platform::ImageData picture = g.Picture();
    EXPECT_EQ(picture.Pixel(2, 1), kGraphGrey);
    EXPECT_EQ(picture.Pixel(2, 16), kGraphGrey);
    EXPECT_EQ(picture.Pixel(2, g.h - 1), kGraphGrey);
    EXPECT_EQ(picture.Pixel(g.w - 2, g.h - 17), kGraphGrey);
    EXPECT_EQ(picture.Pixel(121, 29 + 80), kGraphBlack);
    // Limit rows trunc((H - 1) - (H - 1) L / 100): 49 for 50 %, 0 for 100 %.
    EXPECT_EQ(picture.Pixel(31, 29 + 49), kGraphBlue);
    EXPECT_EQ(picture.Pixel(200, 29 + 49), kGraphBlue);
    EXPECT_EQ(picture.Pixel(31, 29 + 0), kGraphBlue);
    EXPECT_EQ(picture.Pixel(31, 29 + 50), kGraphBlack);
}

TEST(DistanceGraph, ChannelCaptionOnRedInAlarm)
{
    DistanceGraphWindow g(265, 172);
    g.graph.SetChannelText("AE 1");
    EXPECT_EQ(CountColour(g.Picture(), kGraphRed, 88, 0, 140, 17), 0);
    g.graph.SetAlarmState(1);
    EXPECT_GT(CountColour(g.Picture(), kGraphRed, 88, 0, 140, 17), 10);
    g.graph.SetAlarmState(0);
    EXPECT_EQ(CountColour(g.Picture(), kGraphRed, 88, 0, 140, 17), 0);
}

TEST(DistanceGraph, SamplesLieAtTheirRows)
{
    for (const int v : {0, 1, 50, 99, 100, 150, 199, 200}) {
        SCOPED_TRACE(v);
        DistanceGraphWindow g(265, 172);
        g.Add({{10, v}, {20, v}, {30, v}});  // columns 20 to 60
        g.graph.Paint();
        const platform::ImageData picture = g.Picture();
        const int row = g.RowOfValue(v);
        EXPECT_EQ(picture.Pixel(21 + 20, row), kGraphGreen);
        EXPECT_EQ(picture.Pixel(21 + 45, row), kGraphGreen);
        EXPECT_NE(picture.Pixel(21 + 45, row - 1), kGraphGreen);
        EXPECT_NE(picture.Pixel(21 + 45, row + 1), kGraphGreen);
        EXPECT_EQ(picture.Pixel(21 + 100, row), kGraphBlack) << "right of the last sample";
    }
}

TEST(DistanceGraph, ScrollsByTheOvershootPlusOne)
{
    const struct {
        std::vector<std::pair<double, int>> samples;
        int offset;
        double left;
    } cases[] = {
        {{{10, 100}, {50, 100}, {105, 100}}, 11, 5.5},    // column 210, 10 beyond the last (199)
        {{{10, 100}, {30, 100}, {100, 100}}, 1, 0.5},     // column 200, just beyond
        {{{10, 100}, {20, 100}, {99.5, 100}}, 0, 0.0},    // column 199 is the last one inside
        {{{20, 100}, {10, 100}, {-5, 100}}, -11, -5.5},   // column -10
        {{{20, 100}, {10, 100}, {-0.5, 100}}, -2, -1.0},  // column -1
    };
    for (const auto& c : cases) {
        DistanceGraphWindow g(265, 172);
        for (const auto& [position, value] : c.samples)
            g.store.AddSampleToData(CDSample(position, static_cast<BYTE>(value)));
        g.graph.Paint();
        EXPECT_EQ(g.graph.GetScrollOffset(), c.offset) << c.samples.back().first;
        EXPECT_DOUBLE_EQ(g.graph.GetLeftPosition(), c.left);
        // The newest sample is drawn inside the plot: the line reaches the column before it.
        const platform::ImageData picture = g.Picture();
        const int lastColumn = static_cast<int>(std::lround(2 * c.samples.back().first)) - c.offset;
        const int towards = c.samples.back().first > c.samples[1].first ? -1 : 1;
        EXPECT_EQ(picture.Pixel(21 + lastColumn + towards, g.RowOfValue(100)), kGraphGreen) << c.samples.back().first;
    }
}

TEST(DistanceGraph, ClearsWhenTheThirdCycleBegins)
{
    const struct {
        int keep;
        bool cleared;
    } cases[] = {{2, true}, {-1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keep);
        DistanceGraphWindow g(265, 172);
        g.graph.m_PassesToKeep = c.keep;
        // Cycle 1 forward at value 20, back at 40; cycle 2 forward at 60, back at 80; cycle 3 at 120.
        g.Add({{10, 20}, {30, 20}, {50, 20}});
        g.graph.Paint();
        g.Add({{40, 40}, {20, 40}});
        g.graph.Paint();
        g.Add({{30, 60}, {50, 60}});
        g.graph.Paint();
        g.Add({{40, 80}, {20, 80}});
        g.graph.Paint();
        EXPECT_EQ(g.Picture().Pixel(21 + 70, g.RowOfValue(20)), kGraphGreen);
        g.Add({{30, 120}, {50, 120}});
        g.graph.Paint();
        const platform::ImageData picture = g.Picture();
        EXPECT_EQ(picture.Pixel(21 + 70, g.RowOfValue(20)) == kGraphGreen, !c.cleared);
        EXPECT_EQ(picture.Pixel(21 + 80, g.RowOfValue(60)) == kGraphGreen, !c.cleared);
        EXPECT_EQ(g.store.GetData().GetSize(), c.cleared ? 1 : 5);
        EXPECT_EQ(g.graph.GetScrollOffset(), 0);
        if (c.cleared) {
            EXPECT_EQ(g.store.GetData()[0].GetPassNumber(), 1);
            // The new pass shows from the next samples on.
            g.Add({{70, 120}});
            g.graph.Paint();
            EXPECT_EQ(g.Picture().Pixel(21 + 120, g.RowOfValue(120)), kGraphGreen);
        }
    }
}

TEST(DistanceGraph, ZoomsInFiveStepsAndOutToOneThirtySecond)
{
    DistanceGraphWindow g(265, 172);
    const LPARAM inPlot = MAKELPARAM(121, 80);
    g.graph.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, inPlot);
    EXPECT_EQ(g.graph.GetZoomFactor(), 1.0) << "no zoom while a measurement runs";
    g.graph.m_ZoomAllowed = 1;
    for (int click = 1; click <= 6; ++click) {
        g.graph.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, inPlot);
        g.graph.SendMessage(WM_LBUTTONUP, 0, inPlot);
    }
    EXPECT_EQ(g.graph.GetZoomFactor(), 32.0);
    EXPECT_DOUBLE_EQ(g.graph.GetDistance(), 100.0 / 32);
    // The position under the mouse (column 100 of 200 = position 50) stays under it.
    EXPECT_NEAR(g.graph.GetLeftPosition() + 0.5 * g.graph.GetDistance(), 50.0, 0.5);
    EXPECT_GT(CountColour(g.Picture(), RGB(255, 255, 255), 60, g.h - 17, 200, g.h), 0) << "zoom text in the footer";
    for (int click = 1; click <= 11; ++click)
        g.graph.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, inPlot);
    EXPECT_EQ(g.graph.GetZoomFactor(), 1.0 / 32);
    // Outside the plot (the header) nothing happens.
    g.graph.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(121, 5));
    EXPECT_EQ(g.graph.GetZoomFactor(), 1.0 / 32);
}

TEST(DistanceGraph, NoPlotBelowSixtyOnePixels)
{
    for (const int height : {60, 172}) {
        DistanceGraphWindow g(265, height);
        g.Add({{10, 100}, {20, 100}, {30, 100}});
        g.graph.Paint();
        const platform::ImageData picture = g.Picture();
        EXPECT_EQ(CountColour(picture, kGraphGreen, 21, 17, 265, height - 17) > 0, height > 60) << height;
    }
}

TEST(DistanceGraph, NoVisibleDistanceMapsNothing)
{
    const struct {
        int width;
        double distance;
    } cases[] = {{265, 0.0}, {65, 100.0}, {40, 100.0}};
    for (const auto& c : cases) {
        DistanceGraphWindow g(c.width, 172);
        g.graph.SetDistance(c.distance);
        g.store.SetToggleTolerance(5.0);
        g.graph.SetDistance(c.distance + 1);
        g.graph.SetDistance(c.distance);
        EXPECT_EQ(g.store.GetToggleTolerance(), 0.0) << c.width << " " << c.distance;
        g.Add({{10, 100}, {20, 100}, {30, 100}});
        g.graph.Paint();
        EXPECT_EQ(g.graph.GetScrollOffset(), 0);
        EXPECT_EQ(CountColour(g.Picture(), kGraphGreen, 0, 17, c.width, 155), 0);
    }
}

}  // namespace
