// The environment of the program's tests: the one QApplication, the program's log lines on the
// debugger output, and one installation (default databases) that the language library and the
// control find through KORVEL_ROOT_DIR.
#include "platform/testing/ui/UiTestKit.h"
#include "vqapp/cockpit/CockpitLog.h"
#include "vqlib/vqbas/defaultdb/DefaultDatabases.h"
#include "vqlib/vqbas/testing/LogCaptureRoot.h"
#include "vqlib/vqbas/testing/OdbcTestInstall.h"

#include <gtest/gtest.h>

namespace {

[[maybe_unused]] const bool g_application = kvtest::ui::UseApplication("cockpit_tests");

class CockpitEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        kvtest::RouteLogToDebugOutput(g_pLogCockpit);
        m_installation = new kvtest::OdbcTestInstallation();
        CString error;
        ASSERT_TRUE(EnsureDefaultDatabases(&error)) << error.GetString();
    }
    void TearDown() override
    {
        delete m_installation;
        m_installation = nullptr;
    }

private:
    kvtest::OdbcTestInstallation* m_installation = nullptr;
};

[[maybe_unused]] ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new CockpitEnvironment);

}  // namespace
