// The hydro balancer's live page (hydroview1) loaded by the control's page host and fed by the
// simulated hydro balancer over a real TCP channel of the device communication library: the
// picture (background, frame, bar, limit marks, scale switch, error box, empty mode field), the
// decoding of state, speed, unbalance, set and configuration telegrams, the polling timers and
// every receive slot given back. Pictures are checked pixel by pixel in page coordinates.
#include "SimHydroBal.h"
#include "SimModule.h"

#include "platform/testing/TestTree.h"
#include "platform/testing/ui/UiTestKit.h"
#include "platform/ui/DeviceContext.h"
#include "platform/ui/GdiObjects.h"
#include "platform/ui/Printing.h"
#include "vqdlm/testing/SimPageFixture.h"
#include "vqlib/vqbas/PageMessages.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Only the effect of the initializer is wanted: the application has to exist before the first test
// makes a window.
[[maybe_unused]] const bool g_application = kvtest::ui::UseApplication("hydroview1_tests");

using simmodule::Bytes;
using simmodule::CSimBalStream;

// Telegrams name the sender before the receiver: a state request is 08, kPc, kModule, and a set
// reply begins 10, kModule, kPc.
constexpr BYTE kModule = 6;
constexpr BYTE kPc = 100;
constexpr COLORREF kBackground = RGB(236, 233, 216);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr int kBarRow = 70;   // window rows 65..78 hold the bar
// A bar of length n has its last black pixel at column 25 + n, so for 100 the tests expect black
// at 125 and background at 126.
constexpr int kBarLeft = 25;  // window x of the bar's first column

class HydroLivePage : public pagetest::CSimPageFixture<simmodule::CSimHydroBal> {
protected:
    HydroLivePage() : CSimPageFixture(kModule, simmodule::kHydroBalRecordsTypeCode, "hydroview1.dll") {}

    void SetUp() override
    {
        // Each step needs the one before it, and a fatal failure in one ends the set-up here.
        ASSERT_NO_FATAL_FAILURE(CSimPageFixture::SetUp());
        ASSERT_NO_FATAL_FAILURE(Load());
        pagetest::Pump();  // the posted WM_INITWINDOW: the page registers for its module
    }

    size_t Requests(const Bytes& request) const
    {
        // The whole telegram has to match, so a request that carries a record number is counted
        // for that record only.
        return sim.CountReceived([&](const Bytes& t) { return t == request; });
    }
    CString TextAt(int x, int y) const { return host->ChildTextAt(x, y); }
    CString Unbalance() const { return TextAt(130, 132); }
    CString Speed() const { return TextAt(130, 162); }
    // Sends the state telegram to the PC and waits until the page shows `effect`.
    void SendState(const std::array<BYTE, 5>& state)
    {
        // Returns when the telegram is sent, without waiting for the page; each test waits for the
        // visible effect itself.
        hydro->SetState(state);
        ASSERT_TRUE(hydro->SendLive(CSimBalStream::kState, kPc));
    }
    bool WaitForPixel(int x, int y, COLORREF colour)
    {
        // Takes a new picture at every try and gives false when the colour does not come in time.
        return pagetest::PumpUntil([&] { return host->Picture().Pixel(x, y) == colour; });
    }
    // Shown, with every first answer taken (the five timers stopped).
    void Online()
    {
        // Any live telegram wakes the page; the speed is used here. The page then asks for its
        // records, and the texts waited for below come from the answers.
        ASSERT_TRUE(hydro->SendLive(CSimBalStream::kSpeed, kPc));
        // Only the end of the text is compared, so the words before the set number do not matter.
        const bool set = pagetest::PumpUntil([&] { return TextAt(180, 20).Right(2) == " 1"; });
        ASSERT_TRUE(set) << static_cast<const char*>(TextAt(180, 20));
        ASSERT_TRUE(pagetest::PumpUntil([&] { return Unbalance() == "     0" && Speed() == "     0"; }));
    }

    simmodule::CSimHydroBal*& hydro = device;
};

TEST_F(HydroLivePage, NothingIsAskedBeforeTheFirstTelegramAndThenFiveRequestsOnce)
{
    // Gives the page a chance to send something too early, before the check that nothing was
    // received.
    pagetest::Pump();
    EXPECT_TRUE(sim.Received().empty());
    ASSERT_TRUE(hydro->SendLive(CSimBalStream::kSpeed, kPc));
    ASSERT_TRUE(pagetest::PumpUntil([&] {
        // At least one of each is asked for, not exactly one, because a request timer may fire
        // again before its answer is taken.
        return Requests({0x08, kPc, kModule}) >= 1 && Requests({0x1C, kPc, kModule}) >= 1 &&
               Requests({0x1D, kPc, kModule}) >= 1 && Requests({0x10, kPc, kModule, 0}) >= 1 &&
               Requests({0x11, kPc, kModule, 0}) >= 1;
    }));
}

TEST_F(HydroLivePage, PictureAt290)
{
    // Has to come before Online, whose first telegram makes the page ask for the state; a full
    // answer would set a mode and draw its frame.
    hydro->ChangeLength(CSimBalStream::kState, -1);  // no state is taken: mode index 0
    Online();
    hydro->SetUnbalance(100, 0);
    ASSERT_TRUE(hydro->SendLive(CSimBalStream::kUnbalance, kPc));
    ASSERT_TRUE(WaitForPixel(kBarLeft + 100, kBarRow, kBlack));
    const platform::ImageData picture = host->Picture();
    EXPECT_EQ(picture.width, 290);
    EXPECT_EQ(picture.Pixel(150, 120), kBackground);
    EXPECT_EQ(picture.Pixel(150, 3), RGB(255, 255, 255));
    // Column 286 is the shadow's right line, inside the three columns at the edge.
    EXPECT_EQ(picture.Pixel(290 - 4, 150), RGB(113, 111, 100));
    for (int row : {65, 78})
        EXPECT_EQ(picture.Pixel(kBarLeft, row), kBlack) << row;
    // One column past the end of a bar of 100: the length is exact and not just long enough.
    EXPECT_EQ(picture.Pixel(kBarLeft + 101, kBarRow), kBackground);
    EXPECT_EQ(picture.Pixel(102, 195), kBackground) << "mode index 0: the mode field stays empty, frame included";
    const std::string folder = kvtest::BuildPath(KV_HYDROVIEW1_ARTIFACT_DIR);
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(platform::RenderWindowToPng(host->PageHandle(), folder + "/hydroview1.png"));
}

TEST_F(HydroLivePage, TheScaleSwitchesAt191AndBackAt159)
{
    Online();
    struct Step {
        int value;
        int drawn;
    };
    // The coarse scale draws one pixel for five units: 191 gives 38, 160 gives 32 and 190 gives
    // 38, while 159 is drawn in full again. The order matters. 190 stays coarse only because the
    // scale has not switched back yet, and the 160 between the two bars of 38 makes sure that each
    // step changes the picture.
    const Step steps[] = {{191, 38}, {160, 32}, {190, 38}, {159, 159}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.value);
        hydro->SetUnbalance(static_cast<BYTE>(s.value), 0);
        ASSERT_TRUE(hydro->SendLive(CSimBalStream::kUnbalance, kPc));
        ASSERT_TRUE(pagetest::PumpUntil([&] {
            const platform::ImageData picture = host->Picture();
            return picture.Pixel(kBarLeft + s.drawn, kBarRow) == kBlack &&
                   picture.Pixel(kBarLeft + s.drawn + 1, kBarRow) == kBackground;
        }));
    }
}

TEST_F(HydroLivePage, ALimitOf800InTheFineScaleHasItsTipAt245)
{
    Online();
    // Bytes 7 and 8 hold limit 2 low byte first: 0x0320 is 800. At one pixel per unit the mark
    // would be at column 825, far outside the page, so the tip is held at 245.
    Bytes set = hydro->Record(0x10, 0);
    set[7] = 0x20;  // limit 2 = 800
    set[8] = 0x03;
    // The simulator's record is changed too, so that its own later answers agree with the reply
    // sent by hand.
    hydro->SetRecord(0x10, 0, set);
    Bytes reply{0x10, kModule, kPc, 0};
    reply.insert(reply.end(), set.begin(), set.end());
    ASSERT_TRUE(sim.SendTelegram(reply));
    EXPECT_TRUE(WaitForPixel(245, 45 + 17, kBlack));
    const platform::ImageData picture = host->Picture();
    EXPECT_EQ(picture.Pixel(240, 45 + 17), kBackground);
    // The triangle is flood-filled inside its outline and nowhere else.
    EXPECT_EQ(picture.Pixel(245, 45 + 12), kBlack);
    EXPECT_EQ(picture.Pixel(245, 45 + 14), kBlack);
    // Seven columns to the left and right of the tip's column; paint here would mean that the fill
    // had left the outline.
    EXPECT_EQ(picture.Pixel(238, 45 + 12), kBackground);
    EXPECT_EQ(picture.Pixel(252, 45 + 12), kBackground);
}

TEST_F(HydroLivePage, TheSpeedArrowHeadIsFilledInsideItsOutlineOnly)
{
    Online();
    const platform::ImageData picture = host->Picture();
    EXPECT_EQ(picture.Pixel(102, 160), kBlack) << "the fill's seed";
    EXPECT_EQ(picture.Pixel(101, 158), kBlack);
    EXPECT_EQ(picture.Pixel(101, 163), kBlack);
    // Points just outside the arrow head. A gap in the outline would let the fill run out to them.
    EXPECT_EQ(picture.Pixel(97, 158), kBackground);
    EXPECT_EQ(picture.Pixel(104, 157), kBackground);
    EXPECT_EQ(picture.Pixel(104, 165), kBackground);
}

TEST_F(HydroLivePage, ErrorFlagsFillTheSymbolBoxRed)
{
    Online();
    // The box has to turn red first, or the background expected after the next state would prove
    // nothing.
    SendState({1, 0, 0, 0, 0x01});
    EXPECT_TRUE(WaitForPixel(260, 264, kRed));
    SendState({1, 0, 0, 0, 0x20});  // bit 5 alone: no error box
    EXPECT_TRUE(WaitForPixel(260, 264, kBackground));
}

TEST_F(HydroLivePage, UnitModeOneShowsNanometres)
{
    Online();
    host->Send(WM_CONFIGWINDOW, 0, 1);
    // The nanometre figure depends on the speed, so the speed is sent first. 3000 turns a minute
    // are 50 a second, and 21 (0x15) / (2 x pi x 50) x 1000 is 66.8, which agrees with the 67
    // expected.
    hydro->SetSpeed(3000);
    ASSERT_TRUE(hydro->SendLive(CSimBalStream::kSpeed, kPc));
    hydro->SetUnbalance(0x15, 0x00);
    ASSERT_TRUE(hydro->SendLive(CSimBalStream::kUnbalance, kPc));
    EXPECT_TRUE(pagetest::PumpUntil([&] { return Unbalance() == "    67" && Speed() == "  3000"; }));
    // At standstill there is no speed to convert with and 0 is shown. No new unbalance is sent, so
    // the speed telegram alone must renew the figure.
    hydro->SetSpeed(0);
    ASSERT_TRUE(hydro->SendLive(CSimBalStream::kSpeed, kPc));
    EXPECT_TRUE(pagetest::PumpUntil([&] { return Unbalance() == "     0"; }));
}

TEST_F(HydroLivePage, HoldEmptiesTheBarAndItsReleaseAsksOnceForTheUnbalance)
{
    Online();
    hydro->SetUnbalance(50, 0);
    ASSERT_TRUE(hydro->SendLive(CSimBalStream::kUnbalance, kPc));
    ASSERT_TRUE(WaitForPixel(kBarLeft + 50, kBarRow, kBlack));
    // Bit 0x40 of the third state byte is the hold. The 0x05 beside it stays the same in the
    // states that follow, so only the hold changes.
    SendState({1, 0, 0x45, 0, 0});
    ASSERT_TRUE(WaitForPixel(kBarLeft + 1, kBarRow, kBackground));
    EXPECT_EQ(Unbalance(), "     0");
    // Counted while the hold is on, so that just the request caused by the release is added.
    const size_t before = Requests({0x1D, kPc, kModule});
    SendState({1, 0, 0x05, 0, 0});
    SendState({1, 0, 0x05, 0, 0x01});  // its red box tells that the release was handled
    ASSERT_TRUE(WaitForPixel(260, 264, kRed));
    // The wait allows for the request's way over the link. The second state has no hold to
    // release, so the count must stay at one more than before.
    ASSERT_TRUE(sim.WaitUntil([&] { return Requests({0x1D, kPc, kModule}) == before + 1; }, pagetest::kBound));
    EXPECT_EQ(Requests({0x1D, kPc, kModule}), before + 1);
}

TEST_F(HydroLivePage, TheStateRequestRepeatsUntilTheFirstAnswerOnly)
{
    hydro->ChangeLength(CSimBalStream::kState, -1);  // answers of the wrong length are no answer
    ASSERT_TRUE(hydro->SendLive(CSimBalStream::kSpeed, kPc));
    ASSERT_TRUE(pagetest::PumpUntil([&] { return Requests({0x08, kPc, kModule}) >= 3; }));
    // Full-length answers from here on; the next repeated request gets one that the page accepts.
    hydro->ChangeLength(CSimBalStream::kState, 0);
    ASSERT_TRUE(pagetest::PumpUntil([&] { return host->Picture().Pixel(102, 195) == kBlack; }))
        << "a full state answer draws the mode picture's frame";
    const size_t asked = Requests({0x08, kPc, kModule});
    // The configuration request keeps going while the module stays silent on it: three more of
    // them pass without another state request.
    hydro->SetSilentOn(0x11, 0);
    // Offline puts the page back to waiting, and the speed telegram then starts the requests anew,
    // the state request among them.
    host->Send(WM_MODULEOFFLINE);
    ASSERT_TRUE(hydro->SendLive(CSimBalStream::kSpeed, kPc));  // wakes: all five timers again
    const size_t configurations = Requests({0x11, kPc, kModule, 0});
    // The unanswered configuration request serves as the clock, which makes the test count request
    // periods and not elapsed time.
    ASSERT_TRUE(pagetest::PumpUntil([&] { return Requests({0x11, kPc, kModule, 0}) >= configurations + 3; }));
    EXPECT_GE(Requests({0x08, kPc, kModule}), asked + 1) << "the wake asked again";
    const size_t afterWake = Requests({0x08, kPc, kModule});
    ASSERT_TRUE(pagetest::PumpUntil([&] { return Requests({0x11, kPc, kModule, 0}) >= configurations + 6; }));
    // One more is allowed, as a request may already be on its way when the answer is handled.
    EXPECT_LE(Requests({0x08, kPc, kModule}), afterWake + 1) << "answered: no more state requests";
}

TEST_F(HydroLivePage, StatesOfWrongLengthOrForAnotherModuleChangeNothing)
{
    Online();
    const size_t before = Requests({0x1D, kPc, kModule});
    // Three states that must be dropped: one byte short, one byte long, and of the right length
    // but addressed to module 42. Each carries the hold bit 0x40, whose later release would show
    // that it had been taken.
    hydro->ChangeLength(CSimBalStream::kState, -1);
    SendState({1, 0, 0x40, 0, 0x01});
    hydro->ChangeLength(CSimBalStream::kState, 1);
    SendState({1, 0, 0x40, 0, 0x01});
    hydro->ChangeLength(CSimBalStream::kState, 0);
    hydro->ForceDestination(BYTE{42});
    SendState({1, 0, 0x40, 0, 0x01});
    hydro->ForceDestination(std::nullopt);
    // Had one of them set the hold, this release would ask for the unbalance.
    SendState({1, 0, 0x00, 0, 0x02});
    // The flag 0x02 in the last state lights the box as well, so red is the sign to wait for
    // before counting the requests.
    ASSERT_TRUE(WaitForPixel(260, 264, kRed));
    EXPECT_EQ(Requests({0x1D, kPc, kModule}), before);
}

TEST_F(HydroLivePage, ASetReplyTooShortForTheLimitsIsIgnored)
{
    Online();
    // Five data bytes end before limit 2, which is in bytes 7 and 8. The full reply behind it
    // shows that the page still takes set replies afterwards.
    ASSERT_TRUE(sim.SendTelegram(Bytes{0x10, kModule, kPc, 0, 3, 0, 0, 0, 0}));
    Bytes set = hydro->Record(0x10, 2);
    Bytes reply{0x10, kModule, kPc, 0};
    reply.insert(reply.end(), set.begin(), set.end());
    ASSERT_TRUE(sim.SendTelegram(reply));
    ASSERT_TRUE(pagetest::PumpUntil([&] { return TextAt(180, 20).Right(2) == " 2"; }));
}

TEST_F(HydroLivePage, PrintingStretchesThePagesPictureToThePrinter)
{
    Online();
    hydro->SetUnbalance(100, 0);
    ASSERT_TRUE(hydro->SendLive(CSimBalStream::kUnbalance, kPc));
    ASSERT_TRUE(WaitForPixel(kBarLeft + 100, kBarRow, kBlack));
    HDC printer = platform::CreateImagePrinterDC(2000, 2000, 300, 1 << 24);
    ASSERT_NE(printer, nullptr);
    EXPECT_EQ(host->Send(WM_PRINTVIEW, reinterpret_cast<WPARAM>(printer)), 1);
    HDC screen = ::GetDC(nullptr);
    // The page is enlarged by the ratio of the two resolutions. With a screen of 96 dots per inch
    // f is 3.125, so page column 75 is read at printer column 234, and the page of 290 ends near
    // 906, well within the 2000 of the paper.
    const double f = 300.0 / ::GetDeviceCaps(screen, LOGPIXELSX);
    ::ReleaseDC(nullptr, screen);
    const auto at = [&](int x, int y) { return ::GetPixel(printer, static_cast<int>(x * f), static_cast<int>(y * f)); };
    EXPECT_EQ(at(kBarLeft + 50, kBarRow), kBlack) << "the bar";
    EXPECT_EQ(at(kBarLeft + 150, kBarRow), kBackground) << "past the bar";
    EXPECT_EQ(::GetPixel(printer, static_cast<int>(295 * f), 10), RGB(255, 255, 255)) << "right of the page: paper";
    ::DeleteDC(printer);
}

}  // namespace
