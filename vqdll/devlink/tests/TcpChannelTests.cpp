// The TCP channel against the simulated module on loopback: delivery to registered windows
// with slot index and length, the thread that reads (the owner's loop or a socket thread),
// frames split across reads and frames with a bad CRC, routing of sends by the module address
// table, the keep-alive watch (also with a keep-alive left unread behind a burst on a busy
// owner's loop), a dropped link and a failed connect, and the slot block made ready when the
// channel opens.
#include "ChannelTestFixture.h"

#include "platform/core/Thread.h"
#include "platform/testing/HugePages.h"
#include "platform/testing/loop/TestWindow.h"
#include "vqdll/devlink/core/FrameCodec.h"

#include <thread>

namespace TcpChannelTests {

using namespace devlinktest;
using namespace Devlink;

TEST_F(ChannelTest, TelegramsAreReadOnTheOwnersLoopOrOnASocketThreadWhereTheOwnerRunsNone)
{
    constexpr UINT kOpenFromLoop = WM_USER + 1;
    const Bytes keepAlive{4, 5, kPc};
    const struct {
        const char* name;
        bool fromLoop;  // opened by a message the loop thread handles, else by the test's thread
    } cases[] = {
        {"opened from the owner's running loop", true},
        {"opened from a thread that runs no loop", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto sim = TcpModule({{5, 8}});
        auto window = Receiver(kEverything);
        const ReadingThreads reading(app->Pool());
        kvtest::HandlerWindow opener(loop, [&](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
            if (message != kOpenFromLoop)
                return std::nullopt;
            return OpenTcp(0, *sim);
        });
        ConnectTcpBy(
            [&] {
                return c.fromLoop ? static_cast<int>(SendMessage(opener.Handle(), kOpenFromLoop, 0, 0))
                                  : OpenTcp(0, *sim);
            },
            *sim, *window);

        app->SendData(4, 5, nullptr, 0);
        ASSERT_TRUE(WaitForMessages(*window, [&](const auto& m) { return CountTelegram(m, keepAlive) == 1; }));
        const std::set<DWORD> threads = reading.Threads();
        ASSERT_EQ(threads.size(), 1u);
        if (c.fromLoop) {
            EXPECT_EQ(*threads.begin(), loop.ThreadId()) << "read on the owner's loop thread";
            EXPECT_EQ(SocketThreads(), 0u);
        } else {
            EXPECT_NE(*threads.begin(), loop.ThreadId());
            EXPECT_NE(*threads.begin(), GetCurrentThreadId());
            EXPECT_EQ(SocketThreads(), 1u);
        }

        // Closed from the test's thread: a channel on the owner's loop is stopped on that loop.
        app->CloseConnection(0);
        EXPECT_TRUE(sim->WaitUntil([&] { return !sim->IsLinked(); }, kBound));
        // A socket thread that returned may still be listed until the system has taken it down.
        EXPECT_TRUE(kvtest::WaitUntil([] { return SocketThreads() == 0u; })) << SocketThreads() << " left";
        EXPECT_EQ(app->IsConnected(), 0);
    }
}

TEST_F(ChannelTest, AnOpeningChannelFaultsTheSlotBlockInBeforeTheFirstTelegram)
{
    // Slots are taken in turn through the whole block: pages left to fault would stop the
    // receiving thread on its first pass.
    const BYTE* const block = app->Pool().Slot(0);
    const size_t length = static_cast<size_t>(kSlotCount) * kSlotSize;
    ASSERT_LT(kvtest::CountResidentPages(block, length).resident, kvtest::CountResidentPages(block, length).total)
        << "no page of the block is written before a channel opens";

    auto sim = TcpModule({{5, 8}});
    ASSERT_EQ(OpenTcp(0, *sim), 1);
    // Faulted in on a thread of the pool's own: the opener does not wait for it.
    EXPECT_TRUE(kvtest::WaitUntil([&] {
        const kvtest::ResidentPages pages = kvtest::CountResidentPages(block, length);
        return pages.resident == pages.total;
    })) << kvtest::CountResidentPages(block, length).resident
        << " of " << kvtest::CountResidentPages(block, length).total << " pages resident";
}

TEST_F(ChannelTest, AnswersReachTheRegisteredWindowWithSlotIndexAndLength)
{
    auto sim = TcpModule({{5, 8}});
    auto window = Receiver(kEverything);
    ConnectTcp(0, *sim, *window);
    EXPECT_EQ(app->IsConnected(), 1);

    const Bytes identification = [] {
        Bytes t{17, 5, kPc, 8};
        const Bytes record = simmodule::IdentificationRecord({5, 8});
        t.insert(t.end(), record.begin(), record.end());
        return t;
    }();
    const struct {
        BYTE command;
        Bytes data;
        UINT message;
        Bytes answer;
    } cases[] = {
        {4, {}, WM_MODULESTATE, {4, 5, kPc}},
        {8, {}, WM_MODULESTATE, {8, 5, kPc, 0, 0, 1, 0, 0}},
        {17, {8}, WM_MODULESET, identification},
    };
    for (const auto& c : cases) {
        app->SendData(c.command, 5, c.data.data(), static_cast<int>(c.data.size()));
        ASSERT_TRUE(WaitForMessages(*window, [&](const auto& m) { return CountTelegram(m, c.answer) == 1; }))
            << "answer to command " << int(c.command);
        for (const Received& r : window->Messages()) {
            if (r.slot < 0 || r.Telegram() != c.answer)
                continue;
            EXPECT_EQ(r.message, c.message);
            EXPECT_EQ(r.lParam, static_cast<LPARAM>(c.answer.size() + 3));  // n + 6
            EXPECT_LT(r.slot, kSlotCount);
            EXPECT_EQ(r.fromWParam[kMessageFreezeOffset], 0);
        }
    }
    EXPECT_EQ(app->GetChannelInfo()[5], 0);
    EXPECT_EQ(app->GetChannelInfo()[6], -1);
}

TEST_F(ChannelTest, TheTransmitAddressIsTheSourceOfSentTelegramsAndKeepsItsLowByte)
{
    auto sim = TcpModule({{5, 1}});
    auto window = Receiver(kEverything);
    ConnectTcp(0, *sim, *window);
    app->SetTransmitAddress(356);  // low byte: 100
    EXPECT_EQ(app->GetTransmitAddress(), 100);
    app->SetTransmitAddress(101);
    app->SendData(8, 5, nullptr, 0);
    EXPECT_TRUE(SimGot(*sim, {8, 101, 5}));
    EXPECT_TRUE(WaitForMessages(*window, [](const auto& m) {
        return CountTelegram(m, {8, 5, 101, 0, 0, 1, 0, 0}) == 1;
    }));
}

TEST_F(ChannelTest, FramesSplitAcrossReadsArriveAndFramesWithABadCrcDoNot)
{
    auto sim = TcpModule({{5, 1}});
    auto window = Receiver(kAllTelegrams, 5);
    auto connection = Receiver(Devlink::kNotifyConnection);
    ConnectTcp(0, *sim, *connection);

    const Bytes split{28, 5, kPc, 0x10, 0x27, 0x80, 0x7F, 0x01, 0x02, 0x03, 0x04};
    const Bytes corrupt{29, 5, kPc, 0x01, 0x02};
    const Bytes marker{31, 5, kPc, 0x33};
    sim->SplitNextFrame(3);
    ASSERT_TRUE(sim->SendTelegram(split));
    sim->CorruptNextCrc();
    ASSERT_TRUE(sim->SendTelegram(corrupt));
    ASSERT_TRUE(sim->SendTelegram(marker));
    ASSERT_TRUE(WaitForMessages(*window, [&](const auto& m) { return CountTelegram(m, marker) == 1; }));
    const std::vector<Received> messages = window->Messages();
    EXPECT_EQ(CountTelegram(messages, split), 1u);
    EXPECT_EQ(CountTelegram(messages, corrupt), 0u);
    EXPECT_EQ(app->Pool().Stats().crcErrors, 1u);
}

TEST_F(ChannelTest, SendLengthLimitsHoldOnTheWire)
{
    auto sim = TcpModule({{5, 1}});
    auto window = Receiver(kEverything);
    ConnectTcp(0, *sim, *window);
    sim->SetSilent(true);

    const Bytes largest(1024, 0x5A);  // the largest telegram a receiver takes
    const Bytes refused(1176, 0x5A);  // SendData refuses 1176 data bytes or more
    app->SendData(0x21, 5, refused.data(), static_cast<int>(refused.size()));
    app->SendData(0x21, 5, largest.data(), static_cast<int>(largest.size()));
    Bytes expected{0x21, kPc, 5};
    expected.insert(expected.end(), largest.begin(), largest.end());
    EXPECT_TRUE(SimGot(*sim, expected));
    EXPECT_EQ(sim->Received().size(), 1u);
    for (const Received& r : window->Messages())
        EXPECT_NE(r.message, static_cast<UINT>(WM_DEVICE_FAILURE));
}

TEST_F(ChannelTest, SendsGoWhereTheModuleWasLastHeardOrToEveryChannelBefore)
{
    auto simA = TcpModule({{5, 1}});
    auto simB = TcpModule({{6, 8}});
    simA->SetSilent(true);
    simB->SetSilent(true);
    auto window = Receiver(kEverything);
    ConnectTcp(0, *simA, *window);
    ConnectTcp(1, *simB, *window);

    // Not heard yet (address 0 included): every channel carries it.
    app->SendData(4, 0, nullptr, 0);
    const BYTE first = 1;
    app->SendData(0x30, 5, &first, 1);
    for (const auto* sim : {simA.get(), simB.get()}) {
        EXPECT_TRUE(SimGot(*sim, {4, kPc, 0}));
        EXPECT_TRUE(SimGot(*sim, {0x30, kPc, 5, 1}));
    }

    // Heard on channel 0: only channel 0 carries it.
    ASSERT_TRUE(simA->SendTelegram({0x30, 5, kPc}));
    ASSERT_TRUE(WaitForMessages(*window, [](const auto& m) { return CountTelegram(m, {0x30, 5, kPc}) == 1; }));
    EXPECT_EQ(app->GetChannelInfo()[5], 0);
    const BYTE second = 2;
    const BYTE marker = 9;
    app->SendData(0x30, 5, &second, 1);
    app->SendData(0x30, 7, &marker, 1);  // unheard: both; TCP keeps the order per channel
    EXPECT_TRUE(SimGot(*simA, {0x30, kPc, 5, 2}));
    ASSERT_TRUE(SimGot(*simB, {0x30, kPc, 7, 9}));
    EXPECT_EQ(simB->CountReceived([](const Bytes& t) { return t == Bytes{0x30, kPc, 5, 2}; }), 0u);

    // Channel 0 closed: the module is unheard again and goes to every open channel.
    app->CloseConnection(0);
    EXPECT_EQ(app->GetChannelInfo()[5], -1);
    const BYTE third = 3;
    app->SendData(0x30, 5, &third, 1);
    EXPECT_TRUE(SimGot(*simB, {0x30, kPc, 5, 3}));
}

TEST_F(ChannelTest, ASilentLinkIsClosedByTheKeepAliveWatchAndOpenedAgain)
{
    auto sim = TcpModule({{5, 1}});
    sim->SetSilent(true);
    auto window = Receiver(kNotifyConnection);
    ConnectTcp(0, *sim, *window);

    // No keep-alive arrives: the link is taken for lost, reported, and made again.
    ASSERT_TRUE(WaitForMessages(*window, [](const auto& m) {
        return ConnectionCodes(m) == std::vector<WPARAM>{0, 2, 0};
    }));
    EXPECT_TRUE(sim->WaitUntil([&] { return sim->LinksAccepted() >= 2 && sim->IsLinked(); }, kBound));
    EXPECT_EQ(app->IsConnected(), 1);
}

TEST_F(ChannelTest, KeepAlivesKeepTheLinkOpen)
{
    auto sim = TcpModule({{5, 1}});
    auto window = Receiver(kEverything);
    ConnectTcp(0, *sim, *window);

    // The control's keep-alive, faster than the watch's interval, over three intervals.
    const auto interval = std::chrono::milliseconds(FastTiming().keepAliveMs / 4);
    const int rounds = 12;
    for (int i = 1; i <= rounds; ++i) {
        app->SendData(4, 0, nullptr, 0);
        ASSERT_TRUE(WaitForMessages(*window, [&](const auto& m) {
            return CountTelegram(m, {4, 5, kPc}) >= size_t(i);
        }));
        std::this_thread::sleep_for(interval);  // the pace of the keep-alive itself
    }
    EXPECT_EQ(ConnectionCodes(window->Messages()), std::vector<WPARAM>{0});
    EXPECT_EQ(sim->LinksAccepted(), 1);
}

TEST_F(ChannelTest, AKeepAliveBehindABurstThatWaitsUnreadOnABusyOwnersLoopKeepsTheLinkOpen)
{
    constexpr UINT kOpenFromLoop = WM_USER + 1;
    constexpr UINT kBusy = WM_USER + 2;
    constexpr int kBlocks = 12;
    const Bytes keepAlive{4, 5, kPc};
    Bytes block{0x1C, 5, kPc};
    block.resize(3 + 200, 0x11);  // twelve of them fill the channel's read buffer twice over
    auto sim = TcpModule({{5, 1}});
    auto window = Receiver(kEverything);
    kvtest::HandlerWindow owner(loop, [&](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message == kOpenFromLoop)
            return OpenTcp(0, *sim);
        if (message != kBusy)
            return std::nullopt;
        // The owner's loop is busy past the keep-alive watch's deadline while a burst and a
        // keep-alive behind it wait in the socket.
        const auto due = std::chrono::steady_clock::now() + std::chrono::milliseconds(FastTiming().keepAliveMs);
        for (int i = 0; i < kBlocks; ++i)
            EXPECT_TRUE(sim->SendTelegram(block));
        EXPECT_TRUE(sim->SendTelegram(keepAlive));
        EXPECT_TRUE(kvtest::WaitUntil([&] { return std::chrono::steady_clock::now() > due; }));
        return 1;
    });
    ConnectTcpBy([&] { return static_cast<int>(SendMessage(owner.Handle(), kOpenFromLoop, 0, 0)); }, *sim, *window);

    ASSERT_EQ(SendMessage(owner.Handle(), kBusy, 0, 0), 1);
    ASSERT_TRUE(WaitForMessages(*window, [&](const auto& m) { return CountTelegram(m, keepAlive) == 1; }));
    EXPECT_EQ(CountTelegram(window->Messages(), block), size_t{kBlocks});
    EXPECT_EQ(ConnectionCodes(window->Messages()), std::vector<WPARAM>{0}) << "the link was taken for lost";
    EXPECT_EQ(sim->LinksAccepted(), 1);
}

TEST_F(ChannelTest, ALinkDroppedByTheModuleIsReportedLostAndMadeAgain)
{
    auto sim = TcpModule({{5, 1}});
    auto window = Receiver(kEverything);
    ConnectTcp(0, *sim, *window);

    ASSERT_TRUE(sim->DropLink());
    ASSERT_TRUE(WaitForMessages(*window, [](const auto& m) { return ConnectionCodes(m).size() >= 2; }));
    EXPECT_EQ(ConnectionCodes(window->Messages())[1], 2u);
    ASSERT_TRUE(WaitForMessages(*window, [](const auto& m) {
        return ConnectionCodes(m) == std::vector<WPARAM>{0, 2, 0};
    }));
    EXPECT_TRUE(sim->WaitUntil([&] { return sim->LinksAccepted() == 2 && sim->IsLinked(); }, kBound));
    EXPECT_EQ(app->IsConnected(), 1);

    app->SendData(8, 5, nullptr, 0);
    EXPECT_TRUE(WaitForMessages(*window, [](const auto& m) {
        return CountTelegram(m, {8, 5, kPc, 0, 0, 1, 0, 0}) == 1;
    }));
}

TEST_F(ChannelTest, AFailedConnectIsNotConnectedAndIsReportedUntilTheFirstSuccess)
{
    uint16_t port = 0;
    {
        auto probe = TcpModule({});
        port = probe->Port();
    }  // nothing listens there now
    auto window = Receiver(kNotifyConnection);
    ASSERT_EQ(app->OpenTCPIPConnection(0, "127.0.0.1", port), 1);
    ASSERT_TRUE(WaitForMessages(*window, [](const auto& m) { return ConnectionCodes(m).size() >= 2; }));
    EXPECT_EQ(app->IsConnected(), 0);
    for (const WPARAM code : ConnectionCodes(window->Messages()))
        EXPECT_EQ(code, 2u);

    CSimModule sim({{5, 1}});
    ASSERT_TRUE(sim.ListenTcp(port));
    ASSERT_TRUE(WaitForMessages(*window, [](const auto& m) { return ConnectionCodes(m).back() == 0; }));
    EXPECT_EQ(app->IsConnected(), 1);
    // Opening a connected channel changes nothing and answers 0.
    EXPECT_EQ(app->OpenTCPIPConnection(0, "127.0.0.1", port), 0);
    EXPECT_TRUE(sim.WaitUntil([&] { return sim.LinksAccepted() == 1; }, kBound));
    EXPECT_EQ(app->IsConnected(), 1);
}

TEST_F(ChannelTest, SlotsStayHeldUntilEveryReceiverFreesThem)
{
    auto sim = TcpModule({{5, 1}});
    auto connection = Receiver(kNotifyConnection);
    auto keeper = Receiver(kAllTelegrams, 5, false);
    auto freer = Receiver(kAllTelegrams, Devlink::kAllAddresses);
    ConnectTcp(0, *sim, *connection);

    for (BYTE value = 0; value < 10; ++value)
        ASSERT_TRUE(sim->SendTelegram({28, 5, kPc, value}));
    ASSERT_TRUE(keeper->WaitForCount(10));
    ASSERT_TRUE(freer->WaitForCount(10));
    // The channel gives its own reference back just after posting: closing it (its thread
    // ends) and letting the windows finish leaves only what the receivers hold.
    app->CloseConnection(0);
    loop.Run([] {});
    EXPECT_EQ(app->Pool().UsedSlots(), 10);
    EXPECT_DOUBLE_EQ(app->GetWorkload(), 10.0 * 100.0 / kSlotCount);
    keeper->FreeHeld();
    EXPECT_EQ(app->Pool().UsedSlots(), 0);
}

}  // namespace TcpChannelTests
