// CPlantdataApp: the machine database library's application object, one per library copy,
// created when the library loads and destroyed when it unloads. It holds the connection that
// MDB_Open opens, the state of a running view walk and the thread of a running MDB_BeginTransaction. g_strMdbDataSource names the data source
// of the last successful MDB_Open ("Cockpit_SysConfig" until then); the OPC connection records
// open the same source. Used on the control's user-interface thread only.
#pragma once

#include "platform/core/CString.h"
#include "vqdll/plantdata/DirectSQL.h"
#include "vqdll/plantdata/MdbViews.h"

#include <memory>
#include <thread>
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
    // The thread that runs the transaction of MDB_BeginTransaction; none outside one.
    std::thread::id m_transactionThread;

    // The connection of MDB_Open when the calling thread runs a transaction begun with
    // MDB_BeginTransaction on it, else null: the OPC connection records are changed over it then,
    // so that they are stored or taken back with the rest.
    CDirectSQL* TransactionOfThisThread() const;

    // A zeroed record for a chain (reused when one is kept) and the return of one.
    _DLLView_* NewViewRecord();
    void FreeViewRecord(_DLLView_* record);
};

CPlantdataApp& GetPlantdataApp();

extern CString g_strMdbDataSource;
