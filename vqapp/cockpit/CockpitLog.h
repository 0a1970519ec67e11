// The control-center program's log component "Cockpit". The component is a static object of
// CockpitLog.cpp, built before main runs; the pointer is null before and after. Any thread.
#pragma once

#include "vqdll/journal/LogMacros.h"

extern CLogComponent* g_pLogCockpit;

#define COCKPIT_LOG(level, ...)                                                                                        \
    do {                                                                                                               \
        CLogComponent* const cockpitLogComponent = g_pLogCockpit;                                                      \
        if (cockpitLogComponent && (cockpitLogComponent->GetLevel() & JournalLevelBit(level)) != 0u)                   \
            cockpitLogComponent->Log(level, __VA_ARGS__);                                                              \
    } while (0)

// A line the operator asked for (CLogComponent::LogRequested): never held back by the flood guard.
#define COCKPIT_LOG_REQUESTED(level, ...)                                                                              \
    do {                                                                                                               \
        CLogComponent* const cockpitLogComponent = g_pLogCockpit;                                                      \
        if (cockpitLogComponent && (cockpitLogComponent->GetLevel() & JournalLevelBit(level)) != 0u)                   \
            cockpitLogComponent->LogRequested(level, __VA_ARGS__);                                                     \
    } while (0)
