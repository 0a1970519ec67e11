// named_mutex_helper: the second process of the named-mutex tests, using the layer as a
// program does.
//
//   named_mutex_helper probe <name>
//       creates the named mutex and closes it again; exit code 0 when it existed already,
//       1 when it was new, 2 when it could not be made.
//   named_mutex_helper hold <name> <ready file>
//       creates the named mutex as its owner, writes "new" or "existed" into the ready file and
//       stays until it is killed (it gives up on its own after 30 s).
#include "platform/core/Sync.h"
#include "platform/testing/TempDir.h"

#include <string>

namespace {

int Probe(const char* name)
{
    HANDLE mutex = CreateMutex(nullptr, TRUE, name);
    if (!mutex)
        return 2;
    const bool existed = GetLastError() == ERROR_ALREADY_EXISTS;
    CloseHandle(mutex);
    return existed ? 0 : 1;
}

int Hold(const char* name, const char* readyFile)
{
    HANDLE mutex = CreateMutex(nullptr, TRUE, name);
    if (!mutex)
        return 20;
    const bool existed = GetLastError() == ERROR_ALREADY_EXISTS;
    if (!kvtest::WriteFile(readyFile, existed ? "existed" : "new"))
        return 21;
    Sleep(30000);
    CloseHandle(mutex);
    return 22;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string role = argc > 2 ? argv[1] : "";
    if (role == "probe")
        return Probe(argv[2]);
    if (role == "hold" && argc > 3)
        return Hold(argv[2], argv[3]);
    return 99;
}
