// The shared installation of the control's tests and the routing of its log lines.
#include "TarvosTestSupport.h"

#include "platform/core/Registry.h"
#include "vqapp/tarvos/TarvosLog.h"
#include "vqlib/vqbas/defaultdb/DefaultDatabases.h"
#include "vqlib/vqbas/testing/LogCaptureRoot.h"

namespace kvtest {

namespace {

OdbcTestInstallation* g_installation = nullptr;

class TarvosEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // The log control takes its root first; the installation below is the one every later
        // library of the process finds through KORVEL_ROOT_DIR.
        RouteLogToDebugOutput(g_pLogTarvos);
        g_installation = new OdbcTestInstallation();
        CString error;
        ASSERT_TRUE(EnsureDefaultDatabases(&error)) << error.GetString();
    }
    void TearDown() override
    {
        delete g_installation;
        g_installation = nullptr;
    }
};

[[maybe_unused]] ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new TarvosEnvironment);

}  // namespace

OdbcTestInstallation& SharedInstallation()
{
    return *g_installation;
}

void TarvosTest::SetUp()
{
    ASSERT_NE(g_installation, nullptr);
    platform::SetRegistryFile(m_dir / "registry.reg");
}

void TarvosTest::TearDown()
{
    platform::SetRegistryFile("");
}

size_t TarvosTest::CountLogged(std::string_view part) const
{
    size_t count = 0;
    for (const std::string& text : m_log.Texts())
        count += text.find(part) != std::string::npos ? 1 : 0;
    return count;
}

}  // namespace kvtest
