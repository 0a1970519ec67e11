// The first live data page of the Wren pre-balancer against the simulated Wren over loopback TCP:
// the query chain after the attach (one request after each answer, nothing after the module
// state), the averaged angle of constant coordinates, offline and back on the next keep-alive; and
// the plug-in loaded by the control's page host, checked at known pixels (panes, the red symbol of
// a failed sensor, the activation ring, the offline text). Every receive slot goes back.
#include "vqdlm/m_zaz/planebal1/PBAWindow.h"

#include "SimModule.h"
#include "SimWren.h"

#include "platform/testing/ui/UiTestKit.h"
#include "vqdll/devlink/Devlink.h"
#include "vqdlm/testing/DirectPageFixture.h"
#include "vqlib/vqbas/PageMessages.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace Planebal1Tests {

using namespace Planebal1;

namespace {

using Bytes = std::vector<BYTE>;
constexpr BYTE kModule = 5;
constexpr COLORREF kPane = RGB(244, 242, 232);
constexpr COLORREF kBackground = RGB(236, 233, 216);
constexpr COLORREF kOrange = RGB(255, 128, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);

// A pixel of text: every channel below 96 (anti-aliased edges of black text are grey).
bool IsDark(COLORREF c)
{
    return GetRValue(c) < 96 && GetGValue(c) < 96 && GetBValue(c) < 96;
}

[[maybe_unused]] const bool g_application = kvtest::ui::UseApplication("planebal1_tests");

// The page window made directly under a test window.
class Planebal1Page : public pagetest::CDirectPageFixture<simmodule::CSimWren, CPBAWindow> {
protected:
    Planebal1Page() : CDirectPageFixture({{kModule, simmodule::kWrenTypeCode}}) {}

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CDirectPageFixture::SetUp());
        ASSERT_NO_FATAL_FAILURE(CreatePage(270, 268));
    }

    void Attach()
    {
        page->SendMessage(WM_INITWINDOW, kModule, 0);
        ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return page->IsChainDone() == TRUE; }));
    }
    CString AngleText(int plane) { return page->GetView().GetLine(plane, CWrenView::eAngle).m_Value.m_Text; }
};

TEST_F(Planebal1Page, AttachAsksTheChainOneAnswerAfterTheOtherAndThenNothingMore)
{
    ASSERT_NO_FATAL_FAILURE(Attach());
    const std::vector<Bytes> chain = {{0x10, 2}, {0x1C}, {0x1D}, {0x1E}, {0x08}};
    EXPECT_EQ(Requests(), chain);
    EXPECT_EQ(page->GetView().GetMode(), 4) << "set 1 of the simulated module: two planes";

    // A set the module announces by itself updates the view and asks nothing: once the page showed
    // it, the request list is still the chain.
    const Bytes indication{0x10, kModule, 0,   2, 7,  1, 13, 0, 0,  1, 2,  6, 'O', 'n', 'e',
                           'O',  'n',     'e', 2, 12, 0, 0,  3, 50, 0, 90, 0, 0,   0,   0};
    ASSERT_TRUE(sim.SendTelegram(indication));
    ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return page->GetView().GetCachedSet().GetSetNumber() == 7; }));
    EXPECT_EQ(page->GetView().GetMode(), 1);
    EXPECT_EQ(Requests(), chain);
}

TEST_F(Planebal1Page, ConstantCoordinatesGiveTheirAngle)
{
    struct Case {
        short x;
        short y;
        const char* angle;
    } cases[] = {{-100, 0, "180"}, {0, -100, "270"}, {3, 4, "53"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        device->SetMeasuredValues(0, 1500, 120, static_cast<WORD>(c.x), static_cast<WORD>(c.y));
        // Each case asks anew: offline, and the module's next keep-alive restarts the chain.
        if (page->GetAttachedModule() < 0) {
            ASSERT_NO_FATAL_FAILURE(Attach());
        } else {
            page->SendMessage(WM_MODULEOFFLINE, 0, 0);
            ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return page->IsOnline() && page->IsChainDone(); }));
        }
        EXPECT_TRUE(kvtest::ui::PumpUntil([&] { return AngleText(0) == CString(c.angle); }))
            << static_cast<const char*>(AngleText(0));
    }
}

TEST_F(Planebal1Page, KeepAliveAfterOfflineRestartsTheChain)
{
    ASSERT_NO_FATAL_FAILURE(Attach());
    page->SendMessage(WM_MODULEOFFLINE, 0, 0);
    EXPECT_FALSE(page->IsOnline());
    EXPECT_FALSE(page->GetView().IsOnline());
    ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return page->IsOnline() && page->IsChainDone(); }));
    EXPECT_TRUE(page->GetView().IsOnline());
    const std::vector<Bytes> chain = {{0x10, 2}, {0x1C}, {0x1D}, {0x1E}, {0x08}};
    std::vector<Bytes> twice = chain;
    twice.insert(twice.end(), chain.begin(), chain.end());
    EXPECT_EQ(Requests(), twice);
}

TEST_F(Planebal1Page, ViewConfigurationShowsAnglesAndDisplacement)
{
    ASSERT_NO_FATAL_FAILURE(Attach());
    page->SendMessage(WM_CONFIGWINDOW, 0, 0x101);
    EXPECT_EQ(page->GetView().GetLine(0, CWrenView::eAmplitude).m_Unit, CMeasurementLine::eDisplacement);
    // The angle lines appear with the next set or module state.
    ASSERT_TRUE(sim.SendTelegram({0x08, kModule, 0, 1, 0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(kvtest::ui::PumpUntil(
        [&] { return page->GetView().GetLine(1, CWrenView::eAngle).IsWindowVisible() != FALSE; }));
}

// The plug-in as the control loads it.
class Planebal1Host : public pagetest::CSimPageFixture<simmodule::CSimWren> {
protected:
    Planebal1Host() : CSimPageFixture(kModule, simmodule::kWrenTypeCode, "planebal1.dll") {}
    void PrepareDevice() override
    {
        // Plane 1's sensor failed.
        device->SetModuleState({1, 0, 0, 0, 0, 0x01, 0});
    }
    bool ChainDone()
    {
        return sim.CountReceived([](const Bytes& t) { return t.size() >= 3 && t[0] == 0x08 && t[2] == kModule; }) >= 1;
    }
};

TEST_F(Planebal1Host, PanesSymbolRingAndOfflineText)
{
    ASSERT_NO_FATAL_FAILURE(Load());
    CRect client;
    host->Page()->GetClientRect(&client);
    EXPECT_EQ(client.Width(), 270);
    EXPECT_EQ(client.Height(), 268);
    ASSERT_TRUE(pagetest::PumpUntil([&] { return ChainDone(); }));
    // Two planes at 270 x 268: panes from y 30 and 147; plane 1's amplitude line at (11, 88),
    // 24 pixels high, its symbol red.
    ASSERT_TRUE(pagetest::PumpUntil([&] { return host->Picture().Pixel(12, 88) == kRed; }));
    platform::ImageData picture = host->Picture();
    EXPECT_EQ(picture.Pixel(14, 33), kPane);
    EXPECT_EQ(picture.Pixel(14, 150), kPane);
    EXPECT_EQ(picture.Pixel(1, 1), kBackground);
    host->Send(WM_SELECTVIEW, 1);
    EXPECT_TRUE(pagetest::PumpUntil([&] { return host->Picture().Pixel(1, 1) == kOrange; }));

    // No keep-alive may bring the page back while its offline picture is checked.
    sim.MuteDevices(true);
    host->Send(WM_MODULEOFFLINE);
    ASSERT_TRUE(pagetest::PumpUntil([&] { return host->Picture().Pixel(14, 33) == kBackground; }));
    picture = host->Picture();
    int dark = 0;
    for (int y = 268 / 2 - 10; y < 268 / 2 + 8; ++y) {
        for (int x = 270 / 2 - 100; x < 270 / 2 + 60; ++x)
            dark += IsDark(picture.Pixel(x, y)) ? 1 : 0;
    }
    EXPECT_GT(dark, 20) << "the offline text";
}

}  // namespace

}  // namespace Planebal1Tests
