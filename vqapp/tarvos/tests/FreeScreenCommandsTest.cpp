// CFreeScreenCommands on its own, with a recording host: the observer's commands ask nothing of
// the control, another level's reach the control's window, and "delete selected views" is the
// control's own deletion.
#include "vqapp/tarvos/FreeScreenCommands.h"

#include "PartsTestSupport.h"
#include "TarvosTestSupport.h"
#include "vqapp/tarvos/ControlWindowHost.h"
#include "vqapp/tarvos/FreeScreenEditor.h"
#include "vqapp/tarvos/ViewOutput.h"
#include "vqapp/tarvos/modules/base/Module.h"
#include "vqlib/vqbas/ModuleType.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {
namespace free_screen_commands {

// Writes each call as text: "window", "delete selected".
class RecordingHost final : public CFreeScreenCommandsHost {
public:
    explicit RecordingHost(CWnd& window) : m_window(window) {}

    // Recording happens at the moment the window is asked for, so an entry shows that a command
    // got as far as needing it, not what it then did with it.
    CWnd& ControlWindow() override
    {
        m_calls.push_back("window");
        return m_window;
    }
    void DeleteSelectedViews() override { m_calls.push_back("delete selected"); }
    // Hands over the calls and leaves the list empty, so each check sees only what happened since
    // the previous one.
    std::vector<std::string> Take() { return std::exchange(m_calls, {}); }

private:
    CWnd& m_window;
    std::vector<std::string> m_calls;
};

class FreeScreenCommandsTest : public kvtest::TarvosTest {
protected:
    // Runs after the members below are built, so the commands object exists before the module is
    // in the list.
    FreeScreenCommandsTest() { m_around.modules.AddModule(new CModule(5, ModuleType_ZUV, 0, "M")); }

    // Declaration order matters: the host keeps a reference to the window, and the commands are
    // built from the host and the model, so both must come first.
    kvtest::CContainerWindow m_window;
    kvtest::CPartsAround m_around;
    RecordingHost m_host{m_window};
    CFreeScreenCommands m_commands{m_host, m_around.model};
};

TEST_F(FreeScreenCommandsTest, TheObserversCommandsAskNothingOfTheControl)
{
    struct Case {
        const char* what;
        std::function<void(CFreeScreenCommands&)> command;
        std::vector<std::string> observer;  // at level 0
        std::vector<std::string> operatorLevel;
    };
    const Case cases[] = {
        {"align", [](CFreeScreenCommands& c) { c.OnAlignRaster(); }, {}, {"window"}},
        {"delete all", [](CFreeScreenCommands& c) { c.OnDeleteAllViews(); }, {}, {"window"}},
        {"delete selected",
         [](CFreeScreenCommands& c) { c.OnDeleteSelectedViews(); },
         {"delete selected"},
         {"delete selected"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The level outlives a loop pass: the case before ended at level 1, so it must be set back
        // here.
        m_around.access.SetLevel(0);
        c.command(m_commands);
        // Taking also clears the list; otherwise "delete selected" would appear twice in the level
        // 1 check.
        EXPECT_EQ(m_host.Take(), c.observer);
        m_around.access.SetLevel(1);
        c.command(m_commands);
        EXPECT_EQ(m_host.Take(), c.operatorLevel);
    }
}

}  // namespace free_screen_commands
}  // namespace
