// The control's log component "Tarvos" and the macros that log through it.
//
// The component is a static object of the control's file (TarvosLog.cpp), made by its publisher
// CLogPublisherTarvos when the library loads and gone when it unloads; g_pLogTarvos points to it
// meanwhile and is null otherwise, so a line logged outside that time is skipped. Lines carry the
// source path "vqapp/tarvos/tarvosctl" and the qualified method name given by the caller
// ("CTarvosCtrl::EnableActiveX"). Callable from any thread (the component locks itself).
#pragma once

#include "vqdll/journal/LogMacros.h"

// A level bit of the component with its display name.
struct TarvosLevel {
    DWORD bit;
    const char* name;
};

inline constexpr TarvosLevel kTarvosError{0x00000001u, "Error"};
inline constexpr TarvosLevel kTarvosWarning{0x00000002u, "Warning"};
inline constexpr TarvosLevel kTarvosInformation{0x00000004u, "Information"};
inline constexpr TarvosLevel kTarvosDebug{0x00008000u, "Debug"};
// The calls of the dispatch interface and their results.
inline constexpr TarvosLevel kTarvosInterface{0x00004000u, "Interface"};
// The proxy state indication.
inline constexpr TarvosLevel kTarvosProxy{0x00000200u, "Proxy"};

// Colours of the component's own levels (COLORREF, 0x00BBGGRR: a dark red and a light blue).
inline constexpr DWORD kTarvosInterfaceColor = 0x000077u;
inline constexpr DWORD kTarvosProxyColor = 0xFF9900u;

// A COLORREF as the logging library's 0xRRGGBB.
constexpr DWORD TarvosColorToRgb(DWORD colorref)
{
    return ((colorref & 0xFFu) << 16) | (colorref & 0xFF00u) | ((colorref >> 16) & 0xFFu);
}

// The source path every line of the control names.
inline constexpr char kTarvosLogSource[] = "vqapp/tarvos/tarvosctl";

extern CLogComponent* g_pLogTarvos;

// True when the component exists and lets the level through.
inline bool TarvosLogIsOn(const TarvosLevel& level)
{
    CLogComponent* const component = g_pLogTarvos;
    return component != nullptr && (component->GetLevel() & level.bit) != 0u;
}

// TARVOS_LOG("CTarvosCtrl::EnableActiveX", kTarvosWarning, "format %d", value): one line when the
// level is on; nothing is formatted otherwise.
#define TARVOS_LOG(function, level, ...)                                                                  \
    do {                                                                                                  \
        if (TarvosLogIsOn(level))                                                                         \
            g_pLogTarvos->Log(kTarvosLogSource, static_cast<DWORD>(__LINE__), function, (level).bit,       \
                              (level).name, __VA_ARGS__);                                                 \
    } while (0)

// A line for the diagnosis log's event sink (always handed on, whatever the level mask).
#define TARVOS_LOG_EVENT(function, level, ...)                                                            \
    do {                                                                                                  \
        if (g_pLogTarvos != nullptr)                                                                      \
            g_pLogTarvos->LogEvent(kTarvosLogSource, static_cast<DWORD>(__LINE__), function, (level).bit,  \
                                   (level).name, __VA_ARGS__);                                            \
    } while (0)

// A failed internal check: logged at "Error" with its condition text; the caller goes on.
#define TARVOS_ASSERT(function, condition, ...)                                                           \
    do {                                                                                                  \
        if (!(condition) && g_pLogTarvos != nullptr)                                                      \
            g_pLogTarvos->LogAssert(kTarvosLogSource, static_cast<DWORD>(__LINE__), function,              \
                                    kTarvosError.bit, kTarvosError.name, #condition, __VA_ARGS__);        \
    } while (0)
