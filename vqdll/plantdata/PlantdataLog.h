// The two log components of the machine database library: "DirectSQL" for the SQL layer (the
// connection, the driver selection and the statements) and "Plantdata" for the pre-balancing
// tables, with its own level "DatabaseDetail". Both are static objects of PlantdataLog.cpp,
// created when the library loads and destroyed when it unloads; the pointers are null outside
// that time, and every log call tests them first. Callable from any thread.
#pragma once

#include "vqdll/journal/LogMacros.h"

extern CLogComponent* g_pLogDirectSQL;  // "DirectSQL"
extern CLogComponent* g_pLogPlantdata;  // "Plantdata"

// Level of the "Plantdata" component for details of the database entries.
#define PLANTDATA_LEVEL_DATABASEDETAIL LOG_LEVEL_ARGS(0x00010000u, "DatabaseDetail")

// Log through "DirectSQL" or "Plantdata" when the component exists and its mask lets the level
// through; a level that is off formats nothing: DIRECTSQL_LOG(LOGLEVEL_INFO, "text %d", 1).
#define DIRECTSQL_LOG(level, ...)                                                                                      \
    do {                                                                                                               \
        CLogComponent* const plantdataLog = g_pLogDirectSQL;                                                           \
        if (plantdataLog && (plantdataLog->GetLevel() & JournalLevelBit(level)))                                       \
            plantdataLog->Log(level, __VA_ARGS__);                                                                     \
    } while (0)

#define DIRECTSQL_LOGFUNC(level, ...)                                                                                  \
    do {                                                                                                               \
        CLogComponent* const plantdataLog = g_pLogDirectSQL;                                                           \
        if (plantdataLog && (plantdataLog->GetLevel() & JournalLevelBit(level)))                                       \
            plantdataLog->LogFunc(level, __VA_ARGS__);                                                                 \
    } while (0)

#define PLANTDATA_LOG(level, ...)                                                                                      \
    do {                                                                                                               \
        CLogComponent* const plantdataLog = g_pLogPlantdata;                                                           \
        if (plantdataLog && (plantdataLog->GetLevel() & JournalLevelBit(level)))                                       \
            plantdataLog->Log(level, __VA_ARGS__);                                                                     \
    } while (0)

#define PLANTDATA_LOGFUNC(level, ...)                                                                                  \
    do {                                                                                                               \
        CLogComponent* const plantdataLog = g_pLogPlantdata;                                                           \
        if (plantdataLog && (plantdataLog->GetLevel() & JournalLevelBit(level)))                                       \
            plantdataLog->LogFunc(level, __VA_ARGS__);                                                                 \
    } while (0)
