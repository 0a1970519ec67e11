// The window handlers that serve the procedure and what the window does for it: soft-key
// commands, showing and the module change handed to CPreBalProcedure, the soft-key menu and mask,
// the cursor's cell command, the set-name dialog; background, the repeat timer of a held value key,
// the access level, the end of the pre-balancing; the access-level record.
#include "vqdlm/m_zuv/trimpage/page/PreBalWindow.h"

#include "vqdlm/m_zuv/trimpage/procedure/ProcedureRules.h"

namespace Trimpage {

// Turns messages and soft-key commands reaching the page into procedure events or direct work on
// its views, and keeps the access level. Showing, a module change and mapped commands go to the
// procedure, while the tab jump and the screw-row commands are carried out here. A new access
// level is unpacked from its message and copied into the record and its cells before the control
// states are refreshed. The cursor's commands call the message handlers directly, so they finish
// before the caller goes on.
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
    // At level 2, for example, the five inner cells reach their kind, while the first and last, of
    // kind 3, do not.
    static constexpr BYTE kKinds[kCells] = {3, 2, 2, 2, 1, 2, 3};
    for (int i = 0; i < kCells; ++i)
        m_Cells[static_cast<std::size_t>(i)] = CAccessLevel(kKinds[i], level);
}

void CPageAccessLevels::SetLevel(BYTE level)
{
    m_nLevel = level;
    for (CAccessLevel& cell : m_Cells)
        cell.SetLevel(level);
}

BOOL CPreBalWindow::OnEraseBkgnd(CDC* /*dc*/)
{
    // TRUE tells the system that the background is done, so nothing is erased ahead of OnPaint.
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
    // The level travels in the top byte of the lower 32 bits: 0x03000000 gives 3.
    m_nAccessLevel = static_cast<int16_t>(static_cast<uint32_t>(wParam) >> 24);
    SetAccessLevel(static_cast<BYTE>(m_nAccessLevel & 0xFF));
    return 1;
}

BYTE CPreBalWindow::SetAccessLevel(BYTE level)
{
    if (level == m_pAccessLevels->GetLevel())
        return m_pAccessLevels->GetLevel();
    // A level above 5 leaves the record as it was: 7 on a record at 3 returns 3, though the
    // control states are still refreshed.
    if (level <= 5)
        m_pAccessLevels->SetLevel(level);
    UpdateControlStates();
    return m_pAccessLevels->GetLevel();
}

LRESULT CPreBalWindow::OnEndPrebalancing(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    if (CWnd* parent = GetParent())
        parent->PostMessage(trimpage::kMsgEndPrebalancing, 0, 0);
    return 0;
}

LRESULT CPreBalWindow::OnModuleChanged(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    m_pProcedure->HandleProcedureEvent(PreBalProcedure::kEventModuleChanged);
    return 0;
}

LRESULT CPreBalWindow::OnPrebalCommand(WPARAM wParam, LPARAM /*lParam*/)
{
    const auto command = static_cast<std::intptr_t>(wParam);
    if (command == PreBalProcedure::kCommandJump) {
        // Asked before the index moves, while the parameter tab is still the current one.
        if (m_nCurrentTab == 0)
            QuerySaveParameters();
        // With three tabs, selection 1 moves on to 2, and selection 2 wraps to 0 because 3 is not
        // below 3.
        if (m_pViews->TabCtrl().GetCurSel() + 1 < m_pViews->TabCtrl().GetItemCount())
            ++m_nCurrentTab;
        else
            m_nCurrentTab = 0;
        // Must precede OnTabSelected, which takes the control's selection as the tab shown.
        m_pViews->TabCtrl().SetCurSel(m_nCurrentTab);
        OnTabSelected();
        return 1;
    }
    if (command == PreBalProcedure::kCommandAddScrewRow) {
        m_pViews->ScrewTableAdmin().AddEntry();
        return 1;
    }
    if (command == PreBalProcedure::kCommandDeleteScrewRow) {
        m_pViews->ScrewTableAdmin().DeleteEntry();
        return 1;
    }
    // Event 0 means the command has no procedure event; it is still answered with 1.
    if (const int event = PreBalProcedure::EventOfCommand(command); event != 0)
        m_pProcedure->HandleProcedureEvent(event);
    return 1;
}

void CPreBalWindow::OnShowWindow(BOOL show, UINT status)
{
    CWnd::OnShowWindow(show, status);
    if (show)
        m_pProcedure->HandleProcedureEvent(PreBalProcedure::kEventShown);
}

void CPreBalWindow::HandleProcedureEvent(int event)
{
    m_pProcedure->HandleProcedureEvent(event);
}

int CPreBalWindow::GetStep() const
{
    return m_pProcedure->GetStep();
}

void CPreBalWindow::SetPrebalMenu(int menu, uint64_t keys)
{
    m_pSoftKeys->SetPrebalMenu(menu, keys);
}

void CPreBalWindow::EnableKeys(uint64_t keys)
{
    m_pSoftKeys->EnableKeys(keys);
}

void CPreBalWindow::CellCommandAtCursor(int direction)
{
    CWnd* grid = GetGridByKind(m_pViews->ArrowCursor().GetColumn());
    if (direction == 0)
        OnCellNext(m_nSelectedRow, reinterpret_cast<LPARAM>(grid));
    else
        OnCellPrevious(m_nSelectedRow, reinterpret_cast<LPARAM>(grid));
}

void CPreBalWindow::EditSetName()
{
    OnEditSaveAsText(reinterpret_cast<WPARAM>(&m_pViews->SetNameGrid()), 0);
}

int CPreBalWindow::ShowMessage(const CString& text, UINT type)
{
    return MessageBox(text.GetString(), trimpage::kCaption, type);
}

void CPreBalWindow::PlaceArrowCursorOn(int kind, int row)
{
    m_pViews->ArrowCursor().MoveToRow(kind, row, 0);
    // Cell commands take their row from here and their grid from the cursor, so both must move
    // together.
    m_nSelectedRow = static_cast<uint32_t>(row);
}

}  // namespace Trimpage
