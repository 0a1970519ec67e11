// The search and its setup-record pass on a crowded network: simadapter's crowds (adapters that
// answer the search and never their setup-record query) beside adapters that answer everything,
// on the loopback interface of a private network namespace. The list is bounded, the silent
// adapters cost one deadline together, and what was left out is counted.
#include "AdapterTestSupport.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

namespace CrowdedSearchTests {

namespace {

using namespace std::chrono_literals;
using adaptertest::CRecordingFinder;
using Lantronix::CXPortNetAdapter;

// Adapters that answer everything; the last MAC byte gives the own TCP port of the record.
const char* const kAnsweringRows[] = {
    "00-20-4A-00-00-01/X7/127.0.0.101/10001/KVQ-X7MOD-0001",
    "00-20-4A-00-00-02/X8/127.0.0.102/10002/KVQ-X8MOD-0002",
    "00-20-4A-00-00-03/X7/127.0.0.103/10003/KVQ-X7MOD-0003/UP",
};

// A search that takes far longer than this has asked its silent adapters one by one (250 of them
// took 625 s); generous for a loaded machine.
constexpr long kSearchBoundMs = 30000;
// Time a loaded machine may add to the setup-record deadline before the report arrives.
constexpr long kReportSlackMs = 2000;

struct CrowdCase {
    const char* name;
    int crowd;  // silent adapters
};

const CrowdCase kCrowdCases[] = {
    {"FewAnsweringAmongSilent", 20},
    {"TwoHundredFiftySilent", 250},
    {"FloodOfFiveThousand", 5000},
};

class CrowdedSearch : public ::testing::TestWithParam<CrowdCase> {
protected:
    void SetUp() override
    {
        if (!adaptertest::NamespaceRefusal().empty())
            GTEST_SKIP() << adaptertest::NamespaceRefusal();
    }
};

TEST_P(CrowdedSearch, EndsByItsDeadlineWithTheAnsweringAdaptersRecordsAndCountsWhatWasLeftOut)
{
    const CrowdCase& crowdCase = GetParam();
    std::vector<std::string> arguments{"--quiet", "--crowd", std::to_string(crowdCase.crowd) + "/X7/127.1.0.1"};
    for (const char* row : kAnsweringRows) {
        arguments.push_back("--adapter");
        arguments.push_back(row);
    }
    const int answering = static_cast<int>(std::size(kAnsweringRows));
    kvtest::SimAdapterProcess sim(arguments);
    ASSERT_TRUE(sim.WaitReady());
    CRecordingFinder finder;
    finder.Restart();
    ASSERT_TRUE(finder.FindAdaptersEx(0));
    ASSERT_TRUE(
        kvtest::PumpUntil([&] { return finder.m_ProcessedReports == 1; }, std::chrono::milliseconds(kSearchBoundMs)));
    EXPECT_LT(finder.m_ProcessedAtMs, kSearchBoundMs);
    // The setup records of all adapters were asked together, under one deadline.
    EXPECT_LE(finder.m_ProcessedAtMs - finder.m_FoundAtMs, CXPortNetAdapter::kSetupRecordDeadlineMs + kReportSlackMs);
    EXPECT_TRUE(finder.IsIdle());
    EXPECT_FALSE(finder.IsProcessing());

    const auto& listed = finder.m_Processed;
    const int answered = answering + crowdCase.crowd;
    EXPECT_LE(listed.GetSize(), CXPortNetAdapter::kMaxAdaptersPerSearch);
    if (answered > CXPortNetAdapter::kMaxAdaptersPerSearch) {
        // Answers lost in a full receive queue are neither listed nor counted.
        EXPECT_EQ(listed.GetSize(), CXPortNetAdapter::kMaxAdaptersPerSearch);
        EXPECT_GT(finder.GetCutAnswers(), 0);
        EXPECT_LE(listed.GetSize() + finder.GetCutAnswers(), answered);
        EXPECT_TRUE(adaptertest::LogContains("further answers left out"));
    } else {
        EXPECT_EQ(listed.GetSize(), answered);
        EXPECT_EQ(finder.GetCutAnswers(), 0);
    }
    // Each adapter once though the search asked twice; the answering adapters (their answers come
    // first) with their records, the silent ones without.
    int withRecord = 0;
    for (INT_PTR i = 0; i < listed.GetSize(); ++i) {
        for (INT_PTR j = i + 1; j < listed.GetSize(); ++j)
            EXPECT_FALSE(listed[i] == listed[j]) << listed[i].AdapterIP.GetAddressText().GetString();
        const bool silent = listed[i].GetMACAddress()[0] == 0x02;
        const Lantronix::CConfiguration* record = listed[i].FindConfiguration();
        EXPECT_EQ(record == nullptr, silent) << listed[i].AdapterIP.GetAddressText().GetString();
        if (record != nullptr) {
            ++withRecord;
            EXPECT_EQ(record->GetChannel(1).GetOwnTCPPort(), 10000 + listed[i].GetMACAddress()[5]);
        }
    }
    EXPECT_EQ(withRecord, answering);
}

INSTANTIATE_TEST_SUITE_P(Crowds, CrowdedSearch, ::testing::ValuesIn(kCrowdCases),
                         [](const ::testing::TestParamInfo<CrowdCase>& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace CrowdedSearchTests
