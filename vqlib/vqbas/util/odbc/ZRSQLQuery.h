// CZRSQLQuery: runs one SQL statement on an open CZRDatabase and reads the result row by row,
// each cell as text; also lists the columns of the language table. Writes no log lines: every
// failure is its result of 0.
//
// Calling order: Execute (stands on the first row), GetString per column, Next, ... until Next
// returns 0, then Close or destruction. Threads: one object is used by one thread. Ownership:
// the query owns its statement handle; the database is the caller's and must outlive the query.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Collections.h"
#include "platform/odbc/OdbcApi.h"

class CZRDatabase;

class CZRSQLQuery {
public:
    // A cell is read into a buffer of this many bytes (UTF-16): at most 511 characters.
    static constexpr int kCellBufferBytes = 1024;
    // Column names are read into a buffer of this many bytes, at most one less of them used.
    static constexpr int kColumnNameBytes = 1024;

    CZRSQLQuery() = default;
    virtual ~CZRSQLQuery();
    CZRSQLQuery(const CZRSQLQuery&) = delete;
    CZRSQLQuery& operator=(const CZRSQLQuery&) = delete;

    // 1 when the statement ran and its first row was fetched; 0 (no statement left) otherwise,
    // also for a result without rows. 0 without a change while a statement is held.
    int Execute(CZRDatabase* database, const char* sql);
    // The text of a 0-based column of the current row (NULL reads as empty); the text is set
    // even when the read fails (empty then). 1 on success.
    int GetString(int column, CString& text);
    // 1 when the next row was fetched.
    int Next();
    int IsOpen() const { return m_hStmt != SQL_NULL_HSTMT ? 1 : 0; }
    // Frees the statement; the database pointer stays.
    void Close();
    // Appends the column names of table Languages in the catalogue's order; 1 when the list is
    // not empty afterwards. Uses a statement of its own.
    int GetColumnNames(CZRDatabase* database, CStringList& names);

private:
    CZRDatabase* m_pDatabase = nullptr;  // the database of the current result; not owned
    SQLHSTMT m_hStmt = SQL_NULL_HSTMT;   // owned
};
