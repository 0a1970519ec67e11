/*
 * Keeps one balancing set of a machine in m_Data and moves it to and from the plant database. Open
 * must come first: it creates the database, lists the sets and screw tables, and loads the first
 * set or writes a default one. LoadData copies the current record into m_Data and StoreData copies
 * it back in memory; the save methods then write the database. m_pConfig and m_Data.m_pScrewTable
 * point to entries obtained from m_pDB, and m_nScrewIndex selects a screw in the current table,
 * with -1 for none.
 */
#include "vqdlm/m_zuv/trimpage/data/PreBalSet.h"

#include "platform/core/Time.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqdll/plantdata/prebaldb/ScrewCompensationTableEntry.h"
#include "vqdll/plantdata/prebaldb/SinglePlaneBalancingTableEntry.h"
#include "vqdll/plantdata/prebaldb/TwoPlaneBalancingTableEntry.h"
#include "vqdll/plantdata/prebaldb/WeightCompensationTableEntry.h"
#include "vqdlm/m_zuv/trimpage/math/TrimMathLog.h"

#include <cmath>
#include <limits>

namespace Trimpage {

namespace {

constexpr const char* kDefaultSet = "DefaultSet";

template <class T>
void AddTexts(CParameter<T>& p, std::initializer_list<const char*> ids)
{
    for (const char* id : ids)
        p.AddText(GetText(id));
}

// The range check works on the wide value, before the narrowing cast, which would wrap: for a
// uint8_t parameter 256 would turn into 0. Negative values are refused too.
template <class T, class V>
void Take(CParameter<T>& p, V value)
{
    // A value outside the parameter's range leaves the record as it was.
    if (static_cast<long long>(value) < 0 || static_cast<unsigned long long>(value) > std::numeric_limits<T>::max())
        return;
    p.SetValue(static_cast<T>(value));
}

// 1 means counter-clockwise and any other value clockwise, the same order as the direction texts
// "CW_TEXT", "CCW_TEXT".
PreBalDB::CTypeBase::Direction Dir(uint32_t value)
{
    return value == 1 ? PreBalDB::CTypeBase::eCCW : PreBalDB::CTypeBase::eCW;
}

std::string Std(const CString& s)
{
    return std::string(s.GetString());
}

}  // namespace

CPreBalSetData::CPreBalSetData()
{
    m_Calibrated.ResetLimits();
    m_CalibratedRPM.ResetLimits();
    m_RPMTolerance.ResetLimits();
    m_TargetUnbalance.ResetLimits();
    m_ScalingDir1.ResetLimits();
    m_ScalingDir2.ResetLimits();
    m_RotationDir.ResetLimits();
    m_SensorAdaptation1.ResetLimits();
    m_SensorAdaptation2.ResetLimits();
    m_CompMethod1.ResetLimits();
    m_CompMethod2.ResetLimits();
    m_Radius1.ResetLimits();
    m_Holes1.ResetLimits();
    m_Screws1.ResetLimits();
    m_Radius2.ResetLimits();
    m_Holes2.ResetLimits();
    m_Screws2.ResetLimits();
    AddTexts(m_Calibrated, {"NO", "YES"});
    for (auto* p : {&m_ScalingDir1, &m_ScalingDir2, &m_RotationDir})
        AddTexts(*p, {"CW_TEXT", "CCW_TEXT"});
    for (auto* p : {&m_SensorAdaptation1, &m_SensorAdaptation2})
        AddTexts(*p, {"DIV_BY_6_TEXT", "DIV_BY_3_TEXT", "DIV_BY_2_TEXT", "DIV_BY_1_TEXT", "FIVE_DIV_BY_6_TEXT",
                      "FIVE_DIV_BY_3_TEXT", "FIVE_DIV_BY_2_TEXT", "FIVE_DIV_BY_1_TEXT"});
    // The order of the texts matches the codes LoadData and StoreData test for: 0 is compensation
    // by weights, 1 by screws.
    for (auto* p : {&m_CompMethod1, &m_CompMethod2})
        AddTexts(*p, {"WEIGHT_COMP_TEXT", "SCREW_COMP_TEXT"});
}

CPreBalSet::CPreBalSet(CWnd* owner) : m_pOwner(owner)
{
    SetUnits();
}

CPreBalSet::~CPreBalSet() = default;

void CPreBalSet::SetUnits()
{
    const CString none("--");
    for (auto* p : {&m_Data.m_Calibrated, &m_Data.m_SensorAdaptation1, &m_Data.m_SensorAdaptation2})
        p->SetUnit(none);
    for (auto* p : {&m_Data.m_ScalingDir1, &m_Data.m_ScalingDir2, &m_Data.m_RotationDir, &m_Data.m_CompMethod1,
                    &m_Data.m_CompMethod2, &m_Data.m_Holes1, &m_Data.m_Holes2})
        p->SetUnit(none);
    m_Data.m_CalibratedRPM.SetUnit(GetText("PB_RPM_UNIT_TEXT"));
    m_Data.m_RPMTolerance.SetUnit(GetText("PB_RPM_UNIT_TEXT"));
    m_Data.m_TargetUnbalance.SetUnit(CString("um/s"));
    m_Data.m_Radius1.SetUnit(CString("mm"));
    m_Data.m_Radius2.SetUnit(CString("mm"));
}

int CPreBalSet::Open(const CString& machine, bool twoPlanes, uint8_t sensorAdaptation1, uint8_t sensorAdaptation2)
{
    m_strMachine = machine;
    m_pDB = std::make_unique<PreBalDB::CPreBalDatabase>(Std(machine));
    m_ScrewTableNames = m_pDB->GetScrewTableNames();
    // The entry for a new table has to stay last in the list, because SelectScrewTable recognizes
    // it by that position.
    m_ScrewTableNames.Add(GetText("PB_NEW_TEXT"));
    m_Data.m_nMode = twoPlanes ? 1 : 0;
    if (twoPlanes) {
        // With these sizes the matrices pass StoreData's test for 4 rows, so a default two-plane
        // set gets them stored.
        m_Data.m_InvA.SetSize(4, 4);
        m_Data.m_StoredUA.SetSize(4, 1);
        m_SetNames = m_pDB->GetProcessNames(PreBalDB::CPreBalDatabase::eModeTwoPlane, PreBalDB::CTypeBase::ePlane1,
                                            sensorAdaptation1, sensorAdaptation2);
    } else {
        m_SetNames = m_pDB->GetProcessNames(PreBalDB::CPreBalDatabase::eModePlane1, PreBalDB::CTypeBase::ePlane1,
                                            sensorAdaptation1, 255);
    }
    // Without a set for this mode and sensor adaptation, a default set is filled in and saved, so
    // a set is current either way when Open returns.
    if (m_SetNames.GetSize() == 0) {
        m_pConfig = &m_pDB->ReadConfiguration(kDefaultSet);
        m_Data.m_strName = kDefaultSet;
        m_Data.m_strCalibDate = "--";
        m_Data.m_strCalibTime = "--";
        m_Data.m_SensorAdaptation1.SetValue(sensorAdaptation1);
        m_Data.m_SensorAdaptation2.SetValue(sensorAdaptation2);
        m_Data.m_RPMTolerance.SetValue(10);
        // The list holds the entry for a new table in any case, so fewer than 2 names means that
        // no real table exists.
        if (m_ScrewTableNames.GetSize() < 2) {
            m_Data.m_strScrewTable.Empty();
            m_Data.m_pScrewTable = nullptr;
            m_nScrewIndex = -1;
        } else {
            m_Data.m_strScrewTable = m_ScrewTableNames.GetAt(0);
            ReadSelectedScrewTable(Std(m_Data.m_strScrewTable));
            m_nScrewIndex = MiddleScrew();
        }
        if (twoPlanes)
            m_pConfig->CreateTwoPlane();
        else
            m_pConfig->CreateSinglePlane();
        // SaveNew takes the name from m_strName and adds it to the still empty m_SetNames.
        SaveNew();
    } else {
        m_pConfig = &m_pDB->ReadConfiguration(Std(m_SetNames.GetAt(0)));
        m_Data.m_strName = m_SetNames.GetAt(0);
        LoadData();
    }
    return 1;
}

// Both raw pointers are cleared before the database they came from is destroyed. Returns 0 if no
// database was open, otherwise 1.
int CPreBalSet::CloseDatabase()
{
    if (!m_pDB)
        return 0;
    m_pConfig = nullptr;
    m_Data.m_pScrewTable = nullptr;
    m_pDB.reset();
    return 1;
}

void CPreBalSet::ReadSelectedScrewTable(const std::string& name)
{
    m_Data.m_pScrewTable = &m_pDB->ReadScrewTable(name);
}

// Gives 0 without a table, so loops and index checks based on this count do not reach a null table
// pointer.
int CPreBalSet::ScrewCount() const
{
    return m_Data.m_pScrewTable ? static_cast<int>(m_Data.m_pScrewTable->GetScrewArray().GetSize()) : 0;
}

void CPreBalSet::LoadSet(const CString& name)
{
    if (!m_pDB)
        return;
    m_pConfig = &m_pDB->ReadConfiguration(Std(name));
    m_Data.m_strName = name;
    LoadData();
}

// Fills m_Data from the record at m_pConfig and takes the mode from the record, not from what Open
// was given. m_Data is not cleared first: a field whose entry is absent or whose value Take
// refuses keeps its content.
void CPreBalSet::LoadData()
{
    if (!m_pConfig)
        return;
    CPreBalSetData& d = m_Data;
    d.m_nMode = static_cast<uint32_t>(m_pConfig->GetUsedBalancingMethod());
    const auto loadBase = [&] {
        Take(d.m_Calibrated, m_pConfig->IsCalibrated());
        Take(d.m_CalibratedRPM, m_pConfig->GetCalibratedRPM());
        Take(d.m_RPMTolerance, m_pConfig->GetRPMTolerance());
        Take(d.m_TargetUnbalance, m_pConfig->GetTargetUnbalance());
    };
    // Besides the plane 1 fields this reads the screw table named in the record, which FindScrew
    // needs afterwards.
    const auto loadScrewPlane1 = [&](const PreBalDB::CScrewCompensationTableEntry& screws) {
        d.m_strScrewTable = screws.GetScrewTableName().c_str();
        ReadSelectedScrewTable(screws.GetScrewTableName());
        Take(d.m_Holes1, screws.GetNumberOfHoles());
        // The record holds the radius as a double and the parameter a whole number, so the
        // fraction is cut off: 12.7 becomes 12.
        Take(d.m_Radius1, static_cast<long long>(screws.GetRadius()));
        Take(d.m_Screws1, screws.GetNumberOfScrews());
        Take(d.m_ScalingDir1, static_cast<int>(screws.GetScalingDirection()));
    };
    if (d.m_nMode == 1) {
        const PreBalDB::CTwoPlaneBalancingTableEntry* two = m_pConfig->GetTwoPlane();
        if (!two)
            return;
        Take(d.m_CompMethod1, static_cast<int>(two->GetPlane1UsedCompensationMethod()));
        Take(d.m_CompMethod2, static_cast<int>(two->GetPlane2UsedCompensationMethod()));
        d.m_strCalibTime = m_pConfig->GetCalibrationTime();
        d.m_strCalibDate = m_pConfig->GetCalibrationDate();
        loadBase();
        Take(d.m_RotationDir, static_cast<int>(two->GetRotationDirection()));
        // Plane 1's method decides for both planes, here as in StoreData.
        if (d.m_CompMethod1.GetValue() == 0) {
            if (const auto* w1 = two->GetPlane1WeightCompensationTableEntry())
                Take(d.m_ScalingDir1, static_cast<int>(w1->GetScalingDirection()));
            if (const auto* w2 = two->GetPlane2WeightCompensationTableEntry())
                Take(d.m_ScalingDir2, static_cast<int>(w2->GetScalingDirection()));
        } else {
            if (const auto* s1 = two->GetPlane1ScrewCompensationTableEntry())
                loadScrewPlane1(*s1);
            if (const auto* s2 = two->GetPlane2ScrewCompensationTableEntry()) {
                Take(d.m_Holes2, s2->GetNumberOfHoles());
                Take(d.m_Radius2, static_cast<long long>(s2->GetRadius()));
                Take(d.m_Screws2, s2->GetNumberOfScrews());
                Take(d.m_ScalingDir2, static_cast<int>(s2->GetScalingDirection()));
                // One table and one reference weight serve both planes. StoreData writes the same
                // two values to both entries, so the name is taken from plane 1 and the weight
                // from plane 2.
                d.m_ReferenceWeight = s2->GetReferenceWeight();
            }
            // Has to follow the loading of both the table and the weight; the result is -1 when no
            // screw has that weight.
            m_nScrewIndex = FindScrew(d.m_ReferenceWeight);
        }
        Take(d.m_SensorAdaptation1, two->GetPlane1SensorAdaption());
        Take(d.m_SensorAdaptation2, two->GetPlane2SensorAdaption());
        d.m_StoredUA = two->GetUA();
        d.m_InvA = two->GetInvA();
        return;
    }
    const PreBalDB::CSinglePlaneBalancingTableEntry* one = m_pConfig->GetSinglePlane();
    if (!one)
        return;
    Take(d.m_CompMethod1, static_cast<int>(one->GetUsedCompensationMethod()));
    Take(d.m_Calibrated, m_pConfig->IsCalibrated());
    // SaveNew stamps a time on a new set whether it is calibrated or not, so the flag decides if
    // the time is shown or "--".
    const bool calibrated = m_pConfig->IsCalibrated() != 0;
    d.m_strCalibTime = calibrated ? m_pConfig->GetCalibrationTime() : CString("--");
    d.m_strCalibDate = calibrated ? m_pConfig->GetCalibrationDate() : CString("--");
    loadBase();
    Take(d.m_RotationDir, static_cast<int>(one->GetRotationDirection()));
    if (d.m_CompMethod1.GetValue() == 0) {
        if (const auto* w = one->GetWeightCompensationTableEntry())
            Take(d.m_ScalingDir1, static_cast<int>(w->GetScalingDirection()));
    } else if (const auto* s = one->GetScrewCompensationTableEntry()) {
        loadScrewPlane1(*s);
        d.m_ReferenceWeight = s->GetReferenceWeight();
        m_nScrewIndex = FindScrew(d.m_ReferenceWeight);
    }
    Take(d.m_SensorAdaptation1, one->GetSensorAdaption());
    d.m_StoredUA = one->GetUA();
    d.m_InvA = one->GetInvA();
}

// Copies m_Data into the record in memory; writing the database is left to the caller. Returns -1
// without a record or for a mode other than 0 and 1, before anything is changed.
int CPreBalSet::StoreData()
{
    if (!m_pConfig)
        return -1;
    const CPreBalSetData& d = m_Data;
    if (d.m_nMode != 0 && d.m_nMode != 1)
        return -1;
    m_pConfig->SetIsCalibrated(d.m_Calibrated.GetValue());
    m_pConfig->SetCalibratedRPM(d.m_CalibratedRPM.GetValue());
    m_pConfig->SetRPMTolerance(d.m_RPMTolerance.GetValue());
    m_pConfig->SetTargetUnbalance(d.m_TargetUnbalance.GetValue());
    const bool screws = d.m_CompMethod1.GetValue() == 1;
    // Shared by both modes and both planes; table name and reference weight come from m_Data,
    // while holes, radius and direction are passed in for the plane.
    const auto fillScrews = [&](PreBalDB::CScrewCompensationTableEntry& entry, const CDWordParameter& holes,
                                const CDWordParameter& radius, const CDWordParameter& scaling) {
        entry.SetScrewTableName(Std(d.m_strScrewTable));
        entry.SetNumberOfHoles(holes.GetValue());
        entry.SetRadius(static_cast<double>(radius.GetValue()));
        entry.SetNumberOfScrews(2);
        entry.SetScalingDirection(Dir(scaling.GetValue()));
        entry.SetReferenceWeight(d.m_ReferenceWeight);
    };
    if (d.m_nMode == 0) {
        PreBalDB::CSinglePlaneBalancingTableEntry& one = m_pConfig->CreateSinglePlane();
        one.SetRotationDirection(Dir(d.m_RotationDir.GetValue()));
        one.SetProximitySwitchInput(PreBalDB::CTypeBase::ePlane1);
        if (screws) {
            PreBalDB::CScrewCompensationTableEntry& entry = one.CreateScrewCompensationTableEntry();
            fillScrews(entry, d.m_Holes1, d.m_Radius1, d.m_ScalingDir1);
            entry.SetPlane(PreBalDB::CTypeBase::ePlane1);
        } else {
            PreBalDB::CWeightCompensationTableEntry& entry = one.CreateWeightCompensationTableEntry();
            entry.SetScalingDirection(Dir(d.m_ScalingDir1.GetValue()));
            entry.SetPlane(PreBalDB::CTypeBase::ePlane1);
        }
        one.SetSensorAdaption(d.m_SensorAdaptation1.GetValue());
        // A single plane uses matrices of 2 rows, two planes use 4. The test keeps matrices of
        // another size, such as those left from the other mode, out of the record.
        if (d.m_StoredUA.RowNo() == 2 && d.m_InvA.RowNo() == 2) {
            one.SetUA(d.m_StoredUA);
            one.SetInvA(d.m_InvA);
        }
        return 0;
    }
    PreBalDB::CTwoPlaneBalancingTableEntry& two = m_pConfig->CreateTwoPlane();
    two.SetRotationDirection(Dir(d.m_RotationDir.GetValue()));
    two.SetProximitySwitchInput(PreBalDB::CTypeBase::ePlane1);
    if (screws) {
        fillScrews(two.CreatePlane1ScrewCompensationTableEntry(), d.m_Holes1, d.m_Radius1, d.m_ScalingDir1);
        fillScrews(two.CreatePlane2ScrewCompensationTableEntry(), d.m_Holes2, d.m_Radius2, d.m_ScalingDir2);
    } else {
        two.CreatePlane1WeightCompensationTableEntry().SetScalingDirection(Dir(d.m_ScalingDir1.GetValue()));
        two.CreatePlane2WeightCompensationTableEntry().SetScalingDirection(Dir(d.m_ScalingDir2.GetValue()));
    }
    two.SetPlane1SensorAdaption(d.m_SensorAdaptation1.GetValue());
    two.SetPlane2SensorAdaption(d.m_SensorAdaptation2.GetValue());
    if (d.m_StoredUA.RowNo() == 4 && d.m_InvA.RowNo() == 4) {
        two.SetUA(d.m_StoredUA);
        two.SetInvA(d.m_InvA);
    }
    // Reads the matrices back, so that m_Data holds what the record holds even when the size test
    // above skipped the writing.
    m_Data.m_StoredUA = two.GetUA();
    m_Data.m_InvA = two.GetInvA();
    return 0;
}

bool CPreBalSet::Contains(const CString& name) const
{
    return m_SetNames.Find(name.GetString()) >= 0;
}

// Writes to whichever record m_pConfig points at, which is why SaveAs sets that pointer before
// calling it.
int CPreBalSet::Save()
{
    if (!m_pDB)
        return 0;
    StoreData();
    m_pDB->WriteConfiguration();
    return 0;
}

// Adds the set under m_strName, or returns 0xFFFF and changes nothing if that name is already
// listed.
int CPreBalSet::SaveNew()
{
    if (!m_pDB)
        return 0;
    const CTime now = CTime::GetCurrentTime();
    if (Contains(m_Data.m_strName))
        return 0xFFFF;
    // m_pConfig must point at the new record before StoreData runs, or the data would go into the
    // set loaded before.
    m_pConfig = &m_pDB->ReadConfiguration(Std(m_Data.m_strName));
    StoreData();
    // Listing the name lets stepping through the sets reach it and makes Contains find it from now
    // on.
    m_SetNames.Add(m_Data.m_strName);
    m_pConfig->SetCalibrationDateTime(now);
    m_pDB->WriteConfiguration();
    return 0;
}

uint16_t CPreBalSet::SaveAs(const CString& name)
{
    // Comes first because SaveNew takes its name from this field.
    m_Data.m_strName = name;
    if (Contains(name)) {
        // The listed set of that name is the one to write, whatever was loaded last.
        if (m_pDB)
            m_pConfig = &m_pDB->ReadConfiguration(Std(name));
        return static_cast<uint16_t>(Save());
    }
    return static_cast<uint16_t>(SaveNew());
}

// Stores the flag alone: StoreData is not called, so other changes in m_Data stay out of the
// record. Without a record or database just m_Data is marked.
void CPreBalSet::MarkCalibrated()
{
    m_Data.m_Calibrated.SetValue(1);
    if (!m_pConfig || !m_pDB)
        return;
    m_pConfig->SetIsCalibrated(1);
    m_pDB->WriteConfiguration();
}

void CPreBalSet::MarkCalibratedNow()
{
    const CTime now = CTime::GetCurrentTime();
    m_Data.m_Calibrated.SetValue(1);
    if (!m_pConfig || !m_pDB)
        return;
    m_pConfig->SetCalibrationDateTime(now);
    m_pConfig->SetIsCalibrated(1);
    // The texts are read back after the time is set, so m_Data shows them in the record's own
    // format.
    m_Data.m_strCalibTime = m_pConfig->GetCalibrationTime();
    m_Data.m_strCalibDate = m_pConfig->GetCalibrationDate();
    m_pDB->WriteConfiguration();
}

// Replaces m_SetNames by the names for the current mode and the given adaptations; the next and
// previous set are then taken from that list. Returns their number, or -1 without a database.
int16_t CPreBalSet::PDB_GetAllSetNamesForAMachineNameWithCurrentSensorAdaptation(uint8_t sensorAdaptation1,
                                                                                 uint8_t sensorAdaptation2)
{
    if (!m_pDB)
        return -1;
    const bool two = m_Data.m_nMode == 1;
    m_SetNames =
        m_pDB->GetProcessNames(two ? PreBalDB::CPreBalDatabase::eModeTwoPlane : PreBalDB::CPreBalDatabase::eModePlane1,
                               PreBalDB::CTypeBase::ePlane1, sensorAdaptation1, sensorAdaptation2);
    const INT_PTR numItems = m_SetNames.GetSize();
    // The count is limited to 32767, as 32768 would turn negative in the int16_t result.
    if (numItems > (std::numeric_limits<short>::max)()) {
        TP_LOG(LOGLEVEL_ERROR, "numItems <= (std::numeric_limits<short>::max)(): too many set names!");
        return (std::numeric_limits<short>::max)();
    }
    return static_cast<int16_t>(numItems);
}

// Steps round the list: of three names, the one at index 2 is followed by index 0. A name that is
// not listed comes back unchanged.
CString CPreBalSet::NextSetName(const CString& name) const
{
    const INT_PTR i = m_SetNames.Find(name.GetString());
    if (m_SetNames.GetSize() == 0 || i < 0)
        return name;
    return m_SetNames.GetAt(i + 1 < m_SetNames.GetSize() ? i + 1 : 0);
}

// The reverse of NextSetName: index 0 goes to the last name.
CString CPreBalSet::PreviousSetName(const CString& name) const
{
    const INT_PTR i = m_SetNames.Find(name.GetString());
    if (m_SetNames.GetSize() == 0 || i < 0)
        return name;
    return m_SetNames.GetAt(i > 0 ? i - 1 : m_SetNames.GetSize() - 1);
}

// Applies to compensation by screws. A reference weight of practically 0 selects the middle screw
// if there is a table; otherwise the screw with the stored weight is looked up.
void CPreBalSet::SelectScrewAfterLoad()
{
    if (m_Data.m_CompMethod1.GetValue() != 1)
        return;
    if (m_Data.m_pScrewTable && std::fabs(m_Data.m_ReferenceWeight) < 1e-8)
        m_nScrewIndex = MiddleScrew();
    else
        m_nScrewIndex = FindScrew(m_Data.m_ReferenceWeight);
}

void CPreBalSet::SelectNextSet(const CString& name)
{
    // With one name or none there is nothing to step to, and a reload would overwrite unsaved
    // changes in m_Data.
    if (m_SetNames.GetSize() <= 1)
        return;
    LoadSet(NextSetName(name));
    SelectScrewAfterLoad();
}

void CPreBalSet::SelectPreviousSet(const CString& name)
{
    if (m_SetNames.GetSize() <= 1)
        return;
    LoadSet(PreviousSetName(name));
    SelectScrewAfterLoad();
}

// Changes m_Data alone; the record receives the speed at the next StoreData.
int CPreBalSet::SetCalibratedRPM(uint32_t rpm)
{
    m_Data.m_CalibratedRPM.SetValue(rpm);
    return 1;
}

// The two results are kept in memory for GetScrewResults; StoreData does not put them in the
// record.
void CPreBalSet::SetScrewResults(const math::matrix<double>& first, const math::matrix<double>& second)
{
    m_ScrewResult1 = first;
    m_ScrewResult2 = second;
}

void CPreBalSet::GetScrewResults(math::matrix<double>& first, math::matrix<double>& second) const
{
    first = m_ScrewResult1;
    second = m_ScrewResult2;
}

// Makes a listed table current; a name that is not listed returns false and leaves the selection
// as it was.
bool CPreBalSet::SelectScrewTable(const CString& name)
{
    const INT_PTR i = m_ScrewTableNames.Find(name.GetString());
    if (i < 0)
        return false;
    // The last entry stands for a new table, so choosing it clears the table, its name and the
    // screw index.
    if (i == m_ScrewTableNames.GetSize() - 1) {
        m_Data.m_strScrewTable.Empty();
        m_Data.m_pScrewTable = nullptr;
        m_nScrewIndex = -1;
        return true;
    }
    m_Data.m_strScrewTable = name;
    if (m_pDB)
        ReadSelectedScrewTable(Std(name));
    // Keeps to the same weight if the new table has it, otherwise takes the middle screw.
    // m_ReferenceWeight itself stays unchanged until TakeScrewWeight.
    m_nScrewIndex = FindScrew(m_Data.m_ReferenceWeight);
    if (m_nScrewIndex < 0 && ScrewCount() > 0)
        m_nScrewIndex = MiddleScrew();
    return true;
}

// Goes round the list including the entry for a new table, which comes last and is followed by
// index 0. An unknown name also leads to index 0.
CString CPreBalSet::NextScrewTableName(const CString& name) const
{
    const INT_PTR count = m_ScrewTableNames.GetSize();
    if (count == 0)
        return name;
    const INT_PTR i = m_ScrewTableNames.Find(name.GetString());
    if (i < 0 || i == count - 1)
        return m_ScrewTableNames.GetAt(0);
    return m_ScrewTableNames.GetAt(i + 1);
}

CString CPreBalSet::PreviousScrewTableName(const CString& name) const
{
    const INT_PTR count = m_ScrewTableNames.GetSize();
    if (count == 0)
        return name;
    const INT_PTR i = m_ScrewTableNames.Find(name.GetString());
    // An unknown name leads to the entry before the last, the one ahead of the entry for a new
    // table: with 4 names that is index 2. With a single name it is index 0.
    if (i < 0)
        return m_ScrewTableNames.GetAt(count <= 2 ? 0 : count - 2);
    if (i == 0)
        return m_ScrewTableNames.GetAt(count - 1);
    return m_ScrewTableNames.GetAt(i - 1);
}

void CPreBalSet::GetScrewWeightTexts(CStringList& texts) const
{
    texts.RemoveAll();
    if (!m_Data.m_pScrewTable)
        return;
    const PreBalDB::CScrewArray& screws = m_Data.m_pScrewTable->GetScrewArray();
    for (INT_PTR i = 0; i < screws.GetSize(); ++i)
        texts.AddTail(CString(screws.GetAt(i).GetWeightAsString().c_str()));
}

// Gives a column of n rows in table order, so row i belongs to screw index i; without a table it
// has 0 rows.
void CPreBalSet::GetScrewWeights(math::matrix<double>& weights) const
{
    const int n = ScrewCount();
    weights.SetSize(static_cast<std::size_t>(n), 1);
    for (int i = 0; i < n; ++i)
        weights(static_cast<std::size_t>(i), 0) = m_Data.m_pScrewTable->GetScrewArray().GetAt(i).GetWeight();
}

// Gives the named table one screw per weight text, in the order of the list, writes it and makes
// it the current table. m_strScrewTable and m_nScrewIndex are not touched.
bool CPreBalSet::AddScrewTable(const CString& name, const CStringList& weightTexts)
{
    if (!m_pDB)
        return false;
    PreBalDB::CScrewTableEntry& table = m_pDB->ReadScrewTable(Std(name));
    PreBalDB::CScrewArray screws;
    // GetNext returns the current text and moves pos on, so the loop header needs no step of its
    // own.
    for (POSITION pos = weightTexts.GetHeadPosition(); pos != nullptr;)
        screws.Add(PreBalDB::CScrew(Std(weightTexts.GetNext(pos))));
    table.SetScrewArray(screws);
    // A failed write is logged and nothing more; the table in memory is still made current.
    if (m_pDB->WriteScrewTable() == 0)
        TP_LOG(LOGLEVEL_ERROR, "m_pDB->WriteScrewTable(): must not fail!");
    m_Data.m_pScrewTable = &table;
    if (m_ScrewTableNames.Find(name.GetString()) < 0)
        m_ScrewTableNames.InsertAt(m_ScrewTableNames.GetSize() >= 2 ? m_ScrewTableNames.GetSize() - 2 : 0, name);
    return true;
}

// Compares with a tolerance of 1e-8 because the weights are doubles. If several screws match, the
// first one's index is returned, and -1 if none does.
int CPreBalSet::FindScrew(double weight) const
{
    const int n = ScrewCount();
    for (int i = 0; i < n; ++i)
        if (std::fabs(m_Data.m_pScrewTable->GetScrewArray().GetAt(i).GetWeight() - weight) < 1e-8)
            return i;
    return -1;
}

CString CPreBalSet::NextScrew()
{
    const int n = ScrewCount();
    // After the last screw comes index 0. With nothing selected, -1 + 1 also gives 0, so stepping
    // starts at the first screw.
    if (n > 0)
        m_nScrewIndex = m_nScrewIndex + 1 >= n ? 0 : m_nScrewIndex + 1;
    return GetScrewWeightText();
}

CString CPreBalSet::PreviousScrew()
{
    const int n = ScrewCount();
    // Both index 0 and the unselected -1 lead to the last screw, n - 1. An empty table leaves the
    // index alone.
    if (n > 0)
        m_nScrewIndex = m_nScrewIndex - 1 < 0 ? n - 1 : m_nScrewIndex - 1;
    return GetScrewWeightText();
}

CString CPreBalSet::GetScrewWeightText() const
{
    // Both ends are checked, since the index can be -1 and a change of table can leave it beyond
    // the new count.
    if (m_nScrewIndex < 0 || m_nScrewIndex >= ScrewCount())
        return CString("--");
    return CString(m_Data.m_pScrewTable->GetScrewArray().GetAt(m_nScrewIndex).GetWeightAsString().c_str());
}

double CPreBalSet::GetScrewWeight() const
{
    return GetScrewWeightChecked();
}

double CPreBalSet::GetScrewWeightChecked() const
{
    // Without a valid selection the weight is 0.0, the value SelectScrewAfterLoad treats as no
    // stored weight.
    if (m_nScrewIndex < 0 || m_nScrewIndex >= ScrewCount())
        return 0.0;
    return m_Data.m_pScrewTable->GetScrewArray().GetAt(m_nScrewIndex).GetWeight();
}

// Makes the selected screw's weight the reference weight, which StoreData writes and FindScrew
// looks for after loading. Without a selection this sets it to 0.0.
double CPreBalSet::TakeScrewWeight()
{
    m_Data.m_ReferenceWeight = GetScrewWeightChecked();
    return m_Data.m_ReferenceWeight;
}

}  // namespace Trimpage
