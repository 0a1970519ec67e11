// CPreBalWindow's tabs: starting a tab, the tab control's selection, the save query when the
// parameter tab is left, the reset of the calibration; the grids' texts and states through
// CPreBalGridValues, the cursor's grids through CPreBalViews.
#include "vqdlm/m_zuv/trimpage/page/PreBalWindow.h"

#include "platform/core/MessageBox.h"
#include "vqdll/lexicon/Lexicon.h"

namespace Trimpage {

// Links the tab control, the procedure and the grids when the tab changes. A click runs
// OnTabSelChange, which may ask about saving and then calls OnTabSelected; that raises the tab's
// event, and the procedure answers by calling StartTab, which selects the tab and lets EnterTab
// set the step. m_nCurrentTab is shared by all of these and must be set before OnTabSelected or
// StartTab is called.
bool CPreBalWindow::IsWeightCompensation() const
{
    return m_pGridValues->IsWeightCompensation();
}

CString CPreBalWindow::ModuleTitleSuffix(const CMBAIdentification& ident, int address) const
{
    return CPreBalGridValues::ModuleTitleSuffix(ident, address);
}

void CPreBalWindow::FillGrids(int tab)
{
    m_pGridValues->FillGrids(tab, m_pProcedure->GetStep());
}

void CPreBalWindow::UpdateValues(int row)
{
    m_pGridValues->UpdateValues(row, m_nCurrentTab, m_pProcedure->GetStep(), m_clrWindow);
}

void CPreBalWindow::UpdateControlStates()
{
    m_pGridValues->UpdateControlStates(m_nCurrentTab, m_pDetection->IsKeyLocked());
}

void CPreBalWindow::StartTab()
{
    m_pViews->TabCtrl().SetCurSel(m_nCurrentTab);
    m_pViews->TabCtrl().SetCurrentIndex(m_nCurrentTab);
    // EnterTab comes before UpdateValues, which is given the step that EnterTab may have just
    // changed.
    m_pProcedure->EnterTab();
    if (m_nCurrentTab == 0) {
        UpdateValues(-1);
        SetPrebalMenu(9, 239);
        MoveArrowCursor(2);
    }
}

void CPreBalWindow::OnTabSelChange(NMHDR* /*header*/, LRESULT* result)
{
    *result = 0;
    if (m_bTerminated != 0)
        return;
    // The new selection is read before the query, because answering No rebuilds the tabs and
    // selects the old one again.
    const int selected = m_pViews->TabCtrl().GetCurSel();
    if (m_nCurrentTab == 0 && selected != 0)
        QuerySaveParameters();
    m_nCurrentTab = selected;
    OnTabSelected();
    UpdateValues(-1);
}

void CPreBalWindow::QuerySaveParameters()
{
    if (m_bModified == 0)
        return;
    // Cleared before the box opens, so a further call while the box handles messages does not ask
    // again.
    m_bModified = 0;
    if (::MessageBox(GetSafeHwnd(), ::GetText("SAVE_QUERY"), trimpage::kCaption, MB_YESNO | MB_ICONQUESTION) == IDYES) {
        m_pSet->Save();
        return;
    }
    // Answering No brings back the stored set, whose calibrated state may differ, so the tabs are
    // built again to match it.
    m_pSet->ReloadSet();
    m_pViews->TabCtrl().SetTabs(static_cast<int>(m_pSet->Data().m_nMode), m_pSet->Data().m_Calibrated.GetValue() == 1);
    m_pViews->TabCtrl().SetCurSel(m_nCurrentTab);
}

void CPreBalWindow::OnTabSelected()
{
    switch (m_nCurrentTab) {
    case 0:
        m_bModified = 0;
        m_pViews->ArrowCursor().Show(SW_SHOW);
        HandleProcedureEvent(24);
        break;
    case 1:
        m_pViews->ArrowCursor().Show(SW_HIDE);
        HandleProcedureEvent(25);
        break;
    case 2:
        m_pViews->AngleDisplay1().SetActive(FALSE);
        m_pViews->AngleDisplay2().SetActive(FALSE);
        m_pViews->ArrowCursor().Show(IsTwoPlane() ? SW_HIDE : SW_SHOW);
        m_nSelectedRow = 0;
        HandleProcedureEvent(26);
        break;
    default:
        break;
    }
    // The event may have moved the page back to tab 0, so the member is read afresh here.
    FillGrids(m_nCurrentTab);
    CRect client;
    GetClientRect(&client);
    // The window's size has not changed, so the message is sent by hand to make OnSize lay out the
    // new tab.
    SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.Width(), client.Height()));
}

CGridCtrl* CPreBalWindow::GetGridByKind(int kind) const
{
    return m_pViews->GetGridByKind(kind, IsWeightCompensation());
}

void CPreBalWindow::PlaceArrowCursor()
{
    m_pViews->PlaceArrowCursor(*this, IsTwoPlane());
}

void CPreBalWindow::ResetCalibration()
{
    if (m_pSet->Data().m_Calibrated.GetValue() != 1)
        return;
    m_pSet->Data().m_Calibrated.SetValue(0);
    UpdateValues(0);
    m_pViews->TabCtrl().SetTabs(static_cast<int>(m_pSet->Data().m_nMode), FALSE);
    // With the set no longer calibrated two tabs remain: 0 and 1 are selected again, while 2 is
    // not below the count and is left out.
    if (m_nCurrentTab < m_pViews->TabCtrl().GetItemCount())
        m_pViews->TabCtrl().SetCurSel(m_nCurrentTab);
}

}  // namespace Trimpage
