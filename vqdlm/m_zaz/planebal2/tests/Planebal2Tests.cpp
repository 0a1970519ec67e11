// The compact live data page of the Wren pre-balancer against the simulated Wren over loopback TCP:
// the wide and the tall arrangement of the lines with and without the angle, the amplitude symbol
// that tells a failed sensor before an overdriven one, the one speed both planes' displacement is
// computed with; and the plug-in loaded by the control's page host, checked at known pixels (the
// separator of two planes, the red symbols, the offline text). Every receive slot goes back.
#include "vqdlm/m_zaz/planebal2/PBAWindow.h"

#include "SimCycleTables.h"
#include "SimModule.h"
#include "SimWren.h"

#include "platform/testing/ui/UiTestKit.h"
#include "vqdll/devlink/Devlink.h"
#include "vqdlm/testing/DirectPageFixture.h"
#include "vqdlm/testing/SimPageFixture.h"
#include "vqlib/vqbas/PageMessages.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace Planebal2Tests {

using namespace Planebal2;

namespace {

using Bytes = std::vector<BYTE>;
constexpr BYTE kModule = 5;
constexpr COLORREF kBackground = RGB(236, 233, 216);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kShadow = RGB(113, 111, 100);
constexpr COLORREF kRed = RGB(255, 0, 0);

// A pixel of text: every channel below 96 (anti-aliased edges of black text are grey).
bool IsDark(COLORREF c)
{
    return GetRValue(c) < 96 && GetGValue(c) < 96 && GetBValue(c) < 96;
}

[[maybe_unused]] const bool g_application = kvtest::ui::UseApplication("planebal2_tests");

class Planebal2Page : public pagetest::CDirectPageFixture<simmodule::CSimWren, CPBAWindow> {
protected:
    explicit Planebal2Page(std::vector<simmodule::ModuleConfig> modules = {{kModule, simmodule::kWrenTypeCode}})
        : CDirectPageFixture(std::move(modules))
    {
    }

    // A page of width x height, attached, its chain done.
    void Start(int width, int height)
    {
        ASSERT_NO_FATAL_FAILURE(CreatePage(width, height));
        page->SendMessage(WM_INITWINDOW, kModule, 0);
        ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return page->IsChainDone() == TRUE; }));
    }
    CRect Place(int plane, int line)
    {
        CRect rect;
        page->GetLine(plane, line).GetWindowRect(&rect);
        page->ScreenToClient(&rect);
        return rect;
    }
    void Send(const Bytes& telegram) { ASSERT_TRUE(sim.SendTelegram(telegram)); }
};

TEST_F(Planebal2Page, LinesFollowTheAspectRatioAndTheAngle)
{
    using L = CPBAWindow;
    struct Case {
        const char* what;
        int width, height;
        LPARAM configuration;
        std::vector<std::pair<std::pair<int, int>, CRect>> places;  // (plane, line) -> x, y, right, bottom
    } cases[] = {
        {"wide",
         400,
         100,
         0,
         {{{0, L::eAmplitude}, CRect(4, 4, 202, 48)},
          {{0, L::eSpeed}, CRect(198, 4, 396, 48)},
          {{1, L::eAmplitude}, CRect(4, 51, 202, 95)},
          {{1, L::eSpeed}, CRect(198, 51, 396, 95)}}},
        {"wide with the angle",
         400,
         100,
         0x100,
         {{{0, L::eAmplitude}, CRect(4, 4, 162, 48)},
          {{0, L::eAngle}, CRect(158, 4, 237, 48)},
          {{0, L::eSpeed}, CRect(237, 4, 395, 48)},
          {{1, L::eAngle}, CRect(158, 51, 237, 95)}}},
        {"tall",
         200,
         300,
         0,
         {{{0, L::eAmplitude}, CRect(4, 4, 196, 77)},
          {{0, L::eSpeed}, CRect(4, 74, 196, 147)},
          {{1, L::eAmplitude}, CRect(4, 150, 196, 223)},
          {{1, L::eSpeed}, CRect(4, 222, 196, 295)}}},
        {"tall with the angle",
         200,
         300,
         0x100,
         {{{0, L::eAngle}, CRect(4, 51, 196, 99)},
          {{0, L::eSpeed}, CRect(4, 98, 196, 146)},
          {{1, L::eAmplitude}, CRect(4, 150, 196, 198)},
          {{1, L::eAngle}, CRect(4, 198, 196, 246)},
          {{1, L::eSpeed}, CRect(4, 246, 196, 294)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(Start(c.width, c.height));
        EXPECT_EQ(page->GetMode(), 4);
        if (c.configuration != 0)
            page->SendMessage(WM_CONFIGWINDOW, 0, c.configuration);
        for (const auto& [which, rect] : c.places)
            EXPECT_EQ(Place(which.first, which.second), rect) << which.first << "/" << which.second;
        page.reset();
        kvtest::ui::Pump();
    }
}

TEST_F(Planebal2Page, FailedSensorIsToldBeforeOverdrive)
{
    struct Case {
        BYTE sensors;
        int symbol;
    } cases[] = {{0x05, CMeasurementLine::eSensorFailure},
                 {0x04, CMeasurementLine::eOverdriven},
                 {0x01, CMeasurementLine::eSensorFailure},
                 {0x00, CMeasurementLine::eVibration}};
    ASSERT_NO_FATAL_FAILURE(Start(200, 130));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sensors);
        Send({0x08, kModule, 0, 1, 0, 0, 0, 0, c.sensors, 0});
        EXPECT_TRUE(
            kvtest::ui::PumpUntil([&] { return page->GetLine(0, CPBAWindow::eAmplitude).m_Symbol == c.symbol; }));
    }
}

TEST_F(Planebal2Page, BothPlanesComputeTheirDisplacementWithTheLastSpeed)
{
    ASSERT_NO_FATAL_FAILURE(Start(200, 130));
    page->SendMessage(WM_CONFIGWINDOW, 0, 0x1);
    Send({0x1D, kModule, 0, 0, 0xE8, 0x03});  // plane 1: 1000 µm/s
    Send({0x1D, kModule, 0, 1, 0xE8, 0x03});  // plane 2: 1000 µm/s
    Send({0x1C, kModule, 0, 0, 0xB8, 0x0B});  // plane 1: 3000 1/min
    Send({0x1C, kModule, 0, 1, 0xDC, 0x05});  // plane 2: 1500 1/min
    ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return page->GetSpeed() == 1500; }));
    // Both planes' next amplitudes are turned into displacements with the one speed heard last
    // (plane 1's own was 3000 1/min): 1000 * 30000 / (1500 * pi) = 6366.2.
    Send({0x1D, kModule, 0, 0, 0xE8, 0x03});
    Send({0x1D, kModule, 0, 1, 0xE8, 0x03});
    EXPECT_TRUE(kvtest::ui::PumpUntil([&] {
        return page->GetLine(0, CPBAWindow::eAmplitude).m_Value.m_Text == CString("6366") &&
               page->GetLine(1, CPBAWindow::eAmplitude).m_Value.m_Text == CString("6366");
    }));
    EXPECT_EQ(page->GetLine(0, CPBAWindow::eAmplitude).m_Unit, CMeasurementLine::eDisplacement);
}

// The Wren as the demonstration plays it (its grinding cycle, no stream switched on by the test):
// both planes get numbers of their own from the module's telegrams, and they move.
class Planebal2Cycle : public Planebal2Page {
protected:
    Planebal2Cycle()
        : Planebal2Page({{kModule, simmodule::kWrenTypeCode, simmodule::GrindingCycle(simmodule::kWrenTypeCode)}})
    {
    }
    CString Text(int plane, int line) { return page->GetLine(plane, line).m_Value.m_Text; }
};

TEST_F(Planebal2Cycle, BothPlanesShowMovingNumbers)
{
    ASSERT_NO_FATAL_FAILURE(Start(200, 130));
    for (const int line : {CPBAWindow::eAmplitude, CPBAWindow::eSpeed}) {
        for (const int plane : {0, 1}) {
            SCOPED_TRACE(plane);
            ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return !Text(plane, line).IsEmpty(); })) << "line " << line;
        }
    }
    EXPECT_NE(Text(0, CPBAWindow::eAmplitude), Text(1, CPBAWindow::eAmplitude)) << "each plane its own share";
    const CString first = Text(1, CPBAWindow::eAmplitude);
    EXPECT_TRUE(kvtest::ui::PumpUntil([&] { return Text(1, CPBAWindow::eAmplitude) != first; }))
        << "plane 2 stays at " << first.GetString();
}

// The plug-in as the control loads it.
class Planebal2Host : public pagetest::CSimPageFixture<simmodule::CSimWren> {
protected:
    Planebal2Host() : CSimPageFixture(kModule, simmodule::kWrenTypeCode, "planebal2.dll") {}
    void PrepareDevice() override
    {
        // Plane 1 overdriven, plane 2's sensor failed.
        device->SetModuleState({1, 0, 0, 0, 0, 0x04, 0x01});
    }
};

TEST_F(Planebal2Host, SeparatorSymbolsAndOfflineText)
{
    ASSERT_NO_FATAL_FAILURE(Load());
    CRect client;
    host->Page()->GetClientRect(&client);
    ASSERT_EQ(client, CRect(0, 0, 200, 130));
    // 200 x 130 is tall: plane 1's amplitude line at (4, 4), plane 2's at (4, 65), 30 high; the
    // symbols are 30 pixels wide; the separator at (130 - 4) / 2 = 63.
    ASSERT_TRUE(pagetest::PumpUntil([&] {
        const platform::ImageData p = host->Picture();
        return p.Pixel(6, 6) == kRed && p.Pixel(6, 67) == kRed;
    }));
    const platform::ImageData picture = host->Picture();
    EXPECT_EQ(picture.Pixel(100, 63), kWhite);
    EXPECT_EQ(picture.Pixel(100, 64), kShadow);
    EXPECT_EQ(picture.Pixel(100, 62), kBackground);
    EXPECT_EQ(picture.Pixel(190, 63), kWhite);

    // No keep-alive may bring the page back while its offline picture is checked.
    sim.MuteDevices(true);
    host->Send(WM_MODULEOFFLINE);
    // The offline text runs from (0, 55); the separator's right end is beside it.
    ASSERT_TRUE(pagetest::PumpUntil([&] { return host->Picture().Pixel(190, 63) == kBackground; }));
    EXPECT_EQ(host->Picture().Pixel(6, 6), kBackground) << "the lines are hidden";
    const platform::ImageData offline = host->Picture();
    int dark = 0;
    for (int y = 130 / 2 - 10; y < 130 / 2 + 8; ++y) {
        for (int x = 0; x < 200; ++x)
            dark += IsDark(offline.Pixel(x, y)) ? 1 : 0;
    }
    EXPECT_GT(dark, 20) << "the offline text";
}

}  // namespace

}  // namespace Planebal2Tests
