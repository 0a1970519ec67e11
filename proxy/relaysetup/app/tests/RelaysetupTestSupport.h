// Shared pieces of the proxy configurator's tests: a private installation (cnf/cockpit.xdb, the
// event-log folder, a systemd unit folder behind the fake systemctl) and the program started in
// it under a single-instance name of this test process, closed by the destructor. Used on the
// test's main (UI) thread.
#pragma once

#include "platform/core/MessageBox.h"
#include "platform/testing/TempDir.h"
#include "platform/ui/UiServices.h"
#include "proxy/relaysetup/app/App.h"
#include "proxy/relaysetup/app/Doc.h"
#include "proxy/relaysetup/app/Frm.h"
#include "proxy/relaysetup/app/Vw.h"
#include "vqlib/vqbas/testing/VqbasTestInstall.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace relaysetuptest {

// The application with a guard of its own: test runs of other builds on the machine keep theirs.
// Its log is the test program's, named once and routed to the debugger output for the whole
// program, where a platform::DebugOutputCapture sees its lines.
class CTestApp : public CApp {
public:
    CString GetInstanceClassName() override;

protected:
    void NameLog() override {}
};

class CRelaysetupInstallation {
public:
    CRelaysetupInstallation();
    ~CRelaysetupInstallation();
    CRelaysetupInstallation(const CRelaysetupInstallation&) = delete;
    CRelaysetupInstallation& operator=(const CRelaysetupInstallation&) = delete;

    const std::string& Root() const { return m_Installation.Root(); }
    std::string Xdb() const { return m_Installation.Xdb(); }
    std::string EventFolder() const { return Root() + "/events"; }

    // Starts the program; false when it did not start.
    bool Start();
    // Closes the main window (no prompt is left open) and ends the application.
    void Close();

    CTestApp& App() { return *m_App; }
    CFrm& Frame() { return *m_App->GetMainFrame(); }
    CVw& View() { return *m_App->GetView(); }
    CDoc& Doc() { return *m_App->GetDocument(); }

private:
    kvtest::TestInstallation m_Installation;
    std::string m_Units;
    kvtest::ScopedEnv m_UnitEnv;
    kvtest::ScopedEnv m_Systemctl;
    kvtest::ScopedEnv m_EventEnv;
    std::unique_ptr<CTestApp> m_App;
};

// The fixture of the tests that drive the program's commands: the installation, every message
// box and modal dialog ("dialog <id>") answered with `answer` and its text kept, and at the end
// the service stopped and the program closed.
class CRelaysetupCommandTest : public ::testing::Test {
protected:
    explicit CRelaysetupCommandTest(int answer);
    ~CRelaysetupCommandTest() override;

    void Command(UINT id) { m_Installation.Frame().SendMessage(WM_COMMAND, id, 0); }
    // Links the built service program into the installation's ctrl folder, where the
    // configurator installs it from; false when the link could not be made.
    bool LinkService();

    CRelaysetupInstallation m_Installation;
    std::vector<std::string> m_Boxes;

private:
    platform::MessageBoxHandler m_PreviousHook;
};

// Writes the two values into the installation's store; false when it could not be saved.
bool WriteStore(const std::string& xdb, const char* linkString, const char* binding);
// A value of the store, `missing` when the store or the value is not there.
std::string ReadStore(const std::string& xdb, const char* value, const char* missing);
std::string ReadBytes(const std::string& path);

// The picture of a window; the test fails when it cannot be made. Also written to the test
// build's artifacts as `name`.png for people to look at.
platform::ImageData Picture(const CWnd* window, const char* name);

}  // namespace relaysetuptest
