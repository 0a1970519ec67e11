// CPreBalProcedure's screens; the soft-key menus and masks go through
// CPreBalSoftKeys, the showing and hiding of views partly through CPreBalViews.
#include "vqdlm/m_zuv/trimpage/page/PreBalProcedure.h"

#include "vqdll/lexicon/Lexicon.h"
#include "vqdlm/m_zuv/trimpage/data/PreBalSet.h"
#include "vqdlm/m_zuv/trimpage/page/Correction.h"
#include "vqdlm/m_zuv/trimpage/page/Detection.h"
#include "vqdlm/m_zuv/trimpage/page/ModuleLink.h"
#include "vqdlm/m_zuv/trimpage/page/ProcedureHost.h"
#include "vqdlm/m_zuv/trimpage/page/SoftKeys.h"
#include "vqdlm/m_zuv/trimpage/page/Views.h"
#include "vqdlm/m_zuv/trimpage/page/internal/ShowWindow.h"
#include "vqdlm/m_zuv/trimpage/procedure/ProcedureLayout.h"
#include "vqdlm/m_zuv/trimpage/procedure/ProcedureRules.h"

#include <cstdio>

namespace Trimpage {

bool CPreBalProcedure::TwoPlaneDisplaysFit() const
{
    return m_Views.TwoPlaneDisplaysFit();
}

void CPreBalProcedure::SetRunTitle(int n)
{
    CString title = ::GetText(PreBalProcedure::RunTitleKey(n)) + " " + m_Link.MasterIdentification().m_articleNumber +
                    "-" + m_Link.MasterIdentification().m_moduleNumber;
    if (IsTwoPlaneSet())
        title +=
            " + " + m_Link.SlaveIdentification().m_articleNumber + "-" + m_Link.SlaveIdentification().m_moduleNumber;
    m_Views.TitleGroup().SetSetupText(title);
    m_Views.TitleGroup().SetStep(PreBalProcedure::ShownStep(n));
    m_Views.TitleGroup().SetSetName(m_Set.GetSetName());
    m_Views.TitleGroup().HidePlane();
}

void CPreBalProcedure::ShowSpeedGroups()
{
    m_Views.CurrentRPMGroup().SetCaption(::GetText("PB_CURRENT_RPM_TEXT"));
    m_Views.CalibratedRPMGroup().SetCaption(::GetText("PB_CALIBRATED_RPM_TEXT"));
    m_Views.CurrentRPMGroup().SetRpm(m_Detection.GetCurrentRpm());
}

void CPreBalProcedure::HideProcedureControls(bool screwDisplaysToo)
{
    m_Views.HideProcedureControls(screwDisplaysToo);
}

void CPreBalProcedure::SetupStopSpindle(int n)
{
    SetRunTitle(n);
    if (n == 4)
        m_Views.CalibratedRPMGroup().SetRpm(static_cast<int>(m_Set.GetCalibratedRPM()));
    else if (n == 1)
        m_Views.CalibratedRPMGroup().SetRpm(-1);
    HideProcedureControls(false);
    m_Views.OrderGroup().SetText(::GetText("PB_STOP_SPINDLE_TEXT"));
    m_SoftKeys.SetPrebalMenu(PreBalProcedure::kMenuSave, PreBalProcedure::kKeysNoStore);
    m_Host.PageWindow().Invalidate();
}

void CPreBalProcedure::SetupRunAtDesiredRPM(int /*n*/)
{
    SetRunTitle(1);
    m_Views.OrderGroup().SetText(::GetText("PB_RUN_AT_DESIRED_RPM_TEXT"));
    HideProcedureControls(true);
    m_SoftKeys.SetPrebalMenu(PreBalProcedure::kMenuNext, PreBalProcedure::kKeysNoStore);
    m_Host.PageWindow().Invalidate();
}

void CPreBalProcedure::SetupRunAtSelectedRPM(int n)
{
    SetRunTitle(n);
    HideProcedureControls(true);
    m_Views.OrderGroup().SetText(::GetText("PB_RUN_AT_SELECTED_RPM_TEXT"));
    m_Host.PageWindow().Invalidate();
}

void CPreBalProcedure::FinishNeutralScreen(const char* instruction)
{
    SetRunTitle(1);
    m_Views.OrderGroup().SetText(::GetText(instruction));
    ShowSpeedGroups();
    m_Views.CalibratedRPMGroup().SetRpm(-1);
    m_Views.WarnGroup().SetWarning("");
    m_Host.PageWindow().Invalidate();
}

void CPreBalProcedure::SetupMoveWeightsToNeutral()
{
    const CPreBalSetData& data = m_Set.Data();
    const auto rotation = static_cast<BYTE>(data.m_RotationDir.GetValue());
    m_Views.AngleDisplay1().SetRotationDirection(rotation);
    m_Views.AngleDisplay1().SetScaleDirection(static_cast<BYTE>(data.m_ScalingDir1.GetValue()));
    if (IsTwoPlaneSet()) {
        if (m_Host.IsWeightCompensation()) {
            m_Views.AngleDisplay1().SetAngleTexts("0", "180");
            SetPlane1PositionTexts("0", "180");
        }
        Show(m_Views.PositionGrid1(), true);
        const bool fit = TwoPlaneDisplaysFit();
        Show(m_Views.AngleDisplay1(), fit);
        Show(m_Views.AngleDisplay2(), fit);
        Show(m_Views.PlaneLabel1(), true);
        Show(m_Views.PlaneLabel2(), true);
        m_Views.AngleDisplay2().SetRotationDirection(rotation);
        m_Views.AngleDisplay2().SetScaleDirection(static_cast<BYTE>(data.m_ScalingDir2.GetValue()));
        m_Correction.Calculations().SetDirection(0, static_cast<int>(data.m_ScalingDir1.GetValue()));
        m_Correction.Calculations().SetDirection(1, static_cast<int>(data.m_ScalingDir2.GetValue()));
        m_Views.PositionGrid2().SetItemText(0, 1, ::GetText("PB_ANGLE_TEXT").GetString());
        m_Views.AngleDisplay2().SetAngleTexts("0", "180");
        SetPlane2PositionAngles("0", "180");
        Show(m_Views.PositionGrid2(), true);
    } else {
        m_Views.AngleDisplay1().SetAngleTexts("0", "180");
        SetPlane1PositionTexts("0", "180");
        Show(m_Views.PositionGrid1(), true);
        Show(m_Views.AngleDisplay1(), true);
    }
    FinishNeutralScreen("PB_MOVE_TO_NEUTRAL_TEXT");
}

void CPreBalProcedure::SetupScrewsToNeutral()
{
    const CPreBalSetData& data = m_Set.Data();
    const auto rotation = static_cast<BYTE>(data.m_RotationDir.GetValue());
    m_Views.ApplyScrewSettings(data);
    m_Host.FillGrids(m_Host.GetCurrentTab());
    if (IsTwoPlaneSet()) {
        m_Views.ScrewDisplay1().ClearScrews();
        Show(m_Views.PositionGrid1(), true);
        const bool fit = TwoPlaneDisplaysFit();
        Show(m_Views.ScrewDisplay1(), fit);
        Show(m_Views.ScrewDisplay2(), fit);
        Show(m_Views.PlaneLabel1(), true);
        Show(m_Views.PlaneLabel2(), true);
        m_Views.ScrewDisplay2().SetRotationDirection(rotation);
        m_Views.ScrewDisplay2().SetScaleDirection(static_cast<BYTE>(data.m_ScalingDir2.GetValue()));
        m_Correction.Calculations().SetDirection(0, static_cast<int>(data.m_ScalingDir1.GetValue()));
        m_Correction.Calculations().SetDirection(1, static_cast<int>(data.m_ScalingDir2.GetValue()));
        m_Correction.Calculations().ResetTransformations();
        m_Views.ScrewDisplay2().ClearScrews();
        Show(m_Views.PositionGrid2(), true);
    } else {
        m_Correction.SinglePlaneMath().ResetTransformation();
        m_Views.ScrewDisplay1().ClearScrews();
        Show(m_Views.ScrewDisplay1(), true);
        Show(m_Views.PositionGrid1(), true);
    }
    FinishNeutralScreen("PB_SCREWS_TO_NEUTRAL_TEXT");
}

void CPreBalProcedure::ResetSampleRings()
{
    m_Detection.ResetRings();
}

void CPreBalProcedure::SetupMeasureUnbalance(int n)
{
    const bool screws = !m_Host.IsWeightCompensation();
    m_Detection.RestartMasterCount();
    m_Views.ValueGrid1().SetItemText(1, 1, "");
    m_Views.ValueGrid1().SetItemText(2, 1, "");
    m_Views.ValueGrid1().Invalidate();
    SetRunTitle(n);
    m_Views.OrderGroup().SetText(::GetText(PreBalProcedure::MeasuringInstructionKey(m_Host.GetCurrentTab(), n)));
    const CString header = screws ? CString("#1") : ::GetText("PB_VALUE_TEXT");
    m_Views.PositionGrid1().SetItemText(0, 1, header.GetString());
    Show(m_Views.AngleDisplay1(), false);
    Show(m_Views.PositionGrid1(), false);
    Show(m_Views.ScrewDisplay1(), false);
    Show(m_Views.ScrewDisplay2(), false);
    Show(m_Views.ValueGrid1(), true);
    if (IsTwoPlaneSet()) {
        m_Views.PositionGrid2().SetItemText(0, 1, header.GetString());
        if (!screws) {
            m_Views.ValueGrid2().SetItemText(1, 1, "");
            m_Views.ValueGrid2().SetItemText(2, 1, "");
        }
        Show(m_Views.AngleDisplay2(), false);
        Show(m_Views.PositionGrid2(), false);
        Show(m_Views.ValueGrid2(), true);
        Show(m_Views.PlaneLabel1(), true);
        Show(m_Views.PlaneLabel2(), true);
        ResetSampleRings();
    }
    ShowSpeedGroups();
    m_Views.WarnGroup().SetWarning("");
    m_Host.PageWindow().Invalidate();
}

void CPreBalProcedure::SetupAdjustWeights()
{
    if (IsTwoPlaneSet()) {
        m_Views.AngleDisplay1().SetActive(m_nStep == 9 ? TRUE : FALSE);
        m_Views.AngleDisplay2().SetActive(m_nStep == 14 ? TRUE : FALSE);
    } else {
        m_Views.AngleDisplay1().SetActive(FALSE);
        Show(m_Views.AngleDisplay1(), true);
    }
    m_Views.OrderGroup().SetText(::GetText(m_Host.IsWeightCompensation() ? "PB_MOVE_TO_GIVEN_POSITION_TEXT3"
                                                                         : "PB_MOVE_SCREWS_TO_GIVEN_POSITION_TEXT3"));
}

void CPreBalProcedure::StoreCalibratedRPM()
{
    m_Views.CalibratedRPMGroup().SetRpm(m_Detection.GetCurrentRpm());
    m_Set.SetCalibratedRPM(static_cast<uint32_t>(m_Detection.GetCurrentRpm()));
}

void CPreBalProcedure::ShowUnbalanceValues()
{
    const auto write = [](CDisplayOnlyGridCtrl& grid, double magnitude, double angle) {
        if (grid.GetRowCount() < 3 || grid.GetColumnCount() < 2)
            return;
        CString text;
        text.Format("%d um/s", static_cast<int>(magnitude));
        grid.SetItemText(1, 1, text.GetString());
        text.Format("%d \xC2\xB0", static_cast<int>(angle));
        grid.SetItemText(2, 1, text.GetString());
        grid.Invalidate();
    };
    write(m_Views.ValueGrid1(), m_Detection.MasterMagnitude(), m_Detection.MasterAngle());
    if (IsTwoPlaneSet())
        write(m_Views.ValueGrid2(), m_Detection.SlaveMagnitude(), m_Detection.SlaveAngle());
}

void CPreBalProcedure::ClearWarnings()
{
    m_Detection.ClearStatus();
    m_Host.UpdateWarning(false);
}

void CPreBalProcedure::ShowPlane1Positions(const math::matrix<int>& angles)
{
    ShowPositions(m_Views.PositionGrid1(), angles);
}

void CPreBalProcedure::ShowPlane2Positions(const math::matrix<int>& angles)
{
    ShowPositions(m_Views.PositionGrid2(), angles);
}

void CPreBalProcedure::ShowPositions(CDisplayOnlyGridCtrl& grid, const math::matrix<int>& angles)
{
    for (int i = 0; i < 2; ++i) {
        CString text("--");
        if (angles.RowNo() >= 2)
            text.Format("%d", angles(i, 0));
        grid.SetItemText(i + 1, 1, text.GetString());
    }
}

void CPreBalProcedure::SetPlane1PositionTexts(const CString& text1, const CString& text2)
{
    m_Views.PositionGrid1().SetItemText(1, 1, text1.GetString());
    m_Views.PositionGrid1().SetItemText(2, 1, text2.GetString());
}

void CPreBalProcedure::SetPlane2PositionAngles(const CString& text1, const CString& text2)
{
    math::matrix<int> angles(2, 1);
    int value = 0;
    if (std::sscanf(text1.GetString(), "%d", &value) == 1)
        angles(0, 0) = value;
    value = 0;
    if (std::sscanf(text2.GetString(), "%d", &value) == 1)
        angles(1, 0) = value;
    ShowPlane2Positions(angles);
}

}  // namespace Trimpage
