// Shared fixtures of the pre-balancing tests: a private installation for every test whose
// PBConfig database is a new, empty file; every log line routed to the debugger output (once
// for the program, kvtest::RouteLogToDebugOutput); and
// direct access to the database file through SQLite's own C interface, the independent peer
// that sets up rows and checks what the library stored. Used on the test's thread only.
#pragma once

#include "vqlib/vqbas/testing/OdbcTestInstall.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <string>
#include <vector>

namespace prebaltest {

// The PBConfig database file of the running test's installation.
std::string PBConfigFile();

// A connection to one SQLite file, opened by the constructor, closed by the destructor.
class SqliteFile {
public:
    explicit SqliteFile(const std::string& path);
    ~SqliteFile();
    SqliteFile(const SqliteFile&) = delete;
    SqliteFile& operator=(const SqliteFile&) = delete;

    // Runs one or more statements; false (with the message in the test output) on failure.
    bool Exec(const std::string& sql);
    // Every row of a query, each cell as text ("" for NULL, reals with full precision).
    std::vector<std::vector<std::string>> Rows(const std::string& sql);
    // The single value of a query (first row, first column); "" when there is no row.
    std::string Value(const std::string& sql);
    // The first column of a query as a real.
    double Real(const std::string& sql);
    // The number of columns of a table; 0 when it does not exist.
    int Columns(const std::string& table);
    bool HasTable(const std::string& table) { return Columns(table) > 0; }

private:
    sqlite3* m_db = nullptr;
};

// Every test of the database has its own installation whose PBConfig file is empty (zero
// bytes: a new database).
class PreBalFileTest : public testing::Test {
protected:
    void SetUp() override;

    kvtest::OdbcTestInstallation m_install;
};

}  // namespace prebaltest
