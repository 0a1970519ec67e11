// The NC items of pre-balancing against the stand-in NC: connecting without a registered server,
// the result item's element count and text, the conversions by item, callbacks on the creating
// thread when the NC writes from another thread, ignored writes into the page's items, and
// failures.
#include "vqdll/ncbridge/OPCConnection.h"
#include "vqdll/ncbridge/PreBalItems.h"
#include "vqdll/ncbridge/testing/StandInNC.h"

#include "platform/core/DebugOutput.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Registry.h"
#include "platform/testing/loop/MessageLoop.h"
#include "vqdll/plantdata/OpcDatabase.h"
#include "vqlib/vqbas/testing/LogCaptureRoot.h"
#include "vqlib/vqbas/defaultdb/DefaultDatabases.h"
#include "vqlib/vqbas/testing/OdbcTestInstall.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

CLogComponent* g_pLogTest = nullptr;
CLogComponent g_componentTest("ncbridge_tests", &g_pLogTest);

[[maybe_unused]] const bool g_logToDebugOutput = kvtest::RouteLogToDebugOutputForTests(g_pLogTest);

// The installation of the process (the machine database library keeps the first root it finds)
// with the pre-balancing link cells of the active connection filled in.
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

struct Link {
    const char* column;
    const char* path;
    const char* type;
};
const Link kLinks[] = {
    {"trimpageInterfaceFromNC", "/NC/Request", "I4"},
    {"trimpageInterfaceToNC", "/NC/Result", "BSTR"},
    {"trimpageInterfaceToNCWarnings", "/NC/Warning", "UI4"},
    {"trimpageInterfaceFromNcTargetUnbalance", "/NC/Target", "UI4"},
    {"trimpageInterfaceFromNcRotationDirection", "/NC/Direction", "BSTR"},
    {"trimpageInterfaceFromNcTestWeight", "/NC/TestWeight", "UI4"},
};

class PreBalItems : public ::testing::Test {
protected:
    void SetUp() override
    {
        Install();
        COpcDatabase& opc = COpcDatabase::GetInstance();
        opc.AddRef("test");
        for (const Link& link : kLinks)
            ASSERT_EQ(opc.SetOpcLinkDescription(opc.GetSelectedConnectionName(), link.column, link.path, link.type), 1)
                << link.column;
        m_ProgID = opc.GetSelectedOpcServer().GetString();
        opc.Release("test");
        m_pNC = std::make_unique<CStandInNC>(m_ProgID);
        m_pNC->AddNCItem("/NC/Request", COPCValue::Int(0));
        m_pNC->AddResultItem("/NC/Result", 14);
        m_pNC->AddNCItem("/NC/Warning", COPCValue::UInt(0));
        m_pNC->AddNCItem("/NC/Target", COPCValue::UInt(5));
        m_pNC->AddNCItem("/NC/Direction", COPCValue::Text("0"));
        m_pNC->AddNCItem("/NC/TestWeight", COPCValue::UInt(100));
        m_pConnection = COPCConnection::CreateInstance();
        ASSERT_EQ(m_pConnection->Connect(m_ProgID.c_str(), 0), 1);
        m_pGroup = &m_pConnection->CreateGroup(100, COPCGroup::OPCAsync);
    }
    void TearDown() override
    {
        if (m_pConnection == nullptr)
            return;
        m_pConnection->Disconnect();
        m_pConnection->Release();
    }

    std::string m_ProgID;
    std::unique_ptr<CStandInNC> m_pNC;
    COPCConnection* m_pConnection = nullptr;
    COPCGroup* m_pGroup = nullptr;
    platform::DebugOutputCapture m_Log;
    platform::ScopedMessageBoxAnswer m_Boxes;
};

struct Recorder : CPreBalFromNCInterface, CPreBalRotationDirectionInterface, CPreBalTargetUnbalanceInterface {
    void OnValueFromNCChanged(int value, const FILETIME&, WORD) override { Note("request", value); }
    void OnValueFromNCFailure() override { Note("request failure", 0); }
    void OnValueFromNCRotationDirectionChanged(int value, const FILETIME&, WORD) override { Note("direction", value); }
    void OnValueFromNCRotationDirectionFailure() override { Note("direction failure", 0); }
    void OnValueFromNCTargetUnbalanceChanged(int value, const FILETIME&, WORD) override { Note("target", value); }
    void OnValueFromNCTargetUnbalanceFailure() override { Note("target failure", 0); }
    void Note(const char* what, int value)
    {
        calls.emplace_back(what, value);
        threads.push_back(kvtest::ThisThread());
    }
    std::vector<std::pair<std::string, int>> calls;
    std::vector<DWORD> threads;
};

TEST(OPCConnection, ConnectFailsWithoutARegisteredServer)
{
    COPCConnection* connection = COPCConnection::CreateInstance();
    EXPECT_EQ(connection->Connect("OPC.NoSuch.Server", 0), 0);
    EXPECT_EQ(connection->IsConnected(), 0);
    connection->Release();
}

TEST_F(PreBalItems, ResultItemTakesItsElementCountFromTheNC)
{
    CPreBalInterfaceToNC item(m_pGroup, "ToNC");
    EXPECT_EQ(item.GetNumberOfElements(), 14u);
    CArray<int, int const&> data;
    const int values[14] = {3, 4, 10, 1, 20, 2, 30, 3, 0, 0, 0, 0, 0, -5};
    for (int v : values)
        data.Add(v);
    EXPECT_EQ(item.SetNCData(data), 1);
    EXPECT_EQ(m_pNC->GetValue("/NC/Result"), COPCValue::Text("{3|4|10|1|20|2|30|3|0|0|0|0|0|-5}"));

    data.RemoveAt(13);
    EXPECT_EQ(item.SetNCData(data), 0);
    EXPECT_TRUE(m_Log.Contains("Number of Elements:14 != NCData count:13"));
    EXPECT_EQ(m_pNC->GetWrites().size(), 1u);
}

// The NC's writes arrive from another thread; the item calls back on the thread that made it.
TEST_F(PreBalItems, NCValuesReachTheCallbacksOnTheCreatingThreadConvertedByItem)
{
    Recorder recorder;
    CPreBalInterfaceFromNC request(m_pGroup, "FromNC", &recorder);
    CPreBalInterfaceFromNcRotationDirection direction(m_pGroup, "Direction", &recorder);
    CPreBalInterfaceFromNcTargetUnbalance target(m_pGroup, "Target", &recorder);
    CPreBalInterfaceFromNcTestWeight weight(m_pGroup, "TestWeight");

    std::thread nc([&] {
        m_pNC->SetValue("/NC/Request", COPCValue::Int(2));
        m_pNC->SetValue("/NC/Direction", COPCValue::Text("1"));
        m_pNC->SetValue("/NC/Direction", COPCValue::Int(1));  // I4 is not accepted here: dropped
        m_pNC->SetValue("/NC/Target", COPCValue::UInt(12));
        m_pNC->SetValue("/NC/TestWeight", COPCValue::UInt(250));
    });
    nc.join();
    ASSERT_TRUE(kvtest::PumpUntil([&] { return recorder.calls.size() >= 3 && weight.m_Value != 0; }));
    kvtest::PumpFor(std::chrono::milliseconds(50));
    const std::vector<std::pair<std::string, int>> expected = {{"request", 2}, {"direction", 1}, {"target", 12}};
    EXPECT_EQ(recorder.calls, expected);
    for (DWORD thread : recorder.threads)
        EXPECT_EQ(thread, kvtest::ThisThread());
    EXPECT_TRUE(m_Log.Contains("OnItemChanged: RotationDirection: 1, (1)"));
    EXPECT_TRUE(m_Log.Contains("wrong type"));

    EXPECT_DOUBLE_EQ(weight.m_Value, 2.5);
    EXPECT_EQ(weight.m_ValueText, "2.500");
    double read = 0;
    ASSERT_TRUE(weight.GetValueFromNC(read));
    EXPECT_DOUBLE_EQ(read, 2.5);
    CString text;
    ASSERT_TRUE(weight.GetValueFromNC(text));
    EXPECT_EQ(text, "2.500");
    int value = 0;
    ASSERT_TRUE(target.GetValueFromNC(value));
    EXPECT_EQ(value, 12);
}

TEST_F(PreBalItems, PageWritesAreRecordedAndTheirEchoIsIgnoredByThePagesOwnItems)
{
    Recorder recorder;
    CPreBalInterfaceFromNC request(m_pGroup, "FromNC", &recorder);
    CPreBalInterfaceToNCWarnings warnings(m_pGroup, "Warnings");
    CPreBalInterfaceToNC result(m_pGroup, "ToNC");
    EXPECT_EQ(request.SetValueFromNC(-1), 1);
    EXPECT_EQ(warnings.SetWarningMode(3), 1);
    m_pNC->SetValue("/NC/Warning", COPCValue::UInt(9));
    m_pNC->SetValue("/NC/Result", COPCValue::Text("{1}"));
    ASSERT_TRUE(kvtest::PumpUntil([&] { return !recorder.calls.empty(); }));
    // The page's own answer comes back as a change of the request item.
    EXPECT_EQ(recorder.calls, (std::vector<std::pair<std::string, int>>{{"request", -1}}));
    const auto writes = m_pNC->GetWrites();
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[0], std::make_pair(std::string("/NC/Request"), COPCValue::Int(-1)));
    EXPECT_EQ(writes[1], std::make_pair(std::string("/NC/Warning"), COPCValue::Int(3)));
}

TEST_F(PreBalItems, FailuresReachOwnAndInterfaceCallbacksAndItemsLeaveTheServer)
{
    Recorder recorder;
    {
        CPreBalInterfaceFromNC request(m_pGroup, "FromNC", &recorder);
        CPreBalInterfaceFromNcTargetUnbalance target(m_pGroup, "Target", &recorder);
        EXPECT_EQ(m_pNC->GetItemCount("/NC/Request"), 1);
        m_pNC->FailItem("/NC/Request");
        m_pNC->FailItem("/NC/Target");
        ASSERT_TRUE(kvtest::PumpUntil([&] { return recorder.calls.size() == 2; }));
    }
    EXPECT_EQ(recorder.calls,
              (std::vector<std::pair<std::string, int>>{{"request failure", 0}, {"target failure", 0}}));
    EXPECT_EQ(m_pNC->GetItemCount("/NC/Request"), 0);
    // A value set after the items are gone reaches nobody.
    m_pNC->SetValue("/NC/Request", COPCValue::Int(1));
    kvtest::PumpFor(std::chrono::milliseconds(50));
    EXPECT_EQ(recorder.calls.size(), 2u);
}

// A result item whose NC value is not a text: "impossible" and an element count of 0, with which
// only an empty array is written.
TEST_F(PreBalItems, ResultItemWithoutATextAcceptsOnlyAnEmptyArray)
{
    m_pNC->SetValue("/NC/Result", COPCValue::UInt(7));
    CPreBalInterfaceToNC item(m_pGroup, "ToNC");
    EXPECT_EQ(item.GetNumberOfElements(), 0u);
    EXPECT_TRUE(m_Log.Contains("impossible"));
    CArray<int, int const&> data;
    EXPECT_EQ(item.SetNCData(data), 1);
    EXPECT_EQ(m_pNC->GetValue("/NC/Result"), COPCValue::Text("{}"));
    data.Add(1);
    EXPECT_EQ(item.SetNCData(data), 0);
}

}  // namespace
