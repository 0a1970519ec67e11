// CGagingWindow: the cursor, stepping with auto-repeat, typed values, the record writes, save
// and revert, and the module actions of the soft keys and the grid.
#include "vqdlm/m_gaging/gaging/GagingWindow.h"

#include "platform/core/Sync.h"
#include "platform/ui/UserApi.h"
#include "vqdll/devlink/Devlink.h"
#include "vqdll/devlink/delivery/TelegramCommands.h"
#include "vqdlm/m_gaging/gaging/GagingTabCtrl.h"
#include "vqdlm/m_gaging/gaging/frame/Arrow.h"
#include "vqdlm/m_gaging/gaging/frame/CockpitGrid.h"
#include "vqdlm/m_gaging/gaging/records/GagingRecords.h"
#include "vqlib/vqgui/gridctrl/AccessLevels.h"

#include <cmath>
#include <cstdlib>

namespace Gaging {

namespace {

// This pause in milliseconds also separates the writes in RevertRecord and SpinNumber from what is
// sent next. Sleep blocks the window's thread, so a larger value makes each number step slower.
constexpr DWORD kNumberPauseMs = 50;  // between a record request and the live-value channel

// The display-unit codes in the order a step up walks them.
constexpr BYTE kUnitCycle[] = {'H', 'T', 'M', 171, 172, 'I'};

// Rounds to the nearest integer with halves going up: 2.5 gives 3 and -2.5 gives -2. A plain cast
// would cut towards zero and lose a unit whenever a typed decimal lands just below a whole raw
// value.
int32_t Rounded(double value)
{
    return static_cast<int32_t>(std::floor(value + 0.5));
}

// T is deduced from both the parameter and the step, so the two types must agree exactly. That is
// why callers write BYTE{1} or cast to int32_t; a bare 1 would not compile for a byte parameter.
template <class T>
void Step(CParameter<T>& parameter, T step, bool up)
{
    if (up)
        parameter.Increment(step);
    else
        parameter.Decrement(step);
}

}  // namespace

// Gives the raw units one length step moves, chosen to suit the unit on display. Together with
// EditFactor it fixes the visible step: for 'M' it is 4 / 40000 = 0.0001, for 171 it is 4 / 40 =
// 0.1. Change both together when a unit is added.
int CGagingWindow::StepFactor() const
{
    switch (m_pRecords->Basic().m_DisplayedUnit.GetValue()) {
    case 'I':
        return 10;
    case 'M':
        return 4;
    case 171:
        return 4;
    default:
        return 1;
    }
}

int CGagingWindow::EditFactor() const
{
    switch (m_pRecords->Basic().m_DisplayedUnit.GetValue()) {
    case 'H':
    case 'I':
        return 1016000;
    case 'M':
        return 40000;
    case 'T':
        return 1016;
    case 171:
    case 172:
        return 40;
    default:
        return 1;
    }
}

// Lets SpinNumber drop the modified flag when the record holds no real change. A view without a
// case here counts as unchanged, so it gives no reason to ask about saving.
bool CGagingWindow::IsViewUnchanged(int view) const
{
    switch (view) {
    case kChannelView:
        return m_pRecords->Channel().IsUnchanged();
    case kCalibrationView:
        return m_pRecords->Calibration().IsUnchanged();
    case kLimitsView:
        return m_pRecords->Limits().IsUnchanged();
    case kSequenceView:
        return m_pRecords->Sequence().IsUnchanged();
    case kBasicView:
        return m_pRecords->Basic().IsUnchanged();
    default:
        return true;
    }
}

// --- Writes ----------------------------------------------------------------------------------------

void CGagingWindow::WriteRecord(int kind)
{
    // The first byte carries the record kind and the encoded record follows it, hence the extra
    // byte in the buffer and in the length sent. An encoded size of 0 means there is nothing to
    // write, and no telegram goes out.
    BYTE data[1 + CGagingRecords::kLargestRecord] = {};
    data[0] = static_cast<BYTE>(kind);
    const UINT size = m_pRecords->Encode(kind, data + 1);
    if (size == 0)
        return;
    SendToModule(ModuleTelegram::kSets, data, static_cast<int>(size + 1));
}

// Sends the sequence's state block as a telegram of its own, always at full size. Stepping the
// operation in the sequence view uses this path instead of WriteRecord, and a revert has to send
// both.
void CGagingWindow::WriteStateBlock()
{
    BYTE block[CSequence::kStateBlockSize] = {};
    m_pRecords->Sequence().EncodeStateBlock(block);
    SendToModule(ModuleTelegram::kModuleState, block, sizeof block);
}

// --- Cursor ----------------------------------------------------------------------------------------

void CGagingWindow::LeaveRow()
{
    // Only column 1 holds an edited value; with the arrow at the number field there is nothing to
    // commit. Call this before m_currentRow changes, because CommitEdit uses that row to decide
    // which parameter receives the text.
    if (m_pArrow->GetColumn() == 1)
        CommitEdit(TRUE, TRUE);
}

// Makes the row current and moves arrow, editor and marking there together. It does not commit the
// row being left, so callers do that first through LeaveRow or CommitEdit.
void CGagingWindow::ToRow(int row)
{
    m_currentRow = row;
    m_pArrow->MoveTo(1, row, m_pGrid->GetTopRowOffset());
    m_pGrid->StartEdit(row, 1, TRUE);
    MarkRow(TRUE);
    // Decimal entry follows the way CommitEdit parses the text: channel row 1 is read as a
    // fraction and row 2 as a whole number, while calibration and limits rows are all lengths with
    // decimals.
    if (m_nCurrentView == kChannelView)
        m_pGrid->SetEditDecimal(row == 1 ? TRUE : FALSE);
    else if (m_nCurrentView == kCalibrationView || m_nCurrentView == kLimitsView)
        m_pGrid->SetEditDecimal(TRUE);
}

// Column 0 of the arrow stands for the number field, and StepSelected, OnSoftkeyStep and
// MoveCursor test it to tell number from row. m_currentRow is left alone here, so the caller sets
// it where it matters.
void CGagingWindow::ToNumberField()
{
    m_pArrow->MoveTo(0, 0, 0);
    m_pGrid->StartEdit(-1, -1, FALSE);
    MarkRow(FALSE);
}

// Walks the cursor through a ring of stops. In the basic view the ring is rows 1 to 6; in the
// other views the number field sits between the last and the first row. The identification view
// has no cursor.
void CGagingWindow::MoveCursor(CursorMove how, int row)
{
    const int view = m_nCurrentView;
    if (view == kIdentificationView)
        return;
    const int r = m_currentRow;
    const bool atNumber = m_pArrow->GetColumn() == 0;
    if (view == kBasicView) {
        if (how == CursorMove::kDown) {
            m_pArrow->Show(SW_SHOW);
            LeaveRow();
            // A row outside 1 to 6, such as the -1 left by SpinNumber, also enters the ring at its
            // end: down goes to row 1, up goes to row 6.
            ToRow(r >= 6 || r < 1 ? 1 : r + 1);
        } else if (how == CursorMove::kUp) {
            LeaveRow();
            ToRow(r <= 1 || r > 6 ? 6 : r - 1);
        } else {
            ToRow(row);
        }
    } else {
        // The limits view starts at row 2, so its cursor never stops on row 1, the kind, which
        // StepValue toggles. With first = 2 and last = 5, going down from row 5 reaches the number
        // field and going down again reaches row 2.
        const int first = view == kLimitsView ? 2 : 1;
        const int last = view == kChannelView       ? 2
                         : view == kCalibrationView ? m_pGrid->GetRowCount() - 1
                         : view == kLimitsView      ? 5
                                                    : 3;
        switch (how) {
        case CursorMove::kDown:
            // At the number field m_currentRow may be stale, so the next stop comes from first or
            // last and not from r.
            if (atNumber) {
                ToRow(first);
            } else {
                LeaveRow();
                if (r >= last) {
                    ToNumberField();
                    m_currentRow = last;
                } else {
                    ToRow(r + 1);
                }
            }
            break;
        case CursorMove::kUp:
            if (atNumber) {
                ToRow(last);
            } else {
                LeaveRow();
                if (r <= first) {
                    ToNumberField();
                    m_currentRow = 1;
                } else {
                    ToRow(r - 1);
                }
            }
            break;
        case CursorMove::kToRow:
            // Row 1 is refused here as well. SpinRow sets m_currentRow itself before calling, so
            // its row stands even when this move is skipped.
            if (view == kLimitsView && row == 1)
                break;
            ToRow(row);
            break;
        }
    }
    PostHelpContext();
    EnableSoftkeys(false);
}

// --- Stepping --------------------------------------------------------------------------------------

void CGagingWindow::StepSelected(int direction)
{
    // Rows and the number field have separate access cells, 6 and 5. Direction 0 means up and any
    // other value down. Without expert access nothing is sent.
    const bool atRow = m_pArrow->GetColumn() == 1;
    if (atRow && m_pLevels->GetCell(6).IsExpert()) {
        const CCellRange visible = m_pGrid->GetVisibleCellRange();
        if (m_currentRow > visible.GetMaxRow())
            m_pGrid->SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
        else if (m_currentRow < visible.GetMinRow() && m_currentRow > 0)
            m_pGrid->SendMessage(WM_VSCROLL, SB_LINEUP, 0);
        // Row 0 must be resolved first, because the step messages read 0 as the number field. The
        // scan runs from the bottom without stopping, so the topmost selected row wins: with rows
        // 2 and 4 selected the result is 2. With no selection the row count remains.
        if (m_currentRow == 0) {
            m_currentRow = m_pGrid->GetRowCount();
            for (int r = m_pGrid->GetRowCount() - 1; r >= 0; --r) {
                for (int c = 0; c < m_pGrid->GetColumnCount(); ++c) {
                    if (m_pGrid->IsCellSelected(r, c))
                        m_currentRow = r;
                }
            }
        }
        // While auto-repeat is running, a further press must not add a step of its own or start
        // the repeat again.
        if (m_spinRepeat.IsHeld())
            return;
        m_bModified = true;
        // SendMessage returns only after the step is done, so the first step is complete before
        // the repeat starts. The number field below gets a single step and no repeat.
        SendMessage(direction == 0 ? WM_STEPUP : WM_STEPDOWN, static_cast<WPARAM>(m_currentRow), 1);
        m_spinRepeat.Start(direction == 0);
    } else if (!atRow && m_pLevels->GetCell(5).IsExpert()) {
        SendMessage(direction == 0 ? WM_STEPUP : WM_STEPDOWN, 0, 1);
    }
}

// The WPARAM is the row, with 0 meaning the number field, and the LPARAM is the number of steps to
// take at once. The step size is ignored for the number field.
LRESULT CGagingWindow::OnStepUp(WPARAM wParam, LPARAM lParam)
{
    if (static_cast<int>(wParam) == 0)
        StepNumber(m_nCurrentView, true);
    else
        StepValue(m_nCurrentView, static_cast<int>(wParam), static_cast<int>(lParam), true);
    return 0;
}

LRESULT CGagingWindow::OnStepDown(WPARAM wParam, LPARAM lParam)
{
    if (static_cast<int>(wParam) == 0)
        StepNumber(m_nCurrentView, false);
    else
        StepValue(m_nCurrentView, static_cast<int>(wParam), static_cast<int>(lParam), false);
    return 0;
}

// Asks the module for the neighbouring record instead of changing the number locally. The record
// class picks the neighbour, so the numbers need not be consecutive. The basic and identification
// views have no number to step.
void CGagingWindow::StepNumber(int view, bool up)
{
    auto next = [up](CConfigurableIndexes& record, BYTE current) {
        return up ? record.NextIndex(current) : record.PreviousIndex(current);
    };
    switch (view) {
    case kChannelView: {
        CMsrChannel& channel = m_pRecords->Channel();
        // Commit comes before the neighbour is worked out and requested, in each of the four
        // numbered views.
        channel.Commit();
        const BYTE number = next(channel, channel.m_Number.GetValue());
        SendRequest(ModuleTelegram::kSets, CGagingRecords::kChannel, number);
        ::Sleep(kNumberPauseMs);
        // Channel and calibration also move the live values to the new number, after the pause.
        // Limits and sequences need only the record request.
        SendRequest(ModuleTelegram::kDataBlock2, number);
        break;
    }
    case kCalibrationView: {
        CCalibData& data = m_pRecords->Calibration();
        data.Commit();
        const BYTE number = next(data, data.m_Number.GetValue());
        SendRequest(ModuleTelegram::kSets, CGagingRecords::kCalibration, number);
        ::Sleep(kNumberPauseMs);
        SendRequest(ModuleTelegram::kDataBlock2, number);
        break;
    }
    case kLimitsView: {
        CFeedTolerance& limits = m_pRecords->Limits();
        limits.Commit();
        SendRequest(ModuleTelegram::kSets, CGagingRecords::kLimits, next(limits, limits.m_Number.GetValue()));
        break;
    }
    case kSequenceView: {
        CSequence& sequence = m_pRecords->Sequence();
        sequence.Commit();
        SendRequest(ModuleTelegram::kSets, CGagingRecords::kSequence, next(sequence, sequence.m_Number.GetValue()));
        break;
    }
    default:
        break;
    }
}

// Changes one value in the record and then writes the whole record to the module. Rows without a
// value return early, so nothing is sent for them.
void CGagingWindow::StepValue(int view, int row, int step, bool up)
{
    const int sign = up ? 1 : -1;
    // Lengths move by raw units that depend on the display unit: a step of 5 under 'M' moves the
    // value by 5 * 4 = 20. Bytes and switches ignore this factor.
    const int lengthStep = step * StepFactor();
    switch (view) {
    case kChannelView: {
        CMsrChannel& channel = m_pRecords->Channel();
        if (row == 1) {
            // The step starts from the text shown in the grid, not from the stored value, and the
            // factor is stored times 65536. One step up from 1.0 gives 65536 + 6.5535 =
            // 65542.5535, stored as 65543, which is about 0.0001 more.
            const double value = std::atof(m_pGrid->GetItemText(m_currentRow, 1).GetString());
            channel.m_ProbeFactor.SetValue(Rounded(value * 65536.0 + sign * step * 6.5535));
        } else if (row == 2) {
            // The time base selects steps of 100 or 10. Taking off the remainder afterwards puts
            // the value on a multiple of the unit: 1234 stepped up by 100 becomes 1334 and then
            // 1300.
            const bool coarse = m_pRecords->Basic().m_TimeBase.GetValue() == 0;
            const int unit = coarse ? 100 : 10;
            WORD v = channel.m_SectoRate.GetValue();
            v = static_cast<WORD>(v + sign * unit * step);
            v = static_cast<WORD>(v - v % unit);
            channel.m_SectoRate.SetValue(v);
        } else {
            return;
        }
        WriteRecord(CGagingRecords::kChannel);
        break;
    }
    case kCalibrationView: {
        CCalibData& data = m_pRecords->Calibration();
        CIntParameter* lengths[] = {&data.m_ZeroOffset, &data.m_Master0, &data.m_Master1, &data.m_Master2,
                                    &data.m_Master3};
        // The array starts at 0 and the rows at 1, so this check has to stand before the index
        // below. The order of the array is the order of the grid rows.
        if (row < 1 || row > 5)
            return;
        Step(*lengths[row - 1], static_cast<int32_t>(lengthStep), up);
        WriteRecord(CGagingRecords::kCalibration);
        break;
    }
    case kLimitsView: {
        CFeedTolerance& limits = m_pRecords->Limits();
        CIntParameter* values[] = {&limits.m_Limit1, &limits.m_Limit2, &limits.m_Limit3, &limits.m_Limit4};
        if (row == 1)
            limits.m_Kind.SetValue(limits.m_Kind.GetValue() == 0 ? 1 : 0);
        else if (row >= 2 && row <= 5)
            Step(*values[row - 2], static_cast<int32_t>(lengthStep), up);
        else
            return;
        WriteRecord(CGagingRecords::kLimits);
        break;
    }
    case kSequenceView: {
        CSequence& sequence = m_pRecords->Sequence();
        if (row == 1) {
            Step(sequence.m_ConfigType, BYTE{1}, up);
        } else if (row == 2) {
            sequence.m_Matching.SetValue(sequence.m_Matching.GetValue() == 0 ? 1 : 0);
        } else if (row == 3) {
            // The operation travels in the state block, so this row returns before the record
            // write that rows 1 and 2 share.
            Step(sequence.m_Operation, BYTE{1}, up);
            WriteStateBlock();
            return;
        } else {
            return;
        }
        WriteRecord(CGagingRecords::kSequence);
        break;
    }
    case kBasicView: {
        CBasicSettings& basic = m_pRecords->Basic();
        CByteParameter* values[] = {&basic.m_ModuleNumber, &basic.m_ProfibusAddress, &basic.m_CanAddress,
                                    &basic.m_PowerOnMode, &basic.m_TimeBase};
        if (row >= 1 && row <= 5) {
            Step(*values[row - 1], BYTE{1}, up);
        } else if (row == 6) {
            const BYTE code = basic.m_DisplayedUnit.GetValue();
            constexpr int count = static_cast<int>(sizeof kUnitCycle);
            for (int i = 0; i < count; ++i) {
                if (kUnitCycle[i] == code) {
                    // Adding count - 1 steps back without a negative remainder: from 'H' at index
                    // 0, down gives (0 + 5) % 6 = 5, which is 'I'. The break is needed, or the new
                    // code would be matched again. A code not in the table stays as it is.
                    basic.m_DisplayedUnit.SetValue(kUnitCycle[(i + (up ? 1 : count - 1)) % count]);
                    break;
                }
            }
        } else {
            return;
        }
        WriteRecord(CGagingRecords::kBasic);
        break;
    }
    default:
        break;
    }
}

// --- Typed values ----------------------------------------------------------------------------------

void CGagingWindow::CommitEdit(BOOL fromEditor, BOOL write)
{
    // An empty editor would be read as 0 by atof, so its text is refreshed before it is used.
    if (m_pGrid->GetEditText().IsEmpty())
        m_pGrid->RefreshEditText(FALSE);
    // fromEditor chooses between the open editor and the text already in the grid cell. SpinRow
    // needs the second source when the spun row is not the one being edited. Either way the value
    // goes to m_currentRow.
    const CString text = fromEditor ? m_pGrid->GetEditText() : m_pGrid->GetItemText(m_currentRow, 1);
    const double number = std::atof(text.GetString());
    const int row = m_currentRow;
    int kind = 0;
    switch (m_nCurrentView) {
    case kChannelView: {
        CMsrChannel& channel = m_pRecords->Channel();
        if (row == 1)
            channel.m_ProbeFactor.SetValue(Rounded(number * 65536.0));
        else if (row == 2)
            channel.m_SectoRate.SetValue(static_cast<WORD>(std::atoi(text.GetString())));
        kind = CGagingRecords::kChannel;
        break;
    }
    case kCalibrationView: {
        CCalibData& data = m_pRecords->Calibration();
        CIntParameter* lengths[] = {&data.m_ZeroOffset, &data.m_Master0, &data.m_Master1, &data.m_Master2,
                                    &data.m_Master3};
        // A row outside the range changes no parameter but does not leave the method, so the
        // record is still written or the view refilled below.
        if (row >= 1 && row <= 5)
            lengths[row - 1]->SetValue(Rounded(number * EditFactor()));
        kind = CGagingRecords::kCalibration;
        break;
    }
    case kLimitsView: {
        CFeedTolerance& limits = m_pRecords->Limits();
        CIntParameter* values[] = {&limits.m_Limit1, &limits.m_Limit2, &limits.m_Limit3, &limits.m_Limit4};
        if (row >= 2 && row <= 5)
            values[row - 2]->SetValue(Rounded(number * EditFactor()));
        kind = CGagingRecords::kLimits;
        break;
    }
    case kBasicView: {
        CBasicSettings& basic = m_pRecords->Basic();
        CByteParameter* values[] = {&basic.m_ModuleNumber, &basic.m_ProfibusAddress, &basic.m_CanAddress};
        if (row >= 1 && row <= 3)
            values[row - 1]->SetValue(static_cast<BYTE>(std::atoi(text.GetString())));
        kind = CGagingRecords::kBasic;
        break;
    }
    // Sequence values are only stepped, never typed, so that view ends here with nothing written.
    default:
        return;
    }
    // Callers pass FALSE when a step follows at once, since StepValue then sends the record
    // itself. In that case only the view is refilled with the parsed value.
    if (write)
        WriteRecord(kind);
    else
        FillIfShown(m_nCurrentView);
}

// --- Save and revert -------------------------------------------------------------------------------

void CGagingWindow::SaveRecord()
{
    switch (m_nCurrentView) {
    case kChannelView:
        m_pRecords->MarkUnchanged(CGagingRecords::kChannel);
        break;
    case kCalibrationView:
        m_pRecords->MarkUnchanged(CGagingRecords::kCalibration);
        break;
    case kLimitsView:
        m_pRecords->MarkUnchanged(CGagingRecords::kLimits);
        break;
    case kBasicView:
        // The module number is tested before the record is marked, while its change can still be
        // seen. The sequence view has no case here, and this method writes no record itself.
        if (!m_pRecords->Basic().m_ModuleNumber.IsUnchanged())
            ShowResetNotice();
        m_pRecords->MarkUnchanged(CGagingRecords::kBasic);
        break;
    default:
        break;
    }
}

void CGagingWindow::RevertRecord()
{
    m_pNumberGrid->EnableSpin(TRUE, 0);
    switch (m_nCurrentView) {
    case kChannelView:
    case kCalibrationView:
    case kLimitsView: {
        // This relies on the record kinds of these three views being their view numbers plus one.
        // Renumbering either side would undo and write the wrong record.
        const int kind = m_nCurrentView + 1;
        // Edits have already reached the module through WriteRecord, so undoing the local record
        // is not enough; the old values must be written back too.
        m_pRecords->Undo(kind);
        WriteRecord(kind);
        FillIfShown(m_nCurrentView);
        break;
    }
    case kSequenceView:
        m_pRecords->Undo(CGagingRecords::kSequence);
        WriteRecord(CGagingRecords::kSequence);
        ::Sleep(kNumberPauseMs);
        FillIfShown(kSequenceView);
        // The operation is not covered by the record write, so the state block follows after a
        // pause to restore it as well.
        WriteStateBlock();
        FillIfShown(kSequenceView);
        break;
    case kBasicView:
        m_pRecords->Undo(CGagingRecords::kBasic);
        WriteRecord(CGagingRecords::kBasic);
        FillIfShown(kBasicView);
        break;
    default:
        break;
    }
}

// --- Spins and actions -----------------------------------------------------------------------------

void CGagingWindow::SpinNumber(bool up)
{
    m_bToleranceCaptions = false;
    m_currentRow = -1;
    const int view = m_nCurrentView;
    if (view <= kBasicView) {
        // The flag is also set by mere editing, so it is dropped when the record compares as
        // unchanged. This avoids a save question after a value was changed and put back.
        if (IsViewUnchanged(view))
            m_bModified = false;
        if (view == kLimitsView)
            m_bToleranceCaptions = true;
    }
    // The question must be settled before the step below, which requests another record. Any
    // answer other than IDYES reverts, and the pause keeps that write apart from the next request.
    if (m_bModified) {
        const int answer = AskSaveQuery();
        m_bModified = false;
        if (answer == IDYES) {
            SaveRecord();
        } else {
            RevertRecord();
            ::Sleep(kNumberPauseMs);
        }
    }
    SendMessage(up ? WM_STEPUP : WM_STEPDOWN, 0, 1);
    ToNumberField();
    m_pArrow->Show(SW_SHOW);
    PostHelpContext();
}

// Carries out a spin on a value row: take over the text, move the cursor, step, then reopen the
// editor.
void CGagingWindow::SpinRow(int row, bool up)
{
    m_bToleranceCaptions = false;
    // The comparison must come before m_currentRow is overwritten. It tells whether the editor
    // belongs to this row; if not, CommitEdit reads the grid cell.
    const bool wasCurrent = row == m_currentRow;
    m_currentRow = row;
    CommitEdit(wasCurrent ? TRUE : FALSE, FALSE);
    MoveCursor(CursorMove::kToRow, row);
    StepSelected(up ? 0 : 1);
    m_pGrid->StartEdit(row, 1, FALSE);
    m_pArrow->Show(SW_SHOW);
    PostHelpContext();
}

LRESULT CGagingWindow::OnSpinUp(WPARAM wParam, LPARAM lParam)
{
    // The LPARAM carries the grid that was spun. Both sides are compared as CWnd pointers, so the
    // members are converted to that base first.
    const auto* grid = reinterpret_cast<CWnd*>(lParam);
    if (grid == static_cast<CWnd*>(m_pNumberGrid.get()))
        SpinNumber(true);
    else if (grid == static_cast<CWnd*>(m_pGrid.get()))
        SpinRow(static_cast<int>(wParam), true);
    return 0;
}

LRESULT CGagingWindow::OnSpinDown(WPARAM wParam, LPARAM lParam)
{
    const auto* grid = reinterpret_cast<CWnd*>(lParam);
    if (grid == static_cast<CWnd*>(m_pNumberGrid.get()))
        SpinNumber(false);
    else if (grid == static_cast<CWnd*>(m_pGrid.get()))
        SpinRow(static_cast<int>(wParam), false);
    return 0;
}

void CGagingWindow::OnSoftkeyStep(int direction)
{
    if (m_pArrow->GetColumn() == 0) {
        SpinNumber(direction == 0);
        return;
    }
    // The typed text has to be in the record before the step, or the step would start from the old
    // value. It is not sent here because the step writes the record.
    CommitEdit(TRUE, FALSE);
    StepSelected(direction);
    // m_currentRow is read afresh, since StepSelected may have replaced row 0 by the selected row.
    m_pGrid->StartEdit(m_currentRow, 1, FALSE);
}

// Dispatches soft keys (1 to 6) and grid notices. The access level is checked here for save,
// revert and row selection, while stepping is checked in StepSelected.
LRESULT CGagingWindow::OnModuleAction(WPARAM wParam, LPARAM lParam)
{
    const int argument = static_cast<int>(lParam);
    switch (static_cast<int>(wParam)) {
    case 1: {
        const int count = m_pTabCtrl->GetItemCount();
        if (count <= 0)
            break;
        // The remainder wraps from the last tab to the first. SetCurSel sends no selection notice
        // to the parent, so TabChanged has to be called explicitly.
        m_pTabCtrl->SetCurSel((m_pTabCtrl->GetCurSel() + 1) % count);
        TabChanged();
        break;
    }
    case 2:
        if (argument == 1 || argument == 2)
            OnSoftkeyStep(argument == 1 ? 0 : 1);
        break;
    case 3:
        StopAutoRepeat();
        break;
    case 4:
        if (argument == 1)
            MoveCursor(CursorMove::kDown);
        else if (argument == 2)
            MoveCursor(CursorMove::kUp);
        break;
    case 5:
        if (m_pLevels->GetCell(2).IsExpert()) {
            // An open edit is committed first so that it is part of what is saved. The save itself
            // happens only in the loaded state, but the modified flag is cleared either way.
            if (m_bModified)
                CommitEdit(TRUE, TRUE);
            if (m_requestCycle.Step() == kLoaded)
                SaveRecord();
            m_bModified = false;
        }
        break;
    case 6:
        if (m_pLevels->GetCell(3).IsExpert()) {
            RevertRecord();
            m_bModified = false;
        }
        break;
    case GRIDACT_SELECTROW:
        if (m_pLevels->GetCell(1).IsOperator()) {
            // MoveCursor does not commit for kToRow, so the edit is committed here while
            // m_currentRow still names the old row.
            if (m_bModified)
                CommitEdit(TRUE, TRUE);
            MoveCursor(CursorMove::kToRow, argument);
        }
        break;
    case GRIDACT_EDITCHANGED:
        m_bModified = true;
        break;
    case GRIDACT_EDITDONE:
        CommitEdit(TRUE, TRUE);
        // Writing to the module is not saving, so the flag stays set and SpinNumber can still ask
        // before it leaves the record.
        m_bModified = true;
        break;
    default:
        break;
    }
    return 0;
}

}  // namespace Gaging
