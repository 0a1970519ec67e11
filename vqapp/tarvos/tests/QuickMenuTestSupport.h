// The Harrier quick-menu table of the system database, as the Harrier pages make it: the series
// start-up tests store quick menus where no page has run yet. Test thread; nothing owned.
#pragma once

#include "vqdll/plantdata/DirectSQL.h"

namespace kvtest {

// Makes table QuickMenu where it is missing (an existing one stays as it is).
inline void CreateQuickMenuTable(CDirectSQL& sql)
{
    sql.ExecuteSQLStatement("CREATE TABLE QuickMenu (ModuleID INT, ModuleType VARCHAR(20), [Set] INT, "
                            "Data VARCHAR(255), PRIMARY KEY (ModuleID, ModuleType, [Set]));",
                            0);
}

}  // namespace kvtest
