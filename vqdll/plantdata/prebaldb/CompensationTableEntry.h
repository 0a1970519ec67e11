// PreBalDB::CCompensationTableEntry: how the correction of one balanced plane is applied, one
// row of table WeightCompensation or ScrewCompensation keyed by machine name, process name and
// plane. Abstract; the plane configurations create, own and delete its kinds. Used on the owner's
// user-interface thread; works on a connection it does not own.
#pragma once

#include "vqdll/plantdata/PlantdataExport.h"
#include "vqdll/plantdata/prebaldb/TypeBase.h"

#include <string>

class CDirectSQL;

namespace PreBalDB {

class CSinglePlaneBalancingTableEntry;
class CTwoPlaneBalancingTableEntry;

class PLANTDATA_API CCompensationTableEntry : public CTypeBase {
public:
    enum CompensationMethod : int {
        eWeightCompensation = 0,
        eScrewCompensation = 1,
        eDrillCompensation = 2,
        eUnknownCompensation = 255  // what a plane configuration reports without a compensation
    };

    CCompensationTableEntry(CDirectSQL& db, CompensationMethod method, const std::string& machineName,
                            const std::string& processName);
    virtual ~CCompensationTableEntry();
    CCompensationTableEntry(const CCompensationTableEntry&) = delete;
    CCompensationTableEntry& operator=(const CCompensationTableEntry&) = delete;

    CompensationMethod GetCompensationMethod() const { return m_CompensationMethod; }
    const std::string& GetMachineName() const { return m_MachineName; }
    const std::string& GetProcessName() const { return m_ProcessName; }
    AffectedPlane GetPlane() const { return m_Plane; }
    void SetPlane(AffectedPlane plane) { m_Plane = plane; }

    // "WeightCompensation", "ScrewCompensation", "DrillCompensation", else "UnknownCompensation".
    static const char* CompensationMethodToString(CompensationMethod method);

    // Detail lines ("Plane: %d") on "Plantdata".
    virtual void Log() const;

protected:
    friend class CSinglePlaneBalancingTableEntry;
    friend class CTwoPlaneBalancingTableEntry;

    CDirectSQL& GetDirectSQL() const { return m_DB; }
    void SetProcessName(const std::string& processName) { m_ProcessName = processName; }

    // Reserved to the plane configurations: 1 on success, 0 on failure. Write inserts only.
    virtual int Read() = 0;
    virtual int Write() = 0;

private:
    CDirectSQL& m_DB;
    CompensationMethod m_CompensationMethod;
    std::string m_MachineName;
    std::string m_ProcessName;
    AffectedPlane m_Plane = eUnknownPlane;
};

}  // namespace PreBalDB
