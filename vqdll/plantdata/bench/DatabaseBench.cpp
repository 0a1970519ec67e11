// Database reads of the machine database and language text libraries, each beside its yardstick:
//  - MDB_GetAllViews over 1000 Pages rows (through libplantdata and unixODBC) against the same
//    SELECT through the sqlite3 C API on the same file, reading the same records, and against a
//    bare ODBC loop over the same driver and file (bound columns, blocks of rows): the floor the
//    driver sets for any reader through ODBC;
//  - SelectLanguage with 5000 text IDs in the center and in the gauging database;
//  - GetText against a std::unordered_map find and text copy of the same keys.
// The program makes a private installation (KORVEL_ROOT_DIR, ODBCSYSINI) before the first call.
#include "platform/odbc/Database.h"
#include "platform/odbc/Odbc.h"
#include "platform/testing/TempDir.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqdll/plantdata/MdbViews.h"
#include "vqlib/vqbas/defaultdb/DefaultDatabases.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// FillPages writes this many rows, and each of the three Pages readers reports an error when it
// counts a different number.
constexpr int kPageRows = 1000;
constexpr int kTextIds = 5000;

std::string g_root;
// Filled by SetUpInstallation in index order, so g_keys[i] equals Key(i).
std::vector<std::string> g_keys;

// Both yardsticks read these columns by position. Counted from 1, the numbers are columns 1, 2 and
// 5 to 18 and the texts are 3, 4 and 19 to 22; a change of order must be repeated in
// BM_Sqlite3SelectPages, BindPageRow and BM_OdbcBareSelectPages.
constexpr char kSelectPages[] =
    "SELECT PageID, ModuleID, ModuleType, DLLName, PosX, PosY, SizeX, SizeY, Config1, Config2, Config3, Config4, "
    "Color1, Color2, Color3, Color4, Color5, Color6, Label1, Label2, Label3, Label4 FROM Pages;";

// Pads the index to five digits, so 42 gives "BENCH_TEXT_ID_00042" and the keys have equal length.
std::string Key(int i)
{
    char key[32];
    std::snprintf(key, sizeof(key), "BENCH_TEXT_ID_%05d", i);
    return key;
}

bool Exec(sqlite3* db, const char* sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Fills a database file through the sqlite3 C API (set-up only, not measured).
bool FillLanguages(const std::string& file)
{
    // An existing file goes first, since CREATE TABLE would fail on a table that is already there.
    std::remove(file.c_str());
    sqlite3* db = nullptr;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK)
        return false;
    // One transaction spans all inserts; otherwise SQLite would commit each row on its own, which
    // is far slower. After a failure, ok skips the remaining steps, while finalize and close still
    // run.
    bool ok = Exec(db, "CREATE TABLE Languages (ID VARCHAR(255), Deutsch TEXT, English TEXT)") && Exec(db, "BEGIN");
    sqlite3_stmt* insert = nullptr;
    ok = ok && sqlite3_prepare_v2(db, "INSERT INTO Languages VALUES(?, ?, ?)", -1, &insert, nullptr) == SQLITE_OK;
    for (int i = 0; ok && i < kTextIds; ++i) {
        const std::string key = Key(i);
        const std::string german = "Deutscher Text Nummer " + std::to_string(i) + " mit Umlauten äöü";
        const std::string english = "English text number " + std::to_string(i) + " of the benchmark";
        // SQLITE_TRANSIENT makes SQLite copy the text during the call, so the binding does not
        // depend on the strings of this loop pass.
        sqlite3_bind_text(insert, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, german.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 3, english.c_str(), -1, SQLITE_TRANSIENT);
        // The statement has to be reset before the next pass can bind new values to it.
        ok = sqlite3_step(insert) == SQLITE_DONE && sqlite3_reset(insert) == SQLITE_OK;
    }
    sqlite3_finalize(insert);
    ok = ok && Exec(db, "COMMIT");
    sqlite3_close(db);
    return ok;
}

// Replaces the rows of an existing Pages table. Unlike FillLanguages it creates no table, so
// EnsureDefaultDatabases has to run first; without the table the DELETE fails and the result is
// false.
bool FillPages(const std::string& file)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK)
        return false;
    bool ok = Exec(db, "DELETE FROM Pages") && Exec(db, "BEGIN");
    sqlite3_stmt* insert = nullptr;
    // The INSERT names no columns, so its 22 values must match the table's columns in number and
    // order.
    ok = ok && sqlite3_prepare_v2(db,
                                  "INSERT INTO Pages VALUES(?, ?, 'AE', 'emitbasic.dll', ?, ?, 300, 200, 1, 2, 3, 4, "
                                  "10, 11, 12, 13, 14, 15, 'Label one', 'Label two', '', 'Label four')",
                                  -1, &insert, nullptr) == SQLITE_OK;
    for (int i = 0; ok && i < kPageRows; ++i) {
        // Row 237, for example, gets PageID 23, ModuleID 37, PosX 237 and PosY 474; ten
        // consecutive rows share a PageID.
        sqlite3_bind_int(insert, 1, i / 10);
        sqlite3_bind_int(insert, 2, i % 100);
        sqlite3_bind_int(insert, 3, i);
        sqlite3_bind_int(insert, 4, 2 * i);
        ok = sqlite3_step(insert) == SQLITE_DONE && sqlite3_reset(insert) == SQLITE_OK;
    }
    sqlite3_finalize(insert);
    ok = ok && Exec(db, "COMMIT");
    sqlite3_close(db);
    return ok;
}

bool SetUpInstallation()
{
    // Static, so that the directory object outlives this function: the benchmarks use its path
    // until the program ends.
    static kvtest::TempDir dir;
    g_root = dir.Path() + "/korvel";
    for (const char* folder : {"/ctrl", "/cnf", "/log"})
        std::system(("mkdir -p '" + g_root + folder + "'").c_str());
    kvtest::WriteFile(g_root + "/ctrl/cockpit", "#!/bin/sh\n");
    setenv("KORVEL_ROOT_DIR", g_root.c_str(), 1);
    // unixODBC takes the places of its configuration from these variables; values inherited from
    // the shell are dropped before the first library call.
    unsetenv("ODBCSYSINI");
    unsetenv("ODBCINI");
    CString error;
    if (!EnsureDefaultDatabases(&error)) {
        std::fprintf(stderr, "default databases: %s\n", error.GetString());
        return false;
    }
    const std::string cnf = g_root + "/cnf/";
    for (int i = 0; i < kTextIds; ++i)
        g_keys.push_back(Key(i));
    // The fills come after EnsureDefaultDatabases because they change or replace the files under
    // cnf. Both language databases get the same keys and texts.
    return FillPages(cnf + "SysConfig.db") && FillLanguages(cnf + "LanguageSetCenter.db") &&
           FillLanguages(cnf + "LanguageSetGaging.db");
}

void BM_MdbGetAllViews(benchmark::State& state)
{
    // The connection is opened outside the timed loop, so only reading and releasing the records
    // is measured. MDB_Open reports success with 0.
    if (MDB_Open("Cockpit_SysConfig") != 0) {
        state.SkipWithError("MDB_Open failed");
        return;
    }
    _DLLView_ head{};
    for (auto _ : state) {
        const int rows = MDB_GetAllViews(&head);
        if (rows != kPageRows)
            state.SkipWithError("wrong row count");
        // Releasing is part of the measured time, as it is in the sqlite3 yardstick. The library
        // keeps released records for the next chains, so later passes can reuse them.
        MDB_FreeMemory(&head);
    }
    MDB_Close(nullptr);
    // Counts rows, so the reported rate is rows per second and comparable between the three Pages
    // readers.
    state.SetItemsProcessed(state.iterations() * kPageRows);
}
BENCHMARK(BM_MdbGetAllViews)->Unit(benchmark::kMillisecond);

// The module type of its name, as the library converts it.
_ModuleType_ TypeFromName(const char* name)
{
    static constexpr const char* kNames[] = {"ZUV", "DUZ",     "AE",      "VUVERI", "TEMP",
                                             "DA",  "HARRIER", "PALOMIR", "ZAZ",    "Q5"};
    // The enumerators are taken to follow the array order from 1: "AE" at index 2 becomes 3. A
    // null name skips the loop and gives ModuleType_Unknown, as does a name outside the list.
    for (int i = 0; name != nullptr && i < 10; ++i) {
        if (std::strcmp(name, kNames[i]) == 0)
            return static_cast<_ModuleType_>(i + 1);
    }
    return ModuleType_Unknown;
}

void CopyText(sqlite3_stmt* stmt, int column, char* target, size_t size)
{
    // SQLite returns a null pointer for an SQL NULL, which becomes an empty text here.
    const unsigned char* text = sqlite3_column_text(stmt, column);
    if (text == nullptr) {
        target[0] = '\0';
        return;
    }
    // strncpy writes no terminator when the text has size - 1 or more characters, hence the
    // explicit one in the last byte.
    std::strncpy(target, reinterpret_cast<const char*>(text), size - 1);
    target[size - 1] = '\0';
}

// The yardstick: the same SELECT on the same file into the same chain of records.
void BM_Sqlite3SelectPages(benchmark::State& state)
{
    sqlite3* db = nullptr;
    // Without SQLITE_OPEN_CREATE a missing file is an error instead of a new empty database.
    if (sqlite3_open_v2((g_root + "/cnf/SysConfig.db").c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        state.SkipWithError("sqlite3_open failed");
        return;
    }
    _DLLView_ head{};
    for (auto _ : state) {
        sqlite3_stmt* stmt = nullptr;
        // Preparing inside the loop makes the cost of compiling the SELECT part of each pass, as
        // SQLExecDirect does in the ODBC loop.
        sqlite3_prepare_v2(db, kSelectPages, -1, &stmt, nullptr);
        int rows = 0;
        _DLLView_* last = nullptr;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            // The first row fills the head on the stack and each later one a new heap record, so
            // 1000 rows take 999 allocations.
            _DLLView_* record = last == nullptr ? &head : new _DLLView_{};
            if (last != nullptr)
                last->pNext = record;
            record->PageID = sqlite3_column_int(stmt, 0);
            record->ModuleID = sqlite3_column_int(stmt, 1);
            record->ModuleType = TypeFromName(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2)));
            CopyText(stmt, 3, record->DLLName, sizeof(record->DLLName));
            // The targets stand in SELECT order for the zero-based columns 4 to 17; the loop below
            // depends on that order.
            int* const numbers[] = {&record->PosX,    &record->PosY,    &record->SizeX,   &record->SizeY,
                                    &record->Config1, &record->Config2, &record->Config3, &record->Config4,
                                    &record->Color1,  &record->Color2,  &record->Color3,  &record->Color4,
                                    &record->Color5,  &record->Color6};
            int column = 4;
            for (int* number : numbers)
                *number = sqlite3_column_int(stmt, column++);
            CopyText(stmt, 18, record->Label1, sizeof(record->Label1));
            CopyText(stmt, 19, record->Label2, sizeof(record->Label2));
            CopyText(stmt, 20, record->Label3, sizeof(record->Label3));
            CopyText(stmt, 21, record->Label4, sizeof(record->Label4));
            record->pNext = nullptr;
            last = record;
            ++rows;
        }
        sqlite3_finalize(stmt);
        if (rows != kPageRows)
            state.SkipWithError("wrong row count");
        // Starts behind the head, which is not on the heap, and reads pNext before the record
        // holding it is deleted.
        for (_DLLView_* record = head.pNext; record != nullptr;) {
            _DLLView_* next = record->pNext;
            delete record;
            record = next;
        }
        // The head is used again in the next pass and must not keep a pointer to a deleted record.
        head.pNext = nullptr;
    }
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * kPageRows);
}
BENCHMARK(BM_Sqlite3SelectPages)->Unit(benchmark::kMillisecond);

// One row of the bare ODBC loop, bound row-wise.
struct OdbcPageRow {
    // The 16 integer columns without gaps: PageID and ModuleID first, then PosX to Color6.
    SQLINTEGER numbers[16];
    char type[64];
    char library[255];
    char labels[4][255];
    // One entry per selected column at its number minus 1, holding the length or SQL_NULL_DATA.
    SQLLEN indicators[22];
};

// Binds the 22 columns to the members of one row. For block fetches the caller passes the first
// row and sets the row size as the bind type, from which the driver computes the addresses in the
// later rows.
bool BindPageRow(SQLHSTMT stmt, OdbcPageRow& row)
{
    bool ok = true;
    for (SQLUSMALLINT column = 1; column <= 22; ++column) {
        SQLLEN* indicator = &row.indicators[column - 1];
        SQLRETURN code = SQL_SUCCESS;
        if (column == 3)
            code = SQLBindCol(stmt, column, SQL_C_CHAR, row.type, sizeof(row.type), indicator);
        else if (column == 4)
            code = SQLBindCol(stmt, column, SQL_C_CHAR, row.library, sizeof(row.library), indicator);
        else if (column >= 19)
            code = SQLBindCol(stmt, column, SQL_C_CHAR, row.labels[column - 19], sizeof(row.labels[0]), indicator);
        else
            code = SQLBindCol(stmt, column, SQL_C_SLONG, &row.numbers[column <= 2 ? column - 1 : column - 3],
                              sizeof(SQLINTEGER), indicator);
        ok = ok && SQL_SUCCEEDED(code);
    }
    return ok;
}

void CopyBoundText(const char* text, SQLLEN indicator, char* target, size_t size)
{
    // For SQL NULL the buffer is not read, since it may still hold the text of an earlier row.
    // Otherwise the copy is cut to size - 1 characters, which leaves room for the terminator.
    const size_t length = indicator == SQL_NULL_DATA ? 0 : strnlen(text, size - 1);
    std::memcpy(target, text, length);
    target[length] = '\0';
}

// The second yardstick: the same SELECT on the same file through unixODBC and the same SQLite
// driver, with nothing in between: columns bound once, 64 rows per fetch, into the same chain of
// records, which come from a pool made once (the library keeps the records it was given back;
// records allocated between the driver's many small allocations and frees cost more than the
// read).
void BM_OdbcBareSelectPages(benchmark::State& state)
{
    SQLHDBC dbc = SQL_NULL_HDBC;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, platform::GetOdbcEnvironment(), &dbc))) {
        state.SkipWithError("SQLAllocHandle failed");
        return;
    }
    const std::string connect = platform::WithBusyTimeout(platform::MapAccessConnectString(
        "ODBC;DBQ=" + g_root + "/cnf/SysConfig.db;DRIVER={" + platform::kOdbcAccessDriverName + "}"));
    if (!SQL_SUCCEEDED(SQLDriverConnect(dbc, nullptr, reinterpret_cast<SQLCHAR*>(const_cast<char*>(connect.c_str())),
                                        SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT))) {
        SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        state.SkipWithError("SQLDriverConnect failed");
        return;
    }
    // With 1000 rows this gives 15 full blocks and one of 40 rows, then a fetch that returns
    // SQL_NO_DATA and ends the loop.
    constexpr SQLULEN kBlock = 64;
    std::vector<OdbcPageRow> block(kBlock);
    std::vector<SQLUSMALLINT> statuses(kBlock);
    // The head takes the first row, so 1000 rows use pool[0] to pool[998]; one record stays spare
    // for a surplus row.
    std::vector<_DLLView_> pool(kPageRows);
    _DLLView_ head{};
    for (auto _ : state) {
        SQLHSTMT stmt = SQL_NULL_HSTMT;
        SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt);
        SQLExecDirect(stmt, reinterpret_cast<SQLCHAR*>(const_cast<char*>(kSelectPages)), SQL_NTS);
        SQLULEN fetched = 0;
        BindPageRow(stmt, block[0]);
        // Row-wise binding: the structure's size is the distance between the same column in
        // consecutive rows. These attributes point into local buffers that must outlive the
        // fetches.
        SQLSetStmtAttr(stmt, SQL_ATTR_ROW_BIND_TYPE, reinterpret_cast<SQLPOINTER>(sizeof(OdbcPageRow)), 0);
        SQLSetStmtAttr(stmt, SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0);
        SQLSetStmtAttr(stmt, SQL_ATTR_ROW_STATUS_PTR, statuses.data(), 0);
        SQLSetStmtAttr(stmt, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(kBlock), 0);
        int rows = 0;
        _DLLView_* last = nullptr;
        while (SQL_SUCCEEDED(SQLFetch(stmt))) {
            // Only the first fetched rows of the block are new; after a short last block the
            // others still hold earlier data.
            for (SQLULEN i = 0; i < fetched; ++i) {
                const OdbcPageRow& row = block[i];
                // Lets exactly one surplus row through: row 1001 goes to pool[999] and raises the
                // count to 1001, so the check after the loop reports it, while further rows are
                // dropped before they could index past the pool.
                if (rows > kPageRows)
                    break;
                // Pool records still hold the values of the previous pass, so each is cleared
                // before it is filled.
                _DLLView_* record = last == nullptr ? &head : &pool[rows - 1];
                *record = _DLLView_{};
                if (last != nullptr)
                    last->pNext = record;
                int* const numbers[] = {&record->PageID,  &record->ModuleID, &record->PosX,    &record->PosY,
                                        &record->SizeX,   &record->SizeY,    &record->Config1, &record->Config2,
                                        &record->Config3, &record->Config4,  &record->Color1,  &record->Color2,
                                        &record->Color3,  &record->Color4,   &record->Color5,  &record->Color6};
                for (int n = 0; n < 16; ++n)
                    *numbers[n] = row.numbers[n];
                record->ModuleType = TypeFromName(row.indicators[2] == SQL_NULL_DATA ? nullptr : row.type);
                CopyBoundText(row.library, row.indicators[3], record->DLLName, sizeof(record->DLLName));
                CopyBoundText(row.labels[0], row.indicators[18], record->Label1, sizeof(record->Label1));
                CopyBoundText(row.labels[1], row.indicators[19], record->Label2, sizeof(record->Label2));
                CopyBoundText(row.labels[2], row.indicators[20], record->Label3, sizeof(record->Label3));
                CopyBoundText(row.labels[3], row.indicators[21], record->Label4, sizeof(record->Label4));
                record->pNext = nullptr;
                last = record;
                ++rows;
            }
        }
        // Freeing the statement also ends its cursor and bindings; the next pass starts with a new
        // handle.
        SQLFreeHandle(SQL_HANDLE_STMT, stmt);
        if (rows != kPageRows)
            state.SkipWithError("wrong row count");
        head.pNext = nullptr;
    }
    // ODBC requires the disconnect before the connection handle can be freed.
    SQLDisconnect(dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    state.SetItemsProcessed(state.iterations() * kPageRows);
}
BENCHMARK(BM_OdbcBareSelectPages)->Unit(benchmark::kMillisecond);

void BM_SelectLanguage(benchmark::State& state)
{
    for (auto _ : state) {
        if (SelectLanguage("English") != 1)
            state.SkipWithError("SelectLanguage failed");
    }
    // The factor 2 stands for the center and the gauging database, each with 5000 texts, so one
    // call counts as 10000 items.
    state.SetItemsProcessed(state.iterations() * 2 * kTextIds);
}
BENCHMARK(BM_SelectLanguage)->Unit(benchmark::kMillisecond);

void BM_GetText(benchmark::State& state)
{
    // Selected before the timed loop, so that loading the texts does not count towards the
    // lookups.
    SelectLanguage("English");
    size_t i = 0;
    for (auto _ : state) {
        CString text = GetText(g_keys[i].c_str());
        // Keeps the compiler from removing the otherwise unused text, and the lookup with it.
        benchmark::DoNotOptimize(text);
        i = (i + 1) % g_keys.size();
    }
}
BENCHMARK(BM_GetText);

// The yardstick: a find in a std::unordered_map of the same keys and a copy of the text.
void BM_UnorderedMapFindAndCopy(benchmark::State& state)
{
    std::unordered_map<std::string, std::string> texts;
    // The texts equal the English column written by FillLanguages, so both lookups copy strings of
    // the same length.
    for (int n = 0; n < kTextIds; ++n)
        texts[Key(n)] = "English text number " + std::to_string(n) + " of the benchmark";
    size_t i = 0;
    for (auto _ : state) {
        const auto it = texts.find(g_keys[i]);
        // A key that is not found would yield the key itself; here each key is in the map.
        std::string text = it != texts.end() ? it->second : g_keys[i];
        benchmark::DoNotOptimize(text);
        i = (i + 1) % g_keys.size();
    }
}
BENCHMARK(BM_UnorderedMapFindAndCopy);

}  // namespace

int main(int argc, char** argv)
{
    // Set-up has to succeed before a benchmark runs: they need the files below g_root, and the
    // lookup loops take the index modulo g_keys.size(), which must not be 0.
    if (!SetUpInstallation()) {
        std::fprintf(stderr, "the benchmark installation could not be made\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
