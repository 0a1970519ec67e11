// The mechanical balancer's live page (mechview1) loaded by the control's page host and fed by the
// simulated balancer over a real TCP channel: the segment from status byte 7 bits 0 to 2, the
// double-loop picture inverted by byte 7 bit 3 in states 9 and 10, the four-cell column that no
// configuration changes, no configuration request, and every receive slot given back.
#include "SimHydroBal.h"
#include "SimModule.h"

#include "platform/testing/ui/UiTestKit.h"
#include "vqdlm/testing/HydroBalPageFixture.h"

#include <gtest/gtest.h>

namespace {

[[maybe_unused]] const bool g_application = kvtest::ui::UseApplication("mechview1_tests");

constexpr COLORREF kBackground = RGB(236, 233, 216);
constexpr COLORREF kBlack = RGB(0, 0, 0);
const POINT kModePaper{62 + 5, 195 + 2 + 60};                             // white paper of every mode picture
const POINT kCell[5] = {{}, {23, 128}, {23, 163}, {23, 198}, {23, 233}};  // paper corner of each cell

class MechLivePage : public pagetest::CHydroBalPageFixture {
protected:
    MechLivePage() : CHydroBalPageFixture("mechview1.dll") {}

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CHydroBalPageFixture::SetUp());
        ASSERT_NO_FATAL_FAILURE(Load());
        pagetest::Pump();  // the posted WM_INITWINDOW
    }
    bool WaitFor(POINT at, COLORREF colour)
    {
        return pagetest::PumpUntil([&] { return host->Picture().Pixel(at.x, at.y) == colour; });
    }
};

TEST_F(MechLivePage, StateNineInvertsTheDoubleLoopOnlyWithByteSevenBitThree)
{
    SendState(9, 0x0A);
    ASSERT_TRUE(WaitFor(kModePaper, kBlack));
    EXPECT_TRUE(WaitFor(kCell[2], kBlack)) << "segment 2 from bits 0 to 2";
    EXPECT_EQ(host->Picture().Pixel(kCell[1].x, kCell[1].y), kBackground);
    SendState(9, 0x02);
    EXPECT_TRUE(WaitFor(kModePaper, kBackground));
    SendState(8, 0x01);  // SPECTRUM, inverted
    EXPECT_TRUE(WaitFor(kModePaper, kBlack));
    EXPECT_TRUE(WaitFor(kCell[1], kBlack));
}

TEST_F(MechLivePage, NoConfigurationIsAskedAndNoneChangesTheFourCells)
{
    module->SetSilentOn(0x10, 0);  // the set request repeats: its second copy follows everything the wake sent
    Send(CSimBalStream::kSpeed);
    ASSERT_TRUE(pagetest::PumpUntil([&] {
        return sim.CountReceived([](const Bytes& t) { return t == Bytes{0x10, kPc, kModule, 0}; }) >= 2;
    }));
    ASSERT_TRUE(sim.SendTelegram(Bytes{0x11, kModule, kPc, 0, 0x08, 0, 0x77, 0x77, 0x77, 0x77, 0, 0, 0, 0}));
    SendState(1, 0x01);
    ASSERT_TRUE(WaitFor(kCell[1], kBlack)) << "four cells: segment 1 is the top one";
    EXPECT_EQ(sim.CountReceived([](const Bytes& t) { return t[0] == 0x11; }), 0u);
}

}  // namespace
