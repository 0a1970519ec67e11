// The quick menu of the Harrier data pages: a flat property tree of the active set's
// quick-menu parameters at the foot of the graph, stepped with the module's soft keys; every
// change is written to the module as a set (or, for the set number, as a switch of the active
// set), and undo sends the set the menu opened with.
#include "vqdlm/m_harrier/harrierpage/HarrierPageWindow.h"

#include "vqdll/journal/LogMacros.h"
#include "vqlib/vqgui/harriersetconfiguration/HarrierSetConfiguration.h"
#include "vqlib/vqgui/proptree/PropTreeItemSpinEdit.h"

#include <algorithm>

// Puts the split between labels and values at three quarters of the width, but at least 16 pixels
// short of the right edge so the value column keeps some room. A width of 400 gives 300; 40 gives
// 24, because 30 would pass the limit; 20 has a quarter of 5, so it starts from 16 and ends at 4.
int CHarrierPageWindow::QuickMenuLabelColumn(int width)
{
    const int quarter = width / 4;
    const int column = quarter < 6 ? 16 : quarter * 3;
    return std::min(column, width - 16);
}

void CHarrierPageWindow::PlaceQuickMenu()
{
    if (!m_quickMenu || GraphWindow().GetSafeHwnd() == nullptr)
        return;
    PropTree::CPropTree& tree = m_quickMenu->GetTree();
    if (tree.GetSafeHwnd() == nullptr)
        return;
    CRect graph;
    GraphWindow().GetClientRect(&graph);
    tree.MoveWindow(0, graph.bottom - kQuickMenuHeight, graph.Width(), kQuickMenuHeight);
    // Measured after the move, so the column is limited by the tree's new client width, which can
    // be smaller than the graph's width.
    CRect client;
    tree.GetClientRect(&client);
    tree.SetColumn(QuickMenuLabelColumn(graph.Width()) > client.Width() - 16 ? client.Width() - 16
                                                                             : QuickMenuLabelColumn(graph.Width()));
    tree.Invalidate();
}

void CHarrierPageWindow::OpenQuickMenu()
{
    // A second open request changes nothing, so the undo set stays the one from the first opening.
    if (m_quickMenu)
        return;
    m_quickMenu = std::make_unique<CHarrierSetConfiguration>(true, m_attachedModuleID);
    CRect graph;
    GraphWindow().GetClientRect(&graph);
    const CRect area(0, graph.bottom - kQuickMenuHeight, graph.right, graph.bottom);
    PropTree::CPropTree& tree = m_quickMenu->GetTree();
    tree.Create(WS_CHILD | WS_VISIBLE, area, &GraphWindow(), kQuickMenuID);
    PlaceQuickMenu();
    m_quickMenu->m_MinSetValues = m_minSet;
    m_quickMenu->m_DefaultSetValues = m_minSet;
    m_quickMenu->SetMaxSetValues(m_maxSet);
    m_quickMenu->SetSet(m_activeSet, CHarrierSetConfiguration::eLoadQuickMenu);
    // Has to be stored before PostKeyStates below, which compares the active set with it: straight
    // after opening the two are equal and the undo bit stays off.
    m_undoSet = m_activeSet;
    if (tree.GetSafeHwnd() != nullptr)
        tree.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    tree.FocusFirst();
    PostKeyStates();
}

void CHarrierPageWindow::CloseQuickMenu()
{
    if (!m_quickMenu)
        return;
    m_quickMenu->Close();
    m_quickMenu.reset();
}

// Sends the parent one bit pattern for the soft keys: 3 when the menu has at least two top-level
// items, plus 16 when the active set differs from the undo set. The possible values are therefore
// 0, 3, 16 and 19. The message is posted, so the parent handles it after the current call.
void CHarrierPageWindow::PostKeyStates()
{
    CWnd* parent = GetParent();
    if (parent == nullptr)
        return;
    LPARAM keys = 0;
    if (m_quickMenu && m_quickMenu->IsQuickMenuMode() && GetSafeHwnd() != nullptr) {
        const PropTree::CPropTreeItem* first = m_quickMenu->GetTree().GetRootItem()->GetChild();
        if (first != nullptr && first->GetSibling() != nullptr)
            keys = 3;
    }
    if (!m_activeSet.IsEqual(m_undoSet))
        keys += 16;
    parent->PostMessage(WM_ENABLEBUTTONSEX, kKeyMask, keys);
}

// Starts the automatic stepping of the focused item; it goes on until ReleaseFocusedItem stops it
// when the key is let go.
void CHarrierPageWindow::StepFocusedItem(int direction)
{
    PropTree::CPropTreeItem* item = m_quickMenu ? m_quickMenu->GetTree().GetFocusedItem() : nullptr;
    if (item == nullptr)
        return;
    item->OnActivate();
    if (direction > 0)
        item->StartAutoIncrement();
    else
        item->StartAutoDecrement();
    item->Commit();
}

void CHarrierPageWindow::ReleaseFocusedItem()
{
    PropTree::CPropTreeItem* item = m_quickMenu ? m_quickMenu->GetTree().GetFocusedItem() : nullptr;
    if (item == nullptr)
        return;
    item->OnActivate();
    // The release action does not say which direction was running, so both are stopped.
    item->StopAutoIncrement();
    item->StopAutoDecrement();
    item->Commit();
}

void CHarrierPageWindow::MoveFocus(bool next)
{
    if (m_quickMenu)
        MoveQuickMenuFocus(m_quickMenu->GetTree(), next);
}

// Moves the focus round in a ring: next from the last visible item goes to the first, and previous
// from the first goes to the last. With nothing focused, either direction takes the first item,
// which is then not selected here.
void CHarrierPageWindow::MoveQuickMenuFocus(PropTree::CPropTree& tree, bool next)
{
    PropTree::CPropTreeItem* focused = tree.GetFocusedItem();
    PropTree::CPropTreeItem* now = nullptr;
    if (focused == nullptr)
        now = tree.FocusFirst();
    else if (next)
        now = focused->GetNextVisible() != nullptr ? tree.FocusNext() : tree.FocusFirst();
    else
        now = focused == tree.GetRootItem()->GetChild() ? tree.FocusLast() : tree.FocusPrev();
    if (focused != nullptr && now != nullptr)
        now->Select(TRUE);
}

void CHarrierPageWindow::OnItemChanged(NMHDR* header, LRESULT* result)
{
    if (result != nullptr)
        *result = 0;
    // The header is merely tested for null; which item changed is not looked at, since
    // WriteQuickMenuEdit compares the whole menu with the active set.
    if (m_quickMenu && header != nullptr)
        WriteQuickMenuEdit(*m_quickMenu);
}

void CHarrierPageWindow::WriteQuickMenuEdit(CHarrierSetConfiguration& menu)
{
    if (menu.IsQuickMenuMode() && menu.GetSetNumberItem() != nullptr) {
        const unsigned char number = menu.GetSetNumberItem()->m_Value;
        // A set number of 0xFF or the active set's own number is no switch and falls through to
        // the parameter comparison. With set 3 active and 5 in the menu, set 5 is made active and
        // the function returns, so the parameters on show, which belong to set 3, are not sent.
        if (number != 0xFF && number != m_activeSet.GetSet()) {
            if (SwitchActiveSet(number) == 0)
                LOG_MSG(Log(), LOGLEVEL_ERROR, "SwitchActiveSet failed!");
            return;
        }
    }
    const Harrier::CSet edited = menu.GetSet(nullptr);
    // An unchanged set is not sent again; a return of 0 from SetSet counts as failure and is
    // logged.
    if (!edited.IsEqual(m_activeSet) && CSetStates::SetSet(edited) == 0)
        LOG_MSG(Log(), LOGLEVEL_ERROR, "Sending new set failed!");
}

// Action 2 is a step key going down (1 up, 2 down), 3 its release, 4 a focus move (1 next, 2
// previous) and 7 a menu command (3 open, 4 close, 6 undo). Unknown actions are ignored, and the
// result is 1 in every case, even when a command failed.
LRESULT CHarrierPageWindow::OnModuleAction(WPARAM wParam, LPARAM lParam)
{
    const bool focused = m_quickMenu && m_quickMenu->GetTree().GetFocusedItem() != nullptr;
    switch (wParam) {
    case 2:
        if (lParam != 1 && lParam != 2) {
            LOG_ASSERT(Log(), lParam == 1 || lParam == 2, "impossible");
        } else if (focused) {
            StepFocusedItem(lParam == 1 ? 1 : -1);
        }
        break;
    case 3:
        if (focused)
            ReleaseFocusedItem();
        break;
    case 4:
        if (lParam == 1 || lParam == 2)
            MoveFocus(lParam == 1);
        break;
    case 7:
        switch (lParam) {
        case 3:
            OpenQuickMenu();
            break;
        case 4:
            CloseQuickMenu();
            break;
        case 6:
            if (CSetStates::SetSet(m_undoSet) == 0)
                LOG_MSG(Log(), LOGLEVEL_ERROR, "Quick menu 'undo' failed!");
            break;
        default:
            LOG_ASSERT(Log(), lParam == 3 || lParam == 4 || lParam == 6, "impossible");
            break;
        }
        break;
    default:
        break;
    }
    return 1;
}
