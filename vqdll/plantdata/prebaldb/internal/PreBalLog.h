// Logging and checks of the pre-balancing classes: everything goes through the library's
// "Plantdata" component (PLANTDATA_LOG). Detail lines use its level bit 0x10000
// "DatabaseDetail" (PLANTDATA_LEVEL_DATABASEDETAIL), in blocks of that level; a check names
// "FALSE" and shows its text in the "Error" box (the project's internal check). Used on the
// caller's thread; owns nothing.
#pragma once

#include "vqdll/plantdata/PlantdataLog.h"
#include "vqlib/vqbas/BaseLog.h"

#define PREBAL_BLOCK_START()                                                                                           \
    do {                                                                                                               \
        if (LOG_IS_ON(g_pLogPlantdata, PLANTDATA_LEVEL_DATABASEDETAIL))                                                \
            g_pLogPlantdata->LogStartBlock(PLANTDATA_LEVEL_DATABASEDETAIL);                                            \
    } while (0)

#define PREBAL_BLOCK_END()                                                                                             \
    do {                                                                                                               \
        if (LOG_IS_ON(g_pLogPlantdata, PLANTDATA_LEVEL_DATABASEDETAIL))                                                \
            g_pLogPlantdata->LogEndBlock(PLANTDATA_LEVEL_DATABASEDETAIL);                                              \
    } while (0)

// A branch that must not be reached, or a state that must not be: logged as the check "FALSE"
// with the message, shown in the "Error" box; the caller goes on as documented.
#define PREBAL_CHECK_FALSE(message)                                                                                    \
    ::Base::ReportFailedCheck(g_pLogPlantdata, __FILE__, static_cast<DWORD>(__LINE__), __func__, "FALSE", nullptr,     \
                              true, "%s", message)
