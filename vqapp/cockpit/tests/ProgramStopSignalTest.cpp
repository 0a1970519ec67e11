// The program as a process ended from outside: SIGTERM and SIGINT (Ctrl+C in its terminal)
// close it as its Exit key does, so it ends with the exit code of its exit sequence and its log
// file is closed with its end.
#include "CockpitProcess.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <utility>

namespace {

using kvtest::cockpit::kProcessBound;
using ProgramStopSignalTest = kvtest::cockpit::CockpitProcessTest;

TEST_F(ProgramStopSignalTest, StopSignalsCloseTheProgramAndItsLog)
{
    RegisterControl();
    for (const auto& [name, signal] : {std::pair{"sigterm", SIGTERM}, std::pair{"sigint", SIGINT}}) {
        SCOPED_TRACE(name);
        const std::string root = Root(name);
        auto running = Start(root, {});
        ASSERT_TRUE(WaitForMainWindow(root)) << Output(root);
        ASSERT_EQ(::kill(running->Pid(), signal), 0);
        EXPECT_EQ(running->Wait(kProcessBound), 0) << Output(root);
        const std::string log = kvtest::ReadFile(root + "/log/log_Falcon.htm");
        EXPECT_TRUE(log.ends_with("\t\t</pre>\r\n\t</body>\r\n</html>\r\n")) << log;
    }
}

}  // namespace
