// The TCP channel opened outside its owner's loop: a socket thread connects and reads until the
// owner's loop runs, then the link moves onto that loop. Telegrams streamed across the move
// arrive once each and in order, read first on the socket thread and then only on the owner's;
// a link that is connected, waiting to retry a failed connect or waiting to reconnect after a
// loss goes on from the owner's loop; a channel closed (or its library object destroyed) before
// the loop runs, or while it starts, ends cleanly.
#include "ChannelTestFixture.h"

#include "platform/core/Thread.h"
#include "vqdll/devlink/delivery/ReceiveSlot.h"

#include <algorithm>
#include <atomic>
#include <numeric>
#include <thread>

namespace TcpChannelMoveTests {

using namespace devlinktest;

// The stream's telegram number `n`.
Bytes Numbered(int n)
{
    return {28, 5, kPc, static_cast<BYTE>(n >> 8), static_cast<BYTE>(n)};
}

// The number of a stream telegram; -1 for any other telegram.
int NumberOf(const Bytes& telegram)
{
    if (telegram.size() != 5 || telegram[0] != 28)
        return -1;
    return telegram[3] << 8 | telegram[4];
}

// Records, in reading order, each stream telegram's number and the thread that read it (the
// pool's tap runs on the reading thread), and counts those read on `owner`.
class StreamTap : public Devlink::ITelegramTap {
public:
    struct Read {
        int number;
        DWORD thread;
    };

    StreamTap(Devlink::CReceivePool& pool, DWORD owner) : m_pool(pool), m_owner(owner) { m_pool.SetTap(this); }
    ~StreamTap() { m_pool.SetTap(nullptr); }
    StreamTap(const StreamTap&) = delete;
    StreamTap& operator=(const StreamTap&) = delete;

    void Update(const BYTE* wParam, int length) override
    {
        const BYTE* telegram = wParam + Devlink::kMessageTelegramOffset;
        const int number = NumberOf(Bytes(telegram, telegram + (length - 3)));
        if (number < 0)
            return;
        m_reads.Add({number, GetCurrentThreadId()});
        if (GetCurrentThreadId() == m_owner)
            m_onOwner.fetch_add(1);
    }
    std::vector<Read> Reads() const { return m_reads.Events(); }
    size_t Count() const { return m_reads.Count(); }
    size_t ReadOnOwner() const { return m_onOwner.load(); }

private:
    Devlink::CReceivePool& m_pool;
    const DWORD m_owner;
    kvtest::Recorder<Read> m_reads;
    std::atomic<size_t> m_onOwner{0};
};

TEST_F(ChannelTest, TelegramsStreamedAcrossTheMoveOntoTheOwnersLoopArriveOnceEachAndInOrder)
{
    auto sim = TcpModule({{5, 1}});
    auto window = Receiver(kAllTelegrams, 5);
    LoopThread owner;
    StreamTap tap(app->Pool(), owner.ThreadId());

    // The module streams from a thread of its own, before, during and after the move, until
    // the owner's thread has read a good many.
    kvtest::Signal linked;
    std::atomic<int> sent{0};
    std::thread stream([&] {
        if (!linked.WaitFor())
            return;
        const auto bound = std::chrono::steady_clock::now() + kBound;
        for (int n = 0; n < 5000 && tap.ReadOnOwner() < 500 && std::chrono::steady_clock::now() < bound; ++n) {
            if (!sim->SendTelegram(Numbered(n)))
                break;
            sent.store(n + 1);
            if (n % 8 == 7)
                std::this_thread::sleep_for(100us);  // a bus pace, so that the stream spans the move
        }
    });

    size_t socketThreadsBeforeTheLoop = 0;
    owner.Run([&] {
        // Outside the owner's loop: the socket thread connects and reads.
        ASSERT_EQ(OpenTcp(0, *sim), 1);
        ASSERT_TRUE(sim->WaitUntil([&] { return sim->IsLinked(); }, kBound));
        linked.Raise();
        ASSERT_TRUE(kvtest::WaitUntil([&] { return tap.Count() >= 200; }));
        socketThreadsBeforeTheLoop = SocketThreads();
    });
    // The owner's loop runs again: the link moves while the module goes on sending.
    linked.Raise();
    stream.join();
    const int total = sent.load();
    ASSERT_TRUE(WaitForMessages(*window, [&](const auto& m) { return m.size() >= size_t(total); }))
        << window->Count() << " of " << total;

    EXPECT_EQ(socketThreadsBeforeTheLoop, 1u);
    std::vector<int> delivered;
    for (const Received& r : window->Messages())
        delivered.push_back(NumberOf(r.Telegram()));
    std::vector<int> expected(static_cast<size_t>(total));
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(delivered, expected) << "every telegram once, in the order sent";

    // Read on the socket thread up to the move, and on the owner's thread from then on.
    const std::vector<StreamTap::Read> reads = tap.Reads();
    ASSERT_EQ(reads.size(), size_t(total));
    const auto firstOnOwner = std::find_if(reads.begin(), reads.end(),
                                           [&](const StreamTap::Read& r) { return r.thread == owner.ThreadId(); });
    ASSERT_NE(firstOnOwner, reads.end()) << "the link did not move onto the owner's loop";
    EXPECT_GE(firstOnOwner - reads.begin(), 200);
    const DWORD socketThread = reads.front().thread;
    EXPECT_NE(socketThread, owner.ThreadId());
    EXPECT_TRUE(std::all_of(reads.begin(), firstOnOwner, [&](const auto& r) { return r.thread == socketThread; }));
    EXPECT_TRUE(std::all_of(firstOnOwner, reads.end(), [&](const auto& r) { return r.thread == owner.ThreadId(); }));
    EXPECT_TRUE(kvtest::WaitUntil([] { return SocketThreads() == 0u; })) << SocketThreads() << " socket threads";

    // Sending goes on over the moved link.
    app->SendData(4, 5, nullptr, 0);
    EXPECT_TRUE(SimGot(*sim, {4, kPc, 5}));
    owner.Run([&] { app->CloseConnection(0); });
}

TEST_F(ChannelTest, ALinkInAnyStateGoesOnFromTheOwnersLoopOnceItRuns)
{
    const struct {
        const char* name;
        bool listening;  // the module listens when the channel opens
        bool dropped;    // the module drops the first link
        std::vector<WPARAM> beforeTheLoop;
    } cases[] = {
        {"connected", true, false, {0}},
        {"waiting to retry a failed connect", false, false, {2}},
        {"waiting to reconnect after a loss", true, true, {0, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto sim = TcpModule({{5, 8}});
        const uint16_t port = sim->Port();
        if (!c.listening)
            sim = std::make_unique<CSimModule>(std::vector<ModuleConfig>{{5, 8}});  // nothing listens there now
        auto window = Receiver(kEverything);
        LoopThread owner;
        owner.Run([&] {
            ASSERT_EQ(app->OpenTCPIPConnection(0, "127.0.0.1", port), 1);
            if (c.dropped) {
                ASSERT_TRUE(WaitForMessages(*window, [](const auto& m) { return ConnectionCodes(m).size() == 1; }));
                ASSERT_TRUE(sim->WaitUntil([&] { return sim->IsLinked(); }, kBound));
                ASSERT_TRUE(sim->DropLink());
            }
            // The socket thread's report, while the owner runs no loop.
            ASSERT_TRUE(WaitForMessages(*window, [&](const auto& m) {
                const std::vector<WPARAM> codes = ConnectionCodes(m);
                return codes.size() >= c.beforeTheLoop.size() &&
                       std::equal(c.beforeTheLoop.begin(), c.beforeTheLoop.end(), codes.begin());
            }));
        });
        // The owner's loop runs: the link moves there and goes on (retried, reconnected).
        ASSERT_TRUE(kvtest::WaitUntil([] { return SocketThreads() == 0u; })) << SocketThreads() << " socket threads";
        if (!c.listening) {
            ASSERT_TRUE(sim->ListenTcp(port));
        }
        ASSERT_TRUE(WaitForMessages(*window, [](const auto& m) { return ConnectionCodes(m).back() == 0; }));
        ASSERT_TRUE(sim->WaitUntil([&] { return sim->IsLinked(); }, kBound));

        const ReadingThreads reading(app->Pool());
        const size_t before = CountTelegram(window->Messages(), {8, 5, kPc, 0, 0, 1, 0, 0});
        app->SendData(8, 5, nullptr, 0);
        ASSERT_TRUE(WaitForMessages(*window, [&](const auto& m) {
            return CountTelegram(m, {8, 5, kPc, 0, 0, 1, 0, 0}) > before;
        }));
        EXPECT_EQ(reading.Threads(), std::set<DWORD>{owner.ThreadId()}) << "read on the owner's loop";
        EXPECT_EQ(SocketThreads(), 0u);
        owner.Run([&] { app->CloseConnection(0); });
        EXPECT_TRUE(sim->WaitUntil([&] { return !sim->IsLinked(); }, kBound)) << "closed";
    }
}

TEST_F(ChannelTest, AChannelClosedBeforeOrWhileItsOwnersLoopStartsEndsCleanly)
{
    enum class Close { kFromAnotherThread, kOnTheOwnersThread, kByDestroyingTheLibrary };
    const struct {
        const char* name;
        bool loopStartsFirst;  // the owner's loop starts before the close (a race with the move)
        Close close;
        int rounds;
    } cases[] = {
        {"closed from another thread before the loop runs", false, Close::kFromAnotherThread, 1},
        {"closed on the owner's thread before its loop runs", false, Close::kOnTheOwnersThread, 1},
        {"closed from another thread as the loop starts", true, Close::kFromAnotherThread, 8},
        {"library destroyed from another thread as the loop starts", true, Close::kByDestroyingTheLibrary, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (int round = 0; round < c.rounds; ++round) {
            SCOPED_TRACE(round);
            auto sim = TcpModule({{5, 1}});
            auto library = std::make_unique<CDevlinkApp>();
            library->SetSocketTiming(FastTiming());
            LoopThread owner;
            const auto closeFromHere = [&] {
                if (c.close == Close::kFromAnotherThread)
                    library->CloseConnection(0);
                else if (c.close == Close::kByDestroyingTheLibrary)
                    library.reset();
            };
            // Before the loop runs: a closer thread closes while the owner is held outside it.
            kvtest::Signal connected;
            kvtest::Signal closed;
            std::thread closer([&] {
                if (c.loopStartsFirst || !connected.WaitFor())
                    return;
                closeFromHere();
                closed.Raise();
            });
            owner.Run([&] {
                ASSERT_EQ(library->OpenTCPIPConnection(0, "127.0.0.1", sim->Port()), 1);
                ASSERT_TRUE(kvtest::WaitUntil([&] { return library->IsConnected() == 1; }));
                if (c.close == Close::kOnTheOwnersThread)
                    library->CloseConnection(0);
                connected.Raise();
                if (!c.loopStartsFirst && c.close != Close::kOnTheOwnersThread) {
                    EXPECT_TRUE(closed.WaitFor());
                }
            });
            closer.join();
            // As the loop starts: the close races with the move that the loop dispatches now.
            if (c.loopStartsFirst)
                closeFromHere();
            owner.Settle();  // a move still armed does nothing now
            EXPECT_TRUE(sim->WaitUntil([&] { return !sim->IsLinked(); }, kBound)) << "closed";
            EXPECT_TRUE(kvtest::WaitUntil([] { return SocketThreads() == 0u; })) << SocketThreads() << " left";
            if (library) {
                EXPECT_EQ(library->IsConnected(), 0);
            }
        }
    }
}

}  // namespace TcpChannelMoveTests
