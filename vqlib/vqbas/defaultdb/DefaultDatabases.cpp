#include "vqlib/vqbas/defaultdb/DefaultDatabases.h"

#include "platform/core/DamagedFile.h"
#include "platform/core/FileNames.h"
#include "platform/odbc/Database.h"
#include "platform/odbc/DatabaseScript.h"
#include "platform/odbc/Odbc.h"
#include "platform/odbc/OdbcApi.h"
#include "vqlib/vqbas/config/InstallPaths.h"
#include "vqlib/vqbas/util/ZRPath.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <string_view>
#include <unordered_set>

// The compiled-in files (generated from the files of this folder).
extern const char kDefaultSysConfigScript[];
extern const char kDefaultPBConfigScript[];
extern const char kDefaultLanguageTexts[];

namespace {

std::string Unescape(std::string_view cell)
{
    if (cell.find('\\') == std::string_view::npos)
        return std::string(cell);
    std::string text;
    text.reserve(cell.size());
    for (size_t i = 0; i < cell.size(); ++i) {
        if (cell[i] == '\\' && i + 1 < cell.size()) {
            const char next = cell[++i];
            text += next == 't' ? '\t' : next == 'n' ? '\n' : next;
        } else {
            text += cell[i];
        }
    }
    return text;
}

// The cells of a line, as views into it; `cells` is reused from line to line.
void SplitTabs(std::string_view line, std::vector<std::string_view>& cells)
{
    cells.clear();
    size_t start = 0;
    for (;;) {
        const size_t tab = line.find('\t', start);
        cells.push_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
        if (tab == std::string_view::npos)
            return;
        start = tab + 1;
    }
}

// A column name that can stand in SQL between brackets: letters (UTF-8 included), digits, "_".
bool IsUsableColumnName(std::string_view name)
{
    if (name.empty())
        return false;
    for (const char c : name) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (!(u >= 0x80 || std::isalnum(u) || c == '_'))
            return false;
    }
    return true;
}

std::string CreateStatement(const CLanguageTextTable& table)
{
    std::string sql = "CREATE TABLE Languages (";
    for (size_t i = 0; i < table.columns.size(); ++i) {
        sql += i == 0 ? "" : ", ";
        sql += "[" + table.columns[i] + "]" + (i == 0 ? " VARCHAR(255) NOT NULL PRIMARY KEY" : " TEXT");
    }
    return sql + ");\n";
}

std::string InsertStatement(const CLanguageTextTable& table)
{
    std::string sql = "INSERT INTO Languages VALUES(";
    for (size_t i = 0; i < table.columns.size(); ++i)
        sql += i == 0 ? "?" : ", ?";
    return sql + ")";
}

// Moves an existing database file aside when the driver refuses it as damaged (not a database,
// malformed), so that it is made anew from the defaults; the note says what was refused, why and
// where the file is kept. A file that is only busy or unreadable for other reasons stays. With
// `reader`, an intact file stays open there for the caller (one connection instead of two):
// read-only, or for writing when `writable`.
void KeepDamagedDatabase(const std::string& file, std::vector<CString>* refused, CDatabase* reader = nullptr,
                         bool writable = false)
{
    if (!CZRPath(file.c_str()).IsFile())
        return;
    const std::string connect =
        std::string("DRIVER={") + platform::kOdbcAccessDriverName + "};Database=" + file + ";NoCreat=1";
    CString why;
    try {
        CDatabase probe;
        CDatabase& db = reader != nullptr ? *reader : probe;
        db.OpenEx(connect.c_str(),
                  writable ? CDatabase::noOdbcDialog : CDatabase::openReadOnly | CDatabase::noOdbcDialog);
        return;
    } catch (CDBException* e) {
        const bool damaged = platform::IsDamagedDatabaseRefusal(*e);
        why = e->m_strError;
        e->Delete();
        if (!damaged)
            return;
    }
    const std::string kept = platform::KeepDamagedFile(file);
    if (refused == nullptr)
        return;
    CString note;
    if (kept.empty())
        note.Format("%s was refused as damaged (%s) and could not be renamed", file.c_str(), why.GetString());
    else
        note.Format("%s was refused as damaged (%s); kept as %s, made anew from the defaults", file.c_str(),
                    why.GetString(), kept.c_str());
    refused->push_back(note);
}

// Builds one database under a temporary name and renames it into place.
bool MakeDatabase(const CString& windowsPath, const std::string& script, const platform::SqlRows* rows, CString* error)
{
    const std::string file = platform::MapSystemFileName(windowsPath.GetString());
    if (CZRPath(file.c_str()).IsFile())
        return true;
    const std::string temporary = file + ".new";
    std::remove(temporary.c_str());
    std::string message;
    const bool ok =
        platform::RunSqlScript(temporary, script, &message, rows) && std::rename(temporary.c_str(), file.c_str()) == 0;
    if (!ok) {
        std::remove(temporary.c_str());
        if (error != nullptr && error->IsEmpty())
            error->Format("cannot create %s: %s", file.c_str(), message.c_str());
    }
    return ok;
}

// Adds to an existing system configuration database the tables of its script that it lacks (each
// statement of the script leaves an existing table as it is): an installation made by an earlier
// version gets the tables the program reads now, its own tables and rows stay. A file that cannot
// take them keeps working as it is. The file is checked for damage first (a damaged one is moved
// aside and made anew later); the script then runs on the connection of that check.
void CheckSystemDatabase(const CString& windowsPath, const char* script, std::vector<CString>* refused)
{
    const std::string file = platform::MapSystemFileName(windowsPath.GetString());
    CDatabase checked;
    KeepDamagedDatabase(file, refused, &checked, true);
    if (checked.IsOpen()) {
        platform::RunSqlScript(checked, script, nullptr);
        checked.HandOver();  // for the program's next connection to the file
    } else if (CZRPath(file.c_str()).IsFile())
        platform::RunSqlScript(file, script, nullptr);  // busy at the check: one more attempt
}

// What an existing language database holds: the column names of table Languages and its IDs.
struct ExistingLanguageTable {
    std::vector<std::string> columns;  // empty when the file cannot be read or has no such table
    std::set<std::string> ids;
};

bool Run(SQLHSTMT stmt, const std::string& query)
{
    return SQL_SUCCEEDED(SQLExecDirect(stmt, reinterpret_cast<SQLCHAR*>(const_cast<char*>(query.c_str())), SQL_NTS));
}

// Reads into `table` the column names of table Languages and its first column of every row as
// an ID. The names come from a query of one row and the IDs from a query of that column alone,
// so that the driver does not read every text of the table.
bool ReadLanguageResult(SQLHSTMT stmt, ExistingLanguageTable& table)
{
    SQLSMALLINT count = 0;
    if (!Run(stmt, "SELECT * FROM Languages LIMIT 1") || !SQL_SUCCEEDED(SQLNumResultCols(stmt, &count)))
        return false;
    for (SQLSMALLINT c = 1; c <= count; ++c) {
        SQLCHAR name[256] = {};
        SQLSMALLINT length = 0;
        if (!SQL_SUCCEEDED(SQLDescribeCol(stmt, static_cast<SQLUSMALLINT>(c), name, sizeof(name), &length, nullptr,
                                          nullptr, nullptr, nullptr)))
            return false;
        table.columns.emplace_back(reinterpret_cast<const char*>(name));
    }
    SQLFreeStmt(stmt, SQL_CLOSE);
    if (table.columns.empty())
        return true;
    std::string quoted;
    for (const char c : table.columns.front())
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    if (!Run(stmt, "SELECT \"" + quoted + "\" FROM Languages"))
        return false;
    SQLRETURN fetched = SQLFetch(stmt);
    for (; SQL_SUCCEEDED(fetched); fetched = SQLFetch(stmt)) {
        char id[1024];  // the driver ends what it writes with a NUL
        id[0] = '\0';
        SQLLEN length = 0;
        if (!SQL_SUCCEEDED(SQLGetData(stmt, 1, SQL_C_CHAR, id, sizeof(id), &length)))
            return false;
        if (length != SQL_NULL_DATA)
            table.ids.insert(id);
    }
    return fetched == SQL_NO_DATA;
}

// Reads table Languages through an open connection (an empty table when `db` is not open).
ExistingLanguageTable ReadExistingLanguageTable(CDatabase& db)
{
    ExistingLanguageTable table;
    if (!db.IsOpen())
        return table;
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, db.m_hdbc, &stmt)))
        return table;
    if (!ReadLanguageResult(stmt, table))
        table = ExistingLanguageTable();
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    return table;
}

// Adds to an existing language database the rows of the IDs it lacks, in the languages both
// the file and the database have; rows present keep their texts. A database without table
// Languages or without its ID column is the installation's own and stays as it is. All rows in
// one transaction: on failure none is added.
bool AddMissingTexts(const std::string& file, const ExistingLanguageTable& existing, const CLanguageTextTable& table,
                     std::string* error)
{
    const std::vector<std::string>& present = existing.columns;
    if (std::find(present.begin(), present.end(), "ID") == present.end())
        return true;
    std::vector<size_t> cells;  // the file's columns the database has, ID first
    for (size_t i = 0; i < table.columns.size(); ++i) {
        if (std::find(present.begin(), present.end(), table.columns[i]) != present.end())
            cells.push_back(i);
    }
    std::string names;
    std::string markers;
    for (const size_t i : cells) {
        names += (names.empty() ? "[" : ", [") + table.columns[i] + "]";
        markers += markers.empty() ? "?" : ", ?";
    }
    platform::SqlRows rows{"INSERT INTO Languages (" + names + ") VALUES(" + markers + ")", {}};
    for (const std::vector<std::string>& row : table.rows) {
        if (existing.ids.count(row[0]) != 0)
            continue;
        std::vector<std::string> values;
        for (const size_t i : cells)
            values.push_back(row[i]);
        rows.rows.push_back(std::move(values));
    }
    return rows.rows.empty() || platform::RunSqlScript(file, "", error, &rows);
}

}  // namespace

bool ParseLanguageTexts(const char* text, std::vector<CLanguageTextTable>& tables, CString& error)
{
    tables.clear();
    // The IDs of the section being read, as views into `text`.
    std::unordered_set<std::string_view> ids;
    std::vector<std::string_view> cells;
    const std::string_view all(text != nullptr ? text : "");
    size_t start = 0;
    int lineNumber = 0;
    bool expectHeader = false;
    while (start < all.size()) {
        size_t end = all.find('\n', start);
        if (end == std::string_view::npos)
            end = all.size();
        std::string_view line = all.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty() || line[0] == '#')
            continue;
        if (line.front() == '[' && line.back() == ']') {
            tables.push_back({CString(std::string(line.substr(1, line.size() - 2))), {}, {}});
            ids.clear();
            expectHeader = true;
            continue;
        }
        if (tables.empty()) {
            error.Format("line %d: text outside a database section", lineNumber);
            return false;
        }
        CLanguageTextTable& table = tables.back();
        SplitTabs(line, cells);
        if (expectHeader) {
            if (cells.size() < 2 || cells[0] != "ID") {
                error.Format("line %d: the columns must be ID and at least one language", lineNumber);
                return false;
            }
            for (const std::string_view name : cells) {
                if (!IsUsableColumnName(name)) {
                    error.Format("line %d: unusable column name '%s'", lineNumber, std::string(name).c_str());
                    return false;
                }
            }
            table.columns.assign(cells.begin(), cells.end());
            expectHeader = false;
            continue;
        }
        if (cells.size() != table.columns.size()) {
            error.Format("line %d: %d cells where the section has %d columns", lineNumber,
                         static_cast<int>(cells.size()), static_cast<int>(table.columns.size()));
            return false;
        }
        if (cells[0].empty() || !ids.insert(cells[0]).second) {
            error.Format("line %d: empty or repeated text ID '%s'", lineNumber, std::string(cells[0]).c_str());
            return false;
        }
        std::vector<std::string> row;
        row.reserve(cells.size());
        for (const std::string_view cell : cells)
            row.push_back(Unescape(cell));
        table.rows.push_back(std::move(row));
    }
    for (const CLanguageTextTable& table : tables) {
        if (table.columns.empty()) {
            error.Format("section [%s] has no column line", table.title.GetString());
            return false;
        }
    }
    return true;
}

const std::vector<CLanguageTextTable>& GetDefaultLanguageTexts()
{
    static const std::vector<CLanguageTextTable> tables = [] {
        std::vector<CLanguageTextTable> parsed;
        CString error;
        if (!ParseLanguageTexts(kDefaultLanguageTexts, parsed, error))
            parsed.clear();  // the build's tests check the file; a broken one gives no texts
        return parsed;
    }();
    return tables;
}

bool EnsureDefaultDatabases(CString* error, std::vector<CString>* refused)
{
    const CZRPath cnf(GetConfigDirectory());
    if (!cnf.EnsureDirectory()) {
        if (error != nullptr)
            error->Format("cannot create %s", cnf.GetString());
        return false;
    }
    std::string registryRefused;
    platform::PrepareOdbcConfiguration(cnf.GetString(), &registryRefused);
    if (refused != nullptr && !registryRefused.empty())
        refused->emplace_back(registryRefused);

    CheckSystemDatabase(GetSystemDatabasePath(), kDefaultSysConfigScript, refused);
    KeepDamagedDatabase(platform::MapSystemFileName(GetPreBalancingDatabasePath().GetString()), refused);
    bool ok = MakeDatabase(GetSystemDatabasePath(), kDefaultSysConfigScript, nullptr, error);
    ok = MakeDatabase(GetPreBalancingDatabasePath(), kDefaultPBConfigScript, nullptr, error) && ok;
    const std::vector<CLanguageTextTable>& tables = GetDefaultLanguageTexts();
    if (tables.empty()) {
        if (error != nullptr && error->IsEmpty())
            *error = "the compiled-in language texts are unusable";
        return false;
    }
    for (const CLanguageTextTable& table : tables) {
        CZRPath path(cnf);
        path.Append(table.title);
        path.AppendExtension("mdb");
        const std::string file = platform::MapSystemFileName(path.GetString());
        ExistingLanguageTable existing;
        {
            // Opened for writing as the lexicon opens it, which reads the texts next on this
            // connection; a file that cannot be written is read on a read-only one.
            CDatabase reader;
            KeepDamagedDatabase(file, refused, &reader, true);
            if (!reader.IsOpen())
                KeepDamagedDatabase(file, refused, &reader);
            existing = ReadExistingLanguageTable(reader);
            reader.HandOver();
        }
        if (CZRPath(file.c_str()).IsFile()) {
            // An installation made by an earlier version: its texts stay, the new IDs are added.
            // A file that cannot take them keeps working with the texts it has.
            AddMissingTexts(file, existing, table, nullptr);
            continue;
        }
        const platform::SqlRows rows{InsertStatement(table), table.rows};
        ok = MakeDatabase(path, CreateStatement(table), &rows, error) && ok;
    }
    return ok;
}
