// How the control object logs through the control's component "Tarvos" (published by the module
// library, vqapp/tarvos/modules/pagehost/TarvosLog.h): its level names, and macros whose lines
// carry the source path "vqapp/tarvos/tarvosctl" and the qualified method name given by the caller
// ("CTarvosCtrl::EnableActiveX"). A line logged while the component does not exist is skipped.
// Callable from any thread (the component locks itself).
#pragma once

#include "vqapp/tarvos/modules/pagehost/TarvosLog.h"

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

// The source path every line of the control names.
inline constexpr char kTarvosLogSource[] = "vqapp/tarvos/tarvosctl";

// True when the component exists and lets the level through.
inline bool TarvosLogIsOn(const TarvosLevel& level)
{
    CLogComponent* const component = ::Tarvos::g_pLogTarvos;
    return component != nullptr && (component->GetLevel() & level.bit) != 0u;
}

// TARVOS_CTRL_LOG("CTarvosCtrl::EnableActiveX", kTarvosWarning, "format %d", value): one line
// when the level is on; nothing is formatted otherwise.
#define TARVOS_CTRL_LOG(function, level, ...)                                                                          \
    do {                                                                                                               \
        if (TarvosLogIsOn(level))                                                                                      \
            ::Tarvos::g_pLogTarvos->Log(kTarvosLogSource, static_cast<DWORD>(__LINE__), function, (level).bit,         \
                                        (level).name, __VA_ARGS__);                                                    \
    } while (0)
