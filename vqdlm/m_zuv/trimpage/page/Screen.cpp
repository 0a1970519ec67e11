// CPreBalScreen: what the procedure asks to show, put on the page's views.
#include "vqdlm/m_zuv/trimpage/page/Screen.h"

#include "vqdll/lexicon/Lexicon.h"
#include "vqdlm/m_zuv/trimpage/page/Views.h"
#include "vqdlm/m_zuv/trimpage/page/internal/ShowWindow.h"

namespace Trimpage {

CPreBalScreen::CPreBalScreen(CPreBalViews& views, CWnd& page) : m_views(views), m_page(page) {}

// Maps each view name to its window. The arrow cursor's case leaves the switch for the last
// return, and a value outside the enumeration would end there too. A new view needs its own case,
// or it silently acts on the cursor.
CWnd& CPreBalScreen::View(ProcedureView view)
{
    switch (view) {
    case ProcedureView::kPositionGrid1:
        return m_views.PositionGrid1();
    case ProcedureView::kPositionGrid2:
        return m_views.PositionGrid2();
    case ProcedureView::kValueGrid1:
        return m_views.ValueGrid1();
    case ProcedureView::kValueGrid2:
        return m_views.ValueGrid2();
    case ProcedureView::kAngleDisplay1:
        return m_views.AngleDisplay1();
    case ProcedureView::kAngleDisplay2:
        return m_views.AngleDisplay2();
    case ProcedureView::kScrewDisplay1:
        return m_views.ScrewDisplay1();
    case ProcedureView::kScrewDisplay2:
        return m_views.ScrewDisplay2();
    case ProcedureView::kPlaneLabel1:
        return m_views.PlaneLabel1();
    case ProcedureView::kPlaneLabel2:
        return m_views.PlaneLabel2();
    case ProcedureView::kScrewGrid:
        return m_views.ScrewGrid();
    case ProcedureView::kWeightGrid:
        return m_views.WeightGrid();
    case ProcedureView::kSetNameGrid:
        return m_views.SetNameGrid();
    case ProcedureView::kScrewTableEditor:
        return m_views.ScrewTableAdmin();
    case ProcedureView::kArrowCursor:
        break;
    }
    return m_views.ArrowCursor();
}

// The downcast is not checked at run time. Naming a view whose window is not a
// CDisplayOnlyGridCtrl would be undefined behaviour, so SetCell must be given grids of that type
// only.
CDisplayOnlyGridCtrl& CPreBalScreen::Grid(ProcedureView grid)
{
    // The procedure names only the position and value grids here.
    return static_cast<CDisplayOnlyGridCtrl&>(View(grid));
}

void CPreBalScreen::Show(ProcedureView view, bool show)
{
    // The arrow cursor is shown through its own Show method, with a show command. The other views
    // go through the free function, which needs its namespace written out because this member has
    // the same name and would hide it.
    if (view == ProcedureView::kArrowCursor)
        m_views.ArrowCursor().Show(show ? SW_SHOW : SW_HIDE);
    else
        Trimpage::Show(View(view), show);
}

void CPreBalScreen::Invalidate(ProcedureView view)
{
    View(view).Invalidate();
}

void CPreBalScreen::InvalidatePage()
{
    m_page.Invalidate();
}

// What exactly is hidden is decided by the views; the flag is only passed on. The stop screen
// passes false and the two run screens pass true.
void CPreBalScreen::HideProcedureControls(bool screwDisplaysToo)
{
    m_views.HideProcedureControls(screwDisplaysToo);
}

bool CPreBalScreen::TwoPlaneDisplaysFit() const
{
    return m_views.TwoPlaneDisplaysFit();
}

// Each new title also hides the plane, so a caller that wants the plane visible has to show it
// after setting the title.
void CPreBalScreen::SetTitle(const CString& title, int step, const CString& setName)
{
    m_views.TitleGroup().SetSetupText(title);
    m_views.TitleGroup().SetStep(step);
    m_views.TitleGroup().SetSetName(setName);
    m_views.TitleGroup().HidePlane();
}

void CPreBalScreen::SetInstruction(const CString& text)
{
    m_views.OrderGroup().SetText(text);
}

void CPreBalScreen::SetWarning(const CString& text)
{
    m_views.WarnGroup().SetWarning(text);
}

// Sets both captions but only the current speed. The calibrated number comes separately through
// SetCalibratedRpm, so it stays as it was after this call.
void CPreBalScreen::ShowSpeeds(int currentRpm)
{
    m_views.CurrentRPMGroup().SetCaption(::GetText("PB_CURRENT_RPM_TEXT"));
    m_views.CalibratedRPMGroup().SetCaption(::GetText("PB_CALIBRATED_RPM_TEXT"));
    m_views.CurrentRPMGroup().SetRpm(currentRpm);
}

void CPreBalScreen::SetCalibratedRpm(int rpm)
{
    m_views.CalibratedRPMGroup().SetRpm(rpm);
}

// Sets the text without asking for a repaint, so that a caller can change several cells first and
// then invalidate the grid or the page once. Row 0 is the header row.
void CPreBalScreen::SetCell(ProcedureView grid, int row, int column, const CString& text)
{
    Grid(grid).SetItemText(row, column, text.GetString());
}

// Writes magnitude and angle of one plane into column 1, rows 1 and 2, and repaints the grid
// itself, unlike SetCell. A plane other than 2 means plane 1, as in the other methods here that
// take a plane.
void CPreBalScreen::ShowMeasuredValue(int plane, const CString& magnitude, const CString& angle)
{
    CDisplayOnlyGridCtrl& grid = plane == 2 ? m_views.ValueGrid2() : m_views.ValueGrid1();
    // Writing to row 2 and column 1 needs at least 3 rows and 2 columns. A grid of 2 rows ends at
    // row 1, so the values are dropped and not written outside it.
    if (grid.GetRowCount() < 3 || grid.GetColumnCount() < 2)
        return;
    grid.SetItemText(1, 1, magnitude.GetString());
    grid.SetItemText(2, 1, angle.GetString());
    grid.Invalidate();
}

void CPreBalScreen::OrientAngleDisplay(int plane, std::uint8_t rotation, std::uint8_t scaling)
{
    CAngleDisplay& display = plane == 2 ? m_views.AngleDisplay2() : m_views.AngleDisplay1();
    display.SetRotationDirection(rotation);
    display.SetScaleDirection(scaling);
}

void CPreBalScreen::SetAngles(int plane, const math::matrix<int>& angles)
{
    (plane == 2 ? m_views.AngleDisplay2() : m_views.AngleDisplay1()).SetAngles(angles);
}

void CPreBalScreen::SetDisplayActive(int plane, bool active)
{
    (plane == 2 ? m_views.AngleDisplay2() : m_views.AngleDisplay1()).SetActive(active ? TRUE : FALSE);
}

void CPreBalScreen::ApplyScrewSettings(const CPreBalSetData& data)
{
    m_views.ApplyScrewSettings(data);
}

// Sets the rotation and scale directions but not the radius. ScaleScrewDisplay sets the radius and
// the scale direction but not the rotation, so a display that needs all three takes both calls,
// and the later one decides the scale direction.
void CPreBalScreen::OrientScrewDisplay(int plane, std::uint8_t rotation, std::uint8_t scaling)
{
    CScrewDisplay& display = plane == 2 ? m_views.ScrewDisplay2() : m_views.ScrewDisplay1();
    display.SetRotationDirection(rotation);
    display.SetScaleDirection(scaling);
}

void CPreBalScreen::ScaleScrewDisplay(int plane, int radius, std::uint8_t scaling)
{
    CScrewDisplay& display = plane == 2 ? m_views.ScrewDisplay2() : m_views.ScrewDisplay1();
    display.SetRadius(radius);
    display.SetScaleDirection(scaling);
}

void CPreBalScreen::SetScrews(int plane, const math::matrix<double>& angles, const math::matrix<double>& weights)
{
    (plane == 2 ? m_views.ScrewDisplay2() : m_views.ScrewDisplay1()).SetScrews(angles, weights);
}

void CPreBalScreen::ClearScrews(int plane)
{
    (plane == 2 ? m_views.ScrewDisplay2() : m_views.ScrewDisplay1()).ClearScrews();
}

void CPreBalScreen::SetTabs(int mode, bool calibrated)
{
    m_views.TabCtrl().SetTabs(mode, calibrated ? TRUE : FALSE);
}

void CPreBalScreen::SelectTab(int tab)
{
    m_views.TabCtrl().SetCurSel(tab);
}

// The kind is the cursor's column, and MoveArrowCursorTo passes it back as the first argument of
// the move. StepMassByOneDegree relies on this value to tell whether a mass may be moved.
int CPreBalScreen::ArrowCursorKind() const
{
    return m_views.ArrowCursor().GetColumn();
}

int CPreBalScreen::ArrowCursorRow() const
{
    return m_views.ArrowCursor().GetRow();
}

void CPreBalScreen::MoveArrowCursorTo(int kind, int row)
{
    m_views.ArrowCursor().MoveToRow(kind, row, 0);
}

// Works out where the cursor stands beside rows 1 and 2 of the screw grid, in the coordinates of
// the page.
void CPreBalScreen::PlaceWeightCursorRows(int planes)
{
    CRect grid;
    m_views.ScrewGrid().GetWindowRect(&grid);
    // GetWindowRect gives screen coordinates, but the cursor's rows are counted from the page's
    // client area. With the grid's top at 300 on the screen and the page's client area starting at
    // 100, the top becomes 200, and a row middle of 30 gives 230.
    m_page.ScreenToClient(&grid);
    // Both positions are worked out even for one plane; the plane count goes along with the array,
    // which has room for two entries, so it must not exceed 2.
    int rows[2] = {grid.top + m_views.ScrewGrid().GetRowMidY(1), grid.top + m_views.ScrewGrid().GetRowMidY(2)};
    m_views.ArrowCursor().SetRowPositions(3, rows, planes);
}

// Fills the editor with its table and tells it the page window. It does not make the editor
// visible; that takes a call of Show for the screw-table editor.
void CPreBalScreen::OpenScrewTableEditor(const CString& name, const CStringList& weights)
{
    CScrewTableAdmin& editor = m_views.ScrewTableAdmin();
    editor.SetPageWindow(&m_page);
    editor.SetTableName(name);
    editor.SetScrewWeights(weights);
}

bool CPreBalScreen::IsEditingScrewEntry() const
{
    return m_views.ScrewTableAdmin().IsEditing() != FALSE;
}

// Drops the entry first and then ends the editing. ConfirmScrewEntry, by contrast, makes no call
// to end the edit; EndScrewTableEdit does that.
void CPreBalScreen::CancelScrewEntry()
{
    m_views.ScrewTableAdmin().CancelEntry();
    m_views.ScrewTableAdmin().EndEdit();
}

void CPreBalScreen::ConfirmScrewEntry()
{
    m_views.ScrewTableAdmin().ConfirmEntry();
}

void CPreBalScreen::AddScrewEntry()
{
    m_views.ScrewTableAdmin().AddEntry();
}

void CPreBalScreen::MoveScrewTableCursor(int direction)
{
    m_views.ScrewTableAdmin().MoveCursor(direction);
}

void CPreBalScreen::EndScrewTableEdit()
{
    m_views.ScrewTableAdmin().EndEdit();
}

// The name is returned as a string of its own, so the caller can keep it after the editor gets
// another table.
CString CPreBalScreen::ScrewTableName() const
{
    return m_views.ScrewTableAdmin().GetTableName();
}

void CPreBalScreen::GetScrewTableWeights(CStringList& weights) const
{
    m_views.ScrewTableAdmin().GetScrewWeights(weights);
}

}  // namespace Trimpage
