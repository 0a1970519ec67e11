// The manager's command line on a private installation: the table of options with their exit
// codes and effects (the control's stand-in records its registration calls, the control-center
// program's stand-in its arguments), the root-folder variable in korvel.conf, the HMI switches
// in the configuration store, the help box, and the program itself run with options.
#include "tools/manager/ManagerApp.h"

#include "ManagerTestSupport.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Process.h"
#include "platform/core/Time.h"
#include "platform/testing/FileSizeLimit.h"
#include "platform/testing/StderrPipe.h"
#include "platform/testing/TestTree.h"
#include "platform/testing/Wait.h"
#include "platform/testing/MessageBoxAnswer.h"
#include "proxy/relaysetup/servicecontrol/ProxyServiceControl.h"
#include "tools/manager/ManagerPageText.h"
#include "tools/manager/ManagerTasks.h"
#include "vqlib/vqbas/config/InstallCheck.h"
#include "vqlib/vqbas/config/VQXMLConfig.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

// F_OK asks for mere existence, not for access rights, so the one helper serves files and folders
// alike; a link whose target is gone counts as missing.
bool AppTestExists(const std::string& path)
{
    return ::access(path.c_str(), F_OK) == 0;
}

// Runs each row on an installation of its own and compares the whole outcome: exit code, started
// flag, message boxes, the control's recorded calls, the control-center program's start and the
// registration report.
TEST(ManagerCommandLine, OptionsSelectOneTaskWithItsExitCode)
{
    const struct {
        const char* line;
        bool failingControl;
        // The same failed registration ends with a different code by task: 1 when "/r" asked for
        // it, 4 when it was part of the import "/i /n".
        int exitCode;
        // The exit code alone cannot tell a task from no task: "/unknown" and "/i" both end with
        // 0, but only "/i" sets the flag to TRUE.
        BOOL started;
        // Compared as a whole, one line for each call, so an empty string states that the control
        // was not called at all and "register\n" that it was called exactly once.
        const char* controlCalls;
        // Beside "/i" the option "/r" has another meaning: it starts the control-center program.
        // So "/i /r" expects no call of the control and a started program, while "/r" alone
        // expects "register" and no program.
        bool cockpitStarted;
        // True in exactly the rows with a failing control, for unregistering as well as
        // registering; a successful call leaves no report behind.
        bool registerReport;
    } cases[] = {
        // The command line is lowered: "/I" is "/i"; "/i" alone registers nothing.
        {"/I", false, 0, TRUE, "", false, false},
        {"/i", false, 0, TRUE, "", false, false},
        {"/I /N", false, 0, TRUE, "register\n", false, false},
        // Written together it is one token and no option at all.
        {"/i/n", false, 0, FALSE, "", false, false},
        // The failed registration's code stays the last one; the program still starts.
        {"/i /n /r", true, 4, TRUE, "register\n", true, true},
        {"/i /r", false, 0, TRUE, "", true, false},
        // The first option of the order wins, whatever the positions.
        {"/r /u", false, 0, TRUE, "register\n", false, false},
        {"/u /r", false, 0, TRUE, "register\n", false, false},
        {"/u", false, 0, TRUE, "unregister\n", false, false},
        {"/u", true, 1, TRUE, "unregister\n", false, true},
        {"/r", true, 1, TRUE, "register\n", false, true},
        {"  /R  ", false, 0, TRUE, "register\n", false, false},
        {"/unknown", false, 0, FALSE, "", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.line) + (c.failingControl ? " (failing control)" : ""));
        // Built anew in each round, since the checks below ask for files that must not exist; a
        // report or argument file of an earlier row would spoil them.
        managertest::CManagerInstallation installation;
        // The import also validates the installation. Without these files the "/i" rows would end
        // with 3, as the next test shows.
        installation.PlaceConfigurationFiles();
        // The control fails as long as this object lives, so it has to stay in a variable until
        // the end of the round. A temporary would be gone before Run is called.
        auto failing = c.failingControl ? installation.FailingControl() : nullptr;
        platform::ScopedMessageBoxAnswer boxes;
        // Starts as FALSE, so a row that expects TRUE proves that Run has set it; the help test
        // starts from TRUE for the opposite reason.
        BOOL started = FALSE;
        EXPECT_EQ(installation.Run(c.line, &started), c.exitCode);
        EXPECT_EQ(started, c.started);
        // A task on the command line must not wait for a user: even a failed registration shows up
        // in the exit code and the report, not in a box.
        EXPECT_EQ(boxes.Count(), 0U);
        EXPECT_EQ(installation.ControlCalls(), c.controlCalls);
        // The control-center program runs as a process of its own and may write its argument file
        // after Run has returned, hence the wait where the file is expected.
        if (c.cockpitStarted)
            EXPECT_TRUE(kvtest::WaitUntil([&] { return AppTestExists(installation.Root() + "/cockpit.args"); }));
        else
            EXPECT_FALSE(AppTestExists(installation.Root() + "/cockpit.args"));
        EXPECT_EQ(AppTestExists(installation.Log("env_register.txt")), c.registerReport);
        if (c.registerReport) {
            const std::string report = kvtest::ReadFile(installation.Log("env_register.txt"));
            // rfind with position 0 can match nowhere but at the start, so this is a test for a
            // prefix: the UTF-8 byte order mark followed by the name of the control that failed.
            EXPECT_EQ(report.rfind("\xEF\xBB\xBFtarvos.ocx runtime error '", 0), 0U) << report;
        }
        // Tasks never touch the settings file.
        EXPECT_FALSE(AppTestExists(installation.Root() + "/cnf/CockpitManager.ini"));
    }
}

TEST(ManagerCommandLine, AFailedValidationGivesCodeThreeAndItsReport)
{
    managertest::CManagerInstallation installation;
    // The configuration files are left out here on purpose of the case: the validation misses
    // them, and its code 3 becomes the code of the import.
    EXPECT_EQ(installation.Run("/i"), 3);
    const std::string report = kvtest::ReadFile(installation.Log("env_validate.txt"));
    EXPECT_NE(report.find("missing file"), std::string::npos) << report;
}

TEST(ManagerCommandLine, TheImportRemovesTheOldStartMenuEntries)
{
    managertest::CManagerInstallation installation;
    installation.PlaceConfigurationFiles();
    // The old entries come in two forms, a folder with shortcuts inside and a single shortcut of
    // the same name beside it. The import has to remove both.
    const std::string menu = installation.ProgramsFolder() + "/Korvel System 4700";
    ASSERT_EQ(::mkdir(menu.c_str(), 0755), 0);
    ASSERT_TRUE(kvtest::WriteFile(menu + "/Device Configurator.desktop", "d"));
    ASSERT_TRUE(kvtest::WriteFile(menu + "/Korvel Cockpit.desktop", "c"));
    ASSERT_TRUE(kvtest::WriteFile(installation.ProgramsFolder() + "/Korvel System 4700.desktop", "m"));
    ASSERT_TRUE(kvtest::WriteFile(installation.ProgramsFolder() + "/other.desktop", "o"));
    EXPECT_EQ(installation.Run("/i"), 0);
    // The folder can go because both of its shortcuts are known to the import and nothing else
    // lies in it; the next test shows what a foreign file changes.
    EXPECT_FALSE(AppTestExists(menu));
    EXPECT_FALSE(AppTestExists(installation.ProgramsFolder() + "/Korvel System 4700.desktop"));
    // The programs folder is shared with other software, so entries are removed by name and a
    // shortcut that is not the manager's own must survive.
    EXPECT_TRUE(AppTestExists(installation.ProgramsFolder() + "/other.desktop"));
}

TEST(ManagerCommandLine, AStartMenuFolderWithOtherFilesStays)
{
    managertest::CManagerInstallation installation;
    // RemoveStartMenuFolder takes the programs folder and an entry written as folder/shortcut
    // without the extension: "Group/Entry" stands for Group/Entry.desktop.
    const std::string folder = installation.ProgramsFolder() + "/Group";
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    ASSERT_EQ(::mkdir((folder + "/sub").c_str(), 0755), 0);
    ASSERT_TRUE(kvtest::WriteFile(folder + "/Entry.desktop", "e"));
    // Only the folder itself counts: a sub-folder does not keep it.
    EXPECT_EQ(RemoveStartMenuFolder(installation.ProgramsFolder().c_str(), "Group/Entry"), 1);
    EXPECT_FALSE(AppTestExists(folder));

    // mkdir fails on a folder that exists, so this step also confirms that the first call took the
    // folder away together with its sub-folder.
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    ASSERT_TRUE(kvtest::WriteFile(folder + "/Entry.desktop", "e"));
    ASSERT_TRUE(kvtest::WriteFile(folder + "/readme.txt", "r"));
    // The answer is 1 here too, although the folder stays because of readme.txt. The result
    // therefore does not tell a caller whether the folder is gone.
    EXPECT_EQ(RemoveStartMenuFolder(installation.ProgramsFolder().c_str(), "Group/Entry"), 1);
    EXPECT_FALSE(AppTestExists(folder + "/Entry.desktop"));
    EXPECT_TRUE(AppTestExists(folder + "/readme.txt"));
    // A shortcut that is not there is nothing to do.
    EXPECT_EQ(RemoveStartMenuFolder(installation.ProgramsFolder().c_str(), "Missing/Entry"), 1);
}

TEST(ManagerCommandLine, HmiSwitchesAreWrittenToTheStore)
{
    // One option is written in small and one in capital letters, so the rows also cover the
    // lowering of the command line for these switches.
    const struct {
        const char* line;
        int value;
    } cases[] = {{"/voxa", 1}, {"/NO-VOXA", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        managertest::CManagerInstallation installation;
        EXPECT_EQ(installation.Run(c.line), 0);
        // Opened after the run, so the values come from what the manager has saved and not from a
        // store that was already loaded.
        CVQXMLConfig store;
        ASSERT_TRUE(store.Open());
        // The default -1 is neither of the two values, so an entry that was never written cannot
        // pass for the 0 of "/no-voxa".
        EXPECT_EQ(store.GetInt("system_4700", "EnableVOXA", -1), c.value);
        EXPECT_EQ(store.GetInt("system_4700", "EnableVOXAFuncChange", -1), c.value);
    }
}

// On a disk without room (a file-size limit stops the store's file growing as a full disk does)
// the switches are not stored: the manager says so with the store's reason and ends with 1.
TEST(ManagerCommandLine, HmiSwitchesWithoutRoomAreSaidAndFailTheTask)
{
    for (const char* line : {"/voxa", "/no-voxa"}) {
        SCOPED_TRACE(line);
        managertest::CManagerInstallation installation;
        // Kept outside the block: the store that knows the path is closed before the manager opens
        // the same file, but the path is needed for the message and the final comparison.
        std::string xdb;
        {
            CVQXMLConfig store;
            ASSERT_TRUE(store.Open());
            // 7 is a value that neither option writes, so a switch that did reach the file would
            // change its content and show in the comparison at the end.
            ASSERT_TRUE(store.SetInt("system_4700", "EnableVOXA", 7));
            ASSERT_TRUE(store.Save());
            xdb = store.GetFilePath().GetString();
        }
        const std::string before = kvtest::ReadFile(xdb);
        int exitCode = -1;
        std::string said;
        {
            // The limit begins after the first save, which needs room for its file, and ends with
            // the block, before the checks below print or read anything.
            kvtest::ScopedFileSizeLimit full(16);
            ASSERT_TRUE(full.Active());
            // The message is taken through a pipe, which a file-size limit does not touch. The
            // capture of the test framework goes through a temporary file and would run into the
            // limit itself.
            kvtest::ScopedStderrPipe stderrPipe;
            ASSERT_TRUE(stderrPipe.Active());
            exitCode = installation.Run(line);
            said = stderrPipe.Take();
        }
        EXPECT_EQ(exitCode, 1);
        EXPECT_EQ(said, "CockpitManager: the HMI interface switches could not be saved: Cannot write the file '" + xdb +
                            "': There is not enough space on the disk.\n");
        // A failed save must leave the old store byte for byte as it was; a file cut off at the
        // limit would lose the settings that were there before.
        EXPECT_EQ(kvtest::ReadFile(xdb), before);
    }
}

TEST(ManagerCommandLine, BackupReportsEveryFailedCopyInTheImportOrder)
{
    managertest::CManagerInstallation installation;
    // Nothing to copy: every file has its line; the code stays 0.
    EXPECT_EQ(installation.Run("/backup"), 0);
    // The report names the databases with the ending .mdb, while the files that the next test
    // places and finds in the backup end in .db. Each line ends with CR LF, and the byte order
    // mark stands once at the start.
    EXPECT_EQ(kvtest::ReadFile(installation.Log("env_backup.txt")),
              "\xEF\xBB\xBF\t failed to backup 'korvel/cnf/cockpit.xdb'\r\n"
              "\t failed to backup 'korvel/cnf/LanguageSetCenter.mdb'\r\n"
              "\t failed to backup 'korvel/cnf/LanguageSetGaging.mdb'\r\n"
              "\t failed to backup 'korvel/cnf/PBConfig.mdb'\r\n"
              "\t failed to backup 'korvel/cnf/SysConfig.mdb'\r\n"
              "\t failed to backup 'korvel/cnf/cockpit.ini'\r\n");
}

TEST(ManagerCommandLine, TheInstallationLibraryRestoresTheManagersBackup)
{
    managertest::CManagerInstallation installation;
    const std::string cnf = installation.Root() + "/cnf/";
    // The content of each file holds its own name, so a copy that landed under the wrong name
    // would be noticed as well as a missing one.
    const char* const names[] = {"cockpit.xdb", "LanguageSetCenter.db", "LanguageSetGaging.db",
                                 "PBConfig.db", "SysConfig.db",         "cockpit.ini"};
    for (const char* name : names)
        ASSERT_TRUE(kvtest::WriteFile(cnf + name, std::string("old ") + name));
    // 13 May 2024 10:00:01 UTC: the backup folder of the platform's clock is bak/202413336001.
    platform::ScopedFixedTime clock(std::chrono::system_clock::from_time_t(1715594401));
    EXPECT_EQ(installation.Run("/backup"), 0);
    // Every file copied: the report says that the backup ran.
    EXPECT_EQ(kvtest::ReadFile(installation.Log("env_backup.txt")), "\xEF\xBB\xBF\t done\r\n");
    for (const char* name : names) {
        SCOPED_TRACE(name);
        // The folder name is the year, the day of the year counted from 0 and the second of the
        // day. 13 May 2024 has 31 + 29 + 31 + 30 + 12 = 133 days before it, and 10:00:01 is second
        // 10 * 3600 + 1 = 36001, which gives 2024, 133, 36001.
        EXPECT_EQ(kvtest::ReadFile(installation.Root() + "/bak/202413336001/" + name), std::string("old ") + name);
        // Changed only after its copy was checked, so the old content can come back from nowhere
        // but the backup folder.
        ASSERT_TRUE(kvtest::WriteFile(cnf + name, "changed"));
    }
    // The newest backup, and the same one named by its time, come back file by file.
    ASSERT_TRUE(RestoreConfigurationFiles(0, true, true, true, true, true, true));
    for (const char* name : names)
        EXPECT_EQ(kvtest::ReadFile(cnf + name), std::string("old ") + name) << name;
    ASSERT_TRUE(kvtest::WriteFile(cnf + "SysConfig.db", "changed"));
    // The time selects the folder by the same rule as above. Only the fourth flag is set and
    // SysConfig.db returns, although it is fifth in the list of names: the flags have an order of
    // their own.
    ASSERT_TRUE(RestoreConfigurationFiles(1715594401, false, false, false, true, false, false));
    EXPECT_EQ(kvtest::ReadFile(cnf + "SysConfig.db"), "old SysConfig.db");
}

TEST(ManagerCommandLine, ABackupThatCannotWriteSaysSoOnStandardError)
{
    managertest::CManagerInstallation installation;
    // A file where the log folder belongs: neither the report nor anything below it can be written.
    const std::string log = installation.Root() + "/log";
    // The installation brings a log folder, and a plain file can take its name only once the
    // folder is gone. With a file in that place, creating anything below it fails for every user,
    // unlike a folder without write permission.
    std::filesystem::remove_all(log);
    ASSERT_TRUE(kvtest::WriteFile(log, "not a folder"));
    testing::internal::CaptureStderr();
    // The code stays 0 even now, so standard error is the one place where a caller of "/backup"
    // learns of the failure.
    EXPECT_EQ(installation.Run("/backup"), 0);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("CockpitManager: the backup of the configuration files failed\n"), std::string::npos) << said;
    EXPECT_NE(said.find("CockpitManager: the backup report could not be written to "), std::string::npos) << said;
}

TEST(ManagerCommandLine, RootFolderVariable)
{
    managertest::CManagerInstallation installation;
    // The option is given the ctrl folder, but the root that ends up in the variable is the folder
    // above it, as the expected file content below shows.
    const std::string ctrl = installation.Root() + "/ctrl";
    // A folder that is no installation is refused.
    EXPECT_EQ(installation.Run("/register-root-dir", nullptr, (installation.Root() + "/log/x").c_str()), 1);
    // A refused folder must leave no trace: the environment file is not even created.
    EXPECT_FALSE(AppTestExists(installation.EnvironmentFile()));

    ASSERT_EQ(::mkdir((installation.Root() + "/environment.d").c_str(), 0755), 0);
    // The file may hold variables of others, so registering has to add its line behind them and
    // unregistering has to take out nothing but that line.
    ASSERT_TRUE(kvtest::WriteFile(installation.EnvironmentFile(), "OTHER=1\n"));
    EXPECT_EQ(installation.Run("/register-root-dir", nullptr, ctrl.c_str()), 0);
    EXPECT_EQ(kvtest::ReadFile(installation.EnvironmentFile()),
              "OTHER=1\nKORVEL_ROOT_DIR=\"" + installation.Root() + "\"\n");
    // The variable is set in the running process too, since the file is not read again by a
    // process that has already started.
    EXPECT_STREQ(std::getenv("KORVEL_ROOT_DIR"), installation.Root().c_str());

    EXPECT_EQ(installation.Run("/validate-root-dir", nullptr, ctrl.c_str()), 0);
    // Compared with case: a folder whose name differs only in case is another root.
    std::string other = installation.Root();
    // "korvel" has six letters, so its first one stands at size - 6: for "/t/korvel" with size 9
    // that is index 3.
    other[other.size() - 6] = 'K';  // ".../korvel" -> ".../Korvel"
    // This needs a file system that tells case apart; on another one the folder would count as
    // existing and mkdir would fail.
    ASSERT_EQ(::mkdir(other.c_str(), 0755), 0);
    ASSERT_EQ(::mkdir((other + "/ctrl").c_str(), 0755), 0);
    EXPECT_EQ(installation.Run("/validate-root-dir", nullptr, (other + "/ctrl").c_str()), 1);

    EXPECT_EQ(installation.Run("/unregister-root-dir"), 0);
    EXPECT_EQ(kvtest::ReadFile(installation.EnvironmentFile()), "OTHER=1\n");
    // Removed from the process as well as from the file; a value left behind would be seen by the
    // tests that run later in this program.
    EXPECT_EQ(std::getenv("KORVEL_ROOT_DIR"), nullptr);
    // Removing it again still succeeds.
    EXPECT_EQ(installation.Run("/unregister-root-dir"), 0);
}

TEST(ManagerCommandLine, RootFolderValuesAreQuotedForTheSessionManager)
{
    managertest::CManagerInstallation installation;
    // Quotes and the dollar sign get a backslash, because the value stands in quotes and $c would
    // otherwise be read as a variable. The test makes no environment.d folder, so the function has
    // to create it.
    EXPECT_EQ(SetRootDirVariable("/opt/a \"b\" $c"), 1);
    EXPECT_EQ(kvtest::ReadFile(installation.EnvironmentFile()), "KORVEL_ROOT_DIR=\"/opt/a \\\"b\\\" \\$c\"\n");
    // A line break would end the assignment and turn EVIL=1 into a variable of its own, so such a
    // value is refused with 0 before anything is written.
    EXPECT_EQ(SetRootDirVariable("/opt/a\nEVIL=1"), 0);
    EXPECT_EQ(kvtest::ReadFile(installation.EnvironmentFile()), "KORVEL_ROOT_DIR=\"/opt/a \\\"b\\\" \\$c\"\n");
}

TEST(ManagerCommandLine, HelpShowsItsTextInABox)
{
    managertest::CManagerInstallation installation;
    // Answers the box in place of a user; without it Run would have to wait for somebody to press
    // OK.
    platform::ScopedMessageBoxAnswer boxes(IDOK);
    BOOL started = TRUE;
    EXPECT_EQ(installation.Run("/help", &started), 0);
    // Help is an option but not a task: the flag that began as TRUE has to be set back to FALSE.
    EXPECT_FALSE(started);
    ASSERT_EQ(boxes.Count(), 1U);
    const platform::MessageBoxRequest box = boxes.Boxes()[0];
    EXPECT_EQ(box.caption, "Info");
    EXPECT_EQ(box.text.rfind("To run this tool from the cmd line, at least one of the following parametes must be "
                             "given:\r\n\r\nSyntax: CockpitManager",
                             0),
              0U);
    EXPECT_NE(box.text.find("/backup - creates a backup for config files\r\n\r\n/register-root-dir"),
              std::string::npos);
}

TEST(ManagerCommandLine, TheProgramEndsWithTheTasksExitCode)
{
    managertest::CManagerInstallation installation;
    // The control fails for both rows. "/I/N" still ends with 0 because it is one token and no
    // option, so nothing is registered.
    const auto failing = installation.FailingControl();
    const struct {
        const char* argument;
        int exitCode;
    } cases[] = {{"/I/N", 0}, {"/r", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument);
        const std::string output = installation.Root() + "/output.txt";
        // The offscreen platform lets the Qt program run without a display. The quotes keep the
        // shell from splitting paths with spaces, and both output streams go to one file.
        const std::string command = "QT_QPA_PLATFORM=offscreen '" + kvtest::BuildPath(KV_COCKPITMANAGER_PROGRAM) +
                                    "' " + c.argument + " > '" + output + "' 2>&1";
        // system returns a wait status and not the exit code. It has to be checked with WIFEXITED
        // first, since a program ended by a signal has no exit code to read.
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.exitCode);
        // A failed registration prints nothing either; the exit code is what a calling script has
        // to go by.
        EXPECT_EQ(kvtest::ReadFile(output), "");
    }
}

}  // namespace

namespace {

// The registration page's text as it is built after a registration: the review link appears
// once the report exists.
CString AppTestRegistrationPageText()
{
    CMapStringToString tokens;
    // The name of a section as value puts that section in place of the key, and an empty value
    // makes the key vanish, so the link depends on the report file alone.
    tokens.SetAt("~TARVOS_REGISTRATION_TXT~",
                 ::access(GetRegisterReportPath().GetString(), F_OK) == 0 ? "TARVOS_REGISTRATION_TXT" : "");
    return BuildHtmlPageText(LoadHtmlResourceText(), "TARVOS_REGISTRATION", &tokens, RGB(255, 255, 255));
}

TEST(ManagerCommandLine, AFailedRegistrationLeavesTheReportToReview)
{
    managertest::CManagerInstallation installation;
    // The page text is built from the registered resource, so the texts have to be registered
    // before the first call of the helper.
    RegisterManagerPageTexts();
    EXPECT_EQ(installation.Run("/r"), 0);
    EXPECT_EQ(AppTestRegistrationPageText().Find("Review Report..."), -1);

    for (const char* option : {"/r", "/u"}) {
        SCOPED_TRACE(option);
        {
            // The inner block ends the failure: once this object is gone, the same option succeeds
            // below on the same installation.
            const auto failing = installation.FailingControl();
            EXPECT_EQ(installation.Run(option), 1);
            EXPECT_GE(AppTestRegistrationPageText().Find("Review Report..."), 0);
            // The link text alone would not do; the page acts on the link's target, so that has to
            // be there too.
            EXPECT_GE(AppTestRegistrationPageText().Find("href=\"TARVOS_REGISTRATION_TXT\""), 0);
        }
        // A later success takes the stale report away.
        EXPECT_EQ(installation.Run(option), 0);
        EXPECT_EQ(AppTestRegistrationPageText().Find("Review Report..."), -1);
    }
}

}  // namespace

namespace {

TEST(ManagerCommandLine, TheImportStopsARunningServiceAndStartsItAgain)
{
    for (const bool running : {false, true}) {
        SCOPED_TRACE(running ? "running" : "stopped");
        managertest::CManagerInstallation installation;
        installation.PlaceConfigurationFiles();
        installation.PlaceServiceProgram();
        // Installed with automatic start and without the desktop; the import sets it to demand
        // start and interactive again.
        ASSERT_TRUE(InstallProxyService(FALSE, FALSE, nullptr, nullptr));
        if (running) {
            ASSERT_TRUE(StartProxyService());
            // The import must find the service running. If it came up later, the import would see
            // a stopped service and have no reason to stop and start it.
            ASSERT_TRUE(kvtest::WaitUntil([] { return IsProxyServiceRunning() != FALSE; }));
        }
        const std::string calls = installation.Units() + "/.fake-systemctl/calls";
        // Emptied after the set-up, because installing and starting the service above also went
        // through systemctl and would be mistaken for calls of the import.
        ASSERT_TRUE(kvtest::WriteFile(calls, ""));
        EXPECT_EQ(installation.Run("/i"), 0);
        EXPECT_EQ(IsProxyServiceRunning() != FALSE, running);
        BOOL installed = FALSE;
        BOOL interactive = FALSE;
        BOOL manual = FALSE;
        ASSERT_TRUE(QueryProxyServiceStartType(installed, interactive, manual));
        EXPECT_TRUE(installed);
        EXPECT_TRUE(interactive);
        EXPECT_TRUE(manual);
        const std::string log = kvtest::ReadFile(calls);
        // The first stop is compared with the last start, so other calls between the two do not
        // disturb the check.
        const size_t stop = log.find("stop FalconProxyService");
        const size_t start = log.rfind("start FalconProxyService");
        if (running) {
            // Both have to be found before they are compared: npos is the largest size_t, so a
            // missing start would still count as being after the stop.
            ASSERT_NE(stop, std::string::npos) << log;
            ASSERT_NE(start, std::string::npos) << log;
            EXPECT_LT(stop, start) << log;
        } else {
            EXPECT_EQ(stop, std::string::npos) << log;
            EXPECT_EQ(log.find("start FalconProxyService"), std::string::npos) << log;
        }
    }
}

}  // namespace
