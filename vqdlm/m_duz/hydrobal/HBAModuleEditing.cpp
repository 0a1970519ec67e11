// CHBAModuleCtl: the module's soft-key actions and the grid's notifications, stepping values,
// the spins, the save-as number, typed values, store, revert and the save query, the tab change
// and the row cursor.
#include "vqdlm/m_duz/hydrobal/HBAModuleCtl.h"

#include "platform/core/MessageBox.h"
#include "platform/ui/ControlNotify.h"
#include "platform/ui/UserApi.h"
#include "vqdll/devlink/delivery/TelegramCommands.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqlib/vqbas/BaseGuiHelpers.h"
#include "vqlib/vqbas/PageMessages.h"

#include <cstdlib>

namespace HydroBal {

namespace {

// The rows of the set views open to typing.
bool TypedRow(int row)
{
    // Grid rows, counted from 1. TakeTypedValue ignores text in other rows, which change by
    // stepping only.
    return row == 2 || row == 4 || row == 5 || row == 6 || row == 7 || row == 9 || row == 10 || row == 12;
}

}  // namespace

// --- Access ----------------------------------------------------------------------------------------------

bool CHBAModuleCtl::MayAct(Action action) const
{
    // Selecting a row needs level 1, everything else level 2.
    return Level() > (action == Action::kSelectRow ? 0 : 1);
}

// --- Stepping --------------------------------------------------------------------------------------------

void CHBAModuleCtl::Step(int row, uint32_t step, bool up)
{
    // Ranges, defaults, identification and diagnosis are for reading only.
    if (m_view == 2 || m_view == 3 || m_view == 6 || m_view == 7)
        return;
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_ENABLEBUTTONS, 0xFF, 0);
    CHBAPageData& d = *m_data;
    // Row 0 stands for the set number field above the grid, not for a grid row.
    if ((m_view == 0 || m_view == 1) && row == 0) {
        CByteParameter& number = d.GetSet(0).m_setNumber;
        if (m_view == 0) {
            if (up)
                number.Increment(1);
            else
                number.Decrement(1);
            m_setNumber = number.GetValue();
            SendSetNumberSelect(m_setNumber, 1 + CHBAPageData::kSetBytes);  // the module switches its active set
        } else {
            // The stored view counts from the number displayed, while set 0 supplies only the
            // limits. The values on screen change when DecodeRecord receives the requested set.
            const int n = WrapSetNumber(std::atoi(m_setField->GetItemText(0, 1).GetString()) + (up ? 1 : -1),
                                        number.GetMin(), number.GetMax());
            m_setNumber = n;
            SendRequest(ModuleTelegram::kSets, static_cast<BYTE>(n));  // the module answers with that stored set
        }
        return;
    }
    if (m_view == 0 || m_view == 1) {
        // Without a change there is nothing to send or redraw.
        if (!d.StepSetRow(m_view, row, step, up))
            return;
        if (row == 18)
            EnableSoftKeys(false);
        // A change to the current set goes to the module at once, and its answer refreshes the
        // view. A change to a stored set stays in the page data until StoreView sends it, so the
        // page must redraw it itself.
        if (m_view == 0) {
            SendSet(0, 0);
        } else {
            FillSetView(d.GetSet(1));
            m_grid->RefreshEditText(TRUE);
        }
    } else if (m_view == 4) {
        if (d.StepConfigurationRow(row, step, up))
            SendConfiguration();  // the view shows the change with the module's answer
    } else if (m_view == 5) {
        // As with the configuration, the module's answer redraws the view.
        if (d.StepModuleParameterRow(row, step, up))
            SendModuleParameters();
    }
}

void CHBAModuleCtl::StepFromKeys(bool up)
{
    if (Level() <= 1)
        return;
    // The cursor's column decides what is stepped: 0 the set number, 1 the current grid row, 2 the
    // save-as number.
    switch (m_cursor->GetColumn()) {
    case 0:
        SendMessage(up ? WM_STEPUP : WM_STEPDOWN, 0, 1);
        break;
    case 1: {
        CCockpitGrid& g = *m_grid;
        const CCellRange visible = g.GetVisibleCellRange();
        // The operator may have scrolled the current row out of sight. One press brings the grid
        // one line nearer to it.
        if (m_currentRow != 0 && m_currentRow < visible.GetMinRow())
            ScrollLine(false);
        else if (m_currentRow > visible.GetMaxRow())
            ScrollLine(true);
        // Row 0 means that no grid row is chosen yet, so stepping starts at the first visible one.
        // The range is read again because the grid may have scrolled.
        if (m_currentRow == 0)
            m_currentRow = g.GetVisibleCellRange().GetMinRow();
        // While the auto-repeat runs it does the stepping, and a further press must not add a
        // step.
        if (m_spinRepeat.IsRunning())
            break;
        m_modified = 1;
        // The first step happens at once; the auto-repeat supplies those that follow.
        SendMessage(up ? WM_STEPUP : WM_STEPDOWN, static_cast<WPARAM>(m_currentRow), 1);
        m_spinRepeat.Start(up);
        break;
    }
    case 2:
        // Only the target number changes here. Nothing is sent until the view is stored.
        m_modified = 1;
        if (up)
            NextSaveAsNumber();
        else
            PreviousSaveAsNumber();
        break;
    default:
        break;
    }
}

void CHBAModuleCtl::ScrollLine(bool down)
{
    CCockpitGrid& g = *m_grid;
    // Row 1 gives the line height, with 21 pixels for a grid that has no such row. Scrolling up
    // stops at 0: with 21 pixel lines, position 50 becomes 29 and position 15 becomes 0.
    const int line = g.GetRowCount() > 1 ? g.GetRowHeight(1) : 21;
    const int pos = g.GetScrollPos32(SB_VERT);
    g.SetScrollPos32(SB_VERT, down ? pos + line : (pos > line ? pos - line : 0));
    g.Invalidate();
}

// --- Spins ----------------------------------------------------------------------------------------------------

void CHBAModuleCtl::SpinPressed(int row, CWnd* grid, bool up)
{
    // TakeTypedValue works on m_currentRow, so text typed in the old row must be taken before the
    // row changes. FALSE keeps it from being sent.
    if (m_modified == 1 && row != m_currentRow)
        TakeTypedValue(false);
    m_currentRow = row;
    m_selectAll = 0;
    if (grid == m_grid.get()) {
        // The cursor moves first because StepFromKeys chooses its action by the cursor's column.
        m_cursor->MoveTo(1, row - 1, m_grid->GetTopRowOffset());
        StepFromKeys(up);
        m_grid->StartEdit(row, 1, FALSE);
        ShowRangeCaption();
    } else if (grid == m_setField.get()) {
        // The save question comes before the step, since the step brings in another set and
        // changes to the present one would be lost.
        QuerySave();
        SendMessage(up ? WM_STEPUP : WM_STEPDOWN, 0, 1);
        CHBAPageData::CommitSet(ViewSet());
        m_setNumber = m_data->GetSet(0).m_setNumber.GetValue();
        CString text;
        text.Format("%d", m_setNumber);
        SetCell(*m_saveAsField, 0, 1, text);
        m_grid->StartEdit(-1, -1, TRUE);
        m_cursor->MoveTo(0, 0, 0);
    } else if (grid == m_saveAsField.get()) {
        m_cursor->MoveTo(2, 0, 0);
        if (up)
            NextSaveAsNumber();
        else
            PreviousSaveAsNumber();
        // Row and column -1 name no cell, so the grid's edit does not stay open while the cursor
        // stands in another field.
        m_grid->StartEdit(-1, -1, TRUE);
        ShowRangeCaption();
        m_modified = 1;
    }
    // The arrow may have pointed up or down, or been hidden, after scrolling. A pressed spin shows
    // it plain again.
    m_cursor->SetIcon(0, CArrowCursor::kShow, 0);
    PostHelpContext();
}

// --- Save-as number -----------------------------------------------------------------------------------------

void CHBAModuleCtl::ShowSaveAsNumber()
{
    CString text;
    if (m_setNumber == 0)
        text = GetText("CURRENT_SETTINGS");  // store into the current settings only
    else
        text.Format("%d", m_setNumber);
    SetCell(*m_saveAsField, 0, 1, text);
    m_saveAsField->Invalidate();
    // The parent is told about each new number, as Step does for values.
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_ENABLEBUTTONS, 0xFF, 0);
}

void CHBAModuleCtl::NextSaveAsNumber()
{
    const int maximum = m_data->GetSet(0).m_setNumber.GetMax();
    ++m_setNumber;
    // Past the maximum the number starts again. With a maximum of 20, the step after 20 gives 0 in
    // view 0 and 1 in view 1. The stored view leaves out 0 because that stands for the current
    // settings.
    if (m_setNumber > maximum)
        m_setNumber = m_view == 1 ? 1 : 0;
    ShowSaveAsNumber();
}

void CHBAModuleCtl::PreviousSaveAsNumber()
{
    const int maximum = m_data->GetSet(0).m_setNumber.GetMax();
    const int old = m_setNumber;
    m_setNumber = old - 1;
    // The reverse of NextSaveAsNumber. In view 1 the step down from 1 goes to the maximum, and so
    // does a number that is still above it; in view 0 the step down from 0 does.
    if (m_view == 1) {
        if (old < 2 || m_setNumber > maximum)
            m_setNumber = maximum;
    } else if (m_setNumber < 0) {
        m_setNumber = maximum;
    }
    ShowSaveAsNumber();
}

// --- Typed value, store, revert, save query -------------------------------------------------------------------

void CHBAModuleCtl::TakeTypedValue(bool send)
{
    // Only the two set views accept typed values.
    if (m_view != 0 && m_view != 1)
        return;
    CCockpitGrid& g = *m_grid;
    CString text = g.GetEditText();
    // An empty text would read as 0, so the edit is refreshed and read again first.
    if (text.IsEmpty()) {
        g.RefreshEditText(m_selectAll);
        text = g.GetEditText();
    }
    const int value = std::atoi(text.GetString());
    // The parameters differ in width, which is why a generic lambda sets the value. With a maximum
    // of 100, a typed 150 leaves the old value in place.
    if (TypedRow(m_currentRow)) {
        ViewSet().Visit(m_currentRow + 1, [value](auto& p) {
            // A negative text would wrap into the parameter's width: it is not taken.
            if (value >= 0 && static_cast<unsigned>(value) <= p.GetMax())
                p.SetValue(static_cast<decltype(p.GetValue())>(value));
        });
    }
    // In view 0 the module's answer redraws the set. Otherwise the page redraws it here, which
    // also replaces a refused text with the value still held.
    if (send && m_view == 0) {
        SendSet(0, 0);
    } else {
        FillSetView(ViewSet());
        g.RefreshEditText(TRUE);
    }
}

void CHBAModuleCtl::StoreView()
{
    m_setField->EnableSpin(TRUE, 0);
    CHBAPageData& d = *m_data;
    switch (m_view) {
    case 0:
        SendSet(0, 0);
        // 0 means the current settings only, so nothing more is written. With 3, the same values
        // go out twice, first as the current set and then as set 3.
        if (m_setNumber != 0 && m_setNumber <= d.GetSet(0).m_setNumber.GetMax())
            SendSet(static_cast<BYTE>(m_setNumber), 0);  // the current settings stored as that set
        CHBAPageData::CommitSet(d.GetSet(0));
        break;
    case 1:
        // The target is the save-as number, which can differ from the number the set was read
        // under.
        SendSet(static_cast<BYTE>(m_setNumber), 1);
        CHBAPageData::CommitSet(d.GetSet(1));
        break;
    case 4:
        d.ClearConfigurationStored();
        d.CommitConfiguration();
        // Each step has already sent the configuration, so storing only reads the record back.
        SendRequest(ModuleTelegram::kConfiguration, 0);
        break;
    case 5:
        // The module received these values with each step; only the page data is left to update.
        d.CommitModuleParameters();
        break;
    default:
        break;
    }
}

void CHBAModuleCtl::RevertView()
{
    m_setField->EnableSpin(TRUE, 0);
    CHBAPageData& d = *m_data;
    switch (m_view) {
    case 0:
        CHBAPageData::UndoSet(d.GetSet(0));
        // The module already holds the changed values, so the restored ones must be sent to it.
        // Views 4 and 5 do the same, each undoing first and sending afterwards.
        SendSet(0, 0);
        break;
    case 1:
        CHBAPageData::UndoSet(d.GetSet(1));
        // Edits to a stored set were not sent while stepping, so a redraw and a new read are
        // enough.
        FillSetView(d.GetSet(1));
        SendRequest(ModuleTelegram::kSets, d.GetSet(1).m_setNumber.GetValue());  // read the stored set again
        break;
    case 4:
        d.UndoConfiguration();
        d.ClearConfigurationStored();
        SendConfiguration();
        break;
    case 5:
        d.UndoModuleParameters();
        SendModuleParameters();
        break;
    default:
        break;
    }
}

bool CHBAModuleCtl::ViewUnchanged()
{
    CHBAPageData& d = *m_data;
    switch (m_view) {
    case 0:
        // A different save-as number counts as a change even when no value differs, because
        // storing would then write to another set. View 1 follows the same rule.
        return CHBAPageData::IsSetUnchanged(d.GetSet(0)) && m_setNumber == d.GetSet(0).m_setNumber.GetValue();
    case 1:
        return CHBAPageData::IsSetUnchanged(d.GetSet(1)) && m_setNumber == d.GetSet(1).m_setNumber.GetValue();
    case 4:
        return d.IsConfigurationUnchanged();
    case 5:
        return d.IsModuleParametersUnchanged();
    default:
        // ViewKeepsChanges excludes these views, as they hold nothing to save.
        return false;
    }
}

int CHBAModuleCtl::AskToSave()
{
    // The box has no Cancel, so the operator cannot stay in the view by dismissing the question.
    return ::MessageBox(GetSafeHwnd(), GetText("SAVE_QUERY").GetString(), Base::kCockpitWindowTitle,
                        MB_YESNO | MB_ICONQUESTION);
}

// --- Tabs --------------------------------------------------------------------------------------------------------

void CHBAModuleCtl::OnTabChange()
{
    // This must run while m_view still names the view being left, because ViewUnchanged, StoreView
    // and RevertView all switch on it.
    QuerySave();
    int selected = m_tabs->GetCurSel();
    if (selected < 0) {
        // Tabs just rebuilt select none: the first tab stands for the view shown.
        selected = 0;
        m_tabs->SetCurSel(0);
    }
    // The tab index is not the view number in a short tab set: tab 2 there opens view 4.
    m_tabs->SetView(selected);
    m_view = m_tabs->GetView();
    if (m_view == 0) {
        CByteParameter& number = m_data->GetSet(0).m_setNumber;
        // The save-as number starts at the set's own number, so that opening the view does not
        // already look like a change to ViewUnchanged.
        SetCell(*m_saveAsField, 0, 1, number.FormatValue());
        m_setNumber = number.GetValue();
    }
    if (m_view == 0 || m_view == 1) {
        m_cursor->MoveTo(0, 0, 0);
        // Row 0 with cursor column 0 is the set number field, where both set views start.
        m_currentRow = 0;
    }
    m_grid->StartEdit(-1, -1, TRUE);
    SelectView(m_view);
    // The spins depend on m_view and the access level, so they follow the change of view.
    EnableParameterSpins();
    EnableSoftKeys(false);
    m_grid->SetScrollPos32(SB_VERT, 0);
    // This runs the page's size handling again for the new view. The zero lParam carries no real
    // size.
    SendMessage(WM_SIZE, SIZE_RESTORED, 0);
    // Row 11 of the diagnosis gets three lines: 63 pixels when row 1 has 21. The check covers a
    // grid without that row.
    if (m_view == 7 && m_grid->GetRowCount() > 11)
        m_grid->SetRowHeight(11, 3 * m_grid->GetRowHeight(1));
}

void CHBAModuleCtl::EnableParameterSpins()
{
    const int level = Level();
    CCockpitGrid& g = *m_grid;
    if (m_view == 0 || m_view == 1) {
        // The speed-limit spins are on only while configuration parameter 2 is 0; the other spins
        // need only level 2.
        if (level > 1)
            g.EnableSpins(TRUE, UnbalLimitTextOff());
        else
            g.EnableSpins(FALSE);
    } else if (m_view == 4) {
        g.EnableSpins(level > 1);
    } else if (level <= 1) {
        g.EnableSpins(FALSE);
    }
}

// --- Row cursor --------------------------------------------------------------------------------------------------

void CHBAModuleCtl::CursorToRow()
{
    CCockpitGrid& g = *m_grid;
    // Scrolling comes first because it changes the top row offset used to place the arrow. Row 0
    // and rows past the end are not scrolled to.
    if (m_currentRow >= 1 && m_currentRow < g.GetRowCount())
        g.EnsureVisible(m_currentRow, 1);
    // MoveTo keeps the present icon in column 1, so the plain arrow is set explicitly.
    m_cursor->SetIcon(0, CArrowCursor::kShow, 0);
    m_cursor->MoveTo(1, m_currentRow - 1, g.GetTopRowOffset());
    if (m_view == 0 || m_view == 1)
        g.StartEdit(m_currentRow, 1, m_selectAll);
}

void CHBAModuleCtl::MoveCursor(int direction, int row)
{
    CCockpitGrid& g = *m_grid;
    // In the set views the cursor runs in a ring: set number, grid rows 1 to 18, save-as number,
    // and back to the set number. Direction 2 goes round the other way.
    if (m_view == 0 || m_view == 1) {
        const int column = m_cursor->GetColumn();
        if (direction == 0) {
            m_currentRow = row;
            CursorToRow();
            ShowRangeCaption();
        } else if (direction == 1) {
            if (column == 0) {
                m_currentRow = 1;
                // Entering the rows from above starts at the top of the grid; entering from the
                // save-as number starts at the bottom.
                g.SetScrollPos32(SB_VERT, 0);
                CursorToRow();
            } else if (column == 1 && m_currentRow < 18) {
                ++m_currentRow;
                CursorToRow();
                ShowRangeCaption();
            } else if (column == 1) {
                // Leaving the last row keeps 18 as the current row, but the edit is closed because
                // the cursor now stands outside the grid.
                m_currentRow = 18;
                g.StartEdit(-1, -1, TRUE);
                m_cursor->MoveTo(2, 0, 0);
                m_cursor->SetIcon(0, CArrowCursor::kShow, 0);
                ShowRangeCaption();
            } else {
                g.StartEdit(-1, -1, TRUE);
                m_cursor->MoveTo(0, 0, 0);
            }
        } else {
            if (column == 0) {
                g.StartEdit(-1, -1, TRUE);
                m_cursor->MoveTo(2, 0, 0);
            } else if (column == 2) {
                m_currentRow = 18;
                g.SetScrollPos32(SB_VERT, g.GetVScrollMax());
                CursorToRow();
            } else if (m_currentRow > 1) {
                --m_currentRow;
                CursorToRow();
                ShowRangeCaption();
            } else {
                m_currentRow = 1;
                g.StartEdit(-1, -1, TRUE);
                m_cursor->MoveTo(0, 0, 0);
                m_cursor->SetIcon(0, CArrowCursor::kShow, 0);
                ShowRangeCaption();
            }
        }
    } else if ((m_view == 4 || m_view == 5) && direction != 0) {
        const bool service = Level() == 5;
        // Level 5 reaches more rows: 16 instead of 4 in the configuration, and 4 instead of 2 in
        // the module parameters. At level 3, down from configuration row 4 leads to row 1, and up
        // from row 1 leads to row 4.
        const int last = m_view == 4 ? (service ? 16 : 4) : (service ? 4 : 2);
        if (direction == 1 && m_currentRow >= last) {
            m_currentRow = 1;
            g.SetScrollPos32(SB_VERT, 0);
        } else if (direction == 2 && m_currentRow <= 1) {
            m_currentRow = last;
            g.SetScrollPos32(SB_VERT, g.GetVScrollMax());
        } else {
            m_currentRow += direction == 1 ? 1 : -1;
        }
        CursorToRow();
    } else if ((m_view == 2 || m_view == 3 || m_view == 7) && direction != 0) {
        // These views have no row cursor to move, so the keys scroll by one line.
        ScrollLine(direction == 1);
    }
    PostHelpContext();
    EnableSoftKeys(false);
}

LRESULT CHBAModuleCtl::OnGridScrolled(WPARAM wParam, LPARAM lParam)
{
    // The arrow follows the scrolling only while it marks a row of the main grid, in a view listed
    // here.
    if (reinterpret_cast<CWnd*>(wParam) != m_grid.get() || m_cursor->GetColumn() != 1 ||
        !(m_view == 0 || m_view == 1 || m_view == 4))
        return 0;
    // The low word is the first visible row and the high word the last. 0x000C0003 means rows 3 to
    // 12: current row 14 turns the arrow down, and row 2 turns it up.
    const int first = static_cast<int>(static_cast<DWORD>(lParam) & 0xFFFF);
    const int last = static_cast<int>((static_cast<DWORD>(lParam) >> 16) & 0xFFFF);
    if (m_currentRow > last) {
        m_cursor->SetIcon(0, 0, CArrowCursor::kShow);
    } else if (m_currentRow < first) {
        m_cursor->SetIcon(CArrowCursor::kShow, 0, 0);
    } else {
        m_cursor->SetIcon(0, CArrowCursor::kShow, 0);
        // Only a visible row moves the arrow. Outside the range it keeps its place and changes its
        // picture.
        m_cursor->MoveTo(1, m_currentRow - 1, m_grid->GetTopRowOffset());
        PostHelpContext();
    }
    EnableSoftKeys(false);
    return 0;
}

}  // namespace HydroBal
