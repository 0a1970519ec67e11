// The dummy and master modules against the simulated bus module over loopback TCP (the channel
// opened directly through the device communication library): the dummy's tile goes offline
// 2.5 to 5 s after the last command-4 telegram and comes back, with one identification request,
// at the next one; a master stays while it sends and leaves the module list when it goes silent.
#include "SimBus.h"
#include "TarvosTestSupport.h"

#include "SimModule.h"
#include "platform/testing/ui/UiTestKit.h"
#include "vqapp/tarvos/modules/base/ModuleDummy.h"
#include "vqapp/tarvos/modules/base/ModuleMaster.h"
#include "vqdll/devlink/Devlink.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace module_watchdog_tests {

using namespace std::chrono_literals;

namespace {

using Clock = std::chrono::steady_clock;
using simmodule::Bytes;
using tarvostest::CTestControl;
using tarvostest::PumpUntil;

constexpr BYTE kPcAddress = 104;
constexpr BYTE kDummyAddress = 7;
constexpr BYTE kMasterAddress = 105;
constexpr BYTE kOtherModule = 9;
// The watchdog ticks every 2.5 s; the second tick without a telegram acts. Scheduling on a
// loaded machine may add to the upper end.
constexpr auto kEarliest = 2400ms;
constexpr auto kLatest = 5600ms;

double Seconds(Clock::duration duration)
{
    return std::chrono::duration<double>(duration).count();
}

class ModuleWatchdogs : public ::testing::Test, protected tarvostest::SimBus {
protected:
    void SetUp() override
    {
        SetTransmitAddress(kPcAddress);
        // Another module on the bus keeps the link alive while the modules under test fall silent.
        OpenSimBus({{kDummyAddress, 200}}, kPcAddress, kOtherModule, 1s);
    }
    void TearDown() override
    {
        CloseSimBus();
        SetTransmitAddress(100);
    }

    void KeepAlive(BYTE from) { ASSERT_TRUE(sim->SendTelegram(Bytes{4, from, kPcAddress, 0})); }

    size_t IdentificationRequests() const
    {
        return sim->CountReceived([](const Bytes& t) { return t == Bytes{0x11, kPcAddress, kDummyAddress, 0x08}; });
    }

    CTestControl control;
};

TEST_F(ModuleWatchdogs, ADummyGoesOfflineAfterTheLastKeepAliveAndComesBackWithOneIdentificationRequest)
{
    auto* dummy = new CModuleDummy(&control, kDummyAddress, "  C8?07");
    control.modules.AddModule(dummy);
    EXPECT_TRUE(dummy->m_bTileOnline) << "online from creation";
    EXPECT_FALSE(dummy->IsWindowVisible()) << "the control shows the tiles";
    CRect tile;
    dummy->GetClientRect(&tile);
    EXPECT_EQ(tile, CRect(0, 0, 65, 19));

    KeepAlive(kDummyAddress);
    ASSERT_TRUE(PumpUntil([&] { return dummy->m_bReceived == 1; }));
    const Clock::time_point last = Clock::now();
    ASSERT_TRUE(PumpUntil([&] { return dummy->m_bTileOnline == 0; }));
    const auto offlineAfter = Clock::now() - last;
    EXPECT_GE(offlineAfter, kEarliest) << Seconds(offlineAfter) << " s";
    EXPECT_LE(offlineAfter, kLatest) << Seconds(offlineAfter) << " s";
    EXPECT_EQ(IdentificationRequests(), 0u);

    KeepAlive(kDummyAddress);
    ASSERT_TRUE(PumpUntil([&] { return dummy->m_bTileOnline == 1; }));
    ASSERT_TRUE(sim->WaitUntil([&] { return IdentificationRequests() == 1; }, 10s)) << [&] {
        std::string seen;
        for (const Bytes& t : sim->Received()) {
            for (BYTE b : t)
                seen += std::to_string(b) + " ";
            seen += "| ";
        }
        return seen;
    }();

    // A keep-alive while online asks nothing: wait for a tick to clear the flag, send one, and see
    // it taken; the request it would have sent would arrive well within the 500 ms waited for it.
    ASSERT_TRUE(PumpUntil([&] { return dummy->m_bReceived == 0; }));
    KeepAlive(kDummyAddress);
    ASSERT_TRUE(PumpUntil([&] { return dummy->m_bReceived == 1; }));
    EXPECT_TRUE(dummy->m_bTileOnline);
    EXPECT_FALSE(sim->WaitUntil([&] { return IdentificationRequests() > 1; }, 500ms));
}

TEST_F(ModuleWatchdogs, AMasterStaysWhileItSendsAndLeavesTheListWhenItFallsSilent)
{
    auto* master = new CModuleMaster(&control, kMasterAddress, " PC:105");
    control.modules.AddModule(master);
    EXPECT_TRUE(master->m_bOnline);

    // A keep-alive every second for 6 s: without them the master would be gone within 5 s.
    const Clock::time_point start = Clock::now();
    while (Clock::now() - start < 6s) {
        KeepAlive(kMasterAddress);
        kvtest::ui::PumpFor(1s);
        ASSERT_EQ(control.modules.FindModule(kMasterAddress), master) << Seconds(Clock::now() - start) << " s";
    }

    // The last one a second after a tick (the tick clears the flag, the keep-alive sets it):
    // the next tick still sees it, the one after that removes the master.
    ASSERT_TRUE(PumpUntil([&] { return master->m_bReceived == 0; }));
    kvtest::ui::PumpFor(1s);
    KeepAlive(kMasterAddress);
    ASSERT_TRUE(PumpUntil([&] { return master->m_bReceived == 1; }));
    const Clock::time_point last = Clock::now();
    ASSERT_TRUE(PumpUntil([&] { return control.modules.FindModule(kMasterAddress) == nullptr; }));
    const auto goneAfter = Clock::now() - last;
    EXPECT_GE(goneAfter, kEarliest) << Seconds(goneAfter) << " s";
    EXPECT_LE(goneAfter, kLatest) << Seconds(goneAfter) << " s";
    EXPECT_EQ(control.removed, 1);
    EXPECT_EQ(control.modules.GetModuleCount(), 0);
}

}  // namespace

}  // namespace module_watchdog_tests
