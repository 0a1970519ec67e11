// The search and the address change over veth pairs in 192.0.2.0/24: simadapter runs in a network
// namespace of its own behind one veth pair; a second pair without adapters shows that each net
// adapter's broadcast leaves on its own interface. Then the whole address change (temporary
// address, record read there, new record written and acknowledged), an unacknowledged write and
// an adapter of another maker, which is sent back to its address.
#include "AdapterTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace VethAddressChangeTests {

namespace {

using namespace std::chrono_literals;
using adaptertest::CRecordingFinder;
using adaptertest::CTimedEvents;

class VethAddressChange : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!adaptertest::NamespaceRefusal().empty())
            GTEST_SKIP() << adaptertest::NamespaceRefusal();
    }
};

// Finds the net adapter of `address` and the adapter of the given MAC's last byte.
const Lantronix::CAdapterInformation* FindByMac(const CRecordingFinder& finder, BYTE last)
{
    for (INT_PTR i = 0; i < finder.m_Found.GetSize(); ++i) {
        if (finder.m_Found[i].GetMACAddress()[5] == last)
            return &finder.m_Found[i];
    }
    return nullptr;
}

TEST_F(VethAddressChange, BroadcastsLeaveOnTheirOwnInterfaceAndAdaptersMove)
{
    kvtest::VethPair adapters("kvv0", "192.0.2.1/25", "kvv1", "");
    if (!adapters.Error().empty())
        GTEST_SKIP() << adapters.Error();
    kvtest::VethPair empty("kvw0", "192.0.2.129/25", "kvw1", "");
    ASSERT_TRUE(empty.Error().empty()) << empty.Error();

    kvtest::SimAdapterProcess sim({"--netns", "kvv1", "192.0.2.2/25,192.0.2.4/25,192.0.2.5/25", "--take-address-on",
                                   "kvv1", "--adapter", "00-20-4A-00-00-01/X7/192.0.2.2/10001/KVQ-X7MOD-0001",
                                   "--adapter", "00-20-4A-00-00-02/X7/192.0.2.4/10002/KVQ-X7MOD-0002", "--adapter",
                                   "00-20-4A-00-00-03/X7/192.0.2.5/10003/OTHERMAKER"});
    size_t from = 0;
    const std::string netns = sim.WaitForLine("NETNS ", from);
    ASSERT_FALSE(netns.empty());
    ASSERT_TRUE(kvtest::RunIp("link set kvv1 netns " + netns.substr(6)));
    ASSERT_TRUE(sim.WaitReady());

    CRecordingFinder finder;
    ASSERT_EQ(finder.GetNetAdapterCount(), 3);  // lo, kvv0, kvw0
    CTimedEvents timed(sim, finder.m_Start);
    ASSERT_TRUE(finder.FindAdapters());
    ASSERT_TRUE(timed.PumpUntil([&] { return finder.m_FoundReports == 1; }, 8000ms));
    // Only kvv0's queries reach the adapters' namespace, twice.
    EXPECT_EQ(sim.LinesWith("QUERY F6 from 192.0.2.1").size(), 2u);
    EXPECT_EQ(sim.LinesWith("QUERY F6").size(), 2u);
    ASSERT_EQ(finder.m_Found.GetSize(), 3);
    for (INT_PTR i = 0; i < finder.m_Found.GetSize(); ++i)
        EXPECT_STREQ(finder.m_Found[i].GetLocalAddress().GetAddressText().GetString(), "192.0.2.1");
    Lantronix::CXPortNetAdapter* netAdapter = finder.FindNetAdapter(Base::CIPAddress("192.0.2.1"));
    ASSERT_NE(netAdapter, nullptr);

    // The whole change: temporary address 192.0.2.3 (.2 answers ARP), 8000 ms, F8 there, the new
    // record with the new address, 8 host bits, own port 8000, the acknowledgment.
    const auto* own = FindByMac(finder, 0x01);
    ASSERT_NE(own, nullptr);
    finder.Restart();
    ASSERT_TRUE(netAdapter->SetIPAddress(*own, Base::CIPAddress("192.0.2.50"), Base::CIPAddress("255.255.255.0"),
                                         Base::CIPAddress("192.0.2.126")));
    EXPECT_FALSE(netAdapter->FindAdapters());  // busy with the change
    ASSERT_TRUE(timed.PumpUntil([&] { return finder.m_SetResults.size() == 1; }, 16000ms));
    EXPECT_EQ(finder.m_SetResults[0], 1);
    EXPECT_GE(finder.m_SetAtMs, 8000);
    EXPECT_EQ(sim.LinesWith("CHANGEIP 192.0.2.3 taken").size(), 1u);
    EXPECT_EQ(sim.LinesWith("QUERY F8 00204A000001 at 192.0.2.3").size(), 1u);
    auto writes = sim.LinesWith("WRITE 00204A000001 ");
    ASSERT_EQ(writes.size(), 1u);
    std::string record = writes[0].substr(std::string("WRITE 00204A000001 ").size());
    EXPECT_EQ(record.substr(0, 8), "C0000232");       // 192.0.2.50
    EXPECT_EQ(record.substr(12, 2), "08");            // 255.255.255.0
    EXPECT_EQ(record.substr(24, 8), "C000027E");      // gateway
    EXPECT_EQ(record.substr(2 * 20, 4), "401F");      // own TCP port 8000, low byte first
    EXPECT_EQ(record.substr(2 * 48, 8), "4B56512D");  // its terminal name stays

    // No acknowledgment: failure 2500 ms after the write.
    const auto* second = FindByMac(finder, 0x02);
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(sim.Command("noack on"));
    finder.Restart();
    ASSERT_TRUE(netAdapter->SetIPAddress(*second, Base::CIPAddress("192.0.2.51"), Base::CIPAddress("255.255.255.0"),
                                         Base::CIPAddress("0.0.0.0"), 10002));
    ASSERT_TRUE(timed.PumpUntil([&] { return finder.m_SetResults.size() == 2; }, 20000ms));
    EXPECT_EQ(finder.m_SetResults[1], 0);
    EXPECT_GE(finder.m_SetAtMs, 8000 + 2500);
    writes = sim.LinesWith("WRITE 00204A000002 ");
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].substr(std::string("WRITE 00204A000002 ").size() + 2 * 20, 4), "1227");  // 10002
    EXPECT_TRUE(adaptertest::LogContains("Set IPAddress failed"));
    ASSERT_TRUE(sim.Command("noack off"));

    // Another maker's adapter is sent back to its former address, nothing is written.
    const auto* foreign = FindByMac(finder, 0x03);
    ASSERT_NE(foreign, nullptr);
    ASSERT_TRUE(netAdapter->SetIPAddress(*foreign, Base::CIPAddress("192.0.2.52"), Base::CIPAddress("255.255.255.0"),
                                         Base::CIPAddress("0.0.0.0")));
    ASSERT_TRUE(timed.PumpUntil([&] { return finder.m_SetResults.size() == 3; }, 16000ms));
    EXPECT_EQ(finder.m_SetResults[2], 0);
    // The change back is a broadcast sent as the failure is reported: the adapters' side logs it
    // when it has read it.
    EXPECT_TRUE(timed.PumpUntil([&] { return sim.LinesWith("CHANGEIP 192.0.2.5 back").size() == 1u; }, 16000ms));
    EXPECT_TRUE(sim.LinesWith("WRITE 00204A000003").empty());
    EXPECT_TRUE(adaptertest::LogContains("This is not a korvel device try undo :-)"));
}

}  // namespace

}  // namespace VethAddressChangeTests
