// The time-graph page library (emitbasic1) loaded by the control's page host, against the
// simulated Osprey module over a real TCP channel: the module answers the start-up chain itself,
// streams its AE samples, and the curve shows in the page's picture; deleting the view the host's
// way leaves no receive slot held.
#include "SimModule.h"
#include "SimOsprey.h"

#include "platform/testing/ui/UiTestKit.h"
#include "vqdlm/testing/SimPageFixture.h"

#include <gtest/gtest.h>

namespace {

constexpr BYTE kOspreyModule = 7;
constexpr COLORREF kGreen = RGB(0, 255, 0);

class TimeGraphPageHost : public pagetest::CSimPageFixture<simmodule::CSimOsprey> {
protected:
    TimeGraphPageHost() : CSimPageFixture(kOspreyModule, simmodule::kOspreyTypeCode, "emitbasic1.dll") {}

    simmodule::CSimOsprey*& osprey = device;
};

TEST_F(TimeGraphPageHost, StreamedAECurveShowsInThePage)
{
    osprey->SetRateCodes(0xB0, 0xB0, 0xB0);
    osprey->SetSampleLevel(0, 100);
    ASSERT_NO_FATAL_FAILURE(Load());
    host->Configure(0x100);
    osprey->SetDataRate(100, 10);  // 1000 AE samples a second
    // The graph sits 10 pixels into the page; value 100 lies on graph row 29 + Y(100).
    CRect client;
    host->Page()->GetClientRect(&client);
    const int H = client.Height() - 20;
    const int row = 10 + 29 + static_cast<int>((H - 73) - 100.0 * (H - 73) / 201);
    EXPECT_TRUE(pagetest::PumpUntil([&] {
        const platform::ImageData picture = host->Picture();
        return picture.Pixel(10 + 21 + 2, row) == kGreen;
    }));
    osprey->SetDataRate(0, 0);
    host->DeleteView();
    EXPECT_FALSE(host->Created());
}

}  // namespace
