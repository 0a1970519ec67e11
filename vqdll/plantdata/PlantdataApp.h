// CPlantdataApp: the machine database library's application object, one per library copy,
// created when the library loads and destroyed when it unloads. It holds the connection that
// MDB_Open opens and the state of a running view walk. g_strMdbDataSource names the data source
// of the last successful MDB_Open ("Cockpit_SysConfig" until then); the OPC connection records
// open the same source. Used on the control's user-interface thread only.
#pragma once

#include "platform/core/CString.h"
#include "vqdll/plantdata/DirectSQL.h"

#include <memory>

class CPlantdataApp {
public:
    CPlantdataApp() = default;
    ~CPlantdataApp() = default;
    CPlantdataApp(const CPlantdataApp&) = delete;
    CPlantdataApp& operator=(const CPlantdataApp&) = delete;

    std::unique_ptr<CDirectSQL> m_pDirectSQL;  // opened by MDB_Open; none while closed
    int m_bViewQueryOpen = 0;                  // 1 while MDB_GetView walks its rows
};

CPlantdataApp& GetPlantdataApp();

extern CString g_strMdbDataSource;
