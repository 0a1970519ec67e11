// CAsyncSocket on the thread of a QCoreApplication: Qt's event loop delivers the
// notifications, without waking itself once more for every read.
#include "SocketTestSupport.h"

#include "platform/core/AsyncSocket.h"
#include "platform/core/Messages.h"
#include "platform/core/Window.h"
#include "platform/testing/loop/QtApplicationTest.h"
#include "platform/testing/loop/TestWindow.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

namespace QtSocketTests {

using namespace kvtest;

namespace {

using QtSocket = QtApplicationTest;

// Write system calls of the calling thread so far (the "syscw" line of its /proc io
// accounting: write(2) and its kin, not send(2)); nullopt where the system keeps none.
std::optional<uint64_t> ThreadWriteCalls()
{
    std::ifstream io("/proc/thread-self/io");
    std::string key;
    uint64_t value = 0;
    while (io >> key >> value) {
        if (key == "syscw:")
            return value;
    }
    return std::nullopt;
}

// Client and server over loopback on Qt's loop: the client sends one byte at a time, the
// server's OnReceive reads it and posts it to a window of the thread; the window's handler
// asks the client for the next byte, until `rounds` were handled. Counts the passes of Qt's
// loop (its aboutToBlock) between each post and its handling.
class PostingPair {
public:
    using OnPosted = std::function<void()>;  // runs in OnReceive after the post

    PostingPair(int rounds, OnPosted onPosted) : m_rounds(rounds), m_onPosted(std::move(onPosted))
    {
        m_passCounter = QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                                         [this] { ++m_passes; });
        m_window = CreateTestWindow([this](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
            if (message != kMsgByte)
                return std::nullopt;
            if (static_cast<int>(lParam) != m_passes)
                ++m_laterPasses;
            if (++m_handled == m_rounds)
                QCoreApplication::exit(0);
            else
                EXPECT_EQ(m_client.Send("x", 1), 1);
            return 0;
        });
        m_listener.SetHook(Notification::kAccept,
                           [this](RecordingSocket& socket, int) { EXPECT_TRUE(socket.Accept(m_server)); });
        m_client.SetHook(Notification::kConnect,
                         [](RecordingSocket& socket, int) { EXPECT_EQ(socket.Send("x", 1), 1); });
        m_server.SetHook(Notification::kReceive, [this](RecordingSocket& socket, int) {
            char byte = 0;
            EXPECT_EQ(socket.Receive(&byte, 1), 1);
            EXPECT_TRUE(PostMessage(m_window, kMsgByte, 0, m_passes));
            if (m_onPosted)
                m_onPosted();
        });
    }
    ~PostingPair()
    {
        QObject::disconnect(m_passCounter);
        DestroyWindow(m_window);
    }
    PostingPair(const PostingPair&) = delete;
    PostingPair& operator=(const PostingPair&) = delete;

    // Connects; the caller then runs Qt's loop.
    bool Start()
    {
        if (!m_window || !m_listener.Create(0, SOCK_STREAM, KV_ALL_SOCKET_EVENTS, "127.0.0.1") ||
            !m_listener.Listen() || !m_client.Create())
            return false;
        m_client.Connect("127.0.0.1", PortOf(m_listener));
        return true;
    }
    int Handled() const { return m_handled; }
    int HandledInALaterPass() const { return m_laterPasses; }
    // True once `count` bytes were handled.
    bool Handles(int count) const { return m_handled >= count; }

private:
    static constexpr UINT kMsgByte = WM_APP + 7;

    const int m_rounds;
    const OnPosted m_onPosted;
    RecordingSocket m_listener;
    RecordingSocket m_server;
    RecordingSocket m_client;
    HWND m_window = nullptr;
    QMetaObject::Connection m_passCounter;
    int m_passes = 0;
    int m_handled = 0;
    int m_laterPasses = 0;
};

}  // namespace

TEST_F(QtSocket, ConnectAcceptAndDataArriveOnTheQtThread)
{
    RecordingSocket listener;
    RecordingSocket server;
    RecordingSocket client;
    listener.SetHook(Notification::kAccept, [&](RecordingSocket& socket, int) { EXPECT_TRUE(socket.Accept(server)); });
    client.SetHook(Notification::kConnect, [](RecordingSocket& socket, int error) {
        EXPECT_EQ(error, 0);
        EXPECT_EQ(socket.Send("hello", 5), 5);
    });
    server.SetHook(Notification::kReceive, [](RecordingSocket& socket, int error) {
        RecordingSocket::ReadAll(socket, error);
        if (socket.Received() == "hello")
            QCoreApplication::exit(0);
    });
    ASSERT_TRUE(listener.Create(0, SOCK_STREAM, KV_ALL_SOCKET_EVENTS, "127.0.0.1"));
    ASSERT_TRUE(listener.Listen());
    ASSERT_TRUE(client.Create());
    client.Connect("127.0.0.1", PortOf(listener));
    EXPECT_EQ(Exec(), 0);
    EXPECT_EQ(server.Received(), "hello");
    for (const RecordingSocket* socket : {&listener, &server, &client}) {
        for (const Notification& n : socket->Log())
            EXPECT_EQ(n.thread, ThisThread());
    }
}

TEST_F(QtSocket, SendFromAWorkerThreadReArmsOnSendOnTheQtThread)
{
    RecordingSocket listener;
    RecordingSocket server;
    RecordingSocket client;
    listener.SetHook(Notification::kAccept, [&](RecordingSocket& socket, int) { EXPECT_TRUE(socket.Accept(server)); });
    ASSERT_TRUE(listener.Create(0, SOCK_STREAM, FD_ACCEPT, "127.0.0.1"));
    ASSERT_TRUE(listener.Listen());
    ASSERT_TRUE(client.Create());
    client.SetHook(Notification::kSend, [](RecordingSocket& socket, int) {
        if (socket.Count(Notification::kSend) == 0)
            QCoreApplication::exit(0);  // connected and writable: the worker may start
        else
            QCoreApplication::exit(1);  // room again after a blocked send
    });
    client.Connect("127.0.0.1", PortOf(listener));
    ASSERT_EQ(Exec(), 0);

    // A worker fills the connection; the server side reads nothing yet.
    std::thread worker([&] {
        const std::string block(64 * 1024, 'q');
        EXPECT_TRUE(
            WaitUntil([&] { return client.Send(block.data(), static_cast<int>(block.size())) == SOCKET_ERROR; }));
        EXPECT_EQ(CAsyncSocket::GetLastError(), WSAEWOULDBLOCK);
    });
    worker.join();
    // Drain from Qt's loop; the re-armed FD_WRITE ends the loop.
    QTimer drain;
    QObject::connect(&drain, &QTimer::timeout, [&] {
        char buffer[65536];
        while (server.Receive(buffer, sizeof buffer) > 0) {
        }
    });
    drain.start(5);
    EXPECT_EQ(Exec(), 1);
    EXPECT_EQ(client.Log().back().kind, Notification::kSend);
    EXPECT_EQ(client.Log().back().thread, ThisThread());
}

TEST_F(QtSocket, AHandlerThatReceivesCostsTheLoopNoWakeUpOfItsOwn)
{
    // Switching a socket's notifier off and on again for every read made Qt's loop signal
    // its own wake-up descriptor twice per read (and take the wake-up after). Two sockets
    // play ping-pong on Qt's loop; the loop thread's writes are counted.
    constexpr int kRounds = 200;
    if (!ThreadWriteCalls())
        GTEST_SKIP() << "the system keeps no per-thread io accounting";
    RecordingSocket listener;
    RecordingSocket server;
    RecordingSocket client;
    int rounds = 0;
    const auto answer = [](RecordingSocket& socket) {
        char byte = 0;
        EXPECT_EQ(socket.Receive(&byte, 1), 1);
        EXPECT_EQ(socket.Send(&byte, 1), 1);
    };
    listener.SetHook(Notification::kAccept, [&](RecordingSocket& socket, int) { EXPECT_TRUE(socket.Accept(server)); });
    client.SetHook(Notification::kConnect, [](RecordingSocket& socket, int) { EXPECT_EQ(socket.Send("x", 1), 1); });
    client.SetHook(Notification::kReceive, [&](RecordingSocket& socket, int) { answer(socket); });
    server.SetHook(Notification::kReceive, [&](RecordingSocket& socket, int) {
        if (++rounds == kRounds) {
            QCoreApplication::exit(0);
            return;
        }
        answer(socket);
    });
    ASSERT_TRUE(listener.Create(0, SOCK_STREAM, KV_ALL_SOCKET_EVENTS, "127.0.0.1"));
    ASSERT_TRUE(listener.Listen());
    ASSERT_TRUE(client.Create());
    client.Connect("127.0.0.1", PortOf(listener));
    const uint64_t writesBefore = *ThreadWriteCalls();
    ASSERT_EQ(Exec(), 0);
    const uint64_t writes = *ThreadWriteCalls() - writesBefore;
    // 2 * kRounds reads; the connect, the accept and the loop's own timers may write a few times.
    EXPECT_LT(writes, static_cast<uint64_t>(kRounds) / 4) << "the loop's wake-up was signalled per read";
}

TEST_F(QtSocket, WhatOnReceivePostsToTheThreadIsHandledInTheSameLoopPass)
{
    // A read whose data went to a window of the same thread took a second pass of Qt's loop
    // (and a signal of its wake-up descriptor) before the window saw it.
    constexpr int kRounds = 200;
    PostingPair pair(kRounds, nullptr);
    ASSERT_TRUE(pair.Start());
    const std::optional<uint64_t> writesBefore = ThreadWriteCalls();
    ASSERT_EQ(Exec(), 0);
    EXPECT_EQ(pair.Handled(), kRounds);
    EXPECT_EQ(pair.HandledInALaterPass(), 0);
    if (writesBefore) {
        // The connect, the accept and the loop's own timers may write a few times.
        EXPECT_LT(*ThreadWriteCalls() - *writesBefore, static_cast<uint64_t>(kRounds) / 4)
            << "the loop's wake-up was signalled per post";
    }
}

TEST_F(QtSocket, WhatOnReceivePostsReachesALoopItRunsBeforeItReturns)
{
    // OnReceive posts, then waits in a loop of its own for its message to be handled.
    constexpr int kRounds = 20;
    int posted = 0;
    int nestedLoopsTimedOut = 0;
    PostingPair* pairSeen = nullptr;
    PostingPair pair(kRounds, [&] {
        const int wanted = ++posted;
        QEventLoop nested;
        QTimer bound;
        bound.setSingleShot(true);
        QObject::connect(&bound, &QTimer::timeout, &nested, [&] { nested.exit(1); });
        bound.start(std::chrono::seconds(10));
        QTimer check;
        QObject::connect(&check, &QTimer::timeout, &nested, [&] {
            if (pairSeen->Handles(wanted))
                nested.exit(0);
        });
        check.start(1);
        if (nested.exec() != 0)
            ++nestedLoopsTimedOut;
    });
    pairSeen = &pair;
    ASSERT_TRUE(pair.Start());
    ASSERT_EQ(Exec(), 0);
    EXPECT_EQ(pair.Handled(), kRounds);
    EXPECT_EQ(nestedLoopsTimedOut, 0);
}

TEST_F(QtSocket, AReceiverThatFindsTheEndItselfGetsOnReceiveAtOnceAndOnCloseOnceAfter)
{
    // SetReceiveFindsTheEnd: Qt's loop cannot tell data from the end of the stream, and the
    // socket no longer asks before OnReceive; the end that Receive finds still comes as one
    // OnClose after the data.
    for (const PeerClose& test : kPeerCloses) {
        SCOPED_TRACE(test.name);
        RecordingSocket listener;
        RecordingSocket server;
        RecordingSocket client;
        client.SetReceiveFindsTheEnd(true);
        listener.SetHook(Notification::kAccept,
                         [&](RecordingSocket& socket, int) { EXPECT_TRUE(socket.Accept(server)); });
        // The client is connected once its byte came: the server ends the link then.
        client.SetHook(Notification::kConnect, [](RecordingSocket& socket, int) { EXPECT_EQ(socket.Send("x", 1), 1); });
        server.SetHook(Notification::kReceive, [&](RecordingSocket& socket, int) {
            char byte = 0;
            EXPECT_EQ(socket.Receive(&byte, 1), 1);
            EXPECT_TRUE(EndLink(socket, test));
        });
        client.SetHook(Notification::kReceive, RecordingSocket::ReadAll);
        client.SetHook(Notification::kClose, [](RecordingSocket&, int) { QCoreApplication::exit(0); });
        ASSERT_TRUE(listener.Create(0, SOCK_STREAM, KV_ALL_SOCKET_EVENTS, "127.0.0.1"));
        ASSERT_TRUE(listener.Listen());
        ASSERT_TRUE(client.Create());
        client.Connect("127.0.0.1", PortOf(listener));
        ASSERT_EQ(Exec(), 0);
        EXPECT_EQ(client.Count(Notification::kClose), 1);
        EXPECT_EQ(client.FirstError(Notification::kClose), test.expectedError);
        EXPECT_EQ(client.Received(), test.data ? test.data : "");
        // The readiness went to OnReceive without a probe, also for the end of the stream alone.
        EXPECT_GE(client.Count(Notification::kReceive), 1);
        const std::vector<Notification> log = client.Log();
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.back().kind, Notification::kClose);
    }
}

}  // namespace QtSocketTests
