// The connection and its groups over a real socket to the simulated NC: connecting (again, to
// another server, without a registered one, to one that comes later), the life of the process's
// instance, groups by rate and mode, revised rates, poll timers, the NC file mapping, and the
// own-thread mode.
#include "NcbridgeTestSupport.h"

#include "vqdll/ncbridge/testing/ShortReconnectWaits.h"

#include "platform/testing/Wait.h"
#include "platform/testing/MessageBoxAnswer.h"

#include <algorithm>

namespace {

using ncbridgetest::ConnectedTest;

// An item that records what reaches it and on which thread.
class CRecordingItem : public COPCItem {
public:
    CRecordingItem(COPCGroup* group, const char* path, VARTYPE type = VT_I4) : COPCItem(group, "probe", path, type) {}
    using COPCItem::VariantToInt;

    std::vector<int> values;
    int failures = 0;
    std::vector<DWORD> threads;

protected:
    void OnItemChanged(const COleVariant& value, const FILETIME&, WORD) override
    {
        const VARTYPE types[] = {VT_I4, VT_R8, VT_BSTR, VT_UI4};
        int number = 0;
        VariantToInt(number, value, types, 4);
        values.push_back(number);
        threads.push_back(kvtest::ThisThread());
    }
    void OnItemFailure() override
    {
        COPCItem::OnItemFailure();
        ++failures;
        threads.push_back(kvtest::ThisThread());
    }
};

TEST(OPCConnectionStandalone, UnregisteredProgIDFailsWithItsEventAndAFreshInstanceDiesWithItsLastReference)
{
    ncbridgetest::Install();
    platform::DebugOutputCapture log;
    COPCConnection* connection = &COPCConnection::CreateInstance();
    connection->AddRef("test");
    EXPECT_EQ(connection->Connect("OPC.NoSuch.Server", 0), 0);
    EXPECT_EQ(connection->IsConnected(), 0);
    EXPECT_TRUE(log.Contains("OPC-Server 'OPC.NoSuch.Server' is not registered!"));
    EXPECT_EQ(connection->Disconnect(), 0);
    EXPECT_TRUE(log.Contains("COPCConnection::Disconnect() returns: 0"));
    connection->Release("test");

    // Nobody holds the new instance: the reference of IsConnected is the last one.
    COPCConnection* fresh = &COPCConnection::CreateInstance();
    log.Clear();
    EXPECT_EQ(fresh->IsConnected(), 0);
    EXPECT_TRUE(log.Contains("delete COPCConnection because RefCount == 0"));
}

size_t CountLines(const platform::DebugOutputCapture& log, std::string_view part)
{
    const std::vector<std::string> texts = log.Texts();
    return static_cast<size_t>(std::count_if(texts.begin(), texts.end(),
                                             [&](const std::string& text) { return text.find(part) != text.npos; }));
}

// The connection's log without its reference counts and timer lines: what a failed wait shows.
std::string ConnectionLog(const platform::DebugOutputCapture& log)
{
    std::string text;
    for (const std::string& line : log.Texts())
        if (line.find("<RefCount") == line.npos && line.find("<Timer ") == line.npos)
            text += line;
    return text;
}

// The process's connection held by a test: disconnected and let go however the test ends, so
// that a failed check does not leave it running into the next test.
class CHeldConnection {
public:
    CHeldConnection() : m_Connection(COPCConnection::CreateInstance()) { m_Connection.AddRef("test"); }
    ~CHeldConnection()
    {
        m_Connection.Disconnect();
        m_Connection.Release("test");
    }
    CHeldConnection(const CHeldConnection&) = delete;
    CHeldConnection& operator=(const CHeldConnection&) = delete;
    COPCConnection& operator*() const { return m_Connection; }

private:
    COPCConnection& m_Connection;
};

// The NC often starts after the control center: a server registered but not serving yet fails the
// connect, is reported once, and is tried again until it serves; the items made before and
// while it is tried join it then. In the caller's thread, also with a second connect while it is
// tried, and on a thread of its own. Disconnect ends the tries.
TEST(OPCConnectionStandalone, AServerNotThereYetIsReportedOnceAndFoundWhenItComes)
{
    ncbridgetest::Install();
    const std::string progId = ncbridgetest::SelectedProgID();
    const kvtest::CShortReconnectWaits shortWaits;
    platform::DebugOutputCapture log;
    platform::ScopedMessageBoxAnswer boxes;
    const struct {
        const char* name;
        int ownThread;
        bool connectAgain;
    } cases[] = {{"caller's thread", 0, false}, {"connected again", 0, true}, {"own thread", 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            kvtest::CSimNcForTests registered(progId);  // registered, then nobody serves
            ASSERT_TRUE(registered.IsServing());
        }
        log.Clear();
        const CHeldConnection held;
        COPCConnection& connection = *held;
        {
            CRecordingItem early(&connection.CreateGroup(100, COPCGroup::OPCAsync), "/Early");
            EXPECT_EQ(connection.Connect(progId.c_str(), c.ownThread), 0);
            EXPECT_EQ(connection.IsConnected(), 0);
            EXPECT_EQ(connection.IsReconnecting(), 1);
            CRecordingItem late(&connection.CreateGroup(100, COPCGroup::OPCAsync), "/Late");
            if (c.connectAgain) {
                EXPECT_EQ(connection.Connect(progId.c_str(), c.ownThread), 0);
            }
            // Many tries of up to 40 ms each: none of them is reported.
            kvtest::PumpFor(std::chrono::milliseconds(300));
            EXPECT_EQ(CountLines(log, "CoCreateInstance(...) failed!"), 1u);

            // The NC comes with its items: the connection may find it at once.
            kvtest::CSimNcForTests nc(progId, 0, {{"/Early", COleVariant(1)}, {"/Late", COleVariant(2)}});
            ASSERT_TRUE(nc.IsServing());
            ASSERT_TRUE(kvtest::PumpUntil([&] { return !early.values.empty() && !late.values.empty(); }))
                << ConnectionLog(log);
            EXPECT_EQ(early.values.front(), 1);
            EXPECT_EQ(late.values.front(), 2);
            EXPECT_EQ(connection.IsConnected(), 1);
            EXPECT_EQ(connection.IsReconnecting(), 0);
            EXPECT_EQ(nc.Nc().ItemCount("/Early"), 1);
            connection.Disconnect();
            EXPECT_EQ(nc.Nc().GroupCount(), 0);
        }
    }
    EXPECT_EQ(boxes.Count(), 0u);

    COPCConnection& connection = COPCConnection::CreateInstance();
    connection.AddRef("test");
    {
        CRecordingItem item(&connection.CreateGroup(100, COPCGroup::OPCAsync), "/Item");
        EXPECT_EQ(connection.Connect(progId.c_str(), 0), 0);
        connection.Disconnect();
        EXPECT_EQ(connection.IsReconnecting(), 0);
        kvtest::CSimNcForTests nc(progId);
        ASSERT_TRUE(nc.IsServing());
        kvtest::PumpFor(std::chrono::milliseconds(200));
        EXPECT_EQ(connection.IsConnected(), 0);
        EXPECT_EQ(nc.Nc().GroupCount(), 0);
    }
    connection.Release("test");
}

// The lines of the log that contain `part`.
std::vector<std::string> LinesWith(const platform::DebugOutputCapture& log, std::string_view part)
{
    std::vector<std::string> lines;
    for (const std::string& text : log.Texts())
        if (text.find(part) != text.npos)
            lines.push_back(text);
    return lines;
}

// The one line an operator gets for a server that is not there says which server, why, and that it
// is tried again (with the waits in force): for one registered but not serving, in the caller's
// thread and on a thread of its own, and for a ProgID nobody registered.
TEST(OPCConnectionStandalone, TheFirstFailedConnectNamesTheServerItsReasonAndThatItIsTriedAgain)
{
    ncbridgetest::Install();
    const std::string progId = ncbridgetest::SelectedProgID();
    const kvtest::CShortReconnectWaits shortWaits(10, 40);
    platform::DebugOutputCapture log;
    platform::ScopedMessageBoxAnswer boxes;
    const std::string notServing = "CoCreateInstance(...) failed! OPC server '" + progId + "'";
    const struct {
        const char* name;
        std::string server;
        int ownThread;
        std::string failure;
        const char* reason;
    } cases[] = {
        {"caller's thread", progId, 0, notServing, "Server execution failed (0x80080005)"},
        {"own thread", progId, 1, notServing, "Server execution failed (0x80080005)"},
        {"not registered", "OPC.NoSuch.Server", 0, "OPC-Server 'OPC.NoSuch.Server' is not registered!", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            kvtest::CSimNcForTests registered(progId);  // registered, then nobody serves
            ASSERT_TRUE(registered.IsServing());
        }
        log.Clear();
        const CHeldConnection held;
        EXPECT_EQ((*held).Connect(c.server.c_str(), c.ownThread), 0);
        EXPECT_EQ((*held).IsReconnecting(), 1);
        const std::vector<std::string> lines = LinesWith(log, c.failure);
        ASSERT_EQ(lines.size(), 1u) << ConnectionLog(log);
        EXPECT_NE(lines[0].find(c.reason), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find("trying again after 10 ms, waits doubling up to 40 ms, until it answers"),
                  std::string::npos)
            << lines[0];
    }
    EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(ConnectedTest, ConnectAgainKeepsTheSameServerAndAnotherProgIDReconnects)
{
    EXPECT_EQ(m_pConnection->Connect(m_ProgID.c_str(), 0), 1);
    EXPECT_TRUE(m_Log.Contains("already connected returns: 1"));

    kvtest::CSimNcForTests other("OPC.Other.Server");
    ASSERT_TRUE(other.IsServing());
    COPCGroup& group = Group();
    CRecordingItem item(&group, "/Other/Value");
    other.Set("/Other/Value", COleVariant(5));
    EXPECT_EQ(m_pConnection->Connect("OPC.Other.Server", 0), 1);
    EXPECT_TRUE(m_Log.Contains("COPCConnection::ReConnect(rOPCServer: OPC.Other.Server) called"));
    EXPECT_EQ(m_pConnection->GetOPCServer(), "OPC.Other.Server");
    // The groups and items move with the connection.
    EXPECT_EQ(other.Nc().ItemCount("/Other/Value"), 1);
    ASSERT_TRUE(kvtest::PumpUntil([&] { return !item.values.empty(); }));
    EXPECT_EQ(item.values.front(), 5);
    EXPECT_EQ(m_pNC->Nc().GroupCount(), 0);
    m_pConnection->Disconnect();
}

TEST_F(ConnectedTest, GroupsAreSharedByRateAndModeAndLeaveTheServerWithTheirLastItem)
{
    COPCGroup& async = Group(100, COPCGroup::OPCAsync);
    EXPECT_EQ(&Group(100, COPCGroup::OPCAsync), &async);
    COPCGroup& polled = Group(100, COPCGroup::TimerSyncRead);
    EXPECT_NE(&polled, &async);
    EXPECT_STREQ(COPCGroup::ModeToString(7), "Unkonwn");
    EXPECT_EQ(async.GetGroupName().Find("Korvel_Cockpit_Group"), 0);
    m_pNC->Set("/A", COleVariant(1));
    {
        CRecordingItem first(&async, "/A");
        CRecordingItem second(&async, "/A");
        CRecordingItem polledItem(&polled, "/A");
        EXPECT_EQ(m_pNC->Nc().GroupCount(), 2);
        EXPECT_EQ(m_pNC->Nc().ItemCount("/A"), 2) << "one server item per path and group";
    }
    EXPECT_EQ(m_pNC->Nc().ItemCount("/A"), 0);
    EXPECT_EQ(m_pNC->Nc().GroupCount(), 0);
}

TEST_F(ConnectedTest, TimerGroupPollsWhileItHasItemsAndDeliversOnTheSameThread)
{
    for (const COPCGroup::eMode mode : {COPCGroup::TimerSyncRead, COPCGroup::TimerAsyncRead}) {
        SCOPED_TRACE(COPCGroup::ModeToString(mode));
        m_pNC->Set("/Polled", COleVariant(1));
        COPCGroup& group = Group(50, mode);
        auto item = std::make_unique<CRecordingItem>(&group, "/Polled");
        EXPECT_EQ(group.IsPollTimerRunning(), 1);
        EXPECT_EQ(group.GetCurrentUpdateRate(), 50u);
        ASSERT_TRUE(kvtest::PumpUntil([&] { return !item->values.empty(); }));
        m_pNC->Set("/Polled", COleVariant(2));
        ASSERT_TRUE(kvtest::PumpUntil([&] { return item->values.back() == 2; }));
        // A poll delivers every value again, changed or not.
        const size_t seen = item->values.size();
        ASSERT_TRUE(kvtest::PumpUntil([&] { return item->values.size() >= seen + 2; }));
        for (DWORD thread : item->threads)
            EXPECT_EQ(thread, kvtest::ThisThread());
        COPCGroup* const kept = &group;
        kept->AddRef("test");
        item.reset();
        EXPECT_EQ(kept->IsPollTimerRunning(), 0);
        kept->Release("test");
    }
    EXPECT_FALSE(m_Log.Contains("Sample lost"));
}

TEST_F(ConnectedTest, ServerAnswersItemsTheyDoNotKnowAndSkipsFailingOnesInAChange)
{
    m_pNC->Set("/Good", COleVariant(1));
    m_pNC->Set("/Bad", COleVariant(1));
    COPCGroup& group = Group();
    CRecordingItem good(&group, "/Good");
    CRecordingItem bad(&group, "/Bad");
    ASSERT_TRUE(kvtest::PumpUntil([&] { return good.values.size() == 1 && bad.values.size() == 1; }));
    m_pNC->Fail("/Bad");
    m_pNC->Set("/Good", COleVariant(2));
    ASSERT_TRUE(kvtest::PumpUntil([&] { return good.values.size() == 2; }));
    kvtest::PumpFor(std::chrono::milliseconds(250));
    EXPECT_EQ(bad.values.size(), 1u);
    EXPECT_EQ(bad.failures, 0);
    EXPECT_TRUE(m_Log.Contains("error while reading item data"));
}

struct SlowNCTest : ConnectedTest {
    DWORD MinRate() const override { return 250; }
};

TEST_F(SlowNCTest, RevisedRateIsReportedForAsyncGroupsOnly)
{
    COPCGroup& async = Group(100, COPCGroup::OPCAsync);
    CRecordingItem item(&async, "/R");
    EXPECT_EQ(async.GetCurrentUpdateRate(), 250u);
    EXPECT_TRUE(m_Log.Contains(" 100 ms update rate requested but 250 revised"));
    COPCGroup& polled = Group(100, COPCGroup::TimerSyncRead);
    CRecordingItem polledItem(&polled, "/R");
    EXPECT_EQ(polled.GetCurrentUpdateRate(), 100u);
}

TEST_F(ConnectedTest, MapsAnNCFileOncePerProcessAndRefusesMissingNames)
{
    EXPECT_EQ(COPCConnection::MapACC_NC("/_N_ACC_DIR/_N_PRE_ACC", "C:\\pre.acc", "PRE", 1, 0x10), 1);
    EXPECT_EQ(COPCConnection::MapACC_NC("/_N_ACC_DIR/_N_PRE_ACC", "C:\\pre.acc", "PRE", 1, 0x10), 1);
    EXPECT_TRUE(m_Log.Contains("/_N_ACC_DIR/_N_PRE_ACC already mapped"));
    EXPECT_EQ(m_pNC->Nc().MappedFiles().size(), 1u);
    EXPECT_EQ(COPCConnection::MapACC_NC(nullptr, "t", "p", 0, 0), 0);
    EXPECT_TRUE(m_Log.Contains("COPCConnection::MapACC_NC() invalid parameter (NULL)"));
}

struct OwnThreadTest : ConnectedTest {
    int UseOwnThread() const override { return 1; }
};

// The connection thread adds groups and items; values still reach each item on the thread that
// made it; synchronous reads are refused.
TEST_F(OwnThreadTest, ConnectionThreadServesTheGroupsAndTheItemsGetTheirValuesAtHome)
{
    EXPECT_EQ(m_pConnection->UseOwnThread(), 1);
    m_pNC->Set("/Own", COleVariant(7));
    COPCGroup& group = Group();
    CRecordingItem item(&group, "/Own");
    ASSERT_TRUE(kvtest::PumpUntil([&] { return !item.values.empty(); }));
    EXPECT_EQ(item.values.front(), 7);
    EXPECT_EQ(item.threads.front(), kvtest::ThisThread());
    EXPECT_EQ(item.GetSyncValue(), nullptr);
    EXPECT_TRUE(m_Log.Contains("not implemented (PostMessage and wait)"));
    EXPECT_EQ(m_pNC->Nc().ItemCount("/Own"), 1);
    m_pConnection->Disconnect();
    EXPECT_EQ(m_pConnection->IsConnected(), 0);
    EXPECT_EQ(m_pNC->Nc().GroupCount(), 0);
}

}  // namespace
