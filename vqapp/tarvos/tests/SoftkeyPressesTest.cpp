// CSoftkeyPresses on its own: what a press of each kind of key reaches, a module's key its module
// (which fills in its keys again) and the control's own key, through the model, CControlKeyEvents
// with its recording host; a key out of range or locked at the access level reaches nothing.
#include "vqapp/tarvos/SoftkeyPresses.h"

#include "PartsTestSupport.h"
#include "TarvosTestSupport.h"
#include "vqapp/tarvos/ControlKeyEvents.h"
#include "vqlib/vqbas/ModuleType.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {
namespace softkey_presses {

constexpr int kDiagnosisEvent = 4406;   // the control's own key that opens the diagnosis log
constexpr int kModuleEvent = 0x0ABC;    // an event of the module's own
constexpr int kExpertKey = 0x02000000;  // level bits above the access level in use

using Calls = std::vector<std::string>;

// Writes each call as text: "diagnosis", "level 2".
class RecordingKeyHost final : public CControlKeyHost {
public:
    explicit RecordingKeyHost(CWnd& window, Calls& calls) : m_window(window), m_calls(calls) {}
    CWnd& DialogParent() override { return m_window; }
    void AnnounceAccessLevel(int level) override { m_calls.push_back("level " + std::to_string(level)); }
    void ShowDiagnosis() override { m_calls.emplace_back("diagnosis"); }
    void SendPrebalancingEnd(int address) override { m_calls.push_back("end " + std::to_string(address)); }
    void ModulePageLeft(bool) override { m_calls.emplace_back("page left"); }

private:
    CWnd& m_window;
    Calls& m_calls;
};

// A module that writes its key events and its menu requests: "event 2748/0/0", "menu".
class RecordingModule final : public CModule {
public:
    explicit RecordingModule(Calls& calls) : CModule(5, ModuleType_ZUV, 0, "M"), m_calls(calls) {}
    void ProcessEvent(short execState, int event, short softkeyState) override
    {
        m_calls.push_back("event " + std::to_string(event) + "/" + std::to_string(execState) + "/" +
                          std::to_string(softkeyState));
    }
    void GetMenu(int*, CString*, CModule**) override { m_calls.emplace_back("menu"); }

private:
    Calls& m_calls;
};

class SoftkeyPressesTest : public kvtest::TarvosTest {
protected:
    kvtest::CContainerWindow m_window;
    kvtest::CPartsAround m_around;
    Calls m_calls;
    RecordingKeyHost m_keyHost{m_window, m_calls};
    CControlKeyEvents m_keyEvents{m_keyHost, m_around.model};
    RecordingModule m_module{m_calls};
    CSoftkeyPresses m_presses{m_around.model};
};

TEST_F(SoftkeyPressesTest, EachKeyReachesItsOwnerUnlessLockedOrOutOfRange)
{
    struct Case {
        const char* what;
        LONG key;
        int code;
        CModule* owner;
        SHORT softkeyState;
        SHORT result;
        Calls calls;
    };
    const Case cases[] = {
        {"out of range", 8, kDiagnosisEvent, nullptr, 0, 2, {}},
        {"negative", -1, kDiagnosisEvent, nullptr, 0, 2, {}},
        {"locked", 3, kExpertKey | kDiagnosisEvent, nullptr, 0, 1, {}},
        {"empty", 3, kEmptySoftkey, &m_module, 0, 0, {}},
        {"the control's own, released", 3, kDiagnosisEvent, nullptr, 0, 0, {"diagnosis"}},
        {"the control's own, pressed", 3, kDiagnosisEvent, nullptr, 1, 0, {}},
        {"the module's", 3, kModuleEvent, &m_module, 1, 0, {"event 2748/0/1", "menu"}},
    };
    m_around.access.SetLevel(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_around.softkeys.Codes()[3] = c.code;
        m_around.softkeys.Owners()[3] = c.owner;
        EXPECT_EQ(m_presses.Press(0, c.key, c.softkeyState), c.result);
        EXPECT_EQ(std::exchange(m_calls, {}), c.calls);
    }
    m_around.softkeys.Owners()[3] = nullptr;
}

}  // namespace softkey_presses
}  // namespace
