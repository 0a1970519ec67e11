// The tool programs' application base: a start makes the frame of the single template and
// records it for the guard; a second start of a single-instance program ends at once and saves
// no settings, while programs that allow several instances both start and both save; the data
// folders and INI files below ALLUSERSPROFILE (the installation root without it) and APPDATA
// are made when missing; the restart command line names the program's own file by its path.
#include "platform/core/Process.h"
#include "platform/core/Registry.h"
#include "platform/testing/TempDir.h"
#include "platform/testing/TestTree.h"
#include "platform/testing/ui/UiTestKit.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/UiServices.h"
#include "platform/ui/UserApi.h"
#include "platform/ui/WindowPublication.h"
#include "vqlib/vqbas/config/InstallPaths.h"
#include "vqlib/vqbas/util/ZRFolders.h"
#include "vqlib/vqbas/util/gui/ZRApp.h"
#include "vqlib/vqbas/util/gui/ZRDlgEmptyResource.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

constexpr UINT kAppFrameResource = 39301;

// The instance class of the test programs, unique to this test process: test runs of other
// builds on the machine use guards of their own.
CString AppTestClass()
{
    CString name;
    name.Format("ZRCLASSNAME%lu", static_cast<unsigned long>(::GetCurrentProcessId()));
    return name;
}

CString AppTestGuard()
{
    return AppTestClass() + "AppTest";
}

class AppTestDoc : public CDocument {};

class AppTestView : public CView {
public:
    void OnDraw(CDC* /*dc*/) override {}
};

class AppTestFrame : public CFrameWnd {};

class TestApp : public CZRApp {
public:
    explicit TestApp(bool single) : CZRApp("apptest"), m_single(single) {}

    bool CreateDocTemplates() override
    {
        AddDocTemplate(new CSingleDocTemplate(kAppFrameResource, &AfxNew<AppTestDoc, CDocument>,
                                              &AfxNew<AppTestFrame, CFrameWnd>, &AfxNew<AppTestView, CView>));
        return templatesOk;
    }
    CString GetAppTitle() override { return "AppTest"; }
    CString GetInstanceClassName() override { return AppTestClass(); }
    CString GetLocaleName() override { return ""; }  // the test process keeps its locale
    bool IsSingleInstance() override { return m_single; }
    void LoadSettings() override { ++loads; }
    void SaveSettings() override { ++saves; }

    bool templatesOk = true;
    int loads = 0;
    int saves = 0;

private:
    bool m_single;
};

class ZRAppTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::SetRegistryFile(temp / "registry.txt");
        platform::RegisterStringResource(kAppFrameResource, "App frame");
    }
    static void Close(CZRApp& app)
    {
        if (app.m_pMainWnd != nullptr)
            app.m_pMainWnd->DestroyWindow();
        kvtest::ui::Pump();
    }

    kvtest::TempDir temp;
};

TEST_F(ZRAppTest, SecondStartOfSingleInstanceEndsWithoutSavingSettings)
{
    {
        TestApp first(true);
        ASSERT_TRUE(first.InitInstance());
        ASSERT_NE(first.m_pMainWnd, nullptr);
        EXPECT_EQ(first.loads, 1);
        EXPECT_STREQ(first.m_pszRegistryKey, "ovnData");
        ASSERT_NE(first.GetRecentFileList(), nullptr);
        EXPECT_EQ(first.GetRecentFileList()->GetSize(), 4);
        // The guard records the first instance's main window for a later start to activate.
        CZRSingleInstance::Record record;
        ASSERT_TRUE(CZRSingleInstance::ReadRecord(AppTestGuard(), record));
        EXPECT_EQ(record.window, reinterpret_cast<uint64_t>(first.m_pMainWnd->GetSafeHwnd()));
        // The dialogs' helpers find the running application and its main window.
        EXPECT_EQ(GetApp(), AfxGetApp());
        EXPECT_NE(GetApp(), nullptr);
        EXPECT_EQ(GetAppMainWnd(), first.m_pMainWnd);

        TestApp second(true);
        EXPECT_FALSE(second.InitInstance());
        EXPECT_FALSE(second.IsSaveSettings());
        EXPECT_EQ(second.loads, 0);
        EXPECT_EQ(second.m_pMainWnd, nullptr);
        second.ExitInstance();
        EXPECT_EQ(second.saves, 0);

        Close(first);
        first.ExitInstance();
        EXPECT_EQ(first.saves, 1);
    }
    // Released, and the first application object gone (a process has one): a new start holds
    // the name again.
    TestApp third(true);
    EXPECT_TRUE(third.InitInstance());
    EXPECT_NE(third.m_pMainWnd, nullptr);
    Close(third);
    third.ExitInstance();
}

// The publication's answer to a list request, as another program of the user gets it.
std::string PublishedList(const std::string& socketPath)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    std::string answer;
    if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
        ::send(fd, "LIST\n", 5, MSG_NOSIGNAL) == 5) {
        char buffer[4096];
        for (ssize_t got; (got = ::recv(fd, buffer, sizeof buffer, 0)) > 0;)
            answer.append(buffer, static_cast<size_t>(got));
    }
    if (fd >= 0)
        ::close(fd);
    return answer;
}

// Another program starting while the first runs: it ends at once, saves nothing, and the first
// one's main window comes to the front.
TEST_F(ZRAppTest, SecondProgramActivatesTheFirstAndEnds)
{
    platform::WindowPublisher publisher;
    ASSERT_TRUE(publisher.Start());
    TestApp first(true);
    ASSERT_TRUE(first.InitInstance());
    first.m_pMainWnd->ShowWindow(SW_SHOW);
    CWnd other;
    ASSERT_TRUE(
        other.CreateEx(0, nullptr, "In front", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(300, 10, 500, 110), nullptr, 0));
    other.SetForegroundWindow();
    ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return ::GetForegroundWindow() == other.GetSafeHwnd(); }));
    // The publication lists the windows as of its last refresh: the second program must find the
    // first one's main window there.
    const std::string mainHandle = std::to_string(reinterpret_cast<uintptr_t>(first.m_pMainWnd->GetSafeHwnd()));
    ASSERT_TRUE(kvtest::ui::PumpUntil(
        [&] { return PublishedList(publisher.SocketPath()).find(mainHandle) != std::string::npos; }));

    STARTUPINFO startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    std::string commandLine =
        "\"" + kvtest::BuildPath(KV_ZRAPP_SECOND_START) + "\" " + std::string(AppTestClass().GetString());
    ASSERT_TRUE(
        ::CreateProcess(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process));
    // The first program answers the second one's activation from its loop.
    EXPECT_TRUE(kvtest::ui::PumpUntil([&] { return ::WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0; }));
    DWORD exitCode = 2;
    ::GetExitCodeProcess(process.hProcess, &exitCode);
    ::CloseHandle(process.hProcess);
    ::CloseHandle(process.hThread);
    EXPECT_EQ(exitCode, 0u);  // refused, no settings saved
    EXPECT_TRUE(kvtest::ui::PumpUntil([&] { return ::GetForegroundWindow() == first.m_pMainWnd->GetSafeHwnd(); }));

    other.DestroyWindow();
    Close(first);
    first.ExitInstance();
}

TEST_F(ZRAppTest, SeveralInstancesWhenAllowedBothSave)
{
    // Another instance holds the name; a program that allows several starts anyway.
    CZRSingleInstance running;
    ASSERT_TRUE(running.Create(AppTestGuard(), 0));
    TestApp app(false);
    ASSERT_TRUE(app.InitInstance());
    EXPECT_NE(app.m_pMainWnd, nullptr);
    Close(app);
    app.ExitInstance();
    EXPECT_EQ(app.saves, 1);
    // The one that allows a single instance only ends.
    TestApp single(true);
    EXPECT_FALSE(single.InitInstance());
    single.ExitInstance();
    EXPECT_EQ(single.saves, 0);
}

TEST_F(ZRAppTest, FailingTemplatesEndTheStart)
{
    TestApp app(false);
    app.templatesOk = false;
    EXPECT_FALSE(app.InitInstance());
    EXPECT_EQ(app.m_pMainWnd, nullptr);
}

TEST_F(ZRAppTest, DataFoldersAndIniPaths)
{
    TestApp app(false);
    const std::string title(GetExecutablePath().GetFileTitle());
    {
        kvtest::ScopedEnv profile("ALLUSERSPROFILE", (temp / "common").c_str());
        const std::string expected = temp / ("common/ovnData/zrData/" + title + ".ini");
        EXPECT_STREQ(app.GetCommonIniPath(), expected.c_str());
        struct stat info {};
        EXPECT_EQ(::stat((temp / "common/ovnData/zrData").c_str(), &info), 0);
        EXPECT_STREQ(app.GetCommonIniPath(), expected.c_str());  // again: same path, no error
        EXPECT_STREQ(app.GetCommonIniPath("Korvel", "relay", "relaysetup"),
                     (temp / "common/Korvel/relay/relaysetup.ini").c_str());
    }
    {
        kvtest::ScopedEnv appData("APPDATA", (temp / "user").c_str());
        EXPECT_STREQ(app.GetUserDataDirectory(), (temp / "user/ovnData/zrData").c_str());
        EXPECT_STREQ(app.GetUserIniPath(nullptr, nullptr, "tool"), (temp / "user/ovnData/zrData/tool.ini").c_str());
    }
    {
        // Without ALLUSERSPROFILE the folders lie below the installation root.
        kvtest::ScopedEnv profile("ALLUSERSPROFILE", nullptr);
        const CString root = GetRootDirectoryPath();
        ASSERT_FALSE(root.IsEmpty());
        const CZRPath directory = app.GetCommonDataDirectory("", "");
        EXPECT_EQ(std::string(directory).rfind(std::string(root), 0), 0u) << directory;
    }
}

TEST_F(ZRAppTest, RestartCommandLineNamesTheProgramByItsPath)
{
    const std::string program = "\"" + std::string(GetExecutablePath()) + "\"";
    ASSERT_EQ(program[1], '/');
    EXPECT_STREQ(CZRApp::ProgramInstanceCommandLine(""), program.c_str());  // no trailing blank
    EXPECT_STREQ(CZRApp::ProgramInstanceCommandLine(nullptr), program.c_str());
    EXPECT_STREQ(CZRApp::ProgramInstanceCommandLine("-restart 2"), (program + " -restart 2").c_str());
    // Started by its path: an empty search path does not matter. (The test program only lists
    // its cases and ends.)
    kvtest::ScopedEnv path("PATH", (temp / "nothing").c_str());
    TestApp app(false);
    EXPECT_TRUE(app.StartProgramInstance("--gtest_list_tests"));
}

}  // namespace
