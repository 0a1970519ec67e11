/*
 * Reads, inserts and logs the scaling direction of a weight compensation, found by machine,
 * process and plane. The owning plane configuration creates the entry and sets its plane before it
 * calls Read, because the plane is part of the condition. Read and Write return 0 on failure.
 */
#include "vqdll/plantdata/prebaldb/WeightCompensationTableEntry.h"

#include "vqdll/plantdata/prebaldb/internal/PreBalLog.h"
#include "vqdll/plantdata/prebaldb/internal/PreBalSql.h"

namespace PreBalDB {

using internal::Format;

CWeightCompensationTableEntry::CWeightCompensationTableEntry(CDirectSQL& db, const std::string& machineName,
                                                             const std::string& processName)
    : CCompensationTableEntry(db, eWeightCompensation, machineName, processName)
{
}

CWeightCompensationTableEntry::~CWeightCompensationTableEntry() = default;

int CWeightCompensationTableEntry::Read()
{
    // The plane goes into the text as a number, while the two names are bound to the question
    // marks in this order. For ePlane2 the condition ends in Plane=1.
    const std::string sql =
        Format("\t\t\tSELECT ScalingDirection FROM WeightCompensation \t\t\tWHERE MachineName=? AND "
               "ProcessName=? AND Plane=%d;",
               static_cast<int>(GetPlane()));
    if (!internal::Query(GetDirectSQL(), sql, {GetMachineName(), GetProcessName()}))
        return 0;
    // GetCol fills an int, which is then converted to the enumeration; when the query fails, the
    // earlier direction stays.
    int direction = static_cast<int>(m_ScalingDirection);
    GetDirectSQL().GetCol(1, direction);
    m_ScalingDirection = static_cast<Direction>(direction);
    return 1;
}

int CWeightCompensationTableEntry::Write()
{
    const std::string sql = Format("\t\t\tINSERT INTO WeightCompensation (MachineName, ProcessName, Plane, "
                                   "ScalingDirection) \t\t\tVALUES(?, ?, %d, %d);",
                                   static_cast<int>(GetPlane()), static_cast<int>(m_ScalingDirection));
    return internal::Insert(GetDirectSQL(), sql, {GetMachineName(), GetProcessName()});
}

void CWeightCompensationTableEntry::Log() const
{
    PLANTDATA_LOG(PLANTDATA_LEVEL_DATABASEDETAIL, "WeightCompensationTableEntry");
    PREBAL_BLOCK_START();
    CCompensationTableEntry::Log();
    PLANTDATA_LOG(PLANTDATA_LEVEL_DATABASEDETAIL, "ScalingDirection: %s", DirectionToString(m_ScalingDirection));
    PREBAL_BLOCK_END();
}

}  // namespace PreBalDB
