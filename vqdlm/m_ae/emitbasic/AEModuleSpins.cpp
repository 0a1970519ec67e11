// CAEModuleCtl: the spin buttons with their auto-repeat, the save-as number, the offsets' limits,
// the rows a supervision mode leaves vacant, and the fills of views 5 to 8.
#include "vqdlm/m_ae/emitbasic/AEModuleCtl.h"

#include "platform/ui/UserApi.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqlib/vqbas/BaseGuiHelpers.h"
#include "vqlib/vqbas/PageMessages.h"

#include <algorithm>
#include <cstdlib>

namespace EmitBasic {

namespace {
constexpr DWORD kWordBreak = 16;  // DT_WORDBREAK
}  // namespace

// --- Spin buttons and auto-repeat ---------------------------------------------------------------------

void CAEModuleCtl::SpinPressed(int row, CWnd* grid, bool up)
{
    // Input typed in another row is taken over first, since ApplyEditText stores to m_currentRow
    // and the next lines replace it.
    if (m_modified == 1 && row != m_currentRow)
        ApplyEditText(true, true);
    m_selectAll = 0;
    m_currentRow = row;
    if (grid == m_mainGrid.get()) {
        // The arrow moves before StartStep, which chooses what to step by the arrow's area. The
        // editor opens afterwards and so starts from the stepped value.
        m_arrow->MoveTo(1, row - 1, m_mainGrid->GetTopRowOffset());
        StartStep(up);
        m_mainGrid->StartEdit(row, 1, FALSE);
        HighlightRowCaption(true);
    } else if (grid == m_setGrid.get()) {
        // Stepping the set number replaces the shown set, so unsaved changes must be asked about
        // before the message below does it.
        QuerySave();
        SendMessage(up ? WM_INCREMENTVALUE : WM_DECREMENTVALUE, 0, 1);
        CAESet& shown = ShownSet();
        m_saveAsNumber = m_data->GetSet(0)->m_setNumber.GetValue();
        m_data->CommitSet(shown);
        CString text;
        text.Format("%d", m_saveAsNumber);
        SetCell(*m_saveAsGrid, 0, 1, text);
        m_mainGrid->StartEdit(-1, -1, TRUE);
        HighlightRowCaption(true);
        m_arrow->MoveTo(0, 0, 0);
    } else if (grid == m_saveAsGrid.get()) {
        // The save-as number steps directly here, without the access check of StartStep;
        // UpdateControls hides and disables these spin buttons when access is missing.
        m_arrow->MoveTo(2, 0, 0);
        if (up)
            SaveAsNumberUp();
        else
            SaveAsNumberDown();
        m_modified = 1;
        m_mainGrid->StartEdit(-1, -1, TRUE);
        HighlightRowCaption(true);
    }
    m_arrow->Show(SW_HIDE, SW_SHOW, SW_HIDE);
    PostHelpContext();
}

int CAEModuleCtl::RoundingValue(int row) const
{
    if (row < 1)
        return -1;  // the set number rounds nothing
    // The last digit of the shown value, also of a negative one (-3 ends in 7 on the way down).
    const int shown = std::atoi(m_mainGrid->GetItemText(row, 1).GetString());
    // atoi stops at the decimal point, so "12.5" gives 2, and an empty text or "--" gives 0. For
    // -3 the remainder is -3 and adding 10 gives 7.
    return ((shown % 10) + 10) % 10;
}

LRESULT CAEModuleCtl::OnGridScrolled(WPARAM wParam, LPARAM lParam)
{
    // Keeps the arrow column in step with scrolling. The cover moves in the set views whatever
    // area the arrow is in; the arrow itself is touched only when it points at a row.
    CWnd* grid = reinterpret_cast<CWnd*>(wParam);
    if (grid == m_mainGrid.get() && m_view <= 1)
        PlaceCover();
    if (grid != m_mainGrid.get() || m_arrow->GetArea() != 1 || !(m_view <= 2 || m_view == 5))
        return 0;
    // lParam packs the visible rows, the last in the high word and the first in the low word. With
    // rows 5 to 12 visible, row 20 shows the third arrow, row 3 the first, and row 8 the middle
    // one beside the row.
    const int last = static_cast<int>((static_cast<DWORD>(lParam) >> 16) & 0xFFFF);
    const int first = static_cast<int>(static_cast<DWORD>(lParam) & 0xFFFF);
    const int r = static_cast<int16_t>(m_currentRow);
    if (last < r) {
        m_arrow->Show(SW_HIDE, SW_HIDE, SW_SHOW);
        UpdateControls(false);
    } else if (r >= first) {
        m_arrow->Show(SW_HIDE, SW_SHOW, SW_HIDE);
        m_arrow->MoveTo(1, r - 1, m_mainGrid->GetTopRowOffset());
        UpdateControls(false);
        PostHelpContext();
    } else {
        m_arrow->Show(SW_SHOW, SW_HIDE, SW_HIDE);
        UpdateControls(false);
    }
    return 0;
}

// --- Save-as number, offsets, vacant rows ----------------------------------------------------------------

void CAEModuleCtl::SaveAsNumberUp()
{
    // Counts up in a ring. Past the maximum the stored view restarts at 1 and the others at 0,
    // which is shown as the current settings: with a maximum of 99, 99 is followed by 1 or 0.
    const int n = m_data->GetSet(0)->m_setNumber.GetMax();
    ++m_saveAsNumber;
    CString text;
    if (m_saveAsNumber > n) {
        m_saveAsNumber = m_view == 1 ? 1 : 0;
    }
    if (m_saveAsNumber == 0)
        text = GetText("CURRENT_SETTINGS");
    else
        text.Format("%d", m_saveAsNumber);
    SetCell(*m_saveAsGrid, 0, 1, text);
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_ENABLEBUTTONS, 255, 0);
}

void CAEModuleCtl::SaveAsNumberDown()
{
    const int n = m_data->GetSet(0)->m_setNumber.GetMax();
    const int old = m_saveAsNumber;
    m_saveAsNumber = old - 1;
    // The stored view has no 0 to pass through, so 1 is followed by the maximum. Elsewhere 1 goes
    // to 0, and only then -1 wraps to the maximum.
    if (m_view == 1) {
        if (old == 1 || m_saveAsNumber < 0 || m_saveAsNumber > n)
            m_saveAsNumber = n;
    } else if (m_saveAsNumber < 0 || m_saveAsNumber > n) {
        m_saveAsNumber = n;
    }
    CString text;
    if (m_saveAsNumber == 0)
        text = GetText("CURRENT_SETTINGS");
    else
        text.Format("%d", m_saveAsNumber);
    SetCell(*m_saveAsGrid, 0, 1, text);
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_ENABLEBUTTONS, 255, 0);
}

void CAEModuleCtl::SetVacantRows(int setIndex)
{
    // The rows not used by the mode start at 28 in mode 2 and at 23 in mode 0; in mode 1 there are
    // none and all four values are -1. PlaceCover and ShowVisibleSpins test the first value for
    // this.
    const int mode = m_data->GetSet(setIndex)->Mode();
    const int first = mode == 1 ? -1 : mode == 2 ? 28 : 23;
    if (first < 0) {
        m_vacant[0] = m_vacant[1] = m_vacant[2] = m_vacant[3] = -1;
    } else {
        m_vacant[0] = first;
        m_vacant[1] = 0;
        m_vacant[2] = 31;
        m_vacant[3] = 3;
    }
    // The limit is the row just before the vacant ones. SetArrowLimit uses the same numbers, so
    // change both together.
    m_arrow->SetRowLimit(mode == 1 ? 30 : mode == 2 ? 27 : 22);
    PlaceCover();
}

void CAEModuleCtl::SetArrowLimit()
{
    const int mode = TabSet().Mode();
    m_arrow->SetRowLimit(mode == 1 ? 30 : mode == 2 ? 27 : 22);
}

void CAEModuleCtl::PlaceCover()
{
    const CCellRange visible = m_mainGrid->GetVisibleCellRange();
    // The cover is needed only when scrolling has brought the first vacant row into sight. It then
    // reaches from that row to the bottom of the grid, with a height of at least 0.
    if (m_vacant[0] >= 0 && visible.GetMaxRow() >= m_vacant[0]) {
        CPoint origin(0, 0);
        m_mainGrid->GetCellOrigin(m_vacant[0], 0, &origin);
        CRect client;
        GetClientRect(&client);
        CRect grid;
        m_mainGrid->GetClientRect(&grid);
        m_cover->MoveWindow(client.left, origin.y, client.Width(), std::max(0, grid.bottom - origin.y));
        m_cover->ShowWindow(SW_SHOW);
    } else {
        m_cover->ShowWindow(SW_HIDE);
    }
    // Called in both cases, because the spin buttons of covered rows must vanish and those of
    // uncovered ones return.
    ShowVisibleSpins();
}

void CAEModuleCtl::ShowVisibleSpins()
{
    const CCellRange visible = m_mainGrid->GetVisibleCellRange();
    int last = visible.GetMaxRow();
    // Buttons end above the first vacant row: with rows up to 26 visible and 23 vacant, the last
    // one is in row 22.
    if (m_vacant[0] >= 0 && m_vacant[0] <= last)
        last = m_vacant[0] - 1;
    m_mainGrid->ShowSpins(SW_SHOW, std::max(0, visible.GetMinRow() - 1), std::min(last, 31));
}

// --- Views 5 to 8 -------------------------------------------------------------------------------------

void CAEModuleCtl::SetCell(CCockpitGrid& grid, int row, int col, const CString& text)
{
    // Cells beyond the grid are skipped, which lets the fills write fixed row numbers whatever
    // size a view has. Negative indices are not caught, so callers must rule them out.
    if (row < grid.GetRowCount() && col < grid.GetColumnCount()) {
        grid.SetItemText(row, col, text.GetString());
        grid.SetItemFormat(row, col, kWordBreak);
    }
}

void CAEModuleCtl::ClearValueColumn()
{
    // Row 0 is cleared too; ShowView writes the headings again afterwards through SetViewTexts.
    for (int row = 0; row <= 31; ++row)
        SetCell(*m_mainGrid, row, 1, CString());
}

void CAEModuleCtl::FillConfigurationView()
{
    CAEConfiguration& c = *m_data->GetConfiguration();
    for (int n = 1; n <= 6; ++n)
        SetCell(*m_mainGrid, n, 1, c.Param(n).FormatValue());
    // Row 7 carries its unit in the value cell, as the view has no unit column.
    SetCell(*m_mainGrid, 7, 1, c.Param(7).FormatValue() + c.Param(7).GetUnit());
    if (m_mainGrid->GetRowCount() > 8) {
        for (int n = 8; n <= 19; ++n)
            SetCell(*m_mainGrid, n, 1, c.Param(n).FormatValue());
    }
    m_mainGrid->Invalidate();
}

void CAEModuleCtl::FillParametersView()
{
    CModuleConfigParams& p = *m_data->GetParameters();
    SetCell(*m_mainGrid, 1, 1, p.m_baudRate.FormatValue());
    // Row 2 exists only at service level; otherwise the grid has two rows and SetCell drops this
    // text.
    SetCell(*m_mainGrid, 2, 1, p.m_testFlags.FormatValue());
    m_mainGrid->Invalidate();
}

void CAEModuleCtl::FillIdentificationView()
{
    CAEIdentification& id = *m_data->GetIdentification();
    // The order must match the caption keys of view 7 in SetViewTexts, since only the row number
    // connects them.
    const CString* texts[8] = {&id.m_moduleType,   &id.m_productionYear,  &id.m_productionWeek, &id.m_articleNumber,
                               &id.m_moduleNumber, &id.m_softwareVersion, &id.m_buildNumber,    &id.m_operationalHours};
    for (int row = 1; row <= 8; ++row)
        SetCell(*m_mainGrid, row, 1, *texts[row - 1]);
    m_mainGrid->Invalidate();
}

void CAEModuleCtl::FillDiagnosisView()
{
    CAEDiagnose& d = *m_data->GetDiagnosis();
    for (int i = 0; i < CAEDiagnose::kValues; ++i) {
        // Value i lands in row i + 1: indices 2 and 3 are the two DIAG_BYTE rows, and index 7 is
        // row 8, captioned DIAG_WORD 4. Row 11 belongs to the text, so more than ten values would
        // collide with it.
        const CString text = (i == 2 || i == 3) ? d.m_values[i].FormatHex(2)
                             : (i >= 7)         ? d.m_values[i].FormatHex(4)
                                                : d.m_values[i].FormatValue();
        SetCell(*m_mainGrid, i + 1, 1, text);
    }
    SetCell(*m_mainGrid, 11, 1, d.m_text);
    m_mainGrid->Invalidate();
}

}  // namespace EmitBasic
