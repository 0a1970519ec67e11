// A program of the installation run as a process and stopped from outside: started, waited for
// until its single-instance guard names its main window (the program then runs its message
// loop, or is about to), and sent a stop signal; how it ended. Used on the test's own thread.
#pragma once

#include "platform/testing/Bounds.h"
#include "platform/testing/TestProcess.h"
#include "platform/testing/Wait.h"
#include "vqlib/vqbas/util/gui/ZRSingleInstance.h"

#include <csignal>
#include <string>

namespace kvtest {

// The last lines of an HTML log file that was closed: a program ended by a signal's default
// action leaves its log without them.
inline constexpr char kClosedHtmlLogEnd[] = "\t\t</pre>\r\n\t</body>\r\n</html>\r\n";

struct StoppedProgram {
    bool windowShown = false;  // the guard named the program's main window before the signal
    int exitCode = -1;         // as ChildProcess::Wait gives it: 128 + the signal when it ended it
};

inline StoppedProgram StopProgramBySignal(const ProgramRun& run, const std::string& singleInstanceName, int signal)
{
    StoppedProgram stopped;
    ChildProcess program(run);
    if (!program.Started())
        return stopped;
    stopped.windowShown = WaitUntil(
        [&] {
            CZRSingleInstance::Record record;
            return CZRSingleInstance::ReadRecord(singleInstanceName.c_str(), record) &&
                   record.processId == static_cast<uint32_t>(program.Pid()) && record.window != 0;
        },
        kBoundMs);
    if (!stopped.windowShown || ::kill(program.Pid(), signal) != 0)
        return stopped;
    stopped.exitCode = program.Wait(kBoundMs);
    return stopped;
}

}  // namespace kvtest
