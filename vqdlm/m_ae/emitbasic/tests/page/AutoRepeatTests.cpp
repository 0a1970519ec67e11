// Holding a spin of the main grid: the steps of the repeat ticks (the seventeenth lands on a last
// digit of 9 going up and 1 going down, from then on the step is 10) and the stop when the
// control-center window is not in the foreground. The ticks are delivered one by one.
#include "PageFixture.h"

#include "vqdlm/testing/ForegroundCockpit.h"

#include <cstdlib>

namespace aepage {
namespace {

class AutoRepeat : public PageFixture {
protected:
    // Opens the page on the stored set 1 whose AE_LIMIT2 (row 11) is `value`.
    void OpenWith(BYTE value)
    {
        simmodule::OspreyState state = simmodule::CSimOsprey::InitialState();
        state.sets[1][9] = value;
        osprey->SetState(state);
        Open(kAdministrator);
        page->GetTabCtrl().SetCurSel(1);
        page->OnTabChange();
        ASSERT_EQ(page->GetViewIndex(), 1);
    }
    int Shown() { return std::atoi(page->GetMainGrid().GetItemText(kRow, 1).GetString()); }
    void Tick() { page->SendMessage(WM_TIMER, CAEModuleCtl::kRepeatTimer, 0); }

    static constexpr int kRow = 11;
    pagetest::CForegroundCockpit cockpit;  // in front while the test runs
};

TEST_F(AutoRepeat, SeventeenthRepeatLandsOnNineGoingUp)
{
    OpenWith(0);
    page->SendMessage(WM_SPINUP, kRow, reinterpret_cast<LPARAM>(&page->GetMainGrid()));
    EXPECT_EQ(Shown(), 1) << "one step at the press";
    for (int tick = 1; tick <= 16; ++tick)
        Tick();
    EXPECT_EQ(Shown(), 17);
    Tick();
    EXPECT_EQ(Shown(), 19);
    Tick();
    EXPECT_EQ(Shown(), 29);
    page->SendMessage(WM_SPINRELEASE, 0, 0);
    Tick();
    EXPECT_EQ(Shown(), 29);
}

TEST_F(AutoRepeat, SeventeenthRepeatFromZeroStepsNineDown)
{
    OpenWith(57);
    page->SendMessage(WM_SPINDOWN, kRow, reinterpret_cast<LPARAM>(&page->GetMainGrid()));
    for (int tick = 1; tick <= 16; ++tick)
        Tick();
    ASSERT_EQ(Shown(), 40);
    Tick();
    EXPECT_EQ(Shown(), 31) << "a step of 9, never a negative one";
    EXPECT_EQ(page->GetRepeatStep(), 10);
    Tick();
    EXPECT_EQ(Shown(), 21);
}

TEST_F(AutoRepeat, StopsWhenTheControlCenterIsNotInFront)
{
    OpenWith(0);
    page->SendMessage(WM_SPINUP, kRow, reinterpret_cast<LPARAM>(&page->GetMainGrid()));
    Tick();
    EXPECT_EQ(Shown(), 2);
    cockpit.foreground = nullptr;  // another program in front
    Tick();
    cockpit.foreground = cockpit.window.GetSafeHwnd();
    Tick();
    EXPECT_EQ(Shown(), 2);
}

}  // namespace
}  // namespace aepage
