// PreBalDB::CTwoPlaneBalancingTableEntry: two-plane balancing, one row of table
// TwoPlaneBalancing (4 x 4 InvA, a 2 x 1 unbalance vector per plane) and the compensations of
// plane 1 and plane 2, which it owns. Owned by the configuration; user-interface thread.
#pragma once

#include "vqdll/plantdata/prebaldb/PlaneBalancingTableEntry.h"
#include "vqdll/plantdata/prebaldb/ScrewCompensationTableEntry.h"
#include "vqdll/plantdata/prebaldb/WeightCompensationTableEntry.h"

#include <memory>

namespace PreBalDB {

class PLANTDATA_API CTwoPlaneBalancingTableEntry : public CPlaneBalancingTableEntry {
public:
    CTwoPlaneBalancingTableEntry(CDirectSQL& db, const std::string& machineName, const std::string& processName);
    ~CTwoPlaneBalancingTableEntry() override;

    // As in the single-plane kind; a new plane-1 entry gets the plane ePlane1, a new plane-2
    // entry ePlane2.
    CWeightCompensationTableEntry& CreatePlane1WeightCompensationTableEntry();
    CScrewCompensationTableEntry& CreatePlane1ScrewCompensationTableEntry();
    CWeightCompensationTableEntry& CreatePlane2WeightCompensationTableEntry();
    CScrewCompensationTableEntry& CreatePlane2ScrewCompensationTableEntry();
    const CWeightCompensationTableEntry* GetPlane1WeightCompensationTableEntry() const;
    const CScrewCompensationTableEntry* GetPlane1ScrewCompensationTableEntry() const;
    const CWeightCompensationTableEntry* GetPlane2WeightCompensationTableEntry() const;
    const CScrewCompensationTableEntry* GetPlane2ScrewCompensationTableEntry() const;
    int DeletePlane1CompensationTableEntry();
    int DeletePlane2CompensationTableEntry();
    CCompensationTableEntry::CompensationMethod GetPlane1UsedCompensationMethod() const;
    CCompensationTableEntry::CompensationMethod GetPlane2UsedCompensationMethod() const;

    BYTE GetPlane1SensorAdaption() const { return m_Plane1SensorAdaption; }
    void SetPlane1SensorAdaption(BYTE adaption) { m_Plane1SensorAdaption = adaption; }
    BYTE GetPlane2SensorAdaption() const { return m_Plane2SensorAdaption; }
    void SetPlane2SensorAdaption(BYTE adaption) { m_Plane2SensorAdaption = adaption; }

    const math::matrix<double>& GetInvA() const { return m_InvA; }
    void SetInvA(const math::matrix<double>& invA) { m_InvA = invA; }
    const math::matrix<double>& GetUAPlane1() const { return m_UAPlane1; }
    void SetUAPlane1(const math::matrix<double>& ua) { m_UAPlane1 = ua; }
    const math::matrix<double>& GetUAPlane2() const { return m_UAPlane2; }
    void SetUAPlane2(const math::matrix<double>& ua) { m_UAPlane2 = ua; }
    // Both plane vectors as one 4 x 1 vector (rows 0-1 plane 1, rows 2-3 plane 2); throws
    // math::matrix_error when a plane vector is smaller than 2 x 1.
    math::matrix<double> GetUA() const;
    // Splits a 4 x 1 vector into the plane vectors, element by element; throws
    // math::matrix_error at the first element missing (those copied before stay).
    void SetUA(const math::matrix<double>& ua);

    void Log() const override;

protected:
    friend class CPreBalBaseTableEntry;
    void SetProcessName(const std::string& processName) override;
    int Read() override;
    int Write() override;

private:
    template <typename Entry>
    Entry& CreateCompensation(std::unique_ptr<CCompensationTableEntry>& slot, AffectedPlane plane);

    std::unique_ptr<CCompensationTableEntry> m_pPlane1Compensation;  // null: none; its plane is ePlane1
    std::unique_ptr<CCompensationTableEntry> m_pPlane2Compensation;  // null: none; its plane is ePlane2
    BYTE m_Plane1SensorAdaption = 255;
    BYTE m_Plane2SensorAdaption = 255;
    math::matrix<double> m_InvA{4, 4};
    math::matrix<double> m_UAPlane1{2, 1};
    math::matrix<double> m_UAPlane2{2, 1};
};

}  // namespace PreBalDB
