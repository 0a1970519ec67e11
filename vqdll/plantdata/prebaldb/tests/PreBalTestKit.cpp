/*
 * Gives the database tests a second way into the configuration file, through SQLite directly and
 * past the library and its ODBC driver. The fixture first puts an empty file where the library
 * looks for it, and a SqliteFile then opens that file to plant rows or read them back. SQL errors
 * are reported as test failures at the point where they occur, and the helpers then return a
 * neutral value, so the calling test carries on.
 */
#include "PreBalTestKit.h"

#include "platform/testing/TempDir.h"
#include "vqdll/plantdata/PlantdataLog.h"
#include "vqlib/vqbas/testing/LogCaptureRoot.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace prebaltest {

namespace {

// Exists for its initializer, which redirects the log before the tests run; the value itself is
// not read.
[[maybe_unused]] const bool g_logToDebugOutput = kvtest::RouteLogToDebugOutputForTests(g_pLogPlantdata);

}  // namespace

std::string PBConfigFile()
{
    // Read on every call, so the path follows the installation that the current test has set up.
    const char* root = std::getenv("KORVEL_ROOT_DIR");
    return std::string(root != nullptr ? root : "") + "/cnf/PBConfig.db";
}

SqliteFile::SqliteFile(const std::string& path)
{
    // Without the create flag a missing file is an error and not a new, empty database. SQLite
    // normally supplies a handle even when opening fails, which the error text and the later close
    // rely on.
    if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        ADD_FAILURE() << "cannot open " << path << ": " << sqlite3_errmsg(m_db);
    // Waits up to five seconds for a lock held by the library's connection instead of failing at
    // once.
    sqlite3_busy_timeout(m_db, 5000);
}

SqliteFile::~SqliteFile()
{
    sqlite3_close(m_db);
}

bool SqliteFile::Exec(const std::string& sql)
{
    char* message = nullptr;
    if (sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    ADD_FAILURE() << sql << ": " << (message != nullptr ? message : "?");
    // The message was allocated by SQLite and has to be released by it.
    sqlite3_free(message);
    return false;
}

std::vector<std::vector<std::string>> SqliteFile::Rows(const std::string& sql)
{
    std::vector<std::vector<std::string>> rows;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sql << ": " << sqlite3_errmsg(m_db);
        return rows;
    }
    while (sqlite3_step(statement) == SQLITE_ROW) {
        std::vector<std::string> row;
        for (int i = 0; i < sqlite3_column_count(statement); ++i) {
            if (sqlite3_column_type(statement, i) == SQLITE_FLOAT) {
                char text[64];
                // 17 significant digits tell any two doubles apart; SQLite's own text form may be
                // shorter.
                std::snprintf(text, sizeof(text), "%.17g", sqlite3_column_double(statement, i));
                row.emplace_back(text);
            } else {
                const unsigned char* text = sqlite3_column_text(statement, i);
                // NULL becomes an empty text, so the two look the same to a caller.
                row.emplace_back(text != nullptr ? reinterpret_cast<const char*>(text) : "");
            }
        }
        rows.push_back(std::move(row));
    }
    sqlite3_finalize(statement);
    return rows;
}

std::string SqliteFile::Value(const std::string& sql)
{
    const auto rows = Rows(sql);
    return rows.empty() || rows[0].empty() ? std::string() : rows[0][0];
}

double SqliteFile::Real(const std::string& sql)
{
    sqlite3_stmt* statement = nullptr;
    double value = -1.0;
    if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        value = sqlite3_column_double(statement, 0);
    else
        ADD_FAILURE() << sql << ": " << sqlite3_errmsg(m_db);
    // Also reached after a failed prepare, when the statement is null and this does nothing.
    sqlite3_finalize(statement);
    return value;
}

int SqliteFile::Columns(const std::string& table)
{
    return static_cast<int>(Rows("PRAGMA table_info(\"" + table + "\")").size());
}

void PreBalFileTest::SetUp()
{
    // Checks that the environment and the installation name the same file; otherwise the tests
    // would prepare one file and the library open another.
    ASSERT_EQ(PBConfigFile(), m_install.DbFile("PBConfig"));
    // SQLite accepts a file of zero length as an empty database, so the library starts without
    // tables.
    ASSERT_TRUE(kvtest::WriteFile(PBConfigFile(), ""));
}

}  // namespace prebaltest
