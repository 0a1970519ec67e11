// The send queue of the TCP transport over real loopback connections: bytes the socket does not
// take at once are sent when it is writable again, in order and whole; a peer that stops
// reading is closed at the bound and reported as a disconnect. Inside a send batch the frames
// wait until the batch ends and then arrive as they would have without it.
#include "proxy/lib/communication/FalconSocketCommunication.h"
#include "proxy/lib/communication/SendBatch.h"
#include "LoopbackPair.h"

#include "platform/testing/Recorder.h"
#include "platform/testing/loop/MessageLoop.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

class CEventReceiver : public CIFromCommunication {
public:
    void OnConnect(bool success) override { m_events.Add(success ? "connect" : "connect failed"); }
    void OnDisconnect() override { m_events.Add("disconnect"); }
    void OnCommand(BYTE, BYTE, BYTE, BYTE*, DWORD) override { m_events.Add("command"); }
    void OnKeepAliveReceived(BYTE) override {}
    void OnCommunicationError() override { m_events.Add("error"); }
    void SendLogMessage(BYTE, BYTE, const CString&, const CString&) override {}
    CString GetName() override { return "peer"; }
    bool WaitFor(const std::string& event)
    {
        return m_events.WaitUntil([&](const std::vector<std::string>& events) {
            return std::find(events.begin(), events.end(), event) != events.end();
        });
    }
    kvtest::Recorder<std::string> m_events;
};

// A connected loopback pair: the test keeps the client end, the transport takes the accepted one.
class SocketSendQueue : public ::testing::Test {
protected:
    void SetUp() override
    {
        const int small = 4096;
        const LoopbackPair pair = ConnectLoopbackPair(small);
        ASSERT_GE(pair.accepted, 0);
        m_client = pair.client;
        const int accepted = pair.accepted;
        ::setsockopt(accepted, SOL_SOCKET, SO_SNDBUF, &small, sizeof(small));
        m_loop.Run([&] {
            m_transport = std::make_unique<CFalconSocketCommunication>(&m_receiver, true);
            ASSERT_TRUE(m_transport->Attach(accepted));
        });
    }
    void TearDown() override
    {
        m_loop.Run([&] {
            m_transport->Disconnect();
            m_transport.reset();
        });
        ::close(m_client);
    }

    // Frame i: 64 bytes, start and end marked, a pattern of i in between.
    static Bytes Frame(int i)
    {
        Bytes frame(64);
        for (size_t j = 0; j < frame.size(); ++j)
            frame[j] = static_cast<BYTE>((i + static_cast<int>(j)) & 0x7F);
        frame.front() |= 0x80;
        frame.back() |= 0x80;
        return frame;
    }

    Bytes ReadClient(size_t count)
    {
        Bytes all;
        std::vector<BYTE> chunk(65536);
        while (all.size() < count) {
            pollfd p{m_client, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(kvtest::kBoundMs.count())) != 1)
                break;
            const ssize_t n = ::recv(m_client, chunk.data(), chunk.size(), 0);
            if (n <= 0)
                break;
            all.insert(all.end(), chunk.begin(), chunk.begin() + n);
        }
        return all;
    }

    kvtest::LoopThread m_loop;
    CEventReceiver m_receiver;
    std::unique_ptr<CFalconSocketCommunication> m_transport;
    int m_client = -1;
};

TEST_F(SocketSendQueue, BytesTheSocketDoesNotTakeAreSentWhenItIsWritable)
{
    constexpr int kFrames = 2000;
    Bytes expected;
    size_t queued = 0;
    m_loop.Run([&] {
        for (int i = 0; i < kFrames; ++i) {
            const Bytes frame = Frame(i);
            ASSERT_EQ(m_transport->Send(frame.data(), DWORD(frame.size())), 64);
            expected.insert(expected.end(), frame.begin(), frame.end());
        }
        queued = m_transport->GetQueuedBytes();
    });
    EXPECT_GT(queued, 0u) << "the socket took everything at once; the queue was not exercised";
    EXPECT_EQ(ReadClient(expected.size()), expected);
    m_loop.Run([&] { EXPECT_EQ(m_transport->GetQueuedBytes(), 0u); });
}

TEST_F(SocketSendQueue, APeerThatStopsReadingIsClosedAtTheBoundAndReported)
{
    int refusedAt = -1;
    m_loop.Run([&] {
        const Bytes frame = Frame(1);
        for (int i = 0; i < 100000 && refusedAt < 0; ++i) {
            if (m_transport->Send(frame.data(), DWORD(frame.size())) == 0)
                refusedAt = i;
        }
    });
    ASSERT_GT(refusedAt, 0);
    EXPECT_GE(static_cast<size_t>(refusedAt) * 64, CFalconSocketCommunication::kMaxSendQueueBytes);
    EXPECT_TRUE(m_receiver.WaitFor("disconnect"));
    m_loop.Run([&] { EXPECT_FALSE(m_transport->IsConnected()); });
}

TEST_F(SocketSendQueue, FramesSentInABatchLeaveTogetherWhenItEndsInOrder)
{
    constexpr int kFrames = 50;
    Bytes expected;
    size_t heldInBatch = 0;
    m_loop.Run([&] {
        CSendBatch outer;
        {
            CSendBatch inner;
            for (int i = 0; i < kFrames; ++i) {
                const Bytes frame = Frame(i);
                ASSERT_EQ(m_transport->Send(frame.data(), DWORD(frame.size())), 64);
                expected.insert(expected.end(), frame.begin(), frame.end());
            }
        }
        heldInBatch = m_transport->GetQueuedBytes();
    });
    EXPECT_EQ(heldInBatch, expected.size()) << "only the outermost batch sends";
    EXPECT_EQ(ReadClient(expected.size()), expected);
}

TEST_F(SocketSendQueue, ATransportClosedInsideABatchSendsWhatItHeldAndLeavesTheBatch)
{
    const Bytes frame = Frame(1);
    m_loop.Run([&] {
        CSendBatch batch;
        ASSERT_EQ(m_transport->Send(frame.data(), DWORD(frame.size())), 64);
        m_transport->Disconnect();
        // Destroyed before the batch ends: the batch must not touch it any more.
        m_transport.reset();
        m_transport = std::make_unique<CFalconSocketCommunication>(&m_receiver, false);
    });
    EXPECT_EQ(ReadClient(frame.size()), frame);
    pollfd p{m_client, POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, static_cast<int>(kvtest::kBoundMs.count())), 1);
    char byte = 0;
    EXPECT_EQ(::read(m_client, &byte, 1), 0) << "the close follows the held frame";
}

// A connection to a module sends a frame at once, also while the module has not yet acknowledged
// the one before (no Nagle delay between the batches of pipelined requests).
TEST(SocketModuleConnection, SendsEveryFrameWithoutWaitingForTheModulesAcknowledgement)
{
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(::listen(listener, 1), 0);
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const std::string target = "127.0.0.1:" + std::to_string(ntohs(address.sin_port));

    kvtest::LoopThread loop;
    CEventReceiver receiver;
    std::unique_ptr<CFalconSocketCommunication> transport;
    loop.Run([&] {
        transport = std::make_unique<CFalconSocketCommunication>(&receiver, false);
        ASSERT_TRUE(transport->Connect(CString(target.c_str())));
    });
    EXPECT_TRUE(receiver.WaitFor("connect"));
    int noDelay = 0;
    loop.Run([&] {
        int size = sizeof(noDelay);
        EXPECT_TRUE(transport->GetSockOpt(TCP_NODELAY, &noDelay, &size, IPPROTO_TCP));
        transport->Disconnect();
        transport.reset();
    });
    EXPECT_NE(noDelay, 0);
    ::close(listener);
}

}  // namespace
