// The manager as a process ended from outside: SIGTERM closes its main frame as its Exit command
// does, so it ends with exit code 0 and its single-instance block is gone from the shared
// memory.
#include "ManagerTestSupport.h"

#include "platform/core/MachineWideBlock.h"
#include "platform/testing/TestTree.h"
#include "vqlib/vqbas/testing/StopSignalRun.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <string>

namespace {

TEST(ManagerProgram, SigtermEndsItAndRemovesItsSharedMemory)
{
    managertest::CManagerInstallation installation;
    const std::string guard = "class_COCKPITMANAGERCockpitManager";
    const std::string block = "/dev/shm" + platform::MachineWideBlockObjectName(guard);
    const kvtest::ProgramRun run{{kvtest::BuildPath(KV_COCKPITMANAGER_PROGRAM)},
                                 {"QT_QPA_PLATFORM=offscreen"},
                                 installation.Root() + "/out.txt"};

    const kvtest::StoppedProgram stopped = kvtest::StopProgramBySignal(run, guard, SIGTERM);

    ASSERT_TRUE(stopped.windowShown) << kvtest::ReadFile(installation.Root() + "/out.txt");
    EXPECT_EQ(stopped.exitCode, 0) << kvtest::ReadFile(installation.Root() + "/out.txt");
    EXPECT_NE(::access(block.c_str(), F_OK), 0) << block;
}

}  // namespace
