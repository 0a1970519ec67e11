// The language text library's log component "LanguageSet": a static object of LexiconLog.cpp,
// created when the library loads and removed when it unloads; the pointer is null outside that
// time. Callable from any thread.
#pragma once

#include "vqdll/journal/LogMacros.h"

extern CLogComponent* g_pLogLanguageSet;

// Logs through "LanguageSet" when its mask lets the level through; nothing is formatted else.
#define LANGUAGESET_LOG(level, ...)                                                                                    \
    do {                                                                                                               \
        CLogComponent* const languageLog = g_pLogLanguageSet;                                                          \
        if (languageLog && (languageLog->GetLevel() & JournalLevelBit(level)))                                         \
            languageLog->Log(level, __VA_ARGS__);                                                                      \
    } while (0)

#define LANGUAGESET_LOGFUNC(level, ...)                                                                                \
    do {                                                                                                               \
        CLogComponent* const languageLog = g_pLogLanguageSet;                                                          \
        if (languageLog && (languageLog->GetLevel() & JournalLevelBit(level)))                                         \
            languageLog->LogFunc(level, __VA_ARGS__);                                                                  \
    } while (0)
