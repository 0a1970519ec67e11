// The relay of a proxy link over loopback: fake control centers on one side, simulated modules
// behind TCP connections on the other, the link on a message-loop thread, the proxy's periods
// shortened tenfold (keep-alive supervision 900 ms, retry 500 ms, connect bound 150 ms).
#include "proxy/lib/proxylib/ProxyLink.h"

#include "FakeControlCenter.h"
#include "RelayTestSupport.h"
#include "SimModule.h"
#include "platform/core/SerialPort.h"
#include "platform/testing/loop/MessageLoop.h"
#include "platform/testing/Wait.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <string>

namespace RelayTests {

namespace {

using Bytes = simmodule::Bytes;
using kvtest::CFakeControlCenter;
using namespace std::chrono_literals;

constexpr auto kKeepAlivePeriod = 100ms;
constexpr BYTE kModule = 5;

bool From(const Bytes& t, BYTE command, BYTE source)
{
    return t.size() >= 3 && t[0] == command && t[1] == source;
}

bool IsState(const Bytes& t, BYTE type)
{
    const auto state = kvtest::AsStateTelegram(t);
    return state && state->GetType() == type;
}

class Relay : public ::testing::Test {
protected:
    void TearDown() override { StopLink(); }

    // Starts a link on a free port with the given module list.
    void StartLink(const std::string& modules)
    {
        m_loop.Run([&] {
            m_link = std::make_unique<CProxyLink>(&m_core);
            ASSERT_TRUE(m_link->Init(CString(("0," + modules).c_str()), "127.0.0.1"));
            m_port = m_link->GetListeningPort();
        });
        ASSERT_NE(m_port, 0);
    }
    void StopLink()
    {
        m_loop.Run([&] { m_link.reset(); });
    }
    std::string ModuleText(const simmodule::CSimModule& module) const
    {
        return "127.0.0.1:" + std::to_string(module.Port()) + ",";
    }
    std::unique_ptr<CFakeControlCenter> Center(BYTE address, std::chrono::milliseconds keepAlive = kKeepAlivePeriod)
    {
        auto center = std::make_unique<CFakeControlCenter>(m_port, address, keepAlive);
        EXPECT_TRUE(center->IsConnected());
        return center;
    }

    kvtest::ScopedFastTimings m_timings;
    kvtest::CRecordingCore m_core;
    kvtest::LoopThread m_loop;
    std::unique_ptr<CProxyLink> m_link;
    WORD m_port = 0;
};

TEST_F(Relay, KeepAlivesReachTheOtherCentersAndTheModuleAndAnswersOnlyTheirCenter)
{
    simmodule::CSimModule module({{kModule, 1}});
    ASSERT_TRUE(module.ListenTcp());
    StartLink(ModuleText(module));
    auto c100 = Center(100);
    auto c101 = Center(101);

    EXPECT_TRUE(c101->WaitUntil([&] { return c101->CountReceived([](const Bytes& t) { return From(t, 4, 100); }) > 0; },
                                kvtest::kBoundMs));
    EXPECT_TRUE(c100->WaitUntil([&] { return c100->CountReceived([](const Bytes& t) { return From(t, 4, 101); }) > 0; },
                                kvtest::kBoundMs));
    EXPECT_TRUE(module.WaitUntil(
        [&] { return module.CountReceived([](const Bytes& t) { return From(t, 4, 100); }) > 0; }, kvtest::kBoundMs));

    EXPECT_TRUE(c100->WaitUntil(
        [&] { return c100->CountReceived([](const Bytes& t) { return From(t, 4, kModule); }) > 0; }, kvtest::kBoundMs));
    // A module-state request of 100 is answered to 100 only; the answer to 101's own request
    // comes later on the same module connection, so 101 would have seen 100's before it.
    ASSERT_TRUE(c100->Send({8, 100, kModule}));
    EXPECT_TRUE(c100->WaitUntil(
        [&] { return c100->CountReceived([](const Bytes& t) { return From(t, 8, kModule) && t[2] == 100; }) == 1; },
        kvtest::kBoundMs));
    ASSERT_TRUE(c101->Send({8, 101, kModule}));
    EXPECT_TRUE(c101->WaitUntil(
        [&] { return c101->CountReceived([](const Bytes& t) { return From(t, 8, kModule) && t[2] == 101; }) == 1; },
        kvtest::kBoundMs));
    EXPECT_EQ(c101->CountReceived([](const Bytes& t) { return From(t, 8, kModule) && t[2] == 100; }), 0u);
    EXPECT_EQ(c100->CountReceived([](const Bytes& t) { return t[1] == 100; }), 0u);
    EXPECT_EQ(c101->CountReceived([](const Bytes& t) { return t[1] == 101; }), 0u);
}

TEST_F(Relay, ASecondCenterWithAnAddressInUseIsClosedAndReported)
{
    simmodule::CSimModule module({{kModule, 1}});
    ASSERT_TRUE(module.ListenTcp());
    StartLink(ModuleText(module));
    auto first = Center(100);
    auto other = Center(101);
    // The relay learns a center's address from its first keep-alive: the duplicate comes only
    // after both keep-alives went through, or it could be taken for the first.
    ASSERT_TRUE(module.WaitUntil(
        [&] {
            return module.CountReceived([](const Bytes& t) { return From(t, 4, 100); }) > 0 &&
                   module.CountReceived([](const Bytes& t) { return From(t, 4, 101); }) > 0;
        },
        kvtest::kBoundMs));
    auto duplicate = Center(100);
    EXPECT_TRUE(duplicate->WaitForClose(kvtest::kBoundMs));
    EXPECT_TRUE(other->WaitUntil(
        [&] { return other->CountReceived([](const Bytes& t) { return IsState(t, 6); }) == 1; }, kvtest::kBoundMs));
    const auto received = other->Received();
    for (const Bytes& t : received) {
        if (const auto state = kvtest::AsStateTelegram(t)) {
            EXPECT_EQ(state->GetSeverity(), 1);
            EXPECT_STREQ(state->GetParameter1().GetString(), "100");
            EXPECT_STREQ(state->GetLinkID().GetString(), m_link->GetUniqueLinkID().GetString());
        }
    }
    EXPECT_TRUE(m_core.m_reports.WaitUntil([](const std::vector<kvtest::StateReport>& r) {
        return r.size() == 1 && r[0].type == 6 && r[0].text1 == "100";
    }));
    // The first one keeps working.
    ASSERT_TRUE(
        first->WaitUntil([&] { return first->CountReceived([](const Bytes& t) { return From(t, 4, kModule); }) > 0; },
                         kvtest::kBoundMs));
    ASSERT_TRUE(first->Send({8, 100, kModule}));
    EXPECT_TRUE(
        first->WaitUntil([&] { return first->CountReceived([](const Bytes& t) { return From(t, 8, kModule); }) == 1; },
                         kvtest::kBoundMs));
    EXPECT_FALSE(first->WasClosedByPeer());
}

TEST_F(Relay, ACenterWithoutKeepAlivesIsDroppedAfterTheSupervisionPeriod)
{
    simmodule::CSimModule module({{kModule, 1}});
    ASSERT_TRUE(module.ListenTcp());
    StartLink(ModuleText(module));
    auto steady = Center(101);
    auto silent = Center(100, 0ms);
    ASSERT_TRUE(silent->Send({8, 100, kModule}));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(silent->WaitForClose(kvtest::kBoundMs));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 700ms);
    EXPECT_FALSE(steady->WasClosedByPeer());
}

TEST_F(Relay, ASilentModuleLosesItsAddressesAndIsRetried)
{
    simmodule::CSimModule module({{kModule, 1}});
    ASSERT_TRUE(module.ListenTcp());
    StartLink(ModuleText(module));
    auto center = Center(100);
    ASSERT_TRUE(
        center->WaitUntil([&] { return center->CountReceived([](const Bytes& t) { return From(t, 4, kModule); }) > 0; },
                          kvtest::kBoundMs));
    module.SetSilent(true);
    // Dropped after the supervision period, connected again by the retry.
    EXPECT_TRUE(module.WaitUntil([&] { return module.LinksAccepted() >= 2; }, kvtest::kBoundMs));
    module.SetSilent(false);
    center->Send({8, 100, kModule});
    // The address must be learned again from the module's next frame before requests reach it.
    EXPECT_TRUE(center->WaitUntil(
        [&] {
            center->Send({8, 100, kModule});
            return center->CountReceived([](const Bytes& t) { return From(t, 8, kModule); }) > 0;
        },
        kvtest::kBoundMs));
}

TEST_F(Relay, OneAddressBehindTwoModuleConnectionsIsReportedOnce)
{
    simmodule::CSimModule first({{kModule, 1}});
    simmodule::CSimModule second({{kModule, 1}});
    ASSERT_TRUE(first.ListenTcp());
    ASSERT_TRUE(second.ListenTcp());
    StartLink(ModuleText(first) + ModuleText(second));
    auto center = Center(100);
    EXPECT_TRUE(center->WaitUntil(
        [&] { return center->CountReceived([](const Bytes& t) { return IsState(t, 8); }) == 1; }, kvtest::kBoundMs));
    for (simmodule::CSimModule* module : {&first, &second}) {
        ASSERT_TRUE(module->WaitUntil(
            [&] { return module->CountReceived([](const Bytes& t) { return From(t, 4, 100); }) >= 5; },
            kvtest::kBoundMs));
    }
    ASSERT_TRUE(center->WaitUntil(
        [&] { return center->CountReceived([](const Bytes& t) { return From(t, 4, kModule); }) >= 5; },
        kvtest::kBoundMs));
    EXPECT_EQ(center->CountReceived([](const Bytes& t) { return IsState(t, 8); }), 1u);
    for (const Bytes& t : center->Received()) {
        if (IsState(t, 8)) {
            const auto state = kvtest::AsStateTelegram(t);
            // The module heard first owns the address; the report names the other one.
            const std::string named = state->GetParameter1().GetString();
            EXPECT_TRUE(named == "127.0.0.1:" + std::to_string(first.Port()) ||
                        named == "127.0.0.1:" + std::to_string(second.Port()))
                << named;
            EXPECT_STREQ(state->GetParameter2().GetString(), "5");
        }
    }
}

TEST_F(Relay, ALinkWhoseModuleConnectionLeadsBackToItselfDetectsTheLoopAndStops)
{
    // A free port for the link, so that its module list can name it.
    const int probe = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    ASSERT_EQ(::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const int port = ntohs(address.sin_port);
    ::close(probe);
    m_loop.Run([&] {
        m_link = std::make_unique<CProxyLink>(&m_core);
        const std::string text = std::to_string(port) + ",127.0.0.1:" + std::to_string(port) + ",";
        ASSERT_TRUE(m_link->Init(CString(text.c_str()), "127.0.0.1"));
        m_port = m_link->GetListeningPort();
    });
    auto center = Center(100);
    EXPECT_TRUE(center->WaitUntil(
        [&] { return center->CountReceived([](const Bytes& t) { return IsState(t, 5); }) > 0; }, kvtest::kBoundMs));
    EXPECT_TRUE(m_core.m_reports.WaitUntil([](const std::vector<kvtest::StateReport>& r) {
        return std::any_of(r.begin(), r.end(), [](const kvtest::StateReport& s) { return s.type == 5; });
    }));
    bool loop = false;
    m_loop.Run([&] { loop = m_link->IsLoopDetected(); });
    EXPECT_TRUE(loop);
    // A center heard later still gets the loop report.
    auto late = Center(101);
    EXPECT_TRUE(late->WaitUntil([&] { return late->CountReceived([](const Bytes& t) { return IsState(t, 5); }) > 0; },
                                kvtest::kBoundMs));
}

// A module behind a COM port (a pseudo-terminal under a COM name) gets nothing before it has
// spoken; then frames flow both ways.
TEST_F(Relay, AModuleOnAComPortIsReachedAfterItHasSpoken)
{
    simmodule::CSimModule module({{kModule, 1}});
    ASSERT_TRUE(module.OpenPty());
    constexpr unsigned kComNumber = 41;
    platform::SetComPortDevice(kComNumber, module.PtyPath());
    StartLink(std::to_string(kComNumber) + "@10,");
    auto center = Center(100);
    // The module speaks until the proxy has opened the port and relayed it (the port may not
    // be open yet when the first keep-alive is written).
    const auto heard = [&] {
        return center->CountReceived([](const Bytes& t) { return From(t, 4, kModule) && t[2] == 0; }) > 0;
    };
    bool spoke = true;
    const bool wasHeard = kvtest::WaitUntil(heard, kvtest::kBoundMs, [&](std::chrono::milliseconds) {
        spoke = spoke && module.SendTelegram({4, kModule, 0});
        center->WaitUntil(heard, 50ms);
    });
    ASSERT_TRUE(spoke);
    ASSERT_TRUE(wasHeard);
    ASSERT_TRUE(center->Send({8, 100, kModule}));
    EXPECT_TRUE(center->WaitUntil(
        [&] { return center->CountReceived([](const Bytes& t) { return From(t, 8, kModule); }) == 1; },
        kvtest::kBoundMs));
    StopLink();
    platform::SetComPortDevice(kComNumber, "");
}

TEST_F(Relay, TheStateDumpRequestGoesNowhere)
{
    simmodule::CSimModule module({{kModule, 1}});
    ASSERT_TRUE(module.ListenTcp());
    StartLink(ModuleText(module));
    auto center = Center(100);
    // The link has learned the module's address once its keep-alive answer came through.
    ASSERT_TRUE(
        center->WaitUntil([&] { return center->CountReceived([](const Bytes& t) { return From(t, 4, kModule); }) > 0; },
                          kvtest::kBoundMs));
    ASSERT_TRUE(center->Send({0x42, 100, kModule}));
    EXPECT_TRUE(m_core.m_dumps.WaitUntil([](const std::vector<int>& d) { return d.size() == 1; }));
    // Frames of one connection stay in order: once the next request was answered, the dump
    // request would have reached the module before it.
    ASSERT_TRUE(center->Send({8, 100, kModule}));
    EXPECT_TRUE(center->WaitUntil(
        [&] { return center->CountReceived([](const Bytes& t) { return From(t, 8, kModule); }) == 1; },
        kvtest::kBoundMs));
    EXPECT_EQ(module.CountReceived([](const Bytes& t) { return t[0] == 0x42; }), 0u);
}

// One read of a center holding requests for two modules interleaved, from its own address and
// from one it has not used yet: every module gets its requests in the order sent, the new address
// is learned at its first frame, and answers to both addresses come back to the center.
TEST_F(Relay, FramesOfOneReadForTwoModulesFromTwoSourcesKeepTheirOrderPerModule)
{
    constexpr BYTE kOther = 6;
    simmodule::CSimModule module5({{kModule, 1}});
    simmodule::CSimModule module6({{kOther, 1}});
    ASSERT_TRUE(module5.ListenTcp());
    ASSERT_TRUE(module6.ListenTcp());
    StartLink(ModuleText(module5) + ModuleText(module6));
    auto center = Center(100);
    // The link has heard both modules (their keep-alives reach the center).
    for (const BYTE module : {kModule, kOther}) {
        EXPECT_TRUE(center->WaitUntil(
            [&] { return center->CountReceived([&](const Bytes& t) { return From(t, 4, module); }) > 0; },
            kvtest::kBoundMs));
    }
    // Runs of the same way, broken by another destination, another source and a keep-alive.
    const struct {
        BYTE source, destination;
    } order[] = {{100, kModule}, {100, kModule}, {100, kOther}, {100, kModule}, {101, kModule}, {101, kModule},
                 {100, kOther},  {100, kOther},  {101, kOther}, {100, 0},       {100, kModule}, {101, kModule}};
    std::vector<Bytes> telegrams;
    std::vector<Bytes> to5, to6;
    for (size_t i = 0; i < std::size(order); ++i) {
        const auto& o = order[i];
        Bytes telegram = o.destination == 0 ? Bytes{4, o.source, 0} : Bytes{8, o.source, o.destination, BYTE(i)};
        telegrams.push_back(telegram);
        if (o.destination == kModule)
            to5.push_back(telegram);
        if (o.destination == kOther)
            to6.push_back(telegram);
    }
    const auto ours = [](const Bytes& t) { return t.size() == 4 && t[0] == 8 && (t[1] == 100 || t[1] == 101); };
    const auto asSent = [&](const simmodule::CSimModule& module, const std::vector<Bytes>& expected) {
        std::vector<Bytes> got;
        for (const Bytes& t : module.Received()) {
            if (ours(t))
                got.push_back(t);
        }
        return got == expected;
    };
    ASSERT_TRUE(center->SendTogether(telegrams));
    EXPECT_TRUE(module5.WaitUntil([&] { return module5.CountReceived(ours) == 7; }, kvtest::kBoundMs));
    EXPECT_TRUE(module6.WaitUntil([&] { return module6.CountReceived(ours) == 4; }, kvtest::kBoundMs));
    EXPECT_TRUE(asSent(module5, to5));
    EXPECT_TRUE(asSent(module6, to6));
    // Both sources were registered on this connection: the answers to each come back to it.
    for (const BYTE source : {BYTE{100}, BYTE{101}}) {
        const size_t expected = source == 100 ? 7u : 4u;
        EXPECT_TRUE(center->WaitUntil(
            [&] {
                return center->CountReceived([&](const Bytes& t) { return t[0] == 8 && t[2] == source; }) == expected;
            },
            kvtest::kBoundMs))
            << "answers to " << int(source);
    }
    EXPECT_EQ(module5.CountReceived([](const Bytes& t) { return t.size() == 4 && t[0] == 8 && t[2] == kOther; }), 0u);
    EXPECT_EQ(module6.CountReceived([](const Bytes& t) { return t.size() == 4 && t[0] == 8 && t[2] == kModule; }), 0u);
}

}  // namespace

}  // namespace RelayTests
