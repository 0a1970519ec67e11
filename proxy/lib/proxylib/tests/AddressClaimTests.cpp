// Control centers that send from every bus address over real loopback TCP: the link learns for
// a connection none of the proxy's own address (120) and the addresses its modules answer from,
// and only a bounded number of others, per connection and per host, so that further control
// centers still find their addresses free. The link runs on a message-loop thread, a simulated
// module behind it.
#include "proxy/lib/proxylib/ProxyLink.h"

#include "FakeControlCenter.h"
#include "RelayTestSupport.h"
#include "SimModule.h"
#include "platform/testing/loop/MessageLoop.h"
#include "platform/testing/Wait.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using ClaimBytes = simmodule::Bytes;
using kvtest::CFakeControlCenter;
using namespace std::chrono_literals;

constexpr BYTE kClaimModule = 5;
constexpr BYTE kClaimer = 100;
constexpr BYTE kLaterCenter = 105;
constexpr BYTE kStateRequest = 8;
constexpr BYTE kStateDumpRequest = 0x42;

bool IsClaimAnswer(const ClaimBytes& t, BYTE center)
{
    return t.size() >= 3 && t[0] == kStateRequest && t[1] == kClaimModule && t[2] == center;
}

// The addresses a connection has learned ("5,7,9").
std::set<BYTE> ClaimLearnedAddresses(const CCockpitConnection& connection)
{
    std::set<BYTE> learned;
    const std::string text = connection.GetActiveAdressesAsString().GetString();
    size_t start = 0;
    while (start < text.size()) {
        const size_t comma = text.find(',', start);
        learned.insert(static_cast<BYTE>(std::stoi(text.substr(start, comma - start))));
        start = comma == std::string::npos ? text.size() : comma + 1;
    }
    return learned;
}

// A link on 127.0.0.1 with the simulated module behind it, on a loop thread of its own.
class ClaimLink {
public:
    ClaimLink() : m_module({{kClaimModule, 1}})
    {
        if (!m_module.ListenTcp())
            return;
        m_loop.Run([&] {
            m_link = std::make_unique<CProxyLink>(&m_core);
            const std::string text = "0,127.0.0.1:" + std::to_string(m_module.Port()) + ",";
            if (m_link->Init(CString(text.c_str()), "127.0.0.1"))
                m_port = m_link->GetListeningPort();
        });
    }
    ~ClaimLink()
    {
        m_loop.Run([&] { m_link.reset(); });
    }
    WORD Port() const { return m_port; }
    simmodule::CSimModule& Module() { return m_module; }
    kvtest::CRecordingCore& Core() { return m_core; }
    // What every connection of the link has learned, in the order they were accepted.
    std::vector<std::set<BYTE>> LearnedPerConnection()
    {
        std::vector<std::set<BYTE>> learned;
        m_loop.Run([&] {
            for (size_t i = 0; i < m_link->CCockpitListeningSocket::GetConnectionCount(); ++i)
                learned.push_back(ClaimLearnedAddresses(*m_link->CCockpitListeningSocket::GetConnection(i)));
        });
        return learned;
    }

private:
    kvtest::CRecordingCore m_core;
    kvtest::LoopThread m_loop;
    simmodule::CSimModule m_module;
    std::unique_ptr<CProxyLink> m_link;
    WORD m_port = 0;
};

TEST(AddressClaim, ACenterSendingFromEveryAddressLeavesTheProxysTheModulesAndOthersFree)
{
    ClaimLink link;
    ASSERT_NE(link.Port(), 0);
    simmodule::CSimModule& module = link.Module();

    // The claimer is heard with its own address and has heard the module (whose address the
    // link has learned by then), then sends a request from every bus address.
    CFakeControlCenter claimer(link.Port(), kClaimer, 100ms);
    ASSERT_TRUE(claimer.WaitUntil(
        [&] {
            return claimer.CountReceived([](const ClaimBytes& t) { return t[0] == 4 && t[1] == kClaimModule; }) > 0;
        },
        kvtest::kBoundMs));
    ASSERT_TRUE(claimer.Send({kStateRequest, kClaimer, kClaimModule}));
    ASSERT_TRUE(claimer.WaitUntil(
        [&] { return claimer.CountReceived([](const ClaimBytes& t) { return IsClaimAnswer(t, kClaimer); }) > 0; },
        kvtest::kBoundMs));
    module.ClearReceived();
    for (int address = 0; address < 128; ++address)
        ASSERT_TRUE(claimer.Send({kStateRequest, static_cast<BYTE>(address), kClaimModule}));
    // Handled in order: once this marked request has reached the module, every claim before it
    // was handled.
    constexpr BYTE kMark = 0x55;
    ASSERT_TRUE(claimer.Send({kStateRequest, kClaimer, kClaimModule, kMark}));
    ASSERT_TRUE(module.WaitUntil(
        [&] { return module.CountReceived([](const ClaimBytes& t) { return t.size() == 4 && t[3] == kMark; }) > 0; },
        kvtest::kBoundMs));

    const std::vector<std::set<BYTE>> connections = link.LearnedPerConnection();
    ASSERT_EQ(connections.size(), 1u);
    const std::set<BYTE>& learned = connections[0];
    EXPECT_EQ(learned.size(), CCockpitConnection::kMaxAddresses);
    EXPECT_EQ(learned.count(kClaimer), 1u);
    EXPECT_EQ(learned.count(120), 0u);
    EXPECT_EQ(learned.count(kClaimModule), 0u);

    // A later center with an address the claimer sent from is served, not refused.
    CFakeControlCenter later(link.Port(), kLaterCenter, 100ms);
    ASSERT_TRUE(later.Send({kStateRequest, kLaterCenter, kClaimModule}));
    EXPECT_TRUE(later.WaitUntil(
        [&] { return later.CountReceived([](const ClaimBytes& t) { return IsClaimAnswer(t, kLaterCenter); }) > 0; },
        kvtest::kBoundMs));
    EXPECT_FALSE(later.WasClosedByPeer());
    EXPECT_TRUE(link.Core().m_reports.Events().empty());
    // Frames from the proxy's and the module's own address never reached the module.
    EXPECT_EQ(module.CountReceived([](const ClaimBytes& t) { return t[1] == 120 || t[1] == kClaimModule; }), 0u);
}

TEST(AddressClaim, ConnectionsFromOneHostHoldTheHostsBoundTogetherAndAnotherHostIsServed)
{
    ClaimLink link;
    ASSERT_NE(link.Port(), 0);
    // Sixteen connections from 127.0.0.1, one after the other, each claiming eight addresses
    // with keep-alives (which also keep it supervised): together they cover the whole bus.
    constexpr size_t kClaimers = 16;
    std::vector<std::unique_ptr<CFakeControlCenter>> claimers;
    for (size_t i = 0; i < kClaimers; ++i) {
        const BYTE first = static_cast<BYTE>(i * CCockpitConnection::kMaxAddresses);
        claimers.push_back(std::make_unique<CFakeControlCenter>(link.Port(), first, 0ms, "127.0.0.1"));
        CFakeControlCenter& claimer = *claimers.back();
        ASSERT_TRUE(claimer.IsConnected());
        if (i == 0) {
            // The link learns the module's address from its answer to the first keep-alive.
            ASSERT_TRUE(claimer.Send({4, first, 0}));
            ASSERT_TRUE(claimer.WaitUntil(
                [&] {
                    return claimer.CountReceived(
                               [](const ClaimBytes& t) { return t[0] == 4 && t[1] == kClaimModule; }) > 0;
                },
                kvtest::kBoundMs));
        }
        for (size_t k = 0; k < CCockpitConnection::kMaxAddresses; ++k)
            ASSERT_TRUE(claimer.Send({4, static_cast<BYTE>(first + k), 0}));
        // Frames of one connection are handled in order: once its dump request has arrived,
        // its claims were handled.
        ASSERT_TRUE(claimer.Send({kStateDumpRequest, first, kClaimModule}));
        ASSERT_TRUE(link.Core().m_dumps.WaitForCount(i + 1)) << "claimer " << i;
    }

    const std::vector<std::set<BYTE>> learned = link.LearnedPerConnection();
    ASSERT_EQ(learned.size(), kClaimers);
    std::set<BYTE> all;
    for (const auto& addresses : learned) {
        EXPECT_LE(addresses.size(), CCockpitConnection::kMaxAddresses);
        all.insert(addresses.begin(), addresses.end());
    }
    // The claims came in address order: the host got the lowest addresses up to its bound
    // (neither the module's nor the proxy's own), and no more.
    EXPECT_EQ(all.size(), CCockpitListeningSocket::kMaxAddressesPerHost);
    EXPECT_EQ(all.count(kClaimModule), 0u);
    EXPECT_EQ(all.count(120), 0u);
    EXPECT_LT(*all.rbegin(), 102);

    // Another host is served with the addresses that the first one was refused; a further
    // connection from the first host is not.
    link.Module().ClearReceived();
    CFakeControlCenter other102(link.Port(), 102, 100ms, "127.0.0.2");
    CFakeControlCenter other127(link.Port(), 127, 100ms, "127.0.0.2");
    CFakeControlCenter more(link.Port(), 110, 100ms, "127.0.0.1");
    for (CFakeControlCenter* center : {&other102, &other127, &more}) {
        ASSERT_TRUE(center->IsConnected());
        ASSERT_TRUE(center->Send({kStateRequest, center->Address(), kClaimModule}));
    }
    for (CFakeControlCenter* center : {&other102, &other127}) {
        EXPECT_TRUE(center->WaitUntil(
            [&] {
                return center->CountReceived([&](const ClaimBytes& t) { return IsClaimAnswer(t, center->Address()); }) >
                       0;
            },
            kvtest::kBoundMs))
            << int(center->Address());
        EXPECT_FALSE(center->WasClosedByPeer());
    }
    // Handled in order: once the further connection's dump request has been handled, its state
    // request would have reached the module before it.
    ASSERT_TRUE(more.Send({kStateDumpRequest, 110, kClaimModule}));
    ASSERT_TRUE(link.Core().m_dumps.WaitForCount(kClaimers + 1));
    EXPECT_EQ(link.Module().CountReceived([](const ClaimBytes& t) { return t[1] == 110; }), 0u);
}

}  // namespace
