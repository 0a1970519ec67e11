// The discovery answer over real UDP on the loopback interface: a client socket sends queries
// to the proxy's discovery socket, which runs on a message-loop thread.
#include "proxy/lib/proxylib/BroadcastSocket.h"

#include "platform/testing/loop/MessageLoop.h"
#include "proxy/lib/proxylib/DiscoveryAnswerGate.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <vector>

namespace {

// The list is written on the test's thread and read on the message-loop thread, so both sides copy
// or move it whole under the mutex. Until the first Set the list is empty, which stands for a
// proxy without links.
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
        // Copied, not moved out: each later query must see the same ports until the next Set.
        ports = m_ports;
    }

private:
    std::mutex m_mutex;
    std::vector<WORD> m_ports;
};

// A UDP client on the loopback interface.
class CQueryClient {
public:
    // The socket is not bound here. The system gives it a port with the first sendto, and the
    // answers come back to that port, so a client must send before it can receive.
    CQueryClient() : m_fd(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {}
    ~CQueryClient() { ::close(m_fd); }
    void Send(const std::vector<BYTE>& datagram, UINT port) const
    {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<uint16_t>(port));
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // A failed assertion leaves only Send; the calling test runs on and then fails again at
        // its missing answer.
        ASSERT_EQ(::sendto(m_fd, datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof(to)),
                  static_cast<ssize_t>(datagram.size()));
    }
    // The next datagram within `bound`; empty when none came.
    std::vector<BYTE> Receive(int boundMs = static_cast<int>(kvtest::kBoundMs.count())) const
    {
        // With a bound of 0 the poll takes only what is already queued. The buffer is far larger
        // than the 30-byte answer, so an answer that is too long shows in its size instead of
        // being cut.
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
        // The socket is created on the loop thread, because that thread handles its datagrams.
        // Port 0 lets the system pick a free port, and GetSockName stores it in m_port for the
        // tests to send to.
        m_loop.Run([this] {
            m_socket = std::make_unique<CBroadcastSocket>(m_ports, CString(), m_gate);
            ASSERT_TRUE(m_socket->CreateDiscoverySocket(0));
            CString address;
            ASSERT_TRUE(m_socket->GetSockName(address, m_port));
        });
    }
    void TearDown() override
    {
        // The socket is destroyed on the thread that created it, while the loop still runs.
        m_loop.Run([this] { m_socket.reset(); });
    }

    // The ports and the gate are declared before the loop and the socket that use them. Members
    // are destroyed in reverse order, so these two go last.
    CFakePorts m_ports;
    Proxy::CControlCenterGate m_gate;  // this machine: the test's sender
    kvtest::LoopThread m_loop;
    std::unique_ptr<CBroadcastSocket> m_socket;
    UINT m_port = 0;
};

TEST_F(DiscoveryAnswer, EachLinkGetsOneAnswerThatDiffersOnlyInItsPort)
{
    m_ports.Set({8000, 8001});
    CQueryClient client;
    // One query is enough for two answers: the proxy sends one datagram for each port in the list,
    // in the list's order.
    client.Send(kQuery, m_port);
    const auto first = client.Receive();
    const auto second = client.Receive();
    ASSERT_EQ(first.size(), 30u);
    ASSERT_EQ(second.size(), 30u);
    const std::vector<BYTE> head = {0x00, 0x00, 0x00, 0xF7, 0, 0, 0x20, 0x2A, 'D', 'X'};
    EXPECT_EQ(std::vector<BYTE>(first.begin(), first.begin() + 10), head);
    // Bytes 10 and 11 carry the port, low byte first: 8000 is 0x1F40 and gives 0x40, 0x1F; 8001 is
    // 0x1F41.
    EXPECT_EQ(first[10], 0x40);
    EXPECT_EQ(first[11], 0x1F);
    EXPECT_EQ(second[10], 0x41);
    EXPECT_EQ(second[11], 0x1F);
    EXPECT_EQ(std::vector<BYTE>(first.begin() + 24, first.end()),
              (std::vector<BYTE>{0x00, 0xAF, 0xFE, 0xAF, 0xFE, 0x42}));
    for (size_t i = 12; i < 24; ++i)
        EXPECT_EQ(first[i], 0) << i;
    // The head and the tail were compared for the first answer only; this comparison extends those
    // checks to the second.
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
    // Three near misses: one byte too many, a wrong last byte and one byte too few.
    client.Send({0x00, 0x00, 0x00, 0xF6, 0x00}, m_port);
    client.Send({0x00, 0x00, 0x00, 0xF5}, m_port);
    client.Send({0x00, 0x00, 0xF6}, m_port);
    client.Send(kQuery, m_port);
    auto answer = client.Receive();
    ASSERT_EQ(answer.size(), 30u);
    // One link gives one answer to the good query, so a reply to a near miss would leave a second
    // datagram in the queue.
    EXPECT_TRUE(client.Receive(0).empty());

    // The list is emptied before this query is sent, so 8000 can no longer be answered. The query
    // gets nothing if it is read while the list is empty, or 8002 (0x1F42) if it is read after the
    // switch.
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

// A flood of queries from one sender gets a few answers a second, not one per query.
TEST_F(DiscoveryAnswer, AFloodOfQueriesFromOneSenderGetsAFewAnswersASecond)
{
    m_ports.Set({8000, 8001});
    CQueryClient client;
    constexpr int kQueries = 200;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kQueries; ++i)
        client.Send(kQuery, m_port);
    size_t answers = 0;
    // Counting ends at the first 300 ms without an answer.
    while (!client.Receive(300).empty())
        ++answers;
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start);
    // A started second counts as a whole one: 0.5 s gives 0 + 1 = 1 window, 2.3 s gives 3. The
    // time includes the final silent wait, which can only loosen the upper limit.
    const size_t windows = static_cast<size_t>(seconds.count()) + 1;
    EXPECT_GE(answers, 2u);
    // Each admitted query brings two datagrams, one per link, hence the factor 2 here and the
    // minimum of 2 above.
    EXPECT_LE(answers, 2u * Proxy::CDiscoveryAnswerGate::kAnswersPerSecond * windows);
}

LocalIPv4Network GateNetwork(const char* address, const char* mask)
{
    in_addr a{};
    in_addr m{};
    ::inet_pton(AF_INET, address, &a);
    ::inet_pton(AF_INET, mask, &m);
    return LocalIPv4Network{ntohl(a.s_addr), ntohl(m.s_addr)};
}

uint32_t GateAddress(const char* address)
{
    return GateNetwork(address, "0.0.0.0").address;
}

TEST(DiscoveryAnswerGate, OnlySendersOnTheInterfacesNetworksAreAnswered)
{
    Proxy::CDiscoveryAnswerGate gate([] {
        return std::vector<LocalIPv4Network>{GateNetwork("127.0.0.1", "255.0.0.0"),
                                             GateNetwork("192.168.10.7", "255.255.255.0"),
                                             GateNetwork("10.20.0.1", "255.255.0.0")};
    });
    using Verdict = Proxy::CDiscoveryAnswerGate::Verdict;
    const struct {
        const char* sender;
        Verdict verdict;
    } cases[] = {
        {"127.0.0.1", Verdict::Answer},      {"127.5.6.7", Verdict::Answer},        {"192.168.10.1", Verdict::Answer},
        {"192.168.10.255", Verdict::Answer}, {"192.168.11.1", Verdict::OffNetwork}, {"10.20.255.254", Verdict::Answer},
        {"10.21.0.1", Verdict::OffNetwork},  {"8.8.8.8", Verdict::OffNetwork},      {"0.0.0.0", Verdict::OffNetwork},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gate.Admit(GateAddress(c.sender), 1000), c.verdict) << c.sender;
}

TEST(DiscoveryAnswerGate, EachSenderIsAnsweredAFewTimesPerSecond)
{
    using Gate = Proxy::CDiscoveryAnswerGate;
    Gate gate([] { return std::vector<LocalIPv4Network>{GateNetwork("10.0.0.1", "255.0.0.0")}; });
    const uint32_t sender = GateAddress("10.0.0.2");
    const uint32_t other = GateAddress("10.0.0.3");
    // Near the tick's wrap-around: the second passes over it.
    const DWORD start = 0xFFFFFF00u;
    // The start lies 256 ticks before the wrap, so start + 999 is 743 as a number. Only an
    // unsigned difference still yields 999 elapsed milliseconds.
    for (DWORD i = 0; i < Gate::kAnswersPerSecond; ++i)
        EXPECT_EQ(gate.Admit(sender, start + i), Gate::Verdict::Answer) << i;
    EXPECT_EQ(gate.Admit(sender, start + 999), Gate::Verdict::TooFrequent);
    // The other sender has its own count and is answered at the very tick at which the first one
    // is refused.
    EXPECT_EQ(gate.Admit(other, start + 999), Gate::Verdict::Answer);
    // The second ends at exactly 1000 ms, counted from the sender's first query.
    EXPECT_EQ(gate.Admit(sender, start + 1000), Gate::Verdict::Answer);
}

TEST(DiscoveryAnswerGate, WhileTheSenderTableIsFullANewSenderWaitsForAnEndedSecond)
{
    using Gate = Proxy::CDiscoveryAnswerGate;
    Gate gate([] { return std::vector<LocalIPv4Network>{GateNetwork("10.0.0.1", "255.0.0.0")}; });
    const uint32_t base = GateAddress("10.1.0.0");
    // Every sender takes one place in the table, one tick after the last. The expectations below
    // need kMaxSenders to be under 1000, so that the first sender's second is still running when
    // the table is full.
    for (uint32_t i = 0; i < Gate::kMaxSenders; ++i)
        ASSERT_EQ(gate.Admit(base + i, 5000 + i), Gate::Verdict::Answer) << i;
    const uint32_t late = GateAddress("10.2.0.0");
    // This sender has never asked before; it is refused because no place is free.
    EXPECT_EQ(gate.Admit(late, 5000 + Gate::kMaxSenders), Gate::Verdict::TooFrequent);
    // The first sender's second has ended: its place is free.
    EXPECT_EQ(gate.Admit(late, 6000), Gate::Verdict::Answer);
}

}  // namespace
