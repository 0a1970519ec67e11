// The environment of the program's tests: a private network namespace, the one QApplication, the program's log lines on the
// debugger output, one installation (default databases) that the language library and the
// control find through KORVEL_ROOT_DIR, and a line of this process for COM1, the program's
// serial port when its settings name no other.
#include "CockpitProcess.h"
#include "platform/core/SerialPort.h"
#include "platform/testing/NetNamespace.h"
#include "platform/testing/PtyPair.h"
#include "platform/testing/ui/UiTestKit.h"
#include "vqapp/cockpit/CockpitLog.h"
#include "vqlib/vqbas/defaultdb/DefaultDatabases.h"
#include "vqlib/vqbas/testing/LogCaptureRoot.h"
#include "vqlib/vqbas/testing/OdbcTestInstall.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

std::string g_networkRefusal = "not entered yet";

// The communication pages search for adapters with broadcasts on every local network, so the
// whole program runs in a network namespace of its own (loopback only), entered before the
// application's environment starts Qt's threads (a user namespace wants a single thread).
class CockpitNetworkEnvironment : public ::testing::Environment {
public:
    void SetUp() override { g_networkRefusal = kvtest::EnterPrivateNetwork(); }
};

// Registered before the application's environment: environments are set up in this order.
[[maybe_unused]] ::testing::Environment* const g_network =
    ::testing::AddGlobalTestEnvironment(new CockpitNetworkEnvironment);

[[maybe_unused]] const bool g_application = kvtest::ui::UseApplication("cockpit_tests");

class CockpitEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        kvtest::RouteLogToDebugOutput(g_pLogCockpit);
        m_installation = new kvtest::OdbcTestInstallation();
        CString error;
        ASSERT_TRUE(EnsureDefaultDatabases(&error)) << error.GetString();
        // Settings without a communication section connect the control over COM1, which it
        // opens exclusively. The machine's port would make the tests depend on the machine:
        // absent, not ours to open, or held by another program (another test run), it fails the
        // connection, which the program logs as an error and the control answers with its
        // diagnosis window in the middle of a test.
        m_line = std::make_unique<kvtest::CPtyPair>();
        ASSERT_TRUE(m_line->IsOpen());
        platform::SetComPortDevice(1, m_line->SlavePath());
    }
    void TearDown() override
    {
        platform::SetComPortDevice(1, "");
        m_line.reset();
        delete m_installation;
        m_installation = nullptr;
    }

private:
    kvtest::OdbcTestInstallation* m_installation = nullptr;
    std::unique_ptr<kvtest::CPtyPair> m_line;
};

[[maybe_unused]] ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new CockpitEnvironment);

}  // namespace

const std::string& kvtest::cockpit::NetworkRefusal()
{
    return g_networkRefusal;
}
