// Routes the manager's log to a capture before the first test of the program, so that a test
// can read what the manager logged of its changes.
#include "ManagerLogCapture.h"

#include "tools/manager/ManagerLog.h"
#include "vqlib/vqbas/testing/LogCaptureRoot.h"

namespace managertest {

namespace {

platform::DebugOutputCapture* g_ManagerLogCapture = nullptr;

class CManagerLogEnvironment final : public ::testing::Environment {
public:
    void SetUp() override
    {
        g_ManagerLogCapture = new platform::DebugOutputCapture();  // lives as long as the program
        kvtest::RouteLogToDebugOutput(Manager::g_pLogManager);
    }
};

[[maybe_unused]] ::testing::Environment* const g_ManagerLogEnvironment =
    ::testing::AddGlobalTestEnvironment(new CManagerLogEnvironment());

}  // namespace

platform::DebugOutputCapture& ManagerLog()
{
    return *g_ManagerLogCapture;
}

}  // namespace managertest
