// PreBalDB::CScrewCompensationTableEntry: compensation with screws in a circle of holes, one row
// of table ScrewCompensation, naming the screw table whose screws may be used. Owned by a plane
// configuration; user-interface thread.
#pragma once

#include "vqdll/plantdata/prebaldb/CompensationTableEntry.h"
#include "vqdll/plantdata/prebaldb/ScrewTableEntry.h"

namespace PreBalDB {

class PLANTDATA_API CScrewCompensationTableEntry : public CCompensationTableEntry {
public:
    CScrewCompensationTableEntry(CDirectSQL& db, const std::string& machineName, const std::string& processName);
    ~CScrewCompensationTableEntry() override;

    const std::string& GetScrewTableName() const { return m_ScrewTableName; }
    void SetScrewTableName(const std::string& name) { m_ScrewTableName = name; }
    UINT GetNumberOfHoles() const { return m_NumberOfHoles; }
    void SetNumberOfHoles(UINT holes) { m_NumberOfHoles = holes; }
    const double& GetRadius() const { return m_Radius; }
    void SetRadius(const double& radius) { m_Radius = radius; }
    BYTE GetNumberOfScrews() const { return m_NumberOfScrews; }
    void SetNumberOfScrews(BYTE screws) { m_NumberOfScrews = screws; }
    Direction GetScalingDirection() const { return m_ScalingDirection; }
    void SetScalingDirection(Direction direction) { m_ScalingDirection = direction; }
    const double& GetReferenceWeight() const { return m_ReferenceWeight; }
    void SetReferenceWeight(const double& weight) { m_ReferenceWeight = weight; }

    // The screws of the named screw table, by ascending weight; empty when it has no rows or
    // the statement fails.
    CScrewArray GetScrewTable() const;

    void Log() const override;

protected:
    friend class CSinglePlaneBalancingTableEntry;
    friend class CTwoPlaneBalancingTableEntry;
    int Read() override;
    int Write() override;

private:
    std::string m_ScrewTableName = "undefined";
    UINT m_NumberOfHoles = 12;
    double m_Radius = 1.0;               // radius of the hole circle
    BYTE m_NumberOfScrews = 2;           // screws per correction
    Direction m_ScalingDirection = eCW;  // direction in which the holes are counted
    double m_ReferenceWeight = 0.0;      // in the unit of the screw weights
};

}  // namespace PreBalDB
