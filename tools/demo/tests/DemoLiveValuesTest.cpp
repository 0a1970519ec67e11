// The demonstration's live views on its modules as build.sh starts them (simmodule --cycle: every
// module plays its family's grinding cycle): in an installation made by prepare-root.sh, the views
// of the mechanical balancer (5), the hydro balancer (6), the Palomir module (9) and the Wren (11)
// are loaded at once by the control's page host and rendered offscreen. Each picture changes twice
// as the cycle goes on (values arrive, then move), and the two balancers show numbers of their own.
#include "DemoFixture.h"

#include "SimCycleTables.h"
#include "SimModule.h"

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
#include <utility>
#include <vector>

namespace DemoLiveValuesTest {

namespace {

[[maybe_unused]] const bool g_liveApplication = kvtest::ui::UseApplication("demo_pages_tests");

using namespace std::chrono_literals;

constexpr BYTE kMechBalancer = 5;
constexpr BYTE kHydroBalancer = 6;
constexpr BYTE kPalomirModule = 9;
constexpr BYTE kWrenModule = 11;

struct LiveView {
    const char* page;
    BYTE module;
};
const LiveView kLiveViews[] = {{"mechview1", kMechBalancer},
                               {"hydroview1", kHydroBalancer},
                               {"palomirview", kPalomirModule},
                               {"planebal1", kWrenModule},
                               {"planebal2", kWrenModule}};

bool SamePicture(const platform::ImageData& a, const platform::ImageData& b)
{
    return a.width == b.width && a.height == b.height && a.pixels == b.pixels;
}

class DemoLiveValues : public demotest::DemoInstallation {
protected:
    void SetUp() override
    {
        ASSERT_EQ(Prepare(), 0);
        std::vector<simmodule::ModuleConfig> modules;
        for (const auto& [address, type] :
             {std::pair<BYTE, BYTE>{kMechBalancer, 1}, {kHydroBalancer, 3}, {kPalomirModule, 12}, {kWrenModule, 2}})
            modules.emplace_back(address, type, simmodule::GrindingCycle(type));
        m_sim = std::make_unique<simmodule::CSimModule>(modules);
        ASSERT_TRUE(m_sim->ListenTcp(0));
        ASSERT_EQ(OpenTCPIPConnection("127.0.0.1", m_sim->Port()), 1);
        ASSERT_TRUE(pagetest::PumpUntil([&] { return IsConnected() == 1 && m_sim->IsLinked(); }));
    }
    void TearDown() override
    {
        for (auto& host : m_hosts)
            host->DeleteView();
        CloseConnection();
        pagetest::Pump();
        m_hosts.clear();
        m_sim.reset();
        EXPECT_EQ(GetWorkload(), 0.0) << "receive slots left held";
    }

    std::unique_ptr<simmodule::CSimModule> m_sim;
    std::vector<std::unique_ptr<pagetest::CPageTestHost>> m_hosts;
};

TEST_F(DemoLiveValues, EveryViewMovesWithTheCycleAndTheBalancersShowNumbersOfTheirOwn)
{
    for (const LiveView& view : kLiveViews) {
        const std::string installed = m_root + "/ctrl/" + view.page + ".so";
        ASSERT_TRUE(std::filesystem::is_regular_file(installed)) << installed;
        m_hosts.push_back(
            std::make_unique<pagetest::CPageTestHost>((std::string(view.page) + ".dll").c_str(), view.module));
        ASSERT_TRUE(m_hosts.back()->Created()) << view.page;
    }
    for (size_t i = 0; i < m_hosts.size(); ++i) {
        SCOPED_TRACE(kLiveViews[i].page);
        pagetest::CPageTestHost& host = *m_hosts[i];
        for (int change = 0; change < 2; ++change) {
            const platform::ImageData before = host.Picture();
            EXPECT_TRUE(pagetest::PumpUntil([&] { return !SamePicture(host.Picture(), before); }, 20s))
                << "change " << change;
        }
    }
    // mechview1 and hydroview1 show the unbalance and the speed at the same places.
    const auto numbers = [&](size_t view) {
        return std::string(m_hosts[view]->ChildTextAt(130, 132).GetString()) + " / " +
               m_hosts[view]->ChildTextAt(130, 162).GetString();
    };
    const auto shown = [&](size_t view) {
        CString speed = m_hosts[view]->ChildTextAt(130, 162);
        speed.Trim();
        return !speed.IsEmpty() && speed != CString("-1") && speed != CString("0");
    };
    ASSERT_TRUE(pagetest::PumpUntil([&] { return shown(0) && shown(1); }));
    EXPECT_NE(numbers(0), numbers(1));
    for (size_t i = 0; i < m_hosts.size(); ++i) {
        const std::string folder = kvtest::BuildPath("artifacts");
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(platform::RenderWindowToPng(m_hosts[i]->PageHandle(),
                                                folder + "/demo-live-" + kLiveViews[i].page + ".png"));
    }
}

}  // namespace

}  // namespace DemoLiveValuesTest
