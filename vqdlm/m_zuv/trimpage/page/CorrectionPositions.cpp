// The measured-value memo of the pre-balancing procedure and the test and correction positions of
// masses and screws, with the mathematics of CPreBalCorrection. The memo of a calibration's test
// run keeps its results in memory; the steps write them once the run's check has passed
// (CalibrationSteps.cpp).
#include "vqdlm/m_zuv/trimpage/page/PreBalProcedure.h"

#include "platform/core/MessageBox.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqdlm/m_zuv/trimpage/data/PreBalSet.h"
#include "vqdlm/m_zuv/trimpage/math/TrimMathLog.h"
#include "vqdlm/m_zuv/trimpage/page/Correction.h"
#include "vqdlm/m_zuv/trimpage/page/Detection.h"
#include "vqdlm/m_zuv/trimpage/page/ProcedureHost.h"
#include "vqdlm/m_zuv/trimpage/procedure/ProcedureRules.h"

namespace Trimpage {

// Turns the averaged vectors of a run into correction positions and puts them on the page.
// MemoUnbalanceValues hands the means held by m_Detection to m_Correction, copies the results into
// m_Set and derives either screws or mass angles from them. The two Setup methods later pick the
// positions for a step from m_Set, m_Correction or the displays themselves, then fill displays and
// grids. A run must therefore be memorised before its correction step is set up. The compensation
// method of the host decides between masses and screws, and IsTwoPlaneSet between the single-plane
// mathematics and the two-plane calculations.
#define TP_LEVEL_DEBUG LOG_LEVEL_ARGS(0x00008000u, "Debug")

namespace {

// Builds the 2 x 1 column that the angle displays and the single-plane mathematics take, with row
// 0 for the first mass and row 1 for the second.
math::matrix<int> Angles(int a1, int a2)
{
    math::matrix<int> m(2, 1);
    m(0, 0) = a1;
    m(1, 0) = a2;
    return m;
}

// Cuts one plane's two rows out of a column that holds both planes: first 0 gives plane 1, first 2
// gives plane 2. With four rows and first 2 the result is rows 2 and 3. A column of two rows fails
// the check 2 >= 4, so nothing is read past its end and the result stays as constructed.
math::matrix<double> Rows(const math::matrix<double>& m, std::size_t first)
{
    math::matrix<double> out(2, 1);
    if (m.RowNo() >= first + 2) {
        out(0, 0) = m(first, 0);
        out(1, 0) = m(first + 1, 0);
    }
    return out;
}

// Two screws: the first at `angle` with `weight`, the second missing (-1).
void OneScrew(double angle, double weight, math::matrix<double>& angles, math::matrix<double>& weights)
{
    // The callers pass matrices that have no size yet, so both must be sized before an element is
    // written.
    angles.SetSize(2, 1);
    weights.SetSize(2, 1);
    angles(0, 0) = angle;
    // ShowScrewPositions compares with exactly this -1.0, so the marker has to be assigned as a
    // constant and never calculated.
    angles(1, 0) = -1.0;
    weights(0, 0) = weight;
    weights(1, 0) = 0.0;
}

}  // namespace

// Reads the means as the last AverageVector or TakeMean left them, so it must run while they still
// belong to the initial run.
void CPreBalProcedure::TwoPlaneSaveRValue()
{
    const CPreBalDetection& d = m_Detection;
    m_Correction.SaveInitialRun({d.MasterMeanX(), d.MasterMeanY()}, {d.SlaveMeanX(), d.SlaveMeanY()});
}

void CPreBalProcedure::TwoPlaneSaveKRValue(int n)
{
    const CPreBalDetection& d = m_Detection;
    // n tells m_Correction which test run the means belong to. A false result is answered with the
    // warning box here.
    if (!m_Correction.SaveTestRun(n, {d.MasterMeanX(), d.MasterMeanY()}, {d.SlaveMeanX(), d.SlaveMeanY()}))
        m_Host.ShowMessage(PlanesNotChangedText("PB_CANNOT_BALANCE1", false), MB_ICONWARNING);
}

// Forwards to m_Correction so that the memo and ShowScrewCorrection search in the same way. plane
// counts from 1, and angles and weights are filled for the caller, row by row together.
void CPreBalProcedure::SearchScrews(int plane, const math::matrix<double>& ua, math::matrix<double>& angles,
                                    math::matrix<double>& weights)
{
    m_Correction.SearchScrews(plane, ua, angles, weights);
}

// Selects the work by the run number n. Numbers without a case, such as 21, change nothing. A
// single-plane set evaluates runs 1, 2 and 4 with the single-plane mathematics; with two planes
// the same runs only save their means, except that run 4 also fetches the results.
void CPreBalProcedure::MemoUnbalanceValues(int n)
{
    const bool twoPlanes = IsTwoPlaneSet();
    CPreBalSetData& data = m_Set.Data();
    switch (n) {
    case 1:
        if (twoPlanes) {
            TwoPlaneSaveRValue();
        } else {
            m_Correction.SinglePlaneMath().Evaluate(0);
            const math::matrix<double>& v0 = m_Correction.SinglePlaneMath().GetV0();
            TP_LOG(TP_LEVEL_DEBUG, "Vector Raw: [%10.4lf %10.4lf]", v0(0, 0), v0(1, 0));
        }
        break;
    case 2:
    case 4:
        if (twoPlanes) {
            TwoPlaneSaveKRValue(n);
            if (n == 4) {
                // Both results go into the set first, because ShowScrewCorrection takes its input
                // from m_Set.GetUA and would otherwise search with the previous values.
                m_Set.SetUA(m_Correction.Calculations().GetUA());
                m_Set.SetInvA(m_Correction.Calculations().GetInvA());
                ShowScrewCorrection();
            }
            break;
        }
        {
            // The evaluation index is one below the run number: run 2 evaluates as 1 and run 4 as
            // 3, just as run 1 evaluates as 0. It has to precede GetUA and GetInvA, which fetch
            // what it calculated.
            m_Correction.SinglePlaneMath().Evaluate(n == 2 ? 1 : 3);
            math::matrix<double> ua;
            math::matrix<double> invA;
            m_Correction.SinglePlaneMath().GetUA(ua);
            m_Correction.SinglePlaneMath().GetInvA(invA);
            m_Set.SetUA(ua);
            m_Set.SetInvA(invA);
            if (m_Host.IsWeightCompensation()) {
                // The direction is set before Calculate, which takes only the vector, and
                // GetAngles comes last because it fetches the outcome.
                m_Correction.WeightCompensation().SetDirection(static_cast<int>(data.m_ScalingDir1.GetValue()));
                m_Correction.WeightCompensation().Calculate(ua);
                math::matrix<int> angles(2, 1);
                m_Correction.WeightCompensation().GetAngles(angles);
                m_Set.SetWeightPositions(angles);
            } else {
                if (n == 2)
                    m_Set.TakeScrewWeight();
                math::matrix<double> angles;
                math::matrix<double> weights;
                // The screws found here are not put into the set. For a single plane
                // SetupMoveScrewsToIndicatedPosition asks m_Correction.ScrewSearch() for them.
                SearchScrews(1, ua, angles, weights);
            }
            data.m_Calibrated.SetValue(1);
            // The test run (n 2) is written once its check has passed.
            if (n == 4)
                m_Set.Save();
        }
        break;
    case 22: {
        TwoPlaneSaveKRValue(22);
        // The order is fixed: the means of run 22 are saved above, then the matrices are built,
        // then the values are calculated from them, and only then are the results fetched.
        m_Correction.BuildTwoPlaneMatrices();
        m_Correction.Calculations().CalculateUAValues();
        const math::matrix<double> ua = m_Correction.Calculations().GetUA();
        m_Set.SetUA(ua);
        m_Set.SetInvA(m_Correction.Calculations().GetInvA());
        if (!m_Host.IsWeightCompensation()) {
            // One column carries both planes: rows 0 and 1 are the screws of plane 1, rows 2 and 3
            // those of plane 2. SetupMoveScrewsToIndicatedPosition splits it again in the same
            // layout.
            math::matrix<double> resultAngles(4, 1);
            math::matrix<double> resultWeights(4, 1);
            for (int plane = 1; plane <= 2; ++plane) {
                math::matrix<double> angles;
                math::matrix<double> weights;
                SearchScrews(plane, Rows(ua, plane == 1 ? 0 : 2), angles, weights);
                m_Screen.SetScrews(plane, angles, weights);
                for (std::size_t i = 0; i < 2 && i < angles.RowNo(); ++i) {
                    // For plane 2 and its second screw this is 2 * (2 - 1) + 1 = 3, the last row.
                    resultAngles(2 * (plane - 1) + i, 0) = angles(i, 0);
                    resultWeights(2 * (plane - 1) + i, 0) = weights(i, 0);
                }
            }
            m_Set.SetScrewResults(resultAngles, resultWeights);
        } else {
            m_Correction.WeightCompensation().SetDirection(static_cast<int>(data.m_ScalingDir1.GetValue()));
            m_Correction.WeightCompensation().Calculate(Rows(ua, 0));
            math::matrix<int> angles(2, 1);
            m_Correction.WeightCompensation().GetAngles(angles);
            m_Set.SetWeightPositions(angles);
        }
        // Written once the checks of the second test run have passed.
        data.m_Calibrated.SetValue(1);
        break;
    }
    default:
        break;
    }
}

// The current step goes along with the four angles, since the same call serves different steps of
// the procedure.
void CPreBalProcedure::TwoPlaneCalculateTransformationMatrixFromDrawAngles(int a1, int a2, int b1, int b2)
{
    m_Correction.TakeDrawnTestAngles(m_nStep, a1, a2, b1, b2);
}

void CPreBalProcedure::SetTwoPlaneCurrentAngles(int a1, int a2, int b1, int b2)
{
    m_Correction.SetTwoPlaneCurrentAngles(a1, a2, b1, b2);
}

// The return value is the constant 0, so a caller learns nothing about the calculation from it.
int CPreBalProcedure::TwoPlaneCalculateWeights()
{
    m_Correction.CalculateTwoPlaneWeights();
    return 0;
}

// Position grid and value grid of a plane are alternatives, so showing one hides the other. Both
// Setup methods end with this call, which also clears the warning line. With a single plane the
// views of plane 2 are left as they are.
void CPreBalProcedure::ShowProcedurePositionGrids()
{
    const bool twoPlanes = IsTwoPlaneSet();
    m_Screen.Show(ProcedureView::kPositionGrid1, true);
    m_Screen.Show(ProcedureView::kValueGrid1, false);
    if (twoPlanes) {
        m_Screen.Show(ProcedureView::kPlaneLabel1, true);
        m_Screen.Show(ProcedureView::kPlaneLabel2, true);
        m_Screen.Show(ProcedureView::kPositionGrid2, true);
        m_Screen.Show(ProcedureView::kValueGrid2, false);
    }
    ShowSpeedGroups();
    m_Screen.SetWarning("");
    m_Screen.InvalidatePage();
}

// Shows the displays of one kind, screws or angles, and hides those of the other. The calibrated
// speed and the arrow cursor belong to n 4 only, so every other n hides the cursor again.
void CPreBalProcedure::ShowCorrectionDisplays(int n, bool screws)
{
    if (n == 4) {
        ShowCalibratedRpm(static_cast<int>(m_Set.GetCalibratedRPM()));
        m_Screen.Show(ProcedureView::kArrowCursor, true);
    } else {
        m_Screen.Show(ProcedureView::kArrowCursor, false);
    }
    SetRunTitle(n);
    m_Screen.SetInstruction(::GetText(PreBalProcedure::CorrectionInstructionKey(n, screws)));
    const ProcedureView angles[2] = {ProcedureView::kAngleDisplay1, ProcedureView::kAngleDisplay2};
    const ProcedureView screwDisplays[2] = {ProcedureView::kScrewDisplay1, ProcedureView::kScrewDisplay2};
    const ProcedureView* shown = screws ? screwDisplays : angles;
    const ProcedureView* hidden = screws ? angles : screwDisplays;
    // Both displays of the other kind are hidden whatever the number of planes, so none remains
    // from an earlier step with the other compensation method.
    m_Screen.Show(hidden[0], false);
    m_Screen.Show(hidden[1], false);
    if (IsTwoPlaneSet()) {
        // Two planes are shown together or not at all. If there is no room, both displays stay
        // hidden and the position grids, which do not depend on this check, still give the values.
        const bool show = TwoPlaneDisplaysFit();
        m_Screen.Show(shown[0], show);
        m_Screen.Show(shown[1], show);
    } else {
        m_Screen.Show(shown[0], true);
    }
}

// Chooses the two mass angles of each plane for step n: fixed start angles for the test runs, the
// angles already displayed for 0, and the stored positions otherwise. For a two-plane set whose
// shown step is 3 the calculated angles replace that choice. Test runs also tell the mathematics
// their start angles, since it must reckon with the places where the masses sit.
void CPreBalProcedure::SetupMoveWeightsToIndicatedPosition(int n)
{
    const bool twoPlanes = IsTwoPlaneSet();
    math::matrix<int> plane1(2, 1);
    math::matrix<int> plane2(2, 1);
    if (n == 2 || n == 21) {
        // Two equal masses at 0 and 120 degrees act like one of them at 60 degrees, so plane 1
        // gets a known test unbalance. At 0 and 180 degrees two equal masses cancel each other, so
        // plane 2 adds nothing of its own.
        plane1 = Angles(0, 120);
        plane2 = Angles(0, 180);
        if (twoPlanes) {
            // The calculations count planes from 0, while the page's ShowAngles and ShownAngles
            // count from 1.
            m_Correction.Calculations().SetTestWeightAngles(0, 0, 120);
            TP_LOG(TP_LEVEL_MATH, "SetMeasurementWeights@3 called with Angles %d %d", 0, 120);
            m_Correction.Calculations().SetTestWeightAngles(1, 0, 180);
            TP_LOG(TP_LEVEL_MATH, "SetMeasurementWeights@4 called with Angles %d %d", 0, 180);
        } else {
            m_Correction.SinglePlaneMath().SetTestWeightAngles(plane1);
        }
    } else if (n == 22) {
        // Plane 1 keeps the angles its display shows and only plane 2 moves to its test position,
        // so only plane index 1 is set in the calculations.
        plane1 = ShownAngles(1);
        plane2 = Angles(0, 120);
        m_Correction.Calculations().SetTestWeightAngles(1, 0, 120);
        TP_LOG(TP_LEVEL_MATH, "SetMeasurementWeights@5 called with Angles %d %d", 0, 120);
    } else if (n == 0) {
        plane1 = ShownAngles(1);
        plane2 = ShownAngles(2);
    } else {
        math::matrix<int> stored;
        m_Set.GetWeightPositions(stored);
        // The set may hold two rows or four. Each plane is read only when its own two rows are
        // present; otherwise its column stays as constructed.
        if (stored.RowNo() >= 2)
            plane1 = Angles(stored(0, 0), stored(1, 0));
        if (twoPlanes && stored.RowNo() >= 4)
            plane2 = Angles(stored(2, 0), stored(3, 0));
    }
    if (twoPlanes && PreBalProcedure::ShownStep(n) == 3) {
        int angles[2] = {0, 0};
        // The buffer is used for both planes, so plane 1 must be copied out before the second call
        // overwrites it.
        m_Correction.Calculations().GetWeightAngles(0, angles);
        plane1 = Angles(angles[0], angles[1]);
        m_Correction.Calculations().GetWeightAngles(1, angles);
        plane2 = Angles(angles[0], angles[1]);
    }
    ShowAngles(1, plane1);
    ShowPlane1Positions(plane1);
    if (twoPlanes) {
        ShowAngles(2, plane2);
        ShowPlane2Positions(plane2);
    }
    ShowCorrectionDisplays(n, false);
    m_Screen.Invalidate(ProcedureView::kAngleDisplay1);
    m_Screen.Invalidate(ProcedureView::kAngleDisplay2);
    ShowProcedurePositionGrids();
}

// The counterpart of SetupMoveWeightsToIndicatedPosition for screws. Test runs show a single screw
// of the set's weight at angle 0; later steps show the screws that were found, from the set with
// two planes and from the screw search with one.
void CPreBalProcedure::SetupMoveScrewsToIndicatedPosition(int n)
{
    const bool twoPlanes = IsTwoPlaneSet();
    const CPreBalSetData& data = m_Set.Data();
    m_Screen.ApplyScrewSettings(data);

    math::matrix<double> angles1;
    math::matrix<double> weights1;
    math::matrix<double> angles2;
    math::matrix<double> weights2;
    const double testWeight = m_Set.GetScrewWeightChecked();
    // Plane 2 starts with both places marked missing, so runs 2 and 21 show no screw there without
    // a branch of their own.
    OneScrew(-1.0, 0.0, angles2, weights2);
    if (n == 2 || n == 21) {
        OneScrew(0.0, testWeight, angles1, weights1);
    } else if (n == 22) {
        OneScrew(0.0, testWeight, angles1, weights1);
        // In run 22 both planes show a test screw at angle 0, unlike runs 2 and 21, where only
        // plane 1 does.
        OneScrew(0.0, testWeight, angles2, weights2);
    } else if (twoPlanes) {
        math::matrix<double> angles;
        math::matrix<double> weights;
        m_Set.GetScrewResults(angles, weights);
        // Takes apart the four-row columns that SetScrewResults received: rows 0 and 1 for plane
        // 1, rows 2 and 3 for plane 2.
        angles1 = Rows(angles, 0);
        weights1 = Rows(weights, 0);
        angles2 = Rows(angles, 2);
        weights2 = Rows(weights, 2);
        // Only this local copy is mirrored for showing. The set keeps the angles as the search
        // delivered them, so repeating the step does not mirror them twice.
        for (std::size_t i = 0; i < 2; ++i)
            angles2(i, 0) = PreBalProcedure::MirroredScrewAngle(angles2(i, 0));
    } else {
        m_Correction.ScrewSearch().GetResult(angles1, weights1);
    }
    m_Screen.SetScrews(1, angles1, weights1);
    ShowScrewPositions(1, n, angles1, weights1);
    if (twoPlanes) {
        m_Screen.SetScrews(2, angles2, weights2);
        ShowScrewPositions(2, n, angles2, weights2);
    }
    ShowCorrectionDisplays(n, true);
    // Plane 1's cells again from the screws its display shows.
    if (twoPlanes && PreBalProcedure::ShownStep(n) == 3)
        ShowScrewPositions(1, n, angles1, weights1);
    m_Screen.Invalidate(ProcedureView::kScrewDisplay1);
    m_Screen.Invalidate(ProcedureView::kScrewDisplay2);
    ShowProcedurePositionGrids();
}

// Writes screws into the position grid with one column per screw: row 1 takes the weight, row 2
// the hole number. Column 0 and row 0 hold the labels, hence i + 1.
void CPreBalProcedure::ShowScrewPositions(int plane, int n, const math::matrix<double>& angles,
                                          const math::matrix<double>& weights)
{
    const ProcedureView grid = plane == 2 ? ProcedureView::kPositionGrid2 : ProcedureView::kPositionGrid1;
    const CPreBalSetData& data = m_Set.Data();
    const int holes = static_cast<int>((plane == 2 ? data.m_Holes2 : data.m_Holes1).GetValue());
    // The step limits how many screws are written, and the matrix length limits it further.
    const int shown = PreBalProcedure::ScrewsShown(n);
    for (int i = 0; i < shown && static_cast<std::size_t>(i) < angles.RowNo(); ++i) {
        if (angles(i, 0) == -1.0) {
            m_Screen.SetCell(grid, 1, i + 1, "--");
            m_Screen.SetCell(grid, 2, i + 1, "--");
            // Screws are filled from place 0, so the first missing one ends the list.
            break;
        }
        const double weight = static_cast<std::size_t>(i) < weights.RowNo() ? weights(i, 0) : 0.0;
        m_Screen.SetCell(grid, 1, i + 1, PreBalProcedure::ScrewWeightText(weight));
        CString hole;
        hole.Format("%d", PreBalProcedure::HoleNumber(holes, angles(i, 0)));
        m_Screen.SetCell(grid, 2, i + 1, hole);
    }
}

// Moves the masses of one plane in answer to an operating event. The display itself holds the
// current angles: they are read from it, changed by MoveMasses and written back to the
// mathematics, the display and the grid.
void CPreBalProcedure::MoveWeights(int event, int plane)
{
    const bool second = plane == 2;
    const ProcedureView display = second ? ProcedureView::kAngleDisplay2 : ProcedureView::kAngleDisplay1;
    const ProcedureView grid = second ? ProcedureView::kPositionGrid2 : ProcedureView::kPositionGrid1;
    const CPreBalSetData& data = m_Set.Data();
    const int scaling = static_cast<int>((second ? data.m_ScalingDir2 : data.m_ScalingDir1).GetValue());
    int first = ShownAngles(plane)(0, 0);
    int other = ShownAngles(plane)(1, 0);
    // first and other are changed in place, so everything below already works with the new angles.
    PreBalProcedure::MoveMasses(event, scaling, first, other);
    if (IsTwoPlaneSet()) {
        // The calculations must learn of each move, otherwise they would go on with the start
        // angles. plane - 1 converts to their count from 0.
        m_Correction.Calculations().SetTestWeightAngles(plane - 1, first, other);
        TP_LOG(TP_LEVEL_MATH, "SetMeasurementWeights@6 called with Angles %d %d", first, other);
    } else {
        m_Correction.SinglePlaneMath().SetTestWeightAngles(Angles(first, other));
    }
    ShowAngles(plane, Angles(first, other));
    CString text1;
    CString text2;
    text1.Format("%d", first);
    text2.Format("%d", other);
    // Masses are listed one below the other in column 1, whereas ShowScrewPositions lists screws
    // side by side.
    m_Screen.SetCell(grid, 1, 1, text1);
    m_Screen.SetCell(grid, 2, 1, text2);
    m_Screen.Invalidate(display);
    m_Screen.Invalidate(grid);
}

// Searches the screws again from the vector stored in the set, so it needs no new run. The results
// go both to the displays and back into the set in memory. With weight compensation there are no
// screws and nothing changes.
void CPreBalProcedure::ShowScrewCorrection()
{
    if (m_Host.IsWeightCompensation())
        return;
    const CPreBalSetData& data = m_Set.Data();
    math::matrix<double> ua;
    m_Set.GetUA(ua);
    math::matrix<double> resultAngles(4, 1);
    math::matrix<double> resultWeights(4, 1);
    const int planes = IsTwoPlaneSet() ? 2 : 1;
    // With two planes the calculations are given the set's values before the search starts, so
    // both work from the same vector.
    if (planes == 2)
        m_Correction.Calculations().SetUA(ua);
    for (int plane = 1; plane <= planes; ++plane) {
        math::matrix<double> angles;
        math::matrix<double> weights;
        SearchScrews(plane, Rows(ua, plane == 1 ? 0 : 2), angles, weights);
        // Each plane is scaled with its own hole radius and scaling direction before its screws
        // are handed to the display.
        m_Screen.ScaleScrewDisplay(
            plane, static_cast<int>((plane == 1 ? data.m_Radius1 : data.m_Radius2).GetValue()),
            static_cast<BYTE>((plane == 1 ? data.m_ScalingDir1 : data.m_ScalingDir2).GetValue()));
        m_Screen.SetScrews(plane, angles, weights);
        for (std::size_t i = 0; i < 2 && i < angles.RowNo(); ++i) {
            resultAngles(2 * (plane - 1) + i, 0) = angles(i, 0);
            resultWeights(2 * (plane - 1) + i, 0) = weights(i, 0);
        }
    }
    m_Set.SetScrewResults(resultAngles, resultWeights);
}

// Swaps the screw grid and the weight grid by compensation method. For screws it is more than a
// matter of visibility: ShowScrewCorrection searches again and replaces the screw results in the
// set.
void CPreBalProcedure::ShowCompensationGrid()
{
    if (!m_Host.IsWeightCompensation()) {
        m_Screen.Show(ProcedureView::kScrewGrid, true);
        m_Screen.Show(ProcedureView::kWeightGrid, false);
        m_Host.PlaceArrowCursor();
        ShowScrewCorrection();
        return;
    }
    m_Screen.Show(ProcedureView::kScrewGrid, false);
    m_Screen.Show(ProcedureView::kWeightGrid, true);
    m_Screen.PlaceWeightCursorRows(IsTwoPlaneSet() ? 2 : 1);
}

#undef TP_LEVEL_DEBUG

}  // namespace Trimpage
