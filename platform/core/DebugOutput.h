// Debugger output (OutputDebugString) and debugger queries. By default the texts go nowhere;
// a sink installed by the program (or a DebugOutputCapture in tests) receives them, and
// KV_DEBUG_OUTPUT=stderr sends them to standard error when no sink is installed.
// Callable from any thread: one mutex serialises the sink, so a sink sees one text at a time.
// A sink must not write debug output itself (such texts are dropped).
#pragma once

#include "platform/core/Export.h"
#include "platform/core/Types.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

PLATFORM_API void OutputDebugStringA(LPCSTR text);
// UTF-16 text, passed on as UTF-8.
PLATFORM_API void OutputDebugStringW(LPCWSTR text);
inline void OutputDebugString(LPCSTR text)
{
    OutputDebugStringA(text);
}

// TRUE when a debugger (any tracer) is attached to the process.
PLATFORM_API BOOL IsDebuggerPresent();
// Stops in the debugger when one is attached; does nothing otherwise, so that a release
// build on a machine without a debugger keeps running.
PLATFORM_API void DebugBreak();

namespace platform {

// Receives each text as given (usually with its own line break).
using DebugOutputSink = std::function<void(const char* text)>;
// Installs a sink (an empty one removes it) and returns the previous one.
PLATFORM_API DebugOutputSink SetDebugOutputSink(DebugOutputSink sink);

// For tests: collects every debug text while alive, then puts the previous sink back.
// Captures nest as a stack (destroy in reverse order of creation).
class PLATFORM_API DebugOutputCapture {
public:
    DebugOutputCapture();
    ~DebugOutputCapture();
    DebugOutputCapture(const DebugOutputCapture&) = delete;
    DebugOutputCapture& operator=(const DebugOutputCapture&) = delete;

    std::vector<std::string> Texts() const;
    size_t Count() const;
    // True when some text captured so far contains `part`.
    bool Contains(std::string_view part) const;
    // Waits until some text contains `part`; false after the timeout.
    bool WaitFor(std::string_view part, std::chrono::milliseconds timeout) const;
    void Clear();

private:
    struct State;
    std::shared_ptr<State> m_state;
    DebugOutputSink m_previous;
};

}  // namespace platform
