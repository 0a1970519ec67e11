// The load sequence after the attach against the simulated hydro balancer: the order of the
// requests, each after the previous answer, the one display-layer report; a silent module asked
// for the maximum record once a second; a module silent on the diagnosis; nothing before the
// attach; and the plug-in's exports.
#include "PageFixture.h"

#include "platform/testing/ui/UiTestKit.h"
#include "platform/core/Library.h"
#include "vqlib/vqbas/LibraryProcs.h"
#include "vqlib/vqbas/PagePlugin.h"

#include <chrono>

// The one Qt application of this test program.
[[maybe_unused]] const bool g_application = kvtest::ui::UseApplication("hydrobal_page_tests");

namespace hydrobal {
namespace {

using LoadSequence = PageFixture;

using pagetest::WithoutRepeats;

TEST_F(LoadSequence, ReadsEveryRecordInOrderThenReportsTheLayerOnce)
{
    Open(kAdministrator);
    const std::vector<Request> expected = {{0x10, 0x7F}, {0x10, 0x7D}, {0x10, 0x00}, {0x10, 0x7E}, {0x10, 0x01},
                                           {0x11, 1},    {0x11, 2},    {0x11, 3},    {0x11, 0},    {0x11, 5},
                                           {0x11, 6},    {0x11, 7},    {0x11, 4},    {0x11, 9},    {0x11, 8}};
    EXPECT_EQ(WithoutRepeats(Requests()), expected);
    const auto loaded = Parent(WM_DISPLAYLAYERLOADED);
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0].message, 0x465u);
    EXPECT_EQ(loaded[0].wParam, 0u);
    EXPECT_EQ(loaded[0].lParam, 0);
    EXPECT_EQ(page->GetSetNumberRegister(), 1);
    // The next tick of the request timer ends it: nothing more is asked.
    const size_t sent = Requests().size();
    EXPECT_FALSE(pagetest::PumpUntil([&] { return Requests().size() > sent; }, std::chrono::milliseconds(1500)));
    // The records arrived: the identification and the current set are shown in their views.
    SelectTab(6);
    EXPECT_EQ(page->GetParameterGrid().GetItemText(6, 1), CString("3.5"));
    SelectTab(0);
    EXPECT_EQ(page->GetParameterGrid().GetItemText(12, 1), CString("90")) << "MAXIMUM_BALANCING_TIME";
}

TEST_F(LoadSequence, SilentModuleIsAskedForTheMaximumRecordOnceASecond)
{
    sim.SetSilent(true);
    const auto start = std::chrono::steady_clock::now();
    Open(kAdministrator, false);
    ASSERT_TRUE(pagetest::PumpUntil([&] { return Requests().size() >= 3; }));
    const auto elapsed = std::chrono::steady_clock::now() - start;
    for (const Request& r : Requests())
        EXPECT_EQ(r, Request(0x10, 0x7F));
    EXPECT_GE(elapsed, std::chrono::milliseconds(1900)) << "one at the attach, then one a second";
    EXPECT_EQ(page->GetLoadStep(), 4);
}

TEST_F(LoadSequence, ModuleSilentOnTheDiagnosisStopsTheSequenceAndStoreDoesNothing)
{
    hydro->SetSilentOn(0x11, 9);
    Open(kAdministrator, false);
    // The page is in step 14 as soon as it has sent the diagnosis request; the module has it
    // only once the telegram has crossed the link.
    ASSERT_TRUE(pagetest::PumpUntil(
        [&] { return page->GetLoadStep() == 14 && !Requests().empty() && Requests().back() == Request(0x11, 9); }));
    // Two request periods: nothing more is asked, the identification never.
    const size_t asked = Requests().size();
    EXPECT_FALSE(pagetest::PumpUntil([&] { return Requests().size() != asked; }, std::chrono::milliseconds(2200)));
    EXPECT_EQ(page->GetLoadStep(), 14);
    for (const Request& r : Requests())
        EXPECT_NE(r, Request(0x11, 8));
    const size_t writes = Writes(0x10).size();
    page->SendMessage(WM_MODULEACTION, 5, 0);
    page->SendMessage(WM_MODULEACTION, 6, 0);
    // A write would reach the module over the link: wait for one a little while.
    EXPECT_FALSE(pagetest::PumpUntil([&] { return Writes(0x10).size() != writes; }, std::chrono::milliseconds(500)))
        << "store and revert wait for the loaded records";
    EXPECT_TRUE(Parent(WM_DISPLAYLAYERLOADED).empty());
}

TEST_F(LoadSequence, RequestTimerBeforeTheAttachSendsNothing)
{
    auto view = std::make_unique<CHBAModuleCtl>();
    ASSERT_TRUE(view->CreateEx(0, AfxRegisterWndClass(0), "page", WS_OVERLAPPED, CRect(0, 0, 560, 315), nullptr, 0));
    view->SendMessage(WM_TIMER, CHBAModuleCtl::kRequestTimer, 0);
    EXPECT_FALSE(pagetest::PumpUntil([&] { return !sim.Received().empty(); }, std::chrono::milliseconds(300)));
    view.reset();
}

TEST(HydroBalLibrary, ExportsFourFunctionsWithItsSizeAndScalingAndDeletesItsWindows)
{
    HMODULE module = nullptr;
    FARPROC procs[4] = {};
    ASSERT_TRUE(LoadLibraryWithProcs(&module, "hydrobal.dll", 4, &procs[0], PagePlugin::kGetWindow, &procs[1],
                                     PagePlugin::kDeleteDllWindow, &procs[2], PagePlugin::kGetPreferredSize, &procs[3],
                                     PagePlugin::kScalingAllowed));
    EXPECT_EQ(::GetProcAddress(module, PagePlugin::kGetPreviewBitmap), nullptr) << "no preview picture";
    const auto getWindow = PagePlugin::As<PagePlugin::GetWindowProc>(procs[0]);
    const auto deleteWindow = PagePlugin::As<PagePlugin::DeleteDllWindowProc>(procs[1]);
    const auto preferred = PagePlugin::As<PagePlugin::GetPreferredSizeProc>(procs[2]);
    const auto scaling = PagePlugin::As<PagePlugin::ScalingAllowedProc>(procs[3]);
    EXPECT_EQ(*preferred(), CRect(0, 0, 560, 315));
    EXPECT_EQ(scaling(), 1);

    pagetest::CViewWindow parent;
    std::vector<HWND> handles;
    std::vector<CWnd*> windows;
    for (int i = 0; i < 3; ++i) {
        CWnd* window = getWindow();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(window->Create(nullptr, "", WS_CHILD | WS_VISIBLE, *preferred(), &parent, 1, nullptr));
        windows.push_back(window);
        handles.push_back(window->GetSafeHwnd());
    }
    deleteWindow(windows[0]);
    EXPECT_FALSE(::IsWindow(handles[0]));
    deleteWindow(windows[0]);  // no longer listed: nothing happens
    EXPECT_TRUE(::IsWindow(handles[1]));
    ::FreeLibrary(module);  // the two left are deleted at unload
    EXPECT_FALSE(::IsWindow(handles[1]));
    EXPECT_FALSE(::IsWindow(handles[2]));
}

}  // namespace
}  // namespace hydrobal
