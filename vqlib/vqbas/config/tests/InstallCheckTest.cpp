// The installation check and the backups of the configuration files, on installations in private
// folders: the first missing item named, a backup and its restore under a time zone other than
// UTC, the newest backup chosen by name, and a restore that cannot write its file (file-size
// limit, in a child process) leaving the old file as it was, byte for byte.
#include "vqlib/vqbas/config/InstallCheck.h"

#include "platform/core/Time.h"
#include "platform/testing/TestProcess.h"
#include "vqlib/vqbas/testing/VqbasTestInstall.h"
#include "vqlib/vqbas/util/ZRFileSystem.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace InstallCheckTestCases {

namespace {

using namespace std::chrono_literals;

// The six configuration files as they lie on disk, in the order of the backup set.
const std::vector<std::string> kDiskNames = {"cockpit.xdb",  "LanguageSetCenter.db", "LanguageSetGaging.db",
                                             "SysConfig.db", "PBConfig.db",          "cockpit.ini"};

// 13 May 2024 10:00:01 UTC: day 133 of the year (from 0), second 36001 of the day.
constexpr std::time_t kBackupTime = 1715594401;
constexpr char kBackupStamp[] = "202413336001";

class InstallCheckTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const std::string& name : kDiskNames)
            ASSERT_TRUE(kvtest::WriteFile(Cnf(name), "old " + name));
    }
    std::string Cnf(const std::string& name) const { return m_install.Root() + "/cnf/" + name; }
    std::string Bak(const std::string& sub = "") const
    {
        return m_install.Root() + "/bak" + (sub.empty() ? "" : "/" + sub);
    }
    std::vector<std::string> BackupFolders() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(Bak()))
            names.push_back(entry.path().filename().string());
        return names;
    }

    kvtest::TestInstallation m_install;
};

// Sets TZ for the life of the object and makes the C library read it.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone) : m_env("TZ", zone) { ::tzset(); }
    ~ScopedTimeZone() { ::tzset(); }  // m_env restores TZ after this body; tzset again in its wake
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    kvtest::ScopedEnv m_env;
};

TEST_F(InstallCheckTest, TheCheckCreatesFoldersAndNamesTheFirstMissingFile)
{
    const std::string root = m_install.Root();
    struct CheckCase {
        std::vector<std::string> removed;  // below the root, in this order
        bool result;
        std::string message;  // after "-" as set before the call
    };
    const CheckCase cases[] = {
        {{}, true, "-"},
        {{"log"}, true, "-"},  // made again
        {{"ctrl/help", "log"}, true, "-"},
        {{"cnf/cockpit.ini"}, false, "missing file " + root + "/cnf/cockpit.ini"},
        {{"cnf/cockpit.ini", "cnf/LanguageSetGaging.db"}, false, "missing file " + root + "/cnf/LanguageSetGaging.db"},
        {{"cnf/cockpit.xdb", "cnf/SysConfig.db"}, false, "missing file " + root + "/cnf/cockpit.xdb"},
        {{"cnf/PBConfig.db"}, false, "missing file " + root + "/cnf/PBConfig.db"},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.message);
        SetUp();
        for (const std::string& item : c.removed)
            std::filesystem::remove_all(root + "/" + item);
        CString message = "-";
        EXPECT_EQ(CheckInstallation(message), c.result);
        EXPECT_EQ(std::string(message.GetString()), c.message);
        EXPECT_TRUE(IsDirectory((root + "/log").c_str()));
        EXPECT_TRUE(IsDirectory((root + "/ctrl/help").c_str()));
    }

    // A configuration file that is a folder does not count.
    SetUp();
    std::filesystem::remove(Cnf("cockpit.ini"));
    std::filesystem::create_directory(Cnf("cockpit.ini"));
    CString message;
    EXPECT_FALSE(CheckInstallation(message));
    EXPECT_EQ(message, ("missing file " + Cnf("cockpit.ini")).c_str());

    // A folder that cannot be made: a file stands where ctrl/help belongs.
    std::filesystem::remove_all(root + "/ctrl/help");
    ASSERT_TRUE(kvtest::WriteFile(root + "/ctrl/help", "not a folder"));
    EXPECT_FALSE(CheckInstallation(message));
    EXPECT_EQ(message, ("missing directory " + root + "/ctrl/help").c_str());
}

TEST_F(InstallCheckTest, BackupPathsLieInTheFolderOfTheStamp)
{
    const std::string root = m_install.Root();
    struct PathCase {
        CString (*function)(int64_t);
        const char* name;
    };
    const PathCase cases[] = {
        {GetBackupXmlPath, "cockpit.xdb"},
        {GetBackupLanguageDatabasePath, "LanguageSetCenter.mdb"},
        {GetBackupGagingLanguageDatabasePath, "LanguageSetGaging.mdb"},
        {GetBackupPreBalancingDatabasePath, "PBConfig.mdb"},
        {GetBackupSystemDatabasePath, "SysConfig.mdb"},
        {GetBackupIniPath, "cockpit.ini"},
    };
    std::filesystem::remove_all(Bak());
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.function(kBackupTime), (Bak(kBackupStamp) + "/" + c.name).c_str());
        EXPECT_EQ(c.function(0), (Bak() + "/" + c.name).c_str());
    }
    EXPECT_TRUE(IsDirectory(Bak(kBackupStamp).c_str()));  // made on the way
    EXPECT_EQ(GetBackupDirectory(int64_t{-5}), Bak().c_str());
}

TEST_F(InstallCheckTest, BackupAndRestoreOfTheNewestUnderAnotherTimeZone)
{
    ScopedTimeZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
    platform::ScopedFixedTime clock(std::chrono::system_clock::from_time_t(kBackupTime));
    ASSERT_TRUE(BackupConfigurationFiles(true, true, true, true, true, true));
    EXPECT_EQ(BackupFolders(), std::vector<std::string>{kBackupStamp});
    for (const std::string& name : kDiskNames) {
        EXPECT_EQ(kvtest::ReadFile(Bak(kBackupStamp) + "/" + name), "old " + name);
        ASSERT_TRUE(kvtest::WriteFile(Cnf(name), "changed"));
    }

    ASSERT_TRUE(RestoreConfigurationFiles(0, true, true, true, true, true, true));
    for (const std::string& name : kDiskNames)
        EXPECT_EQ(kvtest::ReadFile(Cnf(name)), "old " + name);
    EXPECT_EQ(BackupFolders(), std::vector<std::string>{kBackupStamp});  // no other folder made

    // The same backup named by its time stamp; only the selected files come back.
    ASSERT_TRUE(kvtest::WriteFile(Cnf("cockpit.ini"), "changed"));
    ASSERT_TRUE(kvtest::WriteFile(Cnf("SysConfig.db"), "changed"));
    EXPECT_TRUE(RestoreConfigurationFiles(kBackupTime, false, false, false, false, false, true));
    EXPECT_EQ(kvtest::ReadFile(Cnf("cockpit.ini")), "old cockpit.ini");
    EXPECT_EQ(kvtest::ReadFile(Cnf("SysConfig.db")), "changed");
}

TEST_F(InstallCheckTest, BackupsOfOneSecondShareTheirFolder)
{
    platform::ScopedFixedTime clock(std::chrono::system_clock::from_time_t(kBackupTime));
    ASSERT_TRUE(BackupConfigurationFiles(true, false, false, false, false, true));
    ASSERT_TRUE(kvtest::WriteFile(Cnf("cockpit.ini"), "second"));
    clock.Advance(999ms);
    ASSERT_TRUE(BackupConfigurationFiles(false, false, false, false, false, true));
    EXPECT_EQ(BackupFolders(), std::vector<std::string>{kBackupStamp});
    EXPECT_EQ(kvtest::ReadFile(Bak(kBackupStamp) + "/cockpit.ini"), "second");
    EXPECT_EQ(kvtest::ReadFile(Bak(kBackupStamp) + "/cockpit.xdb"), "old cockpit.xdb");

    // A missing source fails its copy and leaves the others copied; nothing selected succeeds.
    clock.Advance(1s);
    std::filesystem::remove(Cnf("PBConfig.db"));
    EXPECT_FALSE(BackupConfigurationFiles(false, false, false, false, true, true));
    EXPECT_EQ(kvtest::ReadFile(Bak("202413336002") + "/cockpit.ini"), "second");
    EXPECT_TRUE(BackupConfigurationFiles(false, false, false, false, false, false));
}

TEST_F(InstallCheckTest, RestoreFailsWithoutABackupToTake)
{
    struct RestoreCase {
        std::vector<std::string> folders;  // in bak
        int64_t timeStamp;
        bool result;
    };
    const RestoreCase cases[] = {
        {{}, 0, false},
        {{"202413336001", "notastamp"}, 0, false},  // the newest by name is no stamp
        {{"20241333600"}, 0, false},                // eleven digits
        {{"202413336001", "202413336000"}, 0, true},
        {{}, kBackupTime, false},  // a missing backup: its folder is made, empty, the copies fail
    };
    for (const RestoreCase& c : cases) {
        SCOPED_TRACE(c.folders.size());
        std::filesystem::remove_all(Bak());
        std::filesystem::create_directories(Bak());
        ASSERT_TRUE(kvtest::WriteFile(Cnf("cockpit.ini"), "old cockpit.ini"));
        for (const std::string& folder : c.folders) {
            std::filesystem::create_directories(Bak(folder));
            ASSERT_TRUE(kvtest::WriteFile(Bak(folder) + "/cockpit.ini", "from " + folder));
        }
        EXPECT_EQ(RestoreConfigurationFiles(c.timeStamp, false, false, false, false, false, true), c.result);
        EXPECT_EQ(kvtest::ReadFile(Cnf("cockpit.ini")),
                  c.result ? "from " + std::string(kBackupStamp) : "old cockpit.ini");
    }
    EXPECT_TRUE(IsDirectory(Bak(kBackupStamp).c_str()));
}

TEST_F(InstallCheckTest, ARestoreThatCannotWriteLeavesTheOldFile)
{
    platform::ScopedFixedTime clock(std::chrono::system_clock::from_time_t(kBackupTime));
    const std::string old = "old configuration\r\n[Section]\r\nKey=1\r\n";
    ASSERT_TRUE(kvtest::WriteFile(Cnf("cockpit.ini"), old));
    ASSERT_TRUE(BackupConfigurationFiles(false, false, false, false, false, true));
    // The backup is larger than the file-size limit the restore will run under.
    ASSERT_TRUE(kvtest::WriteFile(Bak(kBackupStamp) + "/cockpit.ini", std::string(256 * 1024, 'n')));

    kvtest::ChildProcess child([] {
        ::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of ending the process
        const rlimit limit{16 * 1024, 16 * 1024};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return 2;
        return RestoreConfigurationFiles(0, false, false, false, false, false, true) ? 1 : 0;
    });
    ASSERT_TRUE(child.Started());
    EXPECT_EQ(child.Wait(10s), 0);  // the restore reported its failure
    EXPECT_EQ(kvtest::ReadFile(Cnf("cockpit.ini")), old);
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(m_install.Root() + "/cnf"))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    std::vector<std::string> expected = kDiskNames;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(left, expected);  // no temporary file stays behind
}

TEST(ParseBackupStamp, TwelveDigitsReadAsUtc)
{
    struct StampCase {
        const char* name;
        bool ok;
        int64_t time;
    };
    const StampCase cases[] = {
        {"202413336001", true, 1715594401},
        {"197000000000", true, 0},
        {"202400000000", true, 1704067200},
        {"20241333600", false, 0},
        {"2024133360012", false, 0},
        {"2024133a6001", false, 0},
        {"", false, 0},
        {nullptr, false, 0},
    };
    for (const StampCase& c : cases) {
        SCOPED_TRACE(c.name ? c.name : "(null)");
        int64_t time = -1;
        EXPECT_EQ(ParseBackupStamp(c.name, time), c.ok);
        if (c.ok) {
            EXPECT_EQ(time, c.time);
        }
    }
}

}  // namespace

}  // namespace InstallCheckTestCases
