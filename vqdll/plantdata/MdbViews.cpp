/*
 * Stores and reads the screen views (table Pages) and the function entries (table Functions) over
 * one connection that the application object holds between MDB_Open and MDB_Close. The connection
 * runs one statement at a time, so a new statement ends the rows of the one before. MDB_GetView
 * spreads one query over several calls, and m_bViewQueryOpen marks such a walk: reading functions
 * give up while it is set, and several changing ones clear it. Larger reads bind blocks of rows
 * through BoundViewRows, with single column reads as the fallback. Changes of several rows run in
 * transactions, and the outermost MDB transaction also records its thread.
 */
#include "vqdll/plantdata/MdbViews.h"

#include "vqdll/plantdata/OpcDatabase.h"
#include "vqdll/plantdata/PlantdataApp.h"
#include "vqdll/plantdata/internal/SqlResult.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <vector>

// Starts with the default source and afterwards names the one MDB_Open last opened; a failed open
// leaves it alone.
CString g_strMdbDataSource("Cockpit_SysConfig");

CPlantdataApp::~CPlantdataApp()
{
    // Frees only the spare records. Records still linked behind a caller's head are not known here
    // and have to come back through MDB_FreeMemory.
    for (_DLLView_* record : m_freeViews)
        delete record;
}

// Hands out a zeroed record, from the spare ones if there are any. A reused record has to be
// cleared because a NULL number in a row leaves the field as it was, and the old value would show
// through.
_DLLView_* CPlantdataApp::NewViewRecord()
{
    if (m_freeViews.empty())
        return new _DLLView_{};
    _DLLView_* record = m_freeViews.back();
    m_freeViews.pop_back();
    *record = _DLLView_{};
    return record;
}

// Takes ownership of a record that came from NewViewRecord. Up to kKeptViewRecords are kept for
// the next read, and those beyond are deleted, so the spare list stays bounded.
void CPlantdataApp::FreeViewRecord(_DLLView_* record)
{
    if (m_freeViews.size() < kKeptViewRecords)
        m_freeViews.push_back(record);
    else
        delete record;
}

// The shared connection if a transaction is open on it and the calling thread is the recorded one,
// else null. A caller on another thread thus never gets a connection whose changes might be rolled
// back under it.
CDirectSQL* CPlantdataApp::TransactionOfThisThread() const
{
    if (!m_pDirectSQL || m_pDirectSQL->TransactionDepth() == 0 || m_transactionThread != std::this_thread::get_id())
        return nullptr;
    return m_pDirectSQL.get();
}

CPlantdataApp& GetPlantdataApp()
{
    // Constructed at the first call, which C++ guarantees to happen once even with several
    // threads, and destroyed at program end.
    static CPlantdataApp app;
    return app;
}

namespace {

// The order is a contract: ReadView and BoundViewRows address the columns by number, 1 to 22. The
// text ends without a semicolon so that callers can append a WHERE clause.
constexpr char kViewColumns[] =
    "SELECT PageID, ModuleID, ModuleType, DLLName, PosX, PosY, SizeX, SizeY, Config1, Config2, Config3, Config4, "
    "Color1, Color2, Color3, Color4, Color5, Color6, Label1, Label2, Label3, Label4 FROM Pages";

// MDB_GetFunction and MDB_AddFunction rely on this column order: Position is 1, the languages 2 to
// 17, ModuleID 18, ModuleType 19, PageID 20, Set 21 and the options 22 to 27. The primary key
// makes positions unique, which the moving of entries has to respect.
constexpr char kCreateFunctions[] =
    "CREATE TABLE Functions (Position INT, Language1 VARCHAR, Language2 VARCHAR, Language3 VARCHAR, Language4 "
    "VARCHAR, Language5 VARCHAR, Language6 VARCHAR, Language7 VARCHAR, Language8 VARCHAR, Language9 VARCHAR, "
    "Language10 VARCHAR, Language11 VARCHAR, Language12 VARCHAR, Language13 VARCHAR, Language14 VARCHAR, "
    "Language15 VARCHAR, Language16 VARCHAR, ModuleID INT, ModuleType VARCHAR, PageID INT, Set INT, Option1 INT, "
    "Option2 INT, Option3 INT, Option4 VARCHAR, Option5 VARCHAR, Option6 VARCHAR, PRIMARY KEY (Position));";

// A borrowed pointer, null while no database is open. It becomes invalid with MDB_Close, so it is
// fetched anew in each call and not kept.
CDirectSQL* Connection()
{
    return GetPlantdataApp().m_pDirectSQL.get();
}

// Reads the current row of a view query into the record; a failed read keeps the field.
void ReadView(CDirectSQL& sql, _DLLView_& view)
{
    CString type;
    sql.GetCol(1, view.PageID);
    sql.GetCol(2, view.ModuleID);
    // The type is stored as a name and has to be translated; after a failed read the record keeps
    // its module type instead of getting that of an empty name.
    if (Succeeded(static_cast<short>(sql.GetCol(3, type))))
        view.ModuleType = static_cast<_ModuleType_>(GetModuleTypeFromName(type));
    sql.GetCol(4, view.DLLName);
    int* const numbers[] = {&view.PosX,    &view.PosY,    &view.SizeX,   &view.SizeY,  &view.Config1,
                            &view.Config2, &view.Config3, &view.Config4, &view.Color1, &view.Color2,
                            &view.Color3,  &view.Color4,  &view.Color5,  &view.Color6};
    // The 14 numbers occupy columns 5 (PosX) to 18 (Color6), so the array order must follow the
    // SELECT.
    int column = 5;
    for (int* number : numbers)
        sql.GetCol(column++, *number);
    sql.GetCol(19, view.Label1);
    sql.GetCol(20, view.Label2);
    sql.GetCol(21, view.Label3);
    sql.GetCol(22, view.Label4);
    view.pNext = nullptr;
}

// The rows of a view query as the driver fills them with bound columns, a block of rows per
// fetch: one driver call for many rows instead of one per column of every row. Per row the 16
// integer columns, the module type name, the library and the labels.
class BoundViewRows {
public:
    // Rows filled by one fetch.
    static constexpr SQLULEN kBlockRows = 64;

    // Both vectors get their final size here and must not grow later, because the driver holds
    // addresses into them once Bind has run.
    BoundViewRows() : m_rows(kBlockRows), m_statuses(kBlockRows) {}

    // Binds the columns and asks for blocks of rows; false when a column could not be bound (the
    // bindings are dropped then and the rows are read column by column).
    bool Bind(CDirectSQL& sql)
    {
        // Only the addresses of the first row are bound; for the further rows the driver adds
        // sizeof(Row) per row, to buffers and indicators alike.
        Row& row = m_rows[0];
        bool ok = true;
        // Columns 3 and 4 are text and lie between the numbers, hence the shifted index: columns 1
        // and 2 go to numbers[0] and [1], column 5 to numbers[2], column 18 to numbers[15].
        // Columns 19 to 22 fill labels[0] to [3].
        for (int column = 1; column <= 22; ++column) {
            SQLLEN* indicator = &row.indicators[column - 1];
            int code = SQL_SUCCESS;
            if (column == 3)
                code = sql.BindCol(column, SQL_C_CHAR, row.type, kTypeBytes, indicator);
            else if (column == 4)
                code = sql.BindCol(column, SQL_C_CHAR, row.library, sizeof(row.library), indicator);
            else if (column >= 19)
                code = sql.BindCol(column, SQL_C_CHAR, row.labels[column - 19], sizeof(row.labels[0]), indicator);
            else
                code = sql.BindCol(column, SQL_C_SLONG, &row.numbers[column <= 2 ? column - 1 : column - 3],
                                   sizeof(SQLINTEGER), indicator);
            ok = ok && Succeeded(static_cast<short>(code));
        }
        if (!ok) {
            sql.UnbindColumns();
            return false;
        }
        // A refused row block is no failure: the bindings stay valid, and Fetch then delivers one
        // row per call in m_rows[0].
        m_block =
            Succeeded(static_cast<short>(sql.SetRowBlock(sizeof(Row), kBlockRows, &m_fetched, m_statuses.data())));
        return true;
    }

    // Fetches the next rows; the number of rows filled, 0 at the end or on a failure. A block
    // ends before its first row that failed, as a single-row fetch ends the reading there.
    SQLULEN Fetch(CDirectSQL& sql)
    {
        // Cleared first so that a count from the previous block cannot be taken for the new one.
        m_fetched = 0;
        if (!Succeeded(sql.Fetch()))
            return 0;
        if (!m_block)
            return 1;
        // Limits the count to the rows the buffers hold, whatever was reported.
        const SQLULEN fetched = std::min(m_fetched, kBlockRows);
        // If the statuses of rows 0 to 2 are good and row 3 has an error, 3 is returned and the
        // caller uses indexes 0 to 2.
        for (SQLULEN i = 0; i < fetched; ++i) {
            if (m_statuses[i] == SQL_ROW_ERROR || m_statuses[i] == SQL_ROW_NOROW)
                return i;
        }
        return fetched;
    }

    // Fills the record from a fetched row as the column reads do: a NULL number keeps the field,
    // a NULL text is empty.
    void CopyTo(SQLULEN index, _DLLView_& view) const
    {
        const Row& row = m_rows[index];
        // The same order as Row::numbers, which leaves out the text columns; kColumnOf gives the
        // result column of each entry. For PosX, i is 2 and the column 5, so its indicator is
        // indicators[4].
        int* const fields[16] = {&view.PageID,  &view.ModuleID, &view.PosX,    &view.PosY,
                                 &view.SizeX,   &view.SizeY,    &view.Config1, &view.Config2,
                                 &view.Config3, &view.Config4,  &view.Color1,  &view.Color2,
                                 &view.Color3,  &view.Color4,   &view.Color5,  &view.Color6};
        static constexpr int kColumnOf[16] = {1, 2, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
        for (int i = 0; i < 16; ++i) {
            if (row.indicators[kColumnOf[i] - 1] != SQL_NULL_DATA)
                *fields[i] = row.numbers[i];
        }
        // Trailing blanks are cut as the CString column read does, so that a padded type name
        // gives the same module type on both ways of reading.
        size_t typeLength = row.indicators[2] == SQL_NULL_DATA ? 0 : strnlen(row.type, kTypeBytes - 1);
        while (typeLength > 0 && row.type[typeLength - 1] == ' ')
            --typeLength;
        view.ModuleType =
            static_cast<_ModuleType_>(GetModuleTypeFromName(CString(row.type, static_cast<int>(typeLength))));
        CopyText(row.library, row.indicators[3], view.DLLName);
        char* const targets[4] = {view.Label1, view.Label2, view.Label3, view.Label4};
        for (int i = 0; i < 4; ++i)
            CopyText(row.labels[i], row.indicators[18 + i], targets[i]);
        view.pNext = nullptr;
    }

private:
    static constexpr int kTypeBytes = 64;

    // Row-wise binding needs each value and its indicator at a fixed distance from the start of
    // the row. The members are therefore plain arrays, and a member that keeps its data elsewhere,
    // such as a string object, cannot be bound here.
    struct Row {
        SQLINTEGER numbers[16] = {};  // PageID, ModuleID, PosX .. Color6
        char type[kTypeBytes] = {};
        char library[CDirectSQL::kCharBufferBytes] = {};
        char labels[4][CDirectSQL::kCharBufferBytes] = {};
        SQLLEN indicators[22] = {};
    };

    static void CopyText(const char* text, SQLLEN indicator, char* target)
    {
        // The length is taken from the text and not from the indicator, since ODBC reports the
        // full length there even when the value was cut to the buffer. At most 254 bytes are
        // copied plus the NUL, so target needs kCharBufferBytes.
        const size_t length = indicator == SQL_NULL_DATA ? 0 : strnlen(text, CDirectSQL::kCharBufferBytes - 1);
        std::memcpy(target, text, length);
        target[length] = '\0';
    }

    std::vector<Row> m_rows;
    std::vector<SQLUSMALLINT> m_statuses;
    // Written by the driver through the address given to SetRowBlock, so the object must stay in
    // place until the columns are unbound.
    SQLULEN m_fetched = 0;
    bool m_block = false;
};

// The text of a record field, which may fill its array without a terminating NUL.
template <size_t N>
CString Text(const char (&field)[N])
{
    return CString(field, static_cast<int>(strnlen(field, N)));
}

CString Text(const char* languageField)
{
    // A pointer carries no array length, so the search for the NUL is bounded by the size of the
    // Language1 field.
    return CString(languageField, static_cast<int>(strnlen(languageField, sizeof(_MacroFN_::Language1))));
}

// Creates the Functions table on first use. The check itself runs a SELECT on the connection and
// so ends the rows of a running statement; callers must use it before their own query.
bool EnsureFunctionsTable()
{
    CDirectSQL* sql = Connection();
    if (sql == nullptr)
        return false;
    if (sql->TableExists("Functions"))
        return true;
    // The return code is not needed: the second check decides whether the table can be used.
    sql->ExecuteSQLStatement(kCreateFunctions, 1);
    return sql->TableExists("Functions") != 0;
}

// The text fields of a function record in table order.
const char* FunctionText(const _MacroFN_& fn, int index)
{
    // index runs from 0 (Language1) to 15 (Language16) and is not checked.
    const char* const texts[] = {fn.Language1,  fn.Language2,  fn.Language3,  fn.Language4,
                                 fn.Language5,  fn.Language6,  fn.Language7,  fn.Language8,
                                 fn.Language9,  fn.Language10, fn.Language11, fn.Language12,
                                 fn.Language13, fn.Language14, fn.Language15, fn.Language16};
    return texts[index];
}

char* FunctionText(_MacroFN_& fn, int index)
{
    // Casting const away is allowed because fn itself came in as a non-const reference.
    return const_cast<char*>(FunctionText(static_cast<const _MacroFN_&>(fn), index));
}

bool FunctionExists(CDirectSQL& sql, int position)
{
    // Yields 1 only when a first row was fetched, so a failed query counts as "does not exist".
    // The query replaces the connection's current statement.
    return sql.ExecuteQueryStatement("SELECT Position FROM Functions WHERE Position=?",
                                     CSqlParameters().Int(position)) != 0;
}

// Gives the entry at `from` the position `to`; true when the statement ran.
bool MoveFunction(CDirectSQL& sql, int from, int to)
{
    // Parameters bind in the order of the question marks, so the new position comes before the old
    // one. An UPDATE that matches no row still succeeds, which is why callers check the entry
    // first; a position already taken is refused by the primary key.
    return Succeeded(sql.ExecuteSQLStatement("UPDATE Functions SET Position=? WHERE Position=?;",
                                             CSqlParameters().Int(to).Int(from), 1)) != 0;
}

// Commits a transaction whose statements all ran, else rolls it back; true when committed.
bool EndTransaction(CDirectSQL& sql, bool ok)
{
    // A commit that fails falls through to the rollback, so the level is not left open.
    if (ok && sql.CommitTransaction())
        return true;
    sql.RollbackTransaction();
    return false;
}

// Inserts one record into Pages; true on success.
bool InsertView(CDirectSQL& sql, const _DLLView_& view)
{
    // The INSERT names no columns, so the 22 values must follow the column order of the Pages
    // table: page, module, type, library, 14 numbers, 4 labels.
    CSqlParameters values;
    values.Int(view.PageID).Int(view.ModuleID).Text(GetModuleTypeName(view.ModuleType)).Text(Text(view.DLLName));
    for (int number : {view.PosX, view.PosY, view.SizeX, view.SizeY, view.Config1, view.Config2, view.Config3,
                       view.Config4, view.Color1, view.Color2, view.Color3, view.Color4, view.Color5, view.Color6})
        values.Int(number);
    values.Text(Text(view.Label1)).Text(Text(view.Label2)).Text(Text(view.Label3)).Text(Text(view.Label4));
    return Succeeded(sql.ExecuteSQLStatement(
               "INSERT INTO Pages VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?);", values,
               1)) != 0;
}

// True when a stored row (as the reader gives it back) is the record to be stored.
bool SameView(const _DLLView_& stored, const _DLLView_& view)
{
    // Both arrays must list the same fields in the same order; a field added to only one would
    // shift the comparison. pNext is left out because it belongs to the list and not to the stored
    // row.
    const int a[] = {stored.PageID, stored.ModuleID, stored.ModuleType, stored.PosX,    stored.PosY,    stored.SizeX,
                     stored.SizeY,  stored.Config1,  stored.Config2,    stored.Config3, stored.Config4, stored.Color1,
                     stored.Color2, stored.Color3,   stored.Color4,     stored.Color5,  stored.Color6};
    const int b[] = {view.PageID, view.ModuleID, view.ModuleType, view.PosX,    view.PosY,    view.SizeX,
                     view.SizeY,  view.Config1,  view.Config2,    view.Config3, view.Config4, view.Color1,
                     view.Color2, view.Color3,   view.Color4,     view.Color5,  view.Color6};
    if (!std::equal(std::begin(a), std::end(a), std::begin(b)))
        return false;
    // A text the reader cannot give back whole (longer than its buffer) never compares equal, so
    // such a record is always written.
    return Text(stored.DLLName) == Text(view.DLLName) && Text(stored.Label1) == Text(view.Label1) &&
           Text(stored.Label2) == Text(view.Label2) && Text(stored.Label3) == Text(view.Label3) &&
           Text(stored.Label4) == Text(view.Label4);
}

// True when the rows of the page, module and type are the records, in this order.
bool StoredViewsAre(CDirectSQL& sql, int page, int moduleAddress, _ModuleType_ moduleType, const _DLLView_* views,
                    int count)
{
    // The query has no ORDER BY, so the rows come as the database delivers them. Equal records in
    // another order count as different, which costs a rewrite but loses nothing.
    const CString statement = CString(kViewColumns) + " WHERE PageID=? AND ModuleID=? AND ModuleType=?;";
    if (!Succeeded(sql.ExecuteSQLStatement(
            statement, CSqlParameters().Int(page).Int(moduleAddress).Text(GetModuleTypeName(moduleType)), 1)))
        return false;
    // The buffers live on this stack frame, so the columns are unbound before the function
    // returns.
    BoundViewRows rows;
    const bool bound = rows.Bind(sql);
    int matched = 0;
    bool same = true;
    while (same) {
        const SQLULEN fetched = bound ? rows.Fetch(sql) : (Succeeded(sql.Fetch()) ? 1 : 0);
        if (fetched == 0)
            break;
        for (SQLULEN i = 0; same && i < fetched; ++i) {
            // A fresh zeroed record for each row, so a NULL number compares as 0 and not as the
            // value of the row before.
            _DLLView_ stored{};
            if (bound)
                rows.CopyTo(i, stored);
            else
                ReadView(sql, stored);
            // The count is tested before views[matched] is read. With 2 records and 3 stored rows,
            // the third row finds matched at 2 and ends the loop as different; with 3 records and
            // 2 rows, the final test 2 == 3 fails.
            same = matched < count && SameView(stored, views[matched]);
            ++matched;
        }
    }
    sql.UnbindColumns();
    return same && matched == count;
}

}  // namespace

// Returns 0 when opened, -2 when a connection exists already and -1 when opening fails. The new
// connection reaches the application object only after it opened, so a failure leaves the closed
// state unchanged.
int MDB_Open(const char* dataSource)
{
    CPlantdataApp& app = GetPlantdataApp();
    if (app.m_pDirectSQL)
        return -2;
    auto sql = std::make_unique<CDirectSQL>();
    if (sql->Open(dataSource) != 0) {
        sql->Close();
        return -1;
    }
    g_strMdbDataSource = dataSource;
    app.m_pDirectSQL = std::move(sql);
    return 0;
}

// The name is ignored, as there is only one connection. Returns 0 even when nothing was open, so
// it can be called repeatedly.
int MDB_Close(const char* /*dataSource*/)
{
    CPlantdataApp& app = GetPlantdataApp();
    if (app.m_pDirectSQL) {
        app.m_pDirectSQL->Close();
        app.m_pDirectSQL.reset();
    }
    // A walk cannot outlive its connection; left set, it would block MDB_GetAllViews and the
    // function reads on the next connection until a MDB_GetView ran into its end.
    app.m_bViewQueryOpen = 0;
    // A recorded thread means that an MDB transaction was still running when the connection
    // closed. Its changes are gone, so the OPC selection is loaded again, as after a rollback.
    if (app.m_transactionThread != std::thread::id()) {
        app.m_transactionThread = std::thread::id();  // Close took the transaction back
        COpcDatabase::ReloadSelectionAfterRollback();
    }
    return 0;
}

int MDB_IsOpen(const char* /*dataSource*/)
{
    // The object exists only between a successful MDB_Open and MDB_Close, so its presence is the
    // answer.
    return GetPlantdataApp().m_pDirectSQL ? 1 : 0;
}

// Delivers the matching views one per call. The first call runs the query and later calls only
// fetch, ignoring their key arguments until the walk ends. With two matching rows the results are
// 0, 0, -2. Without a connection it is -1.
int MDB_GetView(int page, int moduleAddress, _ModuleType_ moduleType, _DLLView_* view)
{
    CPlantdataApp& app = GetPlantdataApp();
    CDirectSQL* sql = Connection();
    if (sql == nullptr)
        return -1;
    if (!app.m_bViewQueryOpen) {
        const CString statement = CString(kViewColumns) + " WHERE PageID=? AND ModuleID=? AND ModuleType=?;";
        sql->ExecuteSQLStatement(statement,
                                 CSqlParameters().Int(page).Int(moduleAddress).Text(GetModuleTypeName(moduleType)), 1);
    }
    // The end of the rows and a failure both give -2 and end the walk, so the next call starts a
    // new query with its own arguments.
    if (!Succeeded(sql->Fetch())) {
        app.m_bViewQueryOpen = 0;
        return -2;
    }
    // A null view skips the row but still moves the walk on.
    if (view != nullptr)
        ReadView(*sql, *view);
    app.m_bViewQueryOpen = 1;
    return 0;
}

// Fills the caller's head with the first row, links a record for each further row behind it and
// returns the number of rows. It gives 0 during a walk, whose rows its query would end. Without
// rows head stays untouched; the linked records go back through MDB_FreeMemory.
int MDB_GetAllViews(_DLLView_* head)
{
    CPlantdataApp& app = GetPlantdataApp();
    CDirectSQL* sql = Connection();
    if (sql == nullptr || app.m_bViewQueryOpen || head == nullptr)
        return 0;
    sql->ExecuteSQLStatement((CString(kViewColumns) + ";").GetString(), 1);
    // The records behind the head come from those MDB_FreeMemory kept: allocating each record
    // between the driver's allocations and frees of a row cost several times the read itself.
    BoundViewRows rows;
    const bool bound = rows.Bind(*sql);
    int count = 0;
    _DLLView_* last = nullptr;
    for (;;) {
        // Without bindings each pass handles a block of one row, so the same inner loop serves
        // both ways of reading.
        const SQLULEN fetched = bound ? rows.Fetch(*sql) : (Succeeded(sql->Fetch()) ? 1 : 0);
        if (fetched == 0)
            break;
        for (SQLULEN i = 0; i < fetched; ++i) {
            // Three rows give head, then two records from NewViewRecord. Only those two start
            // zeroed: in head a NULL number keeps what the caller had there.
            _DLLView_* record = last == nullptr ? head : app.NewViewRecord();
            if (last != nullptr)
                last->pNext = record;
            if (bound)
                rows.CopyTo(i, *record);
            else
                ReadView(*sql, *record);
            last = record;
            ++count;
        }
    }
    // Must come before rows goes out of scope, or the connection would keep addresses of freed
    // buffers.
    sql->UnbindColumns();
    if (last != nullptr)
        last->pNext = nullptr;
    app.m_bViewQueryOpen = 0;
    return count;
}

// Returns 0 when stored, -1 without a connection, and -2 for a null record or a refused insert.
int MDB_AddView(_DLLView_* view)
{
    CDirectSQL* sql = Connection();
    if (sql == nullptr)
        return -1;
    if (view == nullptr)
        return -2;
    return InsertView(*sql, *view) ? 0 : -2;
}

// Returns how many records were stored, which can be fewer than count: 5 records with one refused
// give 4. -1 means no connection; -2 means bad arguments or a failed commit.
int MDB_AddViews(const _DLLView_* views, int count)
{
    CDirectSQL* sql = Connection();
    if (sql == nullptr)
        return -1;
    if (count < 0 || (count > 0 && views == nullptr))
        return -2;
    // A refused insert takes back only its own row; the transaction goes on with the next one.
    const bool transaction = sql->BeginTransaction() != 0;
    int stored = 0;
    for (int i = 0; i < count; ++i)
        stored += InsertView(*sql, views[i]) ? 1 : 0;
    // When no transaction could be begun, each insert stood on its own and there is nothing to
    // commit.
    if (transaction && !sql->CommitTransaction()) {
        sql->RollbackTransaction();
        return -2;
    }
    return stored;
}

// -1 for page or moduleAddress means "not restricted": page 3 with module -1 deletes the whole
// page whatever the moduleType, and -1 for both empties the table. Deleting nothing counts as
// success and gives 0.
int MDB_DeleteViews(int page, int moduleAddress, _ModuleType_ moduleType)
{
    CDirectSQL* sql = Connection();
    if (sql == nullptr)
        return -1;
    const CString type = GetModuleTypeName(moduleType);
    short code = SQL_ERROR;
    if (page == -1 && moduleAddress == -1)
        code = sql->ExecuteSQLStatement("DELETE * FROM Pages;", 1);
    else if (page == -1)
        code = sql->ExecuteSQLStatement("DELETE * FROM Pages WHERE ModuleID=? AND ModuleType=?;",
                                        CSqlParameters().Int(moduleAddress).Text(type), 1);
    else if (moduleAddress == -1)
        code = sql->ExecuteSQLStatement("DELETE * FROM Pages WHERE PageID=?;", CSqlParameters().Int(page), 1);
    else
        code = sql->ExecuteSQLStatement("DELETE * FROM Pages WHERE PageID=? AND ModuleID=? AND ModuleType=?;",
                                        CSqlParameters().Int(page).Int(moduleAddress).Text(type), 1);
    return Succeeded(code) ? 0 : -2;
}

// Makes the records the stored rows of this page, module and type; a count of 0 removes them all.
// The records are inserted with their own keys, so these should equal the arguments, or a later
// call with the same arguments will not find the rows.
int MDB_ReplaceViews(int page, int moduleAddress, _ModuleType_ moduleType, const _DLLView_* views, int count)
{
    CPlantdataApp& app = GetPlantdataApp();
    CDirectSQL* sql = Connection();
    if (sql == nullptr)
        return -1;
    if (count < 0 || (count > 0 && views == nullptr))
        return -2;
    app.m_bViewQueryOpen = 0;  // the statements below replace a walk's rows
    // Reading costs no write to the disk; most screen changes store what was read.
    if (StoredViewsAre(*sql, page, moduleAddress, moduleType, views, count))
        return 0;
    // Without a transaction nothing is deleted, since a failing insert could then not bring the
    // old rows back.
    if (!sql->BeginTransaction())
        return -2;
    bool ok = Succeeded(sql->ExecuteSQLStatement(
                  "DELETE * FROM Pages WHERE PageID=? AND ModuleID=? AND ModuleType=?;",
                  CSqlParameters().Int(page).Int(moduleAddress).Text(GetModuleTypeName(moduleType)), 1)) != 0;
    // Stops at the first refused record, as a partly stored screen is not wanted here;
    // MDB_AddViews goes on instead.
    for (int i = 0; ok && i < count; ++i)
        ok = InsertView(*sql, views[i]);
    if (ok)
        ok = sql->CommitTransaction() != 0;
    else
        sql->RollbackTransaction();
    return ok ? 0 : -2;
}

// Gives back only the records behind head; head itself belongs to the caller and keeps its
// contents.
void MDB_FreeMemory(_DLLView_* head)
{
    if (head == nullptr)
        return;
    CPlantdataApp& app = GetPlantdataApp();
    _DLLView_* record = head->pNext;
    while (record != nullptr) {
        // The link is read first, because FreeViewRecord may delete the record.
        _DLLView_* next = record->pNext;
        app.FreeViewRecord(record);
        record = next;
    }
    // Leaves a list of one, so that a second call finds nothing to give back.
    head->pNext = nullptr;
}

// Counts by fetching every row. 0 stands for an empty table as well as for a closed connection, a
// running walk or a failed query.
int MDB_GetNumberOfFunctions()
{
    CPlantdataApp& app = GetPlantdataApp();
    CDirectSQL* sql = Connection();
    // The walk is tested before EnsureFunctionsTable, whose check would already end the walk's
    // rows.
    if (sql == nullptr || app.m_bViewQueryOpen || !EnsureFunctionsTable())
        return 0;
    int count = 0;
    if (Succeeded(sql->ExecuteSQLStatement("SELECT * FROM Functions;", 1))) {
        while (Succeeded(sql->Fetch()))
            ++count;
    }
    app.m_bViewQueryOpen = 0;
    return count;
}

// Returns 1 when the entry was found and read into function, else 0. A single column that cannot
// be read keeps its field and does not change the result.
int MDB_GetFunction(int position, _MacroFN_* function)
{
    CPlantdataApp& app = GetPlantdataApp();
    CDirectSQL* sql = Connection();
    if (sql == nullptr || app.m_bViewQueryOpen || !EnsureFunctionsTable())
        return 0;
    int result = 0;
    if (Succeeded(
            sql->ExecuteSQLStatement("SELECT * FROM Functions WHERE Position=?;", CSqlParameters().Int(position), 1)) &&
        Succeeded(sql->Fetch()) && function != nullptr) {
        // Column 1 is the position the caller already has. The counter then runs through the order
        // of kCreateFunctions: 2 to 17 languages, 18 ModuleID, 19 type, 20 to 24 numbers, 25 to 27
        // texts.
        int column = 2;
        for (int i = 0; i < 16; ++i)
            sql->GetCol(column++, FunctionText(*function, i));
        sql->GetCol(column++, function->ModuleID);
        CString type;
        if (Succeeded(static_cast<short>(sql->GetCol(column++, type))))
            function->ModuleType = static_cast<_ModuleType_>(GetModuleTypeFromName(type));
        for (int* number :
             {&function->PageID, &function->Set, &function->Option1, &function->Option2, &function->Option3})
            sql->GetCol(column++, *number);
        sql->GetCol(column++, function->Option4);
        sql->GetCol(column++, function->Option5);
        sql->GetCol(column++, function->Option6);
        result = 1;
    }
    app.m_bViewQueryOpen = 0;
    return result;
}

// Stores an entry at a position and replaces one that is there; other entries do not move. Returns
// 1 when the insert ran.
int MDB_AddFunction(int position, _MacroFN_* function)
{
    CDirectSQL* sql = Connection();
    if (sql == nullptr || function == nullptr || !EnsureFunctionsTable())
        return 0;
    CSqlParameters values;
    // The INSERT has no column list, so the 27 values are added in the order of kCreateFunctions.
    values.Int(position);
    for (int i = 0; i < 16; ++i)
        values.Text(Text(FunctionText(*function, i)));
    values.Int(function->ModuleID).Text(GetModuleTypeName(function->ModuleType)).Int(function->PageID);
    values.Int(function->Set).Int(function->Option1).Int(function->Option2).Int(function->Option3);
    values.Text(Text(function->Option4)).Text(Text(function->Option5)).Text(Text(function->Option6));

    // Replacing an entry deletes and inserts together: a failed insert keeps the old entry.
    sql->BeginTransaction();
    // The old entry has to go first, since the primary key would refuse a second one at the same
    // position.
    if (sql->ExecuteQueryStatement("SELECT * FROM Functions WHERE Position=?", CSqlParameters().Int(position)))
        sql->ExecuteSQLStatement("DELETE * FROM Functions WHERE Position=?", CSqlParameters().Int(position), 1);
    const int inserted = Succeeded(sql->ExecuteSQLStatement("INSERT INTO Functions VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, "
                                                            "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?);",
                                                            values, 1));
    if (inserted)
        sql->CommitTransaction();
    else
        sql->RollbackTransaction();
    return inserted;
}

// Deletes an entry and moves the later ones down by one. With positions 3, 4 and 6, removing 3
// leaves 3 and 5: a gap stays a gap. Returns 0 when the entry does not exist or a step fails, and
// then the table is as before.
int MDB_RemoveFunction(int position)
{
    CPlantdataApp& app = GetPlantdataApp();
    CDirectSQL* sql = Connection();
    if (sql == nullptr || !EnsureFunctionsTable())
        return 0;
    app.m_bViewQueryOpen = 0;  // the statements below end a walk's rows
    if (!FunctionExists(*sql, position))
        return 0;
    Base::CStringArray following;
    // The positions are collected completely before anything changes, because the DELETE and each
    // UPDATE replace the statement that delivers them.
    sql->ExecuteQueryStatement("SELECT Position FROM Functions WHERE Position>? ORDER BY Position;",
                               CSqlParameters().Int(position), following);
    if (!sql->BeginTransaction())
        return 0;
    bool ok = Succeeded(sql->ExecuteSQLStatement("DELETE * FROM Functions WHERE Position=?",
                                                 CSqlParameters().Int(position), 1)) != 0;
    // In ascending order each entry moves onto the position its predecessor left.
    for (int i = 0; ok && i < following.GetSize(); ++i) {
        // The order matters for the primary key: 5 can go to 4 only after 4 has gone to 3.
        const int from = std::atoi(following.GetAt(i).GetString());
        ok = MoveFunction(*sql, from, from - 1);
    }
    return EndTransaction(*sql, ok) ? 1 : 0;
}

// Exchanges the positions of two existing entries. Equal positions or a missing entry give 0
// without a change.
int MDB_SwapFunctions(int first, int second)
{
    CPlantdataApp& app = GetPlantdataApp();
    CDirectSQL* sql = Connection();
    if (sql == nullptr || first == second || !EnsureFunctionsTable())
        return 0;
    app.m_bViewQueryOpen = 0;
    if (!FunctionExists(*sql, first) || !FunctionExists(*sql, second))
        return 0;
    // Positions are unique: the first entry waits at a position no entry uses.
    Base::CStringArray lowest;
    sql->ExecuteQueryStatement("SELECT MIN(Position) FROM Functions;", lowest);
    // One below the lowest position, and below zero in any case: a lowest of 1 gives -1, a lowest
    // of -4 gives -5.
    const int parked = std::min(0, lowest.GetSize() > 0 ? std::atoi(lowest.GetAt(0).GetString()) : 0) - 1;
    if (!sql->BeginTransaction())
        return 0;
    // Swapping 2 and 5 with -1 as the parking place runs 2 to -1, 5 to 2, -1 to 5. The first
    // failing move skips the rest, and the rollback returns an entry that is already parked.
    const bool ok =
        MoveFunction(*sql, first, parked) && MoveFunction(*sql, second, first) && MoveFunction(*sql, parked, second);
    return EndTransaction(*sql, ok) ? 1 : 0;
}

// Deletes only this entry and leaves its position empty, unlike MDB_RemoveFunction. Returns 1 also
// when no entry was there, since such a DELETE succeeds.
int MDB_DeleteFunction(int position)
{
    CDirectSQL* sql = Connection();
    if (sql == nullptr || !EnsureFunctionsTable())
        return 0;
    return Succeeded(
        sql->ExecuteSQLStatement("DELETE * FROM Functions WHERE Position=?", CSqlParameters().Int(position), 1));
}

int MDB_BeginTransaction()
{
    CPlantdataApp& app = GetPlantdataApp();
    CDirectSQL* sql = Connection();
    if (sql == nullptr)
        return 0;
    app.m_bViewQueryOpen = 0;  // the statements of the transaction end a walk's rows
    // Read before the begin, which raises the depth and would hide that this is the first level.
    const bool outermost = sql->TransactionDepth() == 0;
    if (!sql->BeginTransaction())
        return 0;
    // Only the outermost level records its thread. TransactionOfThisThread compares with this id.
    if (outermost)
        app.m_transactionThread = std::this_thread::get_id();
    return 1;
}

namespace {

// After the outermost level ended: no transaction is left to route the OPC records over.
void EndedLevel(CDirectSQL& sql, bool rolledBack)
{
    CPlantdataApp& app = GetPlantdataApp();
    // Inner levels change nothing here, as the outermost one still decides. An empty thread id
    // means that no MDB transaction was recorded.
    if (sql.TransactionDepth() != 0 || app.m_transactionThread == std::thread::id())
        return;
    app.m_transactionThread = std::thread::id();
    // After a rollback the selection held in memory may rest on rows that were taken back; after a
    // commit it still fits.
    if (rolledBack)
        COpcDatabase::ReloadSelectionAfterRollback();
}

}  // namespace

// Ends the innermost level. Returns 1 when committed; a failed commit is rolled back here and
// gives 0, so the caller must not roll back again.
int MDB_CommitTransaction()
{
    CDirectSQL* sql = Connection();
    if (sql == nullptr || sql->TransactionDepth() == 0)
        return 0;
    if (sql->CommitTransaction()) {
        EndedLevel(*sql, false);
        return 1;
    }
    sql->RollbackTransaction();
    EndedLevel(*sql, true);
    return 0;
}

// Takes back the innermost level and returns 0 when none is open. EndedLevel runs whatever the
// rollback returned and looks at the depth itself to see whether the transaction is over.
int MDB_RollbackTransaction()
{
    CDirectSQL* sql = Connection();
    if (sql == nullptr || sql->TransactionDepth() == 0)
        return 0;
    const int ok = sql->RollbackTransaction();
    EndedLevel(*sql, true);
    return ok;
}
