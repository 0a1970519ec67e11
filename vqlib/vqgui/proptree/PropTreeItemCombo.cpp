// PropTree::CPropTreeItemCombo: the index-range drop-down item (see PropTreeItemCombo.h).
#include "vqlib/vqgui/proptree/PropTreeItemCombo.h"

#include "vqlib/vqbas/BaseLog.h"
#include "vqlib/vqgui/proptree/internal/ChoiceList.h"

#include <cstdio>

namespace PropTree {

BEGIN_MESSAGE_MAP(CPropTreeItemCombo, CComboBox)
ON_WM_KEYDOWN()
ON_WM_KEYUP()
ON_CONTROL_REFLECT(CBN_SELCHANGE, OnSelChange)
ON_CONTROL_REFLECT(CBN_KILLFOCUS, OnKillFocusReflect)
ON_CONTROL_REFLECT(CBN_DROPDOWN, OnDropDown)
ON_CONTROL_REFLECT(CBN_CLOSEUP, OnCloseUp)
ON_CONTROL_REFLECT(CBN_SELENDOK, OnSelEndOk)
END_MESSAGE_MAP()

CPropTreeItemCombo::CPropTreeItemCombo(DWORD nFirstIndex, DWORD nLastIndex)
    : m_nFirstIndex(nFirstIndex), m_nLastIndex(nLastIndex)
{
}

CPropTreeItemCombo::~CPropTreeItemCombo()
{
    // Done in this destructor because the members still exist here for handlers that run while the
    // window goes.
    DestroyWindow();
}

BOOL CPropTreeItemCombo::CreateComboBox()
{
    // The object is both the list window and the tree item, so it is passed in both roles.
    return detail::CreateChoiceList(*this, *this);
}

int CPropTreeItemCombo::AddString(LPCTSTR text)
{
    int index = -1;
    // With the range 2..4 the first two texts are refused with -1, and the third becomes entry 0
    // with item data 2.
    if (m_nRunningIndex >= m_nFirstIndex && m_nRunningIndex <= m_nLastIndex) {
        index = CComboBox::AddString(text);
        if (index < 0)
            ::Base::ReportFailedCheck(::Base::g_pLogGUIToolkit, __FILE__, static_cast<DWORD>(__LINE__),
                                      "PropTree::CPropTreeItemCombo::AddString", "FALSE", nullptr, true, "%s",
                                      "CPropTreeItemCombo::AddString failed!");
        else
            CComboBox::SetItemData(index, m_nRunningIndex);
    }
    // Refused texts count too, which keeps the item data equal to the text's position in the full
    // sequence of calls.
    ++m_nRunningIndex;
    return index;
}

void CPropTreeItemCombo::AddPlaceholders()
{
    if (m_nLastIndex == 0xFFFFFFFFu || !ListExists())
        return;
    const DWORD wanted = m_nLastIndex - m_nFirstIndex + 1;
    if (static_cast<DWORD>(GetCount()) >= wanted)
        return;
    // With the range 1..4 and three texts fed so far, the running index is 3: "<3>" and "<4>" are
    // added and the loop ends at 5. With a range from 0 the last call is one past the range and
    // AddString refuses it.
    while (m_nRunningIndex < m_nLastIndex - m_nFirstIndex + 2) {
        char text[32];
        std::snprintf(text, sizeof text, "<%u>", static_cast<unsigned>(m_nRunningIndex));
        AddString(text);
    }
}

int CPropTreeItemCombo::SetCurSel(int index)
{
    AddPlaceholders();
    // Turns the running index into an entry number: in the range 1..4, index 3 is entry 2.
    const int result = CComboBox::SetCurSel(index - static_cast<int>(m_nFirstIndex));
    const int shown = m_nSelection;
    const LONGLONG value = m_lValue;
    // Reads the outcome back from the list, so an index beyond its end is stored as selection -1
    // with value 0.
    detail::TakeCurrent(*this, m_nSelection, m_lValue);
    // The row shows the committed entry: the same choice again needs no new picture.
    if (m_nSelection != shown || m_lValue != value)
        InvalidateList();
    return result;
}

DWORD_PTR CPropTreeItemCombo::GetCurSelData()
{
    const int current = CComboBox::GetCurSel();
    return CComboBox::GetItemData(current < 0 ? 0 : current);
}

void CPropTreeItemCombo::InvalidateList()
{
    if (m_pProp && ::IsWindow(m_pProp->GetList()->GetSafeHwnd()))
        m_pProp->GetList()->Invalidate();
}

void CPropTreeItemCombo::Notify()
{
    detail::NotifyChanged(*this);
}

void CPropTreeItemCombo::DrawAttribute(CDC* pDC, const RECT& rc)
{
    if (!pDC || !ListExists())
        return;
    if (IsSelected() && !detail::DisplayOnly(m_pProp))
        DrawHighlightFrame(pDC, rc);
    CString text;
    // With nothing committed the first entry's text is drawn; an empty list draws an empty text.
    if (GetCount() > 0)
        GetLBText(m_nSelection < 0 ? 0 : m_nSelection, text);
    detail::DrawChoiceText(pDC, rc, text, *this);
}

LPARAM CPropTreeItemCombo::GetItemValue()
{
    return static_cast<LPARAM>(m_lValue);
}

void CPropTreeItemCombo::SetItemValue(LPARAM lParam)
{
    if (m_lValue == static_cast<LONGLONG>(lParam))
        return;
    // Stores the value alone; the list's own selection follows when OnRefresh looks the value up.
    m_lValue = lParam;
    InvalidateList();
}

void CPropTreeItemCombo::OnMove()
{
    // Moves a visible field along with its row; a hidden one gets its place in OnActivate.
    if (ListExists() && IsWindowVisible())
        detail::PlaceChoiceList(*this, m_rc, 0, true);
}

void CPropTreeItemCombo::OnRefresh()
{
    if (ListExists())
        detail::SelectByData(*this, m_lValue);
}

void CPropTreeItemCombo::OnCommit()
{
    if (!ListExists())
        return;
    // Makes the list's current entry the committed one; telling the tree is left to the callers.
    detail::TakeCurrent(*this, m_nSelection, m_lValue);
    ShowWindow(SW_HIDE);
}

void CPropTreeItemCombo::OnActivate()
{
    if (!ListExists())
        return;
    // The drop height is included here so that the list has room to open. In display-only mode the
    // field is placed but not shown.
    detail::PlaceChoiceList(*this, m_rc, m_nDropHeight, !detail::DisplayOnly(m_pProp));
    CComboBox::SetCurSel(m_nSelection < 0 ? 0 : m_nSelection);
    SetFocus();
    ShowDynamicHelp();
}

void CPropTreeItemCombo::Step(bool forward)
{
    if (!ListExists())
        return;
    const bool displayOnly = detail::DisplayOnly(m_pProp);
    if (!IsWindowVisible() && !displayOnly)
        OnActivate();
    // The pointer decides what a step does: outside the field it changes the choice directly and
    // notifies, while inside a closed field it opens the list.
    const bool outside = !detail::PointerInside(*this);
    if (GetDroppedState() || displayOnly || outside) {
        const int current = CComboBox::GetCurSel();
        const int count = GetCount();
        if (current >= 0 && count > 0) {
            const int next = detail::CyclicStep(current, count, forward);
            CComboBox::SetCurSel(next);
            // The new entry counts as committed at once, even where no notification follows.
            m_nSelection = next;
            m_lValue = detail::DataOf(*this, next);
            if (outside)
                Notify();
        }
    } else {
        // Tells OnKeyDown that the arrow keys now belong to the open list and not to the tree.
        m_bOpenedByReturn = TRUE;
        ShowDropDown(TRUE);
    }
    // The field is not shown in this mode, so the tree has to repaint to show the new choice.
    if (displayOnly && m_pProp)
        m_pProp->Invalidate();
}

void CPropTreeItemCombo::OnIncrement()
{
    Step(true);
}

void CPropTreeItemCombo::OnDecrement()
{
    Step(false);
}

void CPropTreeItemCombo::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (!m_bOpenedByReturn && detail::PassKeyToTree(*this, nChar, nRepCnt))
        return;
    CComboBox::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CPropTreeItemCombo::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (nChar != VK_RETURN) {
        CComboBox::OnKeyUp(nChar, nRepCnt, nFlags);
        return;
    }
    // Return works as a toggle: the first release opens the list, the next takes the entry and
    // closes it.
    if (!m_bOpenedByReturn) {
        m_bOpenedByReturn = TRUE;
        ShowDropDown(TRUE);
        return;
    }
    // Must come before the list closes, because OnCloseUp selects m_nSelection again and would
    // otherwise bring back the old entry.
    detail::TakeCurrent(*this, m_nSelection, m_lValue);
    Notify();
    m_bOpenedByReturn = FALSE;
    ShowDropDown(FALSE);
}

void CPropTreeItemCombo::OnSelChange() {}

void CPropTreeItemCombo::OnKillFocusReflect()
{
    // Hides without taking over the current entry; the committed choice stays as it was.
    if (ListExists())
        ShowWindow(SW_HIDE);
}

void CPropTreeItemCombo::OnDropDown()
{
    AddPlaceholders();
}

void CPropTreeItemCombo::OnCloseUp()
{
    // Puts the committed entry back, so one that was merely browsed does not remain selected.
    CComboBox::SetCurSel(m_nSelection);
    Notify();
}

void CPropTreeItemCombo::OnSelEndOk()
{
    // The choice is stored before the tree is notified and the other items refresh. OnCommit hides
    // the field, so OnActivate shows it again and returns the focus.
    OnCommit();
    Notify();
    if (m_pProp)
        m_pProp->RefreshItems(this);
    OnActivate();
}

}  // namespace PropTree
