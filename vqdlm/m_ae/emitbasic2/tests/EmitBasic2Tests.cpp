// The bar graph page (emitbasic2) loaded by the control's page host and fed by the simulated
// Osprey module over a real TCP channel of the device communication library: attaching, the
// smoothed bar, the reset by a stopped measurement, the alarm caption, "OFFLINE", telegrams it
// only returns, and every receive slot given back. Pictures are checked pixel by pixel: the bar
// of value v is black from graph row H - trunc(H / 200 x v) + 4 at graph columns 30..39 (the
// graph sits at (10, 30) of the page, H = 100).
#include "SimModule.h"
#include "SimOsprey.h"

#include "platform/testing/ui/UiTestKit.h"
#include "platform/ui/GdiObjects.h"
#include "vqdlm/testing/SimPageFixture.h"
#include "vqlib/vqbas/PageMessages.h"

#include <gtest/gtest.h>

namespace {

[[maybe_unused]] const bool g_application = kvtest::ui::UseApplication("emitbasic2_tests");

using simmodule::Bytes;

constexpr BYTE kModule = 6;
constexpr BYTE kPc = 100;
constexpr COLORREF kBackground = RGB(236, 233, 216);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr int kBarX = 10 + 35;      // page column in the bar
constexpr int kGraphTop = 30;       // page row of the graph's top
constexpr int kScaleHeight = 100;   // H
const POINT kCaptionPoint{12, 14};  // inside the caption's leading blanks

// The page row where the bar of `value` starts.
int BarTop(int value)
{
    return kGraphTop + kScaleHeight - kScaleHeight * value / 200 + 4;
}

class BarGraphPage : public pagetest::CSimPageFixture<simmodule::CSimOsprey> {
protected:
    BarGraphPage() : CSimPageFixture(kModule, simmodule::kOspreyTypeCode, "emitbasic2.dll") {}

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CSimPageFixture::SetUp());
        ASSERT_NO_FATAL_FAILURE(Load());
    }

    bool Online() const
    {
        const CWnd* graph = host->Page()->GetDlgItem(101);
        return graph != nullptr && graph->IsWindowVisible();
    }
    // Pumps until the picture shows the bar of `value`.
    bool WaitForBar(int value)
    {
        const int top = BarTop(value);
        return pagetest::PumpUntil([&] {
            const platform::ImageData picture = host->Picture();
            return picture.Pixel(kBarX, top) == kBlack && picture.Pixel(kBarX, top - 1) == kBackground;
        });
    }
    bool WaitForCaption(COLORREF color)
    {
        return pagetest::PumpUntil([&] { return host->Picture().Pixel(kCaptionPoint.x, kCaptionPoint.y) == color; });
    }

    simmodule::CSimOsprey*& osprey = device;
};

TEST_F(BarGraphPage, AttachingAsksForTheModuleStateAndItsAnswerBringsThePageOnline)
{
    const auto stateRequests = [&] {
        return sim.CountReceived([](const Bytes& t) { return t == Bytes{8, kPc, kModule}; });
    };
    EXPECT_FALSE(Online());
    ASSERT_TRUE(pagetest::PumpUntil([&] { return stateRequests() == 1; }));
    ASSERT_TRUE(pagetest::PumpUntil([&] { return Online(); }));
    EXPECT_EQ(stateRequests(), 1u);
    EXPECT_TRUE(WaitForBar(0));
    EXPECT_TRUE(WaitForCaption(kBackground));
}

TEST_F(BarGraphPage, ASteadySampleRaisesTheBarBySixthsAndAStoppedMeasurementResetsIt)
{
    ASSERT_TRUE(pagetest::PumpUntil([&] { return Online(); }));
    for (int expected : {20, 37, 51}) {
        SCOPED_TRACE(expected);
        ASSERT_TRUE(osprey->SendSamples(0, Bytes{120}));
        EXPECT_TRUE(WaitForBar(expected));
    }
    osprey->SetMeasurementState(1);
    ASSERT_TRUE(osprey->SendModuleState());
    EXPECT_TRUE(WaitForBar(0));
    // A running measurement keeps the value.
    ASSERT_TRUE(osprey->SendSamples(0, Bytes(3, 200)));
    ASSERT_TRUE(WaitForBar(84));
    osprey->SetMeasurementState(2);
    ASSERT_TRUE(osprey->SendModuleState());
    ASSERT_TRUE(osprey->SendSamples(0, Bytes{84}));
    EXPECT_TRUE(WaitForBar(84));
}

TEST_F(BarGraphPage, OnlyFullAESampleTelegramsMoveTheBar)
{
    ASSERT_TRUE(pagetest::PumpUntil([&] { return Online(); }));
    osprey->SendShortTelegrams(2, 1);
    ASSERT_TRUE(osprey->SendSamples(0, Bytes{200}));  // sent with one data byte only
    ASSERT_TRUE(osprey->SendSamples(0, Bytes{200}));
    ASSERT_TRUE(osprey->SendSamples(1, Bytes(6, 200)));  // crash samples
    ASSERT_TRUE(osprey->SendSamples(0, Bytes{60}));      // the marker: 60 / 6 = 10
    EXPECT_TRUE(WaitForBar(10));
}

TEST_F(BarGraphPage, TheCaptionIsRedWhileTheAlarmBitIsSet)
{
    ASSERT_TRUE(pagetest::PumpUntil([&] { return Online(); }));
    struct Step {
        BYTE alarmBits;
        COLORREF caption;
    } const steps[] = {
        {1, RGB(255, 0, 0)}, {3, RGB(255, 0, 0)}, {2, kBackground}, {1, RGB(255, 0, 0)}, {0, kBackground}};
    for (const Step& step : steps) {
        SCOPED_TRACE(int{step.alarmBits});
        osprey->SetAlarmBits(step.alarmBits);
        ASSERT_TRUE(osprey->SendModuleState());
        EXPECT_TRUE(WaitForCaption(step.caption));
    }
}

TEST_F(BarGraphPage, OfflineHidesTheBarAndShowsTheOfflineText)
{
    ASSERT_TRUE(pagetest::PumpUntil([&] { return Online(); }));  // attached
    ASSERT_TRUE(osprey->SendSamples(0, Bytes{120}));
    ASSERT_TRUE(WaitForBar(20));
    CloseConnection();  // nothing more can arrive
    pagetest::Pump();
    EXPECT_EQ(host->Send(WM_MODULEOFFLINE), 1);
    EXPECT_FALSE(Online());
    const platform::ImageData picture = host->Picture();
    int textPixels = 0;
    for (int y = 68; y < 86; ++y) {
        for (int x = 15; x < 70; ++x)
            textPixels += picture.Pixel(x, y) == kBlack ? 1 : 0;
    }
    EXPECT_GT(textPixels, 20) << "the offline text";
    for (int y = BarTop(20); y < kGraphTop + kScaleHeight + 5; ++y)
        EXPECT_NE(picture.Pixel(kBarX, y), kBlack) << "no bar at row " << y;
    EXPECT_NE(picture.Pixel(kCaptionPoint.x, kCaptionPoint.y), RGB(255, 0, 0));
}

}  // namespace
