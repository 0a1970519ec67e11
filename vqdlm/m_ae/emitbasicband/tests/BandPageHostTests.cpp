// The frequency page library (emitbasicband.so) loaded by the control's page host against the
// simulated Osprey module over a real TCP channel: the module answers the start-up chain itself
// and, after a data transmission request in set-up mode, streams four band levels per group; each
// band's curve shows in its colour in the page's picture. Deleting the view the host's way leaves
// no receive slot held.
#include "SimModule.h"
#include "SimOsprey.h"

#include "platform/testing/ui/UiTestKit.h"
#include "vqdll/devlink/Devlink.h"
#include "vqdlm/testing/SimPageFixture.h"

#include <gtest/gtest.h>

namespace {

constexpr BYTE kOspreyModule = 7;

class BandPageHost : public pagetest::CSimPageFixture<simmodule::CSimOsprey> {
protected:
    BandPageHost() : CSimPageFixture(kOspreyModule, simmodule::kOspreyTypeCode, "emitbasicband.dll") {}

    // The module class's data transmission request: 12 data bytes, the mode byte last.
    void RequestMode(BYTE mode)
    {
        BYTE request[12] = {0, 1, 0, 0xB0, 0xB0, 0xB0, 0xB0, 0, 0, 0, 0, mode};
        SendData(17, kOspreyModule, request, sizeof request);
    }

    simmodule::CSimOsprey*& osprey = device;
};

TEST_F(BandPageHost, SetupModeStreamsBandsThatShowInTheirColours)
{
    ASSERT_NO_FATAL_FAILURE(Load());
    RequestMode('1');
    ASSERT_TRUE(pagetest::PumpUntil([&] { return osprey->IsBandForm(); }));
    osprey->SetFourthRateCode(0xB0);  // the configuration the page reads: 1000 groups a second
    osprey->SetBandLevels(0, {120});
    osprey->SetBandLevels(1, {120});
    osprey->SetBandLevels(2, {120});
    osprey->SetBandLevels(3, {120});
    host->Page()->SetWindowPos(nullptr, 0, 0, 800, 500, SWP_NOZORDER | SWP_NOMOVE);
    osprey->SetGroupRate(100, 10);
    // Graph places of an 800 x 500 page (R = 790, B = 430): LOW (11, 11), MIDDLE_LOW (405, 11),
    // MIDDLE_HIGH (11, 225), HIGH (405, 225); each graph's plot starts 21 + 2 (edge) pixels in.
    const struct {
        int left;
        int top;
        COLORREF colour;
    } bands[] = {
        {11, 11, RGB(255, 255, 0)}, {405, 11, RGB(0, 255, 0)}, {11, 225, RGB(0, 255, 255)}, {405, 225, RGB(255, 0, 0)}};
    for (const auto& band : bands) {
        EXPECT_TRUE(pagetest::PumpUntil([&] {
            const platform::ImageData picture = host->Picture();
            for (int y = band.top + 31; y < band.top + 200; ++y) {
                if (picture.Pixel(band.left + 40, y) == band.colour)
                    return true;
            }
            return false;
        })) << "band at "
            << band.left << ", " << band.top;
    }
    osprey->SetGroupRate(0, 0);
}

}  // namespace
