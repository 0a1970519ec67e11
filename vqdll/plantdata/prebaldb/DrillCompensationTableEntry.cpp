/*
 * Gives the drilling kind a body for the pure virtual Read and Write of its base, so the class is
 * concrete, though its constructor and operations just raise a check.
 */
#include "vqdll/plantdata/prebaldb/DrillCompensationTableEntry.h"

#include "vqdll/plantdata/prebaldb/internal/PreBalLog.h"

namespace PreBalDB {

CDrillCompensationTableEntry::CDrillCompensationTableEntry(CDirectSQL& db, const std::string& machineName,
                                                           const std::string& processName)
    : CCompensationTableEntry(db, eDrillCompensation, machineName, processName)
{
    PREBAL_CHECK_FALSE("not implemented");
}

CDrillCompensationTableEntry::~CDrillCompensationTableEntry() = default;

void CDrillCompensationTableEntry::Log() const
{
    PREBAL_CHECK_FALSE("not implemented");
}

int CDrillCompensationTableEntry::Read()
{
    PREBAL_CHECK_FALSE("not implemented");
    // 0 is the base's failure value, so a caller that continues past the check does not take the
    // entry as read.
    return 0;
}

int CDrillCompensationTableEntry::Write()
{
    PREBAL_CHECK_FALSE("not implemented");
    return 0;
}

}  // namespace PreBalDB
