// The measurement screen's answers to the gauging module's messages, against the simulated
// Merlin module: offset steps by unit, the channel search in the channel mask, the module-state
// write that selects a channel, the zero, channel-zero and configuration modes with their
// requests and values, and the sector-rate and configuration-type steps with their writes.
#include "MeasureViewFixture.h"

#include "platform/testing/ui/UiTestKit.h"
#include "vqdlm/m_gaging/gaginglines/IndicatorLines.h"
#include "vqdlm/m_gaging/gaginglines/NumericLine.h"
#include "vqdlm/m_gaging/gaginglines/TextLine.h"
#include "vqdlm/m_gaging/gaginglines/ZeroLine.h"

#include <algorithm>

namespace measureview {
namespace {

// Sets the basic settings' display unit and channel mask.
void SetBasicSettings(simmodule::MerlinState& s, BYTE unit, WORD channels, BYTE timeBase = 0)
{
    Bytes& basic = s.records[{5, 0, 0}];
    basic[4] = timeBase;
    basic[5] = unit;
    basic[6] = static_cast<BYTE>(channels);
    basic[7] = static_cast<BYTE>(channels >> 8);
}

Bytes LiveSelection(BYTE channel, int32_t offset)
{
    Bytes r{29, channel};
    PutInt32(r, offset);
    return r;
}

TEST_F(ViewFixture, OffsetStepsFollowTheUnitAndTheStepSize)
{
    ChangeState([](simmodule::MerlinState& s) { SetBasicSettings(s, 0xAC, 0x0003); });
    Open();
    EXPECT_EQ(page->GetUnitIndex(), 3);
    EXPECT_EQ(page->GetDecimals(), 2);
    struct Case {
        LPARAM key;
        int32_t sent;
    };
    const Case cases[] = {{16, 4}, {32, -4}, {1, 1}, {2, -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(Message(WM_GAGINGSTEPCHANNEL, 2, c.key), 1);
        EXPECT_EQ(Message(WM_GAGINGSTEPCHANNEL, 3, c.key), 1);
        ASSERT_TRUE(pagetest::PumpUntil([&] { return CountRequests(LiveSelection(0, c.sent)) == 1; })) << c.key;
    }
    // Another key sends nothing.
    const size_t before = Requests().size();
    Message(WM_GAGINGSTEPCHANNEL, 2, 7);
    Message(WM_GAGINGSTEPCHANNEL, 3, 7);
    pagetest::Pump();
    EXPECT_EQ(Requests().size(), before);
}

TEST_F(ViewFixture, TheChannelSearchWrapsInsideTheChannelMask)
{
    ChangeState([](simmodule::MerlinState& s) {
        SetBasicSettings(s, 'M', 0x0404);
        for (const BYTE n : {BYTE{2}, BYTE{10}}) {
            s.records[{1, 0, n}] = s.records[{1, 0, 0}];
            s.records[{1, 0, n}][0] = n;
        }
    });
    Open();
    ASSERT_EQ(page->GetChannelMask(), 0x0404);
    struct Case {
        LPARAM direction;
        int expected;
    };
    const Case cases[] = {{1, 2}, {2, 10}, {1, 2}, {1, 10}, {2, 2}};
    for (const Case& c : cases) {
        sim.ClearReceived();
        EXPECT_EQ(Message(WM_GAGINGNEXTCHANNEL, 0, c.direction), 1);
        EXPECT_EQ(page->GetSelectedChannel(), c.expected);
        const BYTE channel = static_cast<BYTE>(c.expected);
        // The live channel first, then (50 ms later) the channel's records, minimum first.
        ASSERT_TRUE(pagetest::PumpUntil([&] { return CountRequests({16, 0x21, channel}) == 1; }));
        const std::vector<Bytes> requests = Requests();
        ASSERT_FALSE(requests.empty());
        EXPECT_EQ(requests.front(), (Bytes{29, channel}));
        EXPECT_STREQ(page->StatusLine().Label().GetSecondText().GetString(),
                     ("G112." + std::to_string(c.expected) + " ").c_str());
        ASSERT_TRUE(pagetest::PumpUntil([&] { return page->ActualChannel() != nullptr; }));
        EXPECT_EQ(page->ActualChannel()->GetNumber(), channel);
    }
}

TEST_F(ViewFixture, TheChannelSelectionWriteCarriesTheLastStatesBytes)
{
    ChangeState([](simmodule::MerlinState& s) { s.moduleState = Bytes{2, 1, 0, 0xFF, 0, 0, 0, 9}; });
    Open();
    EXPECT_EQ(Message(WM_GAGINGSTEPCHANNEL, 64, 0), 1);
    const Bytes expected{8, 2, 0, 0, 0x90 | 0x10, 0, 0, 0, 9};
    ASSERT_TRUE(pagetest::PumpUntil([&] { return CountRequests(expected) == 1; }));
}

TEST_F(ViewFixture, NoChannelSelectionWriteBeforeAModuleStateArrived)
{
    merlin->SilenceFor(8);
    Open(false);
    ASSERT_TRUE(pagetest::PumpUntil([&] { return CountRequests({8}) == 1; }));
    EXPECT_EQ(Message(WM_GAGINGSTEPCHANNEL, 64, 0), 1);
    pagetest::Pump();
    merlin->EndSilence();
    // A request that follows the message arrives after anything the message would have sent.
    ASSERT_TRUE(SendState({1, 1, 0, 0, 0, 0, 0, 0}));
    ASSERT_TRUE(pagetest::PumpUntil([&] { return CountRequests({16, 0x24, 255}) == 1; }));
    for (const Bytes& r : Requests(64))
        EXPECT_FALSE(r[0] == 8 && r.size() > 1) << "a state write";
}

TEST_F(ViewFixture, TheZeroModeFollowsTheZeroChannel)
{
    ChangeState([](simmodule::MerlinState& s) {
        s.layout = Layout(1, {Entry('N', 0, "Diameter", 3), Entry('Z', 1, "Zero pos", 2, 4, 400)});
    });
    Open();
    ASSERT_NE(page->LayoutZeroLine(), nullptr);
    merlin->SilenceFor(29);  // only the values the test sends
    sim.ClearReceived();
    EXPECT_EQ(Message(WM_GAGINGSHOWZERO, 1), 1);
    EXPECT_TRUE(Visible(*page->LayoutZeroLine()));
    EXPECT_STREQ(page->StatusLine().Label().GetSecondText().GetString(), "G110.0 ");
    ASSERT_TRUE(pagetest::PumpUntil([&] { return CountRequests({29, 1}) == 1; }));
    // Values of another channel make the screen ask for its own again; its own are shown.
    sim.ClearReceived();
    ASSERT_TRUE(SendLiveValues(0, 5, 6, 7));
    ASSERT_TRUE(pagetest::PumpUntil([&] { return CountRequests({29, 1}) == 1; }));
    ASSERT_TRUE(SendLiveValues(1, 5, 77, 7));
    ASSERT_TRUE(pagetest::PumpUntil([&] { return page->GetLastOffset() == 77; }));
    EXPECT_EQ(page->LayoutZeroLine()->BarGraphLine().Graph().GetValue(), 77);
    // A zero step goes from the last offset: mm, coarse 40 counts.
    sim.ClearReceived();
    Message(WM_GAGINGSTEPZERO, 2, 16);
    Message(WM_GAGINGSTEPZERO, 3, 16);
    ASSERT_TRUE(pagetest::PumpUntil([&] { return CountRequests(LiveSelection(1, 117)) == 1; }));
    EXPECT_EQ(Message(WM_GAGINGSHOWZERO, 0), 1);
    EXPECT_FALSE(Visible(*page->LayoutZeroLine()));
    EXPECT_STREQ(page->StatusLine().Label().GetSecondText().GetString(), "");
}

TEST_F(ViewFixture, TheChannelZeroModeShowsItsLinesAndTheirValues)
{
    Open();
    merlin->SilenceFor(29);  // only the values the test sends
    sim.ClearReceived();
    EXPECT_EQ(Message(WM_GAGINGCHANNELZERO, 1), 1);
    EXPECT_TRUE(Visible(page->CaptionLine().Label()));
    EXPECT_FALSE(Visible(page->HeaderLine().Label()));
    ASSERT_NE(page->ChannelZeroZeroLine(), nullptr);
    EXPECT_TRUE(Visible(*page->ChannelZeroZeroLine()));
    ASSERT_TRUE(pagetest::PumpUntil([&] { return CountRequests({16, 1, 0}) == 1; }));
    EXPECT_EQ(Requests().front(), (Bytes{29, 0}));
    // The channel's record names it.
    auto* name = dynamic_cast<Merlin::CTextLine*>(page->ChannelZeroLine(1));
    ASSERT_NE(name, nullptr);
    ASSERT_TRUE(pagetest::PumpUntil([&] { return name->Label().GetText() == "Channel 0   "; }))
        << name->Label().GetText().GetString();
    ASSERT_TRUE(SendLiveValues(0, 11, 22, 33));
    auto* value = dynamic_cast<Merlin::CDoubleNumericLine*>(page->ChannelZeroLine(2));
    auto* bar = dynamic_cast<Merlin::CBarGraphLine*>(page->ChannelZeroLine(4));
    ASSERT_TRUE(value && bar);
    ASSERT_TRUE(pagetest::PumpUntil([&] { return page->GetLastOffset() == 22; }));
    EXPECT_EQ(value->GetValue(), 11);
    EXPECT_EQ(bar->Graph().GetValue(), 11);
    EXPECT_EQ(page->ChannelZeroZeroLine()->BarGraphLine().Graph().GetValue(), 22);
    EXPECT_EQ(Message(WM_GAGINGCHANNELZERO, 0), 1);
    EXPECT_FALSE(Visible(page->CaptionLine().Label()));
    EXPECT_TRUE(Visible(page->HeaderLine().Label()));
    EXPECT_FALSE(Visible(*page->ChannelZeroZeroLine()));
}

TEST_F(ViewFixture, TheConfigurationModeStepsTheSectorRateAndWritesTheChannel)
{
    ChangeState([](simmodule::MerlinState& s) {
        s.records[{1, 0x20, 0}][21] = 50;    // minimum sector rate 50
        s.records[{1, 0x40, 0}][21] = 0x2C;  // maximum 300
        s.records[{1, 0x40, 0}][22] = 0x01;
        s.records[{1, 0, 0}][21] = 0x2C;  // the channel at its maximum
        s.records[{1, 0, 0}][22] = 0x01;
    });
    Open();
    sim.ClearReceived();
    EXPECT_EQ(Message(WM_GAGINGCONFIGMODE, 1), 1);
    EXPECT_STREQ(page->StatusLine().Label().GetSecondText().GetString(), "G120.0 ");
    EXPECT_TRUE(Visible(page->CaptionLine().Label()));
    ASSERT_NE(page->ConfigZeroLine(), nullptr);
    EXPECT_TRUE(Visible(*page->ConfigZeroLine()));
    ASSERT_TRUE(
        pagetest::PumpUntil([&] { return page->MinimumChannel() && page->MaximumChannel() && page->ActualChannel(); }));
    const std::vector<Bytes> reads = {{29, 0}, {16, 0x21, 0}, {16, 0x41, 0}, {16, 1, 0}};
    EXPECT_EQ(WithoutRepeats(Requests()), reads);
    EXPECT_EQ(page->ActualChannel()->GetSectoRate(), 300);

    // At the maximum, one step up gives the minimum; the write carries it.
    sim.ClearReceived();
    EXPECT_EQ(Message(WM_GAGINGSTEPSECTORRATE, 0, 1), 1);
    auto written = [&] {
        for (const Bytes& t : sim.Received()) {
            if (t[0] == 16 && t.size() == 4 + 23 && t[3] == 1)
                return t[4 + 21] | t[4 + 22] << 8;
        }
        return -1;
    };
    ASSERT_TRUE(pagetest::PumpUntil([&] { return written() == 50; }));
    // The echo shows the rate in the configuration line.
    auto* rate = dynamic_cast<Merlin::CTextLine*>(page->ConfigLine(4));
    ASSERT_NE(rate, nullptr);
    ASSERT_TRUE(pagetest::PumpUntil([&] { return rate->Label().GetText().Find("   50 ms") >= 0; }))
        << rate->Label().GetText().GetString();
    // One step down from the minimum gives the maximum.
    sim.ClearReceived();
    EXPECT_EQ(Message(WM_GAGINGSTEPSECTORRATE, 0, 2), 1);
    ASSERT_TRUE(pagetest::PumpUntil([&] { return written() == 300; }));

    EXPECT_EQ(Message(WM_GAGINGCONFIGMODE, 0), 1);
    EXPECT_FALSE(Visible(*page->ConfigZeroLine()));
    EXPECT_FALSE(Visible(page->CaptionLine().Label()));
}

TEST_F(ViewFixture, TheConfigurationTypeWrapsBetweenTheSequenceLimits)
{
    Open();
    ASSERT_NE(page->ActualSequence(), nullptr);
    struct Case {
        LPARAM direction;
        int type;
    };
    // Sequence 1 has type 1; the limits are 0 and 15.
    const Case cases[] = {{2, 0}, {2, 15}, {1, 0}, {1, 1}};
    for (const Case& c : cases) {
        sim.ClearReceived();
        EXPECT_EQ(Message(WM_GAGINGSTEPCONFIGTYPE, 0, c.direction), 1);
        ASSERT_TRUE(pagetest::PumpUntil([&] {
            for (const Bytes& t : sim.Received()) {
                if (t[0] == 16 && t.size() == 4 + 24 && t[3] == 4)
                    return t[4] == 1 && t[5] == c.type;
            }
            return false;
        })) << c.type;
        // The next step waits for the write's answer (one command at a time).
        ASSERT_TRUE(pagetest::PumpUntil([&] { return page->GetState() == Merlin::CMerlinProtocol::eIdle; }));
    }
}

}  // namespace
}  // namespace measureview
