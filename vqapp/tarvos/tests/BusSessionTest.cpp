// CBusSession on its own, with a recording host: which connection reports reach the container
// (the first connection once, every loss) and the keep-alive timer started on the host's window,
// and the warning about a module at the PC's own bus address, once per enabling.
#include "vqapp/tarvos/BusSession.h"

#include "PartsTestSupport.h"
#include "TarvosTestSupport.h"
#include "vqapp/tarvos/modules/base/Module.h"
#include "vqdll/devlink/Devlink.h"
#include "vqlib/vqbas/ModuleType.h"
#include "platform/testing/MessageBoxAnswer.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {
namespace bus_session {

// Writes each event as text: "state 1".
class RecordingHost final : public CBusSessionHost {
public:
    explicit RecordingHost(CWnd& window) : m_window(window) {}

    CWnd& ControlWindow() override { return m_window; }
    void ActiveXState(SHORT state) override { m_calls.push_back("state " + std::to_string(state)); }
    std::vector<std::string> Take() { return std::exchange(m_calls, {}); }

private:
    CWnd& m_window;
    std::vector<std::string> m_calls;
};

class BusSessionTest : public kvtest::TarvosTest {
protected:
    kvtest::CContainerWindow m_window;
    kvtest::CPartsAround m_around;
    RecordingHost m_host{m_window};
    CBusSession m_session{m_host, m_around.hosts, m_around.model};
};

TEST_F(BusSessionTest, TheFirstConnectionAndEveryLossReachTheContainer)
{
    struct Step {
        const char* what;
        WPARAM report;
        std::vector<std::string> calls;
    };
    const Step steps[] = {
        {"connected", CBusSession::kReportConnected, {"state 1"}},
        {"the second channel", CBusSession::kReportConnected, {}},
        {"no report of the library", 7, {}},
        {"terminated", CBusSession::kReportTerminated, {"state 0"}},
        {"refused", CBusSession::kReportRefused, {"state 0"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        EXPECT_EQ(m_session.OnConnect(step.report), 1);
        EXPECT_EQ(m_host.Take(), step.calls);
    }
}

TEST_F(BusSessionTest, AModuleAtThePcsOwnAddressIsWarnedAboutOncePerEnabling)
{
    const int own = GetTransmitAddress() & 0xFF;
    platform::ScopedMessageBoxAnswer boxes;
    EXPECT_EQ(m_session.OnAddressConflict(), 1);
    EXPECT_EQ(boxes.Count(), 0u) << "no module there";

    m_around.modules.AddModule(new CModule(own, ModuleType_ZUV, 0, "M"));
    EXPECT_EQ(m_session.OnAddressConflict(), 1);
    EXPECT_EQ(m_session.OnAddressConflict(), 1);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].owner, m_window.GetSafeHwnd());

    m_session.Begin();
    EXPECT_EQ(m_session.OnAddressConflict(), 1);
    EXPECT_EQ(boxes.Count(), 2u) << "a new enabling";
    EXPECT_TRUE(m_host.Take().empty());
}

}  // namespace bus_session
}  // namespace
