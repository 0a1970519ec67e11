// Control centers that send from every bus address over real loopback TCP: the link learns for
// a connection none of the proxy's own address (120) and the addresses its modules answer from,
// and only a bounded number of others, per connection and per host (every address of this
// machine counting as one host), so that further control centers still find their addresses
// free, and a host at its bound gives up the address another control center claims; a refused
// address is answered with the state telegram of an address in use. The link
// runs on a message-loop thread, a simulated module behind it.
#include "proxy/lib/proxylib/ProxyLink.h"

#include "FakeControlCenter.h"
#include "RelayTestSupport.h"
#include "SimModule.h"
#include "platform/testing/loop/MessageLoop.h"
#include "platform/testing/Wait.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace AddressClaimTests {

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

// The state telegram that tells a control center its address `address` is in use.
bool IsInUseAnswer(const ClaimBytes& t, BYTE address)
{
    const auto state = kvtest::AsStateTelegram(t);
    return state && t[2] == address && state->GetType() == 6 && state->GetSeverity() == 1 &&
           state->GetParameter1() == CString(std::to_string(address).c_str());
}

// This machine narrowed to the given loopback addresses, so that the others stand for other hosts.
Proxy::CPeerAllowList::MachineSource MachineOf(std::vector<uint32_t> addresses)
{
    return [addresses] {
        std::vector<LocalIPv4Network> machine;
        for (uint32_t address : addresses)
            machine.push_back({address, 0xFFFFFFFF});
        return machine;
    };
}
constexpr uint32_t kLoopbackOne = 0x7F000001;
constexpr uint32_t kLoopbackTwo = 0x7F000002;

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
    // Control centers are taken from `machine` and the hosts `allowed` lists.
    explicit ClaimLink(Proxy::CPeerAllowList::MachineSource machine = Proxy::CPeerAllowList::ThisMachine,
                       const char* allowed = "")
        : m_module({{kClaimModule, 1}})
    {
        m_core.m_gate = Proxy::CControlCenterGate(std::move(machine));
        m_core.m_gate.SetAllowed(allowed);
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

// Sends keep-alives from `count` addresses from `first` on, then a state dump request, and
// waits until the link has handled the request (frames of one connection are handled in order),
// `dumps` being the number of dumps expected by then.
void Claim(ClaimLink& link, CFakeControlCenter& claimer, BYTE first, size_t count, size_t dumps)
{
    for (size_t k = 0; k < count; ++k)
        ASSERT_TRUE(claimer.Send({4, static_cast<BYTE>((first + k) % 128), 0}));
    ASSERT_TRUE(claimer.Send({kStateDumpRequest, first, kClaimModule}));
    ASSERT_TRUE(link.Core().m_dumps.WaitForCount(dumps)) << "claims from " << int(first);
}

// The first claimer's keep-alive is answered by the module: from then on the link knows the
// module's address.
void LearnModule(CFakeControlCenter& claimer, BYTE address)
{
    ASSERT_TRUE(claimer.Send({4, address, 0}));
    ASSERT_TRUE(claimer.WaitUntil(
        [&] {
            return claimer.CountReceived([](const ClaimBytes& t) { return t[0] == 4 && t[1] == kClaimModule; }) > 0;
        },
        kvtest::kBoundMs));
}

size_t HeldAddresses(ClaimLink& link)
{
    size_t held = 0;
    for (const auto& addresses : link.LearnedPerConnection())
        held += addresses.size();
    return held;
}

// A state request from the center answered by the module, and the time it took.
bool Served(CFakeControlCenter& center, std::chrono::milliseconds* took = nullptr)
{
    const auto start = std::chrono::steady_clock::now();
    if (!center.Send({kStateRequest, center.Address(), kClaimModule}))
        return false;
    const bool answered = center.WaitUntil(
        [&] {
            return center.CountReceived([&](const ClaimBytes& t) { return IsClaimAnswer(t, center.Address()); }) > 0;
        },
        kvtest::kBoundMs);
    if (took != nullptr)
        *took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    return answered && !center.WasClosedByPeer();
}

TEST(AddressClaim, ConnectionsFromOneHostHoldTheHostsBoundTogetherAndAnotherHostIsServed)
{
    // 127.0.0.1 is this machine, 127.0.0.2 an allowed other host.
    ClaimLink link(MachineOf({kLoopbackOne}), "127.0.0.2");
    ASSERT_NE(link.Port(), 0);
    // Sixteen connections from this machine, one after the other, each claiming eight addresses
    // with keep-alives (which also keep it supervised): together they cover the whole bus.
    constexpr size_t kClaimers = 16;
    std::vector<std::unique_ptr<CFakeControlCenter>> claimers;
    for (size_t i = 0; i < kClaimers; ++i) {
        const BYTE first = static_cast<BYTE>(i * CCockpitConnection::kMaxAddresses);
        claimers.push_back(std::make_unique<CFakeControlCenter>(link.Port(), first, 0ms, "127.0.0.1"));
        CFakeControlCenter& claimer = *claimers.back();
        ASSERT_TRUE(claimer.IsConnected());
        if (i == 0)
            LearnModule(claimer, first);
        Claim(link, claimer, first, CCockpitConnection::kMaxAddresses, i + 1);
    }

    const std::vector<std::set<BYTE>> learned = link.LearnedPerConnection();
    ASSERT_EQ(learned.size(), kClaimers);
    std::set<BYTE> all;
    for (const auto& addresses : learned) {
        EXPECT_LE(addresses.size(), CCockpitConnection::kMaxAddresses);
        // Each connection got in: the ones beyond the bound took their first address from the
        // connection holding the most.
        EXPECT_GE(addresses.size(), 1u);
        all.insert(addresses.begin(), addresses.end());
    }
    EXPECT_EQ(all.size(), CCockpitListeningSocket::kMaxAddressesPerHost);
    EXPECT_EQ(all.count(kClaimModule), 0u);
    EXPECT_EQ(all.count(120), 0u);
    // A refused claim is answered: the ninth connection got its first address only.
    EXPECT_TRUE(claimers[8]->WaitUntil(
        [&] { return claimers[8]->CountReceived([](const ClaimBytes& t) { return IsInUseAnswer(t, 65); }) > 0; },
        kvtest::kBoundMs));

    // Another host is served with addresses that the first one was refused, and so is a further
    // control center of the first host, while that host keeps to its bound.
    link.Module().ClearReceived();
    CFakeControlCenter other102(link.Port(), 102, 100ms, "127.0.0.2");
    CFakeControlCenter other127(link.Port(), 127, 100ms, "127.0.0.2");
    CFakeControlCenter more(link.Port(), 110, 100ms, "127.0.0.1");
    for (CFakeControlCenter* center : {&other102, &other127, &more}) {
        ASSERT_TRUE(center->IsConnected());
        EXPECT_TRUE(Served(*center)) << int(center->Address());
    }
    EXPECT_EQ(HeldAddresses(link), CCockpitListeningSocket::kMaxAddressesPerHost + 2);
}

// Programs of this machine open 32 connections from two loopback addresses and claim every bus
// address once, four each: together they hold one host's share, and a later control center of
// this machine and one of an allowed host, with addresses the flood was refused, still get in.
TEST(AddressClaim, AFloodFromTwoLoopbackAddressesLeavesRoomForFurtherControlCenters)
{
    // 127.0.0.1 and 127.0.0.2 are this machine, 127.0.0.3 an allowed other host.
    ClaimLink link(MachineOf({kLoopbackOne, kLoopbackTwo}), "127.0.0.3");
    ASSERT_NE(link.Port(), 0);
    constexpr size_t kFloodConnections = 32;
    constexpr size_t kClaimsEach = 128 / kFloodConnections;
    std::vector<std::unique_ptr<CFakeControlCenter>> flood;
    for (size_t i = 0; i < kFloodConnections; ++i) {
        const BYTE first = static_cast<BYTE>(i * kClaimsEach);
        flood.push_back(
            std::make_unique<CFakeControlCenter>(link.Port(), first, 0ms, i % 2 == 0 ? "127.0.0.1" : "127.0.0.2"));
        ASSERT_TRUE(flood.back()->IsConnected());
        if (i == 0)
            LearnModule(*flood.back(), first);
        Claim(link, *flood.back(), first, kClaimsEach, i + 1);
    }
    const size_t held = HeldAddresses(link);
    EXPECT_LE(held, CCockpitListeningSocket::kMaxAddressesPerHost);
    // A refused claim was answered on the connection that made it.
    EXPECT_TRUE(flood.back()->WaitUntil(
        [&] { return flood.back()->CountReceived([](const ClaimBytes& t) { return IsInUseAnswer(t, 125); }) > 0; },
        kvtest::kBoundMs));

    CFakeControlCenter local(link.Port(), 101, 100ms, "127.0.0.1");
    CFakeControlCenter remote(link.Port(), 126, 100ms, "127.0.0.3");
    std::chrono::milliseconds localTook{0};
    std::chrono::milliseconds remoteTook{0};
    EXPECT_TRUE(Served(local, &localTook));
    EXPECT_TRUE(Served(remote, &remoteTook));
    std::printf("flood of %zu connections held %zu addresses; later local center served after %lld ms, allowed "
                "host's after %lld ms\n",
                flood.size(), held, static_cast<long long>(localTook.count()),
                static_cast<long long>(remoteTook.count()));
}

// The proxy's supervision stretched for the life of the object: connections that send no
// keep-alive, and the addresses they were heard from, stay while a loaded machine runs the test.
class ScopedLongSupervision {
public:
    ScopedLongSupervision() { Proxy::SetProxyTimings(Proxy::CProxyTimings{600000, 5000, 1500}); }
    ~ScopedLongSupervision() { Proxy::SetProxyTimings(Proxy::CProxyTimings{}); }
};

// The index of the connection that has learned `address`, or -1.
int Holder(const std::vector<std::set<BYTE>>& learned, BYTE address)
{
    for (size_t i = 0; i < learned.size(); ++i)
        if (learned[i].count(address) != 0)
            return static_cast<int>(i);
    return -1;
}

// Each squatter lost the address a center claimed from it, and nothing else.
void ExpectGivenUp(const std::set<BYTE>& before, const std::set<BYTE>& after, BYTE address)
{
    std::set<BYTE> kept = before;
    kept.erase(address);
    EXPECT_EQ(after, kept) << int(address);
}

// The center sends a request from `address` and is closed for it.
void ExpectClosedForClaiming(CFakeControlCenter& center, BYTE address)
{
    ASSERT_TRUE(center.IsConnected());
    ASSERT_TRUE(center.Send({kStateRequest, address, kClaimModule}));
    EXPECT_TRUE(center.WaitForClose(kvtest::kBoundMs)) << int(address);
}

// Programs of this machine open sixteen connections from eight loopback addresses and claim every
// bus address once, eight each, from 64 on: together they hold the machine's bound, 126 and 101
// among it. A further control center of this machine claiming 126 and one of an allowed host
// claiming 101 get their addresses: the connections that held them give them up. Otherwise a
// second claimant of an address in use is closed: one claiming the address a center took over
// (the machine still at its bound), one claiming an address of a host below its bound, and the
// squatter claiming its address back.
TEST(AddressClaim, AConnectionOfAHostAtItsBoundGivesUpTheAddressAControlCenterClaims)
{
    ScopedLongSupervision supervision;
    const char* const flooders[] = {"127.0.0.1", "127.0.0.2", "127.0.0.3", "127.0.0.4",
                                    "127.0.0.5", "127.0.0.6", "127.0.0.7", "127.0.0.8"};
    std::vector<uint32_t> machine;
    for (uint32_t k = 1; k <= 8; ++k)
        machine.push_back(0x7F000000 + k);
    // 127.0.0.9 is an allowed other host.
    ClaimLink link(MachineOf(machine), "127.0.0.9");
    ASSERT_NE(link.Port(), 0);
    constexpr size_t kFloodConnections = 16;
    constexpr size_t kClaimsEach = CCockpitConnection::kMaxAddresses;
    std::vector<std::unique_ptr<CFakeControlCenter>> flood;
    for (size_t i = 0; i < kFloodConnections; ++i) {
        const BYTE first = static_cast<BYTE>((64 + i * kClaimsEach) % 128);
        flood.push_back(std::make_unique<CFakeControlCenter>(link.Port(), first, 0ms, flooders[i % 8]));
        ASSERT_TRUE(flood.back()->IsConnected());
        if (i == 0)
            LearnModule(*flood.back(), first);
        Claim(link, *flood.back(), first, kClaimsEach, i + 1);
    }
    constexpr BYTE kLocalClaim = 126;
    constexpr BYTE kRemoteClaim = 101;
    const std::vector<std::set<BYTE>> flooded = link.LearnedPerConnection();
    ASSERT_EQ(HeldAddresses(link), CCockpitListeningSocket::kMaxAddressesPerHost);
    const int localSquatter = Holder(flooded, kLocalClaim);
    const int remoteSquatter = Holder(flooded, kRemoteClaim);
    ASSERT_GE(localSquatter, 0);
    ASSERT_GE(remoteSquatter, 0);
    ASSERT_NE(localSquatter, remoteSquatter);

    // A center of this machine takes 126 over; the machine keeps to its bound.
    CFakeControlCenter local(link.Port(), kLocalClaim, 100ms, "127.0.0.1");
    EXPECT_TRUE(Served(local));
    std::vector<std::set<BYTE>> learned = link.LearnedPerConnection();
    ASSERT_EQ(learned.size(), kFloodConnections + 1);
    EXPECT_EQ(Holder(learned, kLocalClaim), static_cast<int>(kFloodConnections));
    ExpectGivenUp(flooded[localSquatter], learned[localSquatter], kLocalClaim);
    EXPECT_EQ(HeldAddresses(link), CCockpitListeningSocket::kMaxAddressesPerHost);
    // An address taken over is not taken again, though the machine is still at its bound.
    CFakeControlCenter again(link.Port(), kLocalClaim, 0ms, "127.0.0.2");
    ExpectClosedForClaiming(again, kLocalClaim);

    // A center of the allowed host takes 101 over.
    CFakeControlCenter remote(link.Port(), kRemoteClaim, 100ms, "127.0.0.9");
    EXPECT_TRUE(Served(remote));
    learned = link.LearnedPerConnection();
    // The flood's connections come first; the refused center may not be removed yet.
    ASSERT_GE(learned.size(), kFloodConnections + 2);
    EXPECT_GE(Holder(learned, kRemoteClaim), static_cast<int>(kFloodConnections));
    ExpectGivenUp(flooded[remoteSquatter], learned[remoteSquatter], kRemoteClaim);
    EXPECT_EQ(HeldAddresses(link), CCockpitListeningSocket::kMaxAddressesPerHost);

    CFakeControlCenter belowBound(link.Port(), kRemoteClaim, 0ms, "127.0.0.9");
    ExpectClosedForClaiming(belowBound, kRemoteClaim);
    ExpectClosedForClaiming(*flood[localSquatter], kLocalClaim);
    EXPECT_TRUE(Served(local));
    EXPECT_TRUE(Served(remote));
}

}  // namespace

}  // namespace AddressClaimTests
