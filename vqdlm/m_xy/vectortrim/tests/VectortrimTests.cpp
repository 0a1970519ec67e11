// The unbalance-vector page (vectortrim) loaded by the control's page host and fed by the
// simulated hydro balancer over a real TCP channel of the device communication library:
// attaching, magnitude and angle of the vectors, recording by state and access level, trace
// colour markers, zoom by the mouse buttons, the label layout by size, printing, and every receive
// slot given back.
#include "SimHydroBal.h"
#include "SimModule.h"

#include "platform/testing/ui/UiTestKit.h"
#include "platform/ui/GdiObjects.h"
#include "platform/ui/Printing.h"
#include "platform/ui/UserApi.h"
#include "vqdlm/testing/HydroBalPageFixture.h"
#include "vqlib/vqbas/PageMessages.h"
#include "vqlib/vqgui/xyplot/XYWnd.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

[[maybe_unused]] const bool g_application = kvtest::ui::UseApplication("vectortrim_tests");

constexpr int kServiceLevel = 0x05000000;
constexpr int kExpertLevel = 0x02000000;
constexpr UINT kPlotId = 101;

class VectorPage : public pagetest::CHydroBalPageFixture {
protected:
    VectorPage() : CHydroBalPageFixture("vectortrim.dll") {}

    void Open(int accessLevel)
    {
        ASSERT_NO_FATAL_FAILURE(Load(accessLevel));
        // Attached: the module's answer to the state request has shown the page, so every
        // telegram sent from now on reaches it, in order.
        ASSERT_TRUE(pagetest::PumpUntil([&] { return Shown(); }));
    }

    CXYWnd* Plot() const { return static_cast<CXYWnd*>(host->Page()->GetDlgItem(kPlotId)); }
    CString Text(UINT id, bool magnitude)
    {
        // Both labels carry the identifier 102; the magnitude label was created first.
        CWnd* child = Plot()->GetWindow(GW_CHILD);
        if (!magnitude && child != nullptr)
            child = child->GetWindow(GW_HWNDNEXT);
        CString text;
        if (child != nullptr && static_cast<UINT>(child->GetDlgCtrlID()) == id)
            child->GetWindowText(text);
        return text;
    }
    bool Shown() const { return Plot() != nullptr && Plot()->IsWindowVisible(); }
    // Sends a state telegram and waits until the page has taken it (the telegram that follows it
    // is then handled after it).
    void State(BYTE state, BYTE byte7 = 0) { SendState(state, byte7); }
    void Vector(short x, short y)
    {
        module->SetVector(x, y);
        Send(CSimBalStream::kVector);
    }
    bool WaitForPoints(size_t count)
    {
        return pagetest::PumpUntil([&] { return Plot()->GetPlane1Points().size() == count; });
    }
};

TEST_F(VectorPage, AttachingAsksOnceForStateAndVectorAndTheAnswerShowsThePage)
{
    Open(0);
    EXPECT_EQ(CountRequests(0x08), 1u);
    EXPECT_EQ(CountRequests(0x1E), 1u);
    host->Send(WM_MODULEOFFLINE);
    EXPECT_FALSE(Shown());
}

TEST_F(VectorPage, VectorsShowMagnitudeAndAngleWhileRecording)
{
    Open(kServiceLevel);
    State(2);
    struct Case {
        short x;
        short y;
        const char* text;
    };
    const Case cases[] = {
        {0, -5, "5.0 / 270.0°"}, {-3, 0, "3.0 / 180.0°"}, {0, 0, "0.0 / 0.0°"}, {3, 4, "5.0 / 53.1°"}};
    size_t points = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Vector(c.x, c.y);
        ASSERT_TRUE(WaitForPoints(++points));
        EXPECT_EQ(Text(102, true), c.text);
    }
    EXPECT_THAT(std::string(Text(102, false)), ::testing::MatchesRegex("[0-9]+ s"));  // seconds of the clock
}

TEST_F(VectorPage, AStartingStateBelowTheServiceLevelStopsTheRecording)
{
    Open(kServiceLevel);
    State(2);
    Vector(10, 0);
    ASSERT_TRUE(WaitForPoints(1));
    host->Send(WM_ACCESSLEVELCHANGED, kExpertLevel);
    State(2);       // recording off
    Vector(20, 0);  // ignored
    State(3);       // still off
    State(4);       // on again without clearing (the state before was not 1 or 2)
    Vector(30, 0);
    ASSERT_TRUE(WaitForPoints(2));
    const std::vector<POINT> points = Plot()->GetPlane1Points();
    EXPECT_EQ(points[0].x, 10);
    EXPECT_EQ(points[1].x, 30);
}

TEST_F(VectorPage, RedToGreenAddsOneMarker)
{
    Open(kServiceLevel);
    State(9, 0x00);  // red
    Vector(1, 0);
    ASSERT_TRUE(WaitForPoints(1));
    State(9, 0x08);  // green
    State(9, 0x08);  // no change
    Vector(2, 0);
    ASSERT_TRUE(WaitForPoints(2));
    // Red from the start, then back to green: two changes, one marker each.
    EXPECT_EQ(Plot()->GetMarkers().size(), 2u);
    EXPECT_EQ(Plot()->GetTraceColor(), CXYWnd::kGreen);
}

TEST_F(VectorPage, StateFourAfterTwoClearsTheTraceAndKeepsRecording)
{
    Open(kServiceLevel);
    State(2);
    Vector(5, 5);
    ASSERT_TRUE(WaitForPoints(1));
    State(4);
    Vector(6, 6);
    ASSERT_TRUE(pagetest::PumpUntil([&] {
        const std::vector<POINT> all = Plot()->GetPlane1Points();
        return all.size() == 1 && all[0].x == 6;
    }));
}

TEST_F(VectorPage, MouseButtonsZoomWithinTheirBounds)
{
    Open(kServiceLevel);
    State(2);
    Vector(1, 1);  // zoom 8
    ASSERT_TRUE(WaitForPoints(1));
    for (int i = 0; i < 3; ++i)
        host->Send(WM_LBUTTONDOWN, 0, MAKELPARAM(50, 50));
    EXPECT_DOUBLE_EQ(Plot()->GetZoom(), 16.0);
    host->Send(WM_LBUTTONDBLCLK, 0, MAKELPARAM(50, 50));
    EXPECT_DOUBLE_EQ(Plot()->GetZoom(), 16.0);
    for (int i = 0; i < 6; ++i)
        host->Send(WM_RBUTTONDOWN, 0, MAKELPARAM(50, 50));  // 0.25
    EXPECT_DOUBLE_EQ(Plot()->GetZoom(), 0.25);
    host->Send(WM_RBUTTONDOWN, 0, MAKELPARAM(50, 50));
    EXPECT_DOUBLE_EQ(Plot()->GetZoom(), 0.125);
    host->Send(WM_RBUTTONDBLCLK, 0, MAKELPARAM(50, 50));
    EXPECT_DOUBLE_EQ(Plot()->GetZoom(), 0.125);
}

TEST_F(VectorPage, ShownPageSetsItsMagnifierCursorAndTheHiddenPageLeavesTheCursor)
{
    Open(0);
    // The library's cursor 104, registered under its own number in the process's cursor store.
    const HCURSOR magnifier = ::LoadCursor(nullptr, MAKEINTRESOURCE(18104));
    ASSERT_NE(magnifier, nullptr);
    EXPECT_NE(magnifier, ::LoadCursor(nullptr, IDC_CROSS));
    EXPECT_EQ(host->Send(WM_SETCURSOR, reinterpret_cast<WPARAM>(host->PageHandle()), HTCLIENT), TRUE);
    EXPECT_EQ(::GetCursor(), magnifier);
    ::ReleaseCapture();
    ::SetCursor(nullptr);
    host->Send(WM_MODULEOFFLINE);
    host->Send(WM_SETCURSOR, reinterpret_cast<WPARAM>(host->PageHandle()), HTCLIENT);
    EXPECT_NE(::GetCursor(), magnifier);
}

TEST_F(VectorPage, SmallViewsShowNoLabels)
{
    Open(kServiceLevel);
    State(2);
    ASSERT_TRUE(pagetest::PumpUntil([&] { return Shown(); }));
    CWnd* magnitude = Plot()->GetWindow(GW_CHILD);
    ASSERT_NE(magnitude, nullptr);
    EXPECT_TRUE(magnitude->IsWindowVisible());
    struct Size {
        int cx;
        int cy;
        bool labels;
    };
    const Size sizes[] = {{210, 290, false}, {211, 290, true}, {290, 59, false}, {290, 60, true}};
    for (const Size& s : sizes) {
        SCOPED_TRACE(testing::Message() << s.cx << "x" << s.cy);
        host->Page()->MoveWindow(0, 0, s.cx, s.cy);
        EXPECT_EQ(magnitude->IsWindowVisible() != 0, s.labels);
    }
}

TEST_F(VectorPage, PrintingNeedsAShownPageAndDrawsThePlot)
{
    Open(kServiceLevel);
    HDC printer = platform::CreateImagePrinterDC(1200, 1600, 300, 1 << 24);
    ASSERT_NE(printer, nullptr);
    host->Send(WM_MODULEOFFLINE);
    EXPECT_EQ(host->Send(WM_PRINTVIEW, reinterpret_cast<WPARAM>(printer)), 0) << "hidden";
    EXPECT_EQ(::GetPixel(printer, 20, 150), RGB(255, 255, 255)) << "nothing printed";
    State(2);
    Vector(20, 0);
    ASSERT_TRUE(WaitForPoints(1));
    host->Send(WM_RBUTTONDOWN);
    host->Send(WM_RBUTTONDOWN);
    host->Send(WM_RBUTTONDOWN);
    host->Send(WM_RBUTTONDOWN);  // smallest zoom: the grid spacing at a coarse printer
    EXPECT_EQ(host->Send(WM_PRINTVIEW, reinterpret_cast<WPARAM>(printer)), 1);
    // 12 points at 300 dpi are 50 dots: the plot (frame, axes, grid) starts three text heights
    // down; above it only the title line.
    int black = 0;
    int marked = 0;
    for (int y = 0; y < 1600; y += 2) {
        for (int x = 0; x < 1200; x += 2) {
            const COLORREF c = ::GetPixel(printer, x, y);
            black += y >= 148 && c == RGB(0, 0, 0) ? 1 : 0;
            marked += y >= 100 && y < 146 && c != RGB(255, 255, 255) ? 1 : 0;
        }
    }
    EXPECT_GT(black, 400);
    EXPECT_EQ(marked, 0);
    ::DeleteDC(printer);
    HDC coarse = platform::CreateImagePrinterDC(100, 100, 2, 2);
    ASSERT_NE(coarse, nullptr);
    EXPECT_EQ(host->Send(WM_PRINTVIEW, reinterpret_cast<WPARAM>(coarse)), 1) << "a zero grid spacing ends";
    ::DeleteDC(coarse);
}

}  // namespace
