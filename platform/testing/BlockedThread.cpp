#include "platform/testing/BlockedThread.h"

#include <fstream>
#include <iterator>
#include <string>
#include <thread>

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
    const auto deadline = std::chrono::steady_clock::now() + bound;
    for (;;) {
        const char state = StateOf(tid);
        if (state == 'S' || state == 'D')
            return true;
        if (state == 0 || std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

}  // namespace kvtest
