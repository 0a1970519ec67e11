// The service kit's "install" command against the fake systemctl of tests/fixtures: the unit is
// written, and on a disk without room (a file-size limit stops the file growing as a full disk
// does) the command fails with its text on standard error and leaves no unit file behind; "remove"
// of a service started automatically disables it (its start links go) and deletes its unit.
#include "platform/service/NTService.h"

#include "platform/testing/FileSizeLimit.h"
#include "platform/testing/StderrPipe.h"
#include "platform/testing/TempDir.h"
#include "platform/testing/TestTree.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace {

class CProbeService : public CNTService {
public:
    CProbeService()
        : CNTService("ProbeService", "Probe Service", "a service of the tests", {},
                     {{Text_InstallCreateFailed, "Install failed, error %1"}})
    {
    }
    void ServiceMain() override {}
};

TEST(NTService, InstallFailsWhenTheUnitFindsNoRoom)
{
    kvtest::TempDir dir;
    const std::string units = dir / "units";
    ASSERT_EQ(::mkdir(units.c_str(), 0755), 0);
    ASSERT_EQ(::mkdir((dir / "events").c_str(), 0755), 0);
    kvtest::ScopedEnv unitEnv("KV_SYSTEMD_UNIT_DIR", units.c_str());
    kvtest::ScopedEnv systemctl("KV_SYSTEMCTL", kvtest::SourcePath(KV_FAKE_SYSTEMCTL).c_str());
    kvtest::ScopedEnv events("KV_EVENTLOG_DIR", (dir / "events").c_str());
    struct Case {
        const char* name;
        std::optional<rlim_t> limit;  // bytes a file may grow to; none: no limit
        int exitCode;
        std::string said;  // on standard error
    };
    const Case cases[] = {
        {"no room", 16, 1, "Install failed, error " + std::to_string(EFBIG) + "\n"},
        {"room", std::nullopt, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CProbeService service;
        const std::string unit = service.GetUnitFilePath();
        int exitCode = -1;
        std::string said;
        {
            std::optional<kvtest::ScopedFileSizeLimit> full;
            if (c.limit) {
                full.emplace(*c.limit);
                ASSERT_TRUE(full->Active());
            }
            kvtest::ScopedStderrPipe stderrPipe;
            ASSERT_TRUE(stderrPipe.Active());
            exitCode = service.ProcessShellCommand({"/install"});
            said = stderrPipe.Take();
        }
        EXPECT_EQ(said, c.said);
        EXPECT_EQ(exitCode, c.exitCode);
        EXPECT_EQ(std::filesystem::exists(unit), c.exitCode == 0);
        EXPECT_FALSE(std::filesystem::exists(unit + ".tmp"));
        if (c.exitCode == 0) {
            EXPECT_EQ(kvtest::ReadFile(unit),
                      service.MakeUnitText(std::filesystem::read_symlink("/proc/self/exe").string()));
        }
    }
}

TEST(NTService, RemoveDisablesTheAutomaticStart)
{
    kvtest::TempDir dir;
    const std::string units = dir / "units";
    ASSERT_EQ(::mkdir(units.c_str(), 0755), 0);
    ASSERT_EQ(::mkdir((dir / "events").c_str(), 0755), 0);
    kvtest::ScopedEnv unitEnv("KV_SYSTEMD_UNIT_DIR", units.c_str());
    kvtest::ScopedEnv systemctl("KV_SYSTEMCTL", kvtest::SourcePath(KV_FAKE_SYSTEMCTL).c_str());
    kvtest::ScopedEnv events("KV_EVENTLOG_DIR", (dir / "events").c_str());
    CProbeService service;
    ASSERT_EQ(service.ProcessShellCommand({"/install"}), 0);
    const std::string enabled = units + "/.fake-systemctl/ProbeService.service.enabled";
    ASSERT_EQ(std::system((kvtest::SourcePath(KV_FAKE_SYSTEMCTL) + " enable ProbeService.service").c_str()), 0);
    ASSERT_TRUE(std::filesystem::exists(enabled));

    EXPECT_EQ(service.ProcessShellCommand({"/remove"}), 0);
    EXPECT_FALSE(std::filesystem::exists(enabled));
    EXPECT_FALSE(std::filesystem::exists(service.GetUnitFilePath()));
    const std::string calls = kvtest::ReadFile(units + "/.fake-systemctl/calls");
    EXPECT_NE(calls.find("disable ProbeService.service\n"), std::string::npos) << calls;
}

}  // namespace
