// The in-process proxy on a private installation, loopback targets only, with the proxy's periods
// shortened tenfold (keep-alive supervision 900 ms): configurations that do not start, a center
// that keeps sending keep-alives stays while a silent one goes, a second center with an address
// in use is closed, one module address on two module connections closes the link's centers, and
// a center from a host that is neither this machine nor allowed is closed and logged once.
// The proxy runs on a loop thread, as it runs on the configurator's user-interface thread.
#include "proxy/relaysetup/inprocess/InProcessProxy.h"

#include "FakeControlCenter.h"
#include "RelayTestSupport.h"
#include "SimModule.h"
#include "platform/testing/FreePort.h"
#include "platform/testing/Wait.h"
#include "platform/testing/loop/MessageLoop.h"
#include "proxy/lib/proxylib/ProxyLog.h"
#include "vqlib/vqbas/config/VQXMLConfig.h"
#include "vqlib/vqbas/testing/LogCaptureRoot.h"
#include "vqlib/vqbas/testing/VqbasTestInstall.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace InProcessProxyTests {

namespace {

using Bytes = simmodule::Bytes;
using namespace std::chrono_literals;

platform::DebugOutputCapture* g_InProcessLog = nullptr;

class CInProcessLogEnvironment final : public ::testing::Environment {
public:
    void SetUp() override
    {
        g_InProcessLog = new platform::DebugOutputCapture();  // lives as long as the program
        kvtest::RouteLogToDebugOutput(Proxy::g_pLogFalconProxy);
    }
};
[[maybe_unused]] ::testing::Environment* const g_InProcessEnvironment =
    ::testing::AddGlobalTestEnvironment(new CInProcessLogEnvironment());

bool Logged(const std::string& text)
{
    for (const auto& line : g_InProcessLog->Texts()) {
        if (line.find(text) != std::string::npos)
            return true;
    }
    return false;
}

std::string Target(const simmodule::CSimModule& module)
{
    return "127.0.0.1:" + std::to_string(module.Port()) + ",";
}

bool KeepAliveFrom(const Bytes& t, BYTE source)
{
    return t.size() >= 3 && t[0] == 4 && t[1] == source;
}

class InProcessProxy : public ::testing::Test {
protected:
    ~InProcessProxy() override
    {
        m_loop.Run([&] { m_proxy.reset(); });
    }
    void Configure(const std::string& links)
    {
        CVQXMLConfig store;
        ASSERT_EQ(store.Open(), 1);
        ASSERT_EQ(store.SetString("system_4700\\proxy", "ProxyLinks", links.c_str()), 1);
        ASSERT_EQ(store.Save(), 1);
    }
    BOOL Init()
    {
        BOOL result = FALSE;
        m_loop.Run([&] { result = m_proxy->Init(); });
        return result;
    }
    std::unique_ptr<kvtest::CFakeControlCenter> Center(BYTE address, std::chrono::milliseconds keepAlive = 100ms,
                                                       const char* fromAddress = nullptr)
    {
        auto center = std::make_unique<kvtest::CFakeControlCenter>(m_port, address, keepAlive, fromAddress);
        EXPECT_TRUE(center->IsConnected());
        return center;
    }

    kvtest::TestInstallation m_installation;
    kvtest::ScopedFastTimings m_timings;
    kvtest::LoopThread m_loop;
    std::unique_ptr<RelaySetup::CFalconProxy> m_proxy = std::make_unique<RelaySetup::CFalconProxy>();
    uint16_t m_port = kvtest::FreeLoopbackPort();
};

TEST_F(InProcessProxy, ConfigurationsThatDoNotStart)
{
    simmodule::CSimModule module({{5, 1}});
    ASSERT_TRUE(module.ListenTcp());
    const std::string port = std::to_string(m_port);
    struct Case {
        std::string links;
        const char* logged;
    };
    const Case cases[] = {
        {"1,0,1,|8000,1@9,;", "Wrong LinkString: 8000,1@9,"},
        {"1,0,1,|", "Error: Invalid configuration"},
        {"1,0,1,|" + port + "," + Target(module) + ";" + port + "," + Target(module) + ";",
         "AddLink failed, because link already exists"},
        {"1,0,1,0,|" + port + "," + Target(module) + ";", "Error: Invalid configuration"},
    };
    for (const Case& c : cases) {
        Configure(c.links);
        EXPECT_EQ(Init(), 0) << c.links;
        EXPECT_TRUE(Logged(c.logged)) << c.links;
        EXPECT_FALSE(m_proxy->IsInitialized());
        EXPECT_EQ(m_proxy->GetLinkCount(), 0u);
    }
    // The first link of the refused pair was closed again: the port is free.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(m_port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_NE(::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof(to)), 0);
    ::close(fd);
}

TEST_F(InProcessProxy, KeepAlivesKeepACenterAndASilentOneGoes)
{
    simmodule::CSimModule module({{5, 1}});
    ASSERT_TRUE(module.ListenTcp());
    Configure("1,0,1,|" + std::to_string(m_port) + "," + Target(module) + ";");
    ASSERT_EQ(Init(), 1);
    EXPECT_TRUE(Logged("Proxy Initialization successful"));
    auto talking = Center(100);
    auto silent = Center(101);
    ASSERT_TRUE(silent->SendKeepAlive());
    silent->StopKeepAlive();
    EXPECT_TRUE(
        module.WaitUntil([&] { return module.CountReceived([](const Bytes& t) { return KeepAliveFrom(t, 100); }) > 0; },
                         kvtest::kBoundMs));
    // The silent center goes one supervision period (900 ms here) after its keep-alive.
    EXPECT_TRUE(silent->WaitForClose(kvtest::kBoundMs));
    // The talking one has outlived several periods by now and is still served.
    const size_t before = talking->ReceivedCount();
    EXPECT_TRUE(talking->WaitUntil([&] { return talking->ReceivedCount() > before + 5; }, kvtest::kBoundMs));
    EXPECT_FALSE(talking->WasClosedByPeer());
}

TEST_F(InProcessProxy, SecondCenterWithAnAddressInUseIsClosed)
{
    simmodule::CSimModule module({{5, 1}});
    ASSERT_TRUE(module.ListenTcp());
    Configure("1,0,1,|" + std::to_string(m_port) + "," + Target(module) + ";");
    ASSERT_EQ(Init(), 1);
    auto first = Center(100);
    EXPECT_TRUE(
        module.WaitUntil([&] { return module.CountReceived([](const Bytes& t) { return KeepAliveFrom(t, 100); }) > 0; },
                         kvtest::kBoundMs));
    auto second = Center(100);
    EXPECT_TRUE(second->WaitForClose(kvtest::kBoundMs));
    EXPECT_FALSE(first->WasClosedByPeer());
}

TEST_F(InProcessProxy, OneModuleAddressOnTwoConnectionsClosesTheCenters)
{
    simmodule::CSimModule first({{5, 1}});
    simmodule::CSimModule second({{5, 1}});
    ASSERT_TRUE(first.ListenTcp());
    ASSERT_TRUE(second.ListenTcp());
    Configure("1,0,1,|" + std::to_string(m_port) + "," + Target(first) + Target(second) + ";");
    ASSERT_EQ(Init(), 1);
    auto center = Center(100);
    EXPECT_TRUE(center->WaitForClose(kvtest::kBoundMs));
    EXPECT_TRUE(Logged("AddressConflicht detected Module 5"));
    EXPECT_TRUE(Logged("Close Connection to ControlCenter asynchronous"));
}

TEST_F(InProcessProxy, ACenterFromAHostThatIsNotAllowedIsClosedAndLoggedOnce)
{
    // This machine narrowed to 127.0.0.1, so that 127.0.0.2 stands for another host.
    m_loop.Run([&] {
        m_proxy = std::make_unique<RelaySetup::CFalconProxy>([] {
            return std::vector<LocalIPv4Network>{{0x7F000001, 0xFFFFFFFF}};
        });
    });
    simmodule::CSimModule module({{5, 1}});
    ASSERT_TRUE(module.ListenTcp());
    Configure("1,0,1,|" + std::to_string(m_port) + "," + Target(module) + ";");
    ASSERT_EQ(Init(), 1);
    const size_t linesBefore = g_InProcessLog->Texts().size();
    auto first = Center(100, 100ms, "127.0.0.2");
    auto second = Center(101, 100ms, "127.0.0.2");
    EXPECT_TRUE(first->WaitForClose(kvtest::kBoundMs));
    EXPECT_TRUE(second->WaitForClose(kvtest::kBoundMs));
    const auto lines = g_InProcessLog->Texts();
    size_t refusals = 0;
    for (size_t i = linesBefore; i < lines.size(); ++i)
        refusals += lines[i].find("connection from 127.0.0.2 refused") != std::string::npos ? 1 : 0;
    EXPECT_EQ(refusals, 1u);
    // A center of this machine is relayed to the module.
    auto local = Center(102, 100ms, "127.0.0.1");
    EXPECT_TRUE(
        module.WaitUntil([&] { return module.CountReceived([](const Bytes& t) { return KeepAliveFrom(t, 102); }) > 0; },
                         kvtest::kBoundMs));
    EXPECT_FALSE(local->WasClosedByPeer());
    EXPECT_EQ(module.CountReceived([](const Bytes& t) { return KeepAliveFrom(t, 100) || KeepAliveFrom(t, 101); }), 0u);
}

// The index of the first line from `from` on that holds `text`; the line count when none does.
size_t LineWith(const std::vector<std::string>& lines, const std::string& text, size_t from = 0)
{
    for (size_t i = from; i < lines.size(); ++i) {
        if (lines[i].find(text) != std::string::npos)
            return i;
    }
    return lines.size();
}

bool LoggedSince(const std::string& text, size_t from)
{
    const auto lines = g_InProcessLog->Texts();
    return LineWith(lines, text, from) < lines.size();
}

// The relay's moments in the configurator's words, each where it happens: a center accepted
// before the modules it opens, a second sender address, a frame too short for its CRC, a refused
// module connect (the system's code of a refused connection), a closed center and its removal,
// and each module connection closed with the last center.
TEST_F(InProcessProxy, WritesTheConfiguratorsLinesOfTheRelay)
{
    simmodule::CSimModule module({{5, 1}});
    ASSERT_TRUE(module.ListenTcp());
    const uint16_t deadPort = kvtest::FreeLoopbackPort();  // nobody listens there
    Configure("1,0,1,|" + std::to_string(m_port) + "," + Target(module) + "127.0.0.1:" + std::to_string(deadPort) +
              ",;");
    ASSERT_EQ(Init(), 1);
    const size_t start = g_InProcessLog->Texts().size();
    auto center = Center(100);
    EXPECT_TRUE(
        module.WaitUntil([&] { return module.CountReceived([](const Bytes& t) { return KeepAliveFrom(t, 100); }) > 0; },
                         kvtest::kBoundMs));
    // The same connection sends from a second address, then a peer sends a frame too short for
    // its addresses and CRC (start byte, one byte, end byte).
    ASSERT_TRUE(center->Send({1, 101, 5}));
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(m_port);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof(to)), 0);
        const unsigned char shortFrame[] = {0x81, 0x01, 0x80};
        EXPECT_EQ(::send(fd, shortFrame, sizeof shortFrame, MSG_NOSIGNAL), static_cast<ssize_t>(sizeof shortFrame));
        EXPECT_TRUE(kvtest::WaitUntil([&] { return LoggedSince("possible CRC error, check BaudRate", start); }));
        ::close(fd);
    }
    EXPECT_TRUE(kvtest::WaitUntil([&] { return LoggedSince("failed to connects. ErrorCode: ", start); }));
    center.reset();
    EXPECT_TRUE(kvtest::WaitUntil([&] { return LoggedSince("ControlCenterConnection removed", start); }));
    m_loop.Run([&] { m_proxy->Done(); });

    const auto lines = g_InProcessLog->Texts();
    const std::string moduleTarget = "Try to connect to module: 127.0.0.1:" + std::to_string(module.Port());
    const std::string deadTarget = "Try to connect to module: 127.0.0.1:" + std::to_string(deadPort);
    const size_t accepted = LineWith(lines, "Accepting new connection from Cockpit", start);
    // Accepted first; the first center opens the module connections.
    EXPECT_LT(accepted, LineWith(lines, moduleTarget, start));
    EXPECT_LT(accepted, LineWith(lines, deadTarget, start));
    EXPECT_LT(LineWith(lines, "Command with invalid sender address received", start), lines.size());
    EXPECT_LT(LineWith(lines,
                       "ModuleConnection 127.0.0.1:" + std::to_string(deadPort) +
                           " failed to connects. ErrorCode: 10061  --> starting retry timer",
                       start),
              lines.size());
    // A closed center: its shutdown line, then the removal.
    const size_t shutdown = LineWith(lines, "Shutdown ControlCenterConnection(", start);
    EXPECT_LT(shutdown, LineWith(lines, "ControlCenterConnection removed", shutdown));
    // The last center closes the module connections, each with its line.
    EXPECT_LT(LineWith(lines,
                       "CModuleConnection::Done: " + std::to_string(m_port) + "-1:" + std::to_string(module.Port()),
                       start),
              lines.size());
}

}  // namespace

}  // namespace InProcessProxyTests
