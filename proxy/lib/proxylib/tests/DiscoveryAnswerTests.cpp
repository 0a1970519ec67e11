// The discovery answer over real UDP on the loopback interface: a client socket sends queries
// to the proxy's discovery socket, which runs on a message-loop thread.
#include "proxy/lib/proxylib/BroadcastSocket.h"

#include "platform/testing/loop/MessageLoop.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <mutex>
#include <vector>

namespace {

class CFakePorts : public Proxy::CProxyPortSource {
public:
    void Set(std::vector<WORD> ports)
    {
        std::lock_guard lock(m_mutex);
        m_ports = std::move(ports);
    }
    void OnGetProxyPorts(std::vector<WORD>& ports) override
    {
        std::lock_guard lock(m_mutex);
        ports = m_ports;
    }

private:
    std::mutex m_mutex;
    std::vector<WORD> m_ports;
};

// A UDP client on the loopback interface.
class CQueryClient {
public:
    CQueryClient() : m_fd(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {}
    ~CQueryClient() { ::close(m_fd); }
    void Send(const std::vector<BYTE>& datagram, UINT port) const
    {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<uint16_t>(port));
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(::sendto(m_fd, datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof(to)),
                  static_cast<ssize_t>(datagram.size()));
    }
    // The next datagram within `bound`; empty when none came.
    std::vector<BYTE> Receive(int boundMs = static_cast<int>(kvtest::kBoundMs.count())) const
    {
        pollfd p{m_fd, POLLIN, 0};
        if (::poll(&p, 1, boundMs) != 1)
            return {};
        std::vector<BYTE> datagram(2048);
        const ssize_t n = ::recv(m_fd, datagram.data(), datagram.size(), 0);
        datagram.resize(n > 0 ? static_cast<size_t>(n) : 0u);
        return datagram;
    }

private:
    int m_fd;
};

const std::vector<BYTE> kQuery = {0x00, 0x00, 0x00, 0xF6};

class DiscoveryAnswer : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_loop.Run([this] {
            m_socket = std::make_unique<CBroadcastSocket>(m_ports, CString());
            ASSERT_TRUE(m_socket->CreateDiscoverySocket(0));
            CString address;
            ASSERT_TRUE(m_socket->GetSockName(address, m_port));
        });
    }
    void TearDown() override
    {
        m_loop.Run([this] { m_socket.reset(); });
    }

    CFakePorts m_ports;
    kvtest::LoopThread m_loop;
    std::unique_ptr<CBroadcastSocket> m_socket;
    UINT m_port = 0;
};

TEST_F(DiscoveryAnswer, EachLinkGetsOneAnswerThatDiffersOnlyInItsPort)
{
    m_ports.Set({8000, 8001});
    CQueryClient client;
    client.Send(kQuery, m_port);
    const auto first = client.Receive();
    const auto second = client.Receive();
    ASSERT_EQ(first.size(), 30u);
    ASSERT_EQ(second.size(), 30u);
    const std::vector<BYTE> head = {0x00, 0x00, 0x00, 0xF7, 0, 0, 0x20, 0x2A, 'D', 'X'};
    EXPECT_EQ(std::vector<BYTE>(first.begin(), first.begin() + 10), head);
    EXPECT_EQ(first[10], 0x40);
    EXPECT_EQ(first[11], 0x1F);
    EXPECT_EQ(second[10], 0x41);
    EXPECT_EQ(second[11], 0x1F);
    EXPECT_EQ(std::vector<BYTE>(first.begin() + 24, first.end()),
              (std::vector<BYTE>{0x00, 0xAF, 0xFE, 0xAF, 0xFE, 0x42}));
    for (size_t i = 12; i < 24; ++i)
        EXPECT_EQ(first[i], 0) << i;
    for (size_t i = 0; i < 30; ++i) {
        if (i != 10 && i != 11) {
            EXPECT_EQ(first[i], second[i]) << i;
        }
    }
}

// The socket handles datagrams in the order they came: once the answer to a later good query
// has arrived, an answer to an earlier one would have arrived before it.
TEST_F(DiscoveryAnswer, OnlyTheExactQueryOfAProxyWithLinksIsAnswered)
{
    CQueryClient client;
    m_ports.Set({8000});
    client.Send({0x00, 0x00, 0x00, 0xF6, 0x00}, m_port);
    client.Send({0x00, 0x00, 0x00, 0xF5}, m_port);
    client.Send({0x00, 0x00, 0xF6}, m_port);
    client.Send(kQuery, m_port);
    auto answer = client.Receive();
    ASSERT_EQ(answer.size(), 30u);
    EXPECT_TRUE(client.Receive(0).empty());

    m_ports.Set({});
    client.Send(kQuery, m_port);
    m_ports.Set({8002});
    // The next query may be read before or after the switch; only answers for 8002 may come.
    client.Send(kQuery, m_port);
    answer = client.Receive();
    ASSERT_EQ(answer.size(), 30u);
    EXPECT_EQ(answer[10], 0x42);
    EXPECT_EQ(answer[11], 0x1F);
}

}  // namespace
