/*
 * Keeps one bit mask per module in a database table and reads, changes, adds and removes these
 * rows through one CDirectSQL connection. InitDatabase opens the connection and, where the table
 * is missing, creates it with a first row; the row operations return early while no connection is
 * held. A mask is split into two 31-bit halves on writing and joined again on reading, so that
 * each half fits a signed INT column. Re-sorting happens on the way out only, and what is stored
 * keeps its own order.
 */
#include "vqdll/plantdata/AESysDB.h"

#include "vqdll/journal/LogComponent.h"
#include "vqdll/plantdata/DirectSQL.h"
#include "vqdll/plantdata/internal/SqlResult.h"

namespace {

// The low 31 bits, the same number as kAllBitsHalf; a masked half is never negative when stored as
// an int.
constexpr unsigned long long kHalfMask = 0x7FFFFFFFull;

// The caller passes its own line, because __LINE__ used in here would name this helper for every
// entry.
void WriteInfo(DWORD line, const char* text)
{
    CLogComponent::OldWriteLoggingInfo(__FILE__, line, "CAESysDB::InitDatabase", kLogLevelError, text);
}

}  // namespace

CAESysDB::CAESysDB() = default;

CAESysDB::~CAESysDB()
{
    CloseDatabase();
}

// Builds a new mask by asking, for each target bit, whether its source bit is set. A mask with
// only stored bit 18 set becomes 8, since kSource[3] is 18. Bits from 22 upwards are not carried
// over.
void CAESysDB::ResortMaskForAEQuickMenu(unsigned long long& mask)
{
    // Re-sorted bit <- stored bit.
    static constexpr int kSource[22] = {0, 1, 2, 18, 3, 19, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 17, 20, 21, 14, 15, 16};
    unsigned long long sorted = 0;
    for (int bit = 0; bit < 22; ++bit) {
        if ((mask >> kSource[bit]) & 1u)
            sorted |= 1ull << bit;
    }
    mask = sorted;
}

short CAESysDB::SysDBOpen(const char* dataSource)
{
    // An open connection is kept; InitDatabase treats only -1 as a failure and carries on with it.
    if (m_pSysDB)
        return -2;
    m_pSysDB = std::make_unique<CDirectSQL>();
    if (m_pSysDB->Open(dataSource) != 0) {
        // Dropping the object keeps the rule the other methods test: a non-null m_pSysDB means an
        // open connection.
        m_pSysDB.reset();
        return -1;
    }
    return 0;
}

short CAESysDB::SysDBClose()
{
    if (m_pSysDB) {
        m_pSysDB->Close();
        m_pSysDB.reset();
    }
    return 0;
}

bool CAESysDB::InitDatabase(int moduleAddress)
{
    if (SysDBOpen("Cockpit_SysConfig") == -1) {
        WriteInfo(__LINE__, "CAESysDB::InitDatabase: *** Error ***: Could not connect to 'SysConfig.mdb'");
        return false;
    }
    WriteInfo(__LINE__, "CAESysDB::InitDatabase: Connect o.k.");
    // A missing table is the answer of the probe on a new installation, not a failure to log.
    if (m_pSysDB->ExecuteSQLStatement("SELECT ModuleID, ModuleType FROM ModuleParameters", 0) == SQL_ERROR &&
        m_pSysDB->ExecuteSQLStatement(
            "CREATE TABLE ModuleParameters (ModuleID INT, ModuleType VARCHAR(50), nParam1 INT, nParam2 INT, nParam3 "
            "INT, nParam4 INT, nParam5 INT, nParam6 INT, nParam7 INT, nParam8 INT, nParam9 INT, nParam10 INT, "
            "strParam1 VARCHAR(50), strParam2 VARCHAR(50), strParam3 VARCHAR(50), strParam4 VARCHAR(50), strParam5 "
            "VARCHAR(50), strParam6 VARCHAR(50), strParam7 VARCHAR(50), strParam8 VARCHAR(50), strParam9 VARCHAR(50), "
            "strParam10 VARCHAR(50), PRIMARY KEY (ModuleID, ModuleType));",
            1) == SQL_SUCCESS) {
        // Only a table made just now gets the row here; in an existing table the caller has to add
        // a missing module itself.
        AddModule(moduleAddress);
        WriteInfo(__LINE__, "CAESysDB::InitDatabase: *** Info ***: ModuleParameters table created!");
    }
    return true;
}

void CAESysDB::CloseDatabase()
{
    SysDBClose();
}

bool CAESysDB::ModuleExists(int moduleAddress)
{
    if (!m_pSysDB)
        return false;
    return m_pSysDB->ExecuteQueryStatement(
               "SELECT * FROM ModuleParameters WHERE (ModuleID = ?) AND (ModuleType = 'AE')",
               CSqlParameters().Int(moduleAddress)) != 0;
}

short CAESysDB::GetMaskValue(int moduleAddress, unsigned long long& mask, short resort)
{
    if (!m_pSysDB)
        return -1;
    // The columns are read by position below, so the table's column order matters: 3 is nParam1, 4
    // is nParam2. On a failure mask keeps the caller's value.
    if (!m_pSysDB->ExecuteQueryStatement("SELECT * from ModuleParameters WHERE ModuleID = ? and ModuleType ='AE';",
                                         CSqlParameters().Int(moduleAddress)))
        return -2;
    int high = 0;
    int low = 0;
    m_pSysDB->GetCol(3, high);
    m_pSysDB->GetCol(4, low);
    // The upper half moves up by 31, not 32, because each half carries 31 bits: high 1 and low 0
    // give bit 31, 0x80000000.
    unsigned long long value = ((static_cast<unsigned long long>(high) & kHalfMask) << 31) |
                               (static_cast<unsigned long long>(low) & kHalfMask);
    if (resort == 1)
        ResortMaskForAEQuickMenu(value);
    mask = value;
    return 0;
}

short CAESysDB::SetMaskValue(int moduleAddress, unsigned long long mask)
{
    if (!m_pSysDB)
        return -1;
    const int high = static_cast<int>((mask >> 31) & kHalfMask);
    const int low = static_cast<int>(mask & kHalfMask);
    return Succeeded(m_pSysDB->ExecuteSQLStatement(
               "UPDATE ModuleParameters SET nParam1 = ?, nParam2 = ? WHERE (ModuleID = ?) AND (ModuleType = 'AE')",
               CSqlParameters().Int(high).Int(low).Int(moduleAddress), 1))
               ? 0
               : -2;
}

short CAESysDB::SetSingleMaskBit(int moduleAddress, int bit, bool set)
{
    unsigned long long mask = 0;
    // Asks for the stored order with resort 0, since SetMaskValue writes the bits back as they
    // stand.
    GetMaskValue(moduleAddress, mask, 0);
    // Shifting by a negative count or by 64 and more is undefined, so such a bit changes nothing
    // in the mask.
    if (bit >= 0 && bit < 64) {
        if (set)
            mask |= 1ull << bit;
        else
            mask &= ~(1ull << bit);
    }
    return SetMaskValue(moduleAddress, mask);
}

short CAESysDB::AddModule(int moduleAddress)
{
    if (!m_pSysDB)
        return -1;
    // The values are given without column names and must match the CREATE TABLE order: ID, type,
    // ten numbers, ten texts.
    return Succeeded(m_pSysDB->ExecuteSQLStatement(
               "INSERT INTO ModuleParameters VALUES (?,'AE',?,?,0,0,0,0,0,0,0,0,'','','','','','','','','','')",
               CSqlParameters().Int(moduleAddress).Int(kAllBitsHalf).Int(kAllBitsHalf), 1))
               ? 0
               : -2;
}

short CAESysDB::RemoveModule(int moduleAddress)
{
    if (!m_pSysDB)
        return -1;
    // The star is Access syntax; CDirectSQL takes it out before the statement runs.
    return Succeeded(
               m_pSysDB->ExecuteSQLStatement("DELETE * FROM ModuleParameters WHERE ModuleType='AE' AND ModuleID = ?",
                                             CSqlParameters().Int(moduleAddress), 1))
               ? 0
               : -2;
}
