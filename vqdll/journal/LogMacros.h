// Caller-side macros of the logging library. They fill in the level arguments (source file,
// line, function, level bit, level name) and test the component pointer and its level mask
// inline, so a call whose level is switched off formats nothing, takes no lock and costs a
// load, an AND and a branch. Used on any thread; they own nothing.
//
//   static CLogComponent* g_log = nullptr;
//   static CLogComponent g_logComponent("Net", &g_log);
//   LOG_MSG(g_log, LOGLEVEL_INFO, "connected to %s:%u", host, port);
//   LOG_ASSERT(g_log, count > 0, "no %s", "entries");
#pragma once

#include "platform/core/DebugOutput.h"
#include "vqdll/journal/LogComponent.h"

// The level arguments of a level bit and its display name.
#define LOG_LEVEL_ARGS(bit, name) __FILE__, static_cast<DWORD>(__LINE__), __func__, static_cast<DWORD>(bit), name

#define LOGLEVEL_ERROR LOG_LEVEL_ARGS(0x00000001u, "Error")
#define LOGLEVEL_WARNING LOG_LEVEL_ARGS(0x00000002u, "Warning")
#define LOGLEVEL_INFO LOG_LEVEL_ARGS(0x00000004u, "Information")
#define LOGLEVEL_SUCCESS LOG_LEVEL_ARGS(0x00000008u, "Success")
#define LOGLEVEL_DEBUG LOG_LEVEL_ARGS(0x00008000u, "Debug")

// The level bit of a set of level arguments, for the inline mask test.
constexpr DWORD JournalLevelBit(const char*, DWORD, const char*, DWORD level, const char*)
{
    return level;
}

// True when the component exists and its mask lets the level through. The level arguments come
// last (variadic) because a level macro expands to five arguments.
#define LOG_IS_ON(component, ...)                                                                                      \
    ((component) != nullptr && (((component)->GetLevel() & JournalLevelBit(__VA_ARGS__)) != 0u))

#define LOG_MSG(component, level, ...)                                                                                 \
    do {                                                                                                               \
        if (LOG_IS_ON(component, level))                                                                               \
            (component)->Log(level, __VA_ARGS__);                                                                      \
    } while (0)

#define LOG_FUNC(component, level, ...)                                                                                \
    do {                                                                                                               \
        if (LOG_IS_ON(component, level))                                                                               \
            (component)->LogFunc(level, __VA_ARGS__);                                                                  \
    } while (0)

#define LOG_ID(component, level, id, ...)                                                                              \
    do {                                                                                                               \
        if (LOG_IS_ON(component, level))                                                                               \
            (component)->LogID(level, id, __VA_ARGS__);                                                                \
    } while (0)

#define LOG_DUMP(component, level, data, length, ...)                                                                  \
    do {                                                                                                               \
        if (LOG_IS_ON(component, level))                                                                               \
            (component)->LogDump(level, data, length, __VA_ARGS__);                                                    \
    } while (0)

#define LOG_EVENT(component, level, ...)                                                                               \
    do {                                                                                                               \
        if ((component) != nullptr)                                                                                    \
            (component)->LogEvent(level, __VA_ARGS__);                                                                 \
    } while (0)

// A failed check is logged at "Error" with its expression text; the program then stops in an
// attached debugger when the component asks for it (DebugBreak does nothing without one), and
// goes on.
#define LOG_ASSERT(component, expression, ...)                                                                         \
    do {                                                                                                               \
        if (!(expression) && (component) != nullptr) {                                                                 \
            (component)->LogAssert(LOGLEVEL_ERROR, #expression, __VA_ARGS__);                                          \
            if ((component)->LogStopOnAssert() != 0)                                                                   \
                DebugBreak();                                                                                          \
        }                                                                                                              \
    } while (0)

// Pairs LogStartBlock and LogEndBlock for a scope: messages inside are indented and the block's
// duration is kept. Lives on the stack of the thread that made it; does not own the component.
class CLogBlockScope {
public:
    explicit CLogBlockScope(CLogComponent* component) : m_component(component)
    {
        if (m_component != nullptr)
            m_component->LogStartBlock();
    }
    ~CLogBlockScope()
    {
        if (m_component != nullptr)
            m_component->LogEndBlock();
    }
    CLogBlockScope(const CLogBlockScope&) = delete;
    CLogBlockScope& operator=(const CLogBlockScope&) = delete;

private:
    CLogComponent* m_component;
};
