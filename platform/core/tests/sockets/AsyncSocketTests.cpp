// CAsyncSocket over real loopback TCP and UDP with the notifications running on a worker
// thread's message loop.
#include "SocketTestSupport.h"

#include "platform/core/AsyncSocket.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>

namespace AsyncSocketTests {

using namespace kvtest;
using Kind = Notification::Kind;

namespace {

// A port that was free a moment ago and has no listener now.
UINT ClosedProbePort()
{
    // Port 0 lets the system choose a free port. The event mask is 0 because the calling thread
    // needs no notifications from this socket.
    CAsyncSocket probe;
    if (!probe.Create(0, SOCK_STREAM, 0, "127.0.0.1"))
        return 0;
    // The port is read before the probe's destructor gives it back. Nothing reserves it
    // afterwards, so callers should use it soon; 0 means that no port was found.
    return PortOf(probe);
}

// A listening socket, a client connected to it and the accepted server side, all owned by
// the loop thread. Destroyed on that thread too.
struct Connection {
    // Held by pointer so that Destroy can end the sockets on the loop thread, while the struct
    // itself lives on the test thread's stack.
    std::unique_ptr<RecordingSocket> listener = std::make_unique<RecordingSocket>();
    std::unique_ptr<RecordingSocket> client = std::make_unique<RecordingSocket>();
    std::unique_ptr<RecordingSocket> server = std::make_unique<RecordingSocket>();
};

// Sets up a connection on `loop`: the listener accepts into `server` when FD_ACCEPT comes.
void Connect(LoopThread& loop, Connection& c, long serverEvents = KV_ALL_SOCKET_EVENTS, UINT listenPort = 0)
{
    UINT port = 0;
    // An ASSERT that fails in here leaves just the lambda, not the function. The waits further
    // down then fail in turn.
    loop.Run([&] {
        // Set before listening starts, so that no connection can arrive without a hook. It keeps a
        // reference to `c`, which therefore has to outlive the listener.
        c.listener->SetHook(Notification::kAccept,
                            [&c](RecordingSocket& listener, int) { EXPECT_TRUE(listener.Accept(*c.server)); });
        // The event mask is given to the listener, and as in Winsock the accepted socket takes it
        // over. This is how a caller chooses what `server` is told.
        ASSERT_TRUE(c.listener->Create(listenPort, SOCK_STREAM, serverEvents, "127.0.0.1"));
        ASSERT_TRUE(c.listener->Listen());
        port = PortOf(*c.listener);
        ASSERT_TRUE(c.client->Create());
        // False with WSAEWOULDBLOCK means that the connect is under way. True is accepted as well,
        // since a loopback connect can complete at once.
        if (!c.client->Connect("127.0.0.1", port)) {
            EXPECT_EQ(CAsyncSocket::GetLastError(), WSAEWOULDBLOCK);
        }
    });
    // The waits are on the test thread, outside Run: the loop has to be free to deliver what is
    // waited for.
    ASSERT_TRUE(c.client->WaitFor(Notification::kConnect));
    ASSERT_TRUE(c.listener->WaitFor(Notification::kAccept));
    // The connect notification also comes for a failed connect, so its error has to be checked
    // too.
    ASSERT_EQ(c.client->FirstError(Notification::kConnect), 0);
}

// Ends the sockets on the thread that notifies them, so none can be in the middle of a callback
// while it is destroyed. Pointers that a test has already reset are fine here.
void Destroy(LoopThread& loop, Connection& c)
{
    loop.Run([&] {
        c.listener.reset();
        c.client.reset();
        c.server.reset();
    });
}

}  // namespace

TEST(AsyncSocket, ConnectCompletesThroughOnConnectThenOnSendOnTheCreatingThread)
{
    LoopThread loop;
    Connection c;
    Connect(loop, c);
    ASSERT_TRUE(c.client->WaitFor(Notification::kSend));
    ASSERT_TRUE(c.server->WaitFor(Notification::kSend));  // an accepted socket gets FD_WRITE too
    const std::vector<Notification> log = c.client->Log();
    // Asserted, not just expected, because the next lines index the first two entries.
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[0].kind, Notification::kConnect);
    EXPECT_EQ(log[1].kind, Notification::kSend);
    for (const RecordingSocket* socket : {c.client.get(), c.server.get(), c.listener.get()}) {
        for (const Notification& n : socket->Log())
            EXPECT_EQ(n.thread, loop.ThreadId());
    }
    CString peer;
    UINT peerPort = 0;
    loop.Run([&] { ASSERT_TRUE(c.client->GetPeerName(peer, peerPort)); });
    EXPECT_EQ(peer, "127.0.0.1");
    // An accepted connection keeps the listener's port, so the client sees that port as its
    // peer's.
    EXPECT_EQ(peerPort, PortOf(*c.listener));
    Destroy(loop, c);
}

TEST(AsyncSocket, ConnectToAClosedPortReportsRefusalThroughOnConnect)
{
    // The port stays bound without a listener while the client connects: a port given back could
    // be taken by another program, or be the client's own source port (a connection to itself).
    CAsyncSocket bound;
    ASSERT_TRUE(bound.Create(0, SOCK_STREAM, 0, "127.0.0.1"));
    const UINT port = PortOf(bound);
    ASSERT_NE(port, 0u);
    LoopThread loop;
    auto client = std::make_unique<RecordingSocket>();
    loop.Run([&] {
        ASSERT_TRUE(client->Create());
        // Even a refusal is not returned directly: the call says "would block", and the real
        // outcome comes with the notification.
        EXPECT_FALSE(client->Connect("127.0.0.1", port));
        EXPECT_EQ(CAsyncSocket::GetLastError(), WSAEWOULDBLOCK);
    });
    ASSERT_TRUE(client->WaitFor(Notification::kConnect));
    EXPECT_EQ(client->FirstError(Notification::kConnect), WSAECONNREFUSED);
    // Lets the loop run on, so that a wrong extra notification would be in the log before it is
    // counted.
    loop.Settle();
    // A failed connect is the only notification: no FD_WRITE, no FD_CLOSE.
    EXPECT_EQ(client->Log().size(), 1u);
    EXPECT_EQ(client->Log()[0].thread, loop.ThreadId());
    loop.Run([&] { client.reset(); });
}

TEST(AsyncSocket, DataTravelsBothWays)
{
    LoopThread loop;
    Connection c;
    // Both hooks are in place before the connection exists, so that no data can be reported while
    // there is no reader.
    c.client->SetHook(Notification::kReceive, RecordingSocket::ReadAll);
    c.server->SetHook(Notification::kReceive, RecordingSocket::ReadAll);
    Connect(loop, c);
    loop.Run([&] { EXPECT_EQ(c.client->Send("ping", 4), 4); });
    // A stream may deliver the text in pieces, so the test waits for the whole text and not for
    // one notification.
    ASSERT_TRUE(WaitUntil([&] { return c.server->Received() == "ping"; }));
    loop.Run([&] { EXPECT_EQ(c.server->Send("pong!", 5), 5); });
    ASSERT_TRUE(WaitUntil([&] { return c.client->Received() == "pong!"; }));
    Destroy(loop, c);
}

TEST(AsyncSocket, OnReceiveComesAgainOnlyAfterReceive)
{
    LoopThread loop;
    Connection c;
    Connect(loop, c);
    // The server has no receive hook in this test: the notification is logged, but the bytes stay
    // unread.
    loop.Run([&] { ASSERT_EQ(c.client->Send("abc", 3), 3); });
    ASSERT_TRUE(c.server->WaitFor(Notification::kReceive));

    // More data while the first is unread: the descriptor stays readable, but nothing new
    // is reported.
    loop.Run([&] { ASSERT_EQ(c.client->Send("def", 3), 3); });
    // Waits until both sends have arrived, 3 + 3 = 6 bytes. Without this the count below could be
    // taken before "def" was there, and would prove nothing.
    ASSERT_TRUE(WaitUntil([&] {
        DWORD waiting = 0;
        loop.Run([&] { c.server->IOCtl(FIONREAD, &waiting); });
        return waiting == 6;
    }));
    loop.Settle();
    EXPECT_EQ(c.server->Count(Notification::kReceive), 1);

    // A partial read re-enables it, and data is still there: reported again at once.
    char buffer[8];
    // Takes 2 of the 6 bytes. The 4 left over have to cause the second notification, with no new
    // data from the client.
    loop.Run([&] { EXPECT_EQ(c.server->Receive(buffer, 2), 2); });
    ASSERT_TRUE(c.server->WaitFor(Notification::kReceive, 2));
    // Reading everything re-enables it with nothing waiting: silence until new data.
    loop.Run([&] { EXPECT_EQ(c.server->Receive(buffer, sizeof buffer), 4); });
    loop.Settle();
    EXPECT_EQ(c.server->Count(Notification::kReceive), 2);
    loop.Run([&] { ASSERT_EQ(c.client->Send("g", 1), 1); });
    ASSERT_TRUE(c.server->WaitFor(Notification::kReceive, 3));
    Destroy(loop, c);
}

TEST(AsyncSocket, AReceiverMayCloseOrDeleteItsSocketInOnReceive)
{
    // Reads what waits, then ends its own socket from inside the notification.
    class EndingReceiver : public CAsyncSocket {
    public:
        // The counter is a reference to a variable of the test, because it is read after the
        // object may have deleted itself.
        EndingReceiver(bool deleteItself, std::atomic<int>& received) : m_delete(deleteItself), m_received(received) {}

    protected:
        void OnReceive(int) override
        {
            char buffer[16];
            // Counted before the socket ends. After `delete this` no member may be touched,
            // neither here nor by the code that called the notification.
            m_received += Receive(buffer, sizeof buffer);
            if (m_delete)
                delete this;
            else
                Close();
        }

    private:
        bool m_delete;
        std::atomic<int>& m_received;
    };

    for (const bool deleteItself : {false, true}) {
        SCOPED_TRACE(deleteItself ? "deleted" : "closed");
        LoopThread loop;
        Connection c;
        std::atomic<int> received{0};
        auto* server = new EndingReceiver(deleteItself, received);
        // Owns the receiver just in the closing case. In the other case it stays null, since a
        // second owner would delete the object twice.
        std::unique_ptr<EndingReceiver> kept(deleteItself ? nullptr : server);
        c.listener->SetHook(Notification::kAccept,
                            [server](RecordingSocket& listener, int) { EXPECT_TRUE(listener.Accept(*server)); });
        UINT port = 0;
        loop.Run([&] {
            ASSERT_TRUE(c.listener->Create(0, SOCK_STREAM, KV_ALL_SOCKET_EVENTS, "127.0.0.1"));
            ASSERT_TRUE(c.listener->Listen());
            port = PortOf(*c.listener);
            ASSERT_TRUE(c.client->Create());
            // The result is not checked: it is normally "would block", and the wait for the
            // connect notification below covers the outcome.
            c.client->Connect("127.0.0.1", port);
        });
        ASSERT_TRUE(c.client->WaitFor(Notification::kConnect));
        ASSERT_TRUE(c.listener->WaitFor(Notification::kAccept));
        loop.Run([&] { ASSERT_EQ(c.client->Send("abc", 3), 3); });
        // The receiver's end reaches the peer as the end of the stream.
        ASSERT_TRUE(c.client->WaitFor(Notification::kClose));
        EXPECT_EQ(received.load(), 3);
        // Gives the loop time to finish with the ended socket, so that a late use of it would
        // happen inside the test.
        loop.Settle();
        // Destroyed on the loop thread, like the other sockets. For the deleted receiver the
        // pointer is null and this does nothing.
        loop.Run([&] { kept.reset(); });
        Destroy(loop, c);
    }
}

TEST(AsyncSocket, OnCloseOnceAfterTheDataWhenThePeerCloses)
{
    // Each row says how the server ends the link, which data it sends first, if any, and which
    // error the client's close notification must carry.
    for (const PeerClose& test : kPeerCloses) {
        SCOPED_TRACE(test.name);
        LoopThread loop;
        Connection c;
        c.client->SetHook(Notification::kReceive, RecordingSocket::ReadAll);
        Connect(loop, c);
        loop.Run([&] { ASSERT_TRUE(EndLink(*c.server, test)); });
        ASSERT_TRUE(c.client->WaitFor(Notification::kClose));
        // The count is taken after the loop has settled, so a second close notification would be
        // caught.
        loop.Settle();
        EXPECT_EQ(c.client->Count(Notification::kClose), 1);
        EXPECT_EQ(c.client->FirstError(Notification::kClose), test.expectedError);
        if (!test.data) {
            // The end of the stream alone is no data to receive.
            EXPECT_EQ(c.client->Count(Notification::kReceive), 0);
        } else {
            EXPECT_EQ(c.client->Received(), test.data);
            // The data came before the close.
            const std::vector<Notification> log = c.client->Log();
            // Finds the last receive and the close in the log. With connect, send, receive and
            // close the indexes are 2 and 3, so the close comes later. Data that arrives in
            // several pieces is covered, because each further receive moves the first index on.
            size_t lastReceive = 0, close = 0;
            for (size_t i = 0; i < log.size(); ++i) {
                if (log[i].kind == Notification::kReceive)
                    lastReceive = i;
                if (log[i].kind == Notification::kClose)
                    close = i;
            }
            EXPECT_GT(close, lastReceive);
        }
        Destroy(loop, c);
    }
}

TEST(AsyncSocket, ListeningSocketAcceptsOneConnectionPerOnAccept)
{
    constexpr int kClients = 3;
    LoopThread loop;
    auto listener = std::make_unique<RecordingSocket>();
    std::vector<std::unique_ptr<RecordingSocket>> accepted;
    std::vector<std::unique_ptr<RecordingSocket>> clients;
    UINT port = 0;
    loop.Run([&] {
        // Each call accepts one connection, even if more are waiting. The next one has to be
        // reported by a further notification, which is what the count below checks.
        listener->SetHook(Notification::kAccept, [&](RecordingSocket& socket, int error) {
            EXPECT_EQ(error, 0);
            // Accept fills in an existing socket object, so one is added to the list first.
            accepted.push_back(std::make_unique<RecordingSocket>());
            EXPECT_TRUE(socket.Accept(*accepted.back()));
        });
        ASSERT_TRUE(listener->Create(0, SOCK_STREAM, KV_ALL_SOCKET_EVENTS, "127.0.0.1"));
        ASSERT_TRUE(listener->Listen());
        port = PortOf(*listener);
        // The three connects start in one piece of work on the loop thread. No accept notification
        // can run in between, so several connections may be waiting when the first one comes.
        for (int i = 0; i < kClients; ++i) {
            clients.push_back(std::make_unique<RecordingSocket>());
            ASSERT_TRUE(clients.back()->Create());
            clients.back()->Connect("127.0.0.1", port);
        }
    });
    ASSERT_TRUE(listener->WaitFor(Notification::kAccept, kClients));
    for (auto& client : clients)
        ASSERT_TRUE(client->WaitFor(Notification::kConnect));
    loop.Settle();
    // Exactly three: a notification without a waiting connection would raise the count.
    EXPECT_EQ(listener->Count(Notification::kAccept), kClients);
    size_t acceptedCount = 0;
    // The list grows in the hook on the loop thread, so its size is read there as well.
    loop.Run([&] { acceptedCount = accepted.size(); });
    ASSERT_EQ(acceptedCount, static_cast<size_t>(kClients));
    for (auto& socket : accepted) {
        ASSERT_TRUE(socket->WaitFor(Notification::kSend));
        EXPECT_EQ(socket->Log()[0].thread, loop.ThreadId());
    }
    // With no connection waiting, Accept would block.
    loop.Run([&] {
        RecordingSocket extra;
        EXPECT_FALSE(listener->Accept(extra));
        EXPECT_EQ(CAsyncSocket::GetLastError(), WSAEWOULDBLOCK);
        // The sockets belong to the loop thread and are destroyed there, before the local
        // variables of the test go away.
        accepted.clear();
        clients.clear();
        listener.reset();
    });
}

TEST(AsyncSocket, AListeningPortIsTakenButALingeringOneIsNot)
{
    // A server on a port of its own, as the proxy listens on its configured ports.
    const UINT port = ClosedProbePort();
    ASSERT_NE(port, 0u);
    LoopThread loop;
    Connection c;
    // Makes a real connection through the port, so that closing it leaves something behind on the
    // port for the second half of the test.
    Connect(loop, c, KV_ALL_SOCKET_EVENTS, port);
    ASSERT_EQ(PortOf(*c.listener), port);
    loop.Run([&] {
        // Lives to the end of the lambda but never gets the port, so it does not stand in the way
        // of `again`.
        CAsyncSocket second;
        EXPECT_FALSE(second.Create(port, SOCK_STREAM, 0, "127.0.0.1"));
        EXPECT_EQ(CAsyncSocket::GetLastError(), WSAEADDRINUSE);
        // The server closes first, so its side of the connection lingers on the port.
        c.server->Close();
        c.listener->Close();
        CAsyncSocket again;
        // Both creating and listening have to work, since a server that restarts needs the two of
        // them at once.
        EXPECT_TRUE(again.Create(port, SOCK_STREAM, 0, "127.0.0.1"));
        EXPECT_TRUE(again.Listen());
    });
    Destroy(loop, c);
}

TEST(AsyncSocket, DatagramsWithSenderAndBroadcastOption)
{
    LoopThread loop;
    auto receiver = std::make_unique<RecordingSocket>();
    auto sender = std::make_unique<RecordingSocket>();
    char buffer[64];
    int got = 0;
    CString from;
    UINT fromPort = 0;
    // The hook writes the test's local variables on the loop thread. The test reads them after it
    // has seen the notification.
    receiver->SetHook(Notification::kReceive, [&](RecordingSocket& socket, int) {
        got = socket.ReceiveFrom(buffer, sizeof buffer, from, fromPort);
    });
    UINT receiverPort = 0;
    loop.Run([&] {
        ASSERT_TRUE(receiver->Create(0, SOCK_DGRAM, FD_READ | FD_WRITE, "127.0.0.1"));
        ASSERT_TRUE(sender->Create(0, SOCK_DGRAM, FD_READ | FD_WRITE, "127.0.0.1"));
        receiverPort = PortOf(*receiver);
        // Broadcasts need the option, as on Windows.
        EXPECT_EQ(sender->SendTo("?", 1, 30718), SOCKET_ERROR);
        EXPECT_EQ(CAsyncSocket::GetLastError(), WSAEACCES);
        const BOOL on = TRUE;
        ASSERT_TRUE(sender->SetSockOpt(SO_BROADCAST, &on, sizeof on));
        EXPECT_EQ(sender->SendTo("query", 5, receiverPort, "127.0.0.1"), 5);
    });
    ASSERT_TRUE(receiver->WaitFor(Notification::kReceive));
    EXPECT_EQ(got, 5);
    // The length is given because a datagram brings no terminating zero.
    EXPECT_EQ(std::string(buffer, 5), "query");
    EXPECT_EQ(from, "127.0.0.1");
    // The sender was also created with port 0, so the number the system chose for it is looked up
    // for the comparison.
    EXPECT_EQ(fromPort, PortOf(*sender));
    // A datagram socket is writable from the start: one FD_WRITE each.
    ASSERT_TRUE(sender->WaitFor(Notification::kSend));
    EXPECT_EQ(receiver->Log()[0].thread, loop.ThreadId());
    loop.Run([&] {
        receiver.reset();
        sender.reset();
    });
}

TEST(AsyncSocket, SendFromAnotherThreadThatWouldBlockGetsOnSendOnTheOwnerThread)
{
    LoopThread loop;
    Connection c;
    // FD_READ is left out of the mask, so unread data can pile up on the server side and block the
    // client.
    Connect(loop, c, FD_ACCEPT | FD_WRITE | FD_CLOSE);  // the server side does not read yet
    // The first FD_WRITE belongs to the new connection. It has to be counted before the test
    // starts, or it would pass for the one expected later.
    ASSERT_TRUE(c.client->WaitFor(Notification::kSend));
    const int sendsBefore = c.client->Count(Notification::kSend);

    // Fill the connection from the test thread until the socket refuses more.
    const std::string block(64 * 1024, 'x');
    long long sent = 0;
    int result = 0;
    // Sends until the buffers of both ends are full. A send may take less than the 64 KB offered;
    // that still counts as progress, and the loop goes on until one is refused.
    ASSERT_TRUE(WaitUntil([&] {
        result = c.client->Send(block.data(), static_cast<int>(block.size()));
        if (result > 0)
            sent += result;
        return result == SOCKET_ERROR;
    }));
    // The last error belongs to the calling thread, so it is read on the thread that sent.
    ASSERT_EQ(CAsyncSocket::GetLastError(), WSAEWOULDBLOCK);
    // A full socket must not be reported as writable: the count stays the same until the peer
    // reads.
    loop.Settle();
    EXPECT_EQ(c.client->Count(Notification::kSend), sendsBefore);

    // The server drains: room again, reported once on the owner thread.
    long long drained = 0;
    // Draining once may not be enough, because bytes still held on the client's side move over as
    // room appears. It is repeated until the client is told that it can send again.
    ASSERT_TRUE(WaitUntil([&] {
        loop.Run([&] {
            char buffer[65536];
            int got;
            // Ends at 0 or at an error. With the connection open, that is "would block" once
            // nothing is waiting.
            while ((got = c.server->Receive(buffer, sizeof buffer)) > 0)
                drained += got;
        });
        return c.client->Count(Notification::kSend) > sendsBefore;
    }));
    EXPECT_EQ(c.client->Log().back().thread, loop.ThreadId());
    EXPECT_GT(drained, 0);
    Destroy(loop, c);
}

TEST(AsyncSocket, CloseFromAnotherThreadClosesTheDescriptorOnTheOwnerThread)
{
    LoopThread loop;
    Connection c;
    c.server->SetHook(Notification::kReceive, RecordingSocket::ReadAll);
    Connect(loop, c);
    ASSERT_TRUE(c.client->WaitFor(Notification::kSend));
    // Lets outstanding notifications arrive first, so that the number taken next is final.
    loop.Settle();
    const int notificationsBefore = static_cast<int>(c.client->Log().size());
    c.client->Close();  // from the test thread, while the owner thread waits in its loop
    // The handle is invalid as soon as Close returns, although the descriptor itself is closed
    // later, on the owner thread.
    EXPECT_EQ(c.client->m_hSocket, INVALID_SOCKET);
    // The peer sees the end of the stream once the owner thread has closed the descriptor.
    ASSERT_TRUE(c.server->WaitFor(Notification::kClose));
    loop.Settle();
    // A socket is not notified of its own Close; the peer alone gets the close notification.
    EXPECT_EQ(static_cast<int>(c.client->Log().size()), notificationsBefore);
    Destroy(loop, c);
}

TEST(AsyncSocket, DetachAndAttachMovesNotificationsToTheAttachingThread)
{
    LoopThread creator;
    LoopThread owner;
    Connection c;
    // The old object has a reading hook too. If notifications still went to it, it would take the
    // data, and the count at the end would show that.
    c.client->SetHook(Notification::kReceive, RecordingSocket::ReadAll);
    Connect(creator, c);
    auto moved = std::make_unique<RecordingSocket>();
    moved->SetHook(Notification::kReceive, RecordingSocket::ReadAll);
    SOCKET handle = INVALID_SOCKET;
    creator.Run([&] { handle = c.client->Detach(); });
    ASSERT_NE(handle, INVALID_SOCKET);
    // The thread that calls Attach becomes the one that is notified, so the call has to run on
    // `owner`.
    owner.Run([&] { ASSERT_TRUE(moved->Attach(handle)); });
    creator.Run([&] { ASSERT_EQ(c.server->Send("moved", 5), 5); });
    ASSERT_TRUE(WaitUntil([&] { return moved->Received() == "moved"; }));
    EXPECT_EQ(moved->Log().back().thread, owner.ThreadId());
    EXPECT_EQ(c.client->Count(Notification::kReceive), 0);
    // Destroyed on its new thread. The client left in `c` no longer holds a handle and can end on
    // the creator's thread.
    owner.Run([&] { moved.reset(); });
    Destroy(creator, c);
}

TEST(AsyncSocket, MoveToCallingThreadCarriesAConnectUnderWayOrAConnectedSocketOver)
{
    for (const bool connecting : {true, false}) {
        SCOPED_TRACE(connecting ? "a connect under way" : "connected");
        LoopThread first;
        LoopThread second;
        Connection c;
        c.client->SetHook(Notification::kReceive, RecordingSocket::ReadAll);
        c.server->SetHook(Notification::kReceive, RecordingSocket::ReadAll);
        if (connecting) {
            first.Run([&] {
                c.listener->SetHook(Notification::kAccept,
                                    [&c](RecordingSocket& listener, int) { EXPECT_TRUE(listener.Accept(*c.server)); });
                ASSERT_TRUE(c.listener->Create(0, SOCK_STREAM, KV_ALL_SOCKET_EVENTS, "127.0.0.1"));
                ASSERT_TRUE(c.listener->Listen());
                ASSERT_TRUE(c.client->Create());
                // The connect has to be still under way here, so an immediate success would miss
                // the case under test.
                EXPECT_FALSE(c.client->Connect("127.0.0.1", PortOf(*c.listener)));
                // Its outcome not yet reported: the first thread's loop does not run meanwhile.
                second.Run([&] { EXPECT_TRUE(c.client->MoveToCallingThread()); });
            });
            ASSERT_TRUE(c.client->WaitFor(Notification::kConnect));
            EXPECT_EQ(c.client->FirstError(Notification::kConnect), 0);
            ASSERT_TRUE(c.listener->WaitFor(Notification::kAccept));
        } else {
            Connect(first, c);
            ASSERT_TRUE(c.client->WaitFor(Notification::kSend));
            // The nested call keeps the first thread busy while the second takes the socket over,
            // so no notification can run on the first thread during the move.
            first.Run([&] { second.Run([&] { EXPECT_TRUE(c.client->MoveToCallingThread()); }); });
        }
        // Where to start in the log. A connect under way has reported nothing yet, so its whole
        // log must come from the second thread. A connected socket has entries from the first
        // thread: with connect and send logged this is 2, and the check starts at index 2.
        const size_t before = connecting ? 0 : c.client->Log().size();

        first.Run([&] { ASSERT_EQ(c.server->Send("moved", 5), 5); });
        ASSERT_TRUE(WaitUntil([&] { return c.client->Received() == "moved"; }));
        second.Run([&] { EXPECT_EQ(c.client->Send("back", 4), 4); });
        EXPECT_TRUE(WaitUntil([&] { return c.server->Received() == "back"; }));
        const std::vector<Notification> log = c.client->Log();
        // Without a new entry the loop below would check nothing and pass.
        ASSERT_GT(log.size(), before);
        for (size_t i = before; i < log.size(); ++i)
            EXPECT_EQ(log[i].thread, second.ThreadId()) << "notification " << i;
        // The client now belongs to the second thread and ends there. Destroy then finds a null
        // pointer for it and ends the other two on the first thread.
        second.Run([&] { c.client.reset(); });
        Destroy(first, c);
    }
}

TEST(AsyncSocket, ConnectAndReceiveFromAnotherThreadNotifyOnTheOwnerThread)
{
    // The shape of a bus channel: the socket lives on its own thread, the caller connects and
    // reads from another one.
    LoopThread loop;
    Connection c;
    UINT port = 0;
    loop.Run([&] {
        c.listener->SetHook(Notification::kAccept,
                            [&c](RecordingSocket& listener, int) { EXPECT_TRUE(listener.Accept(*c.server)); });
        ASSERT_TRUE(c.listener->Create(0, SOCK_STREAM, KV_ALL_SOCKET_EVENTS, "127.0.0.1"));
        ASSERT_TRUE(c.listener->Listen());
        port = PortOf(*c.listener);
        // Created on the loop thread, which makes that thread the owner. The calls made later from
        // the test thread do not change this.
        ASSERT_TRUE(c.client->Create());
    });
    // Called on the test thread, so the last error is read there too.
    if (!c.client->Connect("127.0.0.1", port)) {
        EXPECT_EQ(CAsyncSocket::GetLastError(), WSAEWOULDBLOCK);
    }
    ASSERT_TRUE(c.client->WaitFor(Notification::kConnect));
    EXPECT_EQ(c.client->FirstError(Notification::kConnect), 0);
    ASSERT_TRUE(c.listener->WaitFor(Notification::kAccept));

    // The server stays on the loop thread; just the client is used from outside it.
    loop.Run([&] { ASSERT_EQ(c.server->Send("abc", 3), 3); });
    ASSERT_TRUE(c.client->WaitFor(Notification::kReceive));
    char buffer[8];
    EXPECT_EQ(c.client->Receive(buffer, sizeof buffer), 3);  // re-enables FD_READ from here
    loop.Run([&] { ASSERT_EQ(c.server->Send("de", 2), 2); });
    // The second notification shows that a read on the test thread switched reporting on again for
    // the owner thread.
    ASSERT_TRUE(c.client->WaitFor(Notification::kReceive, 2));
    for (const Notification& n : c.client->Log())
        EXPECT_EQ(n.thread, loop.ThreadId());
    Destroy(loop, c);
}

TEST(AsyncSocket, ReceiveErrorsHaveTheirLogTextOthersNone)
{
    // The texts are compared by content, and a null pointer would fail the comparison.
    EXPECT_STREQ(platform::AsyncSocketReceiveErrorText(WSAECONNRESET),
                 "The virtual circuit was reset by the remote side.");
    EXPECT_STREQ(platform::AsyncSocketReceiveErrorText(WSAENOTCONN), "The socket is not connected.");
    // Null means that there is nothing to log. "Would block" belongs here because it is a normal
    // state of a non-blocking socket and not a failure.
    EXPECT_EQ(platform::AsyncSocketReceiveErrorText(WSAEWOULDBLOCK), nullptr);
    EXPECT_EQ(platform::AsyncSocketReceiveErrorText(0), nullptr);
}

}  // namespace AsyncSocketTests
