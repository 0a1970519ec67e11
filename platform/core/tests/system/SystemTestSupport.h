// Small helpers shared by the system tests (processes, shared memory): a handle owner and
// the bound of their waits. Used on the test's thread.
#pragma once

#include "platform/core/Sync.h"

#include <memory>

namespace systemtest {

// Closes the handle when the test ends, also when an assertion returns early.
using ScopedHandle = std::unique_ptr<void, decltype(&CloseHandle)>;
inline ScopedHandle Own(HANDLE handle)
{
    return ScopedHandle(handle, &CloseHandle);
}

// Every wait for a child or a helper process that should end is bounded by this (ms), so a
// broken layer fails the test instead of hanging it.
inline constexpr DWORD kBoundMs = 10000;

}  // namespace systemtest
