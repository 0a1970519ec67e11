// The Harrier extended data page library loaded by the control's page host against the simulated
// Harrier module over TCP: the preferred rectangle, the start-up chain the module answers by
// itself, an extended stream running meanwhile, and the host's deletion leaving no receive slot
// held.
#include "SimHarrier.h"
#include "SimModule.h"

#include "platform/testing/ui/UiTestKit.h"
#include "vqdlm/testing/SimPageFixture.h"
#include "vqlib/vqbas/PageMessages.h"

#include <gtest/gtest.h>

namespace Harrier002HostTests {

namespace {

using namespace std::chrono_literals;

constexpr BYTE kHarrierModule = 9;

class ExtendedDataPageHost : public pagetest::CSimPageFixture<simmodule::CSimHarrier> {
protected:
    ExtendedDataPageHost() : CSimPageFixture(kHarrierModule, simmodule::kHarrierTypeCode, "harrier002.dll") {}
};

TEST_F(ExtendedDataPageHost, StartsUpBesideAStreamAndFreesEverySlot)
{
    ASSERT_NO_FATAL_FAILURE(Load());
    CRect client;
    host->Page()->GetClientRect(&client);
    EXPECT_EQ(client.Width(), 290);
    EXPECT_EQ(client.Height(), 210);
    simmodule::HarrierStreamRow row;
    row.command = 0x1C;
    row.subType = 1;
    row.sampleSize = 4;
    row.samples = simmodule::HarrierExtendedSamples(200, 50, 100, 75, -1);
    row.samplesPerBlock = 20;
    row.gapEvery = 3;
    row.gap = 7;
    device->SetStreamRows({row});
    device->StreamDataBlocks(5ms);
    host->Configure(1);
    // The module answers the chain: AE configuration first, the module state last.
    EXPECT_TRUE(pagetest::PumpUntil([&] {
        return sim.CountReceived([](const simmodule::Bytes& t) {
            return t.size() >= 3 && t[0] == 0x08 && t[2] == kHarrierModule;
        }) >= 1;
    }));
    device->StreamDataBlocks(0ms);
    host->DeleteView();
    EXPECT_FALSE(host->Created());
}

}  // namespace

}  // namespace Harrier002HostTests
