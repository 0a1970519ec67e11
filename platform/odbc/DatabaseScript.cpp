/*
 * Runs an SQL script and optional bound rows as a single transaction on one ODBC connection. The
 * overload that takes a path opens a connection of its own and passes it to the overload that
 * takes a CDatabase, where the transaction is begun and ended. There the script is split, its
 * statements run one by one until one fails, the rows follow only if all succeeded, and the
 * outcome picks commit or rollback.
 */
#include "platform/odbc/DatabaseScript.h"

#include "platform/odbc/Database.h"
#include "platform/odbc/Odbc.h"

#include <algorithm>

namespace platform {

namespace {

// Reads the first diagnostic record of the handle, so it must be called before the handle is freed
// or used for another call.
std::string StatementError(SQLHSTMT stmt)
{
    SQLCHAR state[6] = {};
    SQLINTEGER native = 0;
    SQLCHAR text[SQL_MAX_MESSAGE_LENGTH] = {};
    SQLSMALLINT length = 0;
    if (SQL_SUCCEEDED(SQLGetDiagRec(SQL_HANDLE_STMT, stmt, 1, state, &native, text, sizeof(text), &length)))
        return reinterpret_cast<const char*>(text);
    return "statement failed";
}

bool Execute(SQLHDBC hdbc, const std::string& sql, std::string* error)
{
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, hdbc, &stmt)))
        return false;
    const bool ok =
        SQL_SUCCEEDED(SQLExecDirect(stmt, reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql.c_str())), SQL_NTS));
    if (!ok && error != nullptr)
        *error = StatementError(stmt);
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    return ok;
}

bool InsertRows(SQLHDBC hdbc, const SqlRows& rows, std::string* error)
{
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, hdbc, &stmt)))
        return false;
    bool ok =
        SQL_SUCCEEDED(SQLPrepare(stmt, reinterpret_cast<SQLCHAR*>(const_cast<char*>(rows.insert.c_str())), SQL_NTS));
    for (const std::vector<std::string>& row : rows.rows) {
        if (!ok)
            break;
        // The driver keeps the addresses of these lengths until SQLExecute, so the vector gets its
        // full size before binding. It lives for one row only, hence the reset of the previous
        // row's bindings.
        std::vector<SQLLEN> lengths(row.size());
        SQLFreeStmt(stmt, SQL_RESET_PARAMS);
        for (size_t i = 0; i < row.size() && ok; ++i) {
            lengths[i] = static_cast<SQLLEN>(row[i].size());
            // An empty text is declared with size 1, as a column size of 0 can be refused; its
            // length of 0 still binds it as an empty string.
            ok = SQL_SUCCEEDED(SQLBindParameter(stmt, static_cast<SQLUSMALLINT>(i + 1), SQL_PARAM_INPUT, SQL_C_CHAR,
                                                SQL_VARCHAR, std::max<SQLULEN>(row[i].size(), 1), 0,
                                                const_cast<char*>(row[i].c_str()), 0, &lengths[i]));
        }
        ok = ok && SQL_SUCCEEDED(SQLExecute(stmt));
    }
    if (!ok && error != nullptr)
        *error = StatementError(stmt);
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    return ok;
}

}  // namespace

std::vector<std::string> SplitSqlScript(std::string_view script)
{
    std::vector<std::string> statements;
    std::string current;
    size_t start = 0;
    // With "A;\n" the last pass starts at 3, the script's size, sees an empty line and moves start
    // to 4, which ends the loop.
    while (start <= script.size()) {
        size_t end = script.find('\n', start);
        if (end == std::string_view::npos)
            end = script.size();
        std::string_view line = script.substr(start, end - start);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.remove_suffix(1);
        const size_t first = line.find_first_not_of(" \t");
        const bool comment = first != std::string_view::npos && line.substr(first, 2) == "--";
        // Blank and comment lines are skipped without ending the statement gathered so far. A
        // semicolon inside a line does not split it.
        if (first != std::string_view::npos && !comment) {
            if (!current.empty())
                current += '\n';
            current += line;
            if (line.back() == ';') {
                current.pop_back();
                statements.push_back(current);
                current.clear();
            }
        }
        start = end + 1;
    }
    // A last statement may lack its semicolon.
    if (current.find_first_not_of(" \t\n") != std::string::npos)
        statements.push_back(current);
    return statements;
}

bool RunSqlScript(const std::string& path, std::string_view script, std::string* error, const SqlRows* rows)
{
    CDatabase db;
    try {
        const std::string connect = std::string("DRIVER={") + kOdbcAccessDriverName + "};Database=" + path;
        if (!db.OpenEx(connect.c_str(), CDatabase::noOdbcDialog))
            return false;
    } catch (CDBException* e) {
        if (error != nullptr)
            *error = e->m_strError.GetString();
        e->Delete();
        return false;
    }
    return RunSqlScript(db, script, error, rows);
}

bool RunSqlScript(CDatabase& db, std::string_view script, std::string* error, const SqlRows* rows)
{
    const SQLHDBC connection = db.m_hdbc;
    if (!SQL_SUCCEEDED(
            SQLSetConnectAttr(connection, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0)))
        return false;
    bool ok = true;
    for (const std::string& statement : SplitSqlScript(script)) {
        if (!Execute(connection, statement, error)) {
            ok = false;
            break;
        }
    }
    if (ok && rows != nullptr)
        ok = InsertRows(connection, *rows, error);
    // SQLEndTran comes before "&& ok" so that it runs after a failure too; a successful rollback
    // still returns false, and a failed commit turns true into false.
    ok = SQL_SUCCEEDED(SQLEndTran(SQL_HANDLE_DBC, connection, ok ? SQL_COMMIT : SQL_ROLLBACK)) && ok;
    // Only after the transaction has ended: switching auto-commit on commits whatever is still
    // open.
    SQLSetConnectAttr(connection, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
    return ok;
}

}  // namespace platform
