/*
 * Runs SQL through ODBC on an .mdb database file, with one connection and one current statement
 * handle per object. An execute call copies and adapts the text, replaces the handle, binds
 * parameters if there are some and runs it; Fetch then steps through the rows and the GetCol
 * overloads read cells of the current row. Because the handle is shared, a new statement, a nested
 * transaction step or a catalogue read ends the result being read. Open has to come first, and
 * closing frees the statement before the connection.
 */
#include "vqdll/plantdata/DirectSQL.h"

#include "platform/core/FileNames.h"
#include "vqdll/plantdata/MdbDatabase.h"
#include "vqdll/plantdata/PlantdataLog.h"
#include "vqdll/plantdata/internal/SqlResult.h"
#include "vqlib/vqbas/config/InstallPaths.h"
#include "vqlib/vqbas/util/ZRPath.h"

#include <cstring>
#include <string>

namespace {

// Transfer buffer of the text reads, in bytes.
constexpr SQLLEN kTextBufferBytes = 8192;
// The SQL text read for the diagnostic dump holds up to this many bytes.
constexpr SQLSMALLINT kDumpMessageBytes = 513;
// The SQL text of the column name read, in bytes.
constexpr SQLSMALLINT kColumnNameBytes = 256;
// Column names of the catalogue are read into this many bytes (one fewer used).
constexpr SQLLEN kCatalogueNameBytes = 1024;
// The Access open mode every caller passes: read and write.
constexpr DWORD kOpenMode = 243;

// Compares only as many characters as word has; what follows in text is not looked at. Callers
// rule out npos for at beforehand, as adding the length to it would wrap round.
bool StartsWithNoCase(const std::string& text, size_t at, const char* word)
{
    const size_t length = std::strlen(word);
    if (text.size() < at + length)
        return false;
    for (size_t i = 0; i < length; ++i) {
        // The casts matter because tolower is undefined for a negative char, which a letter
        // outside ASCII can be.
        if (std::tolower(static_cast<unsigned char>(text[at + i])) != std::tolower(static_cast<unsigned char>(word[i])))
            return false;
    }
    return true;
}

bool FileExists(const CString& path)
{
    // Looks for the name as given first and then for its form mapped to the system's file names,
    // so either spelling finds the file.
    return CZRPath(path).IsFile() || CZRPath(platform::MapSystemFileName(path.GetString())).IsFile();
}

// A failed range check of the unsigned-char read: logged as an assertion of "DirectSQL", then
// the debugger stop when the component asks for it.
void ReportByteCheck(DWORD line, const char* condition, const char* message)
{
    // Without the log component there is neither an entry nor a debugger stop.
    if (g_pLogDirectSQL == nullptr)
        return;
    g_pLogDirectSQL->LogAssert(__FILE__, line, "CDirectSQL::GetCol", kLogLevelError, "Error", condition, "%s", message);
    if (g_pLogDirectSQL->LogStopOnAssert() != 0)
        DebugBreak();
}

}  // namespace

// Rewrites the two Access forms that the database engine would not accept and leaves other text as
// it is. Null becomes an empty text. "DELETE * FROM T" becomes "DELETE FROM T", because the part
// from the star up to FROM is erased.
CString CDirectSQL::AdaptAccessSql(const char* sql)
{
    std::string text(sql != nullptr ? sql : "");
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first != std::string::npos && StartsWithNoCase(text, first, "DELETE")) {
        const size_t star = text.find_first_not_of(" \t\r\n", first + 6);
        if (star != std::string::npos && text[star] == '*') {
            const size_t from = text.find_first_not_of(" \t\r\n", star + 1);
            if (from != std::string::npos && StartsWithNoCase(text, from, "FROM"))
                text.erase(star, from - star);
        }
    }
    // The column Set of table Functions is a keyword to SQLite.
    if (first != std::string::npos && StartsWithNoCase(text, first, "CREATE TABLE Functions")) {
        const size_t set = text.find(", Set INT,");
        // The 10 is the length of the text searched for, so exactly that piece is replaced; change
        // both together.
        if (set != std::string::npos)
            text.replace(set, 10, ", [Set] INT,");
    }
    return CString(text);
}

CDirectSQL::CDirectSQL() : m_pMessageBuffer(new char[kMessageBufferBytes]()) {}

CDirectSQL::~CDirectSQL()
{
    deleteSqlString();
    // The statement handle belongs to the connection, so it has to be freed while that still
    // exists.
    freeSqlStatement();
    if (IsOpen())
        Close();
    m_pDatabase.reset();
}

// --- connection -------------------------------------------------------------------------------

CString CDirectSQL::resolveDatabaseFile(const char* dataSource)
{
    CZRPath config(GetConfigDirectory());
    const CZRPath name(dataSource != nullptr ? dataSource : "");
    static constexpr char kPrefix[] = "Cockpit_";
    // The prefix marks a name in the configuration directory and is cut off: "Cockpit_SysConfig"
    // becomes SysConfig.mdb there. No check for the file is made here; Open does that.
    if (std::strncmp(name.GetString(), kPrefix, sizeof(kPrefix) - 1) == 0) {
        const CZRPath rest(name.Mid(static_cast<int>(sizeof(kPrefix) - 1)));
        config.Append(rest);
        config.AppendExtension("mdb");
        return config;
    }
    // Without the prefix, a name that is itself an existing file wins. Only otherwise is it taken
    // as a name in the configuration directory.
    if (!name.IsEmpty() && FileExists(name))
        return name;
    config.Append(name);
    config.AppendExtension("mdb");
    return config;
}

short CDirectSQL::Open(const char* dataSource)
{
    // A second Open is refused and leaves the present connection and its result untouched.
    if (IsOpen())
        return -1;
    m_pDatabase = std::make_unique<MdbDatabase>();
    const CString path = resolveDatabaseFile(dataSource);
    DIRECTSQL_LOGFUNC(LOGLEVEL_INFO, "opening database (%s)", path.GetString());
    if (!FileExists(path)) {
        DIRECTSQL_LOGFUNC(LOGLEVEL_ERROR, "failed to find db '%s'", path.GetString());
        return -1;
    }
    if (!m_pDatabase->Open(path, kOpenMode, 0, "", "")) {
        DIRECTSQL_LOGFUNC(LOGLEVEL_ERROR, "failed to open db '%s'", path.GetString());
        hlpWriteSqlError();
        m_pDatabase.reset();
        return -1;
    }
    return 0;
}

// May be called repeatedly, also when nothing is open. It ends the current result and sets the
// transaction depth to 0, so a later Open starts with no level pending.
void CDirectSQL::Close()
{
    deleteSqlString();
    freeSqlStatement();
    if (m_pDatabase && m_pDatabase->IsOpen()) {
        if (m_bAutoLogging)
            DIRECTSQL_LOGFUNC(LOGLEVEL_INFO, "closing database");
        m_pDatabase->Close();  // takes back a transaction left open
    }
    m_pDatabase.reset();
    m_transactionDepth = 0;
}

int CDirectSQL::IsOpen() const
{
    return m_pDatabase && m_pDatabase->IsOpen() ? 1 : 0;
}

void CDirectSQL::EnableAutoLogging(int on)
{
    m_bAutoLogging = on;
}

// --- statements -------------------------------------------------------------------------------

void CDirectSQL::deleteSqlString()
{
    m_pszSqlText.reset();
}

void CDirectSQL::freeSqlStatement()
{
    if (m_hStmt != SQL_NULL_HSTMT) {
        SQLFreeHandle(SQL_HANDLE_STMT, m_hStmt);
        m_hStmt = SQL_NULL_HSTMT;
    }
}

short CDirectSQL::hlpAllocNewStmt()
{
    if (!IsOpen())
        return SQL_INVALID_HANDLE;
    // There is one handle at a time: the old one goes before a new one is made, and with it its
    // result, column bindings and row block settings.
    freeSqlStatement();
    return SQLAllocHandle(SQL_HANDLE_STMT, m_pDatabase->m_hdbc, &m_hStmt);
}

// SQL_NO_DATA does not count as success here, which is what ends the fetch loops at the last row.
int CDirectSQL::hlpValidateReturnCode(short code)
{
    return code == SQL_SUCCESS || code == SQL_SUCCESS_WITH_INFO ? 1 : 0;
}

// Common path of all execute calls. Without parameters the text runs directly; with them it is
// prepared, bound and then run, and code carries the first failure past the remaining steps. The
// handle stays allocated afterwards, so that rows can be fetched from it.
short CDirectSQL::ExecuteBound(const char* sql, const CSqlParameters* parameters, int logFailure)
{
    deleteSqlString();
    hlpAllocNewStmt();
    const size_t length = std::strlen(sql != nullptr ? sql : "");
    m_pszSqlText.reset(new (std::nothrow) char[length + 1]);
    if (!m_pszSqlText)
        return -1;
    std::memcpy(m_pszSqlText.get(), sql != nullptr ? sql : "", length + 1);

    const CString adapted = AdaptAccessSql(m_pszSqlText.get());
    SQLCHAR* text = reinterpret_cast<SQLCHAR*>(const_cast<char*>(adapted.GetString()));
    SQLRETURN code = SQL_SUCCESS;
    if (parameters == nullptr || parameters->GetCount() == 0) {
        code = SQLExecDirect(m_hStmt, text, SQL_NTS);
    } else {
        code = SQLPrepare(m_hStmt, text, SQL_NTS);
        // The indicators must live until SQLExecute has read the values.
        std::vector<SQLLEN> indicators(parameters->GetCount(), 0);
        // ODBC counts parameters from 1, in the order of the question marks, while indicators
        // counts from 0.
        SQLUSMALLINT number = 1;
        for (const CSqlParameters::Value& value : parameters->Values()) {
            if (!hlpValidateReturnCode(code))
                break;
            SQLLEN& indicator = indicators[number - 1];
            void* data = nullptr;
            switch (value.kind) {
            case CSqlParameters::Value::kText:
                // The length is passed explicitly, so the driver does not look for a terminator.
                // The size below is raised to at least 1, since an empty text would otherwise
                // declare a column of width 0.
                indicator = static_cast<SQLLEN>(value.text.size());
                data = const_cast<char*>(value.text.c_str());
                code = SQLBindParameter(m_hStmt, number, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR,
                                        std::max<SQLULEN>(value.text.size(), 1), 0, data, 0, &indicator);
                break;
            case CSqlParameters::Value::kInt:
                // Only the address is handed over and the value is read at SQLExecute, so
                // parameters must stay alive and unchanged until then. The same holds for the text
                // and real cases.
                data = const_cast<int*>(&value.integer);
                code = SQLBindParameter(m_hStmt, number, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, data, 0,
                                        nullptr);
                break;
            case CSqlParameters::Value::kReal:
                data = const_cast<double*>(&value.real);
                code = SQLBindParameter(m_hStmt, number, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 0, 0, data, 0,
                                        nullptr);
                break;
            case CSqlParameters::Value::kNull:
                // The indicator alone says that the value is NULL, which is why the data pointer
                // may be null.
                indicator = SQL_NULL_DATA;
                code = SQLBindParameter(m_hStmt, number, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 1, 0, nullptr, 0,
                                        &indicator);
                break;
            }
            ++number;
        }
        if (hlpValidateReturnCode(code))
            code = SQLExecute(m_hStmt);
    }
    // An UPDATE or DELETE that matches no row ran correctly: ODBC 3 drivers say "no data" for it,
    // where the system's statements expect success, as ODBC 2 reported it.
    if (code == SQL_NO_DATA)
        code = SQL_SUCCESS;
    // The diagnostic is read from the current handle, so it has to be fetched before another
    // statement replaces that handle.
    if (logFailure && !hlpValidateReturnCode(code))
        hlpWriteErrorMessage("SQLExecDirect: ");
    return code;
}

short CDirectSQL::ExecuteSQLStatement(const char* sql, int logFailure)
{
    return ExecuteBound(sql, nullptr, logFailure);
}

short CDirectSQL::ExecuteSQLStatement(const char* sql, const CSqlParameters& parameters, int logFailure)
{
    return ExecuteBound(sql, &parameters, logFailure);
}

// Success means that the statement ran and that a first row was found and is already current.
// Callers read it with GetCol straight away; calling Fetch first would skip it.
int CDirectSQL::ExecuteQueryStatement(const char* sql)
{
    return hlpValidateReturnCode(ExecuteBound(sql, nullptr, 1)) && hlpValidateReturnCode(Fetch()) ? 1 : 0;
}

int CDirectSQL::ExecuteQueryStatement(const char* sql, const CSqlParameters& parameters)
{
    return hlpValidateReturnCode(ExecuteBound(sql, &parameters, 1)) && hlpValidateReturnCode(Fetch()) ? 1 : 0;
}

int CDirectSQL::ExecuteQueryStatement(const char* sql, Base::CStringArray& values)
{
    static const CSqlParameters none;
    return ExecuteQueryStatement(sql, none, values);
}

int CDirectSQL::ExecuteQueryStatement(const char* sql, const CSqlParameters& parameters, Base::CStringArray& values)
{
    if (!ExecuteQueryStatement(sql, parameters))
        return 0;
    // The first row is already fetched, hence the test at the end of the loop. Column 1 of each
    // row is appended; values already in the array stay, and a cell that cannot be read is left
    // out.
    do {
        GetCol(1, values);
    } while (hlpValidateReturnCode(Fetch()));
    return 1;
}

int CDirectSQL::ExecuteInsertStatement(const char* sql)
{
    return hlpValidateReturnCode(ExecuteBound(sql, nullptr, 1));
}

int CDirectSQL::ExecuteInsertStatement(const char* sql, const CSqlParameters& parameters)
{
    return hlpValidateReturnCode(ExecuteBound(sql, &parameters, 1));
}

int CDirectSQL::ExecuteDeleteStatement(const char* sql)
{
    return hlpValidateReturnCode(ExecuteBound(sql, nullptr, 1));
}

int CDirectSQL::ExecuteDeleteStatement(const char* sql, const CSqlParameters& parameters)
{
    return hlpValidateReturnCode(ExecuteBound(sql, &parameters, 1));
}

// Probes by selecting from the table. No row is fetched, so an empty table exists too, and a
// failure is not logged because it is an expected answer.
int CDirectSQL::TableExists(const char* table)
{
    CString sql;
    sql.Format("SELECT * FROM %s", table != nullptr ? table : "");
    return hlpValidateReturnCode(ExecuteBound(sql, nullptr, 0));
}

// Returns the raw ODBC code, so the caller can tell the end of the rows, SQL_NO_DATA, from an
// error. Without a statement it returns -1.
short CDirectSQL::Fetch()
{
    if (m_hStmt == SQL_NULL_HSTMT)
        return -1;
    return SQLFetch(m_hStmt);
}

// --- transactions -----------------------------------------------------------------------------

int CDirectSQL::BeginTransaction()
{
    if (!IsOpen())
        return 0;
    // A level inside an open transaction becomes a savepoint named after the depth before it is
    // raised: the second begin sets kv_level1, the third kv_level2. The statement this runs ends
    // the current result.
    if (m_transactionDepth > 0) {
        if (!Succeeded(ExecuteBound(SavepointStatement("SAVEPOINT", m_transactionDepth), nullptr, 1)))
            return 0;
        ++m_transactionDepth;
        return 1;
    }
    // ODBC has no begin call: with autocommit off, the next statement opens the transaction. The
    // depth is raised only once this has worked.
    if (!hlpValidateReturnCode(SQLSetConnectAttr(m_pDatabase->m_hdbc, SQL_ATTR_AUTOCOMMIT,
                                                 reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0)))
        return 0;
    m_transactionDepth = 1;
    return 1;
}

int CDirectSQL::CommitTransaction()
{
    if (!IsOpen() || m_transactionDepth == 0)
        return 0;
    if (m_transactionDepth > 1) {
        // An inner level only hands its changes to the level around it; a failed release keeps
        // the level open for the caller's rollback.
        if (!Succeeded(ExecuteBound(SavepointStatement("RELEASE SAVEPOINT", m_transactionDepth - 1), nullptr, 1)))
            return 0;
        --m_transactionDepth;
        return 1;
    }
    // If the commit fails, the depth stays at 1 and autocommit stays off, so the caller can still
    // roll back.
    if (!hlpValidateReturnCode(SQLEndTran(SQL_HANDLE_DBC, m_pDatabase->m_hdbc, SQL_COMMIT)))
        return 0;
    m_transactionDepth = 0;
    // Comes after SQLEndTran, because switching autocommit back on commits a transaction that is
    // still open.
    SQLSetConnectAttr(m_pDatabase->m_hdbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
    return 1;
}

int CDirectSQL::RollbackTransaction()
{
    if (!IsOpen() || m_transactionDepth == 0)
        return 0;
    if (m_transactionDepth > 1) {
        // Takes back the inner level's changes only; the level around it goes on.
        const int level = m_transactionDepth - 1;
        // Rolling back to a savepoint leaves the savepoint itself in place, so it is released as
        // well. At depth 3 this is kv_level2, the one set when the depth rose from 2 to 3.
        const int ok = Succeeded(ExecuteBound(SavepointStatement("ROLLBACK TO SAVEPOINT", level), nullptr, 1)) &&
                       Succeeded(ExecuteBound(SavepointStatement("RELEASE SAVEPOINT", level), nullptr, 1));
        // The level counts as ended even if a statement failed, so each begin is matched by one
        // commit or rollback in the caller.
        --m_transactionDepth;
        return ok ? 1 : 0;
    }
    const int ok = hlpValidateReturnCode(SQLEndTran(SQL_HANDLE_DBC, m_pDatabase->m_hdbc, SQL_ROLLBACK));
    m_transactionDepth = 0;
    SQLSetConnectAttr(m_pDatabase->m_hdbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
    return ok;
}

// Begin, commit and rollback must arrive at the same name for the same level; begin passes the
// depth before raising it, the other two pass the depth minus 1.
CString CDirectSQL::SavepointStatement(const char* verb, int level)
{
    CString statement;
    statement.Format("%s kv_level%d;", verb, level);
    return statement;
}

// Guard for one transaction level. If the database is closed or the begin fails it stays inactive:
// Commit then returns false and the destructor does nothing.
CDirectSQLTransaction::CDirectSQLTransaction(CDirectSQL& db)
    : m_db(db), m_active(db.IsOpen() != 0 && db.BeginTransaction() != 0)
{
}

CDirectSQLTransaction::~CDirectSQLTransaction()
{
    if (m_active)
        m_db.RollbackTransaction();
}

bool CDirectSQLTransaction::Commit()
{
    if (!m_active)
        return false;
    // Cleared before the attempt, so the destructor does not roll back a second time and thereby
    // undo the level around this one.
    m_active = false;
    if (m_db.CommitTransaction() != 0)
        return true;
    // A failed commit leaves the level open, so it is taken back here before false is returned.
    m_db.RollbackTransaction();
    return false;
}

// --- column reads -----------------------------------------------------------------------------

int CDirectSQL::GetCol(int column, CString& value)
{
    // A cell longer than the transfer buffer comes in pieces; each piece but the last is
    // reported as truncated (success with information).
    std::string text;
    char buffer[kTextBufferBytes];
    SQLLEN indicator = 0;
    SQLRETURN code = SQL_SUCCESS;
    bool isNull = false;
    for (int piece = 0;; ++piece) {
        code = SQLGetData(m_hStmt, static_cast<SQLUSMALLINT>(column), SQL_C_CHAR, buffer, kTextBufferBytes, &indicator);
        // The driver says "no data" once the cell has been handed out completely. After at least
        // one piece that is the normal end; on the first call it is treated as a failure.
        if (code == SQL_NO_DATA && piece > 0) {
            code = SQL_SUCCESS;
            break;
        }
        if (!hlpValidateReturnCode(code))
            break;
        if (indicator == SQL_NULL_DATA) {
            isNull = true;
            break;
        }
        // One byte of the buffer goes to the terminator, so a piece holds at most 8191 characters:
        // a cell of 10000 arrives as 8191 and then 1809.
        text.append(buffer, strnlen(buffer, kTextBufferBytes));
        if (code == SQL_SUCCESS)
            break;
    }
    if (!hlpValidateReturnCode(code)) {
        hlpWriteErrorMessage("SQLGetData[SQL_C_CHAR]: ");
        return code;
    }
    if (isNull) {
        value.Empty();
        return code;
    }
    value = CString(text);
    // Trailing spaces are dropped, so a cell holding only spaces reads as empty, the same as NULL.
    value.TrimRight(' ');
    return code;
}

// A NULL cell adds an empty string; a failed read adds nothing, so the array can end up shorter
// than the number of rows.
int CDirectSQL::GetCol(int column, Base::CStringArray& values)
{
    CString value;
    const int code = GetCol(column, value);
    if (hlpValidateReturnCode(static_cast<short>(code)))
        values.Add(value);
    return code;
}

// Reads a cell in one piece, so longer text is cut to kCharBufferBytes - 1 characters, and
// trailing spaces are kept. The caller's buffer needs room for the text and its terminator; it
// stays unchanged on a failed read, and null skips the copy.
int CDirectSQL::GetCol(int column, char* buffer)
{
    char cell[kCharBufferBytes];
    cell[0] = '\0';
    SQLLEN indicator = 0;
    const SQLRETURN code =
        SQLGetData(m_hStmt, static_cast<SQLUSMALLINT>(column), SQL_C_CHAR, cell, kCharBufferBytes, &indicator);
    if (!hlpValidateReturnCode(code)) {
        hlpWriteErrorMessage("SQLGetData[SQL_C_CHAR]: ");
        return code;
    }
    if (buffer == nullptr)
        return code;
    if (indicator == SQL_NULL_DATA) {
        buffer[0] = '\0';
        return code;
    }
    const size_t length = strnlen(cell, kCharBufferBytes - 1);
    std::memcpy(buffer, cell, length);
    buffer[length] = '\0';
    return code;
}

// Shared by the integer overloads. The cell is always read as a signed 32-bit number, and each
// overload converts it to its own type.
int CDirectSQL::ReadLong(int column, long long& value, bool& isNull)
{
    SQLINTEGER cell = 0;
    SQLLEN indicator = 0;
    const SQLRETURN code =
        SQLGetData(m_hStmt, static_cast<SQLUSMALLINT>(column), SQL_C_SLONG, &cell, sizeof(cell), &indicator);
    isNull = indicator == SQL_NULL_DATA;
    if (!hlpValidateReturnCode(code)) {
        hlpWriteErrorMessage("SQLGetData[SQL_C_LONG]: ");
        // A failed read is reported as NULL too, so the callers need one test to leave their
        // target as it was.
        isNull = true;
        return code;
    }
    value = cell;
    return code;
}

int CDirectSQL::GetCol(int column, long& value)
{
    long long cell = 0;
    bool isNull = false;
    const int code = ReadLong(column, cell, isNull);
    if (!isNull)
        value = static_cast<long>(static_cast<int32_t>(cell));
    return code;
}

int CDirectSQL::GetCol(int column, int& value)
{
    long long cell = 0;
    bool isNull = false;
    const int code = ReadLong(column, cell, isNull);
    if (!isNull)
        value = static_cast<int>(cell);
    return code;
}

// Stored numbers are signed, so large unsigned values come back through the bit pattern: a cell of
// -1 reads as 4294967295.
int CDirectSQL::GetCol(int column, unsigned long& value)
{
    long long cell = 0;
    bool isNull = false;
    const int code = ReadLong(column, cell, isNull);
    if (!isNull)
        value = static_cast<uint32_t>(static_cast<int32_t>(cell));
    return code;
}

int CDirectSQL::GetCol(int column, unsigned int& value)
{
    long long cell = 0;
    bool isNull = false;
    const int code = ReadLong(column, cell, isNull);
    if (!isNull)
        value = static_cast<uint32_t>(static_cast<int32_t>(cell));
    return code;
}

int CDirectSQL::GetCol(int column, double& value)
{
    double cell = 0.0;
    SQLLEN indicator = 0;
    const SQLRETURN code =
        SQLGetData(m_hStmt, static_cast<SQLUSMALLINT>(column), SQL_C_DOUBLE, &cell, sizeof(cell), &indicator);
    if (!hlpValidateReturnCode(code)) {
        hlpWriteErrorMessage("SQLGetData[SQL_C_DOUBLE]: ");
        return code;
    }
    if (indicator != SQL_NULL_DATA)
        value = cell;
    return code;
}

int CDirectSQL::GetCol(int column, unsigned char& value)
{
    long long cell = 0;
    bool isNull = false;
    const int code = ReadLong(column, cell, isNull);
    // A NULL cell or a failed read leaves the target as it was and checks nothing.
    if (isNull)
        return code;
    if (cell < 0)
        ReportByteCheck(__LINE__, "DBValue>=0", "BYTE's are unsigned!");
    if (cell > 255)
        ReportByteCheck(__LINE__, "DBValue<256", "Value is greater than a BYTE!");
    // The low eight bits are stored even after a reported check: 300 gives 44 and -1 gives 255.
    value = static_cast<unsigned char>(cell & 0xFF);
    return code;
}

int CDirectSQL::GetCol(int column, bool& value)
{
    unsigned char cell = 0;
    SQLLEN indicator = 0;
    const SQLRETURN code =
        SQLGetData(m_hStmt, static_cast<SQLUSMALLINT>(column), SQL_C_BIT, &cell, sizeof(cell), &indicator);
    if (!hlpValidateReturnCode(code)) {
        hlpWriteErrorMessage("SQLGetData[SQL_C_BIT]: ");
        return code;
    }
    if (indicator != SQL_NULL_DATA)
        value = cell != 0;
    return code;
}

// The driver keeps these addresses and writes to them on every fetch, so buffer and indicator must
// outlive the fetching or be released with UnbindColumns. A new statement loses the binding.
int CDirectSQL::BindCol(int column, SQLSMALLINT cType, void* buffer, SQLLEN bufferBytes, SQLLEN* indicator)
{
    return SQLBindCol(m_hStmt, static_cast<SQLUSMALLINT>(column), cType, buffer, bufferBytes, indicator);
}

// Makes one Fetch deliver several rows into an array of structures, with rowBytes as the distance
// from one to the next. Call it after the statement has run, as executing makes a new handle, and
// keep fetched and statuses alive while fetching.
int CDirectSQL::SetRowBlock(SQLLEN rowBytes, SQLULEN rows, SQLULEN* fetched, SQLUSMALLINT* statuses)
{
    if (m_hStmt == SQL_NULL_HSTMT)
        return SQL_INVALID_HANDLE;
    SQLRETURN code = SQLSetStmtAttr(m_hStmt, SQL_ATTR_ROW_BIND_TYPE,
                                    reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(rowBytes)), 0);
    if (hlpValidateReturnCode(code))
        code = SQLSetStmtAttr(m_hStmt, SQL_ATTR_ROWS_FETCHED_PTR, fetched, 0);
    if (hlpValidateReturnCode(code))
        code = SQLSetStmtAttr(m_hStmt, SQL_ATTR_ROW_STATUS_PTR, statuses, 0);
    // The row count is set last, so a block of several rows is never active without its row size
    // and the two result pointers.
    if (hlpValidateReturnCode(code))
        code = SQLSetStmtAttr(m_hStmt, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(rows), 0);
    if (!hlpValidateReturnCode(code))
        ResetRowBlock();
    return code;
}

// Back to one row per fetch and column-wise binding. The two pointers are cleared so that later
// fetches do not write into variables of the caller that may be gone.
void CDirectSQL::ResetRowBlock()
{
    SQLSetStmtAttr(m_hStmt, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(1)), 0);
    SQLSetStmtAttr(m_hStmt, SQL_ATTR_ROW_BIND_TYPE,
                   reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(SQL_BIND_BY_COLUMN)), 0);
    SQLSetStmtAttr(m_hStmt, SQL_ATTR_ROWS_FETCHED_PTR, nullptr, 0);
    SQLSetStmtAttr(m_hStmt, SQL_ATTR_ROW_STATUS_PTR, nullptr, 0);
}

int CDirectSQL::UnbindColumns()
{
    if (m_hStmt == SQL_NULL_HSTMT)
        return SQL_INVALID_HANDLE;
    ResetRowBlock();
    return SQLFreeStmt(m_hStmt, SQL_UNBIND);
}

// --- catalogue --------------------------------------------------------------------------------

int CDirectSQL::GetColumns(const char* table, int length, Base::CStringArray& names)
{
    // Uses the shared handle, so a result being read is lost.
    if (hlpAllocNewStmt() != SQL_SUCCESS)
        return 0;
    if (!hlpValidateReturnCode(SQLColumns(m_hStmt, nullptr, 0, nullptr, 0,
                                          reinterpret_cast<SQLCHAR*>(const_cast<char*>(table)),
                                          static_cast<SQLSMALLINT>(length), nullptr, 0)))
        return 0;
    int appended = 0;
    while (hlpValidateReturnCode(SQLFetch(m_hStmt))) {
        char name[kCatalogueNameBytes] = {};
        SQLLEN size = 0;
        // Column 4 of the catalogue result is COLUMN_NAME.
        if (!hlpValidateReturnCode(SQLGetData(m_hStmt, 4, SQL_C_BINARY, name, kCatalogueNameBytes - 1, &size)))
            break;
        // Binary transfer adds no terminator, hence this one. The size can exceed the buffer for a
        // long name or be negative for NULL, so it is limited first: NULL, -1, becomes 0 and gives
        // an empty name.
        name[std::clamp<SQLLEN>(size, 0, kCatalogueNameBytes - 1)] = '\0';
        names.Add(CString(name));
        ++appended;
    }
    return appended > 0 ? 1 : 0;
}

int CDirectSQL::GetColumns(const CString& table, Base::CStringArray& names)
{
    return GetColumns(table.GetString(), table.GetLength(), names);
}

// Counts the names that the catalogue lists; an unknown table and a failed catalogue read both
// give 0.
long long CDirectSQL::GetNumberOfColumns(const char* table)
{
    Base::CStringArray names;
    GetColumns(table, static_cast<int>(std::strlen(table != nullptr ? table : "")), names);
    return names.GetSize();
}

// Describes a column of the current result, so a statement must have been run before. A failure
// gives an empty name and a log entry.
CString CDirectSQL::GetColName(int column)
{
    SQLCHAR name[kColumnNameBytes] = {};
    SQLSMALLINT length = 0;
    SQLSMALLINT type = 0;
    SQLULEN size = 0;
    SQLSMALLINT digits = 0;
    SQLSMALLINT nullable = 0;
    const SQLRETURN code = SQLDescribeCol(m_hStmt, static_cast<SQLUSMALLINT>(column), name, kColumnNameBytes, &length,
                                          &type, &size, &digits, &nullable);
    if (!hlpValidateReturnCode(code)) {
        hlpWriteErrorMessage("SQLDescribeCol: ");
        return CString();
    }
    CString result(reinterpret_cast<const char*>(name));
    result.TrimRight(' ');
    return result;
}

// --- diagnostics ------------------------------------------------------------------------------

void CDirectSQL::hlpWriteErrorMessage(CString prefix)
{
    if (!m_pDatabase)
        return;
    SQLCHAR state[6] = {};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    m_pMessageBuffer[0] = '\0';
    // Reads one diagnostic record only. If there is none, the buffer is emptied again, so a
    // message from an earlier failure is not logged with this prefix.
    if (!hlpValidateReturnCode(SQLError(SQL_NULL_HENV, m_pDatabase->m_hdbc, m_hStmt, state, &native,
                                        reinterpret_cast<SQLCHAR*>(m_pMessageBuffer.get()), kMessageBufferBytes,
                                        &length)))
        m_pMessageBuffer[0] = '\0';
    m_pMessageBuffer[kMessageBufferBytes - 1] = '\0';
    if (m_bAutoLogging) {
        const CString text = "CDirectSQL: " + prefix + m_pMessageBuffer.get();
        // The text goes in as an argument, since a percent sign in a driver message would
        // otherwise be taken as a format.
        DIRECTSQL_LOG(LOGLEVEL_WARNING, "%s", text.GetString());
    }
}

void CDirectSQL::hlpWriteSqlError()
{
    if (m_hStmt == SQL_NULL_HSTMT)
        return;
    // SQLError removes each record it hands out, so the loop moves on to the next one and stops
    // when none is left.
    for (;;) {
        SQLCHAR state[6] = {};
        SQLINTEGER native = 0;
        SQLCHAR message[kDumpMessageBytes] = {};
        SQLSMALLINT length = 0;
        if (!hlpValidateReturnCode(
                SQLError(SQL_NULL_HENV, SQL_NULL_HDBC, m_hStmt, state, &native, message, kDumpMessageBytes, &length)))
            break;
        DIRECTSQL_LOG(LOGLEVEL_DEBUG, "Error:\nSQLSTATE=%s, Native error=%ld, msg='%s'",
                      reinterpret_cast<const char*>(state), static_cast<long>(native),
                      reinterpret_cast<const char*>(message));
    }
}
