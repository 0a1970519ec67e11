// The guide page's NC coupling against the stand-in NC: the request codes as one table of
// conditions and answers, the 14-value encoding of a notification, the step-only notification,
// the warning mode, and a notification item of 13 elements whose writes fail and are logged.
#include "vqdlm/m_zaz/trimguide/communication/NCCoupling.h"

#include "platform/core/DebugOutput.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Registry.h"
#include "platform/testing/loop/MessageLoop.h"
#include "vqdlm/m_zaz/trimguide/prebalancing/PrebalancingLog.h"
#include "vqdll/ncbridge/OPCConnection.h"
#include "vqdll/ncbridge/testing/StandInNC.h"
#include "vqdll/plantdata/OpcDatabase.h"
#include "vqlib/vqbas/defaultdb/DefaultDatabases.h"
#include "vqlib/vqbas/testing/LogCaptureRoot.h"
#include "vqlib/vqbas/testing/OdbcTestInstall.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

[[maybe_unused]] const bool g_logToDebugOutput = kvtest::RouteLogToDebugOutputForTests(g_pLogTrimguide);

const kvtest::OdbcTestInstallation& Install()
{
    static const kvtest::OdbcTestInstallation installation;
    static const bool databases = [] {
        platform::SetRegistryFile(installation.Dir() / "registry.reg");
        CString error;
        EXPECT_TRUE(EnsureDefaultDatabases(&error)) << error.GetString();
        return true;
    }();
    (void)databases;
    return installation;
}

// The window and its run as the coupling sees them; every call recorded.
class CTestOwner : public CNCCouplingOwner {
public:
    bool run = false;
    bool database = true;
    bool calibrated = true;
    bool failureWithNoReturn = false;
    std::vector<std::string> calls;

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
        return 1;
    }
};

class NCCoupling : public ::testing::Test {
protected:
    void SetUp() override
    {
        Install();
        COpcDatabase& opc = COpcDatabase::GetInstance();
        opc.AddRef("test");
        const char* const links[][3] = {{"trimpageInterfaceFromNC", "/NC/Request", "I4"},
                                        {"trimpageInterfaceToNC", "/NC/Result", "BSTR"},
                                        {"trimpageInterfaceToNCWarnings", "/NC/Warning", "UI4"}};
        for (const auto& link : links)
            ASSERT_EQ(opc.SetOpcLinkDescription(opc.GetSelectedConnectionName(), link[0], link[1], link[2]), 1);
        progId = opc.GetSelectedOpcServer().GetString();
        opc.Release("test");
        nc = std::make_unique<CStandInNC>(progId);
        nc->AddNCItem("/NC/Request", COPCValue::Int(0));
        nc->AddNCItem("/NC/Warning", COPCValue::UInt(0));
        connection = COPCConnection::CreateInstance();
        ASSERT_EQ(connection->Connect(progId.c_str(), 0), 1);
    }
    void Create(int resultElements)
    {
        nc->AddResultItem("/NC/Result", resultElements);
        coupling = std::make_unique<CNCCoupling>(owner);
        coupling->CreateItems(connection);
        ASSERT_TRUE(coupling->HasRequestItem());
        ASSERT_TRUE(coupling->HasNotificationItem());
        ASSERT_TRUE(coupling->HasWarningItem());
    }
    void TearDown() override
    {
        coupling.reset();
        if (connection != nullptr) {
            connection->Disconnect();
            connection->Release();
        }
    }
    // The NC writes a request; the page's answer is the next write of the request item.
    std::vector<COPCValue> Answers() const
    {
        std::vector<COPCValue> answers;
        for (const auto& [path, value] : nc->GetWrites())
            if (path == "/NC/Request")
                answers.push_back(value);
        return answers;
    }

    std::string progId;
    std::unique_ptr<CStandInNC> nc;
    COPCConnection* connection = nullptr;
    CTestOwner owner;
    std::unique_ptr<CNCCoupling> coupling;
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
        int answer;                      // written into the request item; 1: none
    };
    const Case cases[] = {
        {"0: nothing", 0, false, true, true, false, {}, 1},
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        owner = CTestOwner{};
        owner.run = c.run;
        owner.database = c.database;
        owner.calibrated = c.calibrated;
        owner.failureWithNoReturn = c.failureWithNoReturn;
        const size_t before = Answers().size();
        // From 0 to the code: the NC's write arrives as a change on this thread.
        nc->SetValue("/NC/Request", COPCValue::Int(c.code));
        if (c.answer != 1) {
            ASSERT_TRUE(kvtest::PumpUntil([&] { return Answers().size() == before + 1; }));
            EXPECT_EQ(Answers().back(), COPCValue::Int(c.answer));
        } else {
            kvtest::PumpFor(std::chrono::milliseconds(50));
            EXPECT_EQ(Answers().size(), before);
        }
        EXPECT_EQ(owner.calls, c.calls);
        // Back to 0 as the NC does before its next request; the page's own 0 or -1 comes back
        // as a change too: 0 does nothing, -1 is answered -1 again (unchanged: not reported).
        nc->SetValue("/NC/Request", COPCValue::Int(0));
        kvtest::PumpFor(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(log.Contains("Unknown Request received: 7 (0x7)!"));
    EXPECT_TRUE(log.Contains("NC Notification: Calling StartPreBalancing()..."));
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
    EXPECT_EQ(nc->GetValue("/NC/Result"), COPCValue::Text("{3|4|10|1|20|2|30|3|0|0|0|0|0|0}"));
    EXPECT_TRUE(log.Contains("Plane 1 Weight2: Angle=20 Weight=2"));
    coupling->SettrimpageNotification(1);
    EXPECT_EQ(nc->GetValue("/NC/Result"), COPCValue::Text("{1|0|0|0|0|0|0|0|0|0|0|0|0|0}"));
    coupling->WarningModeChanged(2);
    EXPECT_EQ(nc->GetValue("/NC/Warning"), COPCValue::Int(2));
}

TEST_F(NCCoupling, ANotificationItemOfThirteenElementsFailsAndIsLogged)
{
    Create(13);
    coupling->SettrimpageNotification(1);
    EXPECT_EQ(nc->GetValue("/NC/Result"), COPCValue::Text("{0|0|0|0|0|0|0|0|0|0|0|0|0}"));
    EXPECT_TRUE(log.Contains("Number of Elements:13 != NCData count:14"));
    EXPECT_TRUE(log.Contains("SetNCData failed!"));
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
    EXPECT_TRUE(nc->GetWrites().empty());
}

}  // namespace
