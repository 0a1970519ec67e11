// The validation reads what it finds: on a whole installation every file is read; a store of
// garbage, an empty or table-less database, and a database that is no database are each named
// with why, through the manager's validation and its report.
#include "tools/manager/InstallContentCheck.h"

#include "ManagerTestSupport.h"
#include "platform/core/FileNames.h"
#include "platform/testing/TestTree.h"
#include "tools/manager/ManagerTasks.h"
#include "vqlib/vqbas/config/InstallPaths.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The path functions return names in the platform's form; writing test files and matching messages
// needs the name on the disk.
std::string OnDisk(const CString& path)
{
    return platform::MapSystemFileName(path.GetString());
}

TEST(InstallContentCheck, EachFileThatCannotBeReadIsNamedWithWhy)
{
    const struct {
        const char* what;
        // Holds the path functions rather than their results, so each path is worked out only
        // after the case's own installation exists.
        std::vector<std::pair<CString (*)(), std::string>> written;  // file, content
        // The last case names only the file and the colon, because the reason after it is left
        // open.
        std::vector<std::string> named;                              // in the message, in order
    } cases[] = {
        {"whole", {}, {}},
        {"garbage store, empty system database",
         {{GetXmlDatabasePath, "garbage"}, {GetSystemDatabasePath, ""}},
         {"cockpit.xdb: not a configuration store", "SysConfig.db: table Pages cannot be read"}},
        {"language database that is no database",
         {{GetLanguageDatabasePath, std::string(4096, 'x')}},
         {"LanguageSetCenter.db: "}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        managertest::CManagerInstallation installation;
        installation.PlaceConfigurationFiles();
        for (const auto& [path, content] : c.written)
            ASSERT_TRUE(kvtest::WriteFile(OnDisk(path()), content));
        CString message;
        // The check succeeds exactly when the case expects no file to be named.
        EXPECT_EQ(CheckInstallationContent(message), c.named.empty());
        const std::string text = message.GetString();
        size_t from = 0;
        for (const std::string& name : c.named) {
            const size_t at = text.find(name, from);
            EXPECT_NE(at, std::string::npos) << name << " in " << text;
            // The search continues from the last hit, which enforces the order. After a miss the
            // position stays, so the remaining names are still looked for.
            from = at == std::string::npos ? from : at;
        }
        if (c.named.empty()) {
            EXPECT_EQ(text, "");
        }
    }
}

// Goes through the manager's command line instead of calling the check directly, and reads the
// result from the report file.
TEST(InstallContentCheck, TheValidationReportsTheUnreadableFiles)
{
    managertest::CManagerInstallation installation;
    installation.PlaceConfigurationFiles();
    ASSERT_TRUE(kvtest::WriteFile(OnDisk(GetXmlDatabasePath()), "garbage"));
    ASSERT_TRUE(kvtest::WriteFile(OnDisk(GetSystemDatabasePath()), ""));
    // Two files are spoiled at once and both must appear in the report, so the validation may not
    // stop at the first.
    EXPECT_EQ(installation.Run("/i"), 3);
    const std::string report = kvtest::ReadFile(installation.Log("env_validate.txt"));
    EXPECT_NE(report.find("cannot read " + OnDisk(GetXmlDatabasePath())), std::string::npos) << report;
    EXPECT_NE(report.find("cannot read " + OnDisk(GetSystemDatabasePath())), std::string::npos) << report;
}

}  // namespace
