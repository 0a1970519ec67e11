/*
 * Keeps the pre-balancing tables of one machine usable and moves one process configuration and one
 * screw table between memory and the database. Construction opens the connection and runs the
 * schema check, so the tables are dealt with before the first read. Only the two read methods
 * create the entry in memory; the write and delete methods act on whichever entry is there and do
 * nothing without one, so a read has to come first. A write deletes the old rows and inserts the
 * new ones on the one shared connection, inside a transaction.
 */
#include "vqdll/plantdata/prebaldb/PreBalDatabase.h"

#include "vqdll/plantdata/prebaldb/internal/PreBalLog.h"
#include "vqdll/plantdata/prebaldb/internal/PreBalSchemaRule.h"
#include "vqdll/plantdata/prebaldb/internal/PreBalSql.h"

#include <cstdint>

namespace PreBalDB {

namespace {

// The column counts of these statements are repeated as numbers in the CheckTable calls of
// TestAndSetDefaults, here 9. A column added to a statement needs its count there changed as well.
constexpr char kCreateTrimpageBase[] =
    "\t\t\t\tCREATE TABLE trimpageBase (\t\t\t\tMachineName VARCHAR(50), \t\t\t\tProcessName VARCHAR(50), "
    "\t\t\t\tCalibrationDate VARCHAR(50), \t\t\t\tCalibrationTime VARCHAR(50), \t\t\t\tIsCalibrated BIT, "
    "\t\t\t\tCalibratedRPM INT, \t\t\t\tRPMTolerance INT, \t\t\t\tTargetUnbalance INT, "
    "\t\t\t\tNumberOfSamples INT, \t\t\t\tPRIMARY KEY (MachineName, ProcessName));";
constexpr char kCreateSinglePlane[] =
    "\t\t\t\tCREATE TABLE SinglePlaneBalancing (\t\t\t\tMachineName VARCHAR(50), \t\t\t\tProcessName VARCHAR(50), "
    "\t\t\t\tWheelRotation BIT, \t\t\t\tProximitySwitchInput INT, \t\t\t\tSensorAdaption INT, "
    "\t\t\t\tInvA_0_0 DOUBLE, \t\t\t\tInvA_0_1 DOUBLE, \t\t\t\tInvA_1_0 DOUBLE, \t\t\t\tInvA_1_1 DOUBLE, "
    "\t\t\t\tUA_0 DOUBLE, \t\t\t\tUA_1 DOUBLE, \t\t\t\tPRIMARY KEY (MachineName, ProcessName));";
constexpr char kCreateTwoPlane[] =
    "\t\t\t\tCREATE TABLE TwoPlaneBalancing (\t\t\t\tMachineName VARCHAR(50), \t\t\t\tProcessName VARCHAR(50), "
    "\t\t\t\tWheelRotation BIT, \t\t\t\tProximitySwitchInput INT, \t\t\t\tSensorAdaption1 INT, "
    "\t\t\t\tSensorAdaption2 INT, \t\t\t\tInvA_0_0 DOUBLE, \t\t\t\tInvA_0_1 DOUBLE, \t\t\t\tInvA_0_2 DOUBLE, "
    "\t\t\t\tInvA_0_3 DOUBLE, \t\t\t\tInvA_1_0 DOUBLE, \t\t\t\tInvA_1_1 DOUBLE, \t\t\t\tInvA_1_2 DOUBLE, "
    "\t\t\t\tInvA_1_3 DOUBLE, \t\t\t\tInvA_2_0 DOUBLE, \t\t\t\tInvA_2_1 DOUBLE, \t\t\t\tInvA_2_2 DOUBLE, "
    "\t\t\t\tInvA_2_3 DOUBLE, \t\t\t\tInvA_3_0 DOUBLE, \t\t\t\tInvA_3_1 DOUBLE, \t\t\t\tInvA_3_2 DOUBLE, "
    "\t\t\t\tInvA_3_3 DOUBLE, \t\t\t\tUA_0 DOUBLE, \t\t\t\tUA_1 DOUBLE, \t\t\t\tUA_2 DOUBLE, \t\t\t\tUA_3 DOUBLE, "
    "\t\t\t\tPRIMARY KEY (MachineName, ProcessName));";
constexpr char kCreateWeightCompensation[] =
    "\t\t\t\tCREATE TABLE WeightCompensation (\t\t\t\tMachineName VARCHAR(50), \t\t\t\tProcessName VARCHAR(50), "
    "\t\t\t\tPlane INT, \t\t\t\tScalingDirection BIT, \t\t\t\tPRIMARY KEY (MachineName, ProcessName, Plane));";
constexpr char kCreateScrewCompensation[] =
    "\t\t\t\tCREATE TABLE ScrewCompensation (\t\t\t\tMachineName VARCHAR(50), \t\t\t\tProcessName VARCHAR(50), "
    "\t\t\t\tPlane INT, \t\t\t\tScrewTable VARCHAR(50), \t\t\t\tNumberOfHoles INT, \t\t\t\tRadius DOUBLE, "
    "\t\t\t\tNumberOfScrews int, \t\t\t\tScalingDirection BIT, \t\t\t\tReferenceWeight double, "
    "\t\t\t\tPRIMARY KEY (MachineName, ProcessName, Plane));";
// There is no primary key here: a screw table is stored as one row per screw, and its rows share
// the same Name. Nothing in the table itself stops repeated rows.
constexpr char kCreateScrewTable[] =
    "\t\t\t\tCREATE TABLE ScrewTable (\t\t\t\tName VARCHAR(50), \t\t\t\tWeight DOUBLE, \t\t\t\tScrewName VARCHAR(50));";

// The weights of the default screw table, inserted in this order.
constexpr const char* kDefaultScrewWeights[] = {", 0.33);", ", 0.34);", ", 0.37);", ", 0.39);", ", 0.45);",
                                                ", 0.48);", ", 0.49);", ", 0.54);", ", 0.61);", ", 0.64);",
                                                ", 0.66);", ", 0.69);", ", 0.73);"};

// A call line, a timed block around the work and a result line with the block's duration, on
// "Plantdata" at "Debug".
class CTrace {
public:
    // The caller passes in the flag it also uses for its call and result lines, so that block and
    // lines are either all written or all left out.
    explicit CTrace(bool on) : m_on(on)
    {
        if (m_on)
            g_pLogPlantdata->LogStartBlock(LOGLEVEL_DEBUG);
    }
    // A block left by an exception is closed too.
    ~CTrace() { End(); }
    CTrace(const CTrace&) = delete;
    CTrace& operator=(const CTrace&) = delete;

    // Ends the block; the milliseconds it took.
    int End()
    {
        // The flag is cleared at the first call, so the destructor that follows an explicit End
        // does not close an enclosing block. Nested blocks do occur, as when WriteConfiguration
        // calls DeleteConfiguration.
        if (!m_on || g_pLogPlantdata == nullptr)
            return 0;
        m_on = false;
        g_pLogPlantdata->LogEndBlock(LOGLEVEL_DEBUG);
        // The duration is that of the block ended last, so it must be fetched right after
        // LogEndBlock, before another block ends.
        return static_cast<int>(g_pLogPlantdata->LogGetLastBlockDuration());
    }

private:
    bool m_on;
};

// Each operation asks once and keeps the answer, so a log level changed halfway cannot leave a
// started block without its end.
bool TraceOn()
{
    return LOG_IS_ON(g_pLogPlantdata, LOGLEVEL_DEBUG);
}

}  // namespace

// Open reports failure with -1. That is only logged: the schema check still runs and the object is
// constructed either way.
CPreBalDatabase::CPreBalDatabase(const std::string& machineName) : m_strMachineName(machineName)
{
    if (m_DirectSQL.Open("Cockpit_PBConfig") == -1)
        PLANTDATA_LOGFUNC(LOGLEVEL_ERROR, "Connect to Cockpit_PBConfig failed!");
    TestAndSetDefaults();
}

CPreBalDatabase::~CPreBalDatabase()
{
    // The entries are released after the connection is closed, so their destructors must not run
    // statements. They hold a reference to m_DirectSQL and must not outlive this object.
    m_DirectSQL.Close();
    m_pBaseTableEntry.reset();
    m_pScrewTableEntry.reset();
}

// Works in steps that fall through: upgrade a table with exactly the older column count, drop it
// if the rule says so, create it if it is then missing. For example, a ScrewTable with 2 columns
// gets ScrewName added and is counted again as 3. A null migration means that the table has no
// upgrade path.
void CPreBalDatabase::CheckTable(const char* table, std::int64_t columns, std::int64_t migratableColumns,
                                 const char* migration, const char* drop, const char* create)
{
    std::int64_t found = m_DirectSQL.GetNumberOfColumns(table);
    if (migration != nullptr && found == migratableColumns) {
        m_DirectSQL.ExecuteSQLStatement(migration, 0);
        // The result of the ALTER is not looked at; the new count shows whether it took effect,
        // and the drop rule works on that count.
        found = m_DirectSQL.GetNumberOfColumns(table);
    }
    // Dropping loses the stored rows. The rule is also given the older count, or 0 without a
    // migration, so it can tell a table still waiting for its upgrade from other shapes.
    if (internal::IsTableToDrop(found, columns, migration != nullptr ? migratableColumns : 0))
        m_DirectSQL.ExecuteSQLStatement(drop, 0);
    // Existence is asked for afresh, which covers both a table that was never there and one
    // dropped just above.
    if (!m_DirectSQL.TableExists(table))
        m_DirectSQL.ExecuteSQLStatement(create, 0);
}

// Automatic logging is off while the check runs and is switched on again at the end, so an early
// return added in between would have to switch it on too.
int CPreBalDatabase::TestAndSetDefaults()
{
    m_DirectSQL.EnableAutoLogging(0);
    if (m_DirectSQL.TableExists("PBSets"))
        m_DirectSQL.ExecuteSQLStatement("DROP TABLE PBSets", 0);
    if (m_DirectSQL.TableExists("TwoPlanePBSets"))
        m_DirectSQL.ExecuteSQLStatement("DROP TABLE TwoPlanePBSets", 0);

    // The first number is the full column count, the second the count a table has without the
    // column that the ALTER adds: 8 + 1 = 9.
    CheckTable("trimpageBase", 9, 8, "ALTER TABLE trimpageBase ADD COLUMN NumberOfSamples INT;",
               "DROP TABLE trimpageBase", kCreateTrimpageBase);
    // With a null migration the 0 is never compared with the table's column count.
    CheckTable("SinglePlaneBalancing", 11, 0, nullptr, "DROP TABLE SinglePlaneBalancing", kCreateSinglePlane);
    CheckTable("TwoPlaneBalancing", 26, 0, nullptr, "DROP TABLE TwoPlaneBalancing", kCreateTwoPlane);
    CheckTable("WeightCompensation", 4, 0, nullptr, "DROP TABLE WeightCompensation", kCreateWeightCompensation);
    CheckTable("ScrewCompensation", 9, 8, "ALTER TABLE ScrewCompensation ADD COLUMN ScalingDirection BIT;",
               "DROP TABLE ScrewCompensation", kCreateScrewCompensation);
    CheckTable("ScrewTable", 3, 2, "ALTER TABLE ScrewTable ADD COLUMN ScrewName VARCHAR(50);", "DROP TABLE ScrewTable",
               kCreateScrewTable);

    int inserted = 0;
    Base::CStringArray names;
    // Any stored name counts, not just the default one: a database that still holds some other
    // screw table does not get the default table back.
    if (!m_DirectSQL.ExecuteQueryStatement("SELECT Name FROM ScrewTable;", names)) {
        // Each array element completes the statement, the first one to "INSERT INTO ScrewTable
        // (Name, Weight) VALUES (?, 0.33);". The weights are literal text, so no number formatting
        // or locale is involved. ScrewName is not set for these rows.
        for (const char* weight : kDefaultScrewWeights)
            internal::Insert(m_DirectSQL, std::string("INSERT INTO ScrewTable (Name, Weight) VALUES (?") + weight,
                             {m_pszDefaultScrewTableName});
        inserted = 1;
    }
    m_DirectSQL.EnableAutoLogging(1);
    return inserted;
}

// Null means that no entry is in memory or that it belongs to another process; ReadConfiguration
// then builds a new one. The names are compared exactly, including case.
CPreBalBaseTableEntry* CPreBalDatabase::GettrimpageBaseTableEntry(const std::string& processName) const
{
    if (m_pBaseTableEntry && m_pBaseTableEntry->GetProcessName() == processName)
        return m_pBaseTableEntry.get();
    return nullptr;
}

// Compares with the entry's current name, which SetName or a read may have changed since the entry
// was built. A renamed entry is therefore not found under its old name.
CScrewTableEntry* CPreBalDatabase::GetScrewTableEntry(const std::string& name) const
{
    if (m_pScrewTableEntry && m_pScrewTableEntry->GetName() == name)
        return m_pScrewTableEntry.get();
    return nullptr;
}

CPreBalBaseTableEntry& CPreBalDatabase::ReadConfiguration(const std::string& processName)
{
    const bool trace = TraceOn();
    if (trace)
        g_pLogPlantdata->Log(LOGLEVEL_DEBUG, "ReadConfiguration(ProcessName=\"%s\") called", processName.c_str());
    CTrace block(trace);
    // For the same process the object is kept, so references handed out earlier stay valid and see
    // the newly read values. For another process the old entry is destroyed, along with changes
    // not yet written.
    if (GettrimpageBaseTableEntry(processName) == nullptr)
        m_pBaseTableEntry = std::make_unique<CPreBalBaseTableEntry>(m_DirectSQL, m_strMachineName, processName);
    m_pBaseTableEntry->Read();
    m_pBaseTableEntry->Log();
    // The block is ended here rather than by the destructor, because the result line belongs after
    // it and needs its duration.
    const int ms = block.End();
    // The address is cut to 32 bits to fit %X, so in a 64-bit process the line shows only its
    // lower half.
    if (trace)
        g_pLogPlantdata->Log(LOGLEVEL_DEBUG, "ReadConfiguration() returns: 0x%X [%dms]",
                             static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(m_pBaseTableEntry.get())), ms);
    return *m_pBaseTableEntry;
}

int CPreBalDatabase::WriteConfiguration()
{
    const bool trace = TraceOn();
    if (trace)
        g_pLogPlantdata->Log(LOGLEVEL_DEBUG, "WriteConfiguration() called");
    CTrace block(trace);
    int result = 0;
    if (m_pBaseTableEntry) {
        // The old rows go and the new ones come in one transaction: a failed insert (or a
        // matrix that cannot be written) leaves the stored configuration as it was.
        CDirectSQLTransaction transaction(m_DirectSQL);
        // The delete has to come before the insert, since the primary key on MachineName and
        // ProcessName would refuse a second row for the same process. Its result is not used;
        // success is decided by Write and the commit.
        DeleteConfiguration();
        result = m_pBaseTableEntry->Write();
        // A commit that fails turns the result into 0. When no transaction is active there is
        // nothing to commit, and the result of Write stands.
        if (result != 0 && transaction.IsActive() && !transaction.Commit())
            result = 0;
        m_pBaseTableEntry->Log();
    }
    const int ms = block.End();
    if (trace)
        g_pLogPlantdata->Log(LOGLEVEL_DEBUG, "WriteConfiguration() returns: %ld [%dms]", static_cast<long>(result), ms);
    return result;
}

int CPreBalDatabase::DeleteConfiguration()
{
    const bool trace = TraceOn();
    if (trace)
        g_pLogPlantdata->Log(LOGLEVEL_DEBUG, "DeleteConfiguration() called");
    CTrace block(trace);
    int result = 0;
    if (m_pBaseTableEntry) {
        // All five tables are cleared whatever the configuration holds now, so rows stored earlier
        // for another balancing mode or compensation do not stay behind. The asterisk after DELETE
        // is Access SQL and not part of standard SQL.
        static constexpr const char* kTables[] = {
            "DELETE * FROM trimpageBase WHERE MachineName=? AND ProcessName=?;",
            "DELETE * FROM SinglePlaneBalancing WHERE MachineName=? AND ProcessName=?;",
            "DELETE * FROM TwoPlaneBalancing WHERE MachineName=? AND ProcessName=?;",
            "DELETE * FROM WeightCompensation WHERE MachineName=? AND ProcessName=?;",
            "DELETE * FROM ScrewCompensation WHERE MachineName=? AND ProcessName=?;",
        };
        // This refers to the name inside the entry, which stays in memory after the delete and can
        // still be written back by WriteConfiguration.
        const std::string& processName = m_pBaseTableEntry->GetProcessName();
        for (const char* sql : kTables) {
            const int deleted = internal::Delete(m_DirectSQL, sql, {m_strMachineName, processName});
            // Comparing pointers is enough to recognise the first statement, as sql is a copy of
            // the array element itself.
            if (sql == kTables[0])
                result = deleted;
        }
    }
    const int ms = block.End();
    if (trace)
        g_pLogPlantdata->Log(LOGLEVEL_DEBUG, "DeleteConfiguration() returns: %ld [%dms]", static_cast<long>(result),
                             ms);
    return result;
}

// For two planes one query gives the answer. For a single plane its result is only a candidate
// list, which is then narrowed to the processes with a weight or screw compensation stored for the
// wanted plane. The second sensor adaption is not used there.
Base::CStringArray CPreBalDatabase::GetProcessNames(BalancingMode mode, CTypeBase::AffectedPlane proximitySwitchInput,
                                                    BYTE sensorAdaption1, BYTE sensorAdaption2)
{
    Base::CStringArray result;
    std::string sql;
    switch (mode) {
    case eModePlane1:
    case eModePlane2:
        // The machine name is tested twice because the inner query yields bare process names,
        // which another machine may use too. Both sort columns are VARCHAR, so the newest comes
        // first only if the stored dates and times sort chronologically as text.
        sql = internal::Format("SELECT ProcessName FROM trimpageBase WHERE \t\t\t\t\t\t ProcessName IN (SELECT "
                               "ProcessName FROM SinglePlaneBalancing \t\t\t\t\t\t\t\t\t\tWHERE MachineName=? AND "
                               "ProximitySwitchInput=%d AND SensorAdaption=%d) AND MachineName=?\t\t\t\t\t\t\tORDER BY "
                               "CalibrationDate DESC, CalibrationTime DESC;",
                               static_cast<int>(proximitySwitchInput), static_cast<int>(sensorAdaption1));
        break;
    case eModeTwoPlane:
        sql = internal::Format("SELECT ProcessName FROM trimpageBase WHERE \t\t\t\t\t\t ProcessName IN (SELECT "
                               "ProcessName FROM TwoPlaneBalancing \t\t\t\t\t\t\t\t\t\tWHERE MachineName=? AND "
                               "ProximitySwitchInput=%d AND SensorAdaption1=%d AND SensorAdaption2=%d) AND "
                               "MachineName=?\t\t\t\t\t\t\tORDER BY CalibrationDate DESC, CalibrationTime DESC;",
                               static_cast<int>(proximitySwitchInput), static_cast<int>(sensorAdaption1),
                               static_cast<int>(sensorAdaption2));
        break;
    default:
        PREBAL_CHECK_FALSE("impossible");
        return result;
    }
    Base::CStringArray names;
    // The names are collected completely before the loop below runs further queries on the same
    // connection. The two values fill the inner and the outer MachineName placeholder.
    internal::Query(m_DirectSQL, sql, {m_strMachineName, m_strMachineName}, names);
    if (mode == eModeTwoPlane)
        return names;
    // SinglePlaneBalancing has no plane column, so the plane can only be told from the
    // compensation rows: eModePlane1 looks for Plane 0, eModePlane2 for Plane 1.
    const int plane = mode == eModePlane1 ? 0 : 1;
    const std::string weightSql = internal::Format("\t\t\t\t\tSELECT * FROM WeightCompensation \t\t\t\t\tWHERE "
                                                   "MachineName=? \t\t\t\t\tAND ProcessName=? \t\t\t\t\tAND Plane=%d;",
                                                   plane);
    const std::string screwSql = internal::Format("\t\t\t\t\tSELECT * FROM ScrewCompensation \t\t\t\t\tWHERE "
                                                  "MachineName=? \t\t\t\t\tAND ProcessName=? \t\t\t\t\tAND Plane=%d;",
                                                  plane);
    for (INT_PTR i = 0; i < names.GetSize(); ++i) {
        const std::string name = names[i].StdString();
        // The screw query runs only when the weight query finds nothing, and a process with both
        // kinds is added once. The order of the candidates is kept.
        if (internal::Query(m_DirectSQL, weightSql, {m_strMachineName, name}) ||
            internal::Query(m_DirectSQL, screwSql, {m_strMachineName, name}))
            result.Add(names[i]);
    }
    return result;
}

CScrewTableEntry& CPreBalDatabase::ReadScrewTable(const std::string& name)
{
    const bool trace = TraceOn();
    if (trace)
        g_pLogPlantdata->Log(LOGLEVEL_DEBUG, "ReadScrewTable(Name=\"%s\") called", name.c_str());
    CTrace block(trace);
    // As with configurations, the same name reuses the object and another name destroys the
    // previous one. A name without rows still gives an entry, with an empty list.
    if (GetScrewTableEntry(name) == nullptr)
        m_pScrewTableEntry = std::make_unique<CScrewTableEntry>(m_DirectSQL, name);
    m_pScrewTableEntry->Read();
    const int ms = block.End();
    if (trace)
        g_pLogPlantdata->Log(LOGLEVEL_DEBUG, "ReadScrewTable() returns: 0x%X [%dms]",
                             static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(m_pScrewTableEntry.get())), ms);
    return *m_pScrewTableEntry;
}

int CPreBalDatabase::WriteScrewTable()
{
    const bool trace = TraceOn();
    if (trace)
        g_pLogPlantdata->Log(LOGLEVEL_DEBUG, "WriteScrewTable() called");
    CTrace block(trace);
    int result = 0;
    if (m_pScrewTableEntry) {
        CDirectSQLTransaction transaction(m_DirectSQL);
        // ScrewTable has no key to refuse repeated rows, so without this delete each write would
        // add the screws again. It goes by the entry's current name: after SetName, the rows under
        // the old name stay stored.
        DeleteScrewTable();
        result = m_pScrewTableEntry->Write();
        if (result != 0 && transaction.IsActive() && !transaction.Commit())
            result = 0;
    }
    const int ms = block.End();
    if (trace)
        g_pLogPlantdata->Log(LOGLEVEL_DEBUG, "WriteScrewTable() returns: %d [%dms]", result, ms);
    return result;
}

// Called from WriteScrewTable it runs within that transaction; called directly it opens none. The
// entry and its screws stay in memory.
int CPreBalDatabase::DeleteScrewTable()
{
    const bool trace = TraceOn();
    if (trace)
        g_pLogPlantdata->Log(LOGLEVEL_DEBUG, "DeleteScrewTable() called");
    CTrace block(trace);
    int result = 0;
    if (m_pScrewTableEntry)
        result =
            internal::Delete(m_DirectSQL, "DELETE * FROM ScrewTable WHERE Name=?;", {m_pScrewTableEntry->GetName()});
    const int ms = block.End();
    if (trace)
        g_pLogPlantdata->Log(LOGLEVEL_DEBUG, "DeleteScrewTable() returns: %ld [%dms]", static_cast<long>(result), ms);
    return result;
}

Base::CStringArray CPreBalDatabase::GetScrewTableNames()
{
    Base::CStringArray names;
    // DISTINCT is needed because each screw is a row: the 13 default rows give one name. Without
    // ORDER BY the order is up to the database.
    m_DirectSQL.ExecuteQueryStatement("SELECT DISTINCT Name FROM ScrewTable", names);
    return names;
}

}  // namespace PreBalDB
