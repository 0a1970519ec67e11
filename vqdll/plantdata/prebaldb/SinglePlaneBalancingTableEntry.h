// PreBalDB::CSinglePlaneBalancingTableEntry: single-plane balancing, one row of table
// SinglePlaneBalancing (2 x 2 InvA, 2 x 1 UA) and the compensation of the balanced plane, which it
// owns. Owned by the configuration; user-interface thread.
#pragma once

#include "vqdll/plantdata/prebaldb/PlaneBalancingTableEntry.h"
#include "vqdll/plantdata/prebaldb/ScrewCompensationTableEntry.h"
#include "vqdll/plantdata/prebaldb/WeightCompensationTableEntry.h"

#include <memory>

namespace PreBalDB {

class PLANTDATA_API CSinglePlaneBalancingTableEntry : public CPlaneBalancingTableEntry {
public:
    CSinglePlaneBalancingTableEntry(CDirectSQL& db, const std::string& machineName, const std::string& processName);
    ~CSinglePlaneBalancingTableEntry() override;

    // The held compensation of that kind, made when needed: one of the other kind is deleted
    // first; a new one carries the configuration's names and the plane eUnknownPlane.
    CWeightCompensationTableEntry& CreateWeightCompensationTableEntry();
    CScrewCompensationTableEntry& CreateScrewCompensationTableEntry();
    // The held compensation when it is of that kind, else null.
    const CWeightCompensationTableEntry* GetWeightCompensationTableEntry() const;
    const CScrewCompensationTableEntry* GetScrewCompensationTableEntry() const;
    // 1 when a compensation was held and deleted, else 0.
    int DeleteCompensationTableEntry();
    // The kind of the held compensation; eUnknownCompensation (255) when none.
    CCompensationTableEntry::CompensationMethod GetUsedCompensationMethod() const;

    BYTE GetSensorAdaption() const { return m_SensorAdaption; }
    void SetSensorAdaption(BYTE adaption) { m_SensorAdaption = adaption; }
    const math::matrix<double>& GetInvA() const { return m_InvA; }
    const math::matrix<double>& GetUA() const { return m_UA; }
    void SetInvA(const math::matrix<double>& invA) { m_InvA = invA; }
    void SetUA(const math::matrix<double>& ua) { m_UA = ua; }

    void Log() const override;

protected:
    friend class CPreBalBaseTableEntry;
    void SetProcessName(const std::string& processName) override;
    int Read() override;
    int Write() override;

private:
    std::unique_ptr<CCompensationTableEntry> m_pCompensation;  // null: none
    BYTE m_SensorAdaption = 255;
    math::matrix<double> m_InvA{2, 2};
    math::matrix<double> m_UA{2, 1};
};

}  // namespace PreBalDB
