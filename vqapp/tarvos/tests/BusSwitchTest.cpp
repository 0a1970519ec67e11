// CBusSwitch on its own, with a recording host (also the session's): a control that did not start
// is not switched; a channel that does not open reports no connection at once, the NC's access
// level is let go and the window is painted again when there is one; switching off ends the
// enabling. No bus.
#include "vqapp/tarvos/BusSwitch.h"

#include "BusTestSupport.h"
#include "PartsTestSupport.h"
#include "TarvosTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {
namespace bus_switch {

// Writes each call as text: "redraw", "state 0".
class RecordingHost final : public CBusSwitchHost, public CBusSessionHost {
public:
    explicit RecordingHost(CWnd& window) : m_window(window) {}

    HWND ControlHandle() const override { return withWindow ? m_window.GetSafeHwnd() : nullptr; }
    bool StartupFailed() const override { return startupFailed; }
    void Redraw() override { m_calls.emplace_back("redraw"); }
    CWnd& ControlWindow() override { return m_window; }
    void ActiveXState(SHORT state) override { m_calls.push_back("state " + std::to_string(state)); }
    std::vector<std::string> Take() { return std::exchange(m_calls, {}); }

    bool startupFailed = false;
    bool withWindow = true;

private:
    CWnd& m_window;
    std::vector<std::string> m_calls;
};

class BusSwitchTest : public kvtest::TarvosTest {
protected:
    kvtest::CContainerWindow m_window;
    kvtest::CPartsAround m_around;
    RecordingHost m_host{m_window};
    CBusSwitch m_switch{m_host, m_host, m_around.hosts, m_around.model};
};

TEST_F(BusSwitchTest, EnablingAsksTheControlForTheStateAndAPaintUnlessItDidNotStart)
{
    // An empty host name: the channel does not open.
    ASSERT_EQ(m_switch.SelectMedium(kvtest::kBusPc, 1, "", "4001"), 0);
    ASSERT_EQ(m_switch.SelectMedium2(-1, "", ""), 0);
    struct Step {
        const char* what;
        bool startupFailed;
        bool withWindow;
        SHORT enable;
        LONG result;
        std::vector<std::string> calls;
        int lastEnable;
    };
    const Step steps[] = {
        {"not started", true, true, 1, 1, {}, 0},
        {"on, no channel", false, true, 1, 0, {"state 0", "redraw"}, 1},
        {"off", false, true, 0, 0, {}, 0},
        {"on without a window", false, false, 1, 0, {"state 0"}, 1},
        {"off when not started", true, true, 0, 1, {}, 1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        m_host.startupFailed = step.startupFailed;
        m_host.withWindow = step.withWindow;
        m_around.access.SetFollowsNc(true);
        EXPECT_EQ(m_switch.Enable(step.enable), step.result);
        EXPECT_EQ(m_host.Take(), step.calls);
        EXPECT_EQ(m_around.connection.LastEnable(), step.lastEnable);
        EXPECT_EQ(m_around.access.FollowsNc(), step.startupFailed) << "the NC's level let go";
    }
}

}  // namespace bus_switch
}  // namespace
