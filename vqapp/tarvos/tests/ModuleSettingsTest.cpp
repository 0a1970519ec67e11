// CModuleSettings on its own: the answers of the selected module's methods without a module, for
// an idle and a busy balancer and for a gauging module (busy or not), and what a gauging module's
// settings ask of the control through the gauging keys' recording host. Module objects without a
// device; no bus.
#include "vqapp/tarvos/ModuleSettings.h"

#include "PartsTestSupport.h"
#include "TarvosTestSupport.h"
#include "vqapp/tarvos/GagingKeys.h"
#include "vqapp/tarvos/TarvosCtrl.h"
#include "vqapp/tarvos/modules/ModuleGaging.h"
#include "vqlib/vqbas/ModuleType.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {
namespace module_settings {

constexpr int kBalancerAt = 5;
constexpr int kGagingAt = 9;
// Bit 15 of the state word, which alone turns the idle rows below into busy ones; 0x12345 leaves
// it clear.
constexpr int kBusy = 0x8000;

// Writes each call of the gauging keys as text: "timer 50", and the model's announcement of a
// module's changed keys, "keys 9".
class RecordingGagingHost final : public CGagingKeyHost {
public:
    explicit RecordingGagingHost(CControlModel& model)
    {
        // The handler captures this, so the host has to stay where it is, and the model must not
        // announce keys once the host is gone.
        model.moduleKeysChanged.Connect([this](CModule& module) { Add("keys " + std::to_string(module.m_nAddress)); });
    }
    void StartScreenTimer(UINT milliseconds) override { Add("timer " + std::to_string(milliseconds)); }
    // No row below expects this text or a "keys" one, so either call fails the row it happens in.
    void StopScreenTimer() override { Add("stop"); }
    // Hands over the record and leaves an empty one, so each row compares only its own calls.
    std::vector<std::string> Take() { return std::exchange(m_calls, {}); }

private:
    void Add(std::string call) { m_calls.push_back(std::move(call)); }
    std::vector<std::string> m_calls;
};

class ModuleSettingsTest : public kvtest::TarvosTest {
protected:
    ModuleSettingsTest()
    {
        m_around.modules.AddModule(m_balancer);
        m_around.modules.AddModule(m_gaging);
    }

    // Selects the module (or none) with the state word given.
    void Select(CModule* module, int stateWord)
    {
        // Both flags are cleared first, so at most one module is selected whatever the previous
        // row chose.
        m_balancer->m_bSelected = 0;
        m_gaging->m_bSelected = 0;
        // Without a module the state word is ignored. A module no longer selected keeps its last
        // one: the gauging module stays at 0x8000 after a busy row until it is selected again.
        if (module != nullptr) {
            module->m_bSelected = 1;
            module->m_nStateWord = stateWord;
        }
    }

    CWnd m_parent;  // the tiles' parent, without a window
    kvtest::CPartsAround m_around;
    CModule* m_balancer = new CModule(kBalancerAt, ModuleType_ZUV, 0, "M");
    CModuleGaging* m_gaging = new CModuleGaging(&m_parent, kGagingAt, "   G:09");
    RecordingGagingHost m_host{m_around.model};
    // Declared last because it is built from the model and the host; one object serves all rows of
    // a test.
    CModuleSettings m_settings{m_around.model, m_host};
};

// The methods that change something answer -2 without a selected module and -1 for a busy
// balancer. A busy gauging module still takes a new state but refuses changed settings. The codes
// differ for the other two methods: without a module GetModuleState answers 0 and ShowScreen 2.
// For the gauging module only the low 16 bits of the state word are reported, so 0x12345 is read
// as 0x2345.
TEST_F(ModuleSettingsTest, TheSelectedModulesAnswersAndTheGaugingSteps)
{
    using Call = std::function<LONG(CModuleSettings&)>;
    // The arguments show up in the results: an accepted state comes back as 3, an accepted set as
    // 2.
    const Call setState = [](CModuleSettings& s) { return s.SetModuleState(3); };
    const Call switchSet = [](CModuleSettings& s) { return s.SwitchToSet(2); };
    const Call save = [](CModuleSettings& s) { return s.SaveModuleSettings(1); };
    const Call change = [](CModuleSettings& s) { return s.ChangeModuleSettings(3, 2); };
    const Call getState = [](CModuleSettings& s) { return s.GetModuleState(); };
    const Call screen = [](CModuleSettings& s) { return static_cast<LONG>(s.ShowScreen(1)); };
    struct Case {
        const char* what;
        CModule* selected;
        int stateWord;
        // Refers to one of the callables above, which live longer than the table.
        const Call& call;
        LONG result;
        std::vector<std::string> calls;
    };
    // The balancer has no reported settings in either of its save rows, yet the busy one answers
    // -1 and not -4: being busy counts first.
    const Case cases[] = {
        {"state, none selected", nullptr, 0, setState, -2, {}},
        {"state, idle", m_balancer, 0, setState, 3, {}},
        {"state, busy", m_balancer, kBusy, setState, -1, {}},
        {"state, busy gauging", m_gaging, kBusy, setState, 3, {}},
        {"set, none selected", nullptr, 0, switchSet, -2, {}},
        {"set, idle", m_balancer, 0, switchSet, 2, {}},
        {"set, busy", m_balancer, kBusy, switchSet, -1, {}},
        {"save, none selected", nullptr, 0, save, -2, {}},
        {"save, busy", m_balancer, kBusy, save, -1, {}},
        {"save, no settings reported", m_balancer, 0, save, -4, {}},
        {"change, none selected", nullptr, 0, change, -2, {}},
        {"change, gauging", m_gaging, 0, change, 0, {"timer 50"}},
        {"change, busy gauging", m_gaging, kBusy, change, -1, {}},
        {"read state, none selected", nullptr, 0, getState, 0, {}},
        {"read state, balancer", m_balancer, 0x12345, getState, 0x12345, {}},
        {"read state, gauging", m_gaging, 0x12345, getState, 0x2345, {}},
        {"screen, none selected", nullptr, 0, screen, 2, {}},
        {"screen, balancer", m_balancer, 0, screen, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Select(c.selected, c.stateWord);
        EXPECT_EQ(c.call(m_settings), c.result);
        // Compared for refused calls too, which must not start the timer.
        EXPECT_EQ(m_host.Take(), c.calls);
    }
}

// The request comes through the model's signal and returns nothing, so the host's record alone
// tells whether the sequence ran. An idle gauging module starts the same 50 ms timer as
// ChangeModuleSettings does in the table above; without a selected module, or with a busy one, the
// request is dropped.
TEST_F(ModuleSettingsTest, TheModelsRequestOfAGaugingSequenceRunsOnTheSelectedGaugingModule)
{
    struct Case {
        const char* what;
        CModule* selected;
        int stateWord;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"none selected", nullptr, 0, {}},
        {"gauging", m_gaging, 0, {"timer 50"}},
        {"busy gauging", m_gaging, kBusy, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Select(c.selected, c.stateWord);
        // Reaches m_settings only through the model they share; the test makes no direct call to
        // it.
        m_around.model.gagingSequenceRequested(3);
        EXPECT_EQ(m_host.Take(), c.calls);
    }
}

}  // namespace module_settings
}  // namespace
