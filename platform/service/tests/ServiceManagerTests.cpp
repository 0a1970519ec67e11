// The service-manager client against the fake systemctl of tests/fixtures: the unit file it
// writes (mode 0644, X-Interactive), the start types as enable/disable/mask, reconfiguring an
// installed unit, the access answers, and start/stop of a small program through the fixture.
#include "platform/service/ServiceManager.h"

#include "platform/testing/TempDir.h"
#include "platform/testing/TestPrivileges.h"
#include "platform/testing/TestTree.h"
#include "platform/testing/Wait.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

// Gives an empty string when the file cannot be opened, so checks that a text is present then
// fail, but checks that one is absent would pass.
std::string ReadText(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Gives each test its own unit folder and fake systemctl. The member order matters: each member is
// built from those above it, and destruction runs in reverse, so the folder is removed only after
// everything that points into it is gone.
class ServiceManager : public ::testing::Test {
protected:
    ServiceManager()
        : m_units(m_dir / "units"), m_unitEnv("KV_SYSTEMD_UNIT_DIR", m_units.c_str()),
          m_systemctl("KV_SYSTEMCTL", m_fakeSystemctl.Path().c_str()), m_offline("KV_FAKE_SYSTEMCTL_OFFLINE", nullptr)
    {
        ::mkdir(m_units.c_str(), 0755);
    }
    // A program that runs until SIGTERM (the fixture starts it with "-debug").
    std::string MakeProgram()
    {
        const std::string path = m_dir / "sleeper";
        // The temporary stream closes the file at the end of this statement, before the script can
        // be run. The shell handles the signal only once the current sleep ends, so the short
        // sleep keeps stopping quick.
        std::ofstream(path) << "#!/bin/sh\ntrap 'exit 0' TERM\nwhile :; do sleep 0.05; done\n";
        ::chmod(path.c_str(), 0755);
        return path;
    }

    kvtest::TempDir m_dir;
    std::string m_units;
    kvtest::ScopedEnv m_unitEnv;
    // The access answers run it as an ordinary user, who may not reach the source folder.
    kvtest::ReachableCopy m_fakeSystemctl{kvtest::SourcePath(KV_FAKE_SYSTEMCTL)};
    kvtest::ScopedEnv m_systemctl;
    kvtest::ScopedEnv m_offline;
    platform::CServiceManager m_manager{"ProbeService"};
};

TEST_F(ServiceManager, CreateWritesAnOwnerOnlyUnitWithTheStartType)
{
    struct Case {
        bool interactive;
        DWORD startType;
    };
    // The cases share one unit, so the second and third also check that Create replaces an
    // existing file and moves the start type on from the previous one.
    const Case cases[] = {{true, SERVICE_DEMAND_START}, {false, SERVICE_AUTO_START}, {false, SERVICE_DISABLED}};
    ::umask(0);  // the mode must not depend on the caller's mask
    for (const Case& c : cases) {
        // The blank in the path makes the quoting of ExecStart visible. No account is passed,
        // hence the check for a missing User= line.
        ASSERT_TRUE(m_manager.Create("Probe description", "/opt/k v/ctrl/FalconService", c.interactive, c.startType));
        struct stat info {};
        ASSERT_EQ(::stat(m_manager.GetUnitFilePath().c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0644u);
        const std::string text = ReadText(m_manager.GetUnitFilePath());
        EXPECT_NE(text.find("Description=Probe description\n"), std::string::npos) << text;
        EXPECT_NE(text.find("ExecStart=\"/opt/k v/ctrl/FalconService\"\n"), std::string::npos) << text;
        EXPECT_EQ(text.find("User="), std::string::npos) << text;
        // Starts as the opposite of the expected value, so a query that returns true without
        // setting it is caught.
        bool interactive = !c.interactive;
        ASSERT_TRUE(m_manager.QueryInteractive(interactive));
        EXPECT_EQ(interactive, c.interactive);
        EXPECT_TRUE(m_manager.IsInstalled());
        EXPECT_EQ(m_manager.QueryStartType(), std::optional<DWORD>(c.startType));
        EXPECT_EQ(m_manager.QueryState(), std::optional<DWORD>(SERVICE_STOPPED));
    }
    ::umask(022);
}

TEST_F(ServiceManager, ReconfigureKeepsTheOtherLines)
{
    ASSERT_TRUE(m_manager.Create("Probe", "/old/FalconService", false, SERVICE_AUTO_START));
    {
        // Adds a section the manager does not write itself. The block closes the stream, so the
        // text is on disk before Reconfigure reads the unit.
        std::ofstream unit(m_manager.GetUnitFilePath(), std::ios::app);
        unit << "[X-Probe]\nKept=1\n";
    }
    ASSERT_TRUE(m_manager.Reconfigure("/new/FalconService", true, SERVICE_DEMAND_START));
    ASSERT_TRUE(m_manager.SetDescription("Korvel probe"));
    const std::string text = ReadText(m_manager.GetUnitFilePath());
    // The leading line break proves that the key starts a line of its own, and the search for
    // "/old/" below proves that the former line was replaced, not joined by a second one.
    EXPECT_NE(text.find("\nExecStart=\"/new/FalconService\"\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nX-Interactive=1\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("/old/"), std::string::npos) << text;
    EXPECT_NE(text.find("Description=Korvel probe\n"), std::string::npos) << text;
    EXPECT_NE(text.find("[X-Probe]\nKept=1\n"), std::string::npos) << text;
    EXPECT_EQ(m_manager.QueryStartType(), std::optional<DWORD>(SERVICE_DEMAND_START));
    ::unlink(m_manager.GetUnitFilePath().c_str());
    // With the unit file gone, changing it must fail instead of creating a new one, and the start
    // type is no value at all, not 0.
    EXPECT_FALSE(m_manager.Reconfigure("/new/FalconService", true, SERVICE_DEMAND_START));
    EXPECT_EQ(m_manager.QueryStartType(), std::nullopt);
}

TEST_F(ServiceManager, AccessAnswers)
{
    EXPECT_EQ(m_manager.HasAccess(), platform::CServiceManager::AccessGranted);
    {
        kvtest::ScopedEnv offline("KV_FAKE_SYSTEMCTL_OFFLINE", "1");
        EXPECT_EQ(m_manager.HasAccess(), platform::CServiceManager::NoServiceManager);
    }
    {
        // A program that cannot be started must give the same answer as a systemctl that runs but
        // reports no service manager.
        kvtest::ScopedEnv missing("KV_SYSTEMCTL", (m_dir / "no-such-systemctl").c_str());
        EXPECT_EQ(m_manager.HasAccess(), platform::CServiceManager::NoServiceManager);
    }
    // Comes last because it holds until the end of the test, and the earlier answers need the
    // original rights. The unit folder has mode 0755, so another user may read it but not write to
    // it.
    kvtest::ScopedUnprivileged user;
    if (!user.Active())
        GTEST_SKIP() << "cannot act as an ordinary user";
    EXPECT_EQ(m_manager.HasAccess(), platform::CServiceManager::AccessDenied);
}

TEST_F(ServiceManager, StartAndStopRunTheUnitsProgram)
{
    ASSERT_TRUE(m_manager.Create("Probe", MakeProgram(), false, SERVICE_DEMAND_START));
    ASSERT_TRUE(m_manager.Start());
    EXPECT_EQ(m_manager.QueryState(), std::optional<DWORD>(SERVICE_RUNNING));
    EXPECT_EQ(m_manager.QueryStatusText(), "");
    // Plays the part of the service sending a status, through the file the fake systemctl keeps
    // for it. The expected answer lacks the final line break.
    std::ofstream(m_units + "/.fake-systemctl/ProbeService.service.status") << "running - remark\n";
    EXPECT_EQ(m_manager.QueryStatusText(), "running - remark");
    ASSERT_TRUE(m_manager.Stop());
    EXPECT_EQ(m_manager.QueryState(), std::optional<DWORD>(SERVICE_STOPPED));
    // A disabled unit is masked, so the start that worked above must now fail and leave a nonzero
    // error.
    ASSERT_TRUE(m_manager.ChangeStartType(SERVICE_DISABLED));
    EXPECT_FALSE(m_manager.Start());
    EXPECT_NE(m_manager.GetLastError(), 0);
}

}  // namespace
