// The search, the setup-record pass and the exchange with single adapters on the loopback
// interface of a private network namespace, against simadapter (every simulated device answers
// from a 127.0.0.x address of its own).
#include "AdapterTestSupport.h"

#include "deviceconfiguration/lib/AdapterProtocol.h"
#include "platform/testing/NetNamespace.h"

#include <gtest/gtest.h>

namespace LoopbackSearchTests {

namespace {

using namespace std::chrono_literals;
using adaptertest::CRecordingFinder;
using adaptertest::CTimedEvents;

const char* const kOwnX7 = "00-20-4A-00-00-01/X7/127.0.0.101/10001/KVQ-X7MOD-0001/UP";
const char* const kLowerX7 = "00-20-4A-00-00-02/X7/127.0.0.102/10002/kvq-x7mod-0002";
const char* const kForeignX8 = "00-20-4A-00-00-03/X8/127.0.0.103/10003/OTHERMAKER";
const char* const kProxy = "00-00-00-00-00-00/DX/127.0.0.110/9100";
const char* const kUnknown = "00-20-4A-00-00-04/Z9/127.0.0.104";

class LoopbackSearch : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!adaptertest::NamespaceRefusal().empty())
            GTEST_SKIP() << adaptertest::NamespaceRefusal();
    }
};

TEST_F(LoopbackSearch, SearchesTwiceThenReportsAndReadsEverySetupRecordButTheProxys)
{
    kvtest::SimAdapterProcess sim({"--adapter", kOwnX7, "--adapter", kLowerX7, "--adapter", kForeignX8, "--adapter",
                                   kProxy, "--adapter", kUnknown});
    ASSERT_TRUE(sim.WaitReady());
    CRecordingFinder finder;
    ASSERT_EQ(finder.GetNetAdapterCount(), 1);  // only the namespace's loopback address
    EXPECT_EQ(finder.GetNetAdapter(0)->IsLoopback(), 1u);
    finder.Restart();
    CTimedEvents timed(sim, finder.m_Start);
    ASSERT_TRUE(finder.FindAdaptersEx());
    EXPECT_FALSE(finder.FindAdaptersEx());  // one search at a time
    ASSERT_TRUE(timed.PumpUntil([&] { return finder.m_ProcessedReports == 1; }, 15000ms));

    const auto queries = timed.TimesOf("QUERY F6");
    ASSERT_EQ(queries.size(), 2u);
    EXPECT_LT(queries[0], 500);
    EXPECT_GE(queries[1] - queries[0], 2400);
    EXPECT_LE(queries[1] - queries[0], 3000);
    EXPECT_GE(finder.m_FoundAtMs, 5000);
    EXPECT_LT(finder.m_FoundAtMs, 6000);
    ASSERT_EQ(finder.m_Found.GetSize(), 4);  // the unknown type is only logged
    EXPECT_TRUE(adaptertest::LogContains("Answer from unknown device received: 127.0.0.104:30718 Type: Z9"));

    const auto* proxy = finder.FindType("DX");
    ASSERT_NE(proxy, nullptr);
    EXPECT_EQ(proxy->GetProxyPort(), 9100);
    EXPECT_STREQ(proxy->AdapterIP.GetAddressAndPortText().GetString(), "127.0.0.110:30718");
    EXPECT_STREQ(proxy->GetLocalAddress().GetAddressText().GetString(), "127.0.0.1");
    const auto* own = finder.FindType("X7");
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(finder.FindType("X8")->m_FalconUP, 0u);

    // Three records read, the proxy never asked; the foreign maker's adapter is filtered out,
    // the marker compared without regard to case.
    EXPECT_EQ(sim.LinesWith("QUERY F8").size(), 3u);
    EXPECT_TRUE(sim.LinesWith("QUERY F8 000000000000").empty());
    ASSERT_EQ(finder.m_Processed.GetSize(), 3);
    int withRecord = 0;
    for (INT_PTR i = 0; i < finder.m_Processed.GetSize(); ++i) {
        const auto& entry = finder.m_Processed[i];
        EXPECT_NE(entry.SoftwareType, "X8");
        if (entry.SoftwareType == "DX") {
            EXPECT_EQ(entry.FindConfiguration(), nullptr);
            continue;
        }
        ASSERT_NE(entry.FindConfiguration(), nullptr);
        ++withRecord;
        const WORD port = entry.FindConfiguration()->GetChannel(1).GetOwnTCPPort();
        EXPECT_TRUE(port == 10001 || port == 10002) << port;
        EXPECT_EQ(entry.m_FalconUP, entry.GetMACAddress()[5] == 1 ? 1u : 0u);
    }
    EXPECT_EQ(withRecord, 2);
    EXPECT_FALSE(finder.IsProcessing());
    // All records were asked at once: answered long before a single query's time-out.
    EXPECT_LT(finder.m_ProcessedAtMs - finder.m_FoundAtMs, Lantronix::CXPortNetAdapter::kSetupRecordDeadlineMs);
    EXPECT_EQ(finder.GetCutAnswers(), 0);
}

TEST_F(LoopbackSearch, AnotherLocalAddressSearchingTooFindsEachAdapterOnce)
{
    // A second local address on an interface of its own: its broadcasts reach simadapter too,
    // whose adapters are on loopback's network and answer there only.
    kvtest::VethPair other("kvs0", "192.0.2.1/24", "kvs1", "");
    if (!other.Error().empty())
        GTEST_SKIP() << other.Error();
    kvtest::SimAdapterProcess sim({"--adapter", kOwnX7, "--adapter", kLowerX7});
    ASSERT_TRUE(sim.WaitReady());
    CRecordingFinder finder;
    ASSERT_EQ(finder.GetNetAdapterCount(), 2);
    ASSERT_TRUE(finder.FindAdapters());
    ASSERT_TRUE(kvtest::PumpUntil([&] { return finder.m_FoundReports == 1; }, 8000ms));
    EXPECT_FALSE(sim.LinesWith("QUERY F6 from 192.0.2.1").empty()) << "the other address searched";
    ASSERT_EQ(finder.m_Found.GetSize(), 2);
    EXPECT_NE(finder.m_Found[0].GetMACAddress()[5], finder.m_Found[1].GetMACAddress()[5]);
    for (INT_PTR i = 0; i < finder.m_Found.GetSize(); ++i)
        EXPECT_STREQ(finder.m_Found[i].GetLocalAddress().GetAddressText().GetString(), "127.0.0.1");
}

TEST_F(LoopbackSearch, WithoutTheFilterAnotherMakersAdapterStays)
{
    kvtest::SimAdapterProcess sim({"--adapter", kForeignX8, "--adapter", kOwnX7});
    ASSERT_TRUE(sim.WaitReady());
    CRecordingFinder finder;
    ASSERT_TRUE(finder.FindAdaptersEx(0));
    EXPECT_EQ(finder.GetFilter(), 0u);
    ASSERT_TRUE(kvtest::PumpUntil([&] { return finder.m_ProcessedReports == 1; }, 12000ms));
    ASSERT_EQ(finder.m_Processed.GetSize(), 2);
    for (INT_PTR i = 0; i < finder.m_Processed.GetSize(); ++i)
        EXPECT_NE(finder.m_Processed[i].FindConfiguration(), nullptr);
}

TEST_F(LoopbackSearch, UnansweredOrShortSetupRecordAndBusyNetAdapter)
{
    kvtest::SimAdapterProcess sim({"--adapter", kOwnX7});
    ASSERT_TRUE(sim.WaitReady());
    CRecordingFinder finder;
    CTimedEvents timed(sim, finder.m_Start);
    ASSERT_TRUE(finder.FindAdapters());
    // A plain search on the extended finder ends without the extended report.
    ASSERT_TRUE(timed.PumpUntil([&] { return finder.m_FoundReports == 1; }, 8000ms));
    timed.PumpFor(100ms);
    EXPECT_EQ(finder.m_ProcessedReports, 0);
    ASSERT_EQ(finder.m_Found.GetSize(), 1);
    const Lantronix::CAdapterInformation adapter = finder.m_Found[0];

    ASSERT_TRUE(sim.Command("silent on"));
    finder.Restart();
    ASSERT_TRUE(finder.QueryConfiguration(adapter));
    EXPECT_FALSE(finder.FindAdapters());  // the only net adapter is busy
    EXPECT_TRUE(adaptertest::LogContains("FindAdapters failed due invalid state"));
    ASSERT_TRUE(timed.PumpUntil([&] { return finder.m_QueryResults.size() == 1; }, 5000ms));
    EXPECT_EQ(finder.m_QueryResults[0], 0);
    EXPECT_GE(finder.m_QueryAtMs, 2500);
    EXPECT_LT(finder.m_QueryAtMs, 3200);
    EXPECT_TRUE(adaptertest::LogContains("QueryConfiguration failed"));

    ASSERT_TRUE(sim.Command("silent off"));
    ASSERT_TRUE(sim.Command("short on"));
    finder.Restart();
    ASSERT_TRUE(finder.QueryConfiguration(adapter));
    ASSERT_TRUE(timed.PumpUntil([&] { return finder.m_QueryResults.size() == 2; }, 5000ms));
    EXPECT_EQ(finder.m_QueryResults[1], 0);
    EXPECT_LT(finder.m_QueryAtMs, 1000);  // at once, not after the time-out

    ASSERT_TRUE(sim.Command("short off"));
    ASSERT_TRUE(finder.QueryConfiguration(adapter));
    ASSERT_TRUE(timed.PumpUntil([&] { return finder.m_QueryResults.size() == 3; }, 5000ms));
    EXPECT_EQ(finder.m_QueryResults[2], 1);
    EXPECT_EQ(finder.m_LastConfiguration.GetChannel(1).GetTerminalName(), "KVQ-X7MOD-0001");

    // A proxy service is never queried.
    Lantronix::CAdapterInformation proxy = adapter;
    proxy.SoftwareType = "DX";
    EXPECT_FALSE(finder.QueryConfiguration(proxy));

    // The reset reaches every adapter of the network.
    ASSERT_TRUE(finder.GetNetAdapter(0)->ResetAll());
    size_t from = 0;
    EXPECT_FALSE(sim.WaitForLine("RESET", from).empty());
}

TEST_F(LoopbackSearch, SearchWithoutAnswersReportsAnEmptyListAfterFiveSeconds)
{
    CRecordingFinder finder;
    ASSERT_TRUE(finder.FindAdaptersEx());
    ASSERT_TRUE(kvtest::PumpUntil([&] { return finder.m_ProcessedReports == 1; }, 8000ms));
    EXPECT_EQ(finder.m_Processed.GetSize(), 0);
    EXPECT_GE(finder.m_ProcessedAtMs, 5000);
    // A search bound to an address that no net adapter has starts nothing.
    EXPECT_FALSE(finder.FindAdapters(Base::CIPAddress("192.0.2.1")));
    EXPECT_TRUE(finder.FindAdapters(Base::CIPAddress("127.0.0.1")));
    EXPECT_TRUE(adaptertest::LogContains("CXPort::FindAdapters(127.0.0.1:0) called"));
    ASSERT_TRUE(kvtest::PumpUntil([&] { return finder.IsIdle(); }, 8000ms));
}

TEST_F(LoopbackSearch, SetupRecordLogHidesTheTelnetPassword)
{
    Lantronix::CConfiguration configuration;
    ASSERT_TRUE(configuration.SetTelnetConfigurationPassword("s3cr"));
    configuration.Log();
    EXPECT_TRUE(adaptertest::LogContains("TelnetConfigurationPassword: ****"));
    EXPECT_FALSE(adaptertest::LogContains("s3cr"));
}

}  // namespace

}  // namespace LoopbackSearchTests
