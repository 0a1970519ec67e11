// The machine database of the part tests, opened without a control.
#include "PartsTestSupport.h"

#include "vqapp/tarvos/SysConfigDb.h"
#include "vqdll/plantdata/MdbViews.h"

#include <gtest/gtest.h>

namespace kvtest {

CMachineDatabase::CMachineDatabase()
{
    int answer = -1;
    EXPECT_TRUE(tryOpenSysConfigDb([&answer](const char* dataSource) { return answer = MDB_Open(dataSource); }));
    m_opened = answer == 0;  // -2: open already, by whoever closes it
}

CMachineDatabase::~CMachineDatabase()
{
    if (m_opened && CTarvosInstanceCounter::Count() == 0)
        MDB_Close(kSysConfigDataSource);
}

}  // namespace kvtest
