// The proxy service operations against the fake systemctl (tests/fixtures of platform/service),
// with a private installation root whose control directory holds the real FalconService: install
// without and with the program, reconfiguring, the start types, the rights answers, and the
// service started through the operations relaying a fake control center's keep-alive to the
// simulated module, with its start entry in the event log of "Falcon Proxy Service".
#include "proxy/relaysetup/servicecontrol/ProxyServiceControl.h"
#include "proxy/relaysetup/servicecontrol/ServiceBase.h"

#include "FakeControlCenter.h"
#include "platform/service/ServiceManager.h"
#include "platform/testing/FreePort.h"
#include "platform/testing/TempDir.h"
#include "platform/testing/TestPrivileges.h"
#include "platform/testing/TestTree.h"
#include "platform/testing/Wait.h"
#include "SimModule.h"
#include "vqlib/vqbas/config/VQXMLConfig.h"
#include "vqlib/vqbas/testing/VqbasTestInstall.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

using Bytes = simmodule::Bytes;

// A file that cannot be opened yields an empty string instead of a failure, so the waits below can
// poll a log before the service has created it.
std::string ReadWhole(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

class ProxyServiceControl : public ::testing::Test {
protected:
    // Members are initialised in the order of their declaration, not of this list. The
    // installation therefore exists before the paths built from its root, and the copied systemctl
    // before the variable that names it.
    ProxyServiceControl()
        : m_units(m_installation.Root() + "/units"), m_events(m_installation.Root() + "/events"),
          m_unitEnv("KV_SYSTEMD_UNIT_DIR", m_units.c_str()),
          m_systemctl("KV_SYSTEMCTL", m_fakeSystemctl.Path().c_str()), m_eventEnv("KV_EVENTLOG_DIR", m_events.c_str()),
          m_offline("KV_FAKE_SYSTEMCTL_OFFLINE", nullptr)
    {
        ::mkdir(m_units.c_str(), 0755);
    }
    // Stops a service that a failed assertion left running. The body runs before the members are
    // destroyed, so the installation root and the environment the stop relies on are still in
    // place.
    ~ProxyServiceControl() override { StopProxyService(); }

    // Kept out of the constructor because one test needs the control directory without the
    // program. Tests that expect an install to succeed call it first.
    void PlaceProgram()
    {
        ASSERT_EQ(::symlink(kvtest::BuildPath(KV_FALCONSERVICE_PROGRAM).c_str(),
                            (m_installation.Root() + "/ctrl/FalconService").c_str()),
                  0);
    }
    std::string UnitPath() const { return m_units + "/FalconProxyService.service"; }
    // Call it before the service is started, so that the link is saved by then. A failed ASSERT
    // leaves only this helper; the test is marked as failed but goes on.
    void StoreLinks(const std::string& links)
    {
        CVQXMLConfig store;
        ASSERT_EQ(store.Open(), 1);
        ASSERT_EQ(store.SetString("system_4700\\proxy", "ProxyLinks", links.c_str()), 1);
        ASSERT_EQ(store.SetDWord("system_4700\\proxy", "ProxyPriority", 0x20), 1);
        ASSERT_EQ(store.Save(), 1);
    }

    // Stays the first member: the paths below are built from its root, and being destroyed last it
    // outlives everything that points into it.
    kvtest::TestInstallation m_installation;
    std::string m_units;
    std::string m_events;
    kvtest::ScopedEnv m_unitEnv;
    // The rights answers run it as an ordinary user, who may not reach the source folder.
    kvtest::ReachableCopy m_fakeSystemctl{kvtest::SourcePath(KV_FAKE_SYSTEMCTL)};
    // Has to follow m_fakeSystemctl, since its value is the path of that copy.
    kvtest::ScopedEnv m_systemctl;
    kvtest::ScopedEnv m_eventEnv;
    kvtest::ScopedEnv m_offline;
};

TEST_F(ProxyServiceControl, InstallNeedsTheProgramInTheControlDirectory)
{
    EXPECT_EQ(InstallProxyService(TRUE, TRUE, nullptr, nullptr), 0);
    EXPECT_EQ(IsProxyServiceInstalled(), 0);
    EXPECT_NE(::access(UnitPath().c_str(), F_OK), 0);
    // 7 is neither FALSE nor TRUE, so finding it again after the query shows that a failed query
    // leaves the caller's variable untouched.
    BOOL installed = 7;
    BOOL interactive = 7;
    BOOL manual = 7;
    EXPECT_EQ(QueryProxyServiceStartType(installed, interactive, manual), 0);
    EXPECT_EQ(installed, 7);
    EXPECT_EQ(RemoveProxyService(), 0);
}

// Installs once, checks the unit file, then walks one service through a chain of start types in
// which each row starts from the state the row before it left.
TEST_F(ProxyServiceControl, InstallThenReconfigureAndTheStartTypes)
{
    PlaceProgram();
    ASSERT_NE(InstallProxyService(TRUE, TRUE, nullptr, "secret"), 0);
    struct stat info {};
    ASSERT_EQ(::stat(UnitPath().c_str(), &info), 0);
    // The mask drops the file type bits of st_mode and leaves the permissions: owner writes,
    // everyone reads.
    EXPECT_EQ(info.st_mode & 0777, 0644u);
    std::string unit = ReadWhole(UnitPath());
    EXPECT_NE(unit.find("Description=Korvel Quellmark GmbH System 4700 Proxy Service\n"), std::string::npos) << unit;
    EXPECT_NE(unit.find("ExecStart=\"" + m_installation.Root() + "/ctrl/FalconService\"\n"), std::string::npos) << unit;
    // The fourth argument of the install must not end up in the unit file, which mode 0644 lets
    // every user read.
    EXPECT_EQ(unit.find("secret"), std::string::npos);

    struct Query {
        DWORD startType;  // set through CServiceBase (0: by installing with automatic start)
        BOOL result, installed, interactive, manual;
    };
    // The order of the rows matters. Row 2 reinstalls with FALSE, FALSE, which clears interactive,
    // and row 4 still expects interactive 0 because changing the start type does not bring it
    // back. In row 3 the query succeeds but reports installed 0 for the disabled service, yet row
    // 4 can change it again without a reinstall, so ChangeStartType still finds the unit.
    const Query queries[] = {
        {SERVICE_DEMAND_START, 1, 1, 1, 1},
        {0, 1, 1, 0, 0},  // reinstalled as automatic, not interactive
        {SERVICE_DISABLED, 1, 0, 0, 0},
        {SERVICE_DEMAND_START, 1, 1, 0, 1},
    };
    CServiceBase service("FalconProxyService");
    for (const Query& q : queries) {
        // A start type of 0 is this table's mark for a reinstall and is never passed to
        // ChangeStartType.
        if (q.startType != 0)
            ASSERT_EQ(service.ChangeStartType(q.startType), 1);
        else
            ASSERT_NE(InstallProxyService(FALSE, FALSE, nullptr, nullptr), 0);
        BOOL installed = 0;
        BOOL interactive = 0;
        BOOL manual = 0;
        EXPECT_EQ(QueryProxyServiceStartType(installed, interactive, manual), q.result);
        EXPECT_EQ(installed, q.installed) << q.startType;
        EXPECT_EQ(interactive, q.interactive) << q.startType;
        EXPECT_EQ(manual, q.manual) << q.startType;
    }
    EXPECT_EQ(service.ChangeStartType(1), 0);  // the system start type has no meaning here
    EXPECT_EQ(CServiceBase("NoSuchService").ChangeStartType(SERVICE_AUTO_START), 0);
}

// Covers the three answers: 0 with full rights, 2 while systemctl is offline, 1 for an ordinary
// user.
TEST_F(ProxyServiceControl, RightsAnswers)
{
    EXPECT_EQ(HasServiceManagerRights(), 0);
    {
        // Limited to this block, so that the offline answer does not hide the ordinary user's
        // answer checked further down.
        kvtest::ScopedEnv offline("KV_FAKE_SYSTEMCTL_OFFLINE", "1");
        EXPECT_EQ(HasServiceManagerRights(), 2);
    }
    // Placed before the rights are dropped. Without the program the install at the end would
    // return 0 for that reason too, and the check would prove nothing about rights.
    PlaceProgram();
    kvtest::ScopedUnprivileged user;
    // Where the user cannot be changed the rest is skipped; the two answers above have been
    // checked by then.
    if (!user.Active())
        GTEST_SKIP() << "cannot act as an ordinary user";
    EXPECT_EQ(HasServiceManagerRights(), 1);
    EXPECT_EQ(InstallProxyService(TRUE, TRUE, nullptr, nullptr), 0);
}

TEST_F(ProxyServiceControl, StartedServiceRelaysAndStopsAndIsRemoved)
{
    PlaceProgram();
    simmodule::CSimModule module({{5, 1}});
    ASSERT_TRUE(module.ListenTcp());
    const uint16_t port = kvtest::FreeLoopbackPort();
    // The link joins the free port, which the control center dials, to the port the simulated
    // module listens on. Whatever the module receives from the center has therefore passed through
    // the service.
    StoreLinks("1,0,1,|" + std::to_string(port) + ",127.0.0.1:" + std::to_string(module.Port()) + ",;");
    ASSERT_NE(InstallProxyService(TRUE, TRUE, nullptr, nullptr), 0);
    EXPECT_EQ(IsProxyServiceRunning(), 0);
    ASSERT_EQ(StartProxyService(), 1);
    EXPECT_EQ(IsProxyServiceRunning(), 1);
    EXPECT_EQ(StartProxyService(), 1);  // running already: no second start

    std::unique_ptr<kvtest::CFakeControlCenter> center;
    // A successful start does not mean that the relay already accepts connections, so each try
    // builds a new center until one connects. The last one stays in `center` and keeps sending.
    ASSERT_TRUE(kvtest::WaitUntil([&] {
        center = std::make_unique<kvtest::CFakeControlCenter>(port, 100, std::chrono::milliseconds(100));
        return center->IsConnected();
    }));
    EXPECT_TRUE(module.WaitUntil(
        [&] {
            // The size is tested before the bytes are indexed. The second byte, 100, is the number
            // the center was created with, which ties the telegram to this center.
            return module.CountReceived([](const Bytes& t) { return t.size() >= 3 && t[0] == 4 && t[1] == 100; }) > 0;
        },
        kvtest::kBoundMs));
    const std::string eventLog = m_events + "/Falcon Proxy Service.evt";
    // The entry may be written some time after the start has returned, so the log is read again on
    // every try.
    EXPECT_TRUE(kvtest::WaitUntil([&] {
        return ReadWhole(eventLog).find("started successfully.") != std::string::npos;
    })) << ReadWhole(eventLog);

    center.reset();
    ASSERT_EQ(StopProxyService(), 1);
    EXPECT_EQ(IsProxyServiceRunning(), 0);
    // Stopping a service that is already stopped counts as success, which the fixture's destructor
    // also meets after this test.
    EXPECT_EQ(StopProxyService(), 1);
    ASSERT_EQ(RemoveProxyService(), 1);
    // Waits for the unit file to disappear instead of expecting it gone the moment the removal
    // returns.
    EXPECT_TRUE(kvtest::WaitUntil([&] { return ::access(UnitPath().c_str(), F_OK) != 0; }));
    EXPECT_EQ(IsProxyServiceInstalled(), 0);
    EXPECT_EQ(StartProxyService(), 0);
}

}  // namespace
