// The proxy core on a private installation: its configuration from cockpit.xdb, its links and
// its discovery answer over real UDP, and the hosts it takes control centers from over real
// loopback TCP and UDP.
#include "proxy/lib/proxylib/FalconProxy.h"

#include "FakeControlCenter.h"
#include "RelayTestSupport.h"
#include "platform/testing/Wait.h"
#include "platform/testing/loop/MessageLoop.h"
#include "vqlib/vqbas/config/VQXMLConfig.h"
#include "vqlib/vqbas/testing/VqbasTestInstall.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace FalconProxyTests {

namespace {

using namespace std::chrono_literals;

// Reports arrive on the loop thread while the proxy starts; the recorder keeps them so that a test
// can check them after Init has returned.
class CRecordingProxy : public CFalconProxy {
public:
    using CFalconProxy::CFalconProxy;
    void OnLogMessage(BYTE severity, BYTE type, const CString& text1, const CString& text2) override
    {
        m_reports.Add(kvtest::StateReport{severity, type, text1.GetString(), text2.GetString()});
    }
    kvtest::Recorder<kvtest::StateReport> m_reports;
};

// A test calls Configure, which only writes the store, and then Init, which makes the proxy read
// it. Every call into a started proxy goes through m_loop.Run, so it executes on the thread that
// serves the proxy's sockets.
class FalconProxyTest : public ::testing::Test {
protected:
    // The link string holds the flags before the bar and then the links, each closed by a
    // semicolon: "1,0,1,|0,;" is three flags and one link on port 0, a port of the system's
    // choice. Binding and allowed hosts are written even when empty, so a second Configure in one
    // test leaves nothing of the first.
    void Configure(const char* links, const char* binding = "", const char* allowed = "")
    {
        CVQXMLConfig store;
        ASSERT_EQ(store.Open(), 1);
        ASSERT_EQ(store.SetString(CFalconProxy::kSection, "ProxyLinks", links), 1);
        ASSERT_EQ(store.SetString(CFalconProxy::kSection, "Binding", binding), 1);
        ASSERT_EQ(store.SetString(CFalconProxy::kSection, "AllowedControlCenters", allowed), 1);
        // Normal priority: the tests do not change their own process's.
        ASSERT_EQ(store.SetDWord(CFalconProxy::kSection, "ProxyPriority", 0x20), 1);
        ASSERT_EQ(store.Save(), 1);
    }
    BOOL Init()
    {
        BOOL result = FALSE;
        m_loop.Run([&] {
            // Port 0 gives the discovery socket a free port, so the test does not collide with a
            // proxy or another test on the same machine. GetDiscoverySocketPort tells which one it
            // became.
            m_proxy->SetDiscoveryPort(0);
            result = m_proxy->Init();
        });
        return result;
    }
    // Done also runs after a failed Init and after tests that have called it themselves, so it has
    // to bear being repeated. The proxy is destroyed on the loop thread while the loop is still
    // alive.
    void TearDown() override
    {
        m_loop.Run([&] {
            m_proxy->Done();
            m_proxy.reset();
        });
    }
    // The address a link listens on.
    std::string ListeningAddress(size_t index)
    {
        std::string text;
        m_loop.Run([&] {
            CString address;
            UINT port = 0;
            if (m_proxy->GetLink(index)->GetSockName(address, port))
                text = address.GetString();
        });
        return text;
    }

    // Declared first, so the private installation exists before the proxy is built and is removed
    // after it.
    kvtest::TestInstallation m_installation;
    kvtest::LoopThread m_loop;
    std::unique_ptr<CRecordingProxy> m_proxy = std::make_unique<CRecordingProxy>();
};

TEST_F(FalconProxyTest, TwoLinksAnswerDiscoveryWithTheirOwnPorts)
{
    Configure("0,0,0,|8000,192.168.0.20:10001,;8001,2@9,;");
    ASSERT_TRUE(Init());
    UINT port = 0;
    m_loop.Run([&] {
        EXPECT_EQ(m_proxy->GetLinkCount(), 2u);
        EXPECT_FALSE(m_proxy->IsAlwaysConnectToModules());
        port = m_proxy->GetDiscoverySocketPort();
    });
    ASSERT_NE(port, 0u);
    const int client = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const BYTE query[4] = {0, 0, 0, 0xF6};
    ASSERT_EQ(::sendto(client, query, 4, 0, reinterpret_cast<sockaddr*>(&to), sizeof(to)), 4);
    std::vector<std::vector<BYTE>> answers;
    // Each answer gets the full bound for itself. Their order is that of the links in the string,
    // which the port checks below rely on.
    for (int i = 0; i < 2; ++i) {
        pollfd p{client, POLLIN, 0};
        ASSERT_EQ(::poll(&p, 1, static_cast<int>(kvtest::kBoundMs.count())), 1);
        std::vector<BYTE> answer(64);
        answer.resize(static_cast<size_t>(::recv(client, answer.data(), answer.size(), 0)));
        answers.push_back(answer);
    }
    ::close(client);
    ASSERT_EQ(answers[0].size(), 30u);
    ASSERT_EQ(answers[1].size(), 30u);
    EXPECT_EQ(answers[0][8], 'D');
    EXPECT_EQ(answers[0][9], 'X');
    // The link's listening port, low byte first: 0x40, 0x1F is 8000 for the first link and 0x41,
    // 0x1F is 8001 for the second.
    EXPECT_EQ(answers[0][10], 0x40);
    EXPECT_EQ(answers[0][11], 0x1F);
    EXPECT_EQ(answers[1][10], 0x41);
    EXPECT_EQ(answers[1][11], 0x1F);
    EXPECT_EQ(std::vector<BYTE>(answers[0].begin() + 24, answers[0].end()),
              (std::vector<BYTE>{0x00, 0xAF, 0xFE, 0xAF, 0xFE, 0x42}));
}

TEST_F(FalconProxyTest, AnUnknownBindingListensOnAllAddresses)
{
    Configure("1,0,1,|0,;", "192.0.2.77");
    ASSERT_TRUE(Init());
    EXPECT_EQ(ListeningAddress(0), "0.0.0.0");
    m_loop.Run([&] {
        EXPECT_TRUE(m_proxy->GetBinding().IsEmpty());
        // The same proxy object is started a second time below, so its first link and discovery
        // socket have to be closed before.
        m_proxy->Done();
    });
    Configure("1,0,1,|0,;", "127.0.0.1");
    ASSERT_TRUE(Init());
    EXPECT_EQ(ListeningAddress(0), "127.0.0.1");
}

TEST_F(FalconProxyTest, FlagsAndLinksFollowTheLinkString)
{
    // One link string with what Init must return and the state it must leave, including the flags
    // of strings that fail.
    struct Case {
        const char* links;
        BOOL result;
        size_t linkCount;
        BOOL dataToAll, reflect, always;
    };
    // An empty link list is a valid start with no links. The failing strings have a fourth flag, a
    // second link that begins with an empty port, and a link without the comma after its port. In
    // the middle one the first link is well formed, yet the count is 0: a failed start keeps no
    // link.
    const Case cases[] = {
        {"1,0,1,|0,;", TRUE, 1, TRUE, FALSE, TRUE},        {"0,1,0,|0,;0,;", TRUE, 2, FALSE, TRUE, FALSE},
        {"1,0,1,|", TRUE, 0, TRUE, FALSE, TRUE},           {"1,0,1,0,|0,;", FALSE, 0, TRUE, FALSE, TRUE},
        {"1,0,1,|0,;,1@9,;", FALSE, 0, TRUE, FALSE, TRUE}, {"1,0,1,|0;", FALSE, 0, TRUE, FALSE, TRUE},
    };
    // One proxy object runs through all the cases, so Done must clear the links of each before the
    // next Init.
    for (const Case& c : cases) {
        Configure(c.links);
        EXPECT_EQ(Init(), c.result) << c.links;
        m_loop.Run([&] {
            EXPECT_EQ(m_proxy->GetLinkCount(), c.linkCount) << c.links;
            EXPECT_EQ(m_proxy->IsDataToAllControlCenters(), c.dataToAll) << c.links;
            EXPECT_EQ(m_proxy->IsReflectDataToOtherModules(), c.reflect) << c.links;
            EXPECT_EQ(m_proxy->IsAlwaysConnectToModules(), c.always) << c.links;
            m_proxy->Done();
        });
    }
}

TEST_F(FalconProxyTest, APortInUseFailsTheStartWithTheListenReport)
{
    const int holder = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    socklen_t length = sizeof(address);
    // The address has port 0, so the system picks a free port; getsockname then reads back which
    // one is now occupied.
    ASSERT_EQ(::bind(holder, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(::listen(holder, 1), 0);
    ASSERT_EQ(::getsockname(holder, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const std::string port = std::to_string(ntohs(address.sin_port));
    // The link on the occupied port comes second, after one that can listen. The final count of 0
    // thus shows that the link opened first is given up as well.
    Configure(("1,0,1,|0,;" + port + ",;").c_str());
    EXPECT_FALSE(Init());
    ::close(holder);
    const auto reports = m_proxy->m_reports.Events();
    // Exactly one report: the failing link names its port, and the good link before it adds
    // nothing.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].severity, 0);
    EXPECT_EQ(reports[0].type, 2);
    EXPECT_EQ(reports[0].text1, port);
    m_loop.Run([&] { EXPECT_EQ(m_proxy->GetLinkCount(), 0u); });
}

// A port number that is no TCP port fails the start with the report of a port that cannot
// listen, instead of listening on what is left of the number in 16 bits.
TEST_F(FalconProxyTest, APortNumberOutsideTheTcpRangeFailsTheStartWithTheListenReport)
{
    // Cut to 16 bits, these would look like usable ports: 99999 becomes 34463, -1 becomes 65535,
    // and 65536 and 4294967296 become 0, which would listen on any free port.
    for (const std::string port : {"99999", "65536", "-1", "4294967296"}) {
        // The recorder lives as long as the proxy, so the reports of the previous number must go
        // before this one's are counted.
        m_proxy->m_reports.Clear();
        Configure(("1,0,1,|0,;" + port + ",;").c_str());
        EXPECT_FALSE(Init()) << port;
        const auto reports = m_proxy->m_reports.Events();
        ASSERT_EQ(reports.size(), 1u) << port;
        EXPECT_EQ(reports[0].severity, 0);
        EXPECT_EQ(reports[0].type, 2);
        // The report repeats the number as it was configured, not a converted value.
        EXPECT_EQ(reports[0].text1, port);
        m_loop.Run([&] { EXPECT_EQ(m_proxy->GetLinkCount(), 0u) << port; });
    }
    Configure("1,0,1,|65535,;");
    m_loop.Run([&] { m_proxy->SetDiscoveryPort(0); });
    // The highest port is a port: it listens unless the machine uses it already.
    if (Init()) {
        m_loop.Run([&] { EXPECT_EQ(m_proxy->GetLink(0)->GetListeningPort(), 65535); });
    }
}

TEST_F(FalconProxyTest, LinksBeyondTheBoundAreNotOpened)
{
    std::string links = "1,0,1,|";
    // Port 0 for each link keeps them from competing for one port. The three links too many are
    // left out without failing the start.
    for (size_t i = 0; i < CFalconProxy::kMaxLinks + 3; ++i)
        links += "0,;";
    Configure(links.c_str());
    ASSERT_TRUE(Init());
    m_loop.Run([&] { EXPECT_EQ(m_proxy->GetLinkCount(), CFalconProxy::kMaxLinks); });
}

// A UDP socket on a chosen loopback address that sends the discovery query.
class CQueryingHost {
public:
    // A constructor cannot use the fatal assertions, so the outcome of the bind is kept in
    // m_bound. Query then returns false instead of sending from an address that the test did not
    // choose.
    explicit CQueryingHost(const char* address) : m_fd(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0))
    {
        sockaddr_in from{};
        from.sin_family = AF_INET;
        m_bound = ::inet_pton(AF_INET, address, &from.sin_addr) == 1 &&
                  ::bind(m_fd, reinterpret_cast<sockaddr*>(&from), sizeof(from)) == 0;
    }
    ~CQueryingHost() { ::close(m_fd); }
    CQueryingHost(const CQueryingHost&) = delete;
    CQueryingHost& operator=(const CQueryingHost&) = delete;

    bool Query(UINT port)
    {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<uint16_t>(port));
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const BYTE query[4] = {0, 0, 0, 0xF6};
        return m_bound && ::sendto(m_fd, query, 4, 0, reinterpret_cast<sockaddr*>(&to), sizeof(to)) == 4;
    }
    // Whether a datagram is waiting within `ms`.
    bool Answered(int ms)
    {
        pollfd p{m_fd, POLLIN, 0};
        // The datagram is only looked for, not read, so asking again gives the same result.
        return ::poll(&p, 1, ms) == 1;
    }

private:
    int m_fd;
    bool m_bound = false;
};

// This machine narrowed to 127.0.0.1, so that other loopback addresses stand for other hosts.
std::vector<LocalIPv4Network> OnlyLoopbackOne()
{
    return {{0x7F000001, 0xFFFFFFFF}};
}

TEST_F(FalconProxyTest, OnAllAddressesOnlyThisMachineAndTheAllowedHostsAreTaken)
{
    // The fixture's own proxy is replaced before it was ever started; this one takes its list of
    // local networks from the function.
    m_proxy = std::make_unique<CRecordingProxy>(OnlyLoopbackOne);
    Configure("1,0,1,|0,;", "", "127.0.0.3");
    ASSERT_TRUE(Init());
    EXPECT_EQ(ListeningAddress(0), "0.0.0.0");
    WORD port = 0;
    UINT discoveryPort = 0;
    m_loop.Run([&] {
        port = m_proxy->GetLink(0)->GetListeningPort();
        discoveryPort = m_proxy->GetDiscoverySocketPort();
    });
    ASSERT_NE(port, 0);
    ASSERT_NE(discoveryPort, 0u);
    // The count is read on the loop thread, which accepts and closes the connections. The
    // qualified name calls the count of CCockpitListeningSocket itself, whatever the link's own
    // class offers under that name.
    const auto connections = [&] {
        size_t count = 0;
        m_loop.Run([&] { count = m_proxy->GetLink(0)->CCockpitListeningSocket::GetConnectionCount(); });
        return count;
    };

    // Another host is closed at once and never counted.
    kvtest::CFakeControlCenter other(port, 100, 0ms, "127.0.0.2");
    // Even a refused host connects at first: the system completes the TCP handshake for a
    // listening socket before the proxy accepts the connection and can close it.
    ASSERT_TRUE(other.IsConnected());
    EXPECT_TRUE(other.WaitForClose(kvtest::kBoundMs));
    EXPECT_EQ(connections(), 0u);
    // This machine and the allowed host are taken.
    kvtest::CFakeControlCenter local(port, 101, 0ms, "127.0.0.1");
    kvtest::CFakeControlCenter allowed(port, 102, 0ms, "127.0.0.3");
    // The connects return before the proxy's loop has accepted them, so the count is awaited.
    // Reaching exactly 2 also shows that the refused host is still not counted.
    EXPECT_TRUE(kvtest::WaitUntil([&] { return connections() == 2; }));
    EXPECT_FALSE(local.WasClosedByPeer());
    EXPECT_FALSE(allowed.WasClosedByPeer());

    // The other host's query goes unanswered: the allowed host's, sent after it to the same
    // socket, is answered, so the other one was handled before.
    CQueryingHost otherQuery("127.0.0.2");
    CQueryingHost allowedQuery("127.0.0.3");
    // The result is asserted so that a failed bind or send cannot pass for an unanswered query
    // below.
    ASSERT_TRUE(otherQuery.Query(discoveryPort));
    ASSERT_TRUE(allowedQuery.Query(discoveryPort));
    EXPECT_TRUE(allowedQuery.Answered(static_cast<int>(kvtest::kBoundMs.count())));
    EXPECT_FALSE(otherQuery.Answered(0));
}

}  // namespace

}  // namespace FalconProxyTests
