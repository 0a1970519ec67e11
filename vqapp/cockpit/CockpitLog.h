// The control-center program's log component "Cockpit". The component is a static object of
// CockpitLog.cpp, built before main runs; the pointer is null before and after. Any thread.
#pragma once

#include "vqdll/journal/LogMacros.h"

extern CLogComponent* g_pLogCockpit;

#define COCKPIT_LOG(level, ...)                                                               \
    do {                                                                                      \
        CLogComponent* const cockpitLogComponent = g_pLogCockpit;                             \
        if (cockpitLogComponent && (cockpitLogComponent->GetLevel() & JournalLevelBit(level)) != 0u) \
            cockpitLogComponent->Log(level, __VA_ARGS__);                                     \
    } while (0)
