// What the manager's tests share: the program's test application (offscreen) and a plain
// top-level window to measure. Test thread = UI thread.
#pragma once

#include "platform/testing/ui/UiTestKit.h"
#include "platform/testing/TempDir.h"
#include "platform/ui/UiServices.h"
#include "platform/ui/Wnd.h"
#include "vqlib/vqbas/testing/VqbasTestInstall.h"

#include <memory>
#include <string>

class CApp;
class CFrm;
class CVw;

namespace managertest {

// A visible pop-up window of 420 x 240 pixels at (0, 0); destroyed with the object.
class CTestWindow : public CWnd {
public:
    CTestWindow();
    ~CTestWindow() override;
    CTestWindow(const CTestWindow&) = delete;
    CTestWindow& operator=(const CTestWindow&) = delete;
};

// The window's picture, also written to "<artifacts>/<name>.png" for a look.
platform::ImageData Picture(const CWnd* window, const char* name);

// A private installation for the manager: the root with the control-center program (a script
// that writes its arguments to "cockpit.args"), the control's stand-in as ctrl/Tarvos.so (its
// calls in "control.log"), the fake systemctl (a copy every user can run) with a unit folder of
// its own, the environment.d folder and a start-menu folder of the test's.
class CManagerInstallation {
public:
    CManagerInstallation();
    ~CManagerInstallation();
    CManagerInstallation(const CManagerInstallation&) = delete;
    CManagerInstallation& operator=(const CManagerInstallation&) = delete;

    const std::string& Root() const { return m_installation.Root(); }
    std::string Log(const char* name) const { return Root() + "/log/" + name; }
    std::string ControlCalls() const;
    std::string CockpitArguments() const;
    std::string EnvironmentFile() const { return m_environment + "/korvel.conf"; }
    const std::string& ProgramsFolder() const { return m_programs; }
    const std::string& Units() const { return m_units; }
    // The six configuration files the installation check asks for.
    void PlaceConfigurationFiles();
    // The proxy service's program: a stand-in that runs until it is stopped.
    void PlaceServiceProgram();
    // Lets the control's entry points fail while alive.
    std::unique_ptr<kvtest::ScopedEnv> FailingControl() const;

    // Runs the manager with the command line as a program would: InitInstance, ExitInstance;
    // the exit code. `initResult` receives InitInstance's answer.
    int Run(const char* commandLine, BOOL* initResult = nullptr, const char* programDirectory = nullptr);

private:
    kvtest::TestInstallation m_installation;
    std::string m_units;
    std::string m_environment;
    std::string m_programs;
    kvtest::ScopedEnv m_unitEnv;
    // The service page's tests run it as an ordinary user, who may not reach the source folder.
    kvtest::ReachableCopy m_fakeSystemctl;
    kvtest::ScopedEnv m_systemctl;
    kvtest::ScopedEnv m_events;
    kvtest::ScopedEnv m_offline;
    kvtest::ScopedEnv m_environmentEnv;
    kvtest::ScopedEnv m_controlLog;
    kvtest::ScopedEnv m_controlFail;
};

// The manager started with its window on an installation; closed and ended with the object.
class CRunningManager {
public:
    CRunningManager();
    ~CRunningManager();
    CRunningManager(const CRunningManager&) = delete;
    CRunningManager& operator=(const CRunningManager&) = delete;

    bool Start();
    CApp& App() { return *m_app; }
    CFrm* Frame() const;
    CVw* View() const;
    // Ends the program as closing its window does; the exit code.
    int Close();

private:
    std::unique_ptr<CApp> m_app;
    bool m_closed = false;
};

}  // namespace managertest
