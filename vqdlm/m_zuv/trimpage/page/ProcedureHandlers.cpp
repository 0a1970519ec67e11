// The window handlers that serve the procedure: background, the repeat timer of a held value key,
// the access level, the end of the pre-balancing and the module change; the access-level record.
#include "vqdlm/m_zuv/trimpage/page/PreBalWindow.h"

#include "vqdlm/m_zuv/trimpage/procedure/ProcedureRules.h"

bool CAccessLevel::IsKindReached() const
{
    return m_nLevel >= m_nKind;
}

bool CAccessLevel::IsBaseReached() const
{
    return m_nLevel >= m_nBase;
}

CPageAccessLevels::CPageAccessLevels(BYTE level) : m_nLevel(level)
{
    static constexpr BYTE kKinds[kCells] = {3, 2, 2, 2, 1, 2, 3};
    for (int i = 0; i < kCells; ++i) {
        m_Cells[i].m_nKind = kKinds[i];
        m_Cells[i].m_nLevel = level;
    }
}

BOOL CPreBalWindow::OnEraseBkgnd(CDC* /*dc*/)
{
    return TRUE;
}

void CPreBalWindow::OnTimer(UINT_PTR id)
{
    if (id == trimpage::kRepeatTimer)
        RepeatTick();
    CWnd::OnTimer(id);
}

LRESULT CPreBalWindow::OnAccessLevelChanged(WPARAM wParam, LPARAM /*lParam*/)
{
    m_nAccessLevel = static_cast<int16_t>(static_cast<uint32_t>(wParam) >> 24);
    SetAccessLevel(static_cast<BYTE>(m_nAccessLevel & 0xFF));
    return 1;
}

BYTE CPreBalWindow::SetAccessLevel(BYTE level)
{
    if (level == m_pAccessLevels->m_nLevel)
        return m_pAccessLevels->m_nLevel;
    if (level <= 5) {
        m_pAccessLevels->m_nLevel = level;
        for (CAccessLevel& cell : m_pAccessLevels->m_Cells)
            cell.m_nLevel = level;
    }
    UpdateControlStates();
    return m_pAccessLevels->m_nLevel;
}

LRESULT CPreBalWindow::OnEndPrebalancing(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    if (CWnd* parent = GetParent())
        parent->PostMessage(trimpage::kMsgEndPrebalancing, 0, 0);
    return 0;
}

LRESULT CPreBalWindow::OnModuleChanged(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    HandleProcedureEvent(PreBalProcedure::kEventModuleChanged);
    return 0;
}
