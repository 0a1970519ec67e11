// The Palomir sensor page (palomirview) loaded by the control's page host and served by the
// simulated Palomir module over a real TCP channel of the device communication library: the
// start-up chain one request at a time, the repeats of a silent module, the LED level of AE and
// crash blocks by the rotate mode, the sensor box, the small layouts, offline and back, and every
// receive slot given back. Pictures are checked at known pixels: at 177 x 250 the bar sits at
// (10, 20), 55 x 220 with its scale, pitch 7, segment c filled from page row 26 + (30 - c) x 7.
#include "SimCycleTables.h"
#include "SimModule.h"
#include "SimPalomir.h"

#include "platform/testing/TestTree.h"
#include "platform/testing/ui/UiTestKit.h"
#include "platform/ui/UiServices.h"
#include "vqdlm/testing/SimPageFixture.h"
#include "vqlib/vqbas/PageMessages.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace {

[[maybe_unused]] const bool g_application = kvtest::ui::UseApplication("palomirview_tests");

using simmodule::Bytes;
using Clock = std::chrono::steady_clock;

constexpr BYTE kModule = 9;
constexpr BYTE kPc = 100;
constexpr COLORREF kBackground = RGB(236, 233, 216);
constexpr COLORREF kLow = RGB(162, 208, 37);
constexpr COLORREF kHigh = RGB(222, 65, 33);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kSensorFailed = RGB(255, 51, 51);
constexpr COLORREF kSensorGood = RGB(153, 204, 51);
constexpr BYTE kAEBlock = 0x1C;
constexpr BYTE kCrashBlock = 0x1D;
const POINT kSensorBoxCorner{109, 201};  // inside the box's fill at (108, 200), 19 x 20

// The page pixel in the middle of segment c of the 177 x 250 page's bar.
POINT SegmentPoint(int c)
{
    return POINT{10 + 36, 20 + (30 - c) * 7 + 9};
}

class PalomirPage : public pagetest::CSimPageFixture<simmodule::CSimPalomir> {
protected:
    explicit PalomirPage(std::vector<simmodule::ModuleConfig> modules = {{kModule, simmodule::kPalomirTypeCode}})
        : CSimPageFixture(std::move(modules), "palomirview.dll")
    {
    }

    // The PC's requests to the module, keep-alives left out.
    std::vector<Bytes> Requests() const
    {
        std::vector<Bytes> requests;
        for (const Bytes& t : sim.Received()) {
            if (t.size() >= 3 && t[0] != 4 && t[2] == kModule)
                requests.push_back(t);
        }
        return requests;
    }
    size_t CountOf(const Bytes& request) const
    {
        return sim.CountReceived([&](const Bytes& t) { return t == request; });
    }
    // Loads the page and waits until its start-up chain has asked for the module state.
    void LoadAndStart()
    {
        ASSERT_NO_FATAL_FAILURE(Load());
        ASSERT_TRUE(pagetest::PumpUntil([&] { return CountOf(Bytes{8, kPc, kModule}) == 1; }));
        Settle();
    }
    bool SendBlock(BYTE command, BYTE largest)
    {
        return sim.SendTelegram(Bytes{command, kModule, 0, m_counter++, 0, 3, largest, 1});
    }
    // Pumps until segments 1..lit of the bar show lit and the one above unlit.
    bool WaitForLevel(int lit)
    {
        return pagetest::PumpUntil([&] {
            const platform::ImageData picture = host->Picture();
            const bool below = lit == 0 || picture.Pixel(SegmentPoint(lit).x, SegmentPoint(lit).y) != kWhite;
            const bool above = lit == 30 || picture.Pixel(SegmentPoint(lit + 1).x, SegmentPoint(lit + 1).y) == kWhite;
            return below && above;
        });
    }
    // Waits until the page has taken every telegram sent so far: a module-state indication that
    // turns the sensor box over arrives after them on the same queue.
    bool Flush()
    {
        m_failed = !m_failed;
        const COLORREF expected = m_failed ? kSensorFailed : kSensorGood;
        return sim.SendTelegram(Bytes{8, kModule, 0, 0, 0, 0, 0, static_cast<BYTE>(m_failed ? 1 : 0)}) &&
               pagetest::PumpUntil(
                   [&] { return host->Picture().Pixel(kSensorBoxCorner.x, kSensorBoxCorner.y) == expected; });
    }
    bool Visible(UINT id) const
    {
        const CWnd* child = host->Page()->GetDlgItem(static_cast<int>(id));
        return child != nullptr && child->IsWindowVisible();
    }
    COLORREF LabelColour(UINT id)
    {
        const CWnd* child = host->Page()->GetDlgItem(static_cast<int>(id));
        return kvtest::ui::Picture(child->GetSafeHwnd()).Pixel(3, 3);
    }

    BYTE m_counter = 0;
    bool m_failed = false;  // as the simulated module reports it after the start-up chain
};

TEST_F(PalomirPage, TheStartUpChainAsksSetConfigurationAndStateEachAfterTheAnswerBefore)
{
    ASSERT_NO_FATAL_FAILURE(LoadAndStart());
    const std::vector<Bytes> expected = {Bytes{0x10, kPc, kModule, 0}, Bytes{0x11, kPc, kModule, 0},
                                         Bytes{8, kPc, kModule}};
    EXPECT_EQ(Requests(), expected);
    // The answered module state (no sensor failure) turns the sensor box green.
    EXPECT_TRUE(pagetest::PumpUntil(
        [&] { return host->Picture().Pixel(kSensorBoxCorner.x, kSensorBoxCorner.y) == kSensorGood; }));
}

TEST_F(PalomirPage, ASilentModuleIsAskedFourTimesHalfASecondApartAndThenAgain)
{
    device->SilenceFor(0x10, 0);
    const Clock::time_point loaded = Clock::now();
    ASSERT_NO_FATAL_FAILURE(Load());
    const Bytes query{0x10, kPc, kModule, 0};
    std::vector<Clock::time_point> arrivals;
    for (size_t n = 1; n <= 5; ++n) {
        ASSERT_TRUE(pagetest::PumpUntil([&] { return CountOf(query) >= n; })) << n;
        arrivals.push_back(Clock::now());
    }
    // An arrival is seen when the test looks, never before it happens: so the fifth query, four
    // half-second waits after the first, is seen no sooner than that after the page was loaded,
    // while a gap between two sightings may shrink on a busy machine.
    const auto span = std::chrono::duration_cast<std::chrono::milliseconds>(arrivals.back() - loaded);
    EXPECT_GE(span.count(), 4 * 400);
    for (size_t i = 1; i < arrivals.size(); ++i) {
        const auto gap = std::chrono::duration_cast<std::chrono::milliseconds>(arrivals[i] - arrivals[i - 1]);
        EXPECT_LE(gap.count(), 1500) << "request " << i + 1;
    }
    EXPECT_EQ(CountOf(Bytes{0x11, kPc, kModule, 0}), 0u) << "the chain waits for the set";
    device->EndSilence();
    EXPECT_TRUE(pagetest::PumpUntil([&] { return CountOf(Bytes{8, kPc, kModule}) == 1; }));
    Settle();
}

TEST_F(PalomirPage, AEBlocksDriveTheBarUnlessTheRotateModeIsCrashAmplification)
{
    ASSERT_NO_FATAL_FAILURE(LoadAndStart());
    struct Step {
        const char* name;
        int rotateMode;  // -1: leave it
        BYTE command;
        BYTE largest;
        int lit;
    } const steps[] = {
        {"AE block with 180", -1, kAEBlock, 180, 30},
        {"AE block with 5", -1, kAEBlock, 5, 0},
        {"AE block with 60", 1, kAEBlock, 60, 10},
        {"crash block ignored in mode 1", -1, kCrashBlock, 180, 10},
        {"mode 2: AE block ignored", 2, kAEBlock, 180, 10},
        {"mode 2: crash block with 72", -1, kCrashBlock, 72, 12},
        {"mode 2: crash block with 255", -1, kCrashBlock, 255, 30},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        if (step.rotateMode >= 0) {
            EXPECT_EQ(host->Send(WM_MODULEACTION, 48, step.rotateMode), 1);
        }
        ASSERT_TRUE(SendBlock(step.command, step.largest));
        ASSERT_TRUE(Flush());
        EXPECT_TRUE(WaitForLevel(step.lit));
    }
    // Mode 2 marks the crash label, the others take the page background.
    EXPECT_EQ(LabelColour(103), kWhite);
    EXPECT_EQ(LabelColour(101), kBackground);
    EXPECT_EQ(LabelColour(102), kBackground);
    EXPECT_EQ(host->Send(WM_MODULEACTION, 48, 1), 1);
    EXPECT_EQ(LabelColour(102), kWhite);
    EXPECT_EQ(LabelColour(103), kBackground);
    // Level 12 of the last crash block but one: segments up to 10 low, 11 and 12 high.
    ASSERT_EQ(host->Send(WM_MODULEACTION, 48, 2), 1);
    ASSERT_TRUE(SendBlock(kCrashBlock, 72));
    ASSERT_TRUE(WaitForLevel(12));
    const platform::ImageData picture = host->Picture();
    EXPECT_EQ(picture.Pixel(SegmentPoint(10).x, SegmentPoint(10).y), kLow);
    EXPECT_EQ(picture.Pixel(SegmentPoint(11).x, SegmentPoint(11).y), kHigh);
}

// The module as the demonstration plays it: its AE level follows the grinding cycle at the rates
// the control gives it (here 10 blocks a second), and the bar with it, from a few segments in the
// air to more than ten at roughing.
class PalomirCycle : public PalomirPage {
protected:
    PalomirCycle()
        : PalomirPage({{kModule, simmodule::kPalomirTypeCode, simmodule::GrindingCycle(simmodule::kPalomirTypeCode)}})
    {
    }
    void PrepareDevice() override
    {
        ChangeState([](simmodule::PalomirState& state) {
            state.aeConfiguration[0][3] = 0x50;
            state.aeConfiguration[0][4] = 0x50;
        });
    }
    bool Lit(const platform::ImageData& picture, int c) const
    {
        return picture.Pixel(SegmentPoint(c).x, SegmentPoint(c).y) != kWhite;
    }
};

TEST_F(PalomirCycle, TheBarFollowsTheGrindingCycle)
{
    using namespace std::chrono_literals;
    ASSERT_NO_FATAL_FAILURE(LoadAndStart());
    EXPECT_TRUE(pagetest::PumpUntil(
        [&] {
            const platform::ImageData picture = host->Picture();
            return Lit(picture, 1) && !Lit(picture, 4);
        },
        20s))
        << "the air";
    EXPECT_TRUE(pagetest::PumpUntil([&] { return Lit(host->Picture(), 12); }, 20s)) << "roughing";
}

TEST_F(PalomirPage, TheSensorBoxTurnsRedWhenTheModuleReportsItsSensorFailed)
{
    ASSERT_NO_FATAL_FAILURE(LoadAndStart());
    ASSERT_TRUE(pagetest::PumpUntil(
        [&] { return host->Picture().Pixel(kSensorBoxCorner.x, kSensorBoxCorner.y) == kSensorGood; }));
    ASSERT_TRUE(sim.SendTelegram(Bytes{8, kModule, 0, 0, 0, 0, 0, 1}));  // bit 0 of state byte 4
    EXPECT_TRUE(pagetest::PumpUntil(
        [&] { return host->Picture().Pixel(kSensorBoxCorner.x, kSensorBoxCorner.y) == kSensorFailed; }));
    const std::string folder = kvtest::BuildPath(KV_PALOMIRVIEW_ARTIFACT_DIR);
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(platform::RenderWindowToPng(host->PageHandle(), folder + "/palomirview.png"));
}

TEST_F(PalomirPage, SmallPagesShowOnlyTheBarCentredWithItsScaleOrFillingThePageWithout)
{
    ASSERT_NO_FATAL_FAILURE(LoadAndStart());
    ASSERT_TRUE(SendBlock(kAEBlock, 6));  // level 1
    ASSERT_TRUE(WaitForLevel(1));
    struct Case {
        int width, height;
        POINT segment1;  // page pixels inside segment 1's fill
        POINT segment2;
        POINT tick;  // the scale's top tick, or a pixel where it is not
        COLORREF tickColour;
        RECT bar;
    } const cases[] = {
        // The 55 x 370 bar at (52, 15): segment 1 filled at (29, 354, 15, 11) of the bar.
        {159,
         400,
         {52 + 29, 15 + 354},
         {52 + 43, 15 + 352},
         {52 + 25, 15 + 5},
         RGB(0, 0, 0),
         {52, 15, 52 + 55, 15 + 370}},
        // The bar without scale at (4, 4), 52 x 392: pitch 12, segment 1 filled at (1, 354, 50, 11).
        {60, 400, {4 + 1, 4 + 354}, {4 + 50, 4 + 352}, {4 + 25, 4 + 8}, kWhite, {4, 4, 4 + 52, 4 + 392}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        host->Page()->MoveWindow(0, 0, c.width, c.height);
        const platform::ImageData picture = host->Picture();
        EXPECT_EQ(picture.Pixel(c.segment1.x, c.segment1.y), kLow);
        EXPECT_EQ(picture.Pixel(c.segment2.x, c.segment2.y), kWhite);
        EXPECT_EQ(picture.Pixel(c.tick.x, c.tick.y), c.tickColour);
        for (UINT id : {101u, 102u, 103u})
            EXPECT_FALSE(Visible(id)) << id;
        // No captions, no sensor box, no set line: only the frame and the bar.
        for (int x = 4; x < c.width - 4; ++x) {
            for (int y = 4; y < c.height - 4; ++y) {
                const bool inBar = x >= c.bar.left && x < c.bar.right && y >= c.bar.top && y < c.bar.bottom;
                if (!inBar && picture.Pixel(x, y) != kBackground) {
                    ADD_FAILURE() << "drawn outside the bar at " << x << "," << y;
                    x = c.width;
                    break;
                }
            }
        }
        const std::string folder = kvtest::BuildPath(KV_PALOMIRVIEW_ARTIFACT_DIR);
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(platform::RenderWindowToPng(host->PageHandle(),
                                                folder + "/palomirview-" + std::to_string(c.width) + "x400.png"));
    }
    host->Page()->MoveWindow(0, 0, 177, 250);
    for (UINT id : {101u, 102u, 103u})
        EXPECT_TRUE(Visible(id)) << id;
}

TEST_F(PalomirPage, OfflineHidesBarAndLabelsAndTheNextLifeSignStartsTheChainAgain)
{
    ASSERT_NO_FATAL_FAILURE(LoadAndStart());
    EXPECT_EQ(host->Send(WM_MODULEOFFLINE), 1);
    EXPECT_FALSE(Visible(100));
    EXPECT_FALSE(Visible(101));
    // The simulated module's keep-alive (once a second) is its life sign.
    ASSERT_TRUE(pagetest::PumpUntil([&] { return CountOf(Bytes{0x10, kPc, kModule, 0}) == 2; }));
    EXPECT_TRUE(Visible(100));
    EXPECT_TRUE(Visible(101));
    EXPECT_TRUE(pagetest::PumpUntil([&] { return CountOf(Bytes{8, kPc, kModule}) == 2; }));
    Settle();
}

// Pixels of the offline text (black on the page's background) in the band of rows it is written in.
std::vector<int> InkColumns(const platform::ImageData& picture, int width, int height)
{
    std::vector<int> columns;
    for (int x = 0; x < width; ++x) {
        for (int y = height / 2 - 10; y < height / 2 + 8; ++y) {
            const COLORREF p = picture.Pixel(x, y);
            if (GetRValue(p) < 80 && GetGValue(p) < 80 && GetBValue(p) < 80) {
                columns.push_back(x);
                break;
            }
        }
    }
    return columns;
}

TEST_F(PalomirPage, TheOfflineTextStaysWholeInsideTheFrameOfANarrowPage)
{
    ASSERT_NO_FATAL_FAILURE(LoadAndStart());
    sim.MuteDevices(true);  // no life sign brings the page back online while it is looked at
    EXPECT_EQ(host->Send(WM_MODULEOFFLINE), 1);
    const int widths[] = {177, 160};
    for (const int width : widths) {
        SCOPED_TRACE(width);
        host->Page()->MoveWindow(0, 0, width, 250);
        const platform::ImageData picture = host->Picture();
        const std::vector<int> ink = InkColumns(picture, width, 250);
        ASSERT_GT(ink.size(), 40u) << "the text is written";
        EXPECT_GE(ink.front(), 6) << "it starts inside the frame";
        EXPECT_LT(ink.back(), width - 4) << "it ends inside the frame";
        const std::string folder = kvtest::BuildPath(KV_PALOMIRVIEW_ARTIFACT_DIR);
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(platform::RenderWindowToPng(host->PageHandle(),
                                                folder + "/palomirview-offline-" + std::to_string(width) + "x250.png"));
    }
    sim.MuteDevices(false);
}

}  // namespace
