// The base library's log components and its check convention.
//
// Every deliverable that carries the base library has its own copy of these components (static
// objects of LogPublishers.cpp, built when the deliverable loads and destroyed when it unloads)
// and of the pointers below, which the components' constructors fill and their destructors
// clear. Code tests the pointer before every call (the journal's macros do it inline), so
// logging before the component exists or after it is gone is skipped silently. Callable from
// any thread (each component has its own lock inside the logging library).
//
// A check names its expression and a printf-style message. When it fails it is logged at level
// "Error" through the area's component and breaks into an attached debugger when the component
// asks to stop on assertions; a check of a branch that must not be reached (BASE_CHECK_FALSE)
// also shows its message in the "Error" box (through the layer's message box, which a test hook
// or a headless run answers at once). Execution always goes on: a check yields whether its
// expression held, and the code after it handles the case.
#pragma once

#include "vqdll/journal/LogMacros.h"

namespace Base {

// One pointer per area; null while its component does not exist.
extern CLogComponent* g_pLogKorvelBase;  // "KorvelBase": timers, threads, objects, FIFO, message windows
extern CLogComponent* g_pLogGUIToolkit;  // "GUI_toolkit": property tree and the small GUI controls
extern CLogComponent* g_pLogProtocols;   // "Protocols": device protocols
extern CLogComponent* g_pLogFalconxml;   // "Falconxml": XML tools

// Reports a failed check through `component` (may be null): logs it at "Error", shows the
// "Error" box when `unreachable`, and breaks into an attached debugger when the component asks
// for it. `identifier` (may be null) names the object the check is about (a port text, ...).
[[gnu::format(printf, 8, 9)]] void ReportFailedCheck(CLogComponent* component, const char* file, DWORD line,
                                                     const char* function, const char* expression,
                                                     const char* identifier, bool unreachable, const char* format, ...);

// The level bit of a set of level arguments (file, line, function, bit, name).
constexpr DWORD LevelBit(const char*, DWORD, const char*, DWORD level, const char*)
{
    return level;
}

// Formats printf-style and shows the text in a message box without owner, caption "Error", an
// information icon and an OK button; returns when the box is closed.
[[gnu::format(printf, 1, 2)]] void ShowAssertMessage(const char* format, ...);

}  // namespace Base

// Level arguments of the "KorvelBase" component (its own bits and the standard ones it uses).
#define BASE_LEVEL_ERROR LOGLEVEL_ERROR
#define BASE_LEVEL_WARNING LOGLEVEL_WARNING
#define BASE_LEVEL_INFORMATION LOGLEVEL_INFO
#define BASE_LEVEL_DEBUG LOGLEVEL_DEBUG
#define BASE_LEVEL_TIMER LOG_LEVEL_ARGS(0x10000000u, "Timer")
#define BASE_LEVEL_PROTOCOLDETAIL LOG_LEVEL_ARGS(0x00100000u, "ProtocolDetail")
#define BASE_LEVEL_REFCOUNT LOG_LEVEL_ARGS(0x00010000u, "RefCount")

// Log through the "KorvelBase" component: BASE_LOG(BASE_LEVEL_TIMER, "CTimer::Stop() called").
// The component pointer and its level mask are tested inline: a level that is off costs a load,
// an AND and a branch, and formats nothing.
#define BASE_LOG(level, ...)                                                                                           \
    do {                                                                                                               \
        CLogComponent* const baseLogComponent = ::Base::g_pLogKorvelBase;                                              \
        if (baseLogComponent && (baseLogComponent->GetLevel() & ::Base::LevelBit(level)))                              \
            baseLogComponent->Log(level, __VA_ARGS__);                                                                 \
    } while (0)

// A check of the "KorvelBase" area; yields whether `expr` held.
#define BASE_CHECK(expr, ...)                                                                                          \
    (static_cast<bool>(expr) ||                                                                                        \
     (::Base::ReportFailedCheck(::Base::g_pLogKorvelBase, __FILE__, static_cast<DWORD>(__LINE__), __func__, #expr,     \
                                nullptr, false, __VA_ARGS__),                                                          \
      false))

// A branch that must not be reached: logged as the check "FALSE" and shown in the "Error" box.
#define BASE_CHECK_FALSE(...)                                                                                          \
    ::Base::ReportFailedCheck(::Base::g_pLogKorvelBase, __FILE__, static_cast<DWORD>(__LINE__), __func__, "FALSE",     \
                              nullptr, true, __VA_ARGS__)
