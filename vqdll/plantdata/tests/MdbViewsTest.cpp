// The page-view and function tables through the MDB_ functions on a real SysConfig file.
#include "vqdll/plantdata/MdbViews.h"

#include "PlantdataTestSupport.h"
#include "vqdll/plantdata/DirectSQL.h"
#include "vqdll/plantdata/MdbTransaction.h"
#include "vqdll/plantdata/OpcDatabase.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

// The fourteen numbers get consecutive values from seed in the order of the pointer list, so one
// of them identifies the record: PosX is seed and Color6 is seed + 13. Seeds 100 apart keep the
// records' ranges from overlapping. The library name must fit DLLName with its terminator, since
// strcpy checks no length.
_DLLView_ MakeView(int page, int module, _ModuleType_ type, const char* library, int seed)
{
    _DLLView_ view{};
    view.PageID = page;
    view.ModuleID = module;
    view.ModuleType = type;
    std::strcpy(view.DLLName, library);
    int* const numbers[] = {&view.PosX,    &view.PosY,    &view.SizeX,   &view.SizeY,  &view.Config1,
                            &view.Config2, &view.Config3, &view.Config4, &view.Color1, &view.Color2,
                            &view.Color3,  &view.Color4,  &view.Color5,  &view.Color6};
    for (int* number : numbers)
        *number = seed++;
    // The quotes and the umlaut must come back from the table unchanged. Label2 stays empty from
    // the initialisation above, which LongTablesAreReadWholeInStoredOrder checks.
    std::strcpy(view.Label1, "Spindle 'A'");
    std::strcpy(view.Label4, "Ärger");
    return view;
}

// The base set-up has to run before MDB_Open because it creates the databases, and the tear-down
// undoes both in reverse order. The MDB_ functions take no connection handle, so a test that
// closes the connection opens it again before it goes on.
class MdbViewsTest : public kvtest::PlantdataTest {
protected:
    void SetUp() override
    {
        kvtest::PlantdataTest::SetUp();
        ASSERT_EQ(MDB_Open("Cockpit_SysConfig"), 0);
    }
    void TearDown() override
    {
        MDB_Close(nullptr);
        kvtest::PlantdataTest::TearDown();
    }
    // Seeds are i * 100, so the records of one call have PosX 0, 100, 200 and so on. A failed
    // ASSERT in here leaves this helper but not the calling test.
    void AddViews(int count, int page = 3)
    {
        for (int i = 0; i < count; ++i) {
            _DLLView_ view = MakeView(page, 7, ModuleType_AE, "emitbasic.dll", i * 100);
            ASSERT_EQ(MDB_AddView(&view), 0);
        }
    }
};

TEST_F(MdbViewsTest, OpenTwiceKeepsTheFirstConnection)
{
    // The second open answers -2 and the connection from SetUp stays open, which the next line
    // confirms.
    EXPECT_EQ(MDB_Open("Cockpit_PBConfig"), -2);
    EXPECT_EQ(MDB_IsOpen(nullptr), 1);
    EXPECT_EQ(MDB_Close(nullptr), 0);
    EXPECT_EQ(MDB_IsOpen(nullptr), 0);
    EXPECT_EQ(MDB_Open("Missing"), -1);
    EXPECT_EQ(MDB_IsOpen(nullptr), 0);
    _DLLView_ view{};
    // Without a connection the single-view calls report -1, but the two counting calls report 0. A
    // caller therefore can't tell a closed connection from an empty table by the count alone.
    EXPECT_EQ(MDB_GetView(1, 1, ModuleType_AE, &view), -1);
    EXPECT_EQ(MDB_AddView(&view), -1);
    EXPECT_EQ(MDB_GetAllViews(&view), 0);
    EXPECT_EQ(MDB_GetNumberOfFunctions(), 0);
    EXPECT_EQ(MDB_Open("Cockpit_SysConfig"), 0);
}

TEST_F(MdbViewsTest, AWalkDeliversEachViewThenEndsAndStartsAgain)
{
    // The row on page 4 has the same module and type as the three on page 3. If the walk ignored
    // the page, its fourth call would deliver this row instead of -2.
    AddViews(3);
    AddViews(1, 4);
    _DLLView_ view{};
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(MDB_GetView(3, 7, ModuleType_AE, &view), 0) << i;
        EXPECT_EQ(view.PageID, 3);
        EXPECT_EQ(view.ModuleType, ModuleType_AE);
        EXPECT_STREQ(view.DLLName, "emitbasic.dll");
        EXPECT_STREQ(view.Label1, "Spindle 'A'");
        EXPECT_STREQ(view.Label4, "Ärger");
        // For i = 2 this expects 200 + 13 = 213, so the last number of the record belongs to the
        // same row as the first.
        EXPECT_EQ(view.Color6, i * 100 + 13);
    }
    EXPECT_EQ(MDB_GetAllViews(&view), 0);  // a walk runs
    // The -2 ends the walk, and the call after it begins again with the first row, whose PosX is
    // 0. Until that -2 has been fetched the walk counts as running, which is why GetAllViews above
    // gives 0 although four rows are stored.
    EXPECT_EQ(MDB_GetView(3, 7, ModuleType_AE, &view), -2);
    EXPECT_EQ(MDB_GetView(3, 7, ModuleType_AE, &view), 0);  // a new walk
    EXPECT_EQ(view.PosX, 0);
}

TEST_F(MdbViewsTest, AllViewsMakeAChainBehindTheHead)
{
    _DLLView_ head{};
    head.PageID = 99;
    // On an empty table the head isn't written, so pNext keeps whatever it held before. Callers
    // must look at the returned count before they follow the chain.
    _DLLView_ sentinel{};
    head.pNext = &sentinel;
    EXPECT_EQ(MDB_GetAllViews(&head), 0);
    EXPECT_EQ(head.PageID, 99);  // untouched
    EXPECT_EQ(head.pNext, &sentinel);

    AddViews(5);
    ASSERT_EQ(MDB_GetAllViews(&head), 5);
    // The count of 5 includes the head, which holds the first record (PosX 0). The four records
    // behind it carry 100 to 400, matching behind * 100 as behind goes from 1 to 4.
    int behind = 0;
    for (_DLLView_* record = head.pNext; record != nullptr; record = record->pNext) {
        ++behind;
        EXPECT_EQ(record->PosX, behind * 100);
    }
    EXPECT_EQ(behind, 4);
    // The records behind the head are given back and pNext becomes null, so the same head can be
    // used for another read. The head itself belongs to the caller and lives on the stack here.
    MDB_FreeMemory(&head);
    EXPECT_EQ(head.pNext, nullptr);
}

TEST_F(MdbViewsTest, DeletingChoosesByTheArgumentsThatAreNotMinusOne)
{
    // Five rows in total: two on page 1 and two on page 2 for module 7 (AE), and one on page 2 for
    // module 8 (ZUV).
    AddViews(2, 1);
    AddViews(2, 2);
    _DLLView_ other = MakeView(2, 8, ModuleType_ZUV, "mechview1.dll", 0);
    ASSERT_EQ(MDB_AddView(&other), 0);
    _DLLView_ head{};
    // With all three arguments given, the two rows of page 1 go and 3 remain.
    EXPECT_EQ(MDB_DeleteViews(1, 7, ModuleType_AE), 0);
    EXPECT_EQ(MDB_GetAllViews(&head), 3);
    MDB_FreeMemory(&head);
    // A page of -1 matches rows of whatever page, so the two module 7 rows on page 2 go. The ZUV
    // row differs in module and type and remains.
    EXPECT_EQ(MDB_DeleteViews(-1, 7, ModuleType_AE), 0);
    EXPECT_EQ(MDB_GetAllViews(&head), 1);
    MDB_FreeMemory(&head);
    // ModuleType_Unknown leaves the type open just as -1 does for page and module: the remaining
    // row is of type ZUV and is deleted all the same.
    EXPECT_EQ(MDB_DeleteViews(-1, -1, ModuleType_Unknown), 0);
    EXPECT_EQ(MDB_GetAllViews(&head), 0);
}

TEST_F(MdbViewsTest, AModuleTypeNameOutsideTheListReadsAsZero)
{
    // The row goes in by script because a _DLLView_ holds its type as an enum value and can't
    // carry a foreign name.
    m_install.RunScript(
        "SysConfig", "INSERT INTO Pages (PageID, ModuleID, ModuleType, DLLName) VALUES(5, 1, 'Foreign', 'x.dll');\n");
    _DLLView_ view{};
    // Preset to a real type, so that the check below fails if reading leaves the field alone
    // instead of setting it to ModuleType_Unknown.
    view.ModuleType = ModuleType_DA;
    ASSERT_EQ(MDB_GetAllViews(&view), 1);
    EXPECT_EQ(view.ModuleType, ModuleType_Unknown);
}

// The rows of page 3, module 7 (AE) in stored order, as their libraries and first numbers.
std::vector<std::pair<std::string, int>> StoredRows()
{
    std::vector<std::pair<std::string, int>> rows;
    _DLLView_ view{};
    // Reading on until a call fails also finishes the walk, so the next StoredRows starts at the
    // first row again. Any nonzero result ends the loop, so a closed connection looks like an
    // empty list.
    while (MDB_GetView(3, 7, ModuleType_AE, &view) == 0)
        rows.emplace_back(view.DLLName, view.PosX);
    return rows;
}

TEST_F(MdbViewsTest, ReplacingWritesChangedViewsTogetherAndLeavesSameOnesUnwritten)
{
    // The emitbasic.dll row is the one to be replaced. The module 8 row shares page and type with
    // it and must survive.
    AddViews(1);
    _DLLView_ other = MakeView(3, 8, ModuleType_AE, "other.dll", 0);
    ASSERT_EQ(MDB_AddView(&other), 0);
    const _DLLView_ first = MakeView(3, 7, ModuleType_AE, "b.dll", 100);
    const _DLLView_ second = MakeView(3, 7, ModuleType_AE, "a.dll", 200);
    // The library names are deliberately out of alphabetical order, so a table read back sorted by
    // name would fail the comparison below.
    const _DLLView_ views[] = {first, second};
    ASSERT_EQ(MDB_ReplaceViews(3, 7, ModuleType_AE, views, 2), 0);
    using Rows = std::vector<std::pair<std::string, int>>;
    EXPECT_EQ(StoredRows(), (Rows{{"b.dll", 100}, {"a.dll", 200}})) << "in the given order";
    _DLLView_ read{};
    ASSERT_EQ(MDB_GetView(3, 8, ModuleType_AE, &read), 0) << "another module's row stays";
    // This call fetches the -2 that ends the walk; otherwise the walk over module 8 would still be
    // running for the calls that follow.
    EXPECT_EQ(MDB_GetView(3, 8, ModuleType_AE, &read), -2);

    // An insert the database refuses: the old rows stay, none of the new ones is there.
    m_install.RunScript("SysConfig", "CREATE TRIGGER refuse_insert BEFORE INSERT ON Pages WHEN NEW.DLLName = "
                                     "'refused.dll' BEGIN SELECT RAISE(ABORT, 'refused'); END;\n");
    // The trigger lets c.dll pass, so the refusal comes with the second record. That the old rows
    // are still there and c.dll isn't shows that the work done before the refusal was taken back.
    const _DLLView_ refused[] = {MakeView(3, 7, ModuleType_AE, "c.dll", 300),
                                 MakeView(3, 7, ModuleType_AE, "refused.dll", 400)};
    EXPECT_EQ(MDB_ReplaceViews(3, 7, ModuleType_AE, refused, 2), -2);
    EXPECT_EQ(StoredRows(), (Rows{{"b.dll", 100}, {"a.dll", 200}}));

    // With every delete refused, storing the same rows again still succeeds: nothing is written.
    m_install.RunScript("SysConfig", "CREATE TRIGGER refuse_delete BEFORE DELETE ON Pages BEGIN SELECT "
                                     "RAISE(ABORT, 'refused'); END;\n");
    // The given views equal the stored rows in content, order and number. A delete would raise the
    // abort, so a result of 0 proves that none was tried. The earlier insert trigger is still
    // there too, but it refuses refused.dll alone.
    EXPECT_EQ(MDB_ReplaceViews(3, 7, ModuleType_AE, views, 2), 0);
    // The comparison goes position by position: b.dll, a.dll is stored and a.dll, b.dll is given,
    // so a rewrite begins and runs into the refused delete. The -2 is the sign that a write was
    // attempted.
    const _DLLView_ reordered[] = {second, first};
    EXPECT_EQ(MDB_ReplaceViews(3, 7, ModuleType_AE, reordered, 2), -2) << "another order is a change";
    EXPECT_EQ(MDB_ReplaceViews(3, 7, ModuleType_AE, views, 1), -2) << "a row fewer is a change";
    EXPECT_EQ(StoredRows(), (Rows{{"b.dll", 100}, {"a.dll", 200}}));

    MDB_Close(nullptr);
    EXPECT_EQ(MDB_ReplaceViews(3, 7, ModuleType_AE, views, 2), -1);
    ASSERT_EQ(MDB_Open("Cockpit_SysConfig"), 0);
}

TEST_F(MdbViewsTest, AddingManyStoresEachInOrderAndLeavesOutOnlyARefusedOne)
{
    using Rows = std::vector<std::pair<std::string, int>>;
    m_install.RunScript("SysConfig", "CREATE TRIGGER refuse_insert BEFORE INSERT ON Pages WHEN NEW.DLLName = "
                                     "'refused.dll' BEGIN SELECT RAISE(ABORT, 'refused'); END;\n");
    const _DLLView_ views[] = {MakeView(3, 7, ModuleType_AE, "b.dll", 100),
                               MakeView(3, 7, ModuleType_AE, "refused.dll", 200),
                               MakeView(3, 7, ModuleType_AE, "a.dll", 300)};
    // The result is the number of views stored, here 2 of 3. Unlike MDB_ReplaceViews, which keeps
    // all or nothing, a refused record is passed over and a.dll behind it still goes in.
    EXPECT_EQ(MDB_AddViews(views, 3), 2);
    EXPECT_EQ(StoredRows(), (Rows{{"b.dll", 100}, {"a.dll", 300}}));
    // A later single insert runs on its own again (the transaction was ended).
    _DLLView_ single = MakeView(3, 7, ModuleType_AE, "c.dll", 400);
    ASSERT_EQ(MDB_AddView(&single), 0);
    // Work that was never committed would be lost with the connection, so reading after a new open
    // shows what really reached the file.
    MDB_Close(nullptr);
    ASSERT_EQ(MDB_Open("Cockpit_SysConfig"), 0);
    EXPECT_EQ(StoredRows(), (Rows{{"b.dll", 100}, {"a.dll", 300}, {"c.dll", 400}})) << "committed";

    // Zero or more is a count of stored views and a negative value a failure: -2 for a null array
    // with a nonzero count, -1 for a closed connection.
    EXPECT_EQ(MDB_AddViews(views, 0), 0);
    EXPECT_EQ(MDB_AddViews(nullptr, 1), -2);
    MDB_Close(nullptr);
    EXPECT_EQ(MDB_AddViews(views, 1), -1);
    ASSERT_EQ(MDB_Open("Cockpit_SysConfig"), 0);
}

TEST_F(MdbViewsTest, LongTablesAreReadWholeInStoredOrder)
{
    // More rows than the reader fetches at once, and a last row of NULL cells.
    std::vector<_DLLView_> views;
    // The temporary string lives until the end of this statement, and MakeView copies its text
    // into the record before that. The last record is lib149.dll with PosX 14900.
    for (int i = 0; i < 150; ++i)
        views.push_back(MakeView(3, 7, ModuleType_AE, ("lib" + std::to_string(i) + ".dll").c_str(), i * 100));
    ASSERT_EQ(MDB_AddViews(views.data(), 150), 150);
    // The columns not named here, such as DLLName and PosX, stay NULL. They must read as an empty
    // text and 0, not as leftovers of the row before.
    m_install.RunScript("SysConfig", "INSERT INTO Pages (PageID, ModuleID, ModuleType) VALUES(9, 1, 'ZUV');\n");

    _DLLView_ head{};
    ASSERT_EQ(MDB_GetAllViews(&head), 151);
    int index = 0;
    // The walk starts at the head itself because it holds the first record. It stops after 150
    // steps, which leaves record on the scripted row at the end of the chain.
    const _DLLView_* record = &head;
    for (; index < 150 && record != nullptr; ++index, record = record->pNext) {
        EXPECT_EQ(record->PageID, 3) << index;
        EXPECT_EQ(record->ModuleType, ModuleType_AE) << index;
        EXPECT_EQ(std::string(record->DLLName), "lib" + std::to_string(index) + ".dll");
        EXPECT_EQ(record->PosX, index * 100);
        EXPECT_EQ(record->Color6, index * 100 + 13);
        EXPECT_STREQ(record->Label1, "Spindle 'A'");
        EXPECT_STREQ(record->Label2, "");
        EXPECT_STREQ(record->Label4, "Ärger");
    }
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->PageID, 9);
    EXPECT_EQ(record->ModuleType, ModuleType_ZUV);
    EXPECT_STREQ(record->DLLName, "");
    EXPECT_EQ(record->PosX, 0);
    EXPECT_EQ(record->pNext, nullptr);
    MDB_FreeMemory(&head);

    // Comparing reads every stored row too: the same 150 views need no write, one changed near
    // the end does (and fails here, as every delete is refused).
    m_install.RunScript("SysConfig", "CREATE TRIGGER refuse_delete BEFORE DELETE ON Pages BEGIN SELECT "
                                     "RAISE(ABORT, 'refused'); END;\n");
    EXPECT_EQ(MDB_ReplaceViews(3, 7, ModuleType_AE, views.data(), 150), 0);
    // The seed of this record is 14000, so Color2, the tenth number, was 14009. One different
    // field in one of 150 rows is enough to make the whole set count as changed.
    views[140].Color2 = -1;
    EXPECT_EQ(MDB_ReplaceViews(3, 7, ModuleType_AE, views.data(), 150), -2);
}

// The set value marks a record independently of its caption, so a test can tell whether the whole
// record or just its text was moved. The negative number and the quote in Option6 must survive
// storing. Fields not named here stay zero or empty.
_MacroFN_ MakeFunction(const char* caption, int set)
{
    _MacroFN_ fn{};
    std::strcpy(fn.Language1, caption);
    std::strcpy(fn.Language16, "sixteen");
    fn.ModuleID = 12;
    fn.ModuleType = ModuleType_ZAZ;
    fn.PageID = 140;
    fn.Set = set;
    fn.Option3 = -3;
    std::strcpy(fn.Option6, "opt'6");
    return fn;
}

TEST_F(MdbViewsTest, FunctionsAreCreatedStoredReplacedAndDeleted)
{
    // No function has been stored yet, but after this count a second connection finds the
    // Functions table with its 27 columns.
    EXPECT_EQ(MDB_GetNumberOfFunctions(), 0);
    CDirectSQL sql;
    ASSERT_EQ(sql.Open("Cockpit_SysConfig"), 0);
    EXPECT_EQ(sql.GetNumberOfColumns("Functions"), 27);
    Base::CStringArray columns;
    sql.GetColumns("Functions", 9, columns);
    EXPECT_EQ(columns.Find("Set"), 20);
    sql.Close();

    _MacroFN_ fn = MakeFunction("Balance 'now'", 2);
    // The function calls report 1 for success and 0 for failure, whereas the view calls above
    // report 0 for success.
    ASSERT_EQ(MDB_AddFunction(4, &fn), 1);
    _MacroFN_ other = MakeFunction("Other", 3);
    ASSERT_EQ(MDB_AddFunction(5, &other), 1);
    EXPECT_EQ(MDB_GetNumberOfFunctions(), 2);
    // Position 4 is already taken, so the record there is replaced and the count stays at 2.
    _MacroFN_ replaced = MakeFunction("Replaced", 9);
    ASSERT_EQ(MDB_AddFunction(4, &replaced), 1);
    EXPECT_EQ(MDB_GetNumberOfFunctions(), 2);

    _MacroFN_ read{};
    ASSERT_EQ(MDB_GetFunction(4, &read), 1);
    EXPECT_STREQ(read.Language1, "Replaced");
    EXPECT_STREQ(read.Language16, "sixteen");
    EXPECT_EQ(read.ModuleType, ModuleType_ZAZ);
    EXPECT_EQ(read.Set, 9);
    EXPECT_EQ(read.Option3, -3);
    EXPECT_STREQ(read.Option6, "opt'6");
    ASSERT_EQ(MDB_GetFunction(5, &read), 1);
    EXPECT_STREQ(read.Language1, "Other");

    // With nothing stored at position 6 the call gives 0 and leaves the caller's record as it was,
    // caption included.
    _MacroFN_ untouched = MakeFunction("keep", 1);
    EXPECT_EQ(MDB_GetFunction(6, &untouched), 0);
    EXPECT_STREQ(untouched.Language1, "keep");
    EXPECT_EQ(MDB_DeleteFunction(4), 1);
    EXPECT_EQ(MDB_GetNumberOfFunctions(), 1);
    EXPECT_EQ(MDB_AddFunction(7, nullptr), 0);
}

// The caption of every stored function in position order, with its position.
std::vector<std::pair<int, std::string>> StoredFunctions()
{
    std::vector<std::pair<int, std::string>> rows;
    const int count = MDB_GetNumberOfFunctions();
    // The loop probes from -2 to count + 2, which is -2 to 6 for four entries. Entries pushed
    // below 0 or left behind a gap therefore show up in the result instead of going unnoticed.
    for (int position = -2; position < count + 3; ++position) {
        _MacroFN_ fn{};
        if (MDB_GetFunction(position, &fn) == 1)
            rows.emplace_back(position, fn.Language1);
    }
    return rows;
}

// Starts each test with four functions whose Set equals their position, so Set still tells where a
// record came from after it has moved.
class FunctionMovesTest : public MdbViewsTest {
protected:
    void SetUp() override
    {
        MdbViewsTest::SetUp();
        for (int position = 0; position < 4; ++position) {
            _MacroFN_ fn = MakeFunction(kNames[position], position);
            ASSERT_EQ(MDB_AddFunction(position, &fn), 1);
        }
    }
    // A trigger that makes the database refuse the statements of `event` ("UPDATE", "DELETE")
    // on rows chosen by `when` ("1" for all).
    void Refuse(const char* event, const char* when)
    {
        // The trigger is named after the event, so there can be one per event until it is dropped.
        // In SQLite, RAISE(ABORT) undoes just the statement that failed and keeps the earlier ones
        // of the transaction, so the library has to roll those back itself. A condition with NEW
        // suits UPDATE but not DELETE.
        m_install.RunScript("SysConfig", std::string("CREATE TRIGGER refuse_") + event + " BEFORE " + event +
                                             " ON Functions WHEN " + when +
                                             " BEGIN SELECT RAISE(ABORT, 'refused'); END;\n");
    }

    static constexpr const char* kNames[] = {"zero", "one", "two", "three"};
    using Rows = std::vector<std::pair<int, std::string>>;
    const Rows m_stored{{0, "zero"}, {1, "one"}, {2, "two"}, {3, "three"}};
};

TEST_F(FunctionMovesTest, RemovingClosesTheGapBehindTheEntry)
{
    ASSERT_EQ(StoredFunctions(), m_stored);
    // The entries behind position 1 each move down by one: "two" goes from 2 to 1 and "three" from
    // 3 to 2.
    EXPECT_EQ(MDB_RemoveFunction(1), 1);
    EXPECT_EQ(StoredFunctions(), (Rows{{0, "zero"}, {1, "two"}, {2, "three"}}));
    _MacroFN_ moved{};
    ASSERT_EQ(MDB_GetFunction(1, &moved), 1);
    EXPECT_EQ(moved.Set, 2) << "the whole record moves";
    EXPECT_STREQ(moved.Option6, "opt'6");
    // Removing position 2 of three entries leaves nothing to move. Removing position 0 afterwards
    // moves "two" from 1 to 0, where it is the one entry left.
    EXPECT_EQ(MDB_RemoveFunction(2), 1) << "the last entry";
    EXPECT_EQ(MDB_RemoveFunction(0), 1) << "the first entry";
    EXPECT_EQ(StoredFunctions(), (Rows{{0, "two"}}));
    EXPECT_EQ(MDB_RemoveFunction(5), 0) << "no entry there";
    EXPECT_EQ(StoredFunctions(), (Rows{{0, "two"}}));
}

TEST_F(FunctionMovesTest, SwappingExchangesTwoEntries)
{
    EXPECT_EQ(MDB_SwapFunctions(1, 2), 1);
    EXPECT_EQ(StoredFunctions(), (Rows{{0, "zero"}, {1, "two"}, {2, "one"}, {3, "three"}}));
    EXPECT_EQ(MDB_SwapFunctions(3, 0), 1);
    EXPECT_EQ(StoredFunctions(), (Rows{{0, "three"}, {1, "two"}, {2, "one"}, {3, "zero"}}));
    struct Refused {
        int first;
        int second;
    };
    // The three pairs stand for the same position twice, a position behind the last entry and a
    // position before the first. Each gives 0 and changes nothing.
    for (const Refused& c : {Refused{1, 1}, Refused{3, 4}, Refused{-1, 0}}) {
        SCOPED_TRACE(c.first);
        EXPECT_EQ(MDB_SwapFunctions(c.first, c.second), 0);
    }
    EXPECT_EQ(StoredFunctions(), (Rows{{0, "three"}, {1, "two"}, {2, "one"}, {3, "zero"}}));
}

// A statement the database refuses part-way leaves every entry where it was: the statements that
// ran before it are taken back.
TEST_F(FunctionMovesTest, ARefusedStatementLeavesTheTableAsItWas)
{
    struct Case {
        const char* event;
        const char* when;
        bool remove;  // else swap 1 and 2
    };
    // Removing position 1 deletes it, then moves 2 to 1 and 3 to 2. In the second case the refusal
    // thus comes when the delete and one move have already run, and "one" has to come back.
    const Case cases[] = {
        {"DELETE", "1", true},                  // the delete itself
        {"UPDATE", "OLD.Position = 3", true},   // the second move, after the first one ran
        {"UPDATE", "OLD.Position = 2", false},  // the second step of the exchange
        {"UPDATE", "NEW.Position = 2", false},  // the last step
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.event) + " " + c.when);
        Refuse(c.event, c.when);
        EXPECT_EQ(c.remove ? MDB_RemoveFunction(1) : MDB_SwapFunctions(1, 2), 0);
        EXPECT_EQ(StoredFunctions(), m_stored);
        // The next case may use the same event, and its trigger could not be created while one of
        // the same name exists.
        m_install.RunScript("SysConfig", std::string("DROP TRIGGER refuse_") + c.event + ";\n");
    }
    MDB_Close(nullptr);
    EXPECT_EQ(MDB_RemoveFunction(0), 0);
    EXPECT_EQ(MDB_SwapFunctions(0, 1), 0);
    ASSERT_EQ(MDB_Open("Cockpit_SysConfig"), 0);
    EXPECT_EQ(StoredFunctions(), m_stored);
}

// The OPC connection names as a second connection reads them (what is stored).
std::vector<std::string> StoredOpcConnections()
{
    // An own connection sees committed rows only, which lets the caller check that a running
    // transaction is still invisible outside. A failed open gives an empty list, just like an
    // empty table.
    CDirectSQL db;
    Base::CStringArray names;
    if (db.Open("Cockpit_SysConfig") == 0)
        db.ExecuteQueryStatement("SELECT Name FROM OpcConnections ORDER BY Name;", names);
    std::vector<std::string> result;
    for (INT_PTR i = 0; i < names.GetSize(); ++i)
        result.emplace_back(names.GetAt(i).GetString());
    return result;
}

// A transaction holds the functions' own transactions as inner levels (a refused one takes back
// only its own changes) and the OPC records changed meanwhile; its end stores all or nothing,
// and nothing is seen by another connection before.
TEST_F(FunctionMovesTest, ATransactionStoresItsInnerLevelsAndTheOpcRecordsTogetherOrNotAtAll)
{
    COpcDatabase& opc = COpcDatabase::GetInstance();
    // The OPC object is set up before the stored names are read, because it adds its default
    // connection to an empty file. "Inner" can then simply be appended to the list, as it sorts
    // behind "Default".
    ASSERT_TRUE(opc.AddRef("MdbViewsTest"));
    const std::vector<std::string> opcBefore = StoredOpcConnections();
    std::vector<std::string> opcAfter = opcBefore;
    opcAfter.emplace_back("Inner");
    enum class End { Commit, Rollback, Close, Scope };
    struct Case {
        End end;
        bool stored;
    };
    // Commit comes last because its changes stay in the file; the three cases before it must each
    // leave m_stored for the next one. Scope has no branch below: the destructor of
    // CMdbTransaction ends the transaction without a commit.
    for (const Case& c :
         {Case{End::Rollback, false}, Case{End::Close, false}, Case{End::Scope, false}, Case{End::Commit, true}}) {
        SCOPED_TRACE(static_cast<int>(c.end));
        Refuse("UPDATE", "OLD.Position = 3");
        {
            CMdbTransaction transaction;
            ASSERT_TRUE(transaction.IsActive());
            // The swap touches positions 1 and 2 and passes the trigger. The removal has to move
            // position 3 and is refused, so its delete is undone while the swap before it stays,
            // as the rows read below show.
            EXPECT_EQ(MDB_SwapFunctions(1, 2), 1);
            EXPECT_EQ(MDB_RemoveFunction(1), 0) << "refused: its own delete is taken back";
            EXPECT_EQ(opc.SetOpcServer("Inner", "OPC.Inner"), 1);
            EXPECT_EQ(StoredFunctions(), (Rows{{0, "zero"}, {1, "two"}, {2, "one"}, {3, "three"}}));
            EXPECT_EQ(StoredOpcConnections(), opcBefore) << "nothing stored before the end";
            if (c.end == End::Commit) {
                EXPECT_TRUE(transaction.Commit());
            } else if (c.end == End::Rollback) {
                // In this case and in Close the transaction is over before the CMdbTransaction
                // object is, so its destructor must cope with finding none running.
                EXPECT_EQ(MDB_RollbackTransaction(), 1);
            } else if (c.end == End::Close) {
                MDB_Close(nullptr);
            }
        }
        // StoredFunctions reads through the MDB_ connection, so it has to be open again before the
        // table is compared.
        if (c.end == End::Close) {
            ASSERT_EQ(MDB_Open("Cockpit_SysConfig"), 0);
        }
        m_install.RunScript("SysConfig", "DROP TRIGGER refuse_UPDATE;\n");
        EXPECT_EQ(StoredFunctions(), c.stored ? (Rows{{0, "zero"}, {1, "two"}, {2, "one"}, {3, "three"}}) : m_stored);
        EXPECT_EQ(StoredOpcConnections(), c.stored ? opcAfter : opcBefore);
        EXPECT_EQ(opc.GetSelectedOpcServer() == "OPC.Inner", c.stored) << "the selection read anew after a rollback";
    }
    EXPECT_EQ(MDB_CommitTransaction(), 0) << "none running";
    EXPECT_EQ(MDB_RollbackTransaction(), 0);
    opc.Release("MdbViewsTest");
}

}  // namespace
