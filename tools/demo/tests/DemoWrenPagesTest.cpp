// The Wren pre-balancer's data pages as the demonstration shows them: an installation made by
// prepare-root.sh (its ctrl folder holds planebal1, planebal2 and vectorplot), the demo's Wren
// module on loopback (type 2 at 11, as build.sh starts it), each page loaded by the control's page
// host by its bare name and rendered offscreen, then checked at known pixels; the pictures also go
// below the build folder.
#include "DemoFixture.h"

#include "SimModule.h"
#include "SimWren.h"

#include "platform/testing/TestTree.h"
#include "platform/testing/ui/UiTestKit.h"
#include "platform/ui/UiServices.h"
#include "vqdll/devlink/Devlink.h"
#include "vqdlm/testing/PageTestHost.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

namespace DemoWrenPagesTest {

namespace {

[[maybe_unused]] const bool g_wrenApplication = kvtest::ui::UseApplication("demo_pages_tests");

using namespace std::chrono_literals;
using simmodule::Bytes;

constexpr BYTE kWren = 11;
constexpr COLORREF kWrenPane = RGB(244, 242, 232);
constexpr COLORREF kWrenShadow = RGB(113, 111, 100);
constexpr COLORREF kWrenGreen = RGB(0, 255, 0);
constexpr COLORREF kWrenYellow = RGB(255, 255, 0);

class DemoWrenPages : public demotest::DemoInstallation {
protected:
    void SetUp() override
    {
        ASSERT_EQ(Prepare(), 0);
        m_sim = std::make_unique<simmodule::CSimModule>(
            std::vector<simmodule::ModuleConfig>{{kWren, simmodule::kWrenTypeCode}});
        ASSERT_TRUE(m_sim->ListenTcp(0));
        m_wren = dynamic_cast<simmodule::CSimWren*>(m_sim->Device(kWren));
        ASSERT_NE(m_wren, nullptr);
        ASSERT_EQ(OpenTCPIPConnection("127.0.0.1", m_sim->Port()), 1);
        ASSERT_TRUE(pagetest::PumpUntil([&] { return IsConnected() == 1 && m_sim->IsLinked(); }));
    }
    void TearDown() override
    {
        if (m_wren != nullptr)
            m_wren->Stream(0ms);
        if (m_host)
            m_host->DeleteView();
        CloseConnection();
        pagetest::Pump();
        m_host.reset();
        m_sim.reset();
        EXPECT_EQ(GetWorkload(), 0.0) << "receive slots left held";
    }
    void LoadInstalled(const char* page)
    {
        const std::string installed = m_root + "/ctrl/" + page + ".so";
        ASSERT_TRUE(std::filesystem::is_regular_file(installed)) << installed;
        m_host = std::make_unique<pagetest::CPageTestHost>((std::string(page) + ".dll").c_str(), kWren);
        ASSERT_TRUE(m_host->Created());
    }
    // The module state that ends each data page's query chain.
    bool ChainDone(size_t count = 1) const
    {
        return m_sim->CountReceived([](const Bytes& t) { return t.size() >= 3 && t[0] == 0x08 && t[2] == kWren; }) >=
               count;
    }
    void SavePicture(const char* name)
    {
        const std::string folder = kvtest::BuildPath("artifacts");
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(platform::RenderWindowToPng(m_host->PageHandle(), folder + "/" + name));
    }

    std::unique_ptr<simmodule::CSimModule> m_sim;
    simmodule::CSimWren* m_wren = nullptr;  // owned by m_sim
    std::unique_ptr<pagetest::CPageTestHost> m_host;
};

TEST_F(DemoWrenPages, PlanebalOneShowsBothPlanesInTheirPanes)
{
    ASSERT_NO_FATAL_FAILURE(LoadInstalled("planebal1"));
    ASSERT_TRUE(pagetest::PumpUntil([&] { return ChainDone(); }));
    // Set 1 of the module has two planes: panes from y 30 and 147 of the 270 x 268 page, and the
    // amplitude of 120 as a black bar from x 16 in plane 1's bar graph.
    EXPECT_TRUE(pagetest::PumpUntil([&] {
        const platform::ImageData p = m_host->Picture();
        return p.Pixel(14, 33) == kWrenPane && p.Pixel(14, 150) == kWrenPane;
    }));
    SavePicture("demo-planebal1.png");
}

TEST_F(DemoWrenPages, PlanebalTwoSeparatesThePlanes)
{
    ASSERT_NO_FATAL_FAILURE(LoadInstalled("planebal2"));
    ASSERT_TRUE(pagetest::PumpUntil([&] { return ChainDone(); }));
    // 200 x 130: the separator at (130 - 4) / 2, white over its shadow.
    EXPECT_TRUE(pagetest::PumpUntil([&] {
        const platform::ImageData p = m_host->Picture();
        return p.Pixel(190, 63) == RGB(255, 255, 255) && p.Pixel(190, 64) == kWrenShadow;
    }));
    SavePicture("demo-planebal2.png");
}

TEST_F(DemoWrenPages, VectorplotDrawsBothTraces)
{
    m_wren->SetMeasuredValues(0, 1500, 100, 0, 5);
    m_wren->SetStreamVectors(0, {{0, 5}, {5, 5}, {10, 5}});
    m_wren->SetStreamVectors(1, {{0, -5}, {5, -5}, {10, -5}});
    ASSERT_NO_FATAL_FAILURE(LoadInstalled("vectorplot"));
    ASSERT_TRUE(pagetest::PumpUntil([&] {
        return m_sim->CountReceived([](const Bytes& t) { return t.size() == 3 && t[0] == 0x1E && t[2] == kWren; }) >= 1;
    }));
    m_wren->Stream(20ms);
    // The first vector (0, 5) fits the zoom to 8: plane 1 green 40 pixels above the centre (145, 145),
    // plane 2 yellow 40 below.
    EXPECT_TRUE(pagetest::PumpUntil([&] {
        const platform::ImageData p = m_host->Picture();
        return p.Pixel(165, 105) == kWrenGreen && p.Pixel(165, 185) == kWrenYellow;
    }));
    SavePicture("demo-vectorplot.png");
}

}  // namespace

}  // namespace DemoWrenPagesTest
