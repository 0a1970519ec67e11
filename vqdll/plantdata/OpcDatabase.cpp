/*
 * Keeps OPC connection records, one row per named connection, and the NC file mappings in two
 * database tables, and answers which server and item path a link has. Construction opens the
 * connection, brings the tables up to date and then loads the active row, so the other methods
 * find the schema ready. The name and server of the selected connection are cached in two strings,
 * and link lookups without a connection name use that cached name. Statements go through Db(),
 * which prefers a transaction running on the calling thread over the object's own connection. A
 * link cell holds its type and path in one text, split on reading and joined on writing.
 */
#include "vqdll/plantdata/OpcDatabase.h"

#include "vqdll/plantdata/DirectSQL.h"
#include "vqdll/plantdata/PlantdataApp.h"
#include "vqdll/plantdata/internal/SqlResult.h"

#include <strings.h>

// Assigned only once the constructor has returned, so code run from the constructor must not call
// GetInstance(): it would still find null and build a second object.
COpcDatabase* COpcDatabase::m_pInstance = nullptr;

namespace {

// Name, Active and OpcServer must stay the first three columns, because GetOpcLinkItemNames cuts
// them off by position. A new link column belongs in kLaterColumns as well, since this statement
// runs only when the table is missing.
constexpr char kCreateConnections[] =
    "CREATE TABLE OpcConnections\n(\n    Name VARCHAR(50),\n    Active INT,\n    OpcServer VARCHAR(150),\n"
    "    AccessLevel VARCHAR(150),\n    Language VARCHAR(150),\n    OperatingMode VARCHAR(150),\n"
    "    DriveLoad VARCHAR(150),\n    ActualSpindleSpeed VARCHAR(150),\n    CmdSpindleSpeed VARCHAR(150),\n"
    "    SpindleName VARCHAR(150),\n    ScreenSwitch VARCHAR(150),\n    trimpageInterfaceToNC VARCHAR(150),\n"
    "    trimpageInterfaceFromNC VARCHAR(150),\n    trimpageInterfaceFromNcTestWeight VARCHAR(150),\n"
    "    trimpageInterfaceFromNcTargetUnbalance VARCHAR(150),\n    trimpageInterfaceToNCWarnings VARCHAR(150),\n"
    "    trimpageInterfaceFromNcRotationDirection VARCHAR(150),\n    PRIMARY KEY (Name)\n);";

// Columns added by later versions, in the order they are added to an older table.
constexpr const char* kLaterColumns[] = {"ScreenSwitch",
                                         "trimpageInterfaceToNC",
                                         "trimpageInterfaceFromNC",
                                         "trimpageInterfaceFromNcTestWeight",
                                         "trimpageInterfaceFromNcTargetUnbalance",
                                         "trimpageInterfaceToNCWarnings",
                                         "trimpageInterfaceFromNcRotationDirection"};

// One pair of the table below, searched by value in Vartype2String and by name, ignoring case, in
// String2Vartype.
struct VartypeName {
    const char* name;
    VARTYPE type;
};

// Both searches stop at the first match, so names and values have to stay unique. Values missing
// here, such as 15, have no text form.
constexpr VartypeName kVartypes[] = {
    {"EMPTY", 0},
    {"NULL", 1},
    {"I2", 2},
    {"I4", 3},
    {"R4", 4},
    {"R8", 5},
    {"CY", 6},
    {"DATE", 7},
    {"BSTR", 8},
    {"DISPATCH", 9},
    {"ERROR", 10},
    {"BOOL", 11},
    {"VARIANT", 12},
    {"UNKNOWN", 13},
    {"DECIMAL", 14},
    {"I1", 16},
    {"UI1", 17},
    {"UI2", 18},
    {"UI4", 19},
    {"I8", 20},
    {"UI8", 21},
    {"INT", 22},
    {"UINT", 23},
    {"VOID", 24},
    {"HRESULT", 25},
    {"PTR", 26},
    {"SAFEARRAY", 27},
    {"CARRAY", 28},
    {"USERDEFINED", 29},
    {"LPSTR", 30},
    {"LPWSTR", 31},
    {"FILETIME", 64},
    {"BLOB", 65},
    {"STREAM", 66},
    {"STORAGE", 67},
    {"STREAMED_OBJECT", 68},
    {"STORED_OBJECT", 69},
    {"BLOB_OBJECT", 70},
    {"CF", 71},
    {"CLSID", 72},
    {"ILLEGALMASKED", 0xFFF},
    {"VECTOR", 0x1000},
    {"ARRAY", 0x2000},
    {"BYREF", 0x4000},
    {"RESERVED", 0x8000},
    {"ILLEGAL", 0xFFFF},
};

// The type a link gets when its cell names none or an unknown one.
constexpr VARTYPE kBstr = 8;

// Splits a link cell at its first "#" into type text and item path; without "#" the whole cell
// is the path and the type text is empty.
void SplitLinkCell(const CString& cell, CString& typeText, CString& itemPath)
{
    const int hash = cell.Find('#');
    if (hash < 0) {
        typeText.Empty();
        itemPath = cell;
        return;
    }
    // "R8#/Channel/Spindle/actSpeed" has its "#" at index 2: Left(2) gives "R8" and Mid(3) gives
    // "/Channel/Spindle/actSpeed". A further "#" stays in the path.
    typeText = cell.Left(hash);
    itemPath = cell.Mid(hash + 1);
}

}  // namespace

COpcDatabase& COpcDatabase::GetInstance()
{
    if (m_pInstance == nullptr)
        m_pInstance = new COpcDatabase();
    return *m_pInstance;
}

COpcDatabase::COpcDatabase() : Base::CObject("COpcDatabase")
{
    // The order matters: the table update needs the open connection, and the selection can be read
    // only after the table and its "Default" row have been set up.
    CreateDBConnection();
    m_pDB->Open(g_strMdbDataSource);
    UpdateOpcConnectionTable("Default");
    LoadSelectedOpcServer();
}

COpcDatabase::~COpcDatabase()
{
    // Does nothing if OnDestroyPending has closed the connection already.
    DestroyDBConnection();
    if (m_pInstance == this)
        m_pInstance = nullptr;
}

// Gives up the connection while the object still exists. From then on Db() returns null, and the
// methods that test it return without touching the database.
BOOL COpcDatabase::OnDestroyPending()
{
    DestroyDBConnection();
    return TRUE;
}

void COpcDatabase::CreateDBConnection()
{
    m_pDB = std::make_unique<CDirectSQL>();
}

CDirectSQL* COpcDatabase::Db() const
{
    // Tested first, so that a closed object stays closed even while the thread has a transaction
    // running.
    if (!m_pDB)
        return nullptr;
    // Looked up on each call because a transaction can begin or end between calls. Keeping the
    // pointer in a member could send changes past the transaction they belong to.
    CDirectSQL* transaction = GetPlantdataApp().TransactionOfThisThread();
    return transaction != nullptr ? transaction : m_pDB.get();
}

// The cached strings may come from changes that were just taken back, so they are read again from
// the table. Without an instance there is nothing to refresh, and none is created for it.
void COpcDatabase::ReloadSelectionAfterRollback()
{
    if (m_pInstance == nullptr)
        return;
    // Emptied first because LoadSelectedOpcServer leaves both strings alone when it finds no
    // active row; the old selection would otherwise survive.
    m_pInstance->m_strSelectedConnectionName.Empty();
    m_pInstance->m_strSelectedOpcServer.Empty();
    m_pInstance->LoadSelectedOpcServer();
}

void COpcDatabase::DestroyDBConnection()
{
    if (m_pDB) {
        m_pDB->Close();
        m_pDB.reset();
    }
}

int COpcDatabase::UpdateOpcConnectionTable(const char* connectionName)
{
    if (!Db())
        return 0;
    // A table made, widened and given its first row together: a table without its row is never
    // left behind.
    CDirectSQLTransaction transaction(*Db());
    if (!Db()->TableExists("OpcConnections"))
        Db()->ExecuteSQLStatement(kCreateConnections, 1);
    Base::CStringArray columns;
    Db()->GetColumns(CString("OpcConnections"), columns);
    // A table just created has all of these columns and is left as it is; an older one gets only
    // those it lacks, added behind its existing columns.
    for (const char* column : kLaterColumns) {
        if (columns.Find(column) < 0) {
            CString sql;
            sql.Format("ALTER TABLE OpcConnections ADD COLUMN %s VARCHAR(150);", column);
            Db()->ExecuteSQLStatement(sql, 1);
        }
    }
    // Only the existence of the row matters here; the server read is not used. An existing
    // connection therefore keeps its settings, and only a new name gets the default links.
    if (!Db()->ExecuteQueryStatement("SELECT OpcServer FROM OpcConnections WHERE Name=?;",
                                     CSqlParameters().Text(connectionName)))
        Db()->ExecuteSQLStatement(
            "INSERT INTO OpcConnections (Name, Active, OpcServer, AccessLevel, Language, OperatingMode, DriveLoad, "
            "ActualSpindleSpeed, CmdSpindleSpeed, SpindleName, ScreenSwitch) VALUES(?, 1, "
            "'OPC.SINUMERIK.Machineswitch', 'UI2#/Nck/Configuration/accessLevel', '', 'UI2#/bag/state/opmode', "
            "'R8#/Channel/Spindle/driveLoad', 'R8#/Channel/Spindle/actSpeed', 'R8#/Channel/Spindle/cmdSpeed', "
            "'BSTR#/Channel/Spindle/name', '');",
            CSqlParameters().Text(connectionName), 1);
    // The starting row is inserted only together with the table, so a mapping deleted later does
    // not come back at the next start.
    if (!Db()->TableExists("MapAccNc")) {
        Db()->ExecuteSQLStatement("CREATE TABLE MapAccNc (NcFile VARCHAR(50), Active INT, NskFile VARCHAR(255), "
                                  "Area INT, DataBlock INT, Prefix VARCHAR(50), PRIMARY KEY (NcFile));",
                                  1);
        Db()->ExecuteSQLStatement("INSERT INTO MapAccNc (NcFile, Active, NskFile, Area, DataBlock, Prefix) VALUES "
                                  "('/NC/NC_GD3.ACC', 1, 'c:\\tmp\\gd3.nsk', 0, 46, '/GUD3/');",
                                  1);
    }
    transaction.Commit();
    return 1;
}

// Takes the first row whose Active is not 0. With no such row, or no result, the cached strings
// keep their values.
void COpcDatabase::LoadSelectedOpcServer()
{
    if (!Db() || !Db()->ExecuteQueryStatement("SELECT Active, Name, OpcServer FROM OpcConnections;"))
        return;
    // The query already stands on its first row, so the row is examined before Fetch() moves on;
    // fetching first would skip it.
    do {
        int active = 0;
        Db()->GetCol(1, active);
        if (active != 0) {
            Db()->GetCol(2, m_strSelectedConnectionName);
            Db()->GetCol(3, m_strSelectedOpcServer);
            return;
        }
    } while (Succeeded(Db()->Fetch()));
}

int COpcDatabase::SelectOpcServer(const char* connectionName)
{
    if (!Db())
        return 0;
    m_strSelectedConnectionName = connectionName;
    if (!Db()->ExecuteQueryStatement("SELECT OpcServer from OpcConnections WHERE Name=?;",
                                     CSqlParameters().Text(connectionName)))
        return 0;
    // Read before the updates below, while the query's row is still the current one.
    Db()->GetCol(1, m_strSelectedOpcServer);
    // Both flags change together: never none or two connections active.
    CDirectSQLTransaction transaction(*Db());
    // Clears all rows before setting the one; in the other order this statement would wipe out the
    // new flag.
    Db()->ExecuteSQLStatement("UPDATE OpcConnections SET Active=0;", 1);
    Db()->ExecuteSQLStatement("UPDATE OpcConnections SET Active=1 WHERE Name=?;", CSqlParameters().Text(connectionName),
                              1);
    transaction.Commit();
    return 1;
}

int COpcDatabase::GetConnectionNames(Base::CStringArray& names)
{
    if (Db())
        Db()->ExecuteQueryStatement("SELECT Name FROM OpcConnections;", names);
    return 0;
}

CString COpcDatabase::GetOpcServer(const char* connectionName)
{
    CString server;
    if (Db() && Db()->ExecuteQueryStatement("SELECT OpcServer FROM OpcConnections WHERE Name=?;",
                                            CSqlParameters().Text(connectionName)))
        Db()->GetCol(1, server);
    return server;
}

int COpcDatabase::SetOpcServer(const char* connectionName, const char* progId)
{
    if (!Db())
        return 0;
    // A new connection's row comes with its server, not with the default one first.
    CDirectSQLTransaction transaction(*Db());
    // Adds the row if the name is new, so that the UPDATE below has a row to change. Its own
    // transaction runs inside the one opened here.
    UpdateOpcConnectionTable(connectionName);
    if (!Succeeded(Db()->ExecuteSQLStatement("UPDATE OpcConnections SET OpcServer=? WHERE Name=?;",
                                             CSqlParameters().Text(progId).Text(connectionName), 1)) ||
        !transaction.Commit())
        return 0;
    // Reached only after the commit, so a failed change leaves the cached server as it was.
    m_strSelectedOpcServer = progId;
    return 1;
}

int COpcDatabase::DeleteAllOpcConnections()
{
    if (!Db() || !Succeeded(Db()->ExecuteSQLStatement("DELETE * FROM OpcConnections;", 1)))
        return 0;
    // No connection is left to be the selected one: the links read nothing until one is selected.
    m_strSelectedConnectionName.Empty();
    m_strSelectedOpcServer.Empty();
    return 1;
}

int COpcDatabase::GetOpcLinkItemNames(Base::CStringArray& names)
{
    if (!Db())
        return 0;
    Db()->GetColumns(CString("OpcConnections"), names);
    // Drops Name, Active and OpcServer. Of the 17 columns of a newly created table 14 remain,
    // beginning with AccessLevel. The minimum keeps the count within a shorter list.
    if (names.GetSize() > 0)
        names.RemoveAt(0, std::min<INT_PTR>(3, names.GetSize()));
    return 1;
}

// A column name cannot be bound as a parameter and is formatted into the SQL text, so callers let
// only names of existing columns through. Db() must not be null; both callers test it first.
bool COpcDatabase::IsLinkColumn(const char* column)
{
    Base::CStringArray columns;
    Db()->GetColumns(CString("OpcConnections"), columns);
    return column != nullptr && columns.Find(column) >= 0;
}

// Returns false, with the cell untouched, for a closed connection, an unknown column or a
// connection name without a row.
bool COpcDatabase::ReadLinkCell(const char* connectionName, const char* linkColumn, CString& cell)
{
    if (!Db() || !IsLinkColumn(linkColumn))
        return false;
    CString sql;
    sql.Format("SELECT [%s] FROM OpcConnections WHERE Name=?;", linkColumn);
    if (!Db()->ExecuteQueryStatement(sql, CSqlParameters().Text(connectionName)))
        return false;
    Db()->GetCol(1, cell);
    return true;
}

// The path is empty both when the cell cannot be read and when nothing follows its "#"; callers
// cannot tell the two apart.
CString COpcDatabase::GetOpcLinkItem(const char* linkColumn)
{
    CString cell;
    CString typeText;
    CString itemPath;
    if (ReadLinkCell(m_strSelectedConnectionName, linkColumn, cell))
        SplitLinkCell(cell, typeText, itemPath);
    return itemPath;
}

VARTYPE COpcDatabase::GetOpcLinkType(const char* linkColumn, CString* typeText)
{
    VARTYPE type = kBstr;
    CString cell;
    if (ReadLinkCell(m_strSelectedConnectionName, linkColumn, cell)) {
        CString text;
        CString itemPath;
        SplitLinkCell(cell, text, itemPath);
        // Leaves the type unchanged for text it does not know, so the BSTR default set above
        // stands. "R8" gives 5; a cell without "#" gives 8.
        String2Vartype(text, type);
        if (typeText != nullptr)
            *typeText = text;
    }
    return type;
}

int COpcDatabase::GetOpcLinkDescription(const char* connectionName, const char* linkColumn, CString& itemPath,
                                        CString& typeText)
{
    CString cell;
    if (!ReadLinkCell(connectionName, linkColumn, cell))
        return 0;
    SplitLinkCell(cell, typeText, itemPath);
    return 1;
}

int COpcDatabase::SetOpcLinkDescription(const char* connectionName, const char* linkColumn, const char* itemPath,
                                        const char* typeText)
{
    if (!Db() || !IsLinkColumn(linkColumn))
        return 0;
    // The "#" is written even with an empty type text, so a path containing "#" still splits
    // correctly: "#/a#b" reads back as "/a#b". The type text itself must not contain one.
    const CString cell = CString(typeText) + "#" + itemPath;
    CString sql;
    sql.Format("UPDATE OpcConnections SET [%s]=? WHERE Name=?;", linkColumn);
    return Succeeded(Db()->ExecuteSQLStatement(sql, CSqlParameters().Text(cell).Text(connectionName), 1));
}

// Compares the whole value, so a combination such as 0x2008 (ARRAY with BSTR) is not found, and
// the text then keeps what the caller put in.
void COpcDatabase::Vartype2String(VARTYPE type, CString& text)
{
    for (const VartypeName& entry : kVartypes) {
        if (entry.type == type) {
            text = entry.name;
            return;
        }
    }
}

void COpcDatabase::String2Vartype(const char* text, VARTYPE& type)
{
    if (text == nullptr)
        return;
    // A second name for 0xFFF, kept out of the table so that Vartype2String still gives one name
    // for that value, ILLEGALMASKED.
    if (strcasecmp(text, "TYPEMASK") == 0) {
        type = 0xFFF;
        return;
    }
    for (const VartypeName& entry : kVartypes) {
        if (strcasecmp(text, entry.name) == 0) {
            type = entry.type;
            return;
        }
    }
}

// Returns the first row the query delivers, whether it is active or not. On failure the output
// arguments stay unchanged.
int COpcDatabase::GetDefaultAccNcMapping(CString& ncFile, CString& nskFile, int& area, int& dataBlock, CString& prefix)
{
    if (!Db() || !Db()->ExecuteQueryStatement("SELECT NcFile, NskFile, Area, DataBlock, Prefix FROM MapAccNc;"))
        return 0;
    Db()->GetCol(1, ncFile);
    Db()->GetCol(2, nskFile);
    Db()->GetCol(3, area);
    Db()->GetCol(4, dataBlock);
    Db()->GetCol(5, prefix);
    return 1;
}

// Switches all mappings together. Any non-zero argument is stored as 1, the value
// AccNcMappingsActivated looks for.
int COpcDatabase::ActivateAccNcMappings(int on)
{
    return Db() ? Succeeded(Db()->ExecuteSQLStatement("UPDATE MapAccNc SET Active=?;",
                                                      CSqlParameters().Int(on != 0 ? 1 : 0), 1))
                : 0;
}

int COpcDatabase::AccNcMappingsActivated()
{
    return Db() && Db()->ExecuteQueryStatement("SELECT NcFile FROM MapAccNC WHERE Active=1;") ? 1 : 0;
}

int COpcDatabase::HasActiveAccNcMappings()
{
    // One of the two links of the selected connection is enough, but it needs a path: a cell
    // holding only "BSTR#" counts as not linked. The mapping table is queried only if a link was
    // found.
    const bool linked =
        !GetOpcLinkItem("trimpageInterfaceToNC").IsEmpty() || !GetOpcLinkItem("trimpageInterfaceFromNC").IsEmpty();
    return linked && AccNcMappingsActivated() ? 1 : 0;
}
