// CDirectSQL: one connection to one of the system's databases and one statement at a time.
// The database is named like an ODBC data source ("Cockpit_SysConfig" is SysConfig.mdb of the
// configuration folder) and opened through MdbDatabase with the driver it selects. Statements
// run directly; values from outside go in as bound parameters (CSqlParameters). Results are read
// column by column from the current row (1-based columns, as in ODBC). ODBC return codes are
// handed through: 0 success, 1 success with information, 100 no data, -1 error, -2 invalid
// handle.
//
// The system's statements are written in the Access dialect; the execute path adapts the two
// forms SQLite does not take ("DELETE * FROM" and an unquoted column named Set).
//
// All log lines go to the "DirectSQL" component. Threads: an object belongs to one thread at a
// time. Ownership: the object owns its connection, statement, SQL text and message buffer.
#pragma once

#include "platform/core/CString.h"
#include "platform/odbc/OdbcApi.h"
#include "vqdll/plantdata/PlantdataExport.h"
#include "vqdll/plantdata/SqlParameters.h"
#include "vqdll/plantdata/StringArray.h"

#include <memory>

class MdbDatabase;

class PLANTDATA_API CDirectSQL {
public:
    // Bytes of the buffer that receives the message of a diagnostic.
    static constexpr int kMessageBufferBytes = 511;
    // Bytes of the caller's buffer that the character-buffer column read fills (NUL included).
    static constexpr int kCharBufferBytes = 255;

    CDirectSQL();
    virtual ~CDirectSQL();
    CDirectSQL(const CDirectSQL&) = delete;
    CDirectSQL& operator=(const CDirectSQL&) = delete;

    // 0 when the database is open; -1 when this object is open already, the file does not exist
    // or the connection fails.
    short Open(const char* dataSource);
    void Close();
    int IsOpen() const;
    // On (1, the default): Close and failed statements log.
    void EnableAutoLogging(int on);

    // The ODBC code of the execution (an UPDATE or DELETE that matches no row succeeds); a
    // failure is logged when logFailure is set.
    short ExecuteSQLStatement(const char* sql, int logFailure);
    short ExecuteSQLStatement(const char* sql, const CSqlParameters& parameters, int logFailure);
    // 1 when the execution and the fetch of the first row succeed; the row stays current.
    int ExecuteQueryStatement(const char* sql);
    int ExecuteQueryStatement(const char* sql, const CSqlParameters& parameters);
    // Appends column 1 of every row; 1 when the statement ran and delivered a first row.
    int ExecuteQueryStatement(const char* sql, Base::CStringArray& values);
    int ExecuteQueryStatement(const char* sql, const CSqlParameters& parameters, Base::CStringArray& values);
    // 1 when the execution succeeded.
    int ExecuteInsertStatement(const char* sql);
    int ExecuteInsertStatement(const char* sql, const CSqlParameters& parameters);
    int ExecuteDeleteStatement(const char* sql);
    int ExecuteDeleteStatement(const char* sql, const CSqlParameters& parameters);
    // 1 when "SELECT * FROM <table>" runs (logged never); the statement stays open.
    int TableExists(const char* table);
    // SQLFetch on the statement; -1 without a statement.
    short Fetch();

    // Transactions: statements between Begin and Commit or Rollback take effect together.
    // 1 on success. They nest: a Begin within a transaction opens an inner level (a savepoint),
    // whose Commit hands its changes to the level around it and whose Rollback takes back its
    // own changes only; what is stored is decided by the outermost level alone. Commit and
    // Rollback without a level open give 0. Close takes back a transaction left open.
    int BeginTransaction();
    int CommitTransaction();
    int RollbackTransaction();
    // The levels open: 0 outside a transaction.
    int TransactionDepth() const { return m_transactionDepth; }

    // Column reads of the current row; each returns the ODBC code. A failed read leaves the
    // target as it was (the unsigned-char read excepted) and logs a Warning.
    int GetCol(int column, CString& value);              // NULL: empty; trailing blanks removed
    int GetCol(int column, Base::CStringArray& values);  // as above, appended
    int GetCol(int column, char* buffer);                // kCharBufferBytes; NULL: empty; untrimmed
    int GetCol(int column, long& value);                 // 32-bit cell; NULL: unchanged
    int GetCol(int column, int& value);
    int GetCol(int column, unsigned long& value);
    int GetCol(int column, unsigned int& value);
    int GetCol(int column, double& value);
    int GetCol(int column, unsigned char& value);  // checked to 0..255, low 8 bits stored
    int GetCol(int column, bool& value);

    // Binds a column of the current result to the caller's buffer (ODBC C type, size in bytes,
    // length indicator), which Fetch then fills row by row; for reading many rows. The binding
    // lasts until UnbindColumns or the next statement; the buffers must outlive it. ODBC code.
    int BindCol(int column, SQLSMALLINT cType, void* buffer, SQLLEN bufferBytes, SQLLEN* indicator);
    // Lets each Fetch fill up to `rows` rows with one driver call: the bound buffers are those of
    // the first row, each further row lies rowBytes behind the one before (buffers and length
    // indicators alike). The number of rows a fetch filled goes to *fetched and the state of each
    // row to statuses[rows]. While set, the column reads (GetCol) do not work. Lasts until
    // UnbindColumns or the next statement; the buffers must outlive it. ODBC code; after a
    // failure Fetch fills one row as before.
    int SetRowBlock(SQLLEN rowBytes, SQLULEN rows, SQLULEN* fetched, SQLUSMALLINT* statuses);
    // Drops the bindings and a row block.
    int UnbindColumns();

    // Appends the column names of a table in table order; 1 when any came.
    int GetColumns(const char* table, int length, Base::CStringArray& names);
    int GetColumns(const CString& table, Base::CStringArray& names);
    long long GetNumberOfColumns(const char* table);
    // The name of a column of the current result; empty on failure.
    CString GetColName(int column);

    // The SQLite form of the system's Access statements (see above).
    static CString AdaptAccessSql(const char* sql);

protected:
    CString resolveDatabaseFile(const char* dataSource);
    short hlpAllocNewStmt();
    void freeSqlStatement();
    void deleteSqlString();
    static int hlpValidateReturnCode(short code);
    void hlpWriteErrorMessage(CString prefix);
    void hlpWriteSqlError();

private:
    short ExecuteBound(const char* sql, const CSqlParameters* parameters, int logFailure);
    void ResetRowBlock();
    int ReadLong(int column, long long& value, bool& isNull);
    static CString SavepointStatement(const char* verb, int level);

    std::unique_ptr<MdbDatabase> m_pDatabase;  // none while closed
    std::unique_ptr<char[]> m_pszSqlText;      // the last statement's text
    std::unique_ptr<char[]> m_pMessageBuffer;  // kMessageBufferBytes
    SQLHSTMT m_hStmt = SQL_NULL_HSTMT;
    int m_bAutoLogging = 1;
    int m_transactionDepth = 0;
};

// One transaction level of a connection for the length of a scope: begun by the constructor,
// stored by Commit, taken back by the destructor unless committed. Within a running transaction
// it is an inner level (see BeginTransaction).
class PLANTDATA_API CDirectSQLTransaction {
public:
    explicit CDirectSQLTransaction(CDirectSQL& db);
    ~CDirectSQLTransaction();
    CDirectSQLTransaction(const CDirectSQLTransaction&) = delete;
    CDirectSQLTransaction& operator=(const CDirectSQLTransaction&) = delete;

    // False when the level could not be begun (connection closed or refused).
    bool IsActive() const { return m_active; }
    // True when the changes are stored (handed to the level around); false when the level was
    // not begun, is ended already, or the commit failed (then the changes are taken back).
    bool Commit();

private:
    CDirectSQL& m_db;
    bool m_active = false;  // begun and neither committed nor taken back
};
