// CPlantdataApp: the machine database library's application object, one per library copy,
// created when the library loads and destroyed when it unloads. It holds the connection that
// MDB_Open opens and the state of a running view walk. g_strMdbDataSource names the data source
// of the last successful MDB_Open ("Cockpit_SysConfig" until then); the OPC connection records
// open the same source. Used on the control's user-interface thread only.
#pragma once

#include "platform/core/CString.h"
#include "vqdll/plantdata/DirectSQL.h"
#include "vqdll/plantdata/MdbViews.h"

#include <memory>
#include <vector>

class CPlantdataApp {
public:
    // Records freed by MDB_FreeMemory that are kept for the next chains, at most this many.
    static constexpr size_t kKeptViewRecords = 4096;

    CPlantdataApp() = default;
    ~CPlantdataApp();
    CPlantdataApp(const CPlantdataApp&) = delete;
    CPlantdataApp& operator=(const CPlantdataApp&) = delete;

    std::unique_ptr<CDirectSQL> m_pDirectSQL;  // opened by MDB_Open; none while closed
    int m_bViewQueryOpen = 0;                  // 1 while MDB_GetView walks its rows
    std::vector<_DLLView_*> m_freeViews;       // owned records for reuse behind the next heads

    // A zeroed record for a chain (reused when one is kept) and the return of one.
    _DLLView_* NewViewRecord();
    void FreeViewRecord(_DLLView_* record);
};

CPlantdataApp& GetPlantdataApp();

extern CString g_strMdbDataSource;
