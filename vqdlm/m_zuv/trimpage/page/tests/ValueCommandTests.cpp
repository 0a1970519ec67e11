// Grids, tabs and value commands of the page on a loaded data set: the tabs by the calibrated
// flag, the save query when the parameter tab is left, steps that wrap or stop at their limits,
// the key lock on the spins, the arrow cursor's navigation and the repeating value command
// (ticks of timer 2 given by the test; the repeat stops when the control's main window is not in
// front).
#include "PreBalPageFixture.h"

#include "platform/ui/UserApi.h"
#include "platform/testing/ui/DialogAnswers.h"

namespace trimpagetest::valuecommandtests {
namespace {

using namespace Trimpage;

using ValueCommands = PreBalPageTest;

// Switches the tab as a click would. TCM_SETCURSEL sends no TCN_SELCHANGE, so the notification is
// sent by hand after the selection has changed. The header may live on the stack because
// SendMessage returns only when the page has handled it.
void SelectTab(CPreBalTestWindow& page, int tab)
{
    page.EditableViews().TabCtrl().SetCurSel(tab);
    NMHDR header{page.Views().TabCtrl().GetSafeHwnd(), trimpage::kTabCtrlId, TCN_SELCHANGE};
    page.SendMessage(WM_NOTIFY, trimpage::kTabCtrlId, reinterpret_cast<LPARAM>(&header));
}

// Puts the arrow cursor on a kind and position as the navigation would.
void CursorOn(CPreBalTestWindow& page, int kind, int position)
{
    page.PlaceArrowCursorOn(kind, position);
}

// The main window of the control, in front unless a test puts another window there.
class CMainWindow : public CWnd {
public:
    // A top-level popup without a parent that carries the control's caption. The repeat tests
    // differ in whether such a window exists.
    CMainWindow() { CreateEx(0, AfxRegisterWndClass(0), trimpage::kCaption, WS_POPUP, 0, 0, 10, 10, nullptr, nullptr); }
    // Destroys the window at the end of the test's scope, so that a later test that needs the main
    // window to be absent doesn't find this one.
    ~CMainWindow() override { DestroyWindow(); }
};

TEST_F(ValueCommands, TheRebalancingTabExistsOnlyWhileTheSetIsCalibrated)
{
    StartPage(false);
    EXPECT_EQ(page->Views().TabCtrl().GetItemCount(), 2);
    page->EditableSet().Data().m_Calibrated.SetValue(1);
    // Setting the flag in the data alone doesn't touch the tabs; UpdateControlStates brings them
    // in line with it. ResetCalibration further down does both, it clears the flag and removes the
    // tab.
    page->UpdateControlStates();
    EXPECT_EQ(page->Views().TabCtrl().GetItemCount(), 3);
    page->ResetCalibration();
    EXPECT_EQ(page->Views().TabCtrl().GetItemCount(), 2);
    EXPECT_EQ(page->Set().Data().m_Calibrated.GetValue(), 0);
}

TEST_F(ValueCommands, LeavingTheParameterTabAsksOnceAndNoReloadsTheStoredValues)
{
    StartPage(false);
    const uint32_t stored = page->Set().Data().m_RPMTolerance.GetValue();
    CursorOn(*page, 2, 2);
    // wParam is the row within the grid and lParam the step, so the tolerance rises by 5 and the
    // set counts as modified.
    page->SendMessage(trimpage::kMsgValueUp, 2, 5);
    EXPECT_EQ(page->Set().Data().m_RPMTolerance.GetValue(), stored + 5);
    EXPECT_TRUE(page->IsModified());
    boxAnswer = IDNO;
    // Leaving tab 0 raises the query, and the answer No reloads the stored tolerance. Going back
    // to tab 0 must not ask again, which is why exactly one query is counted.
    SelectTab(*page, 1);
    SelectTab(*page, 0);
    size_t queries = 0;
    for (const auto& box : boxesShown)
        queries += box.text == "SAVE_QUERY" ? 1 : 0;
    EXPECT_EQ(queries, 1u);
    EXPECT_EQ(page->Set().Data().m_RPMTolerance.GetValue(), stored);
}

TEST_F(ValueCommands, StepsWrapAtTheirLimitsAndCountsStopAtZero)
{
    StartPage(false);
    CPreBalSetData& d = page->EditableSet().Data();
    // Each case sets a start value, sends one step and reads the result. The tolerance goes from
    // 100 up to 1 and the target unbalance from 1 down to 100, so neither passes through 0. The
    // holes stay at 0 on the way down but wrap from 128 to 0 on the way up. Radius 7 down to 6 and
    // unbalance 20 plus 10 to 30 are plain steps within the limits.
    const struct {
        int kind;
        int index;
        UINT message;
        int step;
        std::function<void()> before;
        std::function<long()> value;
        long expected;
    } cases[] = {
        {3, 1, trimpage::kMsgValueDown, 1, [&] { d.m_Holes1.SetValue(0); }, [&] { return long(d.m_Holes1.GetValue()); },
         0},
        {3, 1, trimpage::kMsgValueUp, 1, [&] { d.m_Holes1.SetValue(128); }, [&] { return long(d.m_Holes1.GetValue()); },
         0},
        {3, 4, trimpage::kMsgValueDown, 1, [&] { d.m_Radius2.SetValue(7); },
         [&] { return long(d.m_Radius2.GetValue()); }, 6},
        {2, 2, trimpage::kMsgValueUp, 1, [&] { d.m_RPMTolerance.SetValue(100); },
         [&] { return long(d.m_RPMTolerance.GetValue()); }, 1},
        {2, 3, trimpage::kMsgValueDown, 1, [&] { d.m_TargetUnbalance.SetValue(1); },
         [&] { return long(d.m_TargetUnbalance.GetValue()); }, 100},
        {2, 3, trimpage::kMsgValueUp, 10, [&] { d.m_TargetUnbalance.SetValue(20); },
         [&] { return long(d.m_TargetUnbalance.GetValue()); }, 30},
        {2, 4, trimpage::kMsgValueDown, 1, [&] { d.m_RotationDir.SetValue(0); },
         [&] { return long(d.m_RotationDir.GetValue()); }, 1},
        {2, 4, trimpage::kMsgValueUp, 1, [&] { d.m_RotationDir.SetValue(1); },
         [&] { return long(d.m_RotationDir.GetValue()); }, 0},
        {2, 5, trimpage::kMsgValueUp, 1, [&] { d.m_SensorAdaptation1.SetValue(7); },
         [&] { return long(d.m_SensorAdaptation1.GetValue()); }, 0},
    };
    for (const auto& c : cases) {
        // The start value is set right before the step because all cases work on the same data set
        // and several change the same field.
        c.before();
        CursorOn(*page, c.kind, c.index);
        page->SendMessage(c.message, static_cast<WPARAM>(c.index), c.step);
        EXPECT_EQ(c.value(), c.expected) << "kind " << c.kind << " index " << c.index;
        EXPECT_TRUE(page->IsModified());
    }
    // Cursor position 1 is grid row 2, since row 0 is the header. The last case on the holes
    // wrapped from 128 to 0, so the cell must read 0.
    EXPECT_STREQ(page->Views().ScrewGrid().GetItemText(2, 1), "0") << "the grid shows the value";
}

TEST_F(ValueCommands, AValueChangeUndoesTheCalibrationButUpOnTheFlagOnlyClearsIt)
{
    StartPage(false);
    CPreBalSetData& d = page->EditableSet().Data();
    d.m_Calibrated.SetValue(1);
    page->UpdateControlStates();
    // Position 0 of kind 2 is the calibrated flag itself. Up clears it without rebuilding the
    // tabs, so the count stays at 3 even though the flag is 0.
    CursorOn(*page, 2, 0);
    page->SendMessage(trimpage::kMsgValueUp, 0, 1);
    EXPECT_EQ(d.m_Calibrated.GetValue(), 0);
    EXPECT_EQ(page->Views().TabCtrl().GetItemCount(), 3) << "only the flag went";
    // The flag is set again for the second half, where a change of the target unbalance at
    // position 3 resets the whole calibration and takes the third tab away.
    d.m_Calibrated.SetValue(1);
    CursorOn(*page, 2, 3);
    page->SendMessage(trimpage::kMsgValueUp, 3, 1);
    EXPECT_EQ(d.m_Calibrated.GetValue(), 0);
    EXPECT_EQ(page->Views().TabCtrl().GetItemCount(), 2);
}

TEST_F(ValueCommands, TheKeyLockDisablesTheParameterAndSetSpins)
{
    StartPage(false);
    EXPECT_TRUE(page->Views().ParamGrid().GetSpin(2)->IsWindowEnabled());
    EXPECT_FALSE(page->Views().ParamGrid().GetSpin(0)->IsWindowEnabled())
        << "the calibration is not edited with a spin";
    // This spin is already disabled without the lock, so it can't show the lock's effect; the
    // parameter grid's spin 2 can, as it was enabled before.
    EXPECT_FALSE(page->Views().DataSetGrid().GetSpin(2)->IsWindowEnabled());
    page->EditableDetection().TakeLock(true);
    // The lock is only a state until UpdateControlStates carries it over to the spins and the tab
    // control.
    page->UpdateControlStates();
    for (int i = 0; i <= 4; ++i)
        EXPECT_FALSE(page->Views().DataSetGrid().GetSpin(i)->IsWindowEnabled()) << i;
    EXPECT_FALSE(page->Views().ParamGrid().GetSpin(2)->IsWindowEnabled());
    EXPECT_FALSE(page->Views().TabCtrl().IsWindowEnabled());
}

TEST_F(ValueCommands, TheArrowCursorWalksThroughTheParameterGrids)
{
    StartPage(false);
    // Compensation method 1 stands for screws; it decides which grid kind 3 is and so where a
    // backward step from the set name lands.
    const bool screws = page->Set().Data().m_CompMethod1.GetValue() == 1;
    page->MoveArrowCursor(2);
    // Direction 0 walks forward and 1 backward. Forward, the parameter grid is entered at position
    // 2 and left after 4. The way back is no mirror image: from kind 2 position 2 it goes to kind
    // 1 position 1 and not to position 2. From the set name it enters the compensation grid at its
    // last row, 3 with screws and 0 with weights, and a forward step from the set name closes the
    // circle at kind 1 position 0.
    const struct {
        int direction;
        int kind;
        int position;
    } walk[] = {{0, 1, 1},
                {0, 1, 2},
                {0, 2, 2},
                {0, 2, 3},
                {0, 2, 4},
                {0, 3, 0},
                {1, 2, 4},
                {1, 2, 3},
                {1, 2, 2},
                {1, 1, 1},
                {1, 1, 0},
                {1, 4, 0},
                {1, 3, screws ? 3 : 0},
                {0, screws ? 4 : 4, 0},
                {0, 1, 0}};
    for (const auto& step : walk) {
        page->MoveArrowCursor(step.direction);
        // The cursor's column is its kind, and the selected row is the position within that kind's
        // grid.
        EXPECT_EQ(page->Views().ArrowCursor().GetColumn(), step.kind);
        EXPECT_EQ(page->GetSelectedRow(), step.position);
    }
}

TEST_F(ValueCommands, TheRepeatSpeedsUpOnTheToleranceAndStopsWhenTheControlIsNotInFront)
{
    StartPage(false);
    CMainWindow main;
    HWND front = main.GetSafeHwnd();
    // The hook reads the local variable front by reference, so the test changes the foreground
    // window later by assigning to it.
    const platform::ForegroundWindowHook previous = platform::SetForegroundWindowHook([&] { return front; });
    CPreBalSetData& d = page->EditableSet().Data();
    d.m_RPMTolerance.SetValue(10);
    page->MoveArrowCursor(2);
    page->MoveArrowCursor(0);
    page->MoveArrowCursor(0);
    page->MoveArrowCursor(0);  // kind 2, position 2: the speed tolerance
    ASSERT_EQ(page->Views().ArrowCursor().GetColumn(), 2);
    // wParam is the position and lParam the address of the grid whose spin was pressed. The
    // message takes the first step, 10 to 11, and starts the repeat.
    page->SendMessage(trimpage::kMsgCellNext, 2, reinterpret_cast<LPARAM>(&page->Views().ParamGrid()));
    EXPECT_TRUE(page->IsRepeating());
    EXPECT_EQ(d.m_RPMTolerance.GetValue(), 11u) << "the first step at once";
    std::vector<uint32_t> values;
    // The ticks are sent directly, without pumping messages, so no real timer tick can come in
    // between. Entry n - 1 of the list holds the value after tick n: 11 plus 16 single steps is
    // 27, then 30, 40 and 50.
    for (int tick = 1; tick <= 19; ++tick) {
        page->SendMessage(WM_TIMER, trimpage::kRepeatTimer, 0);
        values.push_back(d.m_RPMTolerance.GetValue());
    }
    // 16 ticks of 1, the 17th onto a multiple of ten, then tens.
    EXPECT_EQ(values[15], 27u);
    EXPECT_EQ(values[16], 30u);
    EXPECT_EQ(values[17], 40u);
    EXPECT_EQ(values[18], 50u);

    // Any window other than the control's main window will do. The tick must end the repeat before
    // it takes a step, so the value stays at 50.
    HWND other = view->GetSafeHwnd();
    front = other;
    page->SendMessage(WM_TIMER, trimpage::kRepeatTimer, 0);
    EXPECT_FALSE(page->IsRepeating());
    EXPECT_EQ(d.m_RPMTolerance.GetValue(), 50u);
    page->SendMessage(WM_TIMER, 1, 0);
    EXPECT_EQ(d.m_RPMTolerance.GetValue(), 50u) << "another timer changes nothing";
    // The hook refers to locals of this test and must be replaced before they go out of scope.
    platform::SetForegroundWindowHook(previous);
}

TEST_F(ValueCommands, WithoutTheControlsMainWindowTheRepeatStops)
{
    StartPage(false);
    CursorOn(*page, 2, 2);
    // No CMainWindow is made here. Starting the repeat still succeeds; it is the first tick that
    // looks for the main window and stops.
    page->StartAutoRepeat(1);
    EXPECT_TRUE(page->IsRepeating());
    page->SendMessage(WM_TIMER, trimpage::kRepeatTimer, 0);
    EXPECT_FALSE(page->IsRepeating());
}

TEST_F(ValueCommands, SetNameGridStepsThroughTheStoredNames)
{
    StartPage(false);
    page->EditableSet().SaveAs("B-set");
    // Reads the list of names again after SaveAs, so that the step below has B-set and the other
    // stored names to walk through.
    page->EditableSet().PDB_GetAllSetNamesForAMachineNameWithCurrentSensorAdaptation(3, 0);
    // The text in the grid is the place the step starts from. The next name must differ, which
    // needs at least one more stored name besides B-set.
    page->EditableViews().SetNameGrid().SetItemText(0, 1, "B-set");
    page->SendMessage(trimpage::kMsgCellNext, 0, reinterpret_cast<LPARAM>(&page->Views().SetNameGrid()));
    EXPECT_STRNE(page->Views().SetNameGrid().GetItemText(0, 1), "B-set");
    // Stepping the name also moves the arrow cursor to kind 4, the set name grid, and changes the
    // soft keys to mask 239.
    EXPECT_EQ(page->Views().ArrowCursor().GetColumn(), 4);
    EXPECT_EQ(page->GetKeyMask(), 239u);
}

}  // namespace
}  // namespace trimpagetest::valuecommandtests
