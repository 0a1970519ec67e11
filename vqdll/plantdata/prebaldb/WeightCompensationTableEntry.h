// PreBalDB::CWeightCompensationTableEntry: compensation with balancing weights, one row of table
// WeightCompensation. Owned by a plane configuration; user-interface thread.
#pragma once

#include "vqdll/plantdata/prebaldb/CompensationTableEntry.h"

namespace PreBalDB {

class PLANTDATA_API CWeightCompensationTableEntry : public CCompensationTableEntry {
public:
    CWeightCompensationTableEntry(CDirectSQL& db, const std::string& machineName, const std::string& processName);
    ~CWeightCompensationTableEntry() override;

    Direction GetScalingDirection() const { return m_ScalingDirection; }
    void SetScalingDirection(Direction direction) { m_ScalingDirection = direction; }

    void Log() const override;

protected:
    friend class CSinglePlaneBalancingTableEntry;
    friend class CTwoPlaneBalancingTableEntry;
    int Read() override;
    int Write() override;

private:
    Direction m_ScalingDirection = eCW;  // direction in which weight positions are counted
};

}  // namespace PreBalDB
