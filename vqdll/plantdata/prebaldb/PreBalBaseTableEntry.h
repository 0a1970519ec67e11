// PreBalDB::CPreBalBaseTableEntry: one pre-balancing configuration in memory, the row of table
// trimpageBase (calibration stamp, calibrated flag and speed, speed tolerance, target unbalance,
// number of samples) and the one plane configuration that belongs to it, which it owns.
// Created, read and written by the database object (CPreBalDatabase), which owns it and hands it
// to the pages by reference. User-interface thread; works on a connection it does not own.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Time.h"
#include "vqdll/plantdata/PlantdataExport.h"
#include "vqdll/plantdata/prebaldb/SinglePlaneBalancingTableEntry.h"
#include "vqdll/plantdata/prebaldb/TwoPlaneBalancingTableEntry.h"

#include <memory>
#include <string>

class CDirectSQL;

namespace PreBalDB {

class CPreBalDatabase;

class PLANTDATA_API CPreBalBaseTableEntry {
public:
    CPreBalBaseTableEntry(CDirectSQL& db, const std::string& machineName, const std::string& processName);
    ~CPreBalBaseTableEntry();
    CPreBalBaseTableEntry(const CPreBalBaseTableEntry&) = delete;
    CPreBalBaseTableEntry& operator=(const CPreBalBaseTableEntry&) = delete;

    const std::string& GetMachineName() const { return m_MachineName; }
    const std::string& GetProcessName() const { return m_ProcessName; }
    // Renames the configuration and its plane configuration with its compensations.
    void SetProcessName(const std::string& processName);

    // The calibration stamp; 0 means none.
    const CTime& GetCalibrationDateTime() const { return m_CalibrationDateTime; }
    void SetCalibrationDateTime(const CTime& stamp) { m_CalibrationDateTime = stamp; }
    // Local date "%d - %m - %Y" and local time of day "%H - %M - %S" of the stamp.
    CString GetCalibrationDate() const;
    CString GetCalibrationTime() const;

    int IsCalibrated() const { return m_IsCalibrated; }
    void SetIsCalibrated(int calibrated) { m_IsCalibrated = calibrated; }
    UINT GetCalibratedRPM() const { return m_CalibratedRPM; }
    void SetCalibratedRPM(UINT rpm) { m_CalibratedRPM = rpm; }
    UINT GetRPMTolerance() const { return m_RPMTolerance; }
    void SetRPMTolerance(UINT rpm) { m_RPMTolerance = rpm; }
    UINT GetTargetUnbalance() const { return m_TargetUnbalance; }
    void SetTargetUnbalance(UINT unbalance) { m_TargetUnbalance = unbalance; }
    UINT GetNumberOfSamples() const { return m_NumberOfSamples; }
    void SetNumberOfSamples(UINT samples) { m_NumberOfSamples = samples; }

    // The kind of the held plane configuration; eUnknownBalancing (255) when none.
    CPlaneBalancingTableEntry::BalancingMethod GetUsedBalancingMethod() const;
    // The held configuration of that kind, made when needed (one of the other kind is deleted
    // first). References stay valid until the entry is read again, the other kind is created or
    // the entry is destroyed.
    CSinglePlaneBalancingTableEntry& CreateSinglePlane();
    CSinglePlaneBalancingTableEntry* GetSinglePlane();
    const CSinglePlaneBalancingTableEntry* GetSinglePlane() const;
    CTwoPlaneBalancingTableEntry& CreateTwoPlane();
    CTwoPlaneBalancingTableEntry* GetTwoPlane();
    const CTwoPlaneBalancingTableEntry* GetTwoPlane() const;
    // 1 when a plane configuration was held and deleted, else 0.
    int DeleteBalancingTableEntry();

    // Detail lines of the whole configuration on "Plantdata".
    void Log() const;

private:
    friend class CPreBalDatabase;

    // Read replaces the fields found in the database and drops the plane configuration first;
    // Write inserts the rows (the database object deletes the old ones before, in the same
    // transaction) and may throw math::matrix_error from the plane configuration.
    void Read();
    int Write();
    // The stamp of the stored texts "YYYY-MM-DD" and "HH:MM:SS" in local time; 0 with a warning
    // when they do not name a valid moment, 0 for 1970-01-01 00:00:00.
    CTime ParseCalibrationTime(const CString& date, const CString& time) const;

    CDirectSQL& m_DB;
    std::string m_MachineName;
    std::string m_ProcessName;
    CTime m_CalibrationDateTime;  // seconds since 1970-01-01 UTC; 0: none
    int m_IsCalibrated = 0;
    UINT m_CalibratedRPM = 0;  // rpm
    UINT m_RPMTolerance = 10;  // rpm
    UINT m_TargetUnbalance = 10;
    UINT m_NumberOfSamples = 30;                                   // samples per measurement run
    std::unique_ptr<CPlaneBalancingTableEntry> m_pPlaneBalancing;  // null: none
};

}  // namespace PreBalDB
