// The XY plot in a real window on the offscreen platform: zoom fitting, zoom steps, segments
// drawn at once, colour markers, the sliding window after the trace timer and auto zoom read from
// the installation's configuration file.
#include "vqlib/vqgui/xyplot/XYWnd.h"

#include "vqlib/vqbas/config/VQXMLConfig.h"

#include "vqlib/vqbas/testing/VqbasTestInstall.h"
#include "platform/testing/ui/UiTestKit.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

[[maybe_unused]] const bool g_application = kvtest::ui::UseApplication("vqgui_xyplot_tests");

// An installation whose configuration file holds the auto-zoom entry (or none for -1).
struct Installation {
    explicit Installation(int autoZoom)
    {
        if (autoZoom >= 0) {
            CVQXMLConfig config;
            EXPECT_TRUE(config.OpenFile(install.Xdb().c_str()));
            config.SetInt("system_4700", "XYAutoZoom", autoZoom);
            EXPECT_TRUE(config.Save());
        }
    }
    kvtest::TestInstallation install;
};

class CHost : public CWnd {
public:
    CHost()
    {
        LPCTSTR cls = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW));
        CreateEx(0, cls, "plot host", WS_POPUP | WS_VISIBLE, 0, 0, 400, 400, nullptr, nullptr);
    }
    ~CHost() override
    {
        if (GetSafeHwnd() != nullptr)
            DestroyWindow();
    }
};

// A plot of size x size in a host window, under an installation without auto zoom.
struct Plot {
    explicit Plot(int size = 200, int autoZoom = 0) : installation(autoZoom)
    {
        plot = std::make_unique<CXYWnd>();
        EXPECT_TRUE(plot->Create(CRect(0, 0, size, size), &host, 101));
        kvtest::ui::Pump();
    }
    platform::ImageData Picture()
    {
        kvtest::ui::Pump();
        return kvtest::ui::Picture(plot->GetSafeHwnd());
    }
    Installation installation;
    CHost host;
    std::unique_ptr<CXYWnd> plot;
};

struct FitCase {
    const char* name;
    int x;
    int y;
    double zoom;
};

class FirstPoint : public ::testing::TestWithParam<FitCase> {};

TEST_P(FirstPoint, FitsTheZoom)
{
    Plot p;
    p.plot->ZoomIn();  // whatever the zoom was before
    p.plot->AddPlane1Point(GetParam().x, GetParam().y);
    EXPECT_DOUBLE_EQ(p.plot->GetZoom(), GetParam().zoom);
}

const FitCase kFitCases[] = {
    {"Small", 1, 1, 8.0},
    {"ThreeHundred", 300, 0, 0.25},
    {"FarAway", 5000, 5000, 0.125},
    {"Negative", 0, -60, 1.0},
};

INSTANTIATE_TEST_SUITE_P(Cases, FirstPoint, ::testing::ValuesIn(kFitCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(XYWnd, ZoomStepsStopAtTheirBounds)
{
    Plot p;
    p.plot->AddPlane1Point(1, 1);  // 8
    p.plot->ZoomIn();
    EXPECT_DOUBLE_EQ(p.plot->GetZoom(), 16.0);
    p.plot->ZoomIn();
    EXPECT_DOUBLE_EQ(p.plot->GetZoom(), 16.0);
    p.plot->Clear();
    p.plot->AddPlane1Point(5000, 5000);  // 0.125
    p.plot->ZoomOut();
    EXPECT_DOUBLE_EQ(p.plot->GetZoom(), 0.125);
    p.plot->ZoomIn();
    EXPECT_DOUBLE_EQ(p.plot->GetZoom(), 0.25);
}

TEST(XYWnd, APlaneTwoPointNeverChangesTheZoom)
{
    Plot p;
    p.plot->AddPlane1Point(10, 0);  // 8
    p.plot->AddPlane2Point(5000, 5000);
    EXPECT_DOUBLE_EQ(p.plot->GetZoom(), 8.0);
    ASSERT_EQ(p.plot->GetPlane2Points().size(), 1u);
    EXPECT_EQ(p.plot->GetPlane2Points()[0].y, -5000);
}

TEST(XYWnd, TheThirdPointIsJoinedAtOnceTheSecondOnlyOnRepaint)
{
    Plot p;                        // 200 x 200, centre (100, 100)
    p.plot->AddPlane1Point(0, 0);  // zoom 8; the repaint after the fitting
    p.Picture();
    p.plot->AddPlane1Point(10, 0);  // x 80: not joined at once
    p.plot->AddPlane1Point(10, 10);
    const platform::ImageData at = p.Picture();
    EXPECT_NE(at.Pixel(140, 100), CXYWnd::kGreen);
    EXPECT_EQ(at.Pixel(180, 60), CXYWnd::kGreen);  // (10, 5) on the segment to (10, 10)
    p.plot->Invalidate(TRUE);
    EXPECT_EQ(p.Picture().Pixel(140, 100), CXYWnd::kGreen);
}

TEST(XYWnd, ColourChangesAddOneMarkerEachAndRepaintInTurn)
{
    Plot p;
    p.plot->AddPlane1Point(0, 0);  // zoom 8
    p.plot->AddPlane1Point(2, 0);
    p.plot->AddPlane1Point(4, 0);
    p.plot->SetTraceColor(CXYWnd::kRed);  // marker at the last point, index 2
    p.plot->SetTraceColor(CXYWnd::kRed);  // no change, no marker
    p.plot->AddPlane1Point(6, 0);
    ASSERT_EQ(p.plot->GetMarkers(), std::vector<int>{2});
    p.plot->Invalidate(TRUE);
    const platform::ImageData picture = p.Picture();
    EXPECT_EQ(picture.Pixel(108, 100), CXYWnd::kGreen);  // (0,0)-(2,0)
    EXPECT_EQ(picture.Pixel(124, 100), CXYWnd::kRed);    // into the marker's point and on
    EXPECT_EQ(picture.Pixel(140, 100), CXYWnd::kRed);
    p.plot->SetTraceColour(0);
    p.plot->SetTraceColour(7);  // ignored
    EXPECT_EQ(p.plot->GetMarkers(), (std::vector<int>{2, 3}));
    p.plot->Clear();
    EXPECT_TRUE(p.plot->GetMarkers().empty());
    EXPECT_EQ(p.plot->GetTraceColor(), CXYWnd::kGreen);
}

TEST(XYWnd, AfterTheTraceTimerEveryPointDropsTheOldest)
{
    Plot p;
    p.plot->AddPlane1Point(1, 0);
    EXPECT_TRUE(p.plot->IsTraceTimerRunning());
    p.plot->AddPlane1Point(2, 0);
    p.plot->SetTraceColor(CXYWnd::kRed);  // marker at 1
    p.plot->AddPlane1Point(3, 0);
    p.plot->SendMessage(WM_TIMER, CXYWnd::kTraceTimer, 0);
    EXPECT_TRUE(p.plot->HasTimedOut());
    p.plot->AddPlane1Point(4, 0);
    EXPECT_FALSE(p.plot->IsTraceTimerRunning());
    const std::vector<POINT> points = p.plot->GetPlane1Points();
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points.front().x, 2);
    EXPECT_EQ(p.plot->GetMarkers(), std::vector<int>{0});
    p.plot->AddPlane1Point(5, 0);  // the marker passes the first point: the trace starts red
    EXPECT_TRUE(p.plot->GetMarkers().empty());
    p.plot->Clear();
    EXPECT_FALSE(p.plot->HasTimedOut());
    p.plot->AddPlane1Point(1, 0);
    EXPECT_TRUE(p.plot->IsTraceTimerRunning());
}

TEST(XYWnd, AutoZoomFromTheConfigurationHalvesForAPointOutside)
{
    Plot with(200, 1);
    EXPECT_TRUE(with.plot->GetAutoZoom());
    with.plot->AddPlane1Point(1, 1);   // 8
    with.plot->AddPlane1Point(20, 0);  // 160 > 100
    EXPECT_DOUBLE_EQ(with.plot->GetZoom(), 4.0);

    Plot without(200, -1);
    EXPECT_FALSE(without.plot->GetAutoZoom());
    without.plot->AddPlane1Point(1, 1);
    without.plot->AddPlane1Point(20, 0);
    EXPECT_DOUBLE_EQ(without.plot->GetZoom(), 8.0);
}

TEST(XYWnd, AutoZoomBelowOnePixelGridStillPaints)
{
    Plot p(200, 1);
    p.plot->AddPlane1Point(5000, 0);  // 0.125
    for (int i = 0; i < 4; ++i)
        p.plot->AddPlane1Point(100000 << i, 0);  // halved without a lower bound
    EXPECT_LT(p.plot->GetZoom(), 0.05);
    EXPECT_EQ(p.Picture().Pixel(100, 0), RGB(255, 255, 255));  // the vertical axis
}

}  // namespace
