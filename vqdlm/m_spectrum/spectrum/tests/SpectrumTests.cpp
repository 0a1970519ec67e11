// The spectrum page (Spectrum, spectrum.so) loaded by the control's page host against the simulated
// hydro balancer over a real TCP channel of the device communication library: the query cycle, the
// speed dialog stepped by the module's soft keys, the sweep from the minimum to the stop speed and
// the module-state command that ends it, the amplitude top, set changes that end a sweep or not, the
// closing set write (only once the module's set was received), printing to an image printer, and
// every receive slot given back.
#include "SimMechBal.h"
#include "SimModule.h"

#include "platform/testing/TestTree.h"
#include "platform/testing/ui/UiTestKit.h"
#include "platform/ui/DeviceContext.h"
#include "platform/ui/Printing.h"
#include "platform/ui/UiServices.h"
#include "vqdlm/testing/SimPageFixture.h"
#include "vqlib/vqbas/PageMessages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace SpectrumTests {

namespace {

[[maybe_unused]] const bool g_application = kvtest::ui::UseApplication("spectrum_tests");

using simmodule::Bytes;
using namespace std::chrono_literals;

constexpr BYTE kModule = 6;
constexpr BYTE kPc = 100;
constexpr COLORREF kCurve = RGB(0, 64, 128);
constexpr WPARAM kStepUp = 64;
constexpr WPARAM kStepDown = 79;
constexpr WPARAM kNextRow = 80;
const Bytes kLeave{8, kPc, kModule, 1, 0};
// The page at 600 x 500: the graph at (30, 140), 540 x 330.
constexpr int kPageWidth = 600;
constexpr int kPageHeight = 500;
const RECT kGraph{30, 140, 570, 470};

class SpeedSweepPage : public pagetest::CSimPageFixture<simmodule::CSimMechBal> {
protected:
    SpeedSweepPage() : CSimPageFixture(kModule, simmodule::kHydroBalTypeCode, "spectrum.dll") {}

    void PrepareDevice() override { device->SetState(1, 0, 0, 0); }

    size_t CountOf(const Bytes& request) const
    {
        return sim.CountReceived([&](const Bytes& t) { return t == request; });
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
    // Pumps until `condition` holds, with the module's keep-alive once a second (a link without one
    // for 5 s is closed, and this simulation sends none of its own).
    bool PumpAlive(const std::function<bool()>& condition, std::chrono::milliseconds bound)
    {
        auto next = std::chrono::steady_clock::now();
        return pagetest::PumpUntil(
            [&] {
                if (std::chrono::steady_clock::now() >= next) {
                    sim.SendTelegram(Bytes{4, kModule, 0});
                    next += 1s;
                }
                return condition();
            },
            bound);
    }
    // The speeds of the 23-byte set writes so far.
    std::vector<int> WrittenSpeeds() const
    {
        std::vector<int> speeds;
        for (const Bytes& t : Requests()) {
            if (t[0] == 16 && t.size() == 3 + 23 && t[3] == 0)
                speeds.push_back(t[6] | t[7] << 8);
        }
        return speeds;
    }
    std::vector<WPARAM> KeyFlags() const
    {
        std::vector<WPARAM> flags;
        for (const pagetest::ParentMessage& m : host->ParentMessages()) {
            if (m.message == WM_ENABLEBUTTONS)
                flags.push_back(m.wParam);
        }
        return flags;
    }
    // Loads the page; the module's state telegram brings it online and the query cycle runs to its
    // amplitude.
    void LoadAndQuery()
    {
        ASSERT_NO_FATAL_FAILURE(Load());
        pagetest::Pump();  // WM_INITWINDOW: the page registers for the module's telegrams
        ASSERT_TRUE(device->SendState(kPc));
        ASSERT_TRUE(pagetest::PumpUntil([&] { return CountOf(Bytes{29, kPc, kModule}) >= 1; }));
        Settle();
    }
    // The module enters its spectrum mode (its own start key) and reports it.
    void EnterSpectrumMode()
    {
        device->SetState(8, 0, 0, 0);
        ASSERT_TRUE(device->SendState(kPc));
        ASSERT_TRUE(pagetest::PumpUntil([&] { return !WrittenSpeeds().empty(); }));
    }
    void LeaveSpectrumMode()
    {
        device->SetState(1, 0, 0, 0);
        ASSERT_TRUE(device->SendState(kPc));
    }
    // Waits until the page took everything sent so far: the keys-locked bit that follows posts 128.
    void Flush()
    {
        const size_t before = KeyFlags().size();
        ASSERT_TRUE(device->SetBusy(true, kPc));
        ASSERT_TRUE(pagetest::PumpUntil([&] { return KeyFlags().size() > before && KeyFlags().back() == 128; }));
        ASSERT_TRUE(device->SetBusy(false, kPc));
    }
    // The number of pixels in the curve's colour on row `row` of the graph.
    int CurvePixels(int row)
    {
        const platform::ImageData picture = host->Picture();
        int count = 0;
        for (int x = kGraph.left + 7; x < kGraph.right; ++x)
            count += picture.Pixel(x, kGraph.top + row) == kCurve ? 1 : 0;
        return count;
    }
    // The speed label of row 0 (start) or 1 (stop) in the page's dialog.
    CWnd* SpeedLabel(int row) const
    {
        for (CWnd* child = host->Page()->GetWindow(GW_CHILD); child != nullptr; child = child->GetNextWindow()) {
            if (CWnd* label = child->GetDlgItem(row == 0 ? 3007 : 3008))
                return label;
        }
        return nullptr;
    }
    // The text of the speed label of row 0 (start) or 1 (stop) in the page's dialog.
    CString SpeedText(int row) const
    {
        for (CWnd* child = host->Page()->GetWindow(GW_CHILD); child != nullptr; child = child->GetNextWindow()) {
            if (CWnd* label = child->GetDlgItem(row == 0 ? 3007 : 3008)) {
                CString text;
                label->GetWindowText(text);
                return text;
            }
        }
        return "<none>";
    }
};

TEST_F(SpeedSweepPage, AModuleTelegramBringsItOnlineAndTheQueryCycleReadsSetsAndOneAmplitude)
{
    ASSERT_NO_FATAL_FAILURE(Load());
    pagetest::Pump();
    EXPECT_TRUE(Requests().empty()) << "attaching sends nothing";
    ASSERT_TRUE(device->SendState(kPc));
    ASSERT_TRUE(pagetest::PumpUntil([&] { return CountOf(Bytes{29, kPc, kModule}) >= 1; }));
    Settle();
    const std::vector<Bytes> expected = {Bytes{8, kPc, kModule}, Bytes{16, kPc, kModule, 125},
                                         Bytes{16, kPc, kModule, 0}, Bytes{16, kPc, kModule, 127},
                                         Bytes{29, kPc, kModule}};
    EXPECT_EQ(pagetest::WithoutRepeats(Requests()), expected);
    const size_t count = Requests().size();
    kvtest::ui::PumpFor(350ms);  // three query periods
    EXPECT_EQ(Requests().size(), count) << "the cycle ends with the amplitude";
    const std::vector<WPARAM> flags = KeyFlags();
    ASSERT_GE(flags.size(), 2u);
    EXPECT_EQ(flags.front(), 128u) << "created offline";
    EXPECT_EQ(flags.back(), 255u);
    // The maximum set (12000) and the minimum (450) set the spin ranges: start 0..10000, stop
    // 2000..12000 at 5000.
    EXPECT_EQ(SpeedText(0), "0");
    EXPECT_EQ(SpeedText(1), "5000");
    for (int row : {0, 1}) {
        CWnd* label = SpeedLabel(row);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(kvtest::ui::Picture(label->GetSafeHwnd()).Pixel(1, 1), RGB(255, 255, 255)) << "value labels on white";
    }
}

TEST_F(SpeedSweepPage, TheSoftKeysStepTheSelectedSpeedKeepingAGapOf2000)
{
    ASSERT_NO_FATAL_FAILURE(LoadAndQuery());
    struct Step {
        WPARAM key;
        const char* start;
        const char* stop;
    } const steps[] = {
        {kStepUp, "1000", "5000"}, {kNextRow, "1000", "5000"}, {kStepDown, "1000", "4000"}, {kNextRow, "1000", "4000"},
        {kStepUp, "2000", "4000"}, {kStepUp, "3000", "5000"},  {kNextRow, "3000", "5000"},  {kStepDown, "2000", "4000"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << step.key << " to " << step.start << "/" << step.stop);
        EXPECT_EQ(host->Send(WM_GRAPHNAVIGATE, step.key), 1);
        EXPECT_TRUE(pagetest::PumpUntil([&] { return SpeedText(0) == step.start && SpeedText(1) == step.stop; }))
            << SpeedText(0).GetString() << "/" << SpeedText(1).GetString();
    }
}

TEST_F(SpeedSweepPage, TheSweepWritesEveryFifthSpeedFromTheMinimumToTheStopThenAsksTheModuleToLeave)
{
    ASSERT_NO_FATAL_FAILURE(LoadAndQuery());
    // The stop down to its lowest, 2000 (the minimum 450 + 2000, in thousands).
    EXPECT_EQ(host->Send(WM_GRAPHNAVIGATE, kNextRow), 1);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(host->Send(WM_GRAPHNAVIGATE, kStepDown), 1);
    ASSERT_TRUE(pagetest::PumpUntil([&] { return SpeedText(1) == "2000"; }));
    device->SetSilentOn(8, -1);  // the module stays in its spectrum mode
    ASSERT_NO_FATAL_FAILURE(EnterSpectrumMode());
    EXPECT_EQ(KeyFlags().back(), 192u);
    ASSERT_TRUE(PumpAlive([&] { return CountOf(kLeave) >= 1; }, 40s));
    std::vector<int> expected;
    for (int speed = 450; speed <= 2000; speed += 5)
        expected.push_back(speed);
    const std::vector<int> written = WrittenSpeeds();
    std::string gaps;
    for (size_t i = 1; i < written.size(); ++i) {
        if (written[i] != written[i - 1] + 5)
            gaps += std::to_string(written[i - 1]) + "->" + std::to_string(written[i]) + " ";
    }
    EXPECT_EQ(written, expected) << written.size() << " written, the last " << written.back() << " gaps " << gaps;
    // Every tick (25 ms) until the module reports another state, not in a burst: from one
    // request, eight more take eight ticks. The ticks keep their schedule, so a first one seen
    // late (a loaded machine) shortens the span by its delay: half of it is left as margin.
    const size_t before = CountOf(kLeave);
    ASSERT_TRUE(pagetest::PumpUntil([&] { return CountOf(kLeave) >= before + 1; }));
    const size_t first = CountOf(kLeave);
    const auto from = std::chrono::steady_clock::now();
    ASSERT_TRUE(pagetest::PumpUntil([&] { return CountOf(kLeave) >= first + 8; }));
    EXPECT_GE(std::chrono::steady_clock::now() - from, 100ms);
    ASSERT_NO_FATAL_FAILURE(LeaveSpectrumMode());
    ASSERT_TRUE(pagetest::PumpUntil([&] { return KeyFlags().back() == 255u; }));
    const size_t after = CountOf(kLeave);
    kvtest::ui::PumpFor(150ms);
    EXPECT_EQ(CountOf(kLeave), after);
    EXPECT_EQ(WrittenSpeeds(), expected);
}

TEST_F(SpeedSweepPage, AnAmplitudeAboveTheTopRaisesItToTheNextHundredOneEqualToItDoesNot)
{
    ASSERT_NO_FATAL_FAILURE(LoadAndQuery());
    host->Page()->MoveWindow(0, 0, kPageWidth, kPageHeight);
    ASSERT_NO_FATAL_FAILURE(EnterSpectrumMode());
    // H = 330: amplitude a on top T is drawn at row trunc(322 - a x 323 / T).
    const auto amplitude = [&](int value) {
        ASSERT_TRUE(
            sim.SendTelegram(Bytes{29, kModule, 0, static_cast<BYTE>(value & 0xFF), static_cast<BYTE>(value >> 8)}));
    };
    // A stretch of 50 on the top 100 (100, equal to the top, leaves it), then 250.
    amplitude(100);
    amplitude(50);
    ASSERT_TRUE(PumpAlive([&] { return CurvePixels(160) >= 5; }, 15s)) << "50 on the top 100";
    amplitude(250);
    ASSERT_TRUE(PumpAlive([&] { return CurvePixels(52) >= 5; }, 15s)) << "250 on the top 300";
    EXPECT_GE(CurvePixels(268), 5) << "50 on the top 300, redrawn";
    EXPECT_LE(CurvePixels(160), 1) << "at most the rise from 50 to 250 crosses the old row";
    const std::string folder = kvtest::BuildPath(KV_SPECTRUM_ARTIFACT_DIR);
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(platform::RenderWindowToPng(host->PageHandle(), folder + "/spectrum.png"));
    ASSERT_NO_FATAL_FAILURE(LeaveSpectrumMode());
}

TEST_F(SpeedSweepPage, ASetChangeEndsTheSweepUnlessItIsInBytes2To4OrCarries0xFF)
{
    ASSERT_NO_FATAL_FAILURE(LoadAndQuery());
    const Bytes saved = device->Row(16, 0);  // the set the page received
    ASSERT_GE(saved.size(), 23u) << "the set byte and the 22 bytes the page keeps";
    ASSERT_NO_FATAL_FAILURE(EnterSpectrumMode());
    // A set indication with one byte changed; the leave command it may cause is sent while the
    // page handles it, before the page takes the telegram after it.
    const auto indicate = [&](size_t byte, BYTE value) {
        Bytes indication{16, kModule, 0};
        std::copy(saved.begin(), saved.end(), std::back_inserter(indication));
        indication[3 + byte] = value;
        ASSERT_TRUE(sim.SendTelegram(indication));
        ASSERT_NO_FATAL_FAILURE(Flush());
    };
    const size_t before = CountOf(kLeave);
    struct Case {
        const char* name;
        size_t byte;
        BYTE value;
    } const keeping[] = {{"byte 2", 2, 0x77}, {"byte 3", 3, 0x77}, {"byte 4", 4, 0x77}, {"0xFF in byte 9", 9, 0xFF}};
    for (const Case& c : keeping) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(indicate(c.byte, c.value));
    }
    ASSERT_NO_FATAL_FAILURE(indicate(9, 0x77));
    ASSERT_TRUE(pagetest::PumpUntil([&] { return CountOf(kLeave) > before; }));
    Settle();
    EXPECT_EQ(CountOf(kLeave), before + 1) << "only the change of byte 9 ends the sweep";
}

TEST_F(SpeedSweepPage, ThePauseBitHoldsTheSweepAndItsEndLetsItGoOn)
{
    ASSERT_NO_FATAL_FAILURE(LoadAndQuery());
    ASSERT_NO_FATAL_FAILURE(EnterSpectrumMode());
    ASSERT_TRUE(pagetest::PumpUntil([&] { return WrittenSpeeds().size() >= 4; }));
    ASSERT_TRUE(device->SetPaused(true, kPc));
    ASSERT_NO_FATAL_FAILURE(Flush());
    Settle();
    const size_t paused = WrittenSpeeds().size();
    kvtest::ui::PumpFor(200ms);  // eight step ticks
    Settle();
    EXPECT_EQ(WrittenSpeeds().size(), paused) << "no speed written while paused";
    ASSERT_TRUE(device->SetPaused(false, kPc));
    EXPECT_TRUE(pagetest::PumpUntil([&] { return WrittenSpeeds().size() >= paused + 3; })) << "the sweep goes on";
    // The step the pause interrupted is written again (its amplitude was not taken); no step is lost.
    const std::vector<int> speeds = WrittenSpeeds();
    int repeats = 0;
    for (size_t i = 1; i < speeds.size(); ++i) {
        repeats += speeds[i] == speeds[i - 1] ? 1 : 0;
        EXPECT_TRUE(speeds[i] == speeds[i - 1] || speeds[i] == speeds[i - 1] + 5)
            << speeds[i - 1] << " then " << speeds[i];
    }
    EXPECT_LE(repeats, 1);
    ASSERT_NO_FATAL_FAILURE(LeaveSpectrumMode());
}

TEST_F(SpeedSweepPage, WhileTheModuleLocksItsKeysThePageKeepsItsFlagsAndPostsThemOnUnlocking)
{
    ASSERT_NO_FATAL_FAILURE(LoadAndQuery());
    ASSERT_TRUE(device->SetBusy(true, kPc));
    ASSERT_TRUE(pagetest::PumpUntil([&] { return KeyFlags().back() == 128u; }));
    const size_t locked = KeyFlags().size();
    ASSERT_NO_FATAL_FAILURE(EnterSpectrumMode());  // the state telegram keeps the keys locked
    Settle();
    for (size_t i = locked; i < KeyFlags().size(); ++i)
        EXPECT_EQ(KeyFlags()[i], 128u) << "no 192 while locked";
    ASSERT_TRUE(device->SetBusy(false, kPc));
    EXPECT_TRUE(pagetest::PumpUntil([&] { return KeyFlags().back() == 192u; })) << "the sweep's flags on unlocking";
    ASSERT_NO_FATAL_FAILURE(LeaveSpectrumMode());
    EXPECT_TRUE(pagetest::PumpUntil([&] { return KeyFlags().back() == 255u; }));
}

TEST_F(SpeedSweepPage, ClosingWritesTheSetBackOnlyOnceItWasReceived)
{
    const auto setWrites = [&] {
        std::vector<Bytes> writes;
        for (const Bytes& t : Requests()) {
            if (t[0] == 16 && t.size() == 3 + 23)
                writes.push_back(Bytes(t.begin() + 3, t.end()));
        }
        return writes;
    };
    ASSERT_NO_FATAL_FAILURE(Load());
    pagetest::Pump();
    host->DeleteView();
    pagetest::Pump();
    Settle();
    EXPECT_TRUE(setWrites().empty()) << "no set was received: 23 zero bytes must not become the current set";

    ASSERT_NO_FATAL_FAILURE(LoadAndQuery());
    const Bytes received = device->Row(16, 0);
    host->DeleteView();
    ASSERT_TRUE(pagetest::PumpUntil([&] { return !setWrites().empty(); }));
    Settle();
    // The page writes back the 23 bytes it keeps (set byte first) of the longer hydro set.
    ASSERT_GE(received.size(), 23u);
    for (const Bytes& write : setWrites())
        EXPECT_EQ(write, Bytes(received.begin(), received.begin() + 23));
}

TEST_F(SpeedSweepPage, PrintingDrawsTheAxesAndTheCurveInItsColourOnAColourPrinter)
{
    ASSERT_NO_FATAL_FAILURE(LoadAndQuery());
    ASSERT_NO_FATAL_FAILURE(EnterSpectrumMode());
    ASSERT_TRUE(pagetest::PumpUntil([&] { return WrittenSpeeds().size() >= 6; }, 10s));
    ASSERT_NO_FATAL_FAILURE(LeaveSpectrumMode());
    Settle();
    struct Case {
        int colors;
        COLORREF curve;
    } const cases[] = {{256, kCurve}, {2, RGB(0, 0, 0)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colors);
        const HDC printer = platform::CreateImagePrinterDC(1000, 800, 100, c.colors);
        ASSERT_NE(printer, nullptr);
        EXPECT_EQ(host->Send(WM_PRINTVIEW, reinterpret_cast<WPARAM>(printer)), 1);
        // 8-point font at 100 dpi: e = 11; the graph from (7 cw, 66) to (1000 - 4 cw, 789).
        int curvePixels = 0;
        int axisPixels = 0;
        for (int y = 66; y < 789; y += 3) {
            for (int x = 0; x < 1000; x += 1) {
                const COLORREF p = ::GetPixel(printer, x, y);
                curvePixels += p == kCurve ? 1 : 0;
                axisPixels += p == RGB(0, 0, 0) ? 1 : 0;
            }
        }
        EXPECT_EQ(curvePixels > 0, c.curve == kCurve);
        EXPECT_GT(axisPixels, 200) << "the axes, 5 pixels wide";
        ::DeleteDC(printer);
    }
}

}  // namespace

}  // namespace SpectrumTests
