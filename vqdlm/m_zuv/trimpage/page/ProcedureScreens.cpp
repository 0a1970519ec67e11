// CPreBalProcedure's screens; the soft-key menus and masks go through
// CPreBalSoftKeys, the showing and hiding of views partly through CPreBalViews.
#include "vqdlm/m_zuv/trimpage/page/PreBalProcedure.h"

#include "vqdlm/m_zuv/trimpage/page/PreBalWindow.h"
#include "vqdlm/m_zuv/trimpage/page/internal/ShowWindow.h"
#include "vqdlm/m_zuv/trimpage/procedure/ProcedureLayout.h"
#include "vqdlm/m_zuv/trimpage/procedure/ProcedureRules.h"
#include "vqdll/lexicon/Lexicon.h"

#include <cstdio>

namespace Trimpage {

bool CPreBalProcedure::TwoPlaneDisplaysFit() const
{
    return m_Views.TwoPlaneDisplaysFit();
}

void CPreBalProcedure::SetRunTitle(int n)
{
    CString title = ::GetText(PreBalProcedure::RunTitleKey(n)) + " " + m_Link.m_pMasterIdent->m_articleNumber + "-" +
                    m_Link.m_pMasterIdent->m_moduleNumber;
    if (IsTwoPlaneSet())
        title += " + " + m_Link.m_pSlaveIdent->m_articleNumber + "-" + m_Link.m_pSlaveIdent->m_moduleNumber;
    m_Views.m_pTitleGroup->SetSetupText(title);
    m_Views.m_pTitleGroup->SetStep(PreBalProcedure::ShownStep(n));
    m_Views.m_pTitleGroup->SetSetName(m_Set.GetSetName());
    m_Views.m_pTitleGroup->HidePlane();
}

void CPreBalProcedure::ShowSpeedGroups()
{
    m_Views.m_pCurrentRPMGroup->SetCaption(::GetText("PB_CURRENT_RPM_TEXT"));
    m_Views.m_pCalibratedRPMGroup->SetCaption(::GetText("PB_CALIBRATED_RPM_TEXT"));
    m_Views.m_pCurrentRPMGroup->SetRpm(m_Detection.m_nCurrentRPM);
}

void CPreBalProcedure::HideProcedureControls(bool screwDisplaysToo)
{
    m_Views.HideProcedureControls(screwDisplaysToo);
}

void CPreBalProcedure::SetupStopSpindle(int n)
{
    SetRunTitle(n);
    if (n == 4)
        m_Views.m_pCalibratedRPMGroup->SetRpm(static_cast<int>(m_Set.GetCalibratedRPM()));
    else if (n == 1)
        m_Views.m_pCalibratedRPMGroup->SetRpm(-1);
    HideProcedureControls(false);
    m_Views.m_pOrderGroup->SetText(::GetText("PB_STOP_SPINDLE_TEXT"));
    m_SoftKeys.SetPrebalMenu(PreBalProcedure::kMenuSave, PreBalProcedure::kKeysNoStore);
    m_Window.Invalidate();
}

void CPreBalProcedure::SetupRunAtDesiredRPM(int /*n*/)
{
    SetRunTitle(1);
    m_Views.m_pOrderGroup->SetText(::GetText("PB_RUN_AT_DESIRED_RPM_TEXT"));
    HideProcedureControls(true);
    m_SoftKeys.SetPrebalMenu(PreBalProcedure::kMenuNext, PreBalProcedure::kKeysNoStore);
    m_Window.Invalidate();
}

void CPreBalProcedure::SetupRunAtSelectedRPM(int n)
{
    SetRunTitle(n);
    HideProcedureControls(true);
    m_Views.m_pOrderGroup->SetText(::GetText("PB_RUN_AT_SELECTED_RPM_TEXT"));
    m_Window.Invalidate();
}

void CPreBalProcedure::FinishNeutralScreen(const char* instruction)
{
    SetRunTitle(1);
    m_Views.m_pOrderGroup->SetText(::GetText(instruction));
    ShowSpeedGroups();
    m_Views.m_pCalibratedRPMGroup->SetRpm(-1);
    m_Views.m_pWarnGroup->SetWarning("");
    m_Window.Invalidate();
}

void CPreBalProcedure::SetupMoveWeightsToNeutral()
{
    const CPreBalSetData& data = m_Set.Data();
    const auto rotation = static_cast<BYTE>(data.m_RotationDir.GetValue());
    m_Views.m_pAngleDisplay1->SetRotationDirection(rotation);
    m_Views.m_pAngleDisplay1->SetScaleDirection(static_cast<BYTE>(data.m_ScalingDir1.GetValue()));
    if (IsTwoPlaneSet()) {
        if (m_Window.IsWeightCompensation()) {
            m_Views.m_pAngleDisplay1->SetAngleTexts("0", "180");
            SetPlane1PositionTexts("0", "180");
        }
        Show(*m_Views.m_pPositionGrid1, true);
        const bool fit = TwoPlaneDisplaysFit();
        Show(*m_Views.m_pAngleDisplay1, fit);
        Show(*m_Views.m_pAngleDisplay2, fit);
        Show(*m_Views.m_pPlaneLabel1, true);
        Show(*m_Views.m_pPlaneLabel2, true);
        m_Views.m_pAngleDisplay2->SetRotationDirection(rotation);
        m_Views.m_pAngleDisplay2->SetScaleDirection(static_cast<BYTE>(data.m_ScalingDir2.GetValue()));
        m_Correction.m_pCalculations->SetDirection(0, static_cast<int>(data.m_ScalingDir1.GetValue()));
        m_Correction.m_pCalculations->SetDirection(1, static_cast<int>(data.m_ScalingDir2.GetValue()));
        m_Views.m_pPositionGrid2->SetItemText(0, 1, ::GetText("PB_ANGLE_TEXT").GetString());
        m_Views.m_pAngleDisplay2->SetAngleTexts("0", "180");
        SetPlane2PositionAngles("0", "180");
        Show(*m_Views.m_pPositionGrid2, true);
    } else {
        m_Views.m_pAngleDisplay1->SetAngleTexts("0", "180");
        SetPlane1PositionTexts("0", "180");
        Show(*m_Views.m_pPositionGrid1, true);
        Show(*m_Views.m_pAngleDisplay1, true);
    }
    FinishNeutralScreen("PB_MOVE_TO_NEUTRAL_TEXT");
}

void CPreBalProcedure::SetupScrewsToNeutral()
{
    const CPreBalSetData& data = m_Set.Data();
    const auto rotation = static_cast<BYTE>(data.m_RotationDir.GetValue());
    m_Views.ApplyScrewSettings(data);
    m_Window.FillGrids(m_Window.GetCurrentTab());
    if (IsTwoPlaneSet()) {
        m_Views.m_pScrewDisplay1->ClearScrews();
        Show(*m_Views.m_pPositionGrid1, true);
        const bool fit = TwoPlaneDisplaysFit();
        Show(*m_Views.m_pScrewDisplay1, fit);
        Show(*m_Views.m_pScrewDisplay2, fit);
        Show(*m_Views.m_pPlaneLabel1, true);
        Show(*m_Views.m_pPlaneLabel2, true);
        m_Views.m_pScrewDisplay2->SetRotationDirection(rotation);
        m_Views.m_pScrewDisplay2->SetScaleDirection(static_cast<BYTE>(data.m_ScalingDir2.GetValue()));
        m_Correction.m_pCalculations->SetDirection(0, static_cast<int>(data.m_ScalingDir1.GetValue()));
        m_Correction.m_pCalculations->SetDirection(1, static_cast<int>(data.m_ScalingDir2.GetValue()));
        m_Correction.m_pCalculations->ResetTransformations();
        m_Views.m_pScrewDisplay2->ClearScrews();
        Show(*m_Views.m_pPositionGrid2, true);
    } else {
        m_Correction.m_pSinglePlaneMath->ResetTransformation();
        m_Views.m_pScrewDisplay1->ClearScrews();
        Show(*m_Views.m_pScrewDisplay1, true);
        Show(*m_Views.m_pPositionGrid1, true);
    }
    FinishNeutralScreen("PB_SCREWS_TO_NEUTRAL_TEXT");
}

void CPreBalProcedure::ResetSampleRings()
{
    m_Detection.ResetRings();
}

void CPreBalProcedure::SetupMeasureUnbalance(int n)
{
    const bool screws = !m_Window.IsWeightCompensation();
    m_Detection.m_nMasterSamples = 0;
    m_Views.m_pValueGrid1->SetItemText(1, 1, "");
    m_Views.m_pValueGrid1->SetItemText(2, 1, "");
    m_Views.m_pValueGrid1->Invalidate();
    SetRunTitle(n);
    m_Views.m_pOrderGroup->SetText(::GetText(PreBalProcedure::MeasuringInstructionKey(m_Window.GetCurrentTab(), n)));
    const CString header = screws ? CString("#1") : ::GetText("PB_VALUE_TEXT");
    m_Views.m_pPositionGrid1->SetItemText(0, 1, header.GetString());
    Show(*m_Views.m_pAngleDisplay1, false);
    Show(*m_Views.m_pPositionGrid1, false);
    Show(*m_Views.m_pScrewDisplay1, false);
    Show(*m_Views.m_pScrewDisplay2, false);
    Show(*m_Views.m_pValueGrid1, true);
    if (IsTwoPlaneSet()) {
        m_Views.m_pPositionGrid2->SetItemText(0, 1, header.GetString());
        if (!screws) {
            m_Views.m_pValueGrid2->SetItemText(1, 1, "");
            m_Views.m_pValueGrid2->SetItemText(2, 1, "");
        }
        Show(*m_Views.m_pAngleDisplay2, false);
        Show(*m_Views.m_pPositionGrid2, false);
        Show(*m_Views.m_pValueGrid2, true);
        Show(*m_Views.m_pPlaneLabel1, true);
        Show(*m_Views.m_pPlaneLabel2, true);
        ResetSampleRings();
    }
    ShowSpeedGroups();
    m_Views.m_pWarnGroup->SetWarning("");
    m_Window.Invalidate();
}

void CPreBalProcedure::SetupAdjustWeights()
{
    if (IsTwoPlaneSet()) {
        m_Views.m_pAngleDisplay1->SetActive(m_nStep == 9 ? TRUE : FALSE);
        m_Views.m_pAngleDisplay2->SetActive(m_nStep == 14 ? TRUE : FALSE);
    } else {
        m_Views.m_pAngleDisplay1->SetActive(FALSE);
        Show(*m_Views.m_pAngleDisplay1, true);
    }
    m_Views.m_pOrderGroup->SetText(::GetText(m_Window.IsWeightCompensation()
                                                 ? "PB_MOVE_TO_GIVEN_POSITION_TEXT3"
                                                 : "PB_MOVE_SCREWS_TO_GIVEN_POSITION_TEXT3"));
}

void CPreBalProcedure::StoreCalibratedRPM()
{
    m_Views.m_pCalibratedRPMGroup->SetRpm(m_Detection.m_nCurrentRPM);
    m_Set.SetCalibratedRPM(static_cast<uint32_t>(m_Detection.m_nCurrentRPM));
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
    write(*m_Views.m_pValueGrid1, m_Detection.m_MasterMagnitude, m_Detection.m_MasterAngle);
    if (IsTwoPlaneSet())
        write(*m_Views.m_pValueGrid2, m_Detection.m_SlaveMagnitude, m_Detection.m_SlaveAngle);
}

void CPreBalProcedure::ClearWarnings()
{
    m_Detection.ClearStatus();
    m_Window.UpdateWarning(false);
}

void CPreBalProcedure::ShowPlane1Positions(const math::matrix<int>& angles)
{
    ShowPositions(*m_Views.m_pPositionGrid1, angles);
}

void CPreBalProcedure::ShowPlane2Positions(const math::matrix<int>& angles)
{
    ShowPositions(*m_Views.m_pPositionGrid2, angles);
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
    m_Views.m_pPositionGrid1->SetItemText(1, 1, text1.GetString());
    m_Views.m_pPositionGrid1->SetItemText(2, 1, text2.GetString());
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
