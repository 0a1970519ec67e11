// The envelope view against a module played over loopback TCP (the simulated bus module answers
// nothing on its own; each test sends the module's telegrams itself): the envelope correction
// block, the envelope each sample brings (a table of flags and bounds), partial groups, telegrams
// before the view is configured, the band in its colour in the picture, and every receive slot
// given back.
#include "vqdlm/m_exev/envview1/AEWindow.h"
#include "vqdll/devlink/delivery/ReceiveSlot.h"
#include "vqlib/vqbas/PageMessages.h"
#include "vqlib/vqgui/timegraph/GraphMessages.h"

#include "SimModule.h"

#include "platform/testing/ui/UiTestKit.h"
#include "platform/ui/UserApi.h"
#include "vqdll/devlink/Devlink.h"
#include "vqdlm/testing/EmitPageFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

using EnvView1::CAEWindow;

namespace {

// Initialised at namespace scope for its side effect, before main starts running tests; the value
// itself is not read.
[[maybe_unused]] const bool g_application = kvtest::ui::UseApplication("envview1_tests");

// Plays the module's side by hand. SetUp creates the page, Start leads it through the start-up
// dialogue, and Samples then feeds it envelope frames. A test that needs a configured view has to
// call Start before Samples.
class EnvelopeView : public pagetest::CEmitPageFixture<CAEWindow> {
protected:
    void SetUp() override
    {
        // A fatal assertion returns only from the function it stands in, so the wrapper is needed
        // to stop here when the base's SetUp has failed.
        ASSERT_NO_FATAL_FAILURE(CEmitPageFixture::SetUp());
        ASSERT_NO_FATAL_FAILURE(CreatePage(600, 320));
    }
    static Bytes Set(BYTE subCode)
    {
        Bytes data(19, 0);
        data[0] = subCode;
        data[1] = 2;   // set number
        data[3] = 10;  // measurement time
        return data;
    }
    // Walks the start-up chain one step at a time: each answer is sent only after the page's
    // request for it has arrived. The first number awaited is the telegram type, which the answer
    // repeats; for type 16 the second is the sub-code of the wanted set.
    void Start()
    {
        page->PostMessage(WM_INITWINDOW, kModule, 0);
        page->PostMessage(WM_CONFIGWINDOW, 0, 0x100);
        kvtest::ui::Pump();
        ASSERT_TRUE(AwaitRequests({8}));
        Module(8, Status(2));
        ASSERT_TRUE(AwaitRequests({17, 0}));
        Bytes configuration(12, 0);
        // Data byte 7 is what ApplyDataRates reads as slot byte 13.
        configuration[7] = 0xB0;  // 1000 samples a second
        Module(17, configuration);
        ASSERT_TRUE(AwaitRequests({16, 125}));
        Module(16, Set(125));
        ASSERT_TRUE(AwaitRequests({16, 127}));
        Module(16, Set(127));
        ASSERT_TRUE(AwaitRequests({16, 0}));
        Module(16, Set(0));
        // State 5 is reached after the last set has been taken; samples sent by the tests come
        // after this point.
        ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return page->GetStartupState() == 5; }));
    }
    // Builds a type 31 (0x1F) frame: the sample counter in two bytes, low byte first, then four
    // bytes per group. extraBytes appends that many filler bytes of value 7 to make an incomplete
    // last group.
    void Samples(int counter, const std::vector<std::array<BYTE, 4>>& groups, size_t extraBytes = 0)
    {
        Bytes data{static_cast<BYTE>(counter & 0xFF), static_cast<BYTE>(counter >> 8)};
        for (const auto& g : groups)
            data.insert(data.end(), g.begin(), g.end());
        data.insert(data.end(), extraBytes, 7);
        Module(31, data);
    }
};

// The markers are passed in reverse, 350 before 120, and must come out ordered. The first sample
// is at 0, so nothing is added: 120 is 78 00 00 00 and 350 is 5E 01 00 00.
TEST_F(EnvelopeView, CorrectionOfTheAcceptedInterval)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    Samples(0, {{100, 50, 150, 0x20}, {100, 50, 150, 0x20}});
    // The block depends on the graph's first sample, so both samples must have arrived before the
    // correction is sent.
    ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return page->GetGraph().GetSampleCount(1) == 2; }));
    ASSERT_EQ(page->GetGraph().GetSample(1, 0).x, 0);
    page->SendMessage(WM_ENVELOPECORRECT, 350, 120);
    EXPECT_TRUE(AwaitRequests({8, 0x01, 0x01, 0x78, 0x00, 0x00, 0x00, 0x5E, 0x01, 0x00, 0x00}));
}

// One group as sent (value, lower, upper, flags) and the bounds expected in the graph; -1 in both
// means that the sample has no band.
struct EnvelopeCase {
    const char* name;
    std::array<BYTE, 4> group;
    int lower;
    int upper;
};

class EnvelopeViewSamples : public EnvelopeView, public ::testing::WithParamInterface<EnvelopeCase> {};

TEST_P(EnvelopeViewSamples, EnvelopeOfEachSample)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    Samples(0, {GetParam().group});
    CAEGraph& graph = page->GetGraph();
    ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return graph.GetSampleCount(1) == 1; }));
    EXPECT_EQ(graph.m_envelope.m_lowerPoint.GetTail().y, GetParam().lower);
    EXPECT_EQ(graph.m_envelope.m_upperPoint.GetTail().y, GetParam().upper);
}

// Bounds 0 and 0 count as a band only with flag 0x20, while a lower bound above the upper gives
// none even with that flag. Ordinary bounds need no flag.
const EnvelopeCase kEnvelopeCases[] = {
    {"NoFlagZeroZeroHasNoBand", {90, 0, 0, 0x00}, -1, -1},
    {"KnownZeroZeroIsABandOfHeightZero", {90, 0, 0, 0x20}, 0, 0},
    {"LowerAboveUpperHasNone", {90, 80, 60, 0x20}, -1, -1},
    {"Band", {90, 60, 80, 0x00}, 60, 80},
};

// The case name becomes part of the test's name, so it may hold only letters and digits, and no
// two may be equal.
INSTANTIATE_TEST_SUITE_P(Cases, EnvelopeViewSamples, ::testing::ValuesIn(kEnvelopeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The first frame carries 2 * 4 + 3 = 11 bytes after the counter, and 11 / 4 leaves two groups.
// The final count of 3 shows that the remainder was neither drawn nor counted.
TEST_F(EnvelopeView, PartialLastGroupIsDropped)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    Samples(0, {{90, 60, 80, 0}, {91, 60, 80, 0}}, 3);
    Samples(2, {{92, 60, 80, 0}});  // two groups counted before: no gap
    ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return page->GetGraph().GetSampleCount(1) == 3; }));
    EXPECT_EQ(page->GetGraph().GetSampleCounter(1), 3u);
}

// Start is not used: WM_CONFIGWINDOW is left out on purpose, so the page knows its module but has
// no view. The status must then set the online switch and leave the start-up state at 0.
TEST_F(EnvelopeView, StatusBeforeTheViewIsConfiguredOnlyBringsItOnline)
{
    page->PostMessage(WM_INITWINDOW, kModule, 0);
    kvtest::ui::Pump();
    EXPECT_EQ(page->IsOnline(), 0);
    Module(8, Status(2, 1));
    ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return page->IsOnline() == 1; }));
    Module(4, {0, 0, 0, 0, 0});
    ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return GetWorkload() == 0.0; }));
    EXPECT_EQ(page->GetStartupState(), 0);  // the status was not taken
}

TEST_F(EnvelopeView, BandInTheEnvelopeColour)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    // 200 samples reach beyond sample 150, whose column is probed below.
    std::vector<std::array<BYTE, 4>> groups(200, {100, 50, 150, 0x00});
    Samples(0, groups);
    CAEGraph& graph = page->GetGraph();
    ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return graph.GetSampleCount(1) == 200; }));
    CRect client;
    graph.GetClientRect(&client);
    // At 1000/s sample 150 lies near window column 21 + 150 * (W - 65) / 10000; value 130 above the curve.
    const int x = 10 + 21 + static_cast<int>(150 * (client.Width() - 65) / 10000.0);
    // The plot is 73 pixels lower than the client area and spans 201 values. With h = 201, value
    // 130 lies 71 pixels below the plot's top, so y is 10 + 29 + 71 = 110.
    const int h = client.Height() - 73;
    const int y = 10 + 29 + static_cast<int>(h - 130.0 * h / 201);
    EXPECT_TRUE(
        kvtest::ui::PumpUntil([&] { return kvtest::ui::Picture(page->GetSafeHwnd()).Pixel(x, y) == RGB(0, 64, 128); }));
}

}  // namespace
