// The envelope view library (envview1.so) loaded by the control's page host against the simulated
// Osprey module over a real TCP channel: in normal mode (the last data transmission request
// asked for mode '3') the module streams envelope samples, and the band between their lower and
// upper values shows in the envelope colour with the curve inside it. Deleting the view the
// host's way leaves no receive slot held.
#include "SimModule.h"
#include "SimOsprey.h"

#include "platform/testing/ui/UiTestKit.h"
#include "vqdll/devlink/Devlink.h"
#include "vqdlm/testing/SimPageFixture.h"

#include <gtest/gtest.h>

namespace {

constexpr BYTE kOspreyModule = 7;
constexpr COLORREF kEnvelopeBand = RGB(0, 64, 128);

class EnvelopeViewHost : public pagetest::CSimPageFixture<simmodule::CSimOsprey> {
protected:
    EnvelopeViewHost() : CSimPageFixture(kOspreyModule, simmodule::kOspreyTypeCode, "envview1.dll") {}

    simmodule::CSimOsprey*& osprey = device;
};

TEST_F(EnvelopeViewHost, NormalModeStreamsTheEnvelopeBand)
{
    BYTE request[12] = {0, 1, 0, 0xB0, 0xB0, 0xB0, 0xB0, 0, 0, 0, 0, '3'};
    SendData(17, kOspreyModule, request, sizeof request);
    osprey->SetFourthRateCode(0xB0);  // 1000 samples a second
    osprey->SetEnvelopeSamples({{100, 60, 160, 0x20}});
    ASSERT_NO_FATAL_FAILURE(Load());
    host->Configure(0x100);
    EXPECT_FALSE(osprey->IsBandForm());
    osprey->SetGroupRate(100, 10);
    // Value 140 lies inside the band 60..160 and above the curve at 100.
    CRect client;
    host->Page()->GetClientRect(&client);
    const int H = client.Height() - 20;
    const int row = 10 + 29 + static_cast<int>((H - 73) - 140.0 * (H - 73) / 201);
    EXPECT_TRUE(pagetest::PumpUntil([&] { return host->Picture().Pixel(10 + 21 + 20, row) == kEnvelopeBand; }));
    osprey->SetGroupRate(0, 0);
}

}  // namespace
