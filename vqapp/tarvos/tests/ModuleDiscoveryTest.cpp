// CModuleDiscovery on its own, with a recording host: what a module's state telegram asks of the
// control (a master object made in the host's window, a module announced once its settings are
// known, its /startpage page) and what it leaves alone.
#include "vqapp/tarvos/ModuleDiscovery.h"

#include "PartsTestSupport.h"
#include "TarvosTestSupport.h"
#include "vqapp/tarvos/modules/base/Module.h"
#include "vqdll/devlink/delivery/TelegramCommands.h"
#include "vqlib/vqbas/ModuleType.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {
namespace module_discovery {

constexpr int kBalancerAt = 5;
constexpr int kStartAt = 6;
constexpr int kMasterAt = 120;
constexpr int kBalancerDevice = 3;

// Writes each call as text: "changed", "detected 5 type 3", and the model's request of a page as
// "start page 4 at 6 level 1".
class RecordingHost final : public CModuleDiscoveryHost {
public:
    RecordingHost(CWnd& parent, CControlModel& model) : m_parent(parent)
    {
        model.pageRequested.Connect([this](int page, int address, int securityLevel) {
            Add("start page " + std::to_string(page) + " at " + std::to_string(address) + " level " +
                std::to_string(securityLevel));
        });
    }

    CWnd* ModuleParent() override { return &m_parent; }
    void ModulesChanged() override { Add("changed"); }
    void NewModuleDetected(SHORT address, SHORT deviceType) override
    {
        Add("detected " + std::to_string(address) + " type " + std::to_string(deviceType));
    }
    std::vector<std::string> Take() { return std::exchange(m_calls, {}); }

private:
    void Add(std::string call) { m_calls.push_back(std::move(call)); }
    CWnd& m_parent;
    std::vector<std::string> m_calls;
};

class ModuleDiscoveryTest : public kvtest::TarvosTest {
protected:
    ModuleDiscoveryTest()
    {
        for (int address : {kBalancerAt, kStartAt})
            m_around.modules.AddModule(new CModule(address, ModuleType_ZUV, kBalancerDevice, "M"));
    }

    // The keep-alive state telegram of `sender` as the control window's message carries it (a
    // slot index no slot has).
    LRESULT StateTelegramOf(int sender)
    {
        BYTE message[] = {0xFF, 0xFF, 0, ModuleTelegram::kKeepAlive, static_cast<BYTE>(sender), 0, 0};
        return m_discovery.OnModuleState(reinterpret_cast<WPARAM>(message), static_cast<LPARAM>(sizeof message));
    }
    CModule& Module(int address) { return *m_around.modules.FindModule(address); }

    kvtest::CContainerWindow m_window;
    kvtest::CPartsAround m_around;
    RecordingHost m_host{m_window, m_around.model};
    CModuleDiscovery m_discovery{m_host, m_around.model};
};

TEST_F(ModuleDiscoveryTest, AModuleIsAnnouncedOnceItsSettingsAreKnownAndOnlyOnce)
{
    m_around.detector.SetStartPage(kStartAt, 4);
    const std::string level = std::to_string(m_around.access.Level());
    struct Step {
        const char* what;
        int sender;
        int knownSetting;  // -1: the settings stay unknown
        std::vector<std::string> calls;
    };
    const Step steps[] = {
        {"settings unknown", kBalancerAt, -1, {}},
        {"settings known", kBalancerAt, 1, {"detected 5 type 3"}},
        {"announced already", kBalancerAt, 1, {}},
        {"with its start page", kStartAt, 1, {"detected 6 type 3", "start page 4 at 6 level " + level}},
        {"the start page shown once", kStartAt, 1, {}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.knownSetting >= 0)
            Module(step.sender).SetSetting(0, static_cast<BYTE>(step.knownSetting));
        EXPECT_EQ(StateTelegramOf(step.sender), 1);
        EXPECT_EQ(m_host.Take(), step.calls);
    }
}

TEST_F(ModuleDiscoveryTest, AnotherMasterGetsAnObjectInTheHostsWindow)
{
    EXPECT_EQ(StateTelegramOf(kMasterAt), 1);
    EXPECT_EQ(m_host.Take(), std::vector<std::string>{"changed"});
    CModule* const master = m_around.modules.FindModule(kMasterAt);
    ASSERT_NE(master, nullptr);
    EXPECT_EQ(master->GetParent(), &m_window);

    EXPECT_EQ(StateTelegramOf(kMasterAt), 1);
    EXPECT_TRUE(m_host.Take().empty()) << "known already, its settings unknown";
    EXPECT_EQ(m_around.modules.GetModuleCount(), 3);
}

}  // namespace module_discovery
}  // namespace
