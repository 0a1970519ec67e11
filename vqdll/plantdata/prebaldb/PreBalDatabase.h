// PreBalDB::CPreBalDatabase: what the pre-balancing pages use of the pre-balancing database
// (data source "Cockpit_PBConfig"): one object per machine name on its own connection. It checks
// and repairs the tables when built, keeps one configuration and one screw table in memory, and
// reads, writes and deletes them on request; writes replace the stored rows in one transaction.
// Created and deleted by a page; all operations on that page's user-interface thread. Owns its
// connection, the configuration and the screw table.
#pragma once

#include "vqdll/plantdata/DirectSQL.h"
#include "vqdll/plantdata/PlantdataExport.h"
#include "vqdll/plantdata/prebaldb/PreBalBaseTableEntry.h"
#include "vqdll/plantdata/prebaldb/ScrewTableEntry.h"

#include <cstdint>
#include <memory>
#include <string>

namespace PreBalDB {

class PLANTDATA_API CPreBalDatabase {
public:
    enum BalancingMode : int { eModePlane1 = 0, eModePlane2 = 1, eModeTwoPlane = 2 };

    // Opens "Cockpit_PBConfig" (an error line when that fails) and runs TestAndSetDefaults.
    explicit CPreBalDatabase(const std::string& machineName);
    ~CPreBalDatabase();
    CPreBalDatabase(const CPreBalDatabase&) = delete;
    CPreBalDatabase& operator=(const CPreBalDatabase&) = delete;

    // Creates missing tables, migrates those of earlier versions and inserts the default screw
    // table when no screw table is stored; nonzero when it has just inserted it.
    int TestAndSetDefaults();

    // The configuration of the process, read from the database (defaults when not stored). It
    // stays valid until ReadConfiguration with another process name or destruction.
    CPreBalBaseTableEntry& ReadConfiguration(const std::string& processName);
    // Replaces the stored rows of the configuration in memory by it, all or nothing: 1 on
    // success, 0 on failure (the stored configuration is then as it was) or without one.
    int WriteConfiguration();
    // Deletes the stored rows of the configuration in memory: the result of the trimpageBase
    // delete; 0 without a configuration.
    int DeleteConfiguration();
    // The stored process names of that set-up, newest calibration first.
    Base::CStringArray GetProcessNames(BalancingMode mode, CTypeBase::AffectedPlane proximitySwitchInput,
                                       BYTE sensorAdaption1, BYTE sensorAdaption2);

    CScrewTableEntry& ReadScrewTable(const std::string& name);
    // Replaces the stored rows of the screw table in memory by its screws, all or nothing: 1 on
    // success (an empty list removes the table), 0 on failure or without one.
    int WriteScrewTable();
    int DeleteScrewTable();
    const char* GetDefaultScrewTableName() const { return m_pszDefaultScrewTableName; }
    // The distinct screw table names.
    Base::CStringArray GetScrewTableNames();

private:
    CPreBalBaseTableEntry* GettrimpageBaseTableEntry(const std::string& processName) const;
    CScrewTableEntry* GetScrewTableEntry(const std::string& name) const;
    // One table of the schema check: migrate, drop an unusable one, create a missing one.
    void CheckTable(const char* table, std::int64_t columns, std::int64_t migratableColumns, const char* migration,
                    const char* drop, const char* create);

    const char* m_pszDefaultScrewTableName = "Default(M4)";
    std::string m_strMachineName;
    CDirectSQL m_DirectSQL;
    std::unique_ptr<CPreBalBaseTableEntry> m_pBaseTableEntry;  // null: none in memory
    std::unique_ptr<CScrewTableEntry> m_pScrewTableEntry;      // null: none in memory
};

}  // namespace PreBalDB
