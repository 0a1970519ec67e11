// CControlKeyEvents on its own: the control's key events run against a real menu table, module
// list and user functions, with a recording host, so that the next menu and what an event asks
// of the control (the diagnosis window, the end of the pre-balancing, the focus) are seen directly.
#include "vqapp/tarvos/ControlKeyEvents.h"

#include "PartsTestSupport.h"
#include "TarvosTestSupport.h"
#include "vqapp/tarvos/AccessLevel.h"
#include "vqapp/tarvos/MenuTable.h"
#include "vqapp/tarvos/SoftkeyBar.h"
#include "vqapp/tarvos/UserFunctions.h"
#include "vqapp/tarvos/modules/base/Module.h"
#include "vqapp/tarvos/modules/base/SystemConfiguration.h"
#include "vqdll/plantdata/MdbViews.h"
#include "vqlib/vqbas/ModuleType.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {
namespace control_key_events {

constexpr int kBalancerAt = 5;
constexpr int kPartnerAt = 6;

// Writes each call as text: "diagnosis", "end 5", "left focus" / "left keep", "level 2", and the
// model's request of the previous page as "return".
class RecordingHost final : public CControlKeyHost {
public:
    explicit RecordingHost(CControlModel& model)
    {
        model.previousPageRequested.Connect([this] { Add("return"); });
    }

    CWnd& DialogParent() override { return m_parent; }
    void AnnounceAccessLevel(int level) override { Add("level " + std::to_string(level)); }
    void ShowDiagnosis() override { Add("diagnosis"); }
    void SendPrebalancingEnd(int address) override { Add("end " + std::to_string(address)); }
    void ModulePageLeft(bool keepFocus) override { Add(keepFocus ? "left keep" : "left focus"); }

    std::vector<std::string> Take() { return std::exchange(m_calls, {}); }

private:
    void Add(std::string call) { m_calls.push_back(std::move(call)); }
    CWnd m_parent;
    std::vector<std::string> m_calls;
};

class ControlKeyEventsTest : public kvtest::TarvosTest {
protected:
    kvtest::CMachineDatabase m_database;  // the functions key asks it
    kvtest::CPartsAround m_around;
    CSystemConfiguration& modules = m_around.modules;
    CSoftkeyBar& softkeys = m_around.softkeys;
};

TEST_F(ControlKeyEventsTest, AnEventLeadsToItsMenuAndAsksTheControlOnlyOnTheRelease)
{
    auto* balancer = new CModule(kBalancerAt, ModuleType_ZUV, 0, "B");
    balancer->m_nPartnerAddress = kPartnerAt;
    modules.AddModule(balancer);
    RecordingHost host(m_around.model);
    CControlKeyEvents keys(host, m_around.model);

    struct Case {
        int event;
        bool selectBalancer;
        int menuAfter;  // -1: the menu before stays
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {9, false, kMenuManagement, {}},          // management
        {4406, false, kMenuMain, {"diagnosis"}},  // diagnosis log
        {4134, false, kMenuMain, {}},             // back
        {4097, false, -1, {}},                    // the current menu again
        {0x7777, false, -1, {}},                  // unknown: nothing
        {4104, false, -1, {}},                    // OK without a selected module: nothing
        // The end of the pre-balancing: the balancer and its partner are told, the focus stays
        // with the page's container; the module's keys come back.
        {kEndPrebalancingEvent, true, kMenuModule, {"end 5", "end 6", "return", "left keep"}},
        // OK of a module page: the focus comes back to the control.
        {4104, true, kMenuModule, {"return", "left focus"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        balancer->SetSelected(c.selectBalancer ? 1 : 0, 0);
        softkeys.SetCurrentMenu(kMenuAccess);
        keys.Process(0, c.event, 1);  // the press: nothing
        EXPECT_TRUE(host.Take().empty());
        EXPECT_EQ(softkeys.CurrentMenu(), kMenuAccess);
        keys.Process(0, c.event, 0);
        EXPECT_EQ(host.Take(), c.calls);
        EXPECT_EQ(softkeys.CurrentMenu(), c.menuAfter < 0 ? kMenuAccess : c.menuAfter);
    }
}

TEST_F(ControlKeyEventsTest, TheFunctionsKeyFollowsTheUserFunctionsAlsoWhereItIsShown)
{
    RecordingHost host(m_around.model);
    CControlKeyEvents keys(host, m_around.model);
    _MacroFN_ function{};
    std::strcpy(function.Language1, "Wash");

    struct Step {
        const char* what;
        int menu;  // current while the functions change
        bool stored;
        int shown;  // the code of key 1 shown afterwards
    };
    const Step steps[] = {
        {"a function on the main menu", kMenuMain, true, kFunctionsCode},
        {"none on the main menu", kMenuMain, false, kEmptySoftkey},
        {"a function elsewhere", kMenuManagement, true, -1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.stored)
            ASSERT_TRUE(MDB_AddFunction(0, &function));
        else
            ASSERT_TRUE(MDB_DeleteFunction(0));
        softkeys.SetCurrentMenu(step.menu);
        const int before = softkeys.Codes()[kFunctionsKey];
        keys.FunctionsChanged();
        EXPECT_EQ(softkeys.Menus().Code(kMenuMain, kFunctionsKey), step.stored ? kFunctionsCode : kEmptySoftkey);
        EXPECT_EQ(softkeys.Codes()[kFunctionsKey], step.shown < 0 ? before : step.shown);
        EXPECT_TRUE(host.Take().empty());
    }
    ASSERT_TRUE(MDB_DeleteFunction(0));
}

}  // namespace control_key_events
}  // namespace
