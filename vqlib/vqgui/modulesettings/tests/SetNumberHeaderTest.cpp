// The set-number header on a real up-down: a step moves within the module's set numbers and
// wraps round past either end; before the range is known it spans sets 1 to 31 at 1; the box
// shows the number as " %d".
#include "platform/testing/ui/UiTestKit.h"
#include "platform/ui/RangeCtrls.h"
#include "platform/ui/Static.h"
#include "platform/ui/Wnd.h"
#include "vqlib/vqgui/modulesettings/SetNumberHeader.h"

#include <gtest/gtest.h>

namespace {

[[maybe_unused]] const bool g_setNumberApplication = kvtest::ui::UseApplication("vqgui_modulesettings_tests");

class SetNumberWindow : public CWnd {
public:
    ~SetNumberWindow() override
    {
        if (::IsWindow(m_hWnd))
            DestroyWindow();
    }
    bool Open()
    {
        const LPCTSTR className = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW, ::LoadCursor(nullptr, IDC_ARROW));
        return CreateEx(0, className, "Set number", WS_POPUP | WS_VISIBLE, 0, 0, 300, 60, nullptr, nullptr) &&
               box.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 40, 20), this, 2001) &&
               spin.Create(WS_CHILD | WS_VISIBLE | UDS_ALIGNRIGHT, CRect(40, 0, 55, 20), this, 2002);
    }
    CStatic box;
    CSpinButtonCtrl spin;
};

TEST(SetNumberHeader, AStepWrapsRoundWithinTheModulesSetNumbers)
{
    SetNumberWindow window;
    ASSERT_TRUE(window.Open());
    ModuleSettings::InitSetNumberSpin(window.spin);
    int lower = 0;
    int upper = 0;
    window.spin.GetRange32(lower, upper);
    EXPECT_EQ(lower, 1);
    EXPECT_EQ(upper, 31);
    EXPECT_EQ(window.spin.GetPos32(), 1);

    window.spin.SetRange32(2, 9);
    const struct {
        int pos;
        int delta;
        int number;
    } cases[] = {{5, 1, 6}, {5, -1, 4}, {9, 1, 2}, {2, -1, 9}, {9, 0, 9}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pos * 10 + c.delta);
        NMUPDOWN step{};
        step.iPos = c.pos;
        step.iDelta = c.delta;
        EXPECT_EQ(ModuleSettings::StepSetNumber(window.spin, step), c.number);
    }

    ModuleSettings::ShowSetNumber(window.box, 7);
    CString text;
    window.box.GetWindowText(text);
    EXPECT_STREQ(static_cast<LPCTSTR>(text), " 7");
}

}  // namespace
