/*
 * Counts threads by reading each comm entry of the process's tasks and comparing it whole, so a
 * name over 15 bytes matches none.
 */
#include "platform/testing/ThreadCount.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace kvtest {

size_t ThreadsNamed(std::string_view name)
{
    size_t count = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string threadName;
        if (std::getline(comm, threadName) && threadName == name)
            ++count;
    }
    return count;
}

}  // namespace kvtest
