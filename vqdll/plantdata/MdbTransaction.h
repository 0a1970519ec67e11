// CMdbTransaction: the transaction of the machine database connection (MDB_BeginTransaction) for
// the length of a scope: begun by the constructor, stored by Commit, taken back by the destructor
// unless committed. Within a running one it is an inner level. Threads: the thread that made it.
#pragma once

#include "vqdll/plantdata/MdbViews.h"

class CMdbTransaction {
public:
    CMdbTransaction() : m_active(MDB_BeginTransaction() != 0) {}
    ~CMdbTransaction()
    {
        if (m_active)
            MDB_RollbackTransaction();
    }
    CMdbTransaction(const CMdbTransaction&) = delete;
    CMdbTransaction& operator=(const CMdbTransaction&) = delete;

    // False when the transaction could not be begun (connection not open or refused).
    bool IsActive() const { return m_active; }
    // True when the changes are stored; false when not begun, ended already, or the commit
    // failed (then the changes are taken back).
    bool Commit()
    {
        if (!m_active)
            return false;
        m_active = false;
        return MDB_CommitTransaction() != 0;
    }

private:
    bool m_active = false;  // begun and neither committed nor taken back
};
