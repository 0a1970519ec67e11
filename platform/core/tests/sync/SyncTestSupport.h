// Small helpers shared by the synchronisation tests: a handle owner and a stopwatch.
// Used on the test's thread.
#pragma once

#include "platform/core/Sync.h"

#include <chrono>
#include <memory>

namespace synctest {

// Closes the handle when the test ends, also when an assertion returns early.
using ScopedHandle = std::unique_ptr<void, decltype(&CloseHandle)>;
inline ScopedHandle Own(HANDLE handle)
{
    return ScopedHandle(handle, &CloseHandle);
}

// Every wait in these tests that is expected to succeed is bounded by this (ms), so a
// broken layer fails the test instead of hanging it.
constexpr DWORD kBoundMs = 5000;

class Stopwatch {
public:
    long long ElapsedMs() const
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - m_start)
            .count();
    }

private:
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
};

}  // namespace synctest
