#include "ManagerTestSupport.h"

#include "platform/core/FileNames.h"
#include "platform/odbc/Odbc.h"
#include "platform/testing/OdbcTestConfig.h"
#include "platform/testing/TestTree.h"
#include "proxy/relaysetup/servicecontrol/ProxyServiceControl.h"
#include "tools/manager/ManagerApp.h"
#include "tools/manager/ManagerFrm.h"
#include "tools/manager/ManagerVw.h"
#include "vqlib/vqbas/config/InstallPaths.h"
#include "vqlib/vqbas/config/VQXMLConfig.h"
#include "vqlib/vqbas/defaultdb/DefaultDatabases.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

// Initialised before main runs the tests, so the application exists by the time a test creates a
// window. Only the side effect counts; the value is not read.
[[maybe_unused]] const bool g_managerApplication = kvtest::ui::UseApplication("cockpitmanager_tests");

}  // namespace

namespace managertest {

CTestWindow::CTestWindow()
{
    LPCTSTR windowClass = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW));
    CreateEx(0, windowClass, "manager test", WS_POPUP | WS_VISIBLE, 0, 0, 420, 240, nullptr, nullptr);
}

CTestWindow::~CTestWindow()
{
    // A test may have destroyed the window itself; there is no handle left then.
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
}

platform::ImageData Picture(const CWnd* window, const char* name)
{
    platform::ImageData image;
    EXPECT_TRUE(platform::RenderWindowToImageData(window, image)) << name;
    std::filesystem::create_directories(kvtest::BuildPath(KV_COCKPITMANAGER_ARTIFACT_DIR));
    platform::RenderWindowToPng(window, kvtest::BuildPath(KV_COCKPITMANAGER_ARTIFACT_DIR) + "/" + name + ".png");
    return image;
}

// Members are initialised in the order the class declares them, so m_installation and the path
// strings must stay declared ahead of the variables built from them.
CManagerInstallation::CManagerInstallation()
    : m_units(m_installation.Root() + "/units"), m_environment(m_installation.Root() + "/environment.d"),
      m_programs(m_installation.Root() + "/applications"), m_unitEnv("KV_SYSTEMD_UNIT_DIR", m_units.c_str()),
      m_fakeSystemctl(kvtest::SourcePath(KV_FAKE_SYSTEMCTL)),
      m_systemctl("KV_SYSTEMCTL", m_fakeSystemctl.Path().c_str()),
      m_events("KV_EVENTLOG_DIR", (m_installation.Root() + "/events").c_str()),
      m_offline("KV_FAKE_SYSTEMCTL_OFFLINE", nullptr), m_environmentEnv("KV_ENVIRONMENT_D_DIR", m_environment.c_str()),
      m_controlLog("KV_TEST_CONTROL_LOG", (m_installation.Root() + "/control.log").c_str()),
      m_controlFail("KV_TEST_CONTROL_FAIL", nullptr)
{
    ::mkdir(m_units.c_str(), 0755);
    ::mkdir(m_programs.c_str(), 0755);
    const std::string cockpit = Root() + "/ctrl/cockpit";
    // The script joins its arguments into one line and overwrites the file, so after several runs
    // only the last call can be read.
    EXPECT_TRUE(kvtest::WriteFile(cockpit, "#!/bin/sh\necho \"$*\" > \"$(dirname \"$0\")/../cockpit.args\"\n"));
    ::chmod(cockpit.c_str(), 0755);
    EXPECT_EQ(
        ::symlink(kvtest::BuildPath(KV_COCKPITMANAGER_TEST_CONTROL).c_str(), (Root() + "/ctrl/Tarvos.so").c_str()), 0);
}

CManagerInstallation::~CManagerInstallation()
{
    // This body runs before the ScopedEnv members are destroyed, so the stop still reaches the
    // fake systemctl and the private unit folder.
    if (IsProxyServiceInstalled())
        StopProxyService();
}

std::string CManagerInstallation::ControlCalls() const
{
    return kvtest::ReadFile(Root() + "/control.log");
}

std::string CManagerInstallation::CockpitArguments() const
{
    return kvtest::ReadFile(Root() + "/cockpit.args");
}

void CManagerInstallation::PlaceConfigurationFiles()
{
    // Files the validation can read: the store, the default databases and an ini file.
    CVQXMLConfig store;
    EXPECT_EQ(store.Open(), 1);
    EXPECT_EQ(store.SetString("system_4700", "Probe", "1"), 1);
    EXPECT_EQ(store.Save(), 1);
    // The installation's driver registry is the test process's (ODBCSYSINI).
    const std::string cnf = Root() + "/cnf";
    // Has to come first, because the next step reads odbcinst.ini from this folder.
    EXPECT_TRUE(platform::PrepareOdbcConfiguration(cnf));
    EXPECT_TRUE(kvtest::InstallOdbcDrivers(kvtest::ReadFile(cnf + "/odbcinst.ini")));
    CString error;
    EXPECT_TRUE(EnsureDefaultDatabases(&error)) << error.GetString();
    EXPECT_TRUE(kvtest::WriteFile(platform::MapSystemFileName(GetIniFilePath().GetString()), "x"));
}

void CManagerInstallation::PlaceServiceProgram()
{
    // The exec replaces the shell by sleep, so a signal to the process ends it without leaving a
    // child behind.
    const std::string program = Root() + "/ctrl/FalconService";
    // "/remove" takes the unit away as the service program does; otherwise it runs until stopped.
    EXPECT_TRUE(kvtest::WriteFile(program, "#!/bin/sh\n"
                                           "if [ \"$1\" = /remove ]; then\n"
                                           "    rm -f \"$KV_SYSTEMD_UNIT_DIR/FalconProxyService.service\"\n"
                                           "    exit 0\n"
                                           "fi\n"
                                           "exec sleep 600\n"));
    ::chmod(program.c_str(), 0755);
}

std::unique_ptr<kvtest::ScopedEnv> CManagerInstallation::FailingControl() const
{
    // The caller has to hold the result; dropping it ends the failure within the same statement.
    return std::make_unique<kvtest::ScopedEnv>("KV_TEST_CONTROL_FAIL", "1");
}

int CManagerInstallation::Run(const char* commandLine, BOOL* initResult, const char* programDirectory)
{
    CApp app;
    app.SetCommandLine(commandLine);
    app.m_strProgramsFolder = m_programs.c_str();
    if (programDirectory != nullptr)
        app.m_strProgramDirectory = programDirectory;
    const BOOL started = app.InitInstance();
    if (initResult != nullptr)
        *initResult = started;
    // Run is for command lines that leave no main window. ExitInstance follows even when
    // InitInstance returned FALSE, so there is an exit code either way.
    EXPECT_EQ(app.m_pMainWnd, nullptr) << commandLine;
    return app.ExitInstance();
}

CRunningManager::CRunningManager() = default;

CRunningManager::~CRunningManager()
{
    if (m_app != nullptr && !m_closed)
        Close();
}

bool CRunningManager::Start()
{
    m_app = std::make_unique<CApp>();
    m_app->SetCommandLine("");
    // On failure m_app is kept, so the destructor still goes through Close and ExitInstance.
    if (!m_app->InitInstance() || Frame() == nullptr || View() == nullptr)
        return false;
    kvtest::ui::Pump();
    return true;
}

CFrm* CRunningManager::Frame() const
{
    return m_app != nullptr ? dynamic_cast<CFrm*>(m_app->m_pMainWnd) : nullptr;
}

CVw* CRunningManager::View() const
{
    CFrm* frame = Frame();
    return frame != nullptr ? dynamic_cast<CVw*>(frame->GetActiveView()) : nullptr;
}

int CRunningManager::Close()
{
    // Set first so that the destructor does not call ExitInstance a second time. The CApp itself
    // stays allocated, and App() remains valid after Close.
    m_closed = true;
    if (CWnd* main = m_app->m_pMainWnd; main != nullptr && main->GetSafeHwnd() != nullptr)
        main->DestroyWindow();
    kvtest::ui::Pump();
    return m_app->ExitInstance();
}

}  // namespace managertest
