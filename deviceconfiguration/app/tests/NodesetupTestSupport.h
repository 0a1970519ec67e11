// Shared pieces of the device configurator's window tests: the private network namespace,
// entered before the program starts any thread, simadapter with one of the system's adapters
// ("X7", FalconUP) and a proxy service ("DX") on the namespace's loopback, and the program
// started on them, its first search waited for. Used on the test's main (UI) thread.
#pragma once

#include "deviceconfiguration/app/MainFrm.h"
#include "deviceconfiguration/app/NodesetupApp.h"
#include "deviceconfiguration/app/NodesetupDoc.h"
#include "platform/ui/UiServices.h"

#include "SimAdapterProcess.h"

#include <memory>
#include <string>
#include <vector>

namespace nodesetuptest {

inline constexpr const char* kOwnAdapterRow = "00-20-4A-00-00-01/X7/127.0.0.101/10001/KVQ-X7MOD-0001/UP";
inline constexpr const char* kProxyRow = "00-00-00-00-00-00/DX/127.0.0.110/9100";

// The process's private installation, made before the first program starts and kept until the
// process ends (the flashing library takes the installation's root once per process): its root,
// with the stand-in loader images in ctrl/firmwareloader.
const std::string& InstallationRoot();

// Empty when the namespace was entered, else why not (the tests are skipped with it).
const std::string& NamespaceRefusal();

// The application of the tests: its log is the test program's, routed to the debugger output for
// the whole program, where a platform::DebugOutputCapture sees its lines.
class CTestNodesetupApp : public CNodesetupApp {
protected:
    void NameLog() override {}
};

// The program on simadapter: started by Start, closed (window, then application) by the
// destructor.
class CRunningNodesetup {
public:
    CRunningNodesetup();
    ~CRunningNodesetup();
    CRunningNodesetup(const CRunningNodesetup&) = delete;
    CRunningNodesetup& operator=(const CRunningNodesetup&) = delete;

    // Starts simadapter (with `extraRows` beside the two above, then `extraArguments` as they
    // are) and the program; false when either failed.
    bool Start(const std::vector<std::string>& extraRows = {}, const std::vector<std::string>& extraArguments = {});
    // Pumps until the first search has listed its result (bounded).
    bool WaitForSearchEnd();
    // Pumps until the search has ended and its progress run too (bounded).
    bool WaitForIdle();

    CNodesetupApp& App() { return *m_App; }
    kvtest::SimAdapterProcess& Sim() { return *m_Sim; }
    CMainFrame& Frame() { return *m_App->GetMainFrame(); }
    CNodesetupDoc& Doc() { return *m_App->GetDocument(); }

private:
    std::unique_ptr<kvtest::SimAdapterProcess> m_Sim;
    std::unique_ptr<CTestNodesetupApp> m_App;
};

// The picture of a window; the test fails when it cannot be made. Also written to the test
// build's artifacts as `name`.png for people to look at.
platform::ImageData Picture(const CWnd* window, const char* name);

}  // namespace nodesetuptest
