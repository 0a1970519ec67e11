// CFreeScreenEditor on its own, with a recording host: the observer and the module pages leave
// the left button to the default handling and ask nothing of the control; a rubber band on a free
// screen draws the control again; the context menu is shown over the control's window on the free
// screens only, its export greyed without an exportable view; the end of the selection draws the
// control again with its background.
#include "vqapp/tarvos/FreeScreenEditor.h"

#include "PartsTestSupport.h"
#include "TarvosTestSupport.h"
#include "platform/ui/Menu.h"
#include "platform/testing/ui/DialogAnswers.h"
#include "vqapp/tarvos/ControlWindowHost.h"
#include "vqapp/tarvos/TarvosContextMenu.h"
#include "vqapp/tarvos/ViewOutput.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {
namespace free_screen_editor {

// Writes each drawing and message as text: "invalidate", "invalidate erase", "message <text>".
class RecordingHost final : public CFreeScreenEditorHost {
public:
    explicit RecordingHost(CWnd& window) : m_window(window) {}

    CWnd& ControlWindow() override { return m_window; }
    void InvalidateControl(bool erase) override { m_calls.push_back(erase ? "invalidate erase" : "invalidate"); }
    void MessageToOperator(const char* text, const char*, UINT) override
    {
        m_calls.push_back(std::string("message ") + text);
    }
    std::vector<std::string> Take() { return std::exchange(m_calls, {}); }

private:
    CWnd& m_window;
    std::vector<std::string> m_calls;
};

constexpr int kFreeScreen = 7;
constexpr POINT kFreeSpot{200, 120};  // on no view

class FreeScreenEditorTest : public kvtest::TarvosTest {
protected:
    FreeScreenEditorTest()
    {
        m_around.views.CreateTracker();
        // Away from the screen's origin: client and screen coordinates differ.
        m_window.SetWindowPos(nullptr, 30, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }

    kvtest::CContainerWindow m_window;
    kvtest::CPartsAround m_around;
    RecordingHost m_host{m_window};
    CFreeScreenEditor m_editor{m_host, m_around.model};
};

TEST_F(FreeScreenEditorTest, TheObserverAndTheModulePagesLeaveTheButtonsAlone)
{
    struct Case {
        const char* what;
        int level;
        int page;
        bool leftTaken;  // false: the default handling takes the click
        std::vector<std::string> leftCalls;
        bool menuShown;
    };
    const Case cases[] = {
        {"observer on a free screen", 0, kFreeScreen, false, {}, true},
        {"operator on a free screen", 1, kFreeScreen, true, {"invalidate"}, true},
        {"page 100", 1, 100, false, {}, false},
        {"page 110", 1, 110, false, {}, false},
        {"page 120", 1, 120, false, {}, false},
        {"page 200", 1, 200, false, {}, false},
        {"page 299", 1, 299, false, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_around.access.SetLevel(c.level);
        m_around.pages.SetCurrentPage(c.page);
        // Without the button held the rubber band ends at once: a band over nothing.
        EXPECT_EQ(m_editor.OnLButtonDown(kFreeSpot), c.leftTaken);
        EXPECT_EQ(m_host.Take(), c.leftCalls);
        EXPECT_FALSE(m_around.views.IsActive());

        platform::ScopedTrackMenuAnswer menus(std::vector<UINT>{0u});
        m_editor.OnRButtonDown(kFreeSpot);
        EXPECT_EQ(menus.Requests().size(), c.menuShown ? 1u : 0u);
        EXPECT_TRUE(m_host.Take().empty()) << "the menu draws nothing of the control";
    }
}

TEST_F(FreeScreenEditorTest, TheContextMenuIsTheControlWindowsWithExportGreyedWithoutAView)
{
    m_around.access.SetLevel(1);
    m_around.pages.SetCurrentPage(kFreeScreen);
    UINT exportState = 0;
    platform::ScopedTrackMenuAnswer menus([&](const platform::TrackMenuRequest& request) -> UINT {
        exportState = ::GetMenuState(request.menu, kContextExportData, MF_BYCOMMAND);
        return 0;
    });
    m_editor.OnRButtonDown(kFreeSpot);
    ASSERT_EQ(menus.Requests().size(), 1u);
    const platform::TrackMenuRequest& shown = menus.Requests()[0];
    EXPECT_EQ(shown.owner, m_window.GetSafeHwnd());
    POINT screen = kFreeSpot;
    ::ClientToScreen(m_window.GetSafeHwnd(), &screen);
    EXPECT_EQ(shown.x, screen.x) << "at the click, in screen coordinates";
    EXPECT_EQ(shown.y, screen.y);
    EXPECT_NE(exportState & MF_GRAYED, 0u);
}

TEST_F(FreeScreenEditorTest, TheEndOfTheSelectionDrawsTheControlWithItsBackground)
{
    m_editor.EndSelection();
    EXPECT_EQ(m_host.Take(), std::vector<std::string>{"invalidate erase"});
    EXPECT_FALSE(m_around.views.IsActive());
}

}  // namespace free_screen_editor
}  // namespace
