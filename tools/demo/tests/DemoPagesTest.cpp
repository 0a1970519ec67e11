// The Palomir sensor page, the hydro balancer's spectrum page and the mechanical balancer's settings
// page as the demonstration shows them: an installation made by prepare-root.sh (its ctrl folder
// holds the page files), the demo's modules on loopback (the mechanical balancer at 5 and the hydro
// balancer at 6 playing their grinding cycle, the Palomir sensor module at 9, as build.sh starts
// them), each page loaded by the control's page host by its bare name and
// rendered offscreen, then checked at known pixels; the pictures also go below the build folder.
// (The loader finds the build folder's copy of a page before the installation's, as it finds a
// page beside the program first; both are the same target.)
#include "DemoFixture.h"

#include "SimCycleTables.h"
#include "SimMechBal.h"
#include "SimModule.h"
#include "SimPalomir.h"

#include "platform/testing/TestTree.h"
#include "platform/testing/ui/UiTestKit.h"
#include "platform/ui/UiServices.h"
#include "vqdll/devlink/Devlink.h"
#include "vqdlm/m_zuv/mechbal/MechBalWindow.h"
#include "vqdlm/testing/PageTestHost.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

namespace DemoPagesTest {

namespace {

[[maybe_unused]] const bool g_application = kvtest::ui::UseApplication("demo_pages_tests");

using namespace std::chrono_literals;
using simmodule::Bytes;

constexpr BYTE kMechanical = 5;
constexpr BYTE kHydro = 6;
constexpr BYTE kPalomir = 9;
constexpr COLORREF kLedLow = RGB(162, 208, 37);
constexpr COLORREF kSensorGood = RGB(153, 204, 51);
constexpr COLORREF kCurve = RGB(0, 64, 128);

class DemoPages : public demotest::DemoInstallation {
protected:
    void SetUp() override
    {
        ASSERT_EQ(Prepare(), 0);
        m_sim = std::make_unique<simmodule::CSimModule>(std::vector<simmodule::ModuleConfig>{
            {kHydro, simmodule::kHydroBalTypeCode, simmodule::GrindingCycle(simmodule::kHydroBalTypeCode)},
            {kPalomir, simmodule::kPalomirModuleTypeCode},
            simmodule::ProgramModule(kMechanical, simmodule::kMechBalTypeCode, true)});
        ASSERT_TRUE(m_sim->ListenTcp(0));
        ASSERT_EQ(OpenTCPIPConnection("127.0.0.1", m_sim->Port()), 1);
        ASSERT_TRUE(pagetest::PumpUntil([&] { return IsConnected() == 1 && m_sim->IsLinked(); }));
    }
    void TearDown() override
    {
        if (m_host)
            m_host->DeleteView();
        CloseConnection();
        pagetest::Pump();
        m_host.reset();
        m_sim.reset();
        EXPECT_EQ(GetWorkload(), 0.0) << "receive slots left held";
    }
    // Loads the page for the module, which the installation holds.
    void LoadInstalled(const char* page, BYTE module)
    {
        const std::string installed = m_root + "/ctrl/" + page + ".so";
        ASSERT_TRUE(std::filesystem::is_regular_file(installed)) << installed;
        m_host = std::make_unique<pagetest::CPageTestHost>((std::string(page) + ".dll").c_str(), module);
        ASSERT_TRUE(m_host->Created());
    }
    void SavePicture(const char* name)
    {
        const std::string folder = kvtest::BuildPath("artifacts");
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(platform::RenderWindowToPng(m_host->PageHandle(), folder + "/" + name));
    }

    std::unique_ptr<simmodule::CSimModule> m_sim;
    std::unique_ptr<pagetest::CPageTestHost> m_host;
};

TEST_F(DemoPages, ThePalomirPageShowsTheSensorInOrderAndTheLiveLevel)
{
    ASSERT_NO_FATAL_FAILURE(LoadInstalled("palomirview", kPalomir));
    // The start-up chain's module state reports the sensor in order: the box turns green.
    ASSERT_TRUE(pagetest::PumpUntil([&] { return m_host->Picture().Pixel(109, 201) == kSensorGood; }));
    auto* palomir = dynamic_cast<simmodule::CSimPalomir*>(m_sim->Device(kPalomir));
    ASSERT_NE(palomir, nullptr);
    palomir->SetSampleRate(10, 40);  // blocks of samples 0..39 upwards: at least 6 segments lit
    // Segment 6 of the bar at (10, 20), 55 x 220, pitch 7.
    EXPECT_TRUE(pagetest::PumpUntil([&] { return m_host->Picture().Pixel(46, 20 + 24 * 7 + 9) == kLedLow; }));
    palomir->SetSampleRate(0, 0);
    SavePicture("demo-palomirview.png");
}

TEST_F(DemoPages, TheSpectrumPageSweepsTheHydroBalancerAndDrawsItsCurve)
{
    ASSERT_NO_FATAL_FAILURE(LoadInstalled("spectrum", kHydro));
    m_host->Page()->MoveWindow(0, 0, 600, 500);
    // The module's keep-alive brings the page online; its query cycle ends with the amplitude.
    ASSERT_TRUE(pagetest::PumpUntil([&] {
        return m_sim->CountReceived([](const Bytes& t) { return t == Bytes{29, 100, kHydro}; }) >= 1;
    }));
    // The amplitude's answer reaches the page: the page is ready for the sweep.
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(m_sim->WaitAnswered(pagetest::kBound));
        pagetest::Pump();
    }
    // The module's start key: spectrum mode.
    const BYTE start[] = {8, 0};
    SendData(8, kHydro, start, sizeof start);
    // The curve after its first steps (2 s delay, then 20 steps a second) in the graph at (30, 140).
    EXPECT_TRUE(pagetest::PumpUntil(
        [&] {
            const platform::ImageData picture = m_host->Picture();
            for (int y = 140; y < 470; ++y) {
                for (int x = 37; x < 570; ++x) {
                    if (picture.Pixel(x, y) == kCurve)
                        return true;
                }
            }
            return false;
        },
        8s));
    SavePicture("demo-spectrum.png");
}

TEST_F(DemoPages, TheMechanicalBalancersSettingsPageShowsItsCurrentSet)
{
    ASSERT_NO_FATAL_FAILURE(LoadInstalled("mechbal", kMechanical));
    auto* page = dynamic_cast<MechBal::CMechBalWindow*>(m_host->Page());
    ASSERT_NE(page, nullptr);
    const auto value = [&](int n) { return std::string(page->Grid().GetItemText(page->RowOf(n), 1).GetString()); };
    // Set 1 with the limits 40 and 160 µm/s (set parameters 1, 5 and 6).
    EXPECT_TRUE(pagetest::PumpUntil([&] { return value(1) == "1" && value(5) == "40" && value(6) == "160"; }))
        << value(1) << " " << value(5) << " " << value(6);
    SavePicture("demo-mechbal.png");
}

}  // namespace

}  // namespace DemoPagesTest
