/*
 * Keeps the key and plane that the compensation kinds share, and turns a method value into its
 * text. Reading and writing are left to the derived kinds, which reach the connection through the
 * base and override Log to add their own detail.
 */
#include "vqdll/plantdata/prebaldb/CompensationTableEntry.h"

#include "vqdll/plantdata/prebaldb/internal/PreBalLog.h"

namespace PreBalDB {

CCompensationTableEntry::CCompensationTableEntry(CDirectSQL& db, CompensationMethod method,
                                                 const std::string& machineName, const std::string& processName)
    : m_DB(db), m_CompensationMethod(method), m_MachineName(machineName), m_ProcessName(processName)
{
}

CCompensationTableEntry::~CCompensationTableEntry() = default;

const char* CCompensationTableEntry::CompensationMethodToString(CompensationMethod method)
{
    switch (method) {
    case eWeightCompensation:
        return "WeightCompensation";
    case eScrewCompensation:
        return "ScrewCompensation";
    case eDrillCompensation:
        return "DrillCompensation";
    case eUnknownCompensation:
        break;
    }
    // Reached both for eUnknownCompensation and for a number outside the enumeration, so the
    // result is never null.
    return "UnknownCompensation";
}

void CCompensationTableEntry::Log() const
{
    PLANTDATA_LOG(PLANTDATA_LEVEL_DATABASEDETAIL, "Plane: %d", static_cast<int>(m_Plane));
}

}  // namespace PreBalDB
