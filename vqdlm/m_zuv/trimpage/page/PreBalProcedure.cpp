// CPreBalProcedure: the event dispatch, the tab events with each tab's first step, and the steps
// of the parameter tab (0 waiting for the modules, 1 parameters, 2 screw-table editor).
#include "vqdlm/m_zuv/trimpage/page/PreBalProcedure.h"

#include "vqdll/lexicon/Lexicon.h"
#include "vqdlm/m_zuv/trimpage/data/PreBalSet.h"
#include "vqdlm/m_zuv/trimpage/page/Correction.h"
#include "vqdlm/m_zuv/trimpage/page/Detection.h"
#include "vqdlm/m_zuv/trimpage/page/ModuleLink.h"
#include "vqdlm/m_zuv/trimpage/page/ProcedureHost.h"
#include "vqdlm/m_zuv/trimpage/page/SoftKeys.h"
#include "vqdlm/m_zuv/trimpage/procedure/ProcedureRules.h"

namespace Trimpage {

// Moves the pre-balancing page through its tabs and steps, with m_nStep deciding which handler
// gets an event. Tab events are taken at every step: they load the calculations from the data set,
// set the tab at the host and call the host's StartTab, which comes back through EnterTab to
// choose the first step. From step 0 the module-data event opens the configuration and leads to
// step 1, and the screw-table editor is step 2, entered from and left to step 1. Calls to the host
// can re-enter HandleProcedureEvent, so the step may have changed when they return.
CPreBalProcedure::CPreBalProcedure(IPreBalProcedureHost& host, IPreBalProcedureScreen& screen,
                                   const CPreBalProcedureParts& parts)
    : m_Host(host), m_Screen(screen), m_Set(parts.set), m_Link(parts.link), m_Detection(parts.detection),
      m_Correction(parts.correction), m_SoftKeys(parts.softKeys)
{
}

// Tab events are tested before the step, so the operator can change tabs from any step. Other
// events go to the handler of the range m_nStep lies in; at a step outside the ranges, such as 3
// or 50, they are dropped.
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
    return PreBalProcedure::InSpeedTolerance(m_Detection.GetCurrentRpm(), m_nCalibratedRpm, m_Set.GetRPMTolerance());
}

// Goes by the mode held in the data set, whereas OpenConfiguration asks the module link. The
// window writes 1 or 0 there from its module addresses when it is initialised.
bool CPreBalProcedure::IsTwoPlaneSet() const
{
    return m_Set.Data().m_nMode == 1;
}

void CPreBalProcedure::OpenConfiguration()
{
    // The machine name is the key the set is opened with. Article 12, module 3 gives "12-3"; a
    // second plane with article 45, module 6 makes it "12-3 + 45-6", so changing the format
    // changes the name passed to Open.
    CString machine =
        m_Link.MasterIdentification().m_articleNumber + "-" + m_Link.MasterIdentification().m_moduleNumber;
    const bool twoPlanes = m_Link.IsTwoPlane();
    if (twoPlanes)
        machine +=
            " + " + m_Link.SlaveIdentification().m_articleNumber + "-" + m_Link.SlaveIdentification().m_moduleNumber;
    // With one plane the slave's set is not read and 0 stands in for its adaptation.
    const uint8_t adaptation2 = twoPlanes ? m_Link.SlaveSet().m_SensorAdaptation.GetValue() : 0;
    m_Set.Open(machine, twoPlanes, m_Link.MasterSet().m_SensorAdaptation.GetValue(), adaptation2);
}

// The tab is set first because OnTabSelected acts on the host's current tab. The window's
// OnTabSelected raises that tab's event, so HandleProcedureEvent runs again inside this call.
void CPreBalProcedure::ReturnToParameterTab()
{
    m_Host.SetCurrentTab(0);
    m_Screen.SelectTab(0);
    m_Host.OnTabSelected();
}

// Cancels an entry still open in the editor and leaves m_nStep alone; the step changes later, in
// EnterTab.
void CPreBalProcedure::EndScrewTableEdit()
{
    if (m_nStep == 2 && m_Screen.IsEditingScrewEntry())
        m_Screen.CancelScrewEntry();
}

void CPreBalProcedure::HandleTabEvent(int event)
{
    CPreBalSetData& data = m_Set.Data();
    const BYTE scaling1 = static_cast<BYTE>(data.m_ScalingDir1.GetValue());
    const BYTE scaling2 = static_cast<BYTE>(data.m_ScalingDir2.GetValue());
    const BYTE rotation = static_cast<BYTE>(data.m_RotationDir.GetValue());
    switch (event) {
    case PreBalProcedure::kEventTab0:
        m_Screen.Show(ProcedureView::kScrewTableEditor, false);
        ClearWarnings();
        // The step has to be tested before StartTab, because EnterTab replaces 108 with 1. Leaving
        // the last re-balancing step this way opens the configuration anew.
        if (m_nStep == 108)
            OpenConfiguration();
        m_Host.SetCurrentTab(0);
        m_Host.StartTab();
        break;
    case PreBalProcedure::kEventTab1:
        m_Correction.SinglePlaneMath().SetDirection(scaling1);
        m_Correction.WeightCompensation().SetDirection(scaling1);
        m_Correction.Calculations().ResetRuns();
        ClearWarnings();
        EndScrewTableEdit();
        // Also tied to the old step: StartTab below moves it to 4 or 5, after which 108 could no
        // longer be recognised.
        if (m_nStep == 108)
            m_Set.MarkCalibratedNow();
        m_Screen.Show(ProcedureView::kScrewTableEditor, false);
        m_Host.SetCurrentTab(1);
        m_Host.StartTab();
        break;
    case PreBalProcedure::kEventTab2: {
        m_Screen.Show(ProcedureView::kScrewTableEditor, false);
        m_Host.SetCurrentTab(2);
        ClearWarnings();
        m_Screen.Show(ProcedureView::kArrowCursor, false);
        EndScrewTableEdit();
        m_Screen.OrientAngleDisplay(1, rotation, scaling1);
        m_Correction.SinglePlaneMath().SetDirection(scaling1);
        m_Correction.WeightCompensation().SetDirection(scaling1);
        // The working copies are filled from the set first, since both branches below hand these
        // copies, not the set, to their calculations.
        m_Set.GetInvA(m_Correction.WorkInvA());
        m_Set.GetUA(m_Correction.WorkUA());
        if (IsTwoPlaneSet()) {
            m_Screen.OrientAngleDisplay(2, rotation, scaling2);
            m_Correction.Calculations().SetDirection(0, scaling1);
            m_Correction.Calculations().SetDirection(1, scaling2);
            m_Correction.Calculations().SetInvA(m_Correction.WorkInvA());
            m_Correction.Calculations().SetUA(m_Correction.WorkUA());
            // The two-plane branch starts the tab whatever this returns; only the single-plane
            // branch can turn back to the parameters.
            TwoPlaneCalculateWeights();
            m_Host.StartTab();
            break;
        }
        m_Correction.SinglePlaneMath().SetInvA(m_Correction.WorkInvA());
        m_Correction.SinglePlaneMath().SetUA(m_Correction.WorkUA());
        // The set's angles are overwritten only when the calculation succeeds. The 2 x 1 matrix
        // holds one angle for each of the two masses.
        if (m_Correction.WeightCompensation().Calculate(m_Correction.WorkUA())) {
            math::matrix<int> angles(2, 1);
            m_Correction.WeightCompensation().GetAngles(angles);
            m_Set.SetWeightPositions(angles);
            m_Host.StartTab();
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

// Called from the window's StartTab once the tab is selected. Tabs 1 and 2 choose their first step
// by whether the spindle is turning, so the same tab can start at different steps.
void CPreBalProcedure::EnterTab()
{
    switch (m_Host.GetCurrentTab()) {
    case 0:
        // Step 0 is kept because HandleParameterStep opens the configuration on module data only
        // from there; moving on to 1 here would make it ignore that event.
        if (m_nStep != 0 && m_nStep != 2)
            m_nStep = 1;
        break;
    case 1:
        // A turning spindle has to be stopped first (step 4). At standstill that step is skipped
        // and the masses or screws go to neutral at once (step 5).
        if (!IsSpindleStopped()) {
            SetupStopSpindle(1);
            m_nStep = 4;
        } else {
            if (m_Host.IsWeightCompensation())
                SetupMoveWeightsToNeutral();
            else
                SetupScrewsToNeutral();
            m_nStep = 5;
            m_SoftKeys.SetPrebalMenu(PreBalProcedure::kMenuNext, PreBalProcedure::kKeysAll);
        }
        break;
    case 2:
        // With the spindle turning, re-balancing begins by measuring at step 104, with the master
        // count restarted. At standstill the weights are calculated from the stored values and the
        // correction is shown first.
        if (!IsSpindleStopped()) {
            ShowCalibratedRpm(static_cast<int>(m_Set.GetCalibratedRPM()));
            SetupMeasureUnbalance(4);
            m_Detection.RestartMasterCount();
            m_nStep = 104;
            m_SoftKeys.SendMenu(PreBalProcedure::kMenuCheckWeights, 0);
            break;
        }
        if (IsTwoPlaneSet()) {
            TwoPlaneCalculateWeights();
        } else {
            math::matrix<double> ua;
            m_Set.GetUA(ua);
            m_Correction.WeightCompensation().Calculate(ua);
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
        // Until the module data is there, every other event is ignored, as no configuration is
        // open for it to work on.
        if (event != PreBalProcedure::kEventModuleData)
            return;
        OpenConfiguration();
        // From here on the window's OnSize also redraws the page with all its children.
        m_bConfigurationLoaded = true;
        m_nStep = 1;
        ShowScrewCorrection();
        ShowCompensationGrid();
        // The re-balancing tab appears only if the opened set is marked calibrated, that is, holds
        // exactly 1.
        m_Screen.SetTabs(static_cast<int>(m_Set.Data().m_nMode), m_Set.Data().m_Calibrated.GetValue() == 1);
        m_Host.UpdateControlStates();
        m_Host.UpdateValues(-1);
        return;
    }
    switch (event) {
    case PreBalProcedure::kEventShown:
        m_SoftKeys.SetPrebalMenu(PreBalProcedure::kMenuParameters, PreBalProcedure::kKeysNoEditTable);
        m_Screen.Show(ProcedureView::kArrowCursor, true);
        break;
    case PreBalProcedure::kEventUp:
        m_Host.MoveArrowCursor(1);
        break;
    case PreBalProcedure::kEventDown:
        m_Host.MoveArrowCursor(0);
        break;
    case PreBalProcedure::kEventSaveAsKey:
        // This key opens the name dialog only while the arrow cursor is on kind 3; kEventSave
        // below opens it wherever the cursor is.
        if (m_Screen.ArrowCursorKind() == 3)
            m_Host.EditSetName();
        break;
    case PreBalProcedure::kEventSave:
        m_Host.EditSetName();
        break;
    case PreBalProcedure::kEventIncPressed:
        m_Host.CellCommandAtCursor(0);
        break;
    case PreBalProcedure::kEventDecPressed:
        m_Host.CellCommandAtCursor(1);
        break;
    case PreBalProcedure::kEventIncReleased:
    case PreBalProcedure::kEventDecReleased:
        m_Host.StopAutoRepeat();
        break;
    case PreBalProcedure::kEventEditScrewTable: {
        const CString name = m_Set.GetScrewTableName();
        m_Screen.Show(ProcedureView::kScrewTableEditor, true);
        m_Screen.Show(ProcedureView::kArrowCursor, false);
        // From now on events go to HandleScrewEditorStep, so the same keys move and edit within
        // the table instead of the parameter grids.
        m_nStep = 2;
        m_Screen.Show(ProcedureView::kSetNameGrid, false);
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
    m_Screen.OpenScrewTableEditor(name, weights);
}

// Reverses what kEventEditScrewTable set up: the editor goes, the name grid and arrow cursor
// return, and step 1 makes HandleParameterStep take the events again. Back and Save both end here.
void CPreBalProcedure::LeaveScrewTableEditor()
{
    m_Screen.EndScrewTableEdit();
    m_Screen.Show(ProcedureView::kScrewTableEditor, false);
    m_Screen.Show(ProcedureView::kSetNameGrid, true);
    m_Screen.Show(ProcedureView::kArrowCursor, true);
    m_Screen.MoveArrowCursorTo(3, 0);
    m_nStep = 1;
    m_SoftKeys.SendMenu(PreBalProcedure::kMenuParameters, static_cast<LPARAM>(PreBalProcedure::kKeysAll));
}

// Back and Save work on two levels. With an entry open they cancel or confirm just that entry and
// stay in the editor; with none open they leave it, so leaving from an open entry takes two
// presses.
void CPreBalProcedure::HandleScrewEditorStep(int event)
{
    switch (event) {
    case PreBalProcedure::kEventBack:
        if (m_Screen.IsEditingScrewEntry()) {
            m_Screen.CancelScrewEntry();
        } else {
            LeaveScrewTableEditor();
        }
        break;
    case PreBalProcedure::kEventUp:
        m_Screen.MoveScrewTableCursor(1);
        break;
    case PreBalProcedure::kEventDown:
        m_Screen.MoveScrewTableCursor(0);
        break;
    case PreBalProcedure::kEventIncPressed:
        m_Screen.AddScrewEntry();
        break;
    case PreBalProcedure::kEventSave: {
        if (m_Screen.IsEditingScrewEntry()) {
            m_Screen.ConfirmScrewEntry();
            break;
        }
        CStringList weights;
        // Weights and name are read before LeaveScrewTableEditor, which ends the edit they come
        // from.
        m_Screen.GetScrewTableWeights(weights);
        const CString name = m_Screen.ScrewTableName();
        // A table without entries is not added; the operator gets a message instead, and the
        // editor closes in both cases.
        if (weights.IsEmpty())
            m_Host.ShowMessage(::GetText("PB_NO_SCREW_ENTRIES_TEXT"), MB_OK);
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
