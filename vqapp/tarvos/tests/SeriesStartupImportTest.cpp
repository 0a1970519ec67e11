// What ImportSeriesStartup changes for each bit of dbImport, on hand-written files: the views of
// the screen shown and the tracker's selection of them, the view rows and user functions (their
// "Position" elements unused, a damaged entry ending the reading) and the OPC connections (none
// selected unless the file marks one "Active"); the diagnosis log switches are
// SeriesStartupFilesTest's. And CreateSeriesStartup over the file the control-center program
// wrote, over an unreadable file and into a folder that does not exist. Views of the test page on a temperature module's screen; no bus.
#include "ScreenViewsTestSupport.h"

#include "ControlTestAccess.h"
#include "platform/core/MessageBox.h"
#include "platform/testing/TempDir.h"
#include "platform/testing/TestProcess.h"
#include "platform/testing/MessageBoxAnswer.h"
#include "vqapp/tarvos/SysConfigDb.h"
#include "vqapp/tarvos/TarvosContextMenu.h"
#include "vqapp/tarvos/modules/seriesstartup/SeriesStartupDocument.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqdll/plantdata/DirectSQL.h"
#include "vqdll/plantdata/MdbTransaction.h"
#include "vqdll/plantdata/MdbViews.h"
#include "vqdll/plantdata/OpcDatabase.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <thread>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace kvtest {

namespace {

// One "db_entry"; `without` names an element left out.
std::string ImportViewEntry(int page, const char* library, const char* without = "")
{
    const std::vector<std::pair<std::string, std::string>> children = {{"PageID", std::to_string(page)},
                                                                       {"ModuleID", "12"},
                                                                       {"ModuleType", "TEMP"},
                                                                       {"DLLName", library},
                                                                       {"PosX", "10"},
                                                                       {"PosY", "30"},
                                                                       {"SizeX", "50"},
                                                                       {"SizeY", "50"},
                                                                       {"Config1", "1"},
                                                                       {"Config2", "2"},
                                                                       {"Config3", "3"},
                                                                       {"Config4", "4"},
                                                                       {"Color1", "5"},
                                                                       {"Color2", "6"},
                                                                       {"Color3", "7"},
                                                                       {"Color4", "8"},
                                                                       {"Color5", "9"},
                                                                       {"Color6", "10"},
                                                                       {"Label1", "L1"},
                                                                       {"Label2", "L2"},
                                                                       {"Label3", "L3"},
                                                                       {"Label4", "L4"}};
    std::string entry = "<db_entry>";
    for (const auto& [name, value] : children) {
        if (name != without)
            entry += "<" + name + ">" + value + "</" + name + ">";
    }
    return entry + "</db_entry>";
}

// One "fn_element" whose two "Position" elements both say `position`.
std::string ImportFunctionEntry(int position, const char* name)
{
    const std::string at = "<Position>" + std::to_string(position) + "</Position>";
    std::string entry = "<fn_element>" + at;
    for (int slot = 0; slot < 16; ++slot)
        entry += "<Language" + std::to_string(slot) + ">" + (slot == 0 ? name : "") + "</Language" +
                 std::to_string(slot) + ">";
    entry += "<ModuleID>12</ModuleID><ModuleType>TEMP</ModuleType><PageID>7</PageID><Set>1</Set>" + at;
    return entry + "<Option1>0</Option1><Option2>0</Option2><Option3>0</Option3><Option4/><Option5/><Option6/>"
                   "</fn_element>";
}

// What the import may change, read back from the database and the OPC store.
struct ImportedState {
    std::vector<std::string> views;      // DLLName of every row of Pages
    std::vector<std::string> functions;  // first name of the functions at 0, 1, ...
    std::vector<std::string> connections;
    std::string selected;

    bool operator==(const ImportedState&) const = default;
};

void PrintTo(const ImportedState& state, std::ostream* out)
{
    const auto list = [out](const char* title, const std::vector<std::string>& items) {
        *out << title << " {";
        for (const std::string& item : items)
            *out << item << ' ';
        *out << "} ";
    };
    list("views", state.views);
    list("functions", state.functions);
    list("connections", state.connections);
    *out << "selected '" << state.selected << "'";
}

class SeriesStartupImport : public ScreenViewsTest {
protected:
    void SetUp() override
    {
        ScreenViewsTest::SetUp();
        ASSERT_TRUE(m_opc.AddRef("SeriesStartupImportTest"));
    }
    void TearDown() override
    {
        MDB_DeleteViews(-1, -1, ModuleType_Unknown);
        for (int position = MDB_GetNumberOfFunctions() - 1; position >= 0; --position)
            MDB_DeleteFunction(position);
        m_opc.DeleteAllOpcConnections();
        m_opc.Release("SeriesStartupImportTest");
        ScreenViewsTest::TearDown();
    }

    // A machine with one view row, one user function and the selected OPC connection "Here";
    // the rows written in one transaction (one write to the disk).
    void MakeMachine()
    {
        CMdbTransaction transaction;
        ASSERT_TRUE(transaction.IsActive());
        MDB_DeleteViews(-1, -1, ModuleType_Unknown);
        for (int position = MDB_GetNumberOfFunctions() - 1; position >= 0; --position)
            MDB_DeleteFunction(position);
        _DLLView_ view{};
        view.PageID = 3;
        view.ModuleID = 12;
        view.ModuleType = ModuleType_TEMP;
        std::strcpy(view.DLLName, "before.dll");
        ASSERT_EQ(MDB_AddView(&view), 0);
        _MacroFN_ function{};
        std::strcpy(function.Language1, "Old");
        ASSERT_NE(MDB_AddFunction(0, &function), 0);
        m_opc.DeleteAllOpcConnections();
        ASSERT_EQ(m_opc.SetOpcServer("Here", "OPC.Here"), 1);
        ASSERT_EQ(m_opc.SelectOpcServer("Here"), 1);
        ASSERT_TRUE(transaction.Commit());
    }

    ImportedState State()
    {
        ImportedState state;
        _DLLView_ head{};
        if (MDB_GetAllViews(&head) > 0) {
            for (const _DLLView_* view = &head; view != nullptr; view = view->pNext)
                state.views.emplace_back(view->DLLName);
        }
        MDB_FreeMemory(&head);
        const int count = MDB_GetNumberOfFunctions();
        for (int position = 0; position < count; ++position) {
            _MacroFN_ function{};
            state.functions.emplace_back(MDB_GetFunction(position, &function) != 0 ? function.Language1 : "?");
        }
        Base::CStringArray names;
        m_opc.GetConnectionNames(names);
        for (INT_PTR i = 0; i < names.GetSize(); ++i)
            state.connections.emplace_back(names.GetAt(i).GetString());
        state.selected = m_opc.GetSelectedConnectionName().GetString();
        return state;
    }

    COpcDatabase& m_opc = COpcDatabase::GetInstance();
    TempDir m_files;
};

TEST_F(SeriesStartupImport, EachBitReplacesItsOwnPartOnlyAndAMissingSectionStillEmptiesViewsAndFunctions)
{
    // Views: the second entry lacks "Label4", which ends the reading. Functions: stored in
    // document order whatever their "Position" says. OPC: "Here" again and "There", neither
    // marked "Active".
    const std::string full = m_files / "full.ibn";
    ASSERT_TRUE(WriteFile(full, "<Falcon><views>" + ImportViewEntry(1, "first.dll") +
                                    ImportViewEntry(2, "damaged.dll", "Label4") + ImportViewEntry(4, "third.dll") +
                                    "</views><functions>" + ImportFunctionEntry(7, "Seventh") +
                                    ImportFunctionEntry(3, "Third") +
                                    "</functions><logEvent><autoShow>0</autoShow><autoHide>1</autoHide></logEvent>"
                                    "<opc><connection name=\"Here\"><OpcServer>OPC.Again</OpcServer>"
                                    "<DriveLoad type=\"R4\">/Channel/load</DriveLoad></connection>"
                                    "<connection name=\"There\"><OpcServer>OPC.There</OpcServer></connection>"
                                    "</opc></Falcon>"));
    const std::string program = m_files / "program.ibn";
    ASSERT_TRUE(WriteFile(program, "<Falcon><cockpit_parameter/></Falcon>"));

    const ImportedState machine{{"before.dll"}, {"Old"}, {"Here"}, "Here"};
    struct Case {
        const std::string& file;
        SHORT dbImport;
        ImportedState after;
    };
    const Case cases[] = {
        {full, 0, machine},
        {full, 1, {{"first.dll"}, {"Old"}, {"Here"}, "Here"}},
        {full, 2, {{"before.dll"}, {"Seventh", "Third"}, {"Here"}, "Here"}},
        {full, 4, {{"before.dll"}, {"Old"}, {"Here", "There"}, ""}},
        // No views, no functions, no OPC connections in the file: views and functions are
        // emptied all the same; the connections stay.
        {program, 1 | 2 | 4, {{}, {}, {"Here"}, "Here"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file + " dbImport " + std::to_string(c.dbImport));
        MakeMachine();
        ASSERT_EQ(State(), machine);
        EXPECT_EQ(m_control->ImportSeriesStartup(c.file.c_str(), c.dbImport, nullptr, 0), 1);
        EXPECT_EQ(State(), c.after);
    }
}

TEST_F(SeriesStartupImport, ImportingViewsEmptiesTheScreenShownAndEndsItsSelection)
{
    ShowViews({{10, 30, 50, 50}, {70, 30, 50, 50}});
    Drag(POINT{5, 25}, POINT{125, 85});  // a rubber band over both
    Pump();
    const POINT handle{6, 26};  // the selection's top-left handle
    ASSERT_EQ(ui::Picture(m_window).Pixel(handle.x, handle.y), RGB(0, 0, 0)) << "the tracker is drawn";
    const std::string path = m_files / "views.ibn";
    ASSERT_TRUE(WriteFile(path, "<Falcon><views>" + ImportViewEntry(kScreen, kTestPageDll) + "</views></Falcon>"));

    EXPECT_EQ(m_control->ImportSeriesStartup(path.c_str(), 1, nullptr, 0), 1);
    EXPECT_EQ(m_temp->m_viewList.GetCount(), 0);
    Pump();
    EXPECT_NE(ui::Picture(m_window).Pixel(handle.x, handle.y), RGB(0, 0, 0)) << "no tracker left";
    platform::ScopedMessageBoxAnswer boxes;
    ::SendMessage(m_window, WM_COMMAND, kContextPrintSelected, 0);  // the context menu's "print selected"
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, GetText("NOTHING_SELECTED").GetString());
    // A drag where the selection's border was is a new rubber band; no view moves.
    Drag(POINT{40, 26}, POINT{60, 46});
    EXPECT_EQ(Rows(), (std::vector<CRect>{{10, 30, 60, 80}})) << "the file's row";
    EXPECT_EQ(boxes.Boxes().size(), 1u);
}

TEST_F(SeriesStartupImport, CreateKeepsTheProgramsElementsFirstAndStartsAfreshOverAnUnreadableFile)
{
    _DLLView_ view{};
    view.PageID = 3;
    view.ModuleID = 12;
    view.ModuleType = ModuleType_TEMP;
    std::strcpy(view.DLLName, "kept.dll");
    ASSERT_EQ(MDB_AddView(&view), 0);
    struct Case {
        const char* content;
        bool programKept;
        std::vector<std::string> order;  // elements expected in the written file, in this order
    };
    const Case cases[] = {
        {"<Falcon><cockpit_parameter><ini_section name=\"Version\"/></cockpit_parameter>"
         "<rights><pwd config=\"03\" s=\"363961\"/></rights></Falcon>",
         true,
         {"<cockpit_parameter>", "<rights>", "<views>", "<logEvent>"}},
        {"<Falcon><cockpit_parameter>", false, {"<views>", "<logEvent>"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        const std::string path = m_files / "machine.ibn";
        ASSERT_TRUE(WriteFile(path, c.content));
        EXPECT_EQ(m_control->CreateSeriesStartup(path.c_str()), 1);
        const std::string text = ReadFile(path);
        size_t at = 0;
        for (const std::string& element : c.order) {
            const size_t found = text.find(element, at);
            ASSERT_NE(found, std::string::npos) << element << " after " << at << " in\n" << text;
            at = found;
        }
        EXPECT_EQ(text.find("<cockpit_parameter>") != std::string::npos, c.programKept) << text;
        CSeriesStartupDocument written;
        ASSERT_TRUE(written.Load(path.c_str()));
        _DLLView_ read{};
        ASSERT_TRUE(written.GetFirstView(&read));
        EXPECT_STREQ(read.DLLName, "kept.dll");
    }
    const std::string nowhere = m_files / "missing/machine.ibn";
    EXPECT_EQ(m_control->CreateSeriesStartup(nowhere.c_str()), 0);
}

// The rows an import replaces as another connection reads them from the file: what is stored.
struct StoredRows {
    std::vector<std::string> views;        // DLLName of the rows of Pages in stored order
    std::vector<std::string> functions;    // Language1 of the functions by position
    std::vector<std::string> connections;  // "<name>=<server>,<active>" by name

    bool operator==(const StoredRows&) const = default;
};

void PrintTo(const StoredRows& rows, std::ostream* out)
{
    *out << rows.views.size() << " views, " << rows.functions.size() << " functions, connections {";
    for (const std::string& connection : rows.connections)
        *out << connection << ' ';
    *out << "}";
}

StoredRows ReadStoredRows()
{
    StoredRows rows;
    CDirectSQL db;
    if (db.Open(kSysConfigDataSource) != 0)
        return rows;
    const auto column = [&db](const char* sql, std::vector<std::string>& into) {
        Base::CStringArray values;
        db.ExecuteQueryStatement(sql, values);
        for (INT_PTR i = 0; i < values.GetSize(); ++i)
            into.emplace_back(values.GetAt(i).GetString());
    };
    column("SELECT DLLName FROM Pages ORDER BY rowid;", rows.views);
    column("SELECT Language1 FROM Functions ORDER BY Position;", rows.functions);
    column("SELECT Name || '=' || OpcServer || ',' || Active FROM OpcConnections ORDER BY Name;", rows.connections);
    return rows;
}

// A process killed at any moment of an import leaves the rows of before or those of the file,
// never some of each: the child imports over a connection of its own and is killed after a delay
// spread over the time a whole import takes and a quarter more.
TEST_F(SeriesStartupImport, AnImportKilledAtAnyMomentLeavesTheOldRowsOrTheNewOnes)
{
    constexpr int kViews = 40;
    constexpr int kFunctions = 10;
    constexpr int kRounds = 50;
    std::string content = "<Falcon><views>";
    StoredRows imported;
    for (int i = 0; i < kViews; ++i) {
        const std::string library = "new" + std::to_string(i) + ".dll";
        content += ImportViewEntry(1 + i % 9, library.c_str());
        imported.views.push_back(library);
    }
    content += "</views><functions>";
    for (int i = 0; i < kFunctions; ++i) {
        const std::string name = "New" + std::to_string(i);
        content += ImportFunctionEntry(i, name.c_str());
        imported.functions.push_back(name);
    }
    content += "</functions><opc><connection name=\"Here\"><OpcServer>OPC.Again</OpcServer></connection>"
               "<connection name=\"There\"><OpcServer>OPC.There</OpcServer><Active>1</Active></connection>"
               "</opc></Falcon>";
    imported.connections = {"Here=OPC.Again,0", "There=OPC.There,1"};
    const std::string file = m_files / "large.ibn";
    ASSERT_TRUE(WriteFile(file, content));

    using Clock = std::chrono::steady_clock;
    // One round: the machine's rows, no connection of this process open on the file while the
    // child runs, the child killed `delay` after it starts the import (never when negative).
    // The child's exit code (-1 when killed) and how long it ran.
    StoredRows old;
    const auto round = [&](std::chrono::microseconds delay, Clock::duration* ran) {
        MakeMachine();
        old = ReadStoredRows();
        MDB_Close(kSysConfigDataSource);
        SignalPipe started;
        ChildProcess child([&] {
            if (MDB_Open(kSysConfigDataSource) != 0)
                return 2;
            started.Send();
            return m_control->ImportSeriesStartup(file.c_str(), 1 | 2 | 4, nullptr, 0) == 1 ? 0 : 3;
        });
        int code = -1;
        if (child.Started() && started.Receive(std::chrono::seconds(30))) {
            const Clock::time_point start = Clock::now();
            if (delay.count() >= 0) {
                std::this_thread::sleep_for(delay);
                ::kill(child.Pid(), SIGKILL);
            }
            code = child.Wait(std::chrono::seconds(60));
            *ran = Clock::now() - start;
        }
        EXPECT_EQ(MDB_Open(kSysConfigDataSource), 0);
        return code;
    };

    Clock::duration whole{};
    ASSERT_EQ(round(std::chrono::microseconds(-1), &whole), 0) << "an import that runs to its end";
    ASSERT_EQ(ReadStoredRows(), imported);
    ASSERT_EQ(old.views, std::vector<std::string>{"before.dll"});
    const auto span = std::chrono::duration_cast<std::chrono::microseconds>(whole) * 5 / 4;
    int endedOld = 0;
    int endedNew = 0;
    int rounds = 0;
    const auto killedRound = [&](std::chrono::microseconds delay) {
        SCOPED_TRACE("killed after " + std::to_string(delay.count()) + " us of " +
                     std::to_string(span.count() * 4 / 5) + " us");
        ++rounds;
        Clock::duration ran{};
        const int code = round(delay, &ran);
        EXPECT_TRUE(code == 128 + SIGKILL || code == 0) << code;
        const StoredRows stored = ReadStoredRows();
        if (stored == old)
            ++endedOld;
        else if (stored == imported)
            ++endedNew;
        else
            ADD_FAILURE() << "a mix: " << ::testing::PrintToString(stored);
    };
    for (int i = 0; i < kRounds; ++i)
        killedRound(span * i / kRounds);
    // A machine that got slower after the measured import may have killed every round before the
    // commit: later kills until one lands after it, so that both ends are seen.
    for (int doubling = 1; endedNew == 0 && doubling <= 5; ++doubling)
        killedRound(span * (1 << doubling));
    std::printf("%d rounds: %d ended with the old rows, %d with the new ones, %d mixed (import %lld us)\n", rounds,
                endedOld, endedNew, rounds - endedOld - endedNew, static_cast<long long>(span.count() * 4 / 5));
    EXPECT_GT(endedOld, 0);
    EXPECT_GT(endedNew, 0);
}

}  // namespace

}  // namespace kvtest
