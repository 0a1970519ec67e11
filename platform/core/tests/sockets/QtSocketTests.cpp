// CAsyncSocket on the thread of a QCoreApplication: Qt's event loop delivers the
// notifications, without waking itself once more for every read.
#include "SocketTestSupport.h"

#include "platform/core/AsyncSocket.h"
#include "platform/core/Messages.h"
#include "platform/testing/loop/QtApplicationTest.h"

#include <QCoreApplication>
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

}  // namespace QtSocketTests
