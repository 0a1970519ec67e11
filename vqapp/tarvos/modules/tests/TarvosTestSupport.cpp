// The QApplication of the module tests and the helpers of TarvosTestSupport.h; the window-test
// kit does the work with Qt.
#include "TarvosTestSupport.h"

#include "platform/core/Library.h"
#include "platform/core/Registry.h"
#include "platform/testing/ui/UiTestKit.h"
#include "vqapp/tarvos/modules/pagehost/TarvosMessages.h"
#include "vqdll/plantdata/MdbViews.h"
#include "vqlib/vqbas/defaultdb/DefaultDatabases.h"

#include <gtest/gtest.h>

namespace tarvostest {

namespace {

// Initialised before main runs, so the application exists before a test can create a window; only
// the call matters, not the value.
[[maybe_unused]] const bool g_application = kvtest::ui::UseApplication("tarvos_modules_tests");

LPCTSTR ControlClass()
{
    return AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW, ::LoadCursor(nullptr, IDC_ARROW));
}

}  // namespace

void Pump()
{
    kvtest::ui::Pump();
}

bool PumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds bound)
{
    // The condition is asked once more after the kit gives up, so one that became true at the very
    // end of the bound still counts. It can run many times and should have no side effects.
    return kvtest::ui::PumpUntil(condition, bound) || condition();
}

CTestControl::CTestControl()
{
    // A constructor cannot use the ASSERT macros, which return from the function, so a failed
    // creation is recorded and the object lives on without a window.
    EXPECT_TRUE(CreateEx(0, ControlClass(), "Tarvos test control", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 20, 30, 800,
                         600, nullptr, nullptr));
}

CTestControl::~CTestControl()
{
    // The window goes while this object is still whole: messages sent during the destruction still
    // reach this class's WindowProc and its records.
    if (::IsWindow(m_hWnd))
        DestroyWindow();
}

void CTestControl::RemoveModule(CModule* module)
{
    // Counted on every call, whether or not the list holds the module.
    ++removed;
    modules.RemoveModule(module);
    Invalidate(TRUE);
}

void CTestControl::ReleaseModules()
{
    // Views go first, while their modules can still be reached through the list. The loop then
    // calls the list directly and not the control's own RemoveModule, so `removed` keeps its
    // value.
    modules.DeleteAllViews(0);
    while (modules.GetModuleCount() > 0)
        modules.RemoveModule(modules.GetFirstModule());
    // These two are static members shared by all modules of the process; left as they are, they
    // would carry over into the next test.
    CModule::m_wndList.RemoveAll();
    CModule::m_nTotalWeight = 1;
}

CTestModule::CTestModule(CWnd* control, int address, int moduleType)
    : CModule(address, moduleType, 1, CString("   M:") + CString(std::to_string(address).c_str()))
{
    // A null control gives a module without a window, enough for tests of the list alone. Without
    // WS_VISIBLE the tile stays hidden.
    if (control != nullptr) {
        EXPECT_TRUE(Create(nullptr, "", WS_CHILD, CRect(0, 0, 65, 19), control, 1, nullptr));
    }
}

CTestModule::~CTestModule()
{
    if (::IsWindow(m_hWnd))
        DestroyWindow();
}

LRESULT CTestControl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_MODULECHANGED)
        moduleChanged.push_back(wParam);
    if (message == WM_ADDRESSCONFLICT)
        ++addressConflicts;
    if (message == WM_SELECTMODULEPAGE)
        selectPage.emplace_back(wParam, lParam);
    // Recording does not consume a message; the base class gets every one.
    return CWnd::WindowProc(message, wParam, lParam);
}

void CTestModule::GetMenu(int* codes, CString* captions, CModule** owners)
{
    // Only slot 0 is written, so the other slots keep what the caller put there.
    codes[0] = m_nAddress;
    captions[0] = m_strLabel;
    owners[0] = this;
}

CModuleView* CTestModule::AddBareView(const char* dllName)
{
    auto* view = new CModuleView(&m_viewList);
    view->m_strDLLName = dllName;
    m_viewList.AddTail(view);
    return view;
}

bool AttachPageSink(const char* fileName, TestPageSink* sink)
{
    // A name with a slash is taken as a path; "testpage_full.so" becomes ProgramFolder() +
    // "/testpage_full.so".
    const std::string path =
        std::string(fileName).find('/') != std::string::npos ? std::string(fileName) : ProgramFolder() + "/" + fileName;
    HMODULE module = ::GetModuleHandleA(path.c_str());
    if (module == nullptr)
        return false;
    auto attach = reinterpret_cast<TestPageAttachSinkProc>(::GetProcAddress(module, kTestPageAttachSink));
    if (attach == nullptr)
        return false;
    // The page appends what it has buffered so far, so events from before this call are not lost.
    attach(sink);
    return true;
}

kvtest::OdbcTestInstallation& SharedOdbcInstallation()
{
    static kvtest::OdbcTestInstallation installation;
    EXPECT_TRUE(SetRootDirectory(installation.Root().c_str()));
    return installation;
}

void OpenSharedMachineDatabase()
{
    platform::SetRegistryFile(SharedOdbcInstallation().Dir() / "registry.reg");
    CString error;
    // A failed ASSERT leaves only this function; the calling test goes on unless it checks for a
    // fatal failure itself.
    ASSERT_TRUE(EnsureDefaultDatabases(&error)) << error.GetString();
    ASSERT_EQ(MDB_Open("Cockpit_SysConfig"), 0);
}

void CloseSharedMachineDatabase()
{
    // The reverse of the opening order: the database is closed before its registry file is given
    // up.
    MDB_Close(nullptr);
    platform::SetRegistryFile("");
}

namespace {

// The log control names its settings file once per process, at its first line, in the log folder
// of the root known then; the module trace reads its switches from there. So the program's root
// is the shared installation before the first test runs, whichever test that is: otherwise a test
// that logs before any installation exists binds the settings to a folder that does not exist.
class CInstallationEnvironment : public ::testing::Environment {
public:
    void SetUp() override { SharedOdbcInstallation(); }
};

// GoogleTest takes ownership of the environment and deletes it, so nothing here may. Registering
// during static initialisation puts it in place before the tests are run.
[[maybe_unused]] ::testing::Environment* const g_installationEnvironment =
    ::testing::AddGlobalTestEnvironment(new CInstallationEnvironment);

}  // namespace

bool IsLibraryLoaded(const char* fileName)
{
    return ::GetModuleHandleA((ProgramFolder() + "/" + fileName).c_str()) != nullptr;
}

std::string ProgramFolder()
{
    return platform::ExecutableFolder();
}

size_t CountOf(const TestPageSink& sink, TestPageEvent::Kind kind, UINT message)
{
    size_t count = 0;
    for (const TestPageEvent& event : sink) {
        // The message counts only for kMessage; for the other kinds the argument is ignored.
        if (event.kind == kind && (kind != TestPageEvent::kMessage || event.message == message))
            ++count;
    }
    return count;
}

int IndexOf(const TestPageSink& sink, TestPageEvent::Kind kind, UINT message)
{
    for (size_t i = 0; i < sink.size(); ++i) {
        const TestPageEvent& event = sink[i];
        if (event.kind == kind && (kind != TestPageEvent::kMessage || event.message == message))
            return static_cast<int>(i);
    }
    // -1 is smaller than any real index, so a test comparing two positions for order must first
    // check that both events exist.
    return -1;
}

}  // namespace tarvostest
