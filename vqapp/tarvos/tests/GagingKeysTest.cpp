// CGagingKeys on its own: a gauging module object (no device behind it) and a recording host,
// so that what each ChangeModuleSettings parameter asks of the control is seen directly: the
// screen key's timer, the keys filled in again, nothing on a module's own page.
#include "vqapp/tarvos/GagingKeys.h"

#include "PartsTestSupport.h"
#include "TarvosTestSupport.h"
#include "vqapp/tarvos/SoftkeyBar.h"
#include "vqapp/tarvos/TarvosCtrl.h"
#include "vqapp/tarvos/modules/ModuleGaging.h"
#include "vqapp/tarvos/modules/base/SystemConfiguration.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {
namespace gaging_keys {

constexpr int kGagingAt = 9;

// Writes each call as text: "timer 50", "stop", and the model's announcement of a module's
// changed keys, "keys 9".
class RecordingHost final : public CGagingKeyHost {
public:
    explicit RecordingHost(CControlModel& model)
    {
        model.moduleKeysChanged.Connect([this](CModule& module) { Add("keys " + std::to_string(module.m_nAddress)); });
    }
    void StartScreenTimer(UINT milliseconds) override { Add("timer " + std::to_string(milliseconds)); }
    void StopScreenTimer() override { Add("stop"); }

    std::vector<std::string> Take() { return std::exchange(m_calls, {}); }

private:
    void Add(std::string call) { m_calls.push_back(std::move(call)); }
    std::vector<std::string> m_calls;
};

class GagingKeysTest : public kvtest::TarvosTest {
protected:
    CWnd m_parent;  // the tiles' parent, without a window
    kvtest::CPartsAround m_around;
};

TEST_F(GagingKeysTest, EachParameterAsksTheControlForItsOwnStep)
{
    auto* gaging = new CModuleGaging(&m_parent, kGagingAt, "   G:09");
    m_around.modules.AddModule(gaging);
    RecordingHost host(m_around.model);
    CGagingKeys keys(host, m_around.model);

    struct Case {
        int page;
        LONG parameter;
        LONG value;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {1, 1, 0, {}},                           // the state telegram only
        {1, 3, 2, {"timer 50"}},                 // screen key 2, later
        {1, 3, 5, {}},                           // no such screen
        {1, 4, 0, {"keys 9"}},                   // value adjustment ended
        {1, 5, 1, {"keys 9"}},                   // zero adjustment started
        {110, 4, 1, {}},                         // not on a module's page
        {110, 5, 0, {}},         {1, 9, 1, {}},  // no gauging parameter
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.parameter) + "/" + std::to_string(c.value) + " on " + std::to_string(c.page));
        m_around.pages.SetCurrentPage(c.page);
        keys.Change(*gaging, c.parameter, c.value);
        EXPECT_EQ(host.Take(), c.calls);
    }
    keys.OnScreenTimer();
    EXPECT_EQ(host.Take(), std::vector<std::string>{"stop"});
}

}  // namespace gaging_keys
}  // namespace
