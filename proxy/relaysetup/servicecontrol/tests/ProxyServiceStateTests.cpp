// The service page's rules and the state cache against the fake systemctl and the real
// FalconService: the state lines (the administrator's and the other user's, "Admin rights needed /
// Serivce stopped." included), the enabled buttons and commands, the start-mode index of a masked
// unit (2, with "Uninstall Service" disabled), and the cache's 5-second age.
#include "proxy/relaysetup/servicecontrol/ProxyServiceControl.h"
#include "proxy/relaysetup/servicecontrol/ProxyServiceState.h"
#include "proxy/relaysetup/servicecontrol/ServiceBase.h"

#include "platform/service/ServiceManager.h"
#include "platform/testing/FreePort.h"
#include "platform/testing/TempDir.h"
#include "platform/testing/TestTree.h"
#include "vqlib/vqbas/config/VQXMLConfig.h"
#include "vqlib/vqbas/testing/VqbasTestInstall.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

namespace {

// Each test gets its own installation root with the program and a proxy link in place, but no
// service installed; a test installs it when it needs one.
class ProxyServiceState : public ::testing::Test {
protected:
    ProxyServiceState()
        : m_units(m_installation.Root() + "/units"), m_unitEnv("KV_SYSTEMD_UNIT_DIR", m_units.c_str()),
          m_systemctl("KV_SYSTEMCTL", kvtest::SourcePath(KV_FAKE_SYSTEMCTL).c_str()),
          m_eventEnv("KV_EVENTLOG_DIR", (m_installation.Root() + "/events").c_str())
    {
        ::mkdir(m_units.c_str(), 0755);
        // EXPECT and not ASSERT, because the ASSERT macros return from the function and cannot be
        // used in a constructor.
        EXPECT_EQ(::symlink(kvtest::BuildPath(KV_FALCONSERVICE_PROGRAM).c_str(),
                            (m_installation.Root() + "/ctrl/FalconService").c_str()),
                  0);
        CVQXMLConfig store;
        EXPECT_EQ(store.Open(), 1);
        // The target, port 1 of this machine, need not answer: the tests here look at the
        // service's state and send nothing through the link.
        const std::string links = "1,0,1,|" + std::to_string(kvtest::FreeLoopbackPort()) + ",127.0.0.1:1,;";
        store.SetString("system_4700\\proxy", "ProxyLinks", links.c_str());
        store.SetDWord("system_4700\\proxy", "ProxyPriority", 0x20);
        EXPECT_EQ(store.Save(), 1);
    }
    ~ProxyServiceState() override { StopProxyService(); }

    // The flags stand in the order ExpectPage compares them, so {1, 0, 1, 0, 1, ...} means that
    // starting the proxy, starting the service and changing the start mode are enabled.
    struct Expected {
        BOOL startProxy, stopProxy, startService, stopService, startMode;
        const char* line;
    };
    void ExpectPage(BOOL inProcess, BOOL administrator, const Expected& e)
    {
        // A new cache for every call makes the page ask for the present state. A shared one could
        // answer with a state from before the last install or start. The expected line is printed
        // with each failure to tell the calls apart.
        CProxyServiceStateCache cache;
        const CProxyServicePageState s = CProxyServicePage::Compute(inProcess, administrator, cache);
        EXPECT_EQ(s.m_StartProxy, e.startProxy) << e.line;
        EXPECT_EQ(s.m_StopProxy, e.stopProxy) << e.line;
        EXPECT_EQ(s.m_StartService, e.startService) << e.line;
        EXPECT_EQ(s.m_StopService, e.stopService) << e.line;
        EXPECT_EQ(s.m_StartMode, e.startMode) << e.line;
        EXPECT_STREQ(s.m_StateLine.GetString(), e.line);
    }

    kvtest::TestInstallation m_installation;
    std::string m_units;
    kvtest::ScopedEnv m_unitEnv;
    kvtest::ScopedEnv m_systemctl;
    kvtest::ScopedEnv m_eventEnv;
};

// Follows one service from not installed through stopped to running and compares the page for the
// administrator, another user and a proxy in this process.
TEST_F(ProxyServiceState, StateLinesAndEnabledControls)
{
    // Unlike the caches inside ExpectPage, this one lives through the whole test, so it has to be
    // refreshed after each change made behind its back.
    CProxyServiceStateCache cache;
    ExpectPage(FALSE, TRUE, {1, 0, 0, 0, 0, "Service not installed."});
    EXPECT_EQ(CProxyServicePage::CanInstallService(TRUE, cache), 1);
    EXPECT_EQ(CProxyServicePage::CanUninstallService(TRUE, cache), 0);
    // With no service installed the index is the same as for a disabled one.
    EXPECT_EQ(CProxyServicePage::StartModeIndex(), CProxyServicePage::kModeDisabled);

    ASSERT_NE(InstallProxyService(TRUE, TRUE, nullptr, nullptr), 0);
    cache.Refresh();
    // Without administrator rights the service buttons and the start mode go off, but starting the
    // proxy in the process stays possible.
    ExpectPage(FALSE, FALSE, {1, 0, 0, 0, 0, "Admin rights needed / Serivce stopped."});
    ExpectPage(FALSE, TRUE, {1, 0, 1, 0, 1, "Service stopped."});
    // A proxy running in this process takes precedence over the installed service: only stopping
    // it is enabled, and the line speaks of the proxy.
    ExpectPage(TRUE, TRUE, {0, 1, 0, 0, 0, "Proxy running."});
    EXPECT_EQ(CProxyServicePage::StartModeIndex(), CProxyServicePage::kModeManual);
    EXPECT_EQ(CProxyServicePage::CanInstallService(TRUE, cache), 0);
    EXPECT_EQ(CProxyServicePage::CanUninstallService(TRUE, cache), 1);
    EXPECT_EQ(CProxyServicePage::CanUninstallService(FALSE, cache), 0);
    EXPECT_EQ(CProxyServicePage::CanStartService(FALSE, TRUE, cache), 1);
    EXPECT_EQ(CProxyServicePage::CanStartService(TRUE, TRUE, cache), 0);

    ASSERT_EQ(StartProxyService(), 1);
    // While the service runs, the proxy cannot be started in the process either, and the start
    // mode is locked; stopping the service is all that is left.
    ExpectPage(FALSE, TRUE, {0, 0, 0, 1, 0, "Service running."});
    ExpectPage(FALSE, FALSE, {0, 0, 0, 0, 0, "Admin rights needed / Service running."});
    // The start went past this cache, which may still hold the stopped state it read after the
    // install.
    cache.Refresh();
    EXPECT_EQ(CProxyServicePage::CanStopService(FALSE, TRUE, cache), 1);
    EXPECT_EQ(CProxyServicePage::CanStartService(FALSE, TRUE, cache), 0);
}

TEST_F(ProxyServiceState, TheStateLineCarriesWhatTheServiceCouldNotOpen)
{
    ASSERT_NE(InstallProxyService(TRUE, TRUE, nullptr, nullptr), 0);
    ExpectPage(FALSE, TRUE, {1, 0, 1, 0, 1, "Service stopped."});
    // The status text the service sent to the service manager.
    std::ofstream(m_units + "/.fake-systemctl/FalconProxyService.service.status")
        << "running - could not open UDP port 30718: Address already in use\n";
    // Only the part after "running - " reaches the line, in brackets and without the line break.
    // The word "stopped" does not come from this text, which says "running", but from the
    // service's actual state.
    ExpectPage(FALSE, TRUE,
               {1, 0, 1, 0, 1, "Service stopped. (could not open UDP port 30718: Address already in use)"});
    ExpectPage(FALSE, FALSE,
               {1, 0, 0, 0, 0,
                "Admin rights needed / Serivce stopped. (could not open UDP port 30718: Address already in use)"});
    // Opening the file again replaces the old text, and the temporary stream is closed at the end
    // of the statement, so the page computed next reads the new one. A plain "running" adds no
    // brackets.
    std::ofstream(m_units + "/.fake-systemctl/FalconProxyService.service.status") << "running\n";
    ExpectPage(FALSE, TRUE, {1, 0, 1, 0, 1, "Service stopped."});
}

// Goes from a list index to a start type, through CServiceBase, and back to the index, so both
// directions of the mapping have to agree.
TEST_F(ProxyServiceState, MaskedUnitShowsIndexTwoAndCannotBeUninstalled)
{
    ASSERT_NE(InstallProxyService(TRUE, TRUE, nullptr, nullptr), 0);
    ASSERT_EQ(CServiceBase("FalconProxyService").ChangeStartType(CProxyServicePage::StartTypeOfIndex(2)), 1);
    CProxyServiceStateCache cache;
    EXPECT_EQ(CProxyServicePage::StartModeIndex(), CProxyServicePage::kModeDisabled);
    EXPECT_EQ(CProxyServicePage::CanUninstallService(TRUE, cache), 0);
    // Automatic start is set straight on the masked unit: no reinstall is needed to get it out of
    // the disabled mode.
    ASSERT_EQ(CServiceBase("FalconProxyService").ChangeStartType(CProxyServicePage::StartTypeOfIndex(1)), 1);
    EXPECT_EQ(CProxyServicePage::StartModeIndex(), CProxyServicePage::kModeAutomatic);
    // Index 3 lies past the last mode and gives 0, which is none of the start types used here.
    EXPECT_EQ(CProxyServicePage::StartTypeOfIndex(3), 0u);
}

TEST_F(ProxyServiceState, CacheIsQueriedAgainAfterFiveSeconds)
{
    ASSERT_NE(InstallProxyService(TRUE, TRUE, nullptr, nullptr), 0);
    std::time_t now = 1000;
    // The clock reads `now` by reference, so the test moves the cache's time by adding to the
    // variable and need not wait.
    CProxyServiceStateCache cache([&] { return now; });
    EXPECT_EQ(cache.IsRunning(), 0);
    // The service was never started, so this value is wrong on purpose: 1 shows that the cache
    // answered from memory, 0 that it asked again.
    cache.SetRunning(TRUE);  // a start the manager accepted
    // An age of exactly five seconds still counts as fresh: at 1005 the value set at 1000 is
    // returned, and at 1006 the service is queried.
    now += CProxyServiceStateCache::kMaxAgeSeconds;
    EXPECT_EQ(cache.IsRunning(), 1);
    now += 1;
    EXPECT_EQ(cache.IsRunning(), 0);  // the next query corrects it
    EXPECT_EQ(cache.IsInstalled(), 1);
}

}  // namespace
