// CPreBalWindow's cell, value and spin commands, the repeating value command and the arrow
// cursor's navigation.
#include "vqdlm/m_zuv/trimpage/page/PreBalWindow.h"

namespace Trimpage {

namespace {

// The first six ticks of a repeat come 500 ms apart, about three seconds in all, and the later
// ones 200 ms apart.
constexpr UINT kFirstRepeatMs = 500;
constexpr UINT kLaterRepeatMs = 200;
constexpr int kSlowTicks = 6;
// On rows 2 and 3, tick 16 chooses a step that rounds the value, tick 17 makes that step, and from
// tick 18 on the step is ten.
constexpr int kAlignTick = 16;
constexpr int kFastTick = 17;
constexpr int kFastStep = 10;

// A step up beyond the maximum wraps to the minimum, a step down below the minimum to the maximum.
template <class T>
void StepWrapped(CParameter<T>& p, int direction, int step)
{
    // Worked out in long long, so that a step down from 0 gives a negative number even when T is
    // unsigned. The rest of a step is not carried over the wrap: with a maximum of 100, 95 plus 10
    // gives the minimum itself.
    const long long value = static_cast<long long>(p.GetValue()) + (direction == 0 ? step : -step);
    if (value > static_cast<long long>(p.GetMax()))
        p.SetValue(p.GetMin());
    else if (value < static_cast<long long>(p.GetMin()))
        p.SetValue(p.GetMax());
    else
        p.SetValue(static_cast<T>(value));
}

// One up (from the maximum to the minimum) or one down (only while above 0).
template <class T>
void StepCount(CParameter<T>& p, int direction)
{
    if (direction == 0)
        p.SetValue(p.GetValue() >= p.GetMax() ? p.GetMin() : static_cast<T>(p.GetValue() + 1));
    else if (p.GetValue() > 0)
        p.SetValue(static_cast<T>(p.GetValue() - 1));
}

}  // namespace

LRESULT CPreBalWindow::OnCellNext(WPARAM wParam, LPARAM lParam)
{
    CellCommand(0, static_cast<int>(wParam), reinterpret_cast<CWnd*>(lParam));
    return 0;
}

LRESULT CPreBalWindow::OnCellPrevious(WPARAM wParam, LPARAM lParam)
{
    CellCommand(1, static_cast<int>(wParam), reinterpret_cast<CWnd*>(lParam));
    return 0;
}

LRESULT CPreBalWindow::OnSpinStop(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    StopAutoRepeat();
    return 0;
}

LRESULT CPreBalWindow::OnSpinReleased(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    // The timer is left running, unlike in OnSpinStop: RepeatTick still arrives but returns while
    // the flag is 0, without counting the tick.
    m_bAutoRepeat = 0;
    return 0;
}

LRESULT CPreBalWindow::OnSpinPressed(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    // Lets a timer that is still running repeat again, with the direction, step and count it had.
    // It starts no timer, and while the flag is set StartAutoRepeat makes no step.
    m_bAutoRepeat = 1;
    return 0;
}

LRESULT CPreBalWindow::OnValueUp(WPARAM wParam, LPARAM lParam)
{
    ValueCommand(0, static_cast<int>(wParam), static_cast<int>(lParam));
    return 0;
}

LRESULT CPreBalWindow::OnValueDown(WPARAM wParam, LPARAM lParam)
{
    ValueCommand(1, static_cast<int>(wParam), static_cast<int>(lParam));
    return 0;
}

// Direction 0 is next, 1 is previous. Rows that repeat go on to StartAutoRepeat, which makes the
// first step through ValueCommand; the others are changed here, once per call. `grid` is only
// compared with the page's grids, so an address that matches none changes no value.
void CPreBalWindow::CellCommand(int direction, int index, CWnd* grid)
{
    if (m_bTerminated != 0) {
        EnableKeys(239);
        return;
    }
    const bool next = direction == 0;
    const bool two = IsTwoPlane();
    CPreBalSetData& d = m_pSet->Data();
    // The row and the cursor are set before the grid is dealt with, because StartAutoRepeat takes
    // the row from m_nSelectedRow, and both it and ValueCommand go by the cursor's column.
    m_nSelectedRow = static_cast<uint32_t>(index);
    for (int kind = 0; kind <= 4; ++kind) {
        if (grid != nullptr && GetGridByKind(kind) == grid)
            m_pViews->ArrowCursor().MoveToRow(kind, index, 0);
    }
    const auto takeScrew = [&](bool up) {
        if (up)
            m_pSet->NextScrew();
        else
            m_pSet->PreviousScrew();
        m_pSet->TakeScrewWeight();
        ResetCalibration();
        m_bModified = 1;
    };
    const auto repeatRow = [&] {
        if (next) {
            ResetCalibration();
            StartAutoRepeat(0);
            m_bModified = 1;
        } else {
            StartAutoRepeat(1);
            m_bModified = 1;
            ResetCalibration();
        }
    };

    // 239 is 255 without the bit worth 16; in this file the full 255 is sent only for row 0 of the
    // screw grid.
    uint64_t keys = 239;
    if (grid == &m_pViews->DataSetGrid()) {
        if (index == 0) {
            // The query runs while the current set is still selected, since the selection below
            // moves on from it.
            QuerySaveParameters();
            if (next)
                m_pSet->SelectNextSet(d.m_strName);
            else
                m_pSet->SelectPreviousSet(d.m_strName);
            if (two) {
                math::matrix<double> m;
                m_pSet->GetInvA(m);
                m_pCorrection->Calculations().SetInvA(m);
                m_pSet->GetUA(m);
                m_pCorrection->Calculations().SetUA(m);
            }
            m_pProcedure->ShowCompensationGrid();
            UpdateControlStates();
            m_pViews->TabCtrl().SetTabs(static_cast<int>(d.m_nMode), d.m_Calibrated.GetValue() == 1);
            m_pViews->TabCtrl().SetCurSel(m_nCurrentTab);
        } else if (index == 1) {
            StepWrapped(d.m_CompMethod1, direction, 1);
            d.m_CompMethod2.SetValue(d.m_CompMethod1.GetValue());
            m_bModified = 1;
            m_pProcedure->ShowCompensationGrid();
            UpdateControlStates();
            ResetCalibration();
        }
        UpdateValues(-1);
    } else if (grid == &m_pViews->ParamGrid()) {
        StartAutoRepeat(next ? 0 : 1);
    } else if (grid == &m_pViews->WeightGrid()) {
        if (index == 0 || index == 1) {
            StepWrapped(index == 0 ? d.m_ScalingDir1 : d.m_ScalingDir2, direction, 1);
            if (next)
                ResetCalibration();
        }
        UpdateValues(-1);
    } else if (grid == &m_pViews->ScrewGrid()) {
        if (index == 0) {
            const CString name = next ? m_pSet->PreviousScrewTableName(d.m_strScrewTable)
                                      : m_pSet->NextScrewTableName(d.m_strScrewTable);
            m_pSet->SelectScrewTable(name);
            UpdateValues(-1);
            keys = 255;
        } else if (index == 3 && !two) {
            // With one plane row 3 holds the screw; with two planes it holds the holes of plane 2,
            // and the screw is in row 5. The test for this case must therefore stand before the
            // repeating rows, which include row 3.
            takeScrew(next);
        } else if (index == 5) {
            takeScrew(next);
        } else if (index == 1 || index == 2 || index == 3 || index == 4) {
            repeatRow();
        } else {
            UpdateValues(-1);
        }
    } else if (grid == &m_pViews->SetNameGrid()) {
        m_pViews->ArrowCursor().MoveToRow(4, 0, 0);
        // The text in the cell is itself the state: the neighbour of the name shown is written
        // back, and no set is selected here.
        const CString current = m_pViews->SetNameGrid().GetItemText(0, 1);
        m_pViews->SetNameGrid().SetItemText(0, 1,
                                            next ? m_pSet->NextSetName(current) : m_pSet->PreviousSetName(current));
        m_pViews->SetNameGrid().Invalidate();
    }
    m_pViews->ArrowCursor().Show(SW_SHOW);
    EnableKeys(keys);
}

// The cursor's column picks the table and `index` the row in it. A pair without a case changes no
// value, yet UpdateValues runs and m_bModified is set all the same. `step` counts only for the
// wrapped rows of column 2; the counts of column 3 move by one, even when the repeat has gone over
// to steps of ten.
void CPreBalWindow::ValueCommand(int direction, int index, int step)
{
    CPreBalSetData& d = m_pSet->Data();
    switch (m_pViews->ArrowCursor().GetColumn()) {
    case 1:
        if (index == 1)
            ResetCalibration();
        break;
    case 2:
        switch (index) {
        case 0:
            if (direction == 0)
                d.m_Calibrated.SetValue(0);
            else
                ResetCalibration();
            break;
        case 2:
        case 3:
        case 4:
        case 5:
        case 6:
            // Row 4 is a two-way switch, so neither direction nor step matters there: 0 becomes 1
            // and any other value becomes 0.
            if (index == 2)
                StepWrapped(d.m_RPMTolerance, direction, step);
            else if (index == 3)
                StepWrapped(d.m_TargetUnbalance, direction, step);
            else if (index == 4)
                d.m_RotationDir.SetValue(d.m_RotationDir.GetValue() != 0 ? 0 : 1);
            else
                StepWrapped(index == 5 ? d.m_SensorAdaptation1 : d.m_SensorAdaptation2, direction, step);
            ResetCalibration();
            UpdateValues(index);
            break;
        default:
            break;
        }
        break;
    case 3:
        if (index == 1)
            StepCount(d.m_Holes1, direction);
        else if (index == 2)
            StepCount(d.m_Radius1, direction);
        else if (index == 3)
            StepCount(d.m_Holes2, direction);
        else if (index == 4)
            StepCount(d.m_Radius2, direction);
        else if (index == 5) {
            m_pSet->NextScrew();
            m_pSet->TakeScrewWeight();
        }
        break;
    default:
        break;
    }
    UpdateValues(-1);
    m_bModified = 1;
}

// Makes the first step at once and leaves the following ones to the timer. Outside columns 2 and 3
// it does nothing.
void CPreBalWindow::StartAutoRepeat(int direction)
{
    const int kind = m_pViews->ArrowCursor().GetColumn();
    if (kind != 2 && kind != 3)
        return;
    const CCellRange visible = m_pViews->ParamGrid().GetVisibleNonFixedCellRange();
    // m_nSelectedRow counts from below the header, grid rows from the header, hence the one added:
    // selected row 4 is grid row 5, and with rows 1 to 4 visible the grid scrolls down by one
    // line.
    const int row = static_cast<int>(m_nSelectedRow) + 1;
    if (visible.IsValid() && row < visible.GetMinRow())
        m_pViews->ParamGrid().SendMessage(WM_VSCROLL, SB_LINEUP, 0);
    else if (visible.IsValid() && row > visible.GetMaxRow())
        m_pViews->ParamGrid().SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
    if (m_nSelectedRow == 0) {
        // Searched from the bottom up, so the last hit is the selected row nearest the top.
        // Without a selected cell the row count stays, and for the 9 or 11 rows that
        // LayoutParameterTab sets ValueCommand has no case.
        int lowest = m_pViews->ParamGrid().GetRowCount();
        for (int r = m_pViews->ParamGrid().GetRowCount() - 1; r >= 0; --r) {
            for (int c = 0; c < m_pViews->ParamGrid().GetColumnCount(); ++c) {
                if (m_pViews->ParamGrid().IsCellSelected(r, c))
                    lowest = r;
            }
        }
        m_nSelectedRow = static_cast<uint32_t>(lowest);
    }
    // A repeat already under way is left as it is; a second start must neither add a step nor set
    // the count back to 0.
    if (m_bAutoRepeat != 0)
        return;
    // Set before the first step, so that a start coming in while ValueCommand runs ends at the
    // test above.
    m_bAutoRepeat = 1;
    m_bModified = 1;
    ValueCommand(direction, static_cast<int>(m_nSelectedRow), 1);
    m_nRepeatDirection = direction;
    m_nRepeatStep = 1;
    m_nRepeatCount = 0;
    SetTimer(trimpage::kRepeatTimer, kFirstRepeatMs);
}

void CPreBalWindow::StopAutoRepeat()
{
    if (GetSafeHwnd() != nullptr)
        KillTimer(trimpage::kRepeatTimer);
    m_bAutoRepeat = 0;
}

void CPreBalWindow::RepeatTick()
{
    // The repeat belongs to the control's main window being in front: it stops when that window
    // is not the foreground window, and also when it does not exist at all (the timer would
    // otherwise run on with nothing to repeat).
    const HWND main = ::FindWindow(nullptr, trimpage::kCaption);
    if (main == nullptr || ::GetForegroundWindow() != main) {
        StopAutoRepeat();
        return;
    }
    if (m_bAutoRepeat != 1)
        return;
    const int position = static_cast<int>(m_nSelectedRow);
    if (m_nRepeatDirection != 0)
        OnValueDown(m_nSelectedRow, m_nRepeatStep);
    else
        OnValueUp(m_nSelectedRow, m_nRepeatStep);
    ++m_nRepeatCount;
    const bool tensRow = position == 2 || position == 3;
    if (m_nRepeatCount == kSlowTicks) {
        KillTimer(trimpage::kRepeatTimer);
        SetTimer(trimpage::kRepeatTimer, kLaterRepeatMs);
    } else if (m_nRepeatCount == kAlignTick && tensRow) {
        // The next tick brings the value onto a multiple of ten, so that the steps of ten that
        // follow keep it there.
        const CPreBalSetData& d = m_pSet->Data();
        const int value = position == 2 ? static_cast<int>(d.m_RPMTolerance.GetValue())
                                        : static_cast<int>(d.m_TargetUnbalance.GetValue());
        const int digit = value % 10;
        // Going up from 1237, the digit is 7 and the step 3, which gives 1240; going down the step
        // is 7, which gives 1230. From 1240 a full ten is taken either way, because a step of 0
        // would let a tick pass without a change.
        m_nRepeatStep = m_nRepeatDirection == 0 ? kFastStep - digit : (digit == 0 ? kFastStep : digit);
    } else if (m_nRepeatCount == kFastTick && tensRow) {
        m_nRepeatStep = kFastStep;
    }
}

// Direction 0 is forward, 1 backward, 2 back to the start. On tab 0, with screws and two planes,
// forward runs through column 1 rows 0 to 2, column 2 rows 2 to 4, column 3 rows 0 to 5 and column
// 4 row 0, then starts again at column 1. On the other tabs the cursor moves between the masses.
void CPreBalWindow::MoveArrowCursor(int direction)
{
    int kind = m_pViews->ArrowCursor().GetColumn();
    int p = static_cast<int>(m_nSelectedRow);
    const bool two = IsTwoPlane();
    const bool screws = !IsWeightCompensation();
    uint64_t keys = 0;

    if (m_nCurrentTab != 0) {
        // With two planes the cursor keeps its own places, given to it by LayoutProcedureTab
        // through SetPositions, so its own methods move it and the row is read back afterwards.
        if (two) {
            if (direction == 0)
                m_pViews->ArrowCursor().Step();
            else if (direction == 1)
                m_pViews->ArrowCursor().Toggle();
            else
                m_pViews->ArrowCursor().Home();
            m_nSelectedRow = static_cast<uint32_t>(m_pViews->ArrowCursor().GetRow());
            return;
        }
        if (direction == 2) {
            kind = 5;
            p = 0;
        } else if (kind == 5) {
            p = p == 0 ? 1 : 0;
        }
        m_pViews->ArrowCursor().MoveToRow(kind, p, 0);
        m_nSelectedRow = static_cast<uint32_t>(p);
        return;
    }

    bool show = false;
    if (direction == 2) {
        kind = 1;
        p = 0;
        keys = 239;
    } else if (direction == 0) {
        switch (kind) {
        case 0:
            kind = 1;
            p = 0;
            break;
        case 1:
            if (p < 2) {
                ++p;
            } else {
                kind = 2;
                p = 2;
                show = true;
            }
            break;
        case 2:
            if (p < 4) {
                ++p;
            } else {
                kind = 3;
                p = 0;
                show = true;
                keys = screws ? 255 : 239;
            }
            break;
        case 3:
            if (screws) {
                if (p < (two ? 5 : 3)) {
                    ++p;
                } else {
                    kind = 4;
                    p = 0;
                }
            } else if (two && p == 0) {
                p = 1;
            } else {
                kind = 4;
                p = 0;
            }
            keys = 239;
            break;
        case 4:
            kind = 1;
            p = 0;
            keys = 239;
            break;
        default:
            break;
        }
    } else {
        switch (kind) {
        case 0:
            kind = 4;
            p = 0;
            break;
        case 1:
            if (p == 0)
                kind = 4;
            else
                --p;
            break;
        case 2:
            if (p == 9) {
                p = 6;
            } else if (p >= 3) {
                --p;
            } else {
                kind = 1;
                p = 1;
            }
            break;
        case 3:
            if (p == 0) {
                kind = 2;
                p = 4;
            } else {
                --p;
                if (screws)
                    keys = p == 0 ? 255 : 239;
            }
            break;
        case 4:
            kind = 3;
            // The last row in each case, the one from which a forward step goes on to column 4: 5
            // or 3 with screws, 1 or 0 with weights.
            p = screws ? (two ? 5 : 3) : (two ? 1 : 0);
            keys = 239;
            break;
        default:
            break;
        }
    }
    m_pViews->ArrowCursor().MoveToRow(kind, p, 0);
    m_nSelectedRow = static_cast<uint32_t>(p);
    if (show)
        m_pViews->ArrowCursor().Show(SW_SHOW);
    // 0 stands for a move that leaves the enabled keys as they are, so no message is sent.
    if (keys != 0)
        EnableKeys(keys);
}

}  // namespace Trimpage
