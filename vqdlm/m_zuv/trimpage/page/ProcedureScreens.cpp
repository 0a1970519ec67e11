// CPreBalProcedure's screens, told to its screen (IPreBalProcedureScreen); the soft-key menus and
// masks go through CPreBalSoftKeys.
#include "vqdlm/m_zuv/trimpage/page/PreBalProcedure.h"

#include "vqdll/lexicon/Lexicon.h"
#include "vqdlm/m_zuv/trimpage/data/PreBalSet.h"
#include "vqdlm/m_zuv/trimpage/page/Correction.h"
#include "vqdlm/m_zuv/trimpage/page/Detection.h"
#include "vqdlm/m_zuv/trimpage/page/ModuleLink.h"
#include "vqdlm/m_zuv/trimpage/page/ProcedureHost.h"
#include "vqdlm/m_zuv/trimpage/page/SoftKeys.h"
#include "vqdlm/m_zuv/trimpage/procedure/ProcedureRules.h"

#include <cstdio>

namespace Trimpage {

namespace {

// The masses of a neutral screen: 0 and 180 degrees.
math::matrix<int> NeutralAngles()
{
    // Only the second mass is written here, so the 0 degrees of the first rests on a new matrix
    // starting out filled with zeros.
    math::matrix<int> angles(2, 1);
    angles(1, 0) = 180;
    return angles;
}

}  // namespace

// Keeps a copy of the two mass angles before the screen gets them, so that ShownAngles can answer
// later without reading the display back. The matrix passed in must have at least two rows.
void CPreBalProcedure::ShowAngles(int plane, const math::matrix<int>& angles)
{
    // Planes count from 1 and the array from 0: plane 2 goes to slot 1, and any other number falls
    // to slot 0. ShownAngles uses the same mapping, and the two must stay alike.
    math::matrix<int>& shown = m_ShownAngles[plane == 2 ? 1 : 0];
    shown(0, 0) = angles(0, 0);
    shown(1, 0) = angles(1, 0);
    m_Screen.SetAngles(plane, angles);
}

const math::matrix<int>& CPreBalProcedure::ShownAngles(int plane) const
{
    return m_ShownAngles[plane == 2 ? 1 : 0];
}

// The remembered speed and the shown one change together here, so code that sets only one of them
// would let them drift apart. Step 1 and the neutral screens pass -1 instead of a speed.
void CPreBalProcedure::ShowCalibratedRpm(int rpm)
{
    m_nCalibratedRpm = rpm;
    m_Screen.SetCalibratedRpm(rpm);
}

bool CPreBalProcedure::TwoPlaneDisplaysFit() const
{
    return m_Screen.TwoPlaneDisplaysFit();
}

void CPreBalProcedure::SetRunTitle(int n)
{
    // The title joins the step's text with article and module number of the master. With article
    // A1 and module 7 it ends in "A1-7"; a two-plane set with slave B2 and 9 makes that "A1-7 +
    // B2-9".
    CString title = ::GetText(PreBalProcedure::RunTitleKey(n)) + " " + m_Link.MasterIdentification().m_articleNumber +
                    "-" + m_Link.MasterIdentification().m_moduleNumber;
    if (IsTwoPlaneSet())
        title +=
            " + " + m_Link.SlaveIdentification().m_articleNumber + "-" + m_Link.SlaveIdentification().m_moduleNumber;
    m_Screen.SetTitle(title, PreBalProcedure::ShownStep(n), m_Set.GetSetName());
}

void CPreBalProcedure::ShowSpeedGroups()
{
    m_Screen.ShowSpeeds(m_Detection.GetCurrentRpm());
}

void CPreBalProcedure::HideProcedureControls(bool screwDisplaysToo)
{
    m_Screen.HideProcedureControls(screwDisplaysToo);
}

// Asks for a stopped spindle. Step 4 shows the calibrated speed held in the set and step 1 shows
// -1; any other step leaves the calibrated speed as it was.
void CPreBalProcedure::SetupStopSpindle(int n)
{
    SetRunTitle(n);
    if (n == 4)
        ShowCalibratedRpm(static_cast<int>(m_Set.GetCalibratedRPM()));
    else if (n == 1)
        ShowCalibratedRpm(-1);
    HideProcedureControls(false);
    m_Screen.SetInstruction(::GetText("PB_STOP_SPINDLE_TEXT"));
    // This menu is a default. A caller that needs another menu or other keys, as the re-balancing
    // steps do, has to set them after this method, or they are overwritten here.
    m_SoftKeys.SetPrebalMenu(PreBalProcedure::kMenuSave, PreBalProcedure::kKeysNoStore);
    m_Screen.InvalidatePage();
}

// The step passed in is ignored: the title is that of step 1 whichever step the caller names.
void CPreBalProcedure::SetupRunAtDesiredRPM(int /*n*/)
{
    SetRunTitle(1);
    m_Screen.SetInstruction(::GetText("PB_RUN_AT_DESIRED_RPM_TEXT"));
    HideProcedureControls(true);
    m_SoftKeys.SetPrebalMenu(PreBalProcedure::kMenuNext, PreBalProcedure::kKeysNoStore);
    m_Screen.InvalidatePage();
}

// Unlike SetupRunAtDesiredRPM, this sets no soft-key menu. The caller picks one afterwards,
// because the menu differs between the steps that share this screen.
void CPreBalProcedure::SetupRunAtSelectedRPM(int n)
{
    SetRunTitle(n);
    HideProcedureControls(true);
    m_Screen.SetInstruction(::GetText("PB_RUN_AT_SELECTED_RPM_TEXT"));
    m_Screen.InvalidatePage();
}

// Common end of both neutral screens, for weights and for screws. It comes last, after the
// displays and grids are set, so that the one repaint of the page covers all the changes.
void CPreBalProcedure::FinishNeutralScreen(const char* instruction)
{
    SetRunTitle(1);
    m_Screen.SetInstruction(::GetText(instruction));
    ShowSpeedGroups();
    ShowCalibratedRpm(-1);
    m_Screen.SetWarning("");
    m_Screen.InvalidatePage();
}

void CPreBalProcedure::SetupMoveWeightsToNeutral()
{
    const CPreBalSetData& data = m_Set.Data();
    const auto rotation = static_cast<BYTE>(data.m_RotationDir.GetValue());
    // Display 1 is used with one plane and with two, so it is oriented before the branch; display
    // 2 is oriented only for a two-plane set.
    m_Screen.OrientAngleDisplay(1, rotation, static_cast<BYTE>(data.m_ScalingDir1.GetValue()));
    if (IsTwoPlaneSet()) {
        if (m_Host.IsWeightCompensation()) {
            ShowAngles(1, NeutralAngles());
            SetPlane1PositionTexts("0", "180");
        }
        m_Screen.Show(ProcedureView::kPositionGrid1, true);
        // One answer decides for both displays, so they are shown or hidden as a pair. The grids
        // and plane labels are shown either way, which keeps the positions readable as numbers
        // when the drawings do not fit.
        const bool fit = TwoPlaneDisplaysFit();
        m_Screen.Show(ProcedureView::kAngleDisplay1, fit);
        m_Screen.Show(ProcedureView::kAngleDisplay2, fit);
        m_Screen.Show(ProcedureView::kPlaneLabel1, true);
        m_Screen.Show(ProcedureView::kPlaneLabel2, true);
        m_Screen.OrientAngleDisplay(2, rotation, static_cast<BYTE>(data.m_ScalingDir2.GetValue()));
        // The calculations count planes from 0 while the screen counts from 1, so index 0 takes
        // the scale direction of plane 1 and index 1 that of plane 2.
        m_Correction.Calculations().SetDirection(0, static_cast<int>(data.m_ScalingDir1.GetValue()));
        m_Correction.Calculations().SetDirection(1, static_cast<int>(data.m_ScalingDir2.GetValue()));
        m_Screen.SetCell(ProcedureView::kPositionGrid2, 0, 1, ::GetText("PB_ANGLE_TEXT"));
        ShowAngles(2, NeutralAngles());
        SetPlane2PositionAngles("0", "180");
        m_Screen.Show(ProcedureView::kPositionGrid2, true);
    } else {
        ShowAngles(1, NeutralAngles());
        SetPlane1PositionTexts("0", "180");
        m_Screen.Show(ProcedureView::kPositionGrid1, true);
        m_Screen.Show(ProcedureView::kAngleDisplay1, true);
    }
    FinishNeutralScreen("PB_MOVE_TO_NEUTRAL_TEXT");
}

void CPreBalProcedure::SetupScrewsToNeutral()
{
    const CPreBalSetData& data = m_Set.Data();
    const auto rotation = static_cast<BYTE>(data.m_RotationDir.GetValue());
    // The screw settings and the grids of the current tab are refreshed first, before the branches
    // below clear the screws and decide what is visible.
    m_Screen.ApplyScrewSettings(data);
    m_Host.FillGrids(m_Host.GetCurrentTab());
    if (IsTwoPlaneSet()) {
        m_Screen.ClearScrews(1);
        m_Screen.Show(ProcedureView::kPositionGrid1, true);
        const bool fit = TwoPlaneDisplaysFit();
        m_Screen.Show(ProcedureView::kScrewDisplay1, fit);
        m_Screen.Show(ProcedureView::kScrewDisplay2, fit);
        m_Screen.Show(ProcedureView::kPlaneLabel1, true);
        m_Screen.Show(ProcedureView::kPlaneLabel2, true);
        m_Screen.OrientScrewDisplay(2, rotation, static_cast<BYTE>(data.m_ScalingDir2.GetValue()));
        m_Correction.Calculations().SetDirection(0, static_cast<int>(data.m_ScalingDir1.GetValue()));
        m_Correction.Calculations().SetDirection(1, static_cast<int>(data.m_ScalingDir2.GetValue()));
        // Two planes and one plane use separate math objects, and each branch resets its own. A
        // change to the neutral position has to be made in both.
        m_Correction.Calculations().ResetTransformations();
        m_Screen.ClearScrews(2);
        m_Screen.Show(ProcedureView::kPositionGrid2, true);
    } else {
        m_Correction.SinglePlaneMath().ResetTransformation();
        m_Screen.ClearScrews(1);
        m_Screen.Show(ProcedureView::kScrewDisplay1, true);
        m_Screen.Show(ProcedureView::kPositionGrid1, true);
    }
    FinishNeutralScreen("PB_SCREWS_TO_NEUTRAL_TEXT");
}

void CPreBalProcedure::ResetSampleRings()
{
    m_Detection.ResetRings();
}

// Prepares a measuring run: the old readings are blanked so that they cannot be taken for new
// ones, the position displays make way for the value grids, and the values are filled in later by
// ShowUnbalanceValues.
void CPreBalProcedure::SetupMeasureUnbalance(int n)
{
    const bool screws = !m_Host.IsWeightCompensation();
    m_Detection.RestartMasterCount();
    m_Screen.SetCell(ProcedureView::kValueGrid1, 1, 1, "");
    m_Screen.SetCell(ProcedureView::kValueGrid1, 2, 1, "");
    m_Screen.Invalidate(ProcedureView::kValueGrid1);
    SetRunTitle(n);
    m_Screen.SetInstruction(::GetText(PreBalProcedure::MeasuringInstructionKey(m_Host.GetCurrentTab(), n)));
    // Row 0 of the position grid is its header. It is changed here although the grid is hidden
    // just below, so the new header is in place when the grid is next shown.
    const CString header = screws ? CString("#1") : ::GetText("PB_VALUE_TEXT");
    m_Screen.SetCell(ProcedureView::kPositionGrid1, 0, 1, header);
    m_Screen.Show(ProcedureView::kAngleDisplay1, false);
    m_Screen.Show(ProcedureView::kPositionGrid1, false);
    m_Screen.Show(ProcedureView::kScrewDisplay1, false);
    m_Screen.Show(ProcedureView::kScrewDisplay2, false);
    m_Screen.Show(ProcedureView::kValueGrid1, true);
    if (IsTwoPlaneSet()) {
        m_Screen.SetCell(ProcedureView::kPositionGrid2, 0, 1, header);
        if (!screws) {
            m_Screen.SetCell(ProcedureView::kValueGrid2, 1, 1, "");
            m_Screen.SetCell(ProcedureView::kValueGrid2, 2, 1, "");
        }
        m_Screen.Show(ProcedureView::kAngleDisplay2, false);
        m_Screen.Show(ProcedureView::kPositionGrid2, false);
        m_Screen.Show(ProcedureView::kValueGrid2, true);
        m_Screen.Show(ProcedureView::kPlaneLabel1, true);
        m_Screen.Show(ProcedureView::kPlaneLabel2, true);
        // The sample rings are emptied only for a two-plane set; with one plane, restarting the
        // master count above is the only reset of the detection made here.
        ResetSampleRings();
    }
    ShowSpeedGroups();
    m_Screen.SetWarning("");
    m_Screen.InvalidatePage();
}

void CPreBalProcedure::SetupAdjustWeights()
{
    if (IsTwoPlaneSet()) {
        // At most one display is active: plane 1 in step 9, plane 2 in step 14, and neither in any
        // other step. m_nStep must therefore hold the new step before this is called.
        m_Screen.SetDisplayActive(1, m_nStep == 9);
        m_Screen.SetDisplayActive(2, m_nStep == 14);
    } else {
        m_Screen.SetDisplayActive(1, false);
        m_Screen.Show(ProcedureView::kAngleDisplay1, true);
    }
    m_Screen.SetInstruction(::GetText(m_Host.IsWeightCompensation() ? "PB_MOVE_TO_GIVEN_POSITION_TEXT3"
                                                                    : "PB_MOVE_SCREWS_TO_GIVEN_POSITION_TEXT3"));
}

// Takes the current measured speed as the calibrated one, for the display and for the set. Save is
// not called here, so writing the set out is left to the caller.
void CPreBalProcedure::StoreCalibratedRPM()
{
    ShowCalibratedRpm(m_Detection.GetCurrentRpm());
    m_Set.SetCalibratedRPM(static_cast<uint32_t>(m_Detection.GetCurrentRpm()));
}

void CPreBalProcedure::ShowUnbalanceValues()
{
    const auto show = [this](int plane, double magnitude, double angle) {
        CString magnitudeText;
        // The casts cut off the fraction and do not round: a magnitude of 12.9 shows as "12 um/s"
        // and an angle of 359.7 as 359 degrees.
        magnitudeText.Format("%d um/s", static_cast<int>(magnitude));
        CString angleText;
        // The two escaped bytes are the degree sign in UTF-8.
        angleText.Format("%d \xC2\xB0", static_cast<int>(angle));
        m_Screen.ShowMeasuredValue(plane, magnitudeText, angleText);
    };
    show(1, m_Detection.MasterMagnitude(), m_Detection.MasterAngle());
    if (IsTwoPlaneSet())
        show(2, m_Detection.SlaveMagnitude(), m_Detection.SlaveAngle());
}

void CPreBalProcedure::ClearWarnings()
{
    m_Detection.ClearStatus();
    m_Host.UpdateWarning(false);
}

void CPreBalProcedure::ShowPlane1Positions(const math::matrix<int>& angles)
{
    ShowPositions(ProcedureView::kPositionGrid1, angles);
}

void CPreBalProcedure::ShowPlane2Positions(const math::matrix<int>& angles)
{
    ShowPositions(ProcedureView::kPositionGrid2, angles);
}

void CPreBalProcedure::ShowPositions(ProcedureView grid, const math::matrix<int>& angles)
{
    for (int i = 0; i < 2; ++i) {
        CString text("--");
        // With fewer than two rows both cells show "--", and the check also keeps angles(1, 0)
        // from being read when it does not exist. Grid rows are one higher than matrix rows
        // because row 0 is the header: mass 0 goes to row 1.
        if (angles.RowNo() >= 2)
            text.Format("%d", angles(i, 0));
        m_Screen.SetCell(grid, i + 1, 1, text);
    }
}

// The texts go to the cells as they are, whereas the plane 2 counterpart turns them into numbers
// first.
void CPreBalProcedure::SetPlane1PositionTexts(const CString& text1, const CString& text2)
{
    m_Screen.SetCell(ProcedureView::kPositionGrid1, 1, 1, text1);
    m_Screen.SetCell(ProcedureView::kPositionGrid1, 2, 1, text2);
}

void CPreBalProcedure::SetPlane2PositionAngles(const CString& text1, const CString& text2)
{
    math::matrix<int> angles(2, 1);
    int value = 0;
    // sscanf returns 1 only if it read a number. "180" gives 180, while an empty text or "--"
    // leaves the entry at its starting value instead of failing.
    if (std::sscanf(text1.GetString(), "%d", &value) == 1)
        angles(0, 0) = value;
    value = 0;
    if (std::sscanf(text2.GetString(), "%d", &value) == 1)
        angles(1, 0) = value;
    ShowPlane2Positions(angles);
}

}  // namespace Trimpage
