// CPreBalProcedure: the event dispatch, the tab events with each tab's first step, and the steps
// of the parameter tab (0 waiting for the modules, 1 parameters, 2 screw-table editor).
#include "vqdlm/m_zuv/trimpage/page/PreBalProcedure.h"

#include "vqdlm/m_zuv/trimpage/page/PreBalWindow.h"
#include "vqdlm/m_zuv/trimpage/procedure/ProcedureRules.h"
#include "vqdll/lexicon/Lexicon.h"

namespace Trimpage {

CPreBalProcedure::CPreBalProcedure(CPreBalWindow& window, const CPreBalProcedureParts& parts)
    : m_Window(window), m_Views(parts.views), m_Set(parts.set), m_Link(parts.link), m_Detection(parts.detection),
      m_Correction(parts.correction), m_SoftKeys(parts.softKeys)
{
}

void CPreBalProcedure::HandleProcedureEvent(int event)
{
    if (event >= PreBalProcedure::kEventTab0 && event <= PreBalProcedure::kEventTab2) {
        HandleTabEvent(event);
        return;
    }
    if (m_nStep <= 1)
        HandleParameterStep(event);
    else if (m_nStep == 2)
        HandleScrewEditorStep(event);
    else if (m_nStep >= 4 && m_nStep <= 21)
        HandleCalibrationStep(event);
    else if (m_nStep >= 100 && m_nStep <= 108)
        HandleRebalancingStep(event);
}

bool CPreBalProcedure::IsSpeedInTolerance() const
{
    return PreBalProcedure::InSpeedTolerance(m_Detection.m_nCurrentRPM, m_Views.m_pCalibratedRPMGroup->GetRpm(),
                                             m_Set.GetRPMTolerance());
}

bool CPreBalProcedure::IsTwoPlaneSet() const
{
    return m_Set.Data().m_nMode == 1;
}

void CPreBalProcedure::OpenConfiguration()
{
    CString machine = m_Link.m_pMasterIdent->m_articleNumber + "-" + m_Link.m_pMasterIdent->m_moduleNumber;
    const bool twoPlanes = m_Link.IsTwoPlane();
    if (twoPlanes)
        machine += " + " + m_Link.m_pSlaveIdent->m_articleNumber + "-" + m_Link.m_pSlaveIdent->m_moduleNumber;
    const uint8_t adaptation2 = twoPlanes ? m_Link.m_pSlaveSet->m_SensorAdaptation.GetValue() : 0;
    m_Set.Open(machine, twoPlanes, m_Link.m_pMasterSet->m_SensorAdaptation.GetValue(), adaptation2);
}

void CPreBalProcedure::ReturnToParameterTab()
{
    m_Window.SetCurrentTab(0);
    m_Views.m_pTabCtrl->SetCurSel(0);
    m_Window.OnTabSelected();
}

void CPreBalProcedure::EndScrewTableEdit()
{
    if (m_nStep == 2 && m_Views.m_pScrewTableAdmin->IsEditing()) {
        m_Views.m_pScrewTableAdmin->CancelEntry();
        m_Views.m_pScrewTableAdmin->EndEdit();
    }
}

void CPreBalProcedure::HandleTabEvent(int event)
{
    CPreBalSetData& data = m_Set.Data();
    const BYTE scaling1 = static_cast<BYTE>(data.m_ScalingDir1.GetValue());
    const BYTE scaling2 = static_cast<BYTE>(data.m_ScalingDir2.GetValue());
    const BYTE rotation = static_cast<BYTE>(data.m_RotationDir.GetValue());
    switch (event) {
    case PreBalProcedure::kEventTab0:
        m_Views.m_pScrewTableAdmin->ShowWindow(SW_HIDE);
        ClearWarnings();
        if (m_nStep == 108)
            OpenConfiguration();
        m_Window.SetCurrentTab(0);
        m_Window.StartTab();
        break;
    case PreBalProcedure::kEventTab1:
        m_Correction.m_pSinglePlaneMath->SetDirection(scaling1);
        m_Correction.m_pWeightCompensation->SetDirection(scaling1);
        m_Correction.m_pCalculations->ResetRuns();
        ClearWarnings();
        EndScrewTableEdit();
        if (m_nStep == 108)
            m_Set.MarkCalibratedNow();
        m_Views.m_pScrewTableAdmin->ShowWindow(SW_HIDE);
        m_Window.SetCurrentTab(1);
        m_Window.StartTab();
        break;
    case PreBalProcedure::kEventTab2: {
        m_Views.m_pScrewTableAdmin->ShowWindow(SW_HIDE);
        m_Window.SetCurrentTab(2);
        ClearWarnings();
        m_Views.m_pArrowCursor->Show(SW_HIDE);
        EndScrewTableEdit();
        m_Views.m_pAngleDisplay1->SetRotationDirection(rotation);
        m_Views.m_pAngleDisplay1->SetScaleDirection(scaling1);
        m_Correction.m_pSinglePlaneMath->SetDirection(scaling1);
        m_Correction.m_pWeightCompensation->SetDirection(scaling1);
        m_Set.GetInvA(m_Correction.m_WorkInvA);
        m_Set.GetUA(m_Correction.m_WorkUA);
        if (IsTwoPlaneSet()) {
            m_Views.m_pAngleDisplay2->SetRotationDirection(rotation);
            m_Views.m_pAngleDisplay2->SetScaleDirection(scaling2);
            m_Correction.m_pCalculations->SetDirection(0, scaling1);
            m_Correction.m_pCalculations->SetDirection(1, scaling2);
            m_Correction.m_pCalculations->SetInvA(m_Correction.m_WorkInvA);
            m_Correction.m_pCalculations->SetUA(m_Correction.m_WorkUA);
            TwoPlaneCalculateWeights();
            m_Window.StartTab();
            break;
        }
        m_Correction.m_pSinglePlaneMath->SetInvA(m_Correction.m_WorkInvA);
        m_Correction.m_pSinglePlaneMath->SetUA(m_Correction.m_WorkUA);
        if (m_Correction.m_pWeightCompensation->Calculate(m_Correction.m_WorkUA)) {
            math::matrix<int> angles(2, 1);
            m_Correction.m_pWeightCompensation->GetAngles(angles);
            m_Set.SetWeightPositions(angles);
            m_Window.StartTab();
        } else {
            // The masses cannot produce the stored compensation: back to the parameters.
            ReturnToParameterTab();
        }
        break;
    }
    default:
        break;
    }
}

void CPreBalProcedure::EnterTab()
{
    switch (m_Window.GetCurrentTab()) {
    case 0:
        if (m_nStep != 0 && m_nStep != 2)
            m_nStep = 1;
        break;
    case 1:
        if (m_Detection.m_nCurrentRPM != 0) {
            SetupStopSpindle(1);
            m_nStep = 4;
        } else {
            if (m_Window.IsWeightCompensation())
                SetupMoveWeightsToNeutral();
            else
                SetupScrewsToNeutral();
            m_nStep = 5;
            m_SoftKeys.SetPrebalMenu(PreBalProcedure::kMenuNext, PreBalProcedure::kKeysAll);
        }
        break;
    case 2:
        if (m_Detection.m_nCurrentRPM != 0) {
            m_Views.m_pCalibratedRPMGroup->SetRpm(static_cast<int>(m_Set.GetCalibratedRPM()));
            SetupMeasureUnbalance(4);
            m_Detection.m_nMasterSamples = 0;
            m_nStep = 104;
            m_SoftKeys.SendMenu(PreBalProcedure::kMenuCheckWeights, 0);
            break;
        }
        if (IsTwoPlaneSet()) {
            TwoPlaneCalculateWeights();
        } else {
            math::matrix<double> ua;
            m_Set.GetUA(ua);
            m_Correction.m_pWeightCompensation->Calculate(ua);
        }
        EnterRebalancingCorrection(4);
        break;
    default:
        break;
    }
}

void CPreBalProcedure::HandleParameterStep(int event)
{
    if (m_nStep == 0) {
        if (event != PreBalProcedure::kEventModuleData)
            return;
        OpenConfiguration();
        m_bConfigurationLoaded = true;
        m_nStep = 1;
        ShowScrewCorrection();
        ShowCompensationGrid();
        m_Views.m_pTabCtrl->SetTabs(static_cast<int>(m_Set.Data().m_nMode), m_Set.Data().m_Calibrated.GetValue() == 1);
        m_Window.UpdateControlStates();
        m_Window.UpdateValues(-1);
        return;
    }
    switch (event) {
    case PreBalProcedure::kEventShown:
        m_SoftKeys.SetPrebalMenu(PreBalProcedure::kMenuParameters, PreBalProcedure::kKeysNoEditTable);
        m_Views.m_pArrowCursor->Show(SW_SHOW);
        break;
    case PreBalProcedure::kEventUp:
        m_Window.MoveArrowCursor(1);
        break;
    case PreBalProcedure::kEventDown:
        m_Window.MoveArrowCursor(0);
        break;
    case PreBalProcedure::kEventSaveAsKey:
        if (m_Views.m_pArrowCursor->GetColumn() == 3)
            m_Window.EditSetName();
        break;
    case PreBalProcedure::kEventSave:
        m_Window.EditSetName();
        break;
    case PreBalProcedure::kEventIncPressed:
        m_Window.CellCommandAtCursor(0);
        break;
    case PreBalProcedure::kEventDecPressed:
        m_Window.CellCommandAtCursor(1);
        break;
    case PreBalProcedure::kEventIncReleased:
    case PreBalProcedure::kEventDecReleased:
        m_Window.StopAutoRepeat();
        break;
    case PreBalProcedure::kEventEditScrewTable: {
        const CString name = m_Set.GetScrewTableName();
        m_Views.m_pScrewTableAdmin->ShowWindow(SW_SHOW);
        m_Views.m_pArrowCursor->Show(SW_HIDE);
        m_nStep = 2;
        m_Views.m_pScrewTableAdmin->SetPageWindow(&m_Window);
        m_Views.m_pSetNameGrid->ShowWindow(SW_HIDE);
        FillScrewTableEditor(name);
        m_SoftKeys.SendMenu(PreBalProcedure::kMenuScrewTable, static_cast<LPARAM>(PreBalProcedure::kKeysAll));
        break;
    }
    default:
        break;
    }
}

void CPreBalProcedure::FillScrewTableEditor(const CString& name)
{
    // The editor starts from the selected table (empty for a new one).
    CStringList weights;
    m_Set.GetScrewWeightTexts(weights);
    m_Views.m_pScrewTableAdmin->SetTableName(name);
    m_Views.m_pScrewTableAdmin->SetScrewWeights(weights);
}

void CPreBalProcedure::LeaveScrewTableEditor()
{
    m_Views.m_pScrewTableAdmin->EndEdit();
    m_Views.m_pScrewTableAdmin->ShowWindow(SW_HIDE);
    m_Views.m_pSetNameGrid->ShowWindow(SW_SHOW);
    m_Views.m_pArrowCursor->Show(SW_SHOW);
    m_Views.m_pArrowCursor->MoveToRow(3, 0, 0);
    m_nStep = 1;
    m_SoftKeys.SendMenu(PreBalProcedure::kMenuParameters, static_cast<LPARAM>(PreBalProcedure::kKeysAll));
}

void CPreBalProcedure::HandleScrewEditorStep(int event)
{
    switch (event) {
    case PreBalProcedure::kEventBack:
        if (m_Views.m_pScrewTableAdmin->IsEditing()) {
            m_Views.m_pScrewTableAdmin->CancelEntry();
            m_Views.m_pScrewTableAdmin->EndEdit();
        } else {
            LeaveScrewTableEditor();
        }
        break;
    case PreBalProcedure::kEventUp:
        m_Views.m_pScrewTableAdmin->MoveCursor(1);
        break;
    case PreBalProcedure::kEventDown:
        m_Views.m_pScrewTableAdmin->MoveCursor(0);
        break;
    case PreBalProcedure::kEventIncPressed:
        m_Views.m_pScrewTableAdmin->AddEntry();
        break;
    case PreBalProcedure::kEventSave: {
        if (m_Views.m_pScrewTableAdmin->IsEditing()) {
            m_Views.m_pScrewTableAdmin->ConfirmEntry();
            break;
        }
        CStringList weights;
        m_Views.m_pScrewTableAdmin->GetScrewWeights(weights);
        const CString name = m_Views.m_pScrewTableAdmin->GetTableName();
        if (weights.IsEmpty())
            m_Window.MessageBox(::GetText("PB_NO_SCREW_ENTRIES_TEXT").GetString(), trimpage::kCaption, MB_OK);
        else
            m_Set.AddScrewTable(name, weights);
        LeaveScrewTableEditor();
        break;
    }
    default:
        break;
    }
}

}  // namespace Trimpage
