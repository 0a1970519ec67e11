// The screens of the pre-balancing procedure; the soft-key menus and masks go through
// CPreBalSoftKeys, the showing and hiding of views partly through CPreBalViews.
#include "vqdlm/m_zuv/trimpage/page/PreBalWindow.h"

#include "vqdlm/m_zuv/trimpage/page/internal/ShowWindow.h"
#include "vqdlm/m_zuv/trimpage/procedure/ProcedureLayout.h"
#include "vqdlm/m_zuv/trimpage/procedure/ProcedureRules.h"
#include "vqdll/lexicon/Lexicon.h"

#include <cstdio>

using namespace PreBalProcedure;

void CPreBalWindow::SetPrebalMenu(int menu, uint64_t keys)
{
    m_pSoftKeys->SetPrebalMenu(menu, keys);
}

void CPreBalWindow::EnableKeys(uint64_t keys)
{
    m_pSoftKeys->EnableKeys(keys);
}

bool CPreBalWindow::TwoPlaneDisplaysFit() const
{
    return m_pViews->TwoPlaneDisplaysFit();
}

void CPreBalWindow::SetRunTitle(int n)
{
    CString title = ::GetText(RunTitleKey(n)) + " " + m_pLink->m_pMasterIdent->m_articleNumber + "-" +
                    m_pLink->m_pMasterIdent->m_moduleNumber;
    if (IsTwoPlaneSet())
        title += " + " + m_pLink->m_pSlaveIdent->m_articleNumber + "-" + m_pLink->m_pSlaveIdent->m_moduleNumber;
    m_pViews->m_pTitleGroup->SetSetupText(title);
    m_pViews->m_pTitleGroup->SetStep(ShownStep(n));
    m_pViews->m_pTitleGroup->SetSetName(m_pSet->GetSetName());
    m_pViews->m_pTitleGroup->HidePlane();
}

void CPreBalWindow::ShowSpeedGroups()
{
    m_pViews->m_pCurrentRPMGroup->SetCaption(::GetText("PB_CURRENT_RPM_TEXT"));
    m_pViews->m_pCalibratedRPMGroup->SetCaption(::GetText("PB_CALIBRATED_RPM_TEXT"));
    m_pViews->m_pCurrentRPMGroup->SetRpm(m_pDetection->m_nCurrentRPM);
}

void CPreBalWindow::HideProcedureControls(bool screwDisplaysToo)
{
    m_pViews->HideProcedureControls(screwDisplaysToo);
}

void CPreBalWindow::SetupStopSpindle(int n)
{
    SetRunTitle(n);
    if (n == 4)
        m_pViews->m_pCalibratedRPMGroup->SetRpm(static_cast<int>(m_pSet->GetCalibratedRPM()));
    else if (n == 1)
        m_pViews->m_pCalibratedRPMGroup->SetRpm(-1);
    HideProcedureControls(false);
    m_pViews->m_pOrderGroup->SetText(::GetText("PB_STOP_SPINDLE_TEXT"));
    SetPrebalMenu(kMenuSave, kKeysNoStore);
    Invalidate();
}

void CPreBalWindow::SetupRunAtDesiredRPM(int /*n*/)
{
    SetRunTitle(1);
    m_pViews->m_pOrderGroup->SetText(::GetText("PB_RUN_AT_DESIRED_RPM_TEXT"));
    HideProcedureControls(true);
    SetPrebalMenu(kMenuNext, kKeysNoStore);
    Invalidate();
}

void CPreBalWindow::SetupRunAtSelectedRPM(int n)
{
    SetRunTitle(n);
    HideProcedureControls(true);
    m_pViews->m_pOrderGroup->SetText(::GetText("PB_RUN_AT_SELECTED_RPM_TEXT"));
    Invalidate();
}

void CPreBalWindow::FinishNeutralScreen(const char* instruction)
{
    SetRunTitle(1);
    m_pViews->m_pOrderGroup->SetText(::GetText(instruction));
    ShowSpeedGroups();
    m_pViews->m_pCalibratedRPMGroup->SetRpm(-1);
    m_pViews->m_pWarnGroup->SetWarning("");
    Invalidate();
}

void CPreBalWindow::SetupMoveWeightsToNeutral()
{
    const CPreBalSetData& data = m_pSet->Data();
    const auto rotation = static_cast<BYTE>(data.m_RotationDir.GetValue());
    m_pViews->m_pAngleDisplay1->SetRotationDirection(rotation);
    m_pViews->m_pAngleDisplay1->SetScaleDirection(static_cast<BYTE>(data.m_ScalingDir1.GetValue()));
    if (IsTwoPlaneSet()) {
        if (IsWeightCompensation()) {
            m_pViews->m_pAngleDisplay1->SetAngleTexts("0", "180");
            SetPlane1PositionTexts("0", "180");
        }
        Show(*m_pViews->m_pPositionGrid1, true);
        const bool fit = TwoPlaneDisplaysFit();
        Show(*m_pViews->m_pAngleDisplay1, fit);
        Show(*m_pViews->m_pAngleDisplay2, fit);
        Show(*m_pViews->m_pPlaneLabel1, true);
        Show(*m_pViews->m_pPlaneLabel2, true);
        m_pViews->m_pAngleDisplay2->SetRotationDirection(rotation);
        m_pViews->m_pAngleDisplay2->SetScaleDirection(static_cast<BYTE>(data.m_ScalingDir2.GetValue()));
        m_pCorrection->m_pCalculations->SetDirection(0, static_cast<int>(data.m_ScalingDir1.GetValue()));
        m_pCorrection->m_pCalculations->SetDirection(1, static_cast<int>(data.m_ScalingDir2.GetValue()));
        m_pViews->m_pPositionGrid2->SetItemText(0, 1, ::GetText("PB_ANGLE_TEXT").GetString());
        m_pViews->m_pAngleDisplay2->SetAngleTexts("0", "180");
        SetPlane2PositionAngles("0", "180");
        Show(*m_pViews->m_pPositionGrid2, true);
    } else {
        m_pViews->m_pAngleDisplay1->SetAngleTexts("0", "180");
        SetPlane1PositionTexts("0", "180");
        Show(*m_pViews->m_pPositionGrid1, true);
        Show(*m_pViews->m_pAngleDisplay1, true);
    }
    FinishNeutralScreen("PB_MOVE_TO_NEUTRAL_TEXT");
}

void CPreBalWindow::SetupScrewsToNeutral()
{
    const CPreBalSetData& data = m_pSet->Data();
    const auto rotation = static_cast<BYTE>(data.m_RotationDir.GetValue());
    m_pViews->ApplyScrewSettings(data);
    FillGrids(m_nCurrentTab);
    if (IsTwoPlaneSet()) {
        m_pViews->m_pScrewDisplay1->ClearScrews();
        Show(*m_pViews->m_pPositionGrid1, true);
        const bool fit = TwoPlaneDisplaysFit();
        Show(*m_pViews->m_pScrewDisplay1, fit);
        Show(*m_pViews->m_pScrewDisplay2, fit);
        Show(*m_pViews->m_pPlaneLabel1, true);
        Show(*m_pViews->m_pPlaneLabel2, true);
        m_pViews->m_pScrewDisplay2->SetRotationDirection(rotation);
        m_pViews->m_pScrewDisplay2->SetScaleDirection(static_cast<BYTE>(data.m_ScalingDir2.GetValue()));
        m_pCorrection->m_pCalculations->SetDirection(0, static_cast<int>(data.m_ScalingDir1.GetValue()));
        m_pCorrection->m_pCalculations->SetDirection(1, static_cast<int>(data.m_ScalingDir2.GetValue()));
        m_pCorrection->m_pCalculations->ResetTransformations();
        m_pViews->m_pScrewDisplay2->ClearScrews();
        Show(*m_pViews->m_pPositionGrid2, true);
    } else {
        m_pCorrection->m_pSinglePlaneMath->ResetTransformation();
        m_pViews->m_pScrewDisplay1->ClearScrews();
        Show(*m_pViews->m_pScrewDisplay1, true);
        Show(*m_pViews->m_pPositionGrid1, true);
    }
    FinishNeutralScreen("PB_SCREWS_TO_NEUTRAL_TEXT");
}

void CPreBalWindow::ResetSampleRings()
{
    m_pDetection->ResetRings();
}

void CPreBalWindow::SetupMeasureUnbalance(int n)
{
    const bool screws = !IsWeightCompensation();
    m_pDetection->m_nMasterSamples = 0;
    m_pViews->m_pValueGrid1->SetItemText(1, 1, "");
    m_pViews->m_pValueGrid1->SetItemText(2, 1, "");
    m_pViews->m_pValueGrid1->Invalidate();
    SetRunTitle(n);
    m_pViews->m_pOrderGroup->SetText(::GetText(MeasuringInstructionKey(m_nCurrentTab, n)));
    const CString header = screws ? CString("#1") : ::GetText("PB_VALUE_TEXT");
    m_pViews->m_pPositionGrid1->SetItemText(0, 1, header.GetString());
    Show(*m_pViews->m_pAngleDisplay1, false);
    Show(*m_pViews->m_pPositionGrid1, false);
    Show(*m_pViews->m_pScrewDisplay1, false);
    Show(*m_pViews->m_pScrewDisplay2, false);
    Show(*m_pViews->m_pValueGrid1, true);
    if (IsTwoPlaneSet()) {
        m_pViews->m_pPositionGrid2->SetItemText(0, 1, header.GetString());
        if (!screws) {
            m_pViews->m_pValueGrid2->SetItemText(1, 1, "");
            m_pViews->m_pValueGrid2->SetItemText(2, 1, "");
        }
        Show(*m_pViews->m_pAngleDisplay2, false);
        Show(*m_pViews->m_pPositionGrid2, false);
        Show(*m_pViews->m_pValueGrid2, true);
        Show(*m_pViews->m_pPlaneLabel1, true);
        Show(*m_pViews->m_pPlaneLabel2, true);
        ResetSampleRings();
    }
    ShowSpeedGroups();
    m_pViews->m_pWarnGroup->SetWarning("");
    Invalidate();
}

void CPreBalWindow::SetupAdjustWeights()
{
    if (IsTwoPlaneSet()) {
        m_pViews->m_pAngleDisplay1->SetActive(m_nStep == 9 ? TRUE : FALSE);
        m_pViews->m_pAngleDisplay2->SetActive(m_nStep == 14 ? TRUE : FALSE);
    } else {
        m_pViews->m_pAngleDisplay1->SetActive(FALSE);
        Show(*m_pViews->m_pAngleDisplay1, true);
    }
    m_pViews->m_pOrderGroup->SetText(::GetText(IsWeightCompensation() ? "PB_MOVE_TO_GIVEN_POSITION_TEXT3"
                                                            : "PB_MOVE_SCREWS_TO_GIVEN_POSITION_TEXT3"));
}

void CPreBalWindow::StoreCalibratedRPM()
{
    m_pViews->m_pCalibratedRPMGroup->SetRpm(m_pDetection->m_nCurrentRPM);
    m_pSet->SetCalibratedRPM(static_cast<uint32_t>(m_pDetection->m_nCurrentRPM));
}

void CPreBalWindow::ShowUnbalanceValues()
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
    write(*m_pViews->m_pValueGrid1, m_pDetection->m_MasterMagnitude, m_pDetection->m_MasterAngle);
    if (IsTwoPlaneSet())
        write(*m_pViews->m_pValueGrid2, m_pDetection->m_SlaveMagnitude, m_pDetection->m_SlaveAngle);
}

void CPreBalWindow::ClearWarnings()
{
    m_pDetection->ClearStatus();
    UpdateWarning(false);
}

void CPreBalWindow::ShowPlane1Positions(const math::matrix<int>& angles)
{
    ShowPositions(*m_pViews->m_pPositionGrid1, angles);
}

void CPreBalWindow::ShowPlane2Positions(const math::matrix<int>& angles)
{
    ShowPositions(*m_pViews->m_pPositionGrid2, angles);
}

void CPreBalWindow::ShowPositions(CDisplayOnlyGridCtrl& grid, const math::matrix<int>& angles)
{
    for (int i = 0; i < 2; ++i) {
        CString text("--");
        if (angles.RowNo() >= 2)
            text.Format("%d", angles(i, 0));
        grid.SetItemText(i + 1, 1, text.GetString());
    }
}

void CPreBalWindow::SetPlane1PositionTexts(const CString& text1, const CString& text2)
{
    m_pViews->m_pPositionGrid1->SetItemText(1, 1, text1.GetString());
    m_pViews->m_pPositionGrid1->SetItemText(2, 1, text2.GetString());
}

void CPreBalWindow::SetPlane2PositionAngles(const CString& text1, const CString& text2)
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
