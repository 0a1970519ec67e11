// The page host with the test page plug-in: the view's window at the preferred rectangle,
// WM_INITWINDOW with the access level, both deletion paths (nothing reaches the page once its
// library is unloaded), libraries that cannot make a view, names that are refused, a page found
// in the installation's ctrl folder, a page without DeleteDllWindow, the view cycle of a Q5
// module, and views saved to and placed from real Pages rows.
#include "TarvosTestSupport.h"

#include "platform/core/MessageBox.h"
#include "platform/testing/MessageBoxAnswer.h"
#include "vqapp/tarvos/modules/pagehost/TarvosMessages.h"
#include "vqdll/plantdata/MdbViews.h"
#include "vqlib/vqbas/testing/OdbcTestInstall.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using tarvostest::AttachPageSink;
using tarvostest::CountOf;
using tarvostest::CTestControl;
using tarvostest::CTestModule;
using tarvostest::IndexOf;
using tarvostest::IsLibraryLoaded;
using tarvostest::Pump;
using tarvostest::PumpUntil;

// The page gets this number as wParam of WM_INITWINDOW, and the saved records carry it as the
// module address. It differs from the address 8 of the foreign record, so the two can be told
// apart.
constexpr int kAddress = 7;
// Tests pass this .dll name to CreateView, while the library that gets loaded has the .so name
// below. Checks on the loaded library and on its sink therefore use kFullFile.
constexpr char kFullPage[] = "testpage_full.dll";
constexpr char kFullFile[] = "testpage_full.so";
// What the test page's GetPreferredSize answers.
const CRect kPreferred(30, 40, 230, 190);

// Gives a test one control with one module at kAddress. A test has to delete the views it makes:
// TearDown runs before the members are destroyed, so a page still held by the module's view list
// at that moment fails the test.
class PageHost : public ::testing::Test {
protected:
    void SetUp() override
    {
        module = new CTestModule(&control, kAddress);
        control.modules.AddModule(module);
    }
    void TearDown() override
    {
        // The window list is static and outlives the fixture. Emptying it keeps one test's window
        // pointers from showing up in the next.
        CModule::m_wndList.RemoveAll();
        EXPECT_FALSE(IsLibraryLoaded(kFullFile)) << "a test left its page loaded";
    }

    // A view of the test page made as the module classes make one: created, then its window
    // listed as a window of the shown screen.
    CModuleView* NewView(const char* dllName = kFullPage)
    {
        // After a successful CreateView the view stands in the module's view list, and deleting it
        // takes it out again. After a failed one it is in no list, so it has to be deleted here.
        auto* view = new CModuleView(&module->m_viewList);
        if (view->CreateView(dllName, kAddress, &control) != 1) {
            ADD_FAILURE() << dllName << " made no view";
            delete view;
            return nullptr;
        }
        // Without this entry module->DeleteView(view, ...) leaves the view alone, because it
        // counts as not being on the shown screen.
        CModule::m_wndList.AddTail(view->m_pWnd);
        return view;
    }

    // The view's window rectangle in the control's client coordinates.
    CRect ClientRect(const CModuleView* view)
    {
        CRect rect = view->GetWindowRect();
        control.ScreenToClient(&rect);
        return rect;
    }

    CTestControl control;
    CTestModule* module = nullptr;  // owned by the control's module list
};

// Runs one create, check and delete cycle per row, so the page library is loaded anew each time
// and the view gets its access level from what the control reports at that moment.
TEST_F(PageHost, AViewStandsVisibleAtThePreferredRectangleAndIsToldItsAddressAndAccessLevel)
{
    struct Row {
        int accessLevel;     // what the control reports
        bool withParameter;  // CreateViewWithParameter with lParam 0x1234
        LPARAM expected;     // lParam of WM_INITWINDOW
    };
    // The levels 0x01000000, 0x03000000 and 0x05000000 arrive unchanged, while 0x06000000 and
    // 0x00FFFFFF arrive as 0. In the last row the explicit parameter wins: the control reports
    // 0x03000000, yet the page gets 0x1234.
    const Row rows[] = {{0, false, 0},
                        {0x01000000, false, 0x01000000},
                        {0x03000000, false, 0x03000000},
                        {0x05000000, false, 0x05000000},
                        {0x06000000, false, 0},
                        {0x00FFFFFF, false, 0},
                        {0x03000000, true, 0x1234}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.accessLevel);
        control.accessLevel = row.accessLevel;
        auto* view = new CModuleView(&module->m_viewList);
        const int created = row.withParameter ? view->CreateViewWithParameter(kFullPage, kAddress, &control, 0x1234)
                                              : view->CreateView(kFullPage, kAddress, &control);
        ASSERT_EQ(created, 1);
        TestPageSink sink;
        // The library is loaded by CreateView, so the sink can be attached only after it.
        // WM_INITWINDOW is still waiting in the queue then and can be observed arriving.
        ASSERT_TRUE(AttachPageSink(kFullFile, &sink));

        EXPECT_EQ(ClientRect(view), kPreferred) << "placed before any move";
        EXPECT_TRUE(view->m_pWnd->IsWindowVisible());
        EXPECT_EQ(view->m_pWnd->GetParent()->GetSafeHwnd(), control.GetSafeHwnd());
        EXPECT_EQ(view->m_pWnd->GetDlgCtrlID(), 1);
        EXPECT_EQ(view->IsScalingAllowed(), 1) << "the low byte of 0x0101";
        EXPECT_EQ(module->m_viewList.GetTail(), view);
        EXPECT_EQ(view->m_strDLLName, kFullPage);
        EXPECT_EQ(CountOf(sink, TestPageEvent::kMessage, WM_INITWINDOW), 0u) << "posted, not sent";

        ASSERT_TRUE(PumpUntil([&] { return CountOf(sink, TestPageEvent::kMessage, WM_INITWINDOW) > 0; }));
        // PumpUntil has just confirmed that the message is there, so IndexOf cannot give a
        // negative index here.
        const TestPageEvent& init = sink[static_cast<size_t>(IndexOf(sink, TestPageEvent::kMessage, WM_INITWINDOW))];
        EXPECT_EQ(init.wParam, static_cast<WPARAM>(kAddress));
        EXPECT_EQ(init.lParam, row.expected);
        // Pumps once more so that a second WM_INITWINDOW, if one were queued, would arrive before
        // the count is checked.
        Pump();
        EXPECT_EQ(CountOf(sink, TestPageEvent::kMessage, WM_INITWINDOW), 1u);
        // The sink declared above is still alive here, as it must be: the page goes on recording
        // into it while its window and library go away.
        view->DeleteView();
    }
}

// The two paths differ in who deletes the page's window object. DeleteView announces the end and
// calls the page's DeleteDllWindow; plain destruction does neither, and the library deletes the
// window itself while it unloads.
TEST_F(PageHost, NothingReachesThePageOnceItsLibraryIsUnloadedOnEitherDeletionPath)
{
    enum Path { kDeleteView, kDestructor };
    for (Path path : {kDeleteView, kDestructor}) {
        SCOPED_TRACE(path == kDeleteView ? "CModuleView::DeleteView" : "destruction");
        CModuleView* view = NewView();
        ASSERT_NE(view, nullptr);
        TestPageSink sink;
        ASSERT_TRUE(AttachPageSink(kFullFile, &sink));
        // Kept as a plain handle because the view and its m_pWnd are gone when the window is
        // checked below.
        const HWND hwnd = view->m_pWnd->GetSafeHwnd();
        // WM_INITWINDOW is still queued: it must never reach the page.
        view->m_pWnd->PostMessage(WM_USER + 500, 1, 2);

        if (path == kDeleteView)
            view->DeleteView();
        else
            delete view;

        EXPECT_FALSE(IsLibraryLoaded(kFullFile));
        EXPECT_FALSE(::IsWindow(hwnd));
        // Neither path gets help from the test here: deleting the view must itself take it off the
        // module's view list and its window off the shown screen's list.
        EXPECT_TRUE(module->m_viewList.IsEmpty());
        EXPECT_TRUE(CModule::m_wndList.IsEmpty());
        ASSERT_FALSE(sink.empty());
        // The unload has to be the last event recorded; anything behind it would mean that page
        // code ran after its library had gone.
        EXPECT_EQ(sink.back().kind, TestPageEvent::kUnloaded);
        const int destroy = IndexOf(sink, TestPageEvent::kMessage, WM_DESTROY);
        ASSERT_GE(destroy, 0);
        if (path == kDeleteView) {
            const int pending = IndexOf(sink, TestPageEvent::kMessage, WM_DESTROYPENDING);
            const int deleted = IndexOf(sink, TestPageEvent::kDeleteDllWindow);
            ASSERT_GE(pending, 0);
            ASSERT_GE(deleted, 0);
            EXPECT_LT(pending, destroy) << "WM_DESTROYPENDING before the window goes";
            EXPECT_LT(destroy, deleted) << "DeleteDllWindow after the window is gone";
            // DeleteDllWindow must find only the window object, with its system window already
            // destroyed. The same is asked of the deletion at unload on the other path.
            EXPECT_FALSE(sink[static_cast<size_t>(deleted)].hadSystemWindow);
            EXPECT_EQ(CountOf(sink, TestPageEvent::kDeletedAtUnload), 0u);
        } else {
            EXPECT_EQ(CountOf(sink, TestPageEvent::kMessage, WM_DESTROYPENDING), 0u);
            EXPECT_EQ(CountOf(sink, TestPageEvent::kDeleteDllWindow), 0u) << "not called on this path";
            const int atUnload = IndexOf(sink, TestPageEvent::kDeletedAtUnload);
            ASSERT_GE(atUnload, 0);
            EXPECT_LT(destroy, atUnload);
            EXPECT_FALSE(sink[static_cast<size_t>(atUnload)].hadSystemWindow);
        }
        // Two messages were queued before the deletion, WM_INITWINDOW and the posted WM_USER +
        // 500. Pumping now would deliver them if they still had a target, so an unchanged event
        // count shows that they were dropped.
        const size_t recorded = sink.size();
        Pump();
        Pump();
        EXPECT_EQ(sink.size(), recorded) << "a message reached the page after its library was unloaded";
        EXPECT_EQ(CountOf(sink, TestPageEvent::kMessage, WM_INITWINDOW), 0u);
    }
}

TEST_F(PageHost, ALibraryThatCannotMakeAViewGivesNoneAndGoesWithTheView)
{
    struct Row {
        const char* dllName;
        const char* file;  // the library file, when one loads
        bool windowAsked;  // GetWindow was called
    };
    // The first library fails before GetWindow is called, the second only after it. The last three
    // names carry a path and load nothing, although they contain the name of a page that exists;
    // the check for kFullFile at the end of the loop covers them.
    const Row rows[] = {{"testpage_noscaling.dll", "testpage_noscaling.so", false},
                        {"testpage_nowindow.dll", "testpage_nowindow.so", true},
                        {"missing_page.dll", nullptr, false},
                        {"../modules/testpage_full.dll", nullptr, false},
                        {"testpage_full.dll/..", nullptr, false},
                        {"ctrl/testpage_full.dll", nullptr, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.dllName);
        // No list takes the view over when CreateView returns 0, so both branches below delete it
        // themselves.
        auto* view = new CModuleView(&module->m_viewList);
        EXPECT_EQ(view->CreateView(row.dllName, kAddress, &control), 0);
        EXPECT_TRUE(module->m_viewList.IsEmpty()) << "no view joins the list";
        EXPECT_EQ(view->m_pWnd, nullptr);
        if (row.file != nullptr) {
            EXPECT_TRUE(IsLibraryLoaded(row.file)) << "held until the view goes";
            TestPageSink sink;
            ASSERT_TRUE(AttachPageSink(row.file, &sink));
            // GetWindow is called inside CreateView, before this sink is attached. The expected
            // count of 1 therefore relies on the sink also receiving events recorded earlier.
            EXPECT_EQ(CountOf(sink, TestPageEvent::kGetWindow), row.windowAsked ? 1u : 0u);
            delete view;
            EXPECT_FALSE(IsLibraryLoaded(row.file));
            Pump();
            EXPECT_EQ(CountOf(sink, TestPageEvent::kMessage, WM_INITWINDOW), 0u);
        } else {
            delete view;
        }
        EXPECT_FALSE(IsLibraryLoaded(kFullFile));
    }
}

TEST_F(PageHost, APageWithoutExtensionIsFoundInTheControlFolder)
{
    kvtest::TestInstallation install;
    const std::string ctrl = install.Root() + "/ctrl";
    // The copy gets a name of its own, so a page loaded from ctrl cannot be mistaken for the
    // testpage_full.so beside the program.
    std::filesystem::copy_file(tarvostest::ProgramFolder() + "/" + kFullFile, ctrl + "/page.so");
    auto* view = new CModuleView(&module->m_viewList);
    ASSERT_EQ(view->CreateView("page", kAddress, &control), 1);
    EXPECT_EQ(view->m_strDLLName, "page") << "the name stays as given";
    // Asks by full path, which shows the folder the library came from as well as its name.
    EXPECT_TRUE(::GetModuleHandleA((ctrl + "/page.so").c_str()) != nullptr);
    EXPECT_FALSE(IsLibraryLoaded(kFullFile)) << "loaded from ctrl, not from beside the program";
    view->DeleteView();
    EXPECT_TRUE(::GetModuleHandleA((ctrl + "/page.so").c_str()) == nullptr);
}

TEST_F(PageHost, DeletingAViewThatIsNotOnTheShownScreenDoesNothing)
{
    CModuleView* view = NewView();
    ASSERT_NE(view, nullptr);
    // Takes the window off the shown screen while the view stays in the module's list. The first
    // DeleteView must then change nothing; once the window is listed again, the same call deletes
    // the view.
    CModule::m_wndList.RemoveAll();
    module->DeleteView(view, 0);
    EXPECT_EQ(module->m_viewList.GetCount(), 1);
    EXPECT_TRUE(IsLibraryLoaded(kFullFile));
    CModule::m_wndList.AddTail(view->m_pWnd);
    module->DeleteView(view, 0);
    EXPECT_TRUE(module->m_viewList.IsEmpty());
}

// --- View records ---------------------------------------------------------------------------------

std::string Repeat(char c, size_t count)
{
    // The parentheses select the constructor that repeats a character; braces would be read as a
    // list of characters.
    return std::string(count, c);
}

// Adds the shared machine database to the page host fixture. The database is open before the first
// view is made and is closed only after the leftover records have been deleted.
class PageHostRecords : public PageHost {
protected:
    void SetUp() override
    {
        // If opening fails, SetUp returns here and the test body is skipped, but TearDown still
        // runs. module is then null, and TearDown does not use it.
        ASSERT_NO_FATAL_FAILURE(tarvostest::OpenSharedMachineDatabase());
        PageHost::SetUp();
    }
    void TearDown() override
    {
        PageHost::TearDown();
        MDB_DeleteViews(kForeignPage, kForeignAddress, ModuleType_AE);  // the installation is shared
        tarvostest::CloseSharedMachineDatabase();
    }

    // The same page number as the one the test saves, but another address. The foreign record can
    // survive SaveViews only if the records are replaced by page and module together.
    static constexpr int kForeignPage = 3;
    static constexpr int kForeignAddress = 8;

    // Repeated calls with the same arguments hand out one record after another; 0 means that a
    // record was read, and any other result ends the list.
    std::vector<_DLLView_> Rows(int page, int address)
    {
        std::vector<_DLLView_> rows;
        _DLLView_ record{};
        while (MDB_GetView(page, address, ModuleType_AE, &record) == 0)
            rows.push_back(record);
        return rows;
    }

    // Initialised while the fixture is constructed, so the shared installation is fetched before
    // SetUp opens the database.
    kvtest::OdbcTestInstallation& install = tarvostest::SharedOdbcInstallation();
};

TEST_F(PageHostRecords, ViewsAreSavedToAndPlacedFromPagesRows)
{
    _DLLView_ foreign{};
    foreign.PageID = kForeignPage;
    foreign.ModuleID = kForeignAddress;
    foreign.ModuleType = ModuleType_AE;
    std::strcpy(foreign.DLLName, "other.dll");
    ASSERT_EQ(MDB_AddView(&foreign), 0);

    module->m_nPage = 3;
    // The order of creation matters: the checks below expect the record of moved in rows[0] and
    // that of longNamed in rows[1].
    CModuleView* moved = NewView();
    CModuleView* longNamed = NewView();
    ASSERT_TRUE(moved && longNamed);
    moved->MoveToRect(CRect(100, 50, 300, 200));
    for (int i = 0; i < 10; ++i)
        moved->m_nParameter[i] = i + 1;
    // An apostrophe would end a quoted SQL literal if it were written out as it is, so this text
    // shows that it survives saving and reading.
    moved->m_strText[0] = "Spindle 'A'";
    moved->m_strText[1] = (Repeat('x', 253) + "\xC3\x84").c_str();  // 255 bytes: the cut must not split "Ä"
    moved->m_strText[3] = Repeat('y', 300).c_str();
    // Only the name to be saved is replaced; the page is already loaded. The real name is put back
    // right after the save.
    longNamed->m_strDLLName = Repeat('a', 300).c_str();
    module->SaveViews();
    longNamed->m_strDLLName = kFullPage;

    std::vector<_DLLView_> rows = Rows(3, kAddress);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_STREQ(rows[0].DLLName, kFullPage);
    EXPECT_EQ(CRect(rows[0].PosX, rows[0].PosY, rows[0].PosX + rows[0].SizeX, rows[0].PosY + rows[0].SizeY),
              CRect(100, 50, 300, 200))
        << "the control's client coordinates";
    // Parameters 0 to 3 are stored in Config1 to Config4 and 4 to 9 in Color1 to Color6, so
    // parameter 4, with the value 5, comes back as Color1.
    const int numbers[] = {rows[0].Config1, rows[0].Config2, rows[0].Config3, rows[0].Config4, rows[0].Color1,
                           rows[0].Color2,  rows[0].Color3,  rows[0].Color4,  rows[0].Color5,  rows[0].Color6};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(numbers[i], i + 1) << "parameter " << i;
    EXPECT_STREQ(rows[0].Label1, "Spindle 'A'");
    // The text is 253 letters plus the two bytes of one character, 255 bytes in all. A plain cut
    // at 254 would keep half of that character, so it is dropped whole and 253 bytes remain.
    EXPECT_EQ(std::string(rows[0].Label2), Repeat('x', 253)) << "254 bytes would split a character";
    // m_strText[2] was never set, which also shows that an empty text does not shift the fourth
    // one into its place.
    EXPECT_EQ(std::string(rows[0].Label3), "");
    EXPECT_EQ(std::string(rows[0].Label4), Repeat('y', 254));
    // Stored cut to 255 characters; the record reader gives back at most 254 of them.
    const std::string longName = rows[1].DLLName;
    EXPECT_GE(longName.size(), 254u);
    EXPECT_LE(longName.size(), 255u);
    EXPECT_EQ(longName, Repeat('a', longName.size()));
    EXPECT_EQ(CRect(rows[1].PosX, rows[1].PosY, rows[1].PosX + rows[1].SizeX, rows[1].PosY + rows[1].SizeY),
              kPreferred);
    EXPECT_EQ(Rows(3, 8).size(), 1u) << "another module's record stays";

    // Fixed screens and the screen before the first selection keep no records.
    for (int page : {100, 110, -1}) {
        module->m_nPage = page;
        module->SaveViews();
        EXPECT_TRUE(Rows(page, kAddress).empty()) << page;
    }

    // Placing from the records, as the module classes do: a size of -1 moves the view by the
    // record's position from where it was made; any other size moves and sizes it.
    module->DeleteView(nullptr, 0);
    EXPECT_TRUE(module->m_viewList.IsEmpty());
    // The record of the first view replaces the second one, whose 'a' name belongs to no page, so
    // that both records can be placed.
    rows[1] = rows[0];
    rows[1].PosX = 10;
    rows[1].PosY = 20;
    rows[1].SizeX = -1;
    // The second view starts at the preferred rectangle (30, 40, 230, 190); moved by (10, 20) it
    // lands on (40, 60, 240, 210) and keeps its size.
    const CRect expected[] = {CRect(100, 50, 300, 200), CRect(40, 60, 240, 210)};
    for (size_t i = 0; i < rows.size(); ++i) {
        const _DLLView_& record = rows[i];
        auto* view = new CModuleView(&module->m_viewList);
        ASSERT_EQ(view->CreateView(record.DLLName, record.ModuleID, &control), 1);
        if (record.SizeX == -1 || record.SizeY == -1)
            view->MoveBy(record.PosX, record.PosY);
        else
            view->MoveToRect(CRect(record.PosX, record.PosY, record.PosX + record.SizeX, record.PosY + record.SizeY));
        EXPECT_EQ(ClientRect(view), expected[i]) << i;
        CModule::m_wndList.AddTail(view->m_pWnd);
    }
    // The two rectangles share the area from (100, 60) to (240, 200).
    EXPECT_TRUE(control.modules.HaveOverlappingViews());
    // The loop over the fixed screens left the page at -1, for which nothing is saved. Page 3 has
    // to be current again for the next call to reach its records.
    module->m_nPage = 3;
    // A null view stands for all views of the module. With 1 as second argument the now empty view
    // list is also saved, which removes the page's two records.
    module->DeleteView(nullptr, 1);
    EXPECT_TRUE(Rows(3, kAddress).empty()) << "saving without views leaves no records of the page";
}

}  // namespace

namespace {

// WM_SELECTVIEW messages (wParam) that reached one page window.
std::vector<WPARAM> Selections(const TestPageSink& sink, const CWnd* window)
{
    std::vector<WPARAM> selections;
    // Views of the same library share one sink, so the window has to be compared as well to tell
    // their messages apart.
    for (const TestPageEvent& event : sink) {
        if (event.kind == TestPageEvent::kMessage && event.message == WM_SELECTVIEW && event.window == window)
            selections.push_back(event.wParam);
    }
    return selections;
}

// Each selection moves the mark on by one view and wraps round after the third. The third view,
// made from label.dll, is the one that sets m_bLabelViewSelected and makes the module report to
// the control.
TEST_F(PageHost, AQ5ModuleMarksOneViewAtATimeAndTellsTheControlOfItsLabelView)
{
    const std::string label = tarvostest::ProgramFolder() + "/label.so";  // the test page of that name
    auto* q5 = new CTestModule(&control, 12, ModuleType_Q5);
    control.modules.AddModule(q5);
    CModuleView* views[3] = {};
    for (int i = 0; i < 3; ++i) {
        views[i] = new CModuleView(&q5->m_viewList);
        ASSERT_EQ(views[i]->CreateView(i < 2 ? kFullPage : "label.dll", 12, &control), 1) << i;
    }
    TestPageSink pages;
    TestPageSink labels;
    ASSERT_TRUE(AttachPageSink(kFullFile, &pages));
    ASSERT_TRUE(AttachPageSink(label.c_str(), &labels));
    const TestPageSink* sinks[3] = {&pages, &pages, &labels};

    // Selected with resume clear four times, deselected in between: first, second, third, first.
    const int marked[] = {0, 1, 2, 0};
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        // The sinks keep the messages of earlier rounds, so a round is judged by how much each
        // count grows.
        std::vector<size_t> before;
        for (int i = 0; i < 3; ++i)
            before.push_back(Selections(*sinks[i], views[i]->m_pWnd).size());
        q5->SetSelected(1, 0);
        for (int i = 0; i < 3; ++i) {
            const std::vector<WPARAM> now = Selections(*sinks[i], views[i]->m_pWnd);
            EXPECT_EQ(now.size() - before[static_cast<size_t>(i)], i == marked[round] ? 1u : 0u) << "view " << i;
            if (i == marked[round]) {
                EXPECT_EQ(now.back(), 1u);
            }
        }
        EXPECT_EQ(q5->m_bLabelViewSelected, marked[round] == 2 ? 1 : 0);
        if (marked[round] == 2) {
            // The report reaches the control through the message queue, so it has to be pumped
            // for. It carries the module's pointer as wParam, and exactly one is expected over the
            // rounds so far.
            ASSERT_TRUE(PumpUntil([&] { return !control.moduleChanged.empty(); }));
            EXPECT_EQ(control.moduleChanged, std::vector<WPARAM>{reinterpret_cast<WPARAM>(q5)});
            // Selecting it again only clears the label flag; no view hears of it.
            const size_t seen = Selections(labels, views[2]->m_pWnd).size();
            q5->SetSelected(1, 0);
            EXPECT_EQ(q5->m_bLabelViewSelected, 0);
            EXPECT_EQ(Selections(labels, views[2]->m_pWnd).size(), seen);
        }
        q5->SetSelected(0, 0);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Selections(*sinks[i], views[i]->m_pWnd).back(), 0u) << "deselection reaches every view";
    }
    // These windows were never put into m_wndList, yet the views go: with a null view, deletion
    // does not depend on the shown screen's list.
    q5->DeleteView(nullptr, 0);
    EXPECT_FALSE(::GetModuleHandleA(label.c_str()));
}

}  // namespace

namespace {

TEST_F(PageHost, AMissingDeleteDllWindowIsReportedAndTheLibraryIsUnloadedAllTheSame)
{
    std::vector<platform::MessageBoxRequest> boxes;
    // The hook answers the box in place of a user and stores the request in the local vector. The
    // previous hook is therefore put back before the checks below, which may leave the test early.
    platform::MessageBoxHandler previous = platform::SetMessageBoxHook([&](const platform::MessageBoxRequest& box) {
        boxes.push_back(box);
        return IDOK;
    });
    auto* view = new CModuleView(&module->m_viewList);
    ASSERT_EQ(view->CreateView("testpage_nodelete.dll", kAddress, &control), 1);
    TestPageSink sink;
    ASSERT_TRUE(AttachPageSink("testpage_nodelete.so", &sink));
    // Serves only for comparison with the recorded event; the object is gone by then and must not
    // be dereferenced.
    const CWnd* window = view->m_pWnd;
    view->DeleteView();
    platform::SetMessageBoxHook(previous);

    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Error");
    // The window's pointer value follows in the text and differs from run to run, so only the
    // fixed beginning is looked for.
    EXPECT_NE(boxes[0].text.find("\"DeleteDllView\" not available! (m_pWnd="), std::string::npos) << boxes[0].text;
    EXPECT_FALSE(IsLibraryLoaded("testpage_nodelete.so"));
    EXPECT_TRUE(module->m_viewList.IsEmpty());
    const int atUnload = IndexOf(sink, TestPageEvent::kDeletedAtUnload);
    ASSERT_GE(atUnload, 0) << "the library deletes the window it still holds";
    EXPECT_EQ(sink[static_cast<size_t>(atUnload)].window, window);
    EXPECT_EQ(sink.back().kind, TestPageEvent::kUnloaded);
}

}  // namespace

namespace {

// Two modules with one view each show that the calls on the module list go beyond a single module.
// The views are placed apart so that they do not overlap and leave a gap between them.
TEST_F(PageHost, TheModuleListReachesEveryViewOfEveryModule)
{
    auto* other = new CTestModule(&control, 9);
    control.modules.AddModule(other);
    CModuleView* left = NewView();
    ASSERT_NE(left, nullptr);
    left->MoveToRect(CRect(0, 0, 100, 100));
    auto* right = new CModuleView(&other->m_viewList);
    ASSERT_EQ(right->CreateView(kFullPage, 9, &control), 1);
    right->MoveToRect(CRect(300, 200, 400, 300));
    CModule::m_wndList.AddTail(right->m_pWnd);
    TestPageSink sink;
    ASSERT_TRUE(AttachPageSink(kFullFile, &sink));
    // Counts the messages of one view by window, message and wParam, since both views record into
    // the same sink. Each comparison adds 0 or 1.
    auto count = [&](const CModuleView* view, UINT message, WPARAM wParam) {
        size_t n = 0;
        for (const TestPageEvent& e : sink)
            n += e.kind == TestPageEvent::kMessage && e.window == view->m_pWnd && e.message == message &&
                 e.wParam == wParam;
        return n;
    };

    // A rubber band over both (screen coordinates) collects both and becomes their union.
    CRect band(20 + 50, 30 + 50, 20 + 350, 30 + 250);
    CList<CModuleView*, CModuleView*> found;
    // The control's client area starts at (20, 30) on the screen, so the views cover (20, 30, 120,
    // 130) and (320, 230, 420, 330). The band (70, 80, 370, 280) touches both and is overwritten
    // with their union, (20, 30, 420, 330).
    EXPECT_TRUE(control.modules.CollectViewsInRect(band, found));
    EXPECT_EQ(found.GetCount(), 2);
    EXPECT_EQ(band, CRect(20, 30, 20 + 400, 30 + 300));
    // The rectangle (170, 180, 180, 190) lies in the gap between the two views.
    CRect empty(20 + 150, 30 + 150, 20 + 160, 30 + 160);
    found.RemoveAll();
    EXPECT_FALSE(control.modules.CollectViewsInRect(empty, found));
    EXPECT_EQ(empty, CRect(20 + 150, 30 + 150, 20 + 160, 30 + 160)) << "left as it was";
    EXPECT_FALSE(control.modules.HaveOverlappingViews());

    control.modules.BroadcastAccessLevel(0x02000000);
    EXPECT_TRUE(PumpUntil([&] {
        return count(left, WM_ACCESSLEVELCHANGED, 0x02000000) == 1 &&
               count(right, WM_ACCESSLEVELCHANGED, 0x02000000) == 1;
    }));
    control.modules.SendDestroyPending();
    // Checked without pumping in between: WM_DESTROYPENDING has to be in the page's hands when the
    // call returns, unlike the access level above, which is waited for.
    EXPECT_EQ(count(left, WM_DESTROYPENDING, 0), 1u);
    EXPECT_EQ(count(right, WM_DESTROYPENDING, 0), 1u);

    // A screen change tells every view before the modules change their screens and empties the
    // window list; the base modules keep their views (their classes replace them).
    control.modules.SelectPage(5);
    // One came from SendDestroyPending, the second from the screen change.
    EXPECT_EQ(count(left, WM_DESTROYPENDING, 0), 2u);
    EXPECT_TRUE(CModule::m_wndList.IsEmpty());
    // The window list is already empty here, so this deletion too has to work from the modules'
    // own view lists.
    control.modules.DeleteAllViews(0);
    EXPECT_TRUE(module->m_viewList.IsEmpty());
    EXPECT_TRUE(other->m_viewList.IsEmpty());
    EXPECT_FALSE(IsLibraryLoaded(kFullFile));
}

// Upper and lower case make no difference, but the extension is part of the name: "mechview1.dll"
// has weights and "mechview1" has none. Unknown, empty and null names give a null pointer.
TEST(ViewDataRateWeights, PagesByLowerCasedFileName)
{
    struct Row {
        const char* name;
        std::vector<int> weights;  // empty: none
    };
    const Row rows[] = {{"mechview1.dll", {10, 10, 0, 0}},
                        {"MechView3.DLL", {5, 5, 0, 0}},
                        {"planebal.dll", {10, 10, 10, 3}},
                        {"harrier_freq.dll", {15, 0, 0, 0}},
                        {"envview1.dll", {0, 0, 0, 35}},
                        {"emitbasic.dll", {}},
                        {"mechview1", {}},
                        {"", {}}};
    for (const Row& row : rows) {
        const int* weights = GetViewDataRateWeights(row.name);
        if (row.weights.empty()) {
            EXPECT_EQ(weights, nullptr) << row.name;
            continue;
        }
        ASSERT_NE(weights, nullptr) << row.name;
        // The pointer carries no length; a result that is not null must point to four weights.
        EXPECT_EQ(std::vector<int>(weights, weights + 4), row.weights) << row.name;
    }
    EXPECT_EQ(GetViewDataRateWeights(nullptr), nullptr);
}

}  // namespace
