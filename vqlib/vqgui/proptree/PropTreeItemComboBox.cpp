// PropTree::CPropTreeItemComboBox: the owner-filled drop-down item (see PropTreeItemComboBox.h).
#include "vqlib/vqgui/proptree/PropTreeItemComboBox.h"

#include "vqlib/vqbas/BaseLog.h"
#include "vqlib/vqgui/proptree/internal/ChoiceList.h"

namespace PropTree {

BEGIN_MESSAGE_MAP(CPropTreeItemComboBox, CComboBox)
ON_WM_KEYDOWN()
ON_WM_KEYUP()
ON_CONTROL_REFLECT(CBN_SELCHANGE, OnSelChange)
ON_CONTROL_REFLECT(CBN_KILLFOCUS, OnKillFocusReflect)
ON_CONTROL_REFLECT(CBN_DROPDOWN, OnDropDown)
ON_CONTROL_REFLECT(CBN_CLOSEUP, OnCloseUp)
ON_CONTROL_REFLECT(CBN_SELENDOK, OnSelEndOk)
END_MESSAGE_MAP()

CPropTreeItemComboBox::CPropTreeItemComboBox(int nIdentifier, BOOL bShow) : m_nIdentifier(nIdentifier), m_bShow(bShow)
{
}

CPropTreeItemComboBox::~CPropTreeItemComboBox()
{
    // Destroys the window while this class's members still exist for handlers that run meanwhile.
    DestroyWindow();
}

BOOL CPropTreeItemComboBox::CreateComboBox()
{
    return detail::CreateChoiceList(*this, *this);
}

void CPropTreeItemComboBox::Notify()
{
    detail::NotifyChanged(*this);
}

void CPropTreeItemComboBox::DrawAttribute(CDC* pDC, const RECT& rc)
{
    if (!pDC || !ListExists() || !m_bShow)
        return;
    const bool displayOnly = detail::DisplayOnly(m_pProp);
    if (IsSelected() && !displayOnly && !IsRootLevel())
        DrawHighlightFrame(pDC, rc);
    // The committed entry is drawn for a childless item below the root level, and for each item in
    // display-only mode; otherwise entry 0 is drawn.
    const bool chosen = (m_nSelection >= 0 && !IsRootLevel() && !GetChild()) || displayOnly;
    const int entry = chosen ? m_nSelection : 0;
    CString text;
    if (entry >= GetCount()) {
        // An empty list is normal for an item that shows entry 0, so it draws empty text without a
        // report. Entry 3 in a list of 2 is reported.
        if (entry > 0 || GetCount() > 0 || chosen)
            ::Base::ReportFailedCheck(::Base::g_pLogGUIToolkit, __FILE__, static_cast<DWORD>(__LINE__),
                                      "PropTree::CPropTreeItemComboBox::DrawAttribute", "FALSE", nullptr, true, "%s",
                                      "impossible");
    } else if (entry >= 0) {
        GetLBText(entry, text);
    }
    detail::DrawChoiceText(pDC, rc, text, *this);
}

LPARAM CPropTreeItemComboBox::GetItemValue()
{
    return static_cast<LPARAM>(m_lValue);
}

void CPropTreeItemComboBox::SetItemValue(LPARAM lParam)
{
    m_lValue = lParam;
    // Selects the entry whose item data equals the new value; m_nSelection changes only at a
    // commit or a step.
    OnRefresh();
}

void CPropTreeItemComboBox::OnMove()
{
    if (ListExists() && IsWindowVisible())
        detail::PlaceChoiceList(*this, m_rc, 0, true);
}

void CPropTreeItemComboBox::OnRefresh()
{
    if (ListExists())
        detail::SelectByData(*this, m_lValue);
}

void CPropTreeItemComboBox::OnCommit()
{
    if (!ListExists())
        return;
    // Stored first, so the receiver is called with the new value and finds the item already up to
    // date.
    detail::TakeCurrent(*this, m_nSelection, m_lValue);
    if (m_pEvents)
        m_pEvents->OnCommitted(m_nIdentifier, m_lValue);
    ShowWindow(SW_HIDE);
    m_bOpenedByReturn = FALSE;
}

void CPropTreeItemComboBox::OnActivate()
{
    if (!ListExists())
        return;
    detail::PlaceChoiceList(*this, m_rc, m_nDropHeight, !detail::DisplayOnly(m_pProp));
    // Selected before the receiver is called, so whatever the receiver does to the entries or the
    // selection stands. An item that draws no value starts at entry 0.
    CComboBox::SetCurSel((m_nSelection < 0 || !m_bShow) ? 0 : m_nSelection);
    if (m_pEvents)
        m_pEvents->OnAddStringsComboBox(m_nIdentifier, this);
    SetFocus();
    ShowDynamicHelp();
}

void CPropTreeItemComboBox::Step(bool forward)
{
    if (!ListExists())
        return;
    const bool displayOnly = detail::DisplayOnly(m_pProp);
    if (!IsWindowVisible() && !displayOnly)
        OnActivate();
    const bool outside = !detail::PointerInside(*this);
    // OnActivate may have reset the selection, so a step with the pointer outside resumes from the
    // last stepped entry. That index starts at -1, for which SetCurSel returns CB_ERR; entry 0 is
    // then the base and the first forward step in a list of 3 reaches entry 1.
    if (outside && CComboBox::SetCurSel(m_nLastStepIndex) == CB_ERR)
        CComboBox::SetCurSel(0);
    if (GetDroppedState() || displayOnly || outside) {
        const int current = CComboBox::GetCurSel();
        const int count = GetCount();
        if (current >= 0 && count > 0) {
            const int next = detail::CyclicStep(current, count, forward);
            CComboBox::SetCurSel(next);
            // Remembered even when the choice is not stored, so repeated steps keep advancing.
            m_nLastStepIndex = next;
            // For an item with children, or with the pointer inside the field, the step moves the
            // list's selection but commits nothing.
            if (outside && !GetChild()) {
                m_nSelection = next;
                m_lValue = detail::DataOf(*this, next);
                Notify();
            }
        }
    } else {
        // From here the arrow keys move within the open list, because OnKeyDown no longer offers
        // them to the tree.
        m_bOpenedByReturn = TRUE;
        ShowDropDown(TRUE);
    }
    if (displayOnly && m_pProp)
        m_pProp->Invalidate();
}

void CPropTreeItemComboBox::OnIncrement()
{
    Step(true);
}

void CPropTreeItemComboBox::OnDecrement()
{
    Step(false);
}

void CPropTreeItemComboBox::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (!m_bOpenedByReturn && detail::PassKeyToTree(*this, nChar, nRepCnt)) {
        m_bOpenedByReturn = FALSE;
        return;
    }
    CComboBox::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CPropTreeItemComboBox::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (nChar != VK_RETURN) {
        CComboBox::OnKeyUp(nChar, nRepCnt, nFlags);
        return;
    }
    // The first release of Return opens the list; the next one commits and closes it.
    if (!m_bOpenedByReturn) {
        m_bOpenedByReturn = TRUE;
        ShowDropDown(TRUE);
        CComboBox::OnKeyUp(nChar, nRepCnt, nFlags);
        return;
    }
    // Taken before ShowDropDown(FALSE), since closing runs OnCloseUp, which selects m_nSelection
    // again.
    detail::TakeCurrent(*this, m_nSelection, m_lValue);
    if (m_pEvents) {
        m_pEvents->OnCommitted(m_nIdentifier, m_lValue);
        // Sent, not posted: the tree list has handled the Return before the item-changed
        // notification goes out.
        if (m_pProp)
            m_pProp->GetList()->SendMessage(WM_KEYUP, VK_RETURN, 1);
    }
    Notify();
    m_bOpenedByReturn = FALSE;
    ShowDropDown(FALSE);
    // Activating again lets the receiver refill the list after the choice and gives the field the
    // focus.
    OnActivate();
}

void CPropTreeItemComboBox::OnSelChange() {}

void CPropTreeItemComboBox::OnKillFocusReflect()
{
    if (!ListExists())
        return;
    // Losing the focus keeps the current entry as the choice, but neither the receiver nor the
    // tree is told.
    detail::TakeCurrent(*this, m_nSelection, m_lValue);
    ShowWindow(SW_HIDE);
}

void CPropTreeItemComboBox::OnDropDown() {}

void CPropTreeItemComboBox::OnCloseUp()
{
    // Reset before the list is selected again, so an item with children returns to its first entry
    // whatever was picked.
    if (GetChild())
        m_nSelection = 0;
    CComboBox::SetCurSel(m_nSelection);
    m_bOpenedByReturn = FALSE;
    m_lValue = m_nSelection;
    Notify();
}

void CPropTreeItemComboBox::OnSelEndOk()
{
    // Commit comes first so that the notification and the refresh of the other items see the new
    // choice; OnActivate then shows the field that the commit hid.
    OnCommit();
    Notify();
    if (m_pProp)
        m_pProp->RefreshItems(this);
    OnActivate();
}

}  // namespace PropTree
