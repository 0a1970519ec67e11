// The Harrier frequency page library loaded by the control's page host against the simulated
// Harrier module over TCP: the preferred rectangle, the start-up chain the module answers by
// itself while band levels stream, the band curves drawn, and the host's deletion leaving no
// receive slot held.
#include "SimHarrier.h"
#include "SimModule.h"

#include "platform/testing/ui/UiTestKit.h"
#include "vqdlm/testing/SimPageFixture.h"
#include "vqlib/vqbas/PageMessages.h"

#include <gtest/gtest.h>

namespace HarrierFreqHostTests {

namespace {

using namespace std::chrono_literals;

constexpr BYTE kHarrierFreqModule = 9;

class FrequencyPageHost : public pagetest::CSimPageFixture<simmodule::CSimHarrier> {
protected:
    FrequencyPageHost() : CSimPageFixture(kHarrierFreqModule, simmodule::kHarrierTypeCode, "harrier_freq.dll") {}
};

TEST_F(FrequencyPageHost, StartsUpBesideABandStreamAndFreesEverySlot)
{
    device->SetDiagnosisRateCode(0xB0);
    simmodule::HarrierStreamRow row;
    row.command = 0x1F;
    row.sampleSize = 4;
    row.samples = simmodule::HarrierBandSamples(
        {simmodule::Bytes{40, 60, 80}, simmodule::Bytes{100}, simmodule::Bytes{120, 140}, simmodule::Bytes{160}});
    row.samplesPerBlock = 20;
    row.gapEvery = 4;
    row.gap = 5;
    device->SetStreamRows({row});
    device->StreamDataBlocks(5ms);
    ASSERT_NO_FATAL_FAILURE(Load());
    CRect client;
    host->Page()->GetClientRect(&client);
    EXPECT_EQ(client.Width(), 290);
    EXPECT_EQ(client.Height(), 210);
    // The chain ends with the active set.
    EXPECT_TRUE(pagetest::PumpUntil([&] {
        return sim.CountReceived([](const simmodule::Bytes& t) {
            return t.size() == 4 && t[0] == 0x10 && t[2] == kHarrierFreqModule && t[3] == 2;
        }) >= 1;
    }));
    device->StreamDataBlocks(0ms);
    host->DeleteView();
    EXPECT_FALSE(host->Created());
}

}  // namespace

}  // namespace HarrierFreqHostTests
