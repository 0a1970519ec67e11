// A control center that sends from every bus address over real loopback TCP: the link learns
// for its connection none of the proxy's own address (120) and the addresses its modules answer
// from, and only a bounded number of others, so that further control centers still find their
// addresses free. The link runs on a message-loop thread, a simulated module behind it.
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

namespace {

using ClaimBytes = simmodule::Bytes;
using kvtest::CFakeControlCenter;
using namespace std::chrono_literals;

constexpr BYTE kClaimModule = 5;
constexpr BYTE kClaimer = 100;
constexpr BYTE kLaterCenter = 105;
constexpr BYTE kStateRequest = 8;

bool IsClaimAnswer(const ClaimBytes& t, BYTE center)
{
    return t.size() >= 3 && t[0] == kStateRequest && t[1] == kClaimModule && t[2] == center;
}

TEST(AddressClaim, ACenterSendingFromEveryAddressLeavesTheProxysTheModulesAndOthersFree)
{
    kvtest::CRecordingCore core;
    kvtest::LoopThread loop;
    simmodule::CSimModule module({{kClaimModule, 1}});
    ASSERT_TRUE(module.ListenTcp());
    std::unique_ptr<CProxyLink> link;
    WORD port = 0;
    loop.Run([&] {
        link = std::make_unique<CProxyLink>(&core);
        const std::string text = "0,127.0.0.1:" + std::to_string(module.Port()) + ",";
        ASSERT_TRUE(link->Init(CString(text.c_str()), "127.0.0.1"));
        port = link->GetListeningPort();
    });
    ASSERT_NE(port, 0);

    // The claimer is heard with its own address and has heard the module (whose address the
    // link has learned by then), then sends a request from every bus address.
    CFakeControlCenter claimer(port, kClaimer, 100ms);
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

    std::set<BYTE> learned;
    loop.Run([&] {
        ASSERT_EQ(link->CCockpitListeningSocket::GetConnectionCount(), 1u);
        const CCockpitConnection* claimerConnection = link->CCockpitListeningSocket::GetConnection(0);
        const std::string text = claimerConnection->GetActiveAdressesAsString().GetString();
        size_t start = 0;
        while (start < text.size()) {
            const size_t comma = text.find(',', start);
            learned.insert(static_cast<BYTE>(std::stoi(text.substr(start, comma - start))));
            start = comma == std::string::npos ? text.size() : comma + 1;
        }
    });
    EXPECT_EQ(learned.size(), CCockpitConnection::kMaxAddresses);
    EXPECT_EQ(learned.count(kClaimer), 1u);
    EXPECT_EQ(learned.count(120), 0u);
    EXPECT_EQ(learned.count(kClaimModule), 0u);

    // A later center with an address the claimer sent from is served, not refused.
    CFakeControlCenter later(port, kLaterCenter, 100ms);
    ASSERT_TRUE(later.Send({kStateRequest, kLaterCenter, kClaimModule}));
    EXPECT_TRUE(later.WaitUntil(
        [&] { return later.CountReceived([](const ClaimBytes& t) { return IsClaimAnswer(t, kLaterCenter); }) > 0; },
        kvtest::kBoundMs));
    EXPECT_FALSE(later.WasClosedByPeer());
    EXPECT_TRUE(core.m_reports.Events().empty());
    // Frames from the proxy's and the module's own address never reached the module.
    EXPECT_EQ(module.CountReceived([](const ClaimBytes& t) { return t[1] == 120 || t[1] == kClaimModule; }), 0u);

    loop.Run([&] { link.reset(); });
}

}  // namespace
