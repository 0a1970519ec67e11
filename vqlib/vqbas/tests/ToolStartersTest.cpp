// Finding and starting the installation's tools and opening a log file, in a private
// installation: the programs are stand-in scripts written by the test, and the desktop's handler
// is a stand-in "xdg-open" found first along PATH, which writes down what it was asked to open.
#include "vqlib/vqbas/ToolStarters.h"

#include "platform/testing/TempDir.h"
#include "platform/testing/loop/MessageLoop.h"
#include "vqlib/vqbas/testing/VqbasTestInstall.h"
#include "vqlib/vqbas/util/ZRFileSystem.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using kvtest::ReadFile;
using kvtest::WriteFile;

// Writes an executable shell script.
void WriteScript(const std::string& path, const std::string& body)
{
    ASSERT_TRUE(WriteFile(path, "#!/bin/sh\n" + body + "\n"));
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

// What a stand-in wrote (one argument a line), once it has written it.
std::string WaitForOutput(const std::string& path)
{
    EXPECT_TRUE(kvtest::WaitUntil([&] { return ReadFile(path).find('\n') != std::string::npos; }))
        << path << " was never written";
    return ReadFile(path);
}

TEST(ToolStarters, FindersLookInTheControlFolder)
{
    kvtest::TestInstallation install;
    const std::string ctrl = install.Root() + "/ctrl";
    struct FindCase {
        const char* name;
        std::function<bool(CString&)> find;
        const char* file;  // the Linux program of the system name
    };
    const std::vector<FindCase> cases = {
        {"cockpit.exe", FindCockpit, "cockpit"},
        {"nodesetup.exe", FindNodesetup, "nodesetup"},
        {"relaysetup.exe", FindRelaysetup, "relaysetup"},
    };
    ASSERT_TRUE(CreateDirectoryPath((ctrl + "/relaysetup").c_str()));  // a folder is no program
    for (const FindCase& c : cases) {
        SCOPED_TRACE(c.name);
        CString path;
        const bool present = std::string(c.file) == "cockpit";  // the installation has it
        EXPECT_EQ(c.find(path), present);
        EXPECT_EQ(path, (ctrl + "/" + c.file).c_str());
    }
    WriteScript(ctrl + "/nodesetup", "exit 0");
    CString path;
    EXPECT_TRUE(FindNodesetup(path));
    EXPECT_EQ(path, (ctrl + "/nodesetup").c_str());
}

TEST(ToolStarters, StartersRunTheProgramOfTheControlFolder)
{
    kvtest::TestInstallation install;
    const std::string marker = install.Dir() / "started.txt";
    WriteScript(install.Root() + "/ctrl/nodesetup", "echo \"nodesetup $#\" > '" + marker + "'");
    EXPECT_TRUE(StartNodesetup());
    EXPECT_EQ(WaitForOutput(marker), "nodesetup 0\n");  // started without arguments
    EXPECT_FALSE(StartRelaysetup());                    // not installed
}

// A stand-in program of the given name first along PATH (in `folder`) that writes its arguments,
// one a line, to `folder`/<name>.txt.
class StandIn {
public:
    StandIn(const kvtest::TempDir& folder, const char* name)
        : m_output(folder / (std::string(name) + ".txt")),
          m_path(folder.Path() + ":" + (std::getenv("PATH") != nullptr ? std::getenv("PATH") : "")),
          m_env("PATH", m_path.c_str())
    {
        WriteScript(folder / name, "for a in \"$@\"; do echo \"$a\"; done > '" + m_output + ".part'; echo \"$#\" >> '" +
                                       m_output + ".part'; mv '" + m_output + ".part' '" + m_output + "'");
    }
    // The arguments, one a line, then their number.
    std::string Output() const { return WaitForOutput(m_output); }

private:
    std::string m_output;
    std::string m_path;
    kvtest::ScopedEnv m_env;
};

TEST(ToolStarters, TheControlCenterProgramGetsItsArgumentLine)
{
    kvtest::TestInstallation install;
    const std::string marker = install.Dir() / "cockpit.txt";
    // Written aside and moved into place, so that the test never reads a half-written list.
    WriteScript(install.Root() + "/ctrl/cockpit", "for a in \"$@\"; do echo \"$a\"; done > '" + marker +
                                                      ".part'; mv '" + marker + ".part' '" + marker + "'");
    EXPECT_TRUE(StartCockpit("/n \"two words\" c:\\x"));
    EXPECT_EQ(WaitForOutput(marker), "/n\ntwo words\nc:\\x\n");
    std::filesystem::remove(install.Root() + "/ctrl/cockpit");
    EXPECT_FALSE(StartCockpit(""));
}

TEST(ToolStarters, TheOnScreenKeyboardComesFromPath)
{
    {
        kvtest::TempDir folder;
        StandIn onboard(folder, "onboard");
        EXPECT_TRUE(StartOnScreenKeyboard());
        EXPECT_EQ(onboard.Output(), "0\n");  // started without arguments
    }
    kvtest::TempDir empty;
    kvtest::ScopedEnv onlyEmpty("PATH", empty.Path().c_str());
    EXPECT_FALSE(StartOnScreenKeyboard());  // not installed
}

TEST(ToolStarters, TheEventViewerOpensTheEventLogFolder)
{
    kvtest::TempDir folder;
    StandIn handler(folder, "xdg-open");
    kvtest::TempDir events;
    {
        kvtest::ScopedEnv eventDir("KV_EVENTLOG_DIR", (events / "missing").c_str());
        EXPECT_FALSE(StartEventViewer());
    }
    kvtest::ScopedEnv eventDir("KV_EVENTLOG_DIR", events.Path().c_str());
    EXPECT_TRUE(StartEventViewer());
    EXPECT_EQ(handler.Output(), events.Path() + "\n1\n");
}

class LogFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        log = install.Root() + "/log";
        ASSERT_TRUE(WriteFile(log + "/tarvos.log", "log"));
        ASSERT_TRUE(CreateDirectoryPath((log + "/old").c_str()));
        ASSERT_TRUE(WriteFile(log + "/old/tarvos.log", "older"));
        ASSERT_TRUE(WriteFile(elsewhere / "proxy.log", "proxy"));
    }

    kvtest::TestInstallation install;
    kvtest::TempDir elsewhere;
    std::string log;
};

TEST_F(LogFiles, ANameNotFoundAsGivenIsTakenInTheLogFolder)
{
    struct ResolveCase {
        const char* name;
        std::string given;
        std::string resolved;  // empty: none
    };
    const std::vector<ResolveCase> cases = {
        {"bare name in the log folder", "tarvos.log", log + "/tarvos.log"},
        {"relative path in the log folder", "old/tarvos.log", log + "/old/tarvos.log"},
        {"full path that exists", elsewhere / "proxy.log", elsewhere / "proxy.log"},
        {"full path of the log folder's file", log + "/old/tarvos.log", log + "/old/tarvos.log"},
        {"missing everywhere", "missing.log", ""},
        {"full path that does not exist", elsewhere / "tarvos.log", ""},
        {"a folder is no file", "old", ""},
        {"empty", "", ""},
    };
    for (const ResolveCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ResolveLogFilePath(c.given.c_str()), c.resolved.c_str());
    }
    EXPECT_EQ(ResolveLogFilePath(nullptr), "");
}

TEST_F(LogFiles, OpenLogFileHandsTheFileToTheDesktopHandler)
{
    kvtest::TempDir handlerFolder;
    const std::string opened = handlerFolder / "opened.txt";
    WriteScript(handlerFolder / "xdg-open", "for a in \"$@\"; do echo \"$a\"; done > '" + opened + "'");
    const std::string path = handlerFolder.Path() + ":" + (std::getenv("PATH") != nullptr ? std::getenv("PATH") : "");
    kvtest::ScopedEnv env("PATH", path.c_str());

    EXPECT_FALSE(OpenLogFile("missing.log"));
    EXPECT_TRUE(OpenLogFile("tarvos.log"));
    EXPECT_EQ(WaitForOutput(opened), log + "/tarvos.log\n");  // one argument: the full path
}

}  // namespace
