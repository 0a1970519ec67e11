// Enters the private network namespace and routes the adapter library's log to a capture before
// the first test of the program.
#include "AdapterTestSupport.h"

#include "vqlib/vqbas/testing/LogCaptureRoot.h"

namespace adaptertest {

namespace {

std::string g_AdapterNamespaceRefusal = "not entered yet";
platform::DebugOutputCapture* g_AdapterLogCapture = nullptr;

class CAdapterEnvironment final : public ::testing::Environment {
public:
    void SetUp() override
    {
        g_AdapterNamespaceRefusal = kvtest::EnterPrivateNetwork();
        g_AdapterLogCapture = new platform::DebugOutputCapture();  // lives as long as the program
        kvtest::RouteLogToDebugOutput(Lantronix::g_pLogLantronixHandler);
    }
};

[[maybe_unused]] ::testing::Environment* const g_AdapterEnvironment =
    ::testing::AddGlobalTestEnvironment(new CAdapterEnvironment());

}  // namespace

const std::string& NamespaceRefusal()
{
    return g_AdapterNamespaceRefusal;
}

bool LogContains(const std::string& text)
{
    if (g_AdapterLogCapture == nullptr)
        return false;
    for (const auto& line : g_AdapterLogCapture->Texts()) {
        if (line.find(text) != std::string::npos)
            return true;
    }
    return false;
}

}  // namespace adaptertest
