// CConfigDlg: the cursor frame, its moves by the soft keys and the stepping of the field under it
// (see ConfigDlg.h).
#include "vqdlm/m_gaging/measurelayout/ConfigDlg.h"

#include "platform/ui/ComboBox.h"
#include "platform/ui/DeviceContext.h"
#include "platform/ui/RangeCtrls.h"

#include <cstdlib>

namespace {

constexpr double kScaleStep = 0.1;  // shown units per step of a scale field

// The columns whose field is an edit control: only these get their text selected when the cursor
// lands on them.
bool IsEditColumn(int column)
{
    return column == 2 || column == 3 || column == 5;
}

}  // namespace

void CConfigDlg::Command(int command)
{
    switch (command) {
    case kStepUp:
        StepField(true);
        break;
    case kStepDown:
        StepField(false);
        break;
    case kRowUp:
        MoveRow(-1);
        break;
    case kRowDown:
        MoveRow(+1);
        break;
    case kColumnLeft:
        MoveColumn(-1);
        break;
    case kColumnRight:
        MoveColumn(+1);
        break;
    default:
        break;
    }
}

// Columns 2 and 3 step an integer, column 5 a decimal value, and the remaining columns a list
// selection, which is why the last branch may cast the field to a combo box.
void CConfigDlg::StepField(bool up)
{
    const int row = m_nCursorRow;
    const int column = m_nCursorColumn;
    CWnd* field = Field(row, column);
    if (field == nullptr)
        return;
    bool changed = false;
    CString text;
    field->GetWindowText(text);
    if (column == 2 || column == 3) {
        if (!text.IsEmpty()) {
            const int spinControl = column == 2 ? kNumberSpin : kDigitsSpin;
            int lower = 0;
            int upper = 0;
            static_cast<CSpinButtonCtrl*>(GetDlgItem(ControlId(row, spinControl)))->GetRange32(lower, upper);
            // Wraps at the up-down control's range: with 1 to 4, a step up from 4 gives 1 and a
            // step down from 1 gives 4. An empty field is left empty.
            int value = std::atoi(text.GetString()) + (up ? 1 : -1);
            if (value > upper)
                value = lower;
            else if (value < lower)
                value = upper;
            text.Format("%d", value);
            field->SetWindowText(text);
            changed = true;
        }
    } else if (column == 5) {
        // No range applies here, and the text set has six decimals: "1.5" stepped up is written as
        // "1.600000".
        text.Format("%lf", std::atof(text.GetString()) + (up ? kScaleStep : -kScaleStep));
        field->SetWindowText(text);
        changed = true;
    } else {
        auto* list = static_cast<CComboBox*>(field);
        const int count = list->GetCount();
        if (count > 0) {
            const int selected = list->GetCurSel();
            // Without a selection (-1), up picks entry 0 and down picks the last one.
            const int next = up ? (selected + 1) % count : (selected <= 0 ? count - 1 : selected - 1);
            list->SetCurSel(next);
            // SetCurSel sends no selection-change notification, so the row is laid out here, after
            // the new kind is selected.
            if (column == 0)
                SetRowKind(row);
            changed = true;
        }
    }
    NotifyChanged();
    if (changed)
        PutCursor(row, column);
}

int CConfigDlg::VisibleColumnLeftOf(int row, int column) const
{
    while (column > 0 && !IsShown(row, column))
        --column;
    return column;
}

// The remembered column is read but not overwritten, so a row lacking it doesn't lose it: with 5
// remembered, a row showing only 0 to 3 gets the cursor at 3, and the next row showing 5 gets it
// back at 5.
void CConfigDlg::MoveRow(int delta)
{
    // Adding kRows keeps the dividend non-negative: up from row 0 gives the last row.
    const int row = ((m_nCursorRow < 0 ? 0 : m_nCursorRow) + delta + kRows) % kRows;
    int column = m_nRememberedColumn >= 0 ? m_nRememberedColumn : (m_nCursorColumn < 0 ? 0 : m_nCursorColumn);
    column = VisibleColumnLeftOf(row, column);
    PutCursor(row, column);
}

void CConfigDlg::MoveColumn(int delta)
{
    const int row = m_nCursorRow < 0 ? 0 : m_nCursorRow;
    int column = ((m_nCursorColumn < 0 ? 0 : m_nCursorColumn) + delta + kColumns) % kColumns;
    if (delta < 0) {
        // Left from column 0 wraps to 5, then falls back to the row's last shown column.
        column = VisibleColumnLeftOf(row, column);
    } else {
        while (!IsShown(row, column))
            column = (column + 1) % kColumns;  // the kind column is always shown
    }
    m_nRememberedColumn = column;
    PutCursor(row, column);
}

void CConfigDlg::PutCursor(int row, int column)
{
    // Must precede the assignments, because the old frame is located through the cursor members.
    EraseCursor();
    m_nCursorRow = row;
    m_nCursorColumn = column;
    {
        CClientDC dc(this);
        DrawCursor(&dc, RGB(0, 0, 0));
    }
    FocusCursorField();
}

void CConfigDlg::FocusCursorField()
{
    CWnd* field = Field(m_nCursorRow, m_nCursorColumn);
    if (field == nullptr)
        return;
    field->SetFocus();
    if (IsEditColumn(m_nCursorColumn))
        field->SendMessage(EM_SETSEL, 0, -1);
}

void CConfigDlg::DrawCursor(CDC* dc, COLORREF color) const
{
    if (m_nCursorRow < 0 || m_nCursorColumn < 0)
        return;
    CRect frame = m_Cells[m_nCursorRow][m_nCursorColumn];
    for (int i = 0; i < 2; ++i) {
        // Inflating before each drawing puts both one-pixel rings outside the cell.
        frame.InflateRect(1, 1);
        dc->Draw3dRect(&frame, color, color);
    }
}

void CConfigDlg::EraseCursor()
{
    CClientDC dc(this);
    DrawCursor(&dc, ::GetSysColor(COLOR_BTNFACE));
}
