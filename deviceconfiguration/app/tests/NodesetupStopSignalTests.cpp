// The program as a process ended from outside: SIGTERM closes its main frame as its Exit command
// does, so it ends with exit code 0 through its exit sequence and its log file is closed with
// its end. Run in the tests' private network namespace, where its first search finds nothing, in
// an installation without loader images (as `cmake --install` makes it): one warning names their
// folder, and nothing is logged as an error.
#include "NodesetupTestSupport.h"

#include "platform/testing/TempDir.h"
#include "platform/testing/TestTree.h"
#include "vqlib/vqbas/testing/StopSignalRun.h"
#include "vqlib/vqbas/util/ZRFileSystem.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>

namespace {

TEST(NodesetupProgram, SigtermEndsItThroughItsExitSequence)
{
    if (!nodesetuptest::NamespaceRefusal().empty())
        GTEST_SKIP() << nodesetuptest::NamespaceRefusal();
    // An installation of its own: the log file of this test process is not the program's.
    kvtest::TempDir dir;
    const std::string root = dir.Path() + "/korvel";
    ASSERT_TRUE(CreateDirectoryPath((root + "/ctrl").c_str()));
    ASSERT_TRUE(kvtest::WriteFile(root + "/ctrl/cockpit", "#!/bin/sh\n"));
    const kvtest::ProgramRun run{{kvtest::BuildPath(KV_NODESETUP_PROGRAM)},
                                 {"KORVEL_ROOT_DIR=" + root, "QT_QPA_PLATFORM=offscreen"},
                                 dir.Path() + "/out.txt"};

    const kvtest::StoppedProgram stopped =
        kvtest::StopProgramBySignal(run, CNodesetupApp::kSingleInstanceName, SIGTERM);

    ASSERT_TRUE(stopped.windowShown) << kvtest::ReadFile(dir.Path() + "/out.txt");
    EXPECT_EQ(stopped.exitCode, 0) << kvtest::ReadFile(dir.Path() + "/out.txt");
    const std::string log = kvtest::ReadFile(root + "/log/log_nodesetup.htm");
    EXPECT_TRUE(log.ends_with(kvtest::kClosedHtmlLogEnd)) << log;
    EXPECT_NE(log.find("loader images missing in " + root + "/ctrl/firmwareloader"), std::string::npos) << log;
    EXPECT_EQ(log.find("&lt;Error"), std::string::npos) << log;  // the level of a line
}

}  // namespace
