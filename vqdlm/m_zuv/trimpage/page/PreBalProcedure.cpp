// The pre-balancing procedure of CPreBalWindow: soft-key commands, the event dispatch, the tab
// events with each tab's first step, and the steps of the parameter tab (0 waiting for the
// modules, 1 parameters, 2 screw-table editor).
#include "vqdlm/m_zuv/trimpage/page/PreBalWindow.h"

#include "vqdlm/m_zuv/trimpage/procedure/ProcedureRules.h"
#include "vqdll/lexicon/Lexicon.h"

using namespace PreBalProcedure;

LRESULT CPreBalWindow::OnPrebalCommand(WPARAM wParam, LPARAM /*lParam*/)
{
    const auto command = static_cast<std::intptr_t>(wParam);
    if (command == kCommandJump) {
        if (m_nCurrentTab == 0)
            QuerySaveParameters();
        if (m_pViews->m_pTabCtrl->GetCurSel() + 1 < m_pViews->m_pTabCtrl->GetItemCount())
            ++m_nCurrentTab;
        else
            m_nCurrentTab = 0;
        m_pViews->m_pTabCtrl->SetCurSel(m_nCurrentTab);
        OnTabSelected();
        return 1;
    }
    if (command == kCommandAddScrewRow) {
        m_pViews->m_pScrewTableAdmin->AddEntry();
        return 1;
    }
    if (command == kCommandDeleteScrewRow) {
        m_pViews->m_pScrewTableAdmin->DeleteEntry();
        return 1;
    }
    if (const int event = EventOfCommand(command); event != 0)
        HandleProcedureEvent(event);
    return 1;
}

void CPreBalWindow::OnShowWindow(BOOL show, UINT status)
{
    CWnd::OnShowWindow(show, status);
    if (show)
        HandleProcedureEvent(kEventShown);
}

void CPreBalWindow::HandleProcedureEvent(int event)
{
    if (event >= kEventTab0 && event <= kEventTab2) {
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

bool CPreBalWindow::IsSpeedInTolerance() const
{
    return InSpeedTolerance(m_pDetection->m_nCurrentRPM, m_pViews->m_pCalibratedRPMGroup->GetRpm(),
                            m_pSet->GetRPMTolerance());
}

bool CPreBalWindow::IsTwoPlaneSet() const
{
    return m_pSet->Data().m_nMode == 1;
}

void CPreBalWindow::OpenConfiguration()
{
    CString machine = m_pLink->m_pMasterIdent->m_articleNumber + "-" + m_pLink->m_pMasterIdent->m_moduleNumber;
    const bool twoPlanes = IsTwoPlane();
    if (twoPlanes)
        machine += " + " + m_pLink->m_pSlaveIdent->m_articleNumber + "-" + m_pLink->m_pSlaveIdent->m_moduleNumber;
    const uint8_t adaptation2 = twoPlanes ? m_pLink->m_pSlaveSet->m_SensorAdaptation.GetValue() : 0;
    m_pSet->Open(machine, twoPlanes, m_pLink->m_pMasterSet->m_SensorAdaptation.GetValue(), adaptation2);
}

void CPreBalWindow::ReturnToParameterTab()
{
    m_nCurrentTab = 0;
    m_pViews->m_pTabCtrl->SetCurSel(0);
    OnTabSelected();
}

void CPreBalWindow::EndScrewTableEdit()
{
    if (m_nStep == 2 && m_pViews->m_pScrewTableAdmin->IsEditing()) {
        m_pViews->m_pScrewTableAdmin->CancelEntry();
        m_pViews->m_pScrewTableAdmin->EndEdit();
    }
}

void CPreBalWindow::HandleTabEvent(int event)
{
    CPreBalSetData& data = m_pSet->Data();
    const BYTE scaling1 = static_cast<BYTE>(data.m_ScalingDir1.GetValue());
    const BYTE scaling2 = static_cast<BYTE>(data.m_ScalingDir2.GetValue());
    const BYTE rotation = static_cast<BYTE>(data.m_RotationDir.GetValue());
    switch (event) {
    case kEventTab0:
        m_pViews->m_pScrewTableAdmin->ShowWindow(SW_HIDE);
        ClearWarnings();
        if (m_nStep == 108)
            OpenConfiguration();
        m_nCurrentTab = 0;
        StartTab();
        break;
    case kEventTab1:
        m_pCorrection->m_pSinglePlaneMath->SetDirection(scaling1);
        m_pCorrection->m_pWeightCompensation->SetDirection(scaling1);
        m_pCorrection->m_pCalculations->ResetRuns();
        ClearWarnings();
        EndScrewTableEdit();
        if (m_nStep == 108)
            m_pSet->MarkCalibratedNow();
        m_pViews->m_pScrewTableAdmin->ShowWindow(SW_HIDE);
        m_nCurrentTab = 1;
        StartTab();
        break;
    case kEventTab2: {
        m_pViews->m_pScrewTableAdmin->ShowWindow(SW_HIDE);
        m_nCurrentTab = 2;
        ClearWarnings();
        m_pViews->m_pArrowCursor->Show(SW_HIDE);
        EndScrewTableEdit();
        m_pViews->m_pAngleDisplay1->SetRotationDirection(rotation);
        m_pViews->m_pAngleDisplay1->SetScaleDirection(scaling1);
        m_pCorrection->m_pSinglePlaneMath->SetDirection(scaling1);
        m_pCorrection->m_pWeightCompensation->SetDirection(scaling1);
        m_pSet->GetInvA(m_pCorrection->m_WorkInvA);
        m_pSet->GetUA(m_pCorrection->m_WorkUA);
        if (IsTwoPlaneSet()) {
            m_pViews->m_pAngleDisplay2->SetRotationDirection(rotation);
            m_pViews->m_pAngleDisplay2->SetScaleDirection(scaling2);
            m_pCorrection->m_pCalculations->SetDirection(0, scaling1);
            m_pCorrection->m_pCalculations->SetDirection(1, scaling2);
            m_pCorrection->m_pCalculations->SetInvA(m_pCorrection->m_WorkInvA);
            m_pCorrection->m_pCalculations->SetUA(m_pCorrection->m_WorkUA);
            TwoPlaneCalculateWeights();
            StartTab();
            break;
        }
        m_pCorrection->m_pSinglePlaneMath->SetInvA(m_pCorrection->m_WorkInvA);
        m_pCorrection->m_pSinglePlaneMath->SetUA(m_pCorrection->m_WorkUA);
        if (m_pCorrection->m_pWeightCompensation->Calculate(m_pCorrection->m_WorkUA)) {
            math::matrix<int> angles(2, 1);
            m_pCorrection->m_pWeightCompensation->GetAngles(angles);
            m_pSet->SetWeightPositions(angles);
            StartTab();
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

void CPreBalWindow::EnterTab()
{
    switch (m_nCurrentTab) {
    case 0:
        if (m_nStep != 0 && m_nStep != 2)
            m_nStep = 1;
        break;
    case 1:
        if (m_pDetection->m_nCurrentRPM != 0) {
            SetupStopSpindle(1);
            m_nStep = 4;
        } else {
            if (IsWeightCompensation())
                SetupMoveWeightsToNeutral();
            else
                SetupScrewsToNeutral();
            m_nStep = 5;
            SetPrebalMenu(kMenuNext, kKeysAll);
        }
        break;
    case 2:
        if (m_pDetection->m_nCurrentRPM != 0) {
            m_pViews->m_pCalibratedRPMGroup->SetRpm(static_cast<int>(m_pSet->GetCalibratedRPM()));
            SetupMeasureUnbalance(4);
            m_pDetection->m_nMasterSamples = 0;
            m_nStep = 104;
            m_pSoftKeys->SendMenu(kMenuCheckWeights, 0);
            break;
        }
        if (IsTwoPlaneSet()) {
            TwoPlaneCalculateWeights();
        } else {
            math::matrix<double> ua;
            m_pSet->GetUA(ua);
            m_pCorrection->m_pWeightCompensation->Calculate(ua);
        }
        EnterRebalancingCorrection(4);
        break;
    default:
        break;
    }
}

void CPreBalWindow::HandleParameterStep(int event)
{
    if (m_nStep == 0) {
        if (event != kEventModuleData)
            return;
        OpenConfiguration();
        m_bConfigurationLoaded = 1;
        m_nStep = 1;
        ShowScrewCorrection();
        ShowCompensationGrid();
        m_pViews->m_pTabCtrl->SetTabs(static_cast<int>(m_pSet->Data().m_nMode),
                                      m_pSet->Data().m_Calibrated.GetValue() == 1);
        UpdateControlStates();
        UpdateValues(-1);
        return;
    }
    switch (event) {
    case kEventShown:
        SetPrebalMenu(kMenuParameters, kKeysNoEditTable);
        m_pViews->m_pArrowCursor->Show(SW_SHOW);
        break;
    case kEventUp:
        MoveArrowCursor(1);
        break;
    case kEventDown:
        MoveArrowCursor(0);
        break;
    case kEventSaveAsKey:
        if (m_pViews->m_pArrowCursor->GetColumn() == 3)
            OnEditSaveAsText(reinterpret_cast<WPARAM>(m_pViews->m_pSetNameGrid.get()), 0);
        break;
    case kEventSave:
        OnEditSaveAsText(reinterpret_cast<WPARAM>(m_pViews->m_pSetNameGrid.get()), 0);
        break;
    case kEventIncPressed:
        OnCellNext(m_nSelectedRow, reinterpret_cast<LPARAM>(GetGridByKind(m_pViews->m_pArrowCursor->GetColumn())));
        break;
    case kEventDecPressed:
        OnCellPrevious(m_nSelectedRow, reinterpret_cast<LPARAM>(GetGridByKind(m_pViews->m_pArrowCursor->GetColumn())));
        break;
    case kEventIncReleased:
    case kEventDecReleased:
        StopAutoRepeat();
        break;
    case kEventEditScrewTable: {
        const CString name = m_pSet->GetScrewTableName();
        m_pViews->m_pScrewTableAdmin->ShowWindow(SW_SHOW);
        m_pViews->m_pArrowCursor->Show(SW_HIDE);
        m_nStep = 2;
        m_pViews->m_pScrewTableAdmin->SetPageWindow(this);
        m_pViews->m_pSetNameGrid->ShowWindow(SW_HIDE);
        FillScrewTableEditor(name);
        m_pSoftKeys->SendMenu(kMenuScrewTable, static_cast<LPARAM>(kKeysAll));
        break;
    }
    default:
        break;
    }
}

void CPreBalWindow::FillScrewTableEditor(const CString& name)
{
    // The editor starts from the selected table (empty for a new one).
    CStringList weights;
    m_pSet->GetScrewWeightTexts(weights);
    m_pViews->m_pScrewTableAdmin->SetTableName(name);
    m_pViews->m_pScrewTableAdmin->SetScrewWeights(weights);
}

void CPreBalWindow::LeaveScrewTableEditor()
{
    m_pViews->m_pScrewTableAdmin->EndEdit();
    m_pViews->m_pScrewTableAdmin->ShowWindow(SW_HIDE);
    m_pViews->m_pSetNameGrid->ShowWindow(SW_SHOW);
    m_pViews->m_pArrowCursor->Show(SW_SHOW);
    m_pViews->m_pArrowCursor->MoveToRow(3, 0, 0);
    m_nStep = 1;
    m_pSoftKeys->SendMenu(kMenuParameters, static_cast<LPARAM>(kKeysAll));
}

void CPreBalWindow::HandleScrewEditorStep(int event)
{
    switch (event) {
    case kEventBack:
        if (m_pViews->m_pScrewTableAdmin->IsEditing()) {
            m_pViews->m_pScrewTableAdmin->CancelEntry();
            m_pViews->m_pScrewTableAdmin->EndEdit();
        } else {
            LeaveScrewTableEditor();
        }
        break;
    case kEventUp:
        m_pViews->m_pScrewTableAdmin->MoveCursor(1);
        break;
    case kEventDown:
        m_pViews->m_pScrewTableAdmin->MoveCursor(0);
        break;
    case kEventIncPressed:
        m_pViews->m_pScrewTableAdmin->AddEntry();
        break;
    case kEventSave: {
        if (m_pViews->m_pScrewTableAdmin->IsEditing()) {
            m_pViews->m_pScrewTableAdmin->ConfirmEntry();
            break;
        }
        CStringList weights;
        m_pViews->m_pScrewTableAdmin->GetScrewWeights(weights);
        const CString name = m_pViews->m_pScrewTableAdmin->GetTableName();
        if (weights.IsEmpty())
            MessageBox(::GetText("PB_NO_SCREW_ENTRIES_TEXT").GetString(), trimpage::kCaption, MB_OK);
        else
            m_pSet->AddScrewTable(name, weights);
        LeaveScrewTableEditor();
        break;
    }
    default:
        break;
    }
}
