#include "platform/testing/BlockedThread.h"

#include "platform/testing/Wait.h"

#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

namespace kvtest {

namespace {

// The state letter of a thread of this process ('R', 'S', 'D' ...); 0 when it is gone.
char StateOf(pid_t tid)
{
    std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/stat");
    const std::string line((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // "<tid> (<name>) <state> ...": the name may hold spaces and parentheses, so look after the last ')'.
    const size_t close = line.rfind(')');
    if (close == std::string::npos || close + 2 >= line.size())
        return 0;
    return line[close + 2];
}

}  // namespace

pid_t KernelThreadId()
{
    return ::gettid();
}

bool WaitUntilBlocked(pid_t tid, std::chrono::milliseconds bound)
{
    char state = 0;
    const bool settled = WaitUntil(
        [&] {
            state = StateOf(tid);
            return state == 'S' || state == 'D' || state == 0;  // 0: the thread is gone
        },
        bound);
    return settled && state != 0;
}

}  // namespace kvtest
