// The guide page's NC coupling against the simulated NC: the request codes as one table of
// conditions and answers, a request not carried out again when the NC is lost, the 14-value
// encoding of a notification, the step-only notification, the warning mode, and a notification
// item of 13 elements whose writes fail and are logged, and nothing written after the connection
// was let go at the program's end.
#include "vqdlm/m_zaz/trimguide/communication/NCCoupling.h"

#include "platform/core/DebugOutput.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Registry.h"
#include "platform/testing/loop/MessageLoop.h"
#include "platform/testing/MessageBoxAnswer.h"
#include "vqdlm/m_zaz/trimguide/prebalancing/PrebalancingLog.h"
#include "vqdll/ncbridge/OPCConnection.h"
#include "vqdll/ncbridge/PreBalItems.h"
#include "vqdll/ncbridge/testing/OpcTestInstallation.h"
#include "vqdll/ncbridge/testing/SimNcForTests.h"
#include "vqdll/plantdata/OpcDatabase.h"
#include "vqlib/vqbas/defaultdb/DefaultDatabases.h"
#include "vqlib/vqbas/testing/LogCaptureRoot.h"
#include "vqlib/vqbas/testing/OdbcTestInstall.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace NCCouplingTests {

using namespace Trimguide;

namespace {

[[maybe_unused]] const bool g_logToDebugOutput = kvtest::RouteLogToDebugOutputForTests(g_pLogTrimguide);

// The window and its run as the coupling sees them; every call recorded.
class CTestOwner : public CNCCouplingOwner {
public:
    bool run = false;
    bool database = true;
    bool calibrated = true;
    bool failureWithNoReturn = false;
    std::vector<std::string> calls;
    std::function<void()> onCall;  // runs in every call, after it is recorded

    bool HasRun() override { return run; }
    bool IsDatabaseOpen() override { return database; }
    bool IsCurrentConfigurationCalibrated() override { return calibrated; }
    int StartPreBalancingFromNC() override { return Call("StartPreBalancing"); }
    int StartReBalancingFromNC() override { return Call("StartReBalancing"); }
    int NextStepFromNC() override { return Call("Next"); }
    bool IsFailureWithNoReturn() override { return failureWithNoReturn; }
    int CommitChanges() override { return Call("Commit"); }
    int SaveDatabase() override { return Call("Save"); }
    void TerminatePrebalancingSequence() override { Call("Terminate"); }

private:
    int Call(const char* what)
    {
        calls.emplace_back(what);
        if (onCall)
            onCall();
        return 1;
    }
};

// Every value of the request path that reaches the coupling's group, in order.
class CRequestWatch : public CPreBalFromNCInterface {
public:
    void OnValueFromNCChanged(int value, const FILETIME&, WORD quality) override
    {
        values.push_back(value);
        qualities.push_back(quality);
    }
    void OnValueFromNCFailure() override {}
    int Last() const { return values.empty() ? 0x7FFFFFFF : values.back(); }
    std::vector<int> values;
    std::vector<WORD> qualities;
};

class NCCoupling : public ::testing::Test {
protected:
    static constexpr const char* kOwner = "test";
    static constexpr DWORD kCouplingRate = 100;  // ms, the coupling's group

    void SetUp() override
    {
        kvtest::OpcTestInstallation();
        progId = kvtest::SetOpcLinkCells({{"trimpageInterfaceFromNC", "/NC/Request", "I4"},
                                          {"trimpageInterfaceToNC", "/NC/Result", "BSTR"},
                                          {"trimpageInterfaceToNCWarnings", "/NC/Warning", "UI4"}});
        nc = std::make_unique<kvtest::CSimNcForTests>(progId);
        ASSERT_TRUE(nc->IsServing());
        nc->Set("/NC/Request", COleVariant(0));
        nc->Set("/NC/Warning", COleVariant(0, VT_UI4));
        connection = &COPCConnection::CreateInstance();
        connection->AddRef(kOwner);
        ASSERT_EQ(connection->Connect(progId.c_str(), 0), 1);
    }
    // The NC's result item holds a text of `resultElements` zeros, "{0|0|...}".
    void Create(int resultElements)
    {
        std::string zeros = "{0";
        for (int i = 1; i < resultElements; ++i)
            zeros += "|0";
        nc->Set("/NC/Result", COleVariant(zeros + "}"));
        coupling = std::make_unique<CNCCoupling>(owner);
        coupling->CreateItems(connection);
        ASSERT_TRUE(coupling->HasRequestItem());
        ASSERT_TRUE(coupling->HasNotificationItem());
        ASSERT_TRUE(coupling->HasWarningItem());
    }
    void TearDown() override
    {
        watch.reset();
        coupling.reset();
        if (connection != nullptr) {
            connection->Disconnect();
            connection->Release(kOwner);
        }
    }
    // The NC writes a request; the page's answer is the next write of the request item.
    std::vector<std::string> Answers() const
    {
        std::vector<std::string> answers;
        for (const simnc::SimWrite& write : nc->Nc().Writes())
            if (write.path == "/NC/Request")
                answers.push_back(write.value);
        return answers;
    }

    std::string progId;
    std::unique_ptr<kvtest::CSimNcForTests> nc;
    COPCConnection* connection = nullptr;
    CTestOwner owner;
    std::unique_ptr<CNCCoupling> coupling;
    CRequestWatch watcher;
    std::unique_ptr<CPreBalInterfaceFromNC> watch;  // on the coupling's group: sees what it sees
    platform::DebugOutputCapture log;
    platform::ScopedMessageBoxAnswer boxes;
};

TEST_F(NCCoupling, RequestCodesAreCarriedOutOrRefused)
{
    struct Case {
        const char* name;
        int code;
        bool run, database, calibrated, failureWithNoReturn;
        std::vector<std::string> calls;  // what the page did
        int answer;                      // written into the request item
    };
    const Case cases[] = {
        {"1 while a run exists", 1, true, true, true, false, {}, -1},
        {"1 without a database", 1, false, false, true, false, {}, -1},
        {"1 starts pre-balancing", 1, false, true, true, false, {"StartPreBalancing"}, 0},
        {"2 not calibrated", 2, false, true, false, false, {}, -1},
        {"2 starts re-balancing", 2, false, true, true, false, {"StartReBalancing"}, 0},
        {"3 without a run", 3, false, true, true, false, {}, -1},
        {"3 next step", 3, true, true, true, false, {"Next"}, 0},
        {"4 without a run", 4, false, true, true, false, {}, -1},
        {"4 in the failure without return: the run stays", 4, true, true, true, true, {}, 0},
        {"4 aborts", 4, true, true, true, false, {"Commit", "Save", "Terminate"}, 0},
        {"7 is unknown", 7, false, true, true, false, {}, -1},
    };
    Create(14);
    // The watch shares the coupling's server item, so a value it has seen the coupling has
    // handled in the same delivery.
    watch = std::make_unique<CPreBalInterfaceFromNC>(&connection->CreateGroup(kCouplingRate, COPCGroup::OPCAsync),
                                                     "watch", &watcher);
    ASSERT_TRUE(kvtest::PumpUntil([&] { return watcher.Last() == 0; }));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        owner = CTestOwner{};
        owner.run = c.run;
        owner.database = c.database;
        owner.calibrated = c.calibrated;
        owner.failureWithNoReturn = c.failureWithNoReturn;
        const size_t before = Answers().size();
        const size_t seen = watcher.values.size();
        nc->Set("/NC/Request", COleVariant(c.code));
        // The code arrives as a change, the page answers; its answer comes back as a change
        // too: -1 is answered -1 once more (unchanged then: not reported).
        const std::vector<int> delivered = {c.code, c.answer};
        ASSERT_TRUE(kvtest::PumpUntil([&] {
            return std::vector<int>(watcher.values.begin() + static_cast<std::ptrdiff_t>(seen), watcher.values.end()) ==
                   delivered;
        }));
        const std::vector<std::string> expected(c.answer == -1 ? 2 : 1, "3:" + std::to_string(c.answer));
        const std::vector<std::string> answers = Answers();
        EXPECT_EQ(std::vector<std::string>(answers.begin() + static_cast<std::ptrdiff_t>(before), answers.end()),
                  expected);
        EXPECT_EQ(owner.calls, c.calls);
        // Back to 0 as the NC does before its next request: 0 reaches the page (after -1) and
        // is not answered.
        const size_t answered = Answers().size();
        nc->Set("/NC/Request", COleVariant(0));
        ASSERT_TRUE(kvtest::PumpUntil([&] { return watcher.Last() == 0; }));
        EXPECT_EQ(Answers().size(), answered);
    }
    EXPECT_TRUE(log.Contains("Unknown Request received: 7 (0x7)!"));
    EXPECT_TRUE(log.Contains("NC Notification: Calling StartPreBalancing()..."));
}

// The NC is lost right after it asked for the next step, before the page's answer reached it:
// the OPC client hands the request on once more as "bad, communication failure", and the step
// is not taken a second time.
TEST_F(NCCoupling, ARequestIsNotCarriedOutAgainWhenTheNCIsLost)
{
    Create(14);
    watch = std::make_unique<CPreBalInterfaceFromNC>(&connection->CreateGroup(kCouplingRate, COPCGroup::OPCAsync),
                                                     "watch", &watcher);
    ASSERT_TRUE(kvtest::PumpUntil([&] { return watcher.Last() == 0; }));
    owner.run = true;
    owner.onCall = [this] { nc.reset(); };
    nc->Set("/NC/Request", COleVariant(3));
    const auto replayed = [&] {
        return std::find_if(watcher.qualities.begin(), watcher.qualities.end(), [](WORD quality) {
                   return (quality & OPC_QUALITY_MASK) != OPC_QUALITY_GOOD;
               }) != watcher.qualities.end();
    };
    ASSERT_TRUE(kvtest::PumpUntil(replayed));
    EXPECT_EQ(watcher.values.back(), 3);
    EXPECT_EQ(watcher.qualities.back(), OPC_QUALITY_BAD | OPC_QUALITY_COMM_FAILURE);
    EXPECT_EQ(owner.calls, std::vector<std::string>{"Next"});
    EXPECT_FALSE(log.Contains("Unknown Request received"));
}

TEST_F(NCCoupling, NotificationsEncodeFourteenValues)
{
    Create(14);
    CPreBalNotification notification;
    notification.m_Step = 3;
    notification.m_Action = 4;
    const int angles[3] = {10, 20, 30};
    for (int i = 0; i < 3; ++i) {
        notification.m_Plane1Angle[i] = angles[i];
        notification.m_Plane1Weight[i] = i + 1;
    }
    coupling->trimpageNotification(notification);
    EXPECT_EQ(nc->Shown("/NC/Result"), "8:{3|4|10|1|20|2|30|3|0|0|0|0|0|0}");
    EXPECT_TRUE(log.Contains("Plane 1 Weight2: Angle=20 Weight=2"));
    coupling->SettrimpageNotification(1);
    EXPECT_EQ(nc->Shown("/NC/Result"), "8:{1|0|0|0|0|0|0|0|0|0|0|0|0|0}");
    // The mode is sent as I4 (3); the NC keeps its UI4 (19).
    coupling->WarningModeChanged(2);
    EXPECT_EQ(nc->Nc().Writes().back(), (simnc::SimWrite{"/NC/Warning", "3:2"}));
    EXPECT_EQ(nc->Shown("/NC/Warning"), "19:2");
}

TEST_F(NCCoupling, ANotificationItemOfThirteenElementsFailsAndIsLogged)
{
    Create(13);
    coupling->SettrimpageNotification(1);
    EXPECT_EQ(nc->Shown("/NC/Result"), "8:{0|0|0|0|0|0|0|0|0|0|0|0|0}");
    EXPECT_TRUE(nc->Nc().Writes().empty());
    EXPECT_TRUE(log.Contains("Number of Elements:13 != NCData count:14"));
    EXPECT_TRUE(log.Contains("SetNCData failed!"));
}

// The program's end: the page's views get WM_DESTROYPENDING first (the NC learns "inactive"),
// then the control lets the NC go, then the views are deleted (WM_DESTROYPENDING again and the
// window's destructor, both of which end with the step "inactive"): nothing more is written and
// nothing is reported.
TEST_F(NCCoupling, AtTheProgramsEndTheNCLearnsInactiveWhileTheItemsExistAndNothingAfter)
{
    Create(14);
    coupling->SettrimpageNotification(1);
    coupling->SettrimpageNotification(0);
    EXPECT_EQ(nc->Shown("/NC/Result"), "8:{0|0|0|0|0|0|0|0|0|0|0|0|0|0}");
    const size_t writes = nc->Nc().Writes().size();
    ASSERT_EQ(writes, 2u);

    connection->Disconnect();
    coupling->SettrimpageNotification(0);
    coupling->ResetNotificationFromNC(0);
    coupling->WarningModeChanged(1);
    coupling->SettrimpageNotification(0);
    coupling.reset();
    EXPECT_EQ(nc->Nc().Writes().size(), writes);
    EXPECT_FALSE(log.Contains("SetNCData failed!"));
    EXPECT_FALSE(log.Contains("SetValueFromNC failed!"));
}

TEST_F(NCCoupling, WithoutAConnectionThereAreNoItemsAndNothingIsWritten)
{
    connection->Disconnect();
    CNCCoupling unconnected(owner);
    unconnected.CreateItems(connection);
    EXPECT_FALSE(unconnected.HasRequestItem());
    unconnected.SettrimpageNotification(1);
    unconnected.ResetNotificationFromNC(-1);
    unconnected.WarningModeChanged(1);
    EXPECT_TRUE(nc->Nc().Writes().empty());
}

}  // namespace

}  // namespace NCCouplingTests
