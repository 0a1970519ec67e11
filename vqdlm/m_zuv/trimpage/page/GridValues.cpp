// CPreBalGridValues: the labels and values of the parameter tab's grids and of the procedure
// tabs' position and value grids, and the states of the tabs and spins.
#include "vqdlm/m_zuv/trimpage/page/GridValues.h"

#include "vqdlm/m_zuv/trimpage/math/TrimMathLog.h"
#include "vqdll/lexicon/Lexicon.h"

#include <cmath>

namespace Trimpage {

namespace {

// Writes the texts of the page's grids from the set and the module link. UpdateValues is the entry
// for values: it refreshes one parameter row or everything, and for a procedure tab it hands over
// to FillGrids, which also writes the labels. UpdateControlStates separately decides which tabs
// and spins are available. The number of planes reported by the link determines how many rows are
// used, so labels, values and spins must agree on the same row layout.
constexpr double kTwoPi = 6.283185307179586;

CString Plane(int n)
{
    CString text;
    // The %s of a variable argument list needs a plain character pointer, hence GetString.
    text.Format("%s %d", ::GetText("PB_PLANE_TEXT").GetString(), n);
    return text;
}

// "<label>" or, with two planes, "<label> <Plane n>".
CString PlaneLabel(const char* key, bool two, int n)
{
    CString text = ::GetText(key);
    if (two)
        text += " " + Plane(n);
    return text;
}

// Writes only if the grid has that row and column, so callers can address rows that a smaller grid
// lacks. It also means that a grid must be enlarged before its new cells are written.
void Cell(CGridCtrl& grid, int row, int col, const CString& text)
{
    if (row < grid.GetRowCount() && col < grid.GetColumnCount())
        grid.SetItemText(row, col, text);
}

// Puts the value into column 1 and the unit into column 3; column 2 is not touched.
template <class T>
void ValueRow(CGridCtrl& grid, int row, const CParameter<T>& value, bool unit)
{
    Cell(grid, row, 1, value.FormatValue());
    if (unit)
        Cell(grid, row, 3, value.GetUnit());
}

}  // namespace

CPreBalGridValues::CPreBalGridValues(CPreBalViews& views, CPreBalSet& set, const CPreBalModuleLink& link)
    : m_views(views), m_set(set), m_link(link)
{
}

// The value 0 stands for masses, any other value for screws. The method of plane 1 decides for
// both planes.
bool CPreBalGridValues::IsWeightCompensation() const
{
    return m_set.Data().m_CompMethod1.GetValue() == 0;
}

// One article number is marked H, all others M. Address 3 gives " (M:03)", as the address is
// padded to two digits.
CString CPreBalGridValues::ModuleTitleSuffix(const CMBAIdentification& ident, int address)
{
    CString suffix;
    suffix.Format(ident.m_articleNumber == "R27530" ? " (H:%02d)" : " (M:%02d)", address);
    return suffix;
}

// On tab 0 it writes only the fixed labels and returns. On the other tabs it fills the position
// grids from the angle or screw displays, so those must hold their new values before this is
// called.
void CPreBalGridValues::FillGrids(int tab, int step)
{
    const bool two = m_link.IsTwoPlane();
    if (tab == 0) {
        Cell(m_views.MachineGrid(), 0, 0, PlaneLabel("PB_SET_MachineName_TEXT", two, 1));
        Cell(m_views.DataSetGrid(), 0, 0, ::GetText("PB_SET_Name_TEXT"));
        Cell(m_views.DataSetGrid(), 1, 0, ::GetText("PB_CALIB_MODE_TEXT"));
        Cell(m_views.DataSetGrid(), 2, 0, ::GetText("PB_SET_CALIB_DATE"));
        Cell(m_views.DataSetGrid(), 3, 0, ::GetText("PB_SET_CALIB_TIME"));
        if (two)
            Cell(m_views.DataSetGrid(), 4, 0, ::GetText("PB_SECOND_PLANE_SLAVE_ID_TEXT") + "; " + Plane(2));
        // The procedure tabs put headings into row 0 of the same grid, so they are cleared when
        // the parameter tab comes back.
        for (int col = 0; col < m_views.ParamGrid().GetColumnCount(); ++col)
            Cell(m_views.ParamGrid(), 0, col, CString());
        Cell(m_views.ParamGrid(), 1, 0, ::GetText("PB_IS_CALIBRATED_TEXT"));
        Cell(m_views.ParamGrid(), 2, 0, ::GetText("PB_CALIBRATED_RPM_TEXT"));
        Cell(m_views.ParamGrid(), 3, 0, ::GetText("PB_RPM_TOLERANCE_TEXT"));
        Cell(m_views.ParamGrid(), 4, 0, ::GetText("PB_UNBAL_TOLERANCE_TEXT"));
        Cell(m_views.ParamGrid(), 5, 0, PlaneLabel("PB_ROTATION_DIRECTION_TEXT", two, 1));
        Cell(m_views.ParamGrid(), 6, 0, PlaneLabel("PB_SENSOR_ADAPTATION_TEXT", two, 1));
        if (two)
            Cell(m_views.ParamGrid(), 7, 0, PlaneLabel("PB_SENSOR_ADAPTATION_TEXT", true, 2));
        Cell(m_views.ScrewGrid(), 1, 0, ::GetText("PB_SCREW_TABLE_TEXT"));
        Cell(m_views.ScrewGrid(), 2, 0, PlaneLabel("PB_NUMBER_OF_HOLES_TEXT", two, 1));
        Cell(m_views.ScrewGrid(), 3, 0, PlaneLabel("PB_HOLE_RADIUS_TEXT", two, 1));
        if (two) {
            Cell(m_views.ScrewGrid(), 4, 0, PlaneLabel("PB_NUMBER_OF_HOLES_TEXT", true, 2));
            Cell(m_views.ScrewGrid(), 5, 0, PlaneLabel("PB_HOLE_RADIUS_TEXT", true, 2));
        }
        // Plane 2 takes rows 4 and 5, which moves this row from 4 to 6. UpdateValues uses the same
        // rule for the value.
        Cell(m_views.ScrewGrid(), two ? 6 : 4, 0, ::GetText("PB_REFERENCE_ELEMENT_TEXT"));
        Cell(m_views.WeightGrid(), 1, 0, PlaneLabel("PB_SCALINGDIRECTION_TEXT", two, 1));
        if (two)
            Cell(m_views.WeightGrid(), 2, 0, PlaneLabel("PB_SCALINGDIRECTION_TEXT", true, 2));
        Cell(m_views.SetNameGrid(), 0, 0, ::GetText("PB_BAL_SET_SaveAsSetNr_TEXT"));
        return;
    }

    const bool weights = IsWeightCompensation();
    struct PlaneGrids {
        CDisplayOnlyGridCtrl* grid;
        const CMBAIdentification* ident;
        const CMBASet* set;
        int address;
        CAngleDisplay* angles;
        CScrewDisplay* screws;
        int holes;
    };
    // Collects what differs between the planes so that one loop can fill both grids. Both entries
    // are built, but the loop reads the second only with two planes.
    const PlaneGrids planes[2] = {
        {&m_views.PositionGrid1(), &m_link.MasterIdentification(), &m_link.MasterSet(), m_link.GetMasterAddress(),
         &m_views.AngleDisplay1(), &m_views.ScrewDisplay1(), static_cast<int>(m_set.Data().m_Holes1.GetValue())},
        {&m_views.PositionGrid2(), &m_link.SlaveIdentification(), &m_link.SlaveSet(), m_link.GetSlaveAddress(),
         &m_views.AngleDisplay2(), &m_views.ScrewDisplay2(), static_cast<int>(m_set.Data().m_Holes2.GetValue())},
    };
    for (int p = 0; p < (two ? 2 : 1); ++p) {
        const PlaneGrids& plane = planes[p];
        CGridCtrl& grid = *plane.grid;
        const CString module = ::GetText("MODULE");
        const CString set = ::GetText("SET");
        CString title;
        // Only the first letter of the translated word for the set is used, followed by the set
        // number in two digits.
        title.Format(plane.ident->m_articleNumber == "R27530" ? "%s H:%02d  (%s:%02d)" : "%s M:%02d  (%s:%02d)",
                     module.GetString(), plane.address, set.Left(1).GetString(), plane.set->m_SetNumber.GetValue());
        Cell(grid, 0, 0, title);
        if (weights) {
            // The column count comes before the cells: masses need a label and one value column,
            // screws one column for each of two. Cell would drop a text for column 2 if the grid
            // still had only two columns.
            grid.SetColumnCount(2);
            Cell(grid, 1, 0, ::GetText("PB_WEIGHT1_TEXT"));
            Cell(grid, 2, 0, ::GetText("PB_WEIGHT2_TEXT"));
            Cell(grid, 0, 1, ::GetText("PB_ANGLE_TEXT"));
            CString first;
            CString second;
            plane.angles->GetAngleTexts(first, second);
            Cell(grid, 1, 1, first);
            Cell(grid, 2, 1, second);
            continue;
        }
        grid.SetColumnCount(3);
        Cell(grid, 1, 0, ::GetText("PB_SCREWWEIGHT_TEXT"));
        Cell(grid, 2, 0, ::GetText("PB_SCREWANGLE_TEXT"));
        Cell(grid, 0, 1, "#1");
        Cell(grid, 0, 2, "#2");
        // In these two steps the screw cells of plane 1 keep their present text; only its title
        // and labels are renewed.
        if (p == 0 && (step == 9 || step == 14))
            continue;
        math::matrix<double> angles;
        math::matrix<double> screwWeights;
        plane.screws->GetScrews(angles, screwWeights);
        for (int s = 0; s < 2; ++s) {
            CString weight("--");
            CString hole("--");
            // Step 5 shows dashes even if the display holds screws. The row counts are tested
            // before the angle is read, so an empty matrix also leads to dashes.
            if (step != 5 && static_cast<std::size_t>(s) < angles.RowNo() &&
                static_cast<std::size_t>(s) < screwWeights.RowNo() && angles(static_cast<std::size_t>(s), 0) != -1.0) {
                weight.Format("%.5g", screwWeights(static_cast<std::size_t>(s), 0));
                // The angle is in radians and the holes are numbered from 1. With 12 holes an
                // angle of a quarter turn gives 12 / 4 = 3, which is hole 4.
                hole.Format("%d",
                            TrimMath::RoundAngle(angles(static_cast<std::size_t>(s), 0) * plane.holes / kTwoPi) + 1);
            }
            Cell(grid, 1, s + 1, weight);
            Cell(grid, 2, s + 1, hole);
        }
    }
    for (CDisplayOnlyGridCtrl* grid : {&m_views.ValueGrid1(), &m_views.ValueGrid2()}) {
        Cell(*grid, 1, 0, ::GetText("PB_UNBAL_VALUE_TEXT"));
        Cell(*grid, 2, 0, ::GetText("PB_ANGLE_TEXT"));
        Cell(*grid, 0, 1, ::GetText("PB_VALUE_TEXT"));
    }
    Cell(m_views.ParamGrid(), 0, 1, ::GetText("PB_WEIGHT2_TEXT"));
    Cell(m_views.ParamGrid(), 0, 2, CString());
    Cell(m_views.ParamGrid(), 0, 3, ::GetText("PB_ANGLE_TEXT"));
}

void CPreBalGridValues::UpdateValues(int row, int tab, int step, COLORREF window)
{
    const CPreBalSetData& d = m_set.Data();
    const bool two = m_link.IsTwoPlane();
    // Shared by the single-row refresh and the full one, so a line looks the same whichever way it
    // was updated. Numbers without a case write nothing.
    const auto paramRow = [&](int r) {
        switch (r) {
        case 1:
            ValueRow(m_views.ParamGrid(), 1, d.m_Calibrated, true);
            break;
        case 2:
            ValueRow(m_views.ParamGrid(), 2, d.m_CalibratedRPM, true);
            // Must follow ValueRow, since it replaces the stored speed with dashes while the set
            // is not calibrated.
            if (d.m_Calibrated.GetValue() != 1)
                Cell(m_views.ParamGrid(), 2, 1, "--");
            break;
        case 3:
            ValueRow(m_views.ParamGrid(), 3, d.m_RPMTolerance, true);
            break;
        case 4:
            ValueRow(m_views.ParamGrid(), 4, d.m_TargetUnbalance, true);
            break;
        case 5:
            ValueRow(m_views.ParamGrid(), 5, d.m_RotationDir, true);
            break;
        case 6:
            ValueRow(m_views.ParamGrid(), 6, d.m_SensorAdaptation1, true);
            break;
        case 7:
            if (two)
                ValueRow(m_views.ParamGrid(), 7, d.m_SensorAdaptation2, true);
            break;
        default:
            break;
        }
    };
    if (row >= 0 && row <= 7) {
        paramRow(row + 1);
        m_views.ParamGrid().Invalidate();
        return;
    }
    if (row != -1)
        return;
    if (tab != 0) {
        FillGrids(tab, step);
        return;
    }

    Cell(m_views.MachineGrid(), 0, 1,
         m_link.MasterIdentification().m_articleNumber + "-" + m_link.MasterIdentification().m_moduleNumber +
             ModuleTitleSuffix(m_link.MasterIdentification(), m_link.GetMasterAddress()));
    Cell(m_views.DataSetGrid(), 0, 1, d.m_strName);
    Cell(m_views.DataSetGrid(), 1, 1, d.m_CompMethod1.FormatValue());
    Cell(m_views.DataSetGrid(), 2, 1, d.m_strCalibDate);
    Cell(m_views.DataSetGrid(), 3, 1, d.m_strCalibTime);
    if (two)
        Cell(m_views.DataSetGrid(), 4, 1,
             m_link.SlaveIdentification().m_articleNumber + "-" + m_link.SlaveIdentification().m_moduleNumber +
                 ModuleTitleSuffix(m_link.SlaveIdentification(), m_link.GetSlaveAddress()));
    for (int r = 1; r <= 7; ++r)
        paramRow(r);

    const Base::CStringArray& tables = m_set.GetScrewTableNames();
    CString table;
    // The set's own table is shown if it is still in the list. Otherwise the last name is taken
    // when there are at least two, and a placeholder when there is none. With exactly one name
    // that does not match, the cell stays empty.
    if (!d.m_strScrewTable.IsEmpty() && tables.Find(d.m_strScrewTable.GetString()) >= 0)
        table = d.m_strScrewTable;
    else if (tables.GetSize() > 1)
        table = tables.GetAt(tables.GetSize() - 1);
    else if (tables.GetSize() == 0)
        table = "<Screw Table Name>";
    Cell(m_views.ScrewGrid(), 1, 1, table);
    Cell(m_views.ScrewGrid(), 1, 3, "--");
    ValueRow(m_views.ScrewGrid(), 2, d.m_Holes1, false);
    Cell(m_views.ScrewGrid(), 2, 3, "--");
    ValueRow(m_views.ScrewGrid(), 3, d.m_Radius1, true);
    if (two) {
        ValueRow(m_views.ScrewGrid(), 4, d.m_Holes2, false);
        Cell(m_views.ScrewGrid(), 4, 3, "--");
        ValueRow(m_views.ScrewGrid(), 5, d.m_Radius2, true);
    }
    // Same row as the label in FillGrids: 6 with two planes, 4 with one.
    const int reference = two ? 6 : 4;
    Cell(m_views.ScrewGrid(), reference, 1, m_set.GetScrewWeightText());
    Cell(m_views.ScrewGrid(), reference, 3, "g");
    ValueRow(m_views.WeightGrid(), 1, d.m_ScalingDir1, true);
    if (two)
        ValueRow(m_views.WeightGrid(), 2, d.m_ScalingDir2, true);
    Cell(m_views.SetNameGrid(), 0, 1, d.m_strName);

    // Label and value cells of the editable rows.
    const auto editable = [window](CGridCtrl& grid, int first, int last) {
        // The row count is checked as well, so a range may reach past the end of a smaller grid.
        for (int r = first; r <= last && r < grid.GetRowCount(); ++r) {
            grid.SetItemBkColour(r, 0, window);
            grid.SetItemBkColour(r, 1, window);
        }
    };
    editable(m_views.ParamGrid(), 3, 5);
    editable(m_views.DataSetGrid(), 0, 1);
    // The casts to the common base give the braced list one element type, without which the loop
    // could not deduce it.
    for (CGridCtrl* grid :
         {static_cast<CGridCtrl*>(&m_views.MachineGrid()), static_cast<CGridCtrl*>(&m_views.DataSetGrid()),
          static_cast<CGridCtrl*>(&m_views.ParamGrid()), static_cast<CGridCtrl*>(&m_views.ScrewGrid()),
          static_cast<CGridCtrl*>(&m_views.WeightGrid()), static_cast<CGridCtrl*>(&m_views.SetNameGrid())})
        grid->Invalidate();
}

// Brings tabs and spins into line with the calibration state, the number of planes, the
// compensation method and the key lock. It sets the complete state each time, so it can simply be
// called again after a change.
void CPreBalGridValues::UpdateControlStates(int tab, bool locked)
{
    // Nothing can be set before the tab control has its window.
    if (m_views.TabCtrl().GetSafeHwnd() == nullptr)
        return;
    const bool two = m_link.IsTwoPlane();
    const BOOL calibrated = m_set.Data().m_Calibrated.GetValue() == 1;
    m_views.TabCtrl().SetTabs(static_cast<int>(m_set.Data().m_nMode), calibrated);
    // SetTabs has just rebuilt the tabs for the mode and the calibration, so the wanted one may
    // not exist; the selection is then left alone.
    if (tab < m_views.TabCtrl().GetItemCount())
        m_views.TabCtrl().SetCurSel(tab);

    m_views.MachineGrid().ShowSpins(SW_SHOW, 0, 1);
    m_views.SetNameGrid().ShowSpins(SW_SHOW, 0, 1);
    m_views.ParamGrid().ShowSpins(SW_SHOW, 0, two ? 7 : 6);
    m_views.DataSetGrid().ShowSpins(SW_SHOW, 0, two ? 5 : 4);
    // Masses and screws exclude each other, so the spins of the other grid are hidden.
    if (IsWeightCompensation()) {
        m_views.WeightGrid().ShowSpins(SW_SHOW, 0, two ? 2 : 1);
        m_views.ScrewGrid().ShowSpins(SW_HIDE, 0, 0);
    } else {
        m_views.ScrewGrid().ShowSpins(SW_SHOW, 0, two ? 6 : 4);
        m_views.WeightGrid().ShowSpins(SW_HIDE, 0, 0);
    }

    // While the key lock is on, the spins are disabled and the tab cannot be changed. The return
    // keeps the enabling below from undoing this.
    if (locked) {
        for (int i = 0; i <= 7; ++i)
            m_views.ParamGrid().EnableSpin(FALSE, i);
        m_views.SetNameGrid().EnableSpins(FALSE);
        for (int i = 0; i <= 4; ++i)
            m_views.DataSetGrid().EnableSpin(FALSE, i);
        m_views.TabCtrl().EnableWindow(FALSE);
        return;
    }
    // Calibration, calibrated speed and the sensor adaptations are not edited with the spins.
    for (int i = 0; i <= 7; ++i)
        m_views.ParamGrid().EnableSpin(i != 0 && i != 1 && i != 5 && i != 6, i);
    m_views.SetNameGrid().EnableSpins(TRUE);
    for (int i = 0; i <= 3; ++i)
        m_views.DataSetGrid().EnableSpin(i <= 1, i);
    // Needed after a lock has ended, as an earlier locked call left the tab control disabled.
    m_views.TabCtrl().EnableWindow(TRUE);
}

}  // namespace Trimpage
