// shared_memory_helper: the second process of the shared-memory tests, using the layer as a
// program does.
//
//   shared_memory_helper increment <mapping name>
//       opens the mapping and adds one to the counter at its start; exit code 0 on success.
//   shared_memory_helper create-and-hold <mapping name> <ready file>
//       creates the mapping, writes 42 into it, writes the ready file and stays until it is
//       killed (it gives up on its own after 30 s).
#include "platform/core/SharedMemory.h"
#include "platform/core/Sync.h"
#include "platform/testing/TempDir.h"

#include <string>

namespace {

constexpr DWORD kSize = 4096;  // bytes, as the tests map

int Increment(const char* name)
{
    HANDLE mapping = OpenFileMapping(FILE_MAP_ALL_ACCESS, FALSE, name);
    if (!mapping)
        return 10;
    auto* counter = static_cast<LONG*>(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 0));
    if (!counter)
        return 11;
    ++*counter;
    UnmapViewOfFile(counter);
    CloseHandle(mapping);
    return 0;
}

int CreateAndHold(const char* name, const char* readyFile)
{
    HANDLE mapping = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kSize, name);
    if (!mapping || GetLastError() == ERROR_ALREADY_EXISTS)
        return 20;
    auto* counter = static_cast<LONG*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    if (!counter)
        return 21;
    *counter = 42;
    if (!kvtest::WriteFile(readyFile, "ready"))
        return 23;
    Sleep(30000);
    return 22;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string role = argc > 2 ? argv[1] : "";
    if (role == "increment")
        return Increment(argv[2]);
    if (role == "create-and-hold" && argc > 3)
        return CreateAndHold(argv[2], argv[3]);
    return 99;
}
