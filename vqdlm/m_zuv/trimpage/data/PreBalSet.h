// CPreBalSet: the pre-balancing data sets of one machine as the balancer pre-balancing page
// sees them: one set in memory as an editable record of typed parameters (CPreBalSetData), the
// names of the stored sets that fit the modules' sensor adaptation, the stored screw tables and
// the selected screw, and the procedure's last compensation results. Reads and writes go
// through the machine database's pre-balancing classes, which bind every name as a parameter.
// UI thread; owned by the page window, it owns its database object.
#pragma once

#include "platform/core/CString.h"
#include "platform/matrix/Matrix.h"
#include "vqdll/plantdata/StringArray.h"
#include "vqdll/plantdata/prebaldb/PreBalDatabase.h"
#include "vqlib/vqgui/gridctrl/Parameter.h"

#include <cstdint>
#include <memory>
#include <string>

class CWnd;

namespace Trimpage {

class CPreBalSetData {
public:
    CPreBalSetData();

    CString m_strSlaveId;
    CString m_strName;
    CString m_strCalibDate;
    CString m_strCalibTime;
    uint32_t m_nMode = 0;  // 0 one plane, 1 two planes
    CString m_strScrewTable;
    PreBalDB::CScrewTableEntry* m_pScrewTable = nullptr;
    CByteParameter m_Calibrated{0, 1, 0};
    CDWordParameter m_CalibratedRPM{0, 100000, 0};
    CDWordParameter m_RPMTolerance{1, 100, 0};
    CByteParameter m_TargetUnbalance{1, 100, 1};
    CDWordParameter m_ScalingDir1{0, 1, 0};
    CDWordParameter m_ScalingDir2{0, 1, 0};
    CDWordParameter m_RotationDir{0, 1, 0};
    CByteParameter m_SensorAdaptation1{0, 7, 0};
    CByteParameter m_SensorAdaptation2{0, 7, 0};
    CDWordParameter m_CompMethod1{0, 1, 1};
    CDWordParameter m_CompMethod2{0, 1, 1};
    math::matrix<double> m_InvA{2, 2};
    math::matrix<double> m_StoredUA{2, 1};
    CDWordParameter m_Radius1{0, 10000, 100};
    CDWordParameter m_Holes1{0, 128, 12};
    CDWordParameter m_Screws1{2, 3, 2};
    CDWordParameter m_Radius2{0, 10000, 100};
    CDWordParameter m_Holes2{0, 128, 12};
    CDWordParameter m_Screws2{2, 3, 2};
    double m_ReferenceWeight = 0.0;
};

class CPreBalSet {
public:
    explicit CPreBalSet(CWnd* owner);
    virtual ~CPreBalSet();
    CPreBalSet(const CPreBalSet&) = delete;
    CPreBalSet& operator=(const CPreBalSet&) = delete;

    void SetUnits();
    int Open(const CString& machine, bool twoPlanes, uint8_t sensorAdaptation1, uint8_t sensorAdaptation2);
    int CloseDatabase();
    bool IsOpen() const { return m_pDB != nullptr; }

    // --- Sets ------------------------------------------------------------------------------
    void LoadSet(const CString& name);
    void ReloadSet() { LoadSet(m_Data.m_strName); }
    bool Contains(const CString& name) const;
    int Save();
    // 0, or 0xFFFF when the name is already listed.
    int SaveNew();
    // Into the listed set of that name (its own configuration), or a new set.
    uint16_t SaveAs(const CString& name);
    void MarkCalibrated();
    void MarkCalibratedNow();
    int16_t PDB_GetAllSetNamesForAMachineNameWithCurrentSensorAdaptation(uint8_t sensorAdaptation1,
                                                                         uint8_t sensorAdaptation2);
    CString NextSetName(const CString& name) const;
    CString PreviousSetName(const CString& name) const;
    void SelectNextSet(const CString& name);
    void SelectPreviousSet(const CString& name);
    CString GetSetName() const { return m_Data.m_strName; }
    void SetSlaveId(const CString& id) { m_Data.m_strSlaveId = id; }
    const Base::CStringArray& GetSetNames() const { return m_SetNames; }

    // --- Values of the procedure -----------------------------------------------------------
    uint32_t GetCalibratedRPM() const { return m_Data.m_CalibratedRPM.GetValue(); }
    int SetCalibratedRPM(uint32_t rpm);
    uint32_t GetRPMTolerance() const { return m_Data.m_RPMTolerance.GetValue(); }
    uint8_t GetTargetUnbalance() const { return m_Data.m_TargetUnbalance.GetValue(); }
    void GetUA(math::matrix<double>& out) const { out = m_Data.m_StoredUA; }
    void SetUA(const math::matrix<double>& ua) { m_Data.m_StoredUA = ua; }
    void GetInvA(math::matrix<double>& out) const { out = m_Data.m_InvA; }
    void SetInvA(const math::matrix<double>& invA) { m_Data.m_InvA = invA; }
    void GetWeightPositions(math::matrix<int>& out) const { out = m_WeightPositions; }
    void SetWeightPositions(const math::matrix<int>& positions) { m_WeightPositions = positions; }
    void SetScrewResults(const math::matrix<double>& first, const math::matrix<double>& second);
    void GetScrewResults(math::matrix<double>& first, math::matrix<double>& second) const;

    // --- Screw tables and screws -----------------------------------------------------------
    CString GetScrewTableName() const { return m_Data.m_strScrewTable; }
    int GetScrewTableCount() const { return static_cast<int>(m_ScrewTableNames.GetSize()) - 1; }
    const Base::CStringArray& GetScrewTableNames() const { return m_ScrewTableNames; }
    bool SelectScrewTable(const CString& name);
    CString NextScrewTableName(const CString& name) const;
    CString PreviousScrewTableName(const CString& name) const;
    void GetScrewWeightTexts(CStringList& texts) const;
    void GetScrewWeights(math::matrix<double>& weights) const;
    bool AddScrewTable(const CString& name, const CStringList& weightTexts);
    int FindScrew(double weight) const;
    CString NextScrew();
    CString PreviousScrew();
    CString GetScrewWeightText() const;
    double GetScrewWeight() const;
    double GetScrewWeightChecked() const;
    double TakeScrewWeight();
    int GetScrewIndex() const { return m_nScrewIndex; }

    CWnd* GetOwnerWindow() const { return m_pOwner; }
    CPreBalSetData& Data() { return m_Data; }
    const CPreBalSetData& Data() const { return m_Data; }

private:
    void LoadData();
    int StoreData();
    void ReadSelectedScrewTable(const std::string& name);
    int ScrewCount() const;
    int MiddleScrew() const { return ScrewCount() / 2; }
    void SelectScrewAfterLoad();

    std::unique_ptr<PreBalDB::CPreBalDatabase> m_pDB;
    PreBalDB::CPreBalBaseTableEntry* m_pConfig = nullptr;
    CString m_strMachine;
    CPreBalSetData m_Data;
    Base::CStringArray m_SetNames;
    Base::CStringArray m_ScrewTableNames;
    int32_t m_nScrewIndex = -1;
    math::matrix<int> m_WeightPositions{4, 1};
    math::matrix<double> m_ScrewResult1;
    math::matrix<double> m_ScrewResult2;
    CWnd* m_pOwner;
};

}  // namespace Trimpage
