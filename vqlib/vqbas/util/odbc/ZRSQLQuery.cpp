/*
 * Runs a statement on the caller's connection and reads its rows through one ODBC statement
 * handle, held from a successful Execute until Close. Execute already fetches the first row, so
 * GetString can follow at once and Next goes on to the second. The handle is also the state:
 * without one, GetString and Next return 0, and with one, Execute refuses. GetColumnNames works
 * beside this on a handle of its own.
 */
#include "vqlib/vqbas/util/odbc/ZRSQLQuery.h"

#include "vqlib/vqbas/util/odbc/ZRDatabase.h"

#include "platform/core/Unicode.h"

#include <algorithm>
#include <cstring>
#include <string_view>

CZRSQLQuery::~CZRSQLQuery()
{
    Close();
}

int CZRSQLQuery::Execute(CZRDatabase* database, const char* sql)
{
    if (m_hStmt != SQL_NULL_HSTMT)
        return 0;
    if (database == nullptr || sql == nullptr || database->m_hdbc == SQL_NULL_HDBC)
        return 0;
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, database->m_hdbc, &stmt)))
        return 0;
    // A result without rows fails at SQLFetch, so the handle is freed and the answer is 0 although
    // the statement itself ran.
    if (!SQL_SUCCEEDED(SQLExecDirect(stmt, reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql)), SQL_NTS)) ||
        !SQL_SUCCEEDED(SQLFetch(stmt))) {
        SQLFreeHandle(SQL_HANDLE_STMT, stmt);
        return 0;
    }
    m_hStmt = stmt;
    m_pDatabase = database;
    return 1;
}

int CZRSQLQuery::GetString(int column, CString& text)
{
    if (m_hStmt == SQL_NULL_HSTMT)
        return 0;
    // Not cleared: the driver ends the text it writes with a NUL, and only that text is read.
    SQLWCHAR buffer[kCellBufferBytes / sizeof(SQLWCHAR)];
    SQLLEN indicator = 0;
    // ODBC counts columns from 1, the callers from 0. A cell cut to the buffer still counts as
    // success.
    const SQLRETURN code =
        SQLGetData(m_hStmt, static_cast<SQLUSMALLINT>(column + 1), SQL_C_WCHAR, buffer, kCellBufferBytes, &indicator);
    const bool ok = SQL_SUCCEEDED(code);
    constexpr size_t kMaxUnits = kCellBufferBytes / sizeof(SQLWCHAR) - 1;
    size_t units = 0;
    // The indicator is the cell's full length in bytes and can exceed the buffer: 3000 bytes give
    // min(1500, 511) = 511 units. A NULL cell has a negative indicator and stays at 0 units.
    if (ok && indicator > 0)
        units = std::min(static_cast<size_t>(indicator) / sizeof(SQLWCHAR), kMaxUnits);
    // The text ends at its first NUL, as the driver's own terminator would end it.
    std::u16string_view cell(reinterpret_cast<const char16_t*>(buffer), units);
    cell = cell.substr(0, cell.find(u'\0'));
    text = CString(platform::Utf16ToUtf8(cell));
    return ok ? 1 : 0;
}

int CZRSQLQuery::Next()
{
    return m_hStmt != SQL_NULL_HSTMT && SQL_SUCCEEDED(SQLFetch(m_hStmt)) ? 1 : 0;
}

void CZRSQLQuery::Close()
{
    if (m_hStmt != SQL_NULL_HSTMT) {
        SQLFreeHandle(SQL_HANDLE_STMT, m_hStmt);
        // Clearing the handle makes a second Close, or the destructor after it, do nothing and
        // lets Execute run again.
        m_hStmt = SQL_NULL_HSTMT;
    }
}

int CZRSQLQuery::GetColumnNames(CZRDatabase* database, CStringList& names)
{
    // The answer tells whether the list holds names, so names from before the call give 1 even
    // without a connection.
    if (database == nullptr || database->m_hdbc == SQL_NULL_HDBC)
        return names.IsEmpty() ? 0 : 1;
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, database->m_hdbc, &stmt)))
        return names.IsEmpty() ? 0 : 1;
    static char table[] = "Languages";
    if (SQL_SUCCEEDED(
            SQLColumns(stmt, nullptr, 0, nullptr, 0, reinterpret_cast<SQLCHAR*>(table), SQL_NTS, nullptr, 0))) {
        SQLRETURN fetch = SQLFetch(stmt);
        while (SQL_SUCCEEDED(fetch)) {
            char name[kColumnNameBytes] = {};
            SQLLEN length = 0;
            // Column 4 of the catalogue result is COLUMN_NAME.
            if (!SQL_SUCCEEDED(SQLGetData(stmt, 4, SQL_C_BINARY, name, kColumnNameBytes - 1, &length)))
                break;
            if (length > 0) {
                // Binary data arrives without a terminator, and length may exceed what was copied;
                // the clamp keeps the NUL within the buffer, at index 1023 at most.
                name[std::min<SQLLEN>(length, kColumnNameBytes - 1)] = '\0';
                names.AddTail(CString(name));
            }
            fetch = SQLFetch(stmt);
        }
    }
    // Reached after a failed catalogue call and after the break too, so the handle is freed on
    // these paths as well.
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    return names.IsEmpty() ? 0 : 1;
}
