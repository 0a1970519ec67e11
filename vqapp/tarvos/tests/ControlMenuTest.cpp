// CControlMenu and CSoftkeyRequests on their own: the keys shown at the access level through
// recording events, and what modules and pages ask of the keys, against a real menu table and
// module list.
#include "vqapp/tarvos/ControlMenu.h"

#include "PartsTestSupport.h"
#include "TarvosTestSupport.h"
#include "vqapp/tarvos/AccessLevel.h"
#include "vqapp/tarvos/ControlKeyEvents.h"
#include "vqapp/tarvos/MenuTable.h"
#include "vqapp/tarvos/SoftkeyRequests.h"
#include "vqapp/tarvos/UserFunctions.h"
#include "vqapp/tarvos/modules/base/Module.h"
#include "vqapp/tarvos/modules/base/SystemConfiguration.h"
#include "vqlib/vqbas/ModuleType.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {
namespace control_menu {

constexpr int kModuleAt = 5;

// Writes each event as text: "reset", "key <id> <caption> <enable>", "update".
class RecordingEvents final : public CSoftkeyEvents {
public:
    void ResetSoftkeyList() override { m_events.emplace_back("reset"); }
    void AddSoftkey(const char* keyId, const char* caption, const char* /*iconName*/, LONG /*position*/,
                    SHORT /*visible*/, SHORT enable, LONG /*eventId*/) override
    {
        m_events.push_back(std::string("key ") + keyId + " " + caption + " " + std::to_string(enable));
    }
    void UpdateSoftkeyList() override { m_events.emplace_back("update"); }
    std::vector<std::string> Take() { return std::exchange(m_events, {}); }

private:
    std::vector<std::string> m_events;
};

// The host the key events need; nothing of it is asked here.
class QuietHost final : public CControlKeyHost {
public:
    CWnd& DialogParent() override { return m_parent; }
    void AnnounceAccessLevel(int) override {}
    void ShowDiagnosis() override {}
    void SendPrebalancingEnd(int) override {}
    void ModulePageLeft(bool) override {}

private:
    CWnd m_parent;
};

class ControlMenuTest : public kvtest::TarvosTest {
protected:
    ControlMenuTest()
    {
        m_model.BuildMenus();
        m_module = new CModule(kModuleAt, ModuleType_ZUV, 0, "M");
        m_modules.AddModule(m_module);
    }

    kvtest::CTextIdCaptions m_captions;
    RecordingEvents m_events;
    CControlModel m_model{m_captions, m_events};
    CSystemConfiguration& m_modules = m_model.Modules();
    CModule* m_module = nullptr;
    CSoftkeyBar& m_softkeys = m_model.Softkeys();
    CAccessLevel& m_access = m_model.Access();
    CControlMenu& m_menu = m_model.Menu();
    QuietHost m_host;
    CControlKeyEvents m_keys{m_host, m_model};
    CSoftkeyRequests m_requests{m_model};
};

TEST_F(ControlMenuTest, ShowsAChangedMenuOnceAndAnUnchangedOneOnlyWithForce)
{
    m_menu.SetCurrent(kMenuManagement);
    EXPECT_EQ(m_softkeys.CurrentMenu(), kMenuManagement);
    m_menu.Show(0);
    const std::vector<std::string> first = m_events.Take();
    ASSERT_GE(first.size(), 2u);
    EXPECT_EQ(first.front(), "reset");
    EXPECT_EQ(first.back(), "update");
    m_menu.Show(0);
    EXPECT_TRUE(m_events.Take().empty()) << "the keys did not change";
    m_menu.Show(1);
    EXPECT_EQ(m_events.Take(), first);
}

TEST_F(ControlMenuTest, AKeyIsLockedBelowItsLevelAndOutsideTheBar)
{
    m_menu.SetCurrent(kMenuManagement);
    struct Case {
        int level;
        int key;
        int locked;
    };
    const Case cases[] = {
        {kAccessAdministrator, 8, 2},
        {kAccessAdministrator, -1, 2},
    };
    for (const Case& c : cases) {
        m_access.SetLevel(c.level);
        EXPECT_EQ(m_menu.IsLocked(c.key), c.locked) << c.key;
    }
    // A higher level locks no key a lower one unlocks; the operator cannot set up functions
    // (key 1), the administrator can.
    int lockedBefore = kMenuKeyCount + 1;
    for (int level : {0, kAccessOperator, kAccessAdministrator}) {
        m_access.SetLevel(level);
        int locked = 0;
        for (int key = 0; key < kMenuKeyCount; ++key)
            locked += m_menu.IsLocked(key);
        EXPECT_LE(locked, lockedBefore) << level;
        EXPECT_EQ(m_menu.IsLocked(1), level == kAccessAdministrator ? 0 : 1) << level;
        lockedBefore = locked;
    }
}

TEST_F(ControlMenuTest, ResetDeselectsTheModuleAndShowsTheMainMenu)
{
    m_module->SetSelected(1, 0);
    m_menu.SetCurrent(kMenuModule);
    m_menu.Reset(m_modules);
    EXPECT_EQ(m_modules.GetSelectedModule(), nullptr);
    EXPECT_EQ(m_softkeys.CurrentMenu(), kMenuMain);
    EXPECT_FALSE(m_events.Take().empty());
}

TEST_F(ControlMenuTest, RequestsOfModulesAndPagesAnswerAsTheWindowMessagesDo)
{
    // Without a selected module nothing changes; the answers stay the messages' answers.
    m_menu.Show(1);
    m_events.Take();
    EXPECT_EQ(m_requests.OnEnableButtons(1, 2), 0);
    EXPECT_EQ(m_requests.OnEnableButtonsEx(1, 2), 0);
    EXPECT_EQ(m_requests.OnSetPrebalMenu(1, 110), 1);
    EXPECT_EQ(m_requests.OnSetGagingMenu(3), 1);
    EXPECT_EQ(m_requests.OnSetQ5Menu(0, 5), 0);
    EXPECT_TRUE(m_events.Take().empty());

    // A module no longer in the list is not asked.
    CModule gone(kModuleAt + 1, ModuleType_ZUV, 0, "G");
    EXPECT_EQ(m_requests.OnModuleChanged(&gone), 0);
    EXPECT_TRUE(m_events.Take().empty());

    // The end of a pre-balancing run leads to the module's menu and shows the keys.
    m_module->SetSelected(1, 0);
    m_menu.SetCurrent(kMenuPrebalancing);
    EXPECT_EQ(m_requests.OnPrebalTerminate(), 1);
    EXPECT_EQ(m_softkeys.CurrentMenu(), kMenuModule);
    EXPECT_FALSE(m_events.Take().empty());
}

}  // namespace control_menu
}  // namespace
