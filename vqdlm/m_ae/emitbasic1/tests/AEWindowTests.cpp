// The time-graph page against a module played over loopback TCP (the simulated bus module,
// answering nothing on its own; each test sends the module's telegrams itself): the start-up
// request chain and its 200 ms repetition, the sample counter's gaps and wrap, the channel set's
// curves, limits and rates from the set and configuration answers, the follow-window time scale,
// short sample telegrams, and every receive slot given back.
#include "vqdlm/m_ae/emitbasic1/AEWindow.h"
#include "vqdll/devlink/delivery/ReceiveSlot.h"
#include "vqlib/vqbas/PageMessages.h"

#include "SimModule.h"

#include "platform/testing/Bounds.h"
#include "platform/testing/loop/MessageLoop.h"
#include "platform/testing/ui/UiTestKit.h"
#include "platform/ui/UserApi.h"
#include "vqdll/devlink/Devlink.h"
#include "vqdlm/testing/ForegroundCockpit.h"
#include "vqdlm/testing/EmitPageFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using EmitBasic1::CAEWindow;

namespace {

[[maybe_unused]] const bool g_application = kvtest::ui::UseApplication("emitbasic1_tests");

class TimeGraphPage : public pagetest::CEmitPageFixture<CAEWindow> {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CEmitPageFixture::SetUp());
        ASSERT_NO_FATAL_FAILURE(CreatePage(290, 210));
    }

    void Attach(unsigned configWord)
    {
        page->PostMessage(WM_INITWINDOW, kModule, 0);
        page->PostMessage(WM_CONFIGWINDOW, 0, static_cast<LPARAM>(configWord));
        kvtest::ui::Pump();
    }

    static Bytes Configuration(BYTE ae, BYTE crash, BYTE voltage)
    {
        Bytes data(12, 0);
        data[4] = ae;  // slot byte 10
        data[5] = crash;
        data[6] = voltage;
        return data;
    }
    // A set answer: sub-code, then 18 set bytes (slot bytes 7..24).
    static Bytes Set(BYTE subCode, BYTE measuringTime = 10, BYTE limit1 = 100, BYTE limit2 = 100)
    {
        Bytes data(19, 0);
        data[0] = subCode;
        data[1] = 3;              // set number (slot byte 7)
        data[3] = measuringTime;  // slot byte 9
        data[9] = limit1;         // slot byte 15
        data[10] = limit2;        // slot byte 16
        data[11] = data[12] = 100;
        data[15] = data[18] = 100;
        return data;
    }
    // Runs the whole start-up chain with the given rate bytes; the page then draws samples.
    void Start(unsigned configWord, BYTE rate = 0xB0, BYTE measuringTime = 10)
    {
        Attach(configWord);
        ASSERT_TRUE(AwaitRequests({8}, 1));
        Module(8, Status(2));
        ASSERT_TRUE(AwaitRequests({17, 0}, 1));
        Module(17, Configuration(rate, rate, rate));
        ASSERT_TRUE(AwaitRequests({16, 125}, 1));
        Module(16, Set(125));
        ASSERT_TRUE(AwaitRequests({16, 127}, 1));
        Module(16, Set(127));
        ASSERT_TRUE(AwaitRequests({16, 0}, 1));
        Module(16, Set(0, measuringTime));
        ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return page->GetStartupState() == 5; }));
    }
    void Samples(BYTE command, int counter, const Bytes& values)
    {
        Bytes data{static_cast<BYTE>(counter & 0xFF), static_cast<BYTE>(counter >> 8)};
        data.insert(data.end(), values.begin(), values.end());
        Module(command, data);
    }
};

TEST_F(TimeGraphPage, StartupChainRepeatsEachRequestUntilAnswered)
{
    Attach(0x100);
    ASSERT_TRUE(AwaitRequests({8}, 1));  // at the attach
    // Any telegram of the module brings the page online; from then on the pending request goes
    // out again every 200 ms until it is answered.
    Module(4, {0, 0, 0, 0, 0});
    ASSERT_TRUE(AwaitRequests({8}, 4));
    Module(8, Status(2));
    ASSERT_TRUE(AwaitRequests({17, 0}, 2));
    Module(17, Configuration(0xB0, 0xB0, 0xB0));
    ASSERT_TRUE(AwaitRequests({16, 125}, 2));
    Module(16, Set(125));
    ASSERT_TRUE(AwaitRequests({16, 127}, 1));
    Module(16, Set(127));
    ASSERT_TRUE(AwaitRequests({16, 0}, 1));
    Module(16, Set(0));
    ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return page->GetStartupState() == 5; }));
    // The distinct requests came in chain order.
    std::vector<Bytes> order;
    for (const Bytes& r : Requests()) {
        if (order.empty() || order.back() != r)
            order.push_back(r);
    }
    const std::vector<Bytes> chain = {{8}, {17, 0}, {16, 125}, {16, 127}, {16, 0}};
    EXPECT_EQ(order, chain);
}

TEST_F(TimeGraphPage, SamplesBeforeTheViewIsConfiguredAreNotDrawn)
{
    page->PostMessage(WM_INITWINDOW, kModule, 0);
    kvtest::ui::Pump();
    Samples(28, 0, {10, 20, 30});
    ASSERT_TRUE(AwaitRequests({8}, 2));  // the telegram brought the page online
    EXPECT_EQ(page->GetGraph().GetSampleCounter(1), 0u);
}

TEST_F(TimeGraphPage, CounterWrapIsNoGap)
{
    Start(0x100);
    CAEGraph& graph = page->GetGraph();
    Samples(28, 59998, {1, 2, 3, 4});
    Samples(28, 2, {5});
    ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return graph.GetSampleCount(1) == 5; }));
    EXPECT_EQ(graph.GetSampleCounter(1), 5u);
    EXPECT_EQ(graph.GetSample(1, 4), CPoint(4, 5));
}

TEST_F(TimeGraphPage, MissingSamplesAreSkipped)
{
    Start(0x100);
    CAEGraph& graph = page->GetGraph();
    Samples(28, 100, Bytes(10, 7));  // the first counter is taken as it is
    Samples(28, 115, {9});
    ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return graph.GetSampleCount(1) == 11; }));
    // 100 + 10 samples end at 109, the telegram of counter 115 comes 5 samples later: its sample
    // is drawn, then the curve moves on by the 5 missing ones.
    EXPECT_EQ(graph.GetSample(1, 10), CPoint(10, 9));
    EXPECT_EQ(graph.GetSampleCounter(1), 10u + 1u + 5u);
}

TEST_F(TimeGraphPage, ChannelSetCrashAndVoltage)
{
    Start(0x600);
    CAEGraph& graph = page->GetGraph();
    EXPECT_EQ(graph.GetCurveCount(), 2);
    EXPECT_TRUE(graph.IsLimitShown(5));
    EXPECT_TRUE(graph.IsLimitShown(6));
    EXPECT_FALSE(graph.IsLimitShown(1));
    Samples(28, 0, {11, 11});
    Samples(29, 0, {22, 22, 22});
    Samples(30, 0, {33});
    ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return graph.GetSampleCount(2) == 1; }));
    EXPECT_EQ(graph.GetSampleCount(1), 3u);
    EXPECT_EQ(graph.GetSample(1, 0).y, 22);
    EXPECT_EQ(graph.GetSample(2, 0).y, 33);
}

TEST_F(TimeGraphPage, LimitBytesOfTheCurrentSet)
{
    Start(0x100);
    CAEGraph& graph = page->GetGraph();
    Module(16, Set(0, 10, 50, 100));
    ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return graph.GetLimitValue(1) == 100; }));
    EXPECT_EQ(graph.GetLimitValue(2), 0);  // 100 leaves the line
    EXPECT_EQ(graph.GetSetNumber(), 3);
}

TEST_F(TimeGraphPage, RateBytes)
{
    Start(0x100, 0x5A);
    EXPECT_DOUBLE_EQ(page->GetGraph().GetRate(1), 10.0);
    Module(17, Configuration(0x0F, 0, 0));
    ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return page->GetGraph().GetRate(1) == 0.5; }));
}

TEST_F(TimeGraphPage, FollowWindowDoublesTheTimeScaleThenScrolls)
{
    Start(0x100 | (4095u << 16), 0x50);  // 10 samples a second
    CAEGraph& graph = page->GetGraph();
    EXPECT_EQ(std::string(graph.TimeText()), "T=10s");
    std::vector<std::string> texts;
    int counter = 0;
    for (int telegram = 0; telegram < 100 && graph.GetScrollOffset() == 0; ++telegram) {
        Samples(28, counter, Bytes(20, 40));
        counter += 20;
        ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return graph.GetSampleCounter(1) == static_cast<unsigned>(counter); }));
        const std::string text(graph.TimeText());
        if (texts.empty() || texts.back() != text)
            texts.push_back(text);
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"T=10s", "T=20s", "T=40s", "T=80s"}));
    EXPECT_GT(graph.GetScrollOffset(), 0u);
}

TEST_F(TimeGraphPage, ShortSampleTelegramIsIgnoredAndItsSlotFreed)
{
    Start(0x100);
    Module(28, {5});  // the counter's second byte is missing
    Samples(28, 0, {1, 2});
    ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return page->GetGraph().GetSampleCounter(1) == 2; }));
    EXPECT_EQ(page->GetGraph().GetSample(1, 0).y, 1);
}

TEST_F(TimeGraphPage, OfflineHidesTheGraphAndAnyTelegramBringsItBack)
{
    Start(0x100);
    page->SendMessage(WM_MODULEOFFLINE, 0, 0);
    EXPECT_FALSE(page->GetGraph().IsWindowVisible());
    EXPECT_EQ(page->IsOnline(), 0);
    const size_t before = CountRequests({8});
    Module(8, Status(2));
    ASSERT_TRUE(AwaitRequests({8}, before + 1));
    EXPECT_TRUE(page->GetGraph().IsWindowVisible());
    EXPECT_LE(page->GetStartupState(), 1);
}

TEST_F(TimeGraphPage, AutoRepeatStepsWhileTheCockpitIsInFront)
{
    Start(0x100);
    const pagetest::CForegroundCockpit cockpit;
    // A step of the set number: [0, set, 17 x 0xFF] (the module has not answered it).
    auto steps = [&] {
        size_t n = 0;
        for (const Bytes& r : Requests())
            n += r.size() == 20 && r[0] == 16 && r[1] == 0 && r[3] == 0xFF ? 1 : 0;
        return n;
    };
    page->SendMessage(WM_MODULEACTION, 2, 1);  // press: one step at once, then every 250 ms
    EXPECT_TRUE(kvtest::ui::PumpUntil([&] { return steps() >= 3; }));
    page->SendMessage(WM_MODULEACTION, 3, 0);  // release
}

}  // namespace
