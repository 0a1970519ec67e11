// The program as a process ended from outside: SIGTERM closes its main frame as its Exit command
// does, so it ends with exit code 0 through its exit sequence and its log file is closed with
// its end.
#include "RelaysetupTestSupport.h"

#include "platform/testing/TestTree.h"
#include "vqlib/vqbas/testing/StopSignalRun.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>

namespace {

TEST(RelaysetupProgram, SigtermEndsItThroughItsExitSequence)
{
    // The installation's root, service units and event log are the program's through the
    // environment it inherits; the log file of this test process lies elsewhere.
    relaysetuptest::CRelaysetupInstallation installation;
    const kvtest::ProgramRun run{
        {kvtest::BuildPath(KV_RELAYSETUP_PROGRAM)}, {"QT_QPA_PLATFORM=offscreen"}, installation.Root() + "/out.txt"};

    // The program's guard: its window class name and its title.
    const kvtest::StoppedProgram stopped =
        kvtest::StopProgramBySignal(run, "class_RELAYSETUPKorvel System 4700 Proxy Configurator", SIGTERM);

    ASSERT_TRUE(stopped.windowShown) << kvtest::ReadFile(installation.Root() + "/out.txt");
    EXPECT_EQ(stopped.exitCode, 0) << kvtest::ReadFile(installation.Root() + "/out.txt");
    const std::string log = kvtest::ReadFile(installation.Root() + "/log/log_relaysetup.htm");
    EXPECT_TRUE(log.ends_with(kvtest::kClosedHtmlLogEnd)) << log;
}

}  // namespace
