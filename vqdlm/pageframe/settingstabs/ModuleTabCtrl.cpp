/*
 * Runs the loading cycle of a settings page and turns the host's soft keys into actions on the
 * trees of its tabs. A state query takes the phase from idle to loading, or to offline when
 * nothing was sent; going offline disables the trees and starts the timer, whose tick goes back to
 * idle and asks again. Changes flow from a tab's dialog through WindowProc to that tab's
 * sendChange. Keys enter at OnModuleAction, which changes the tab, undoes, or hands over to
 * Navigate for the focused item. The tab table must be set before a phase change or key reaches a
 * dialog.
 */
#include "vqdlm/pageframe/settingstabs/ModuleTabCtrl.h"

#include "platform/ui/RangeCtrls.h"
#include "vqdll/journal/LogMacros.h"
#include "vqdlm/pageframe/PageLibrary.h"
#include "vqlib/vqbas/PageMessages.h"
#include "vqlib/vqgui/proptree/PropTreeItemCombo.h"

namespace PageFrame {

namespace {

// The soft keys Navigate takes itself.
enum SoftKey { kStepPressed = 2, kStepReleased = 3, kCommitAndMove = 4, kToggleCheck = 80, kToggleBranch = 81 };

bool IsUpOrDown(LPARAM argument)
{
    return argument == 1 || argument == 2;
}

// A null item gives false, because dynamic_cast of a null pointer yields null.
bool IsCombo(PropTree::CPropTreeItem* item)
{
    return dynamic_cast<PropTree::CPropTreeItemCombo*>(item) != nullptr;
}

}  // namespace

CModuleTabCtrl::CModuleTabCtrl(const Keys& keys) : m_keys(keys)
{
    Base::CTimer::SetTimer(kRetryMs, 1);
}

CModuleTabCtrl::~CModuleTabCtrl()
{
    // The timer is stopped before the window goes, so that no tick can start a query on a
    // half-destroyed control.
    if (Base::CTimer::IsActive())
        Base::CTimer::Stop();
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
}

CLogComponent* CModuleTabCtrl::Log()
{
    return CPageLibrary::LibraryLog();
}

ModuleSettings::CSettingsTabDlg& CModuleTabCtrl::TabDialog(int tab) const
{
    // Every index other than 0 and 1 lands on tab 2, including the -1 of GetCurSel without a
    // selection, so callers check the range first.
    return *m_tabs[static_cast<size_t>(tab == 0 || tab == 1 ? tab : 2)].dialog;
}

LRESULT CModuleTabCtrl::SendToHost(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The host is the grandparent: this control sits on the page and the page sits in the host.
    // Without either of them the message is dropped and the answer is 0.
    CWnd* page = GetParent();
    CWnd* host = page != nullptr ? page->GetParent() : nullptr;
    return host != nullptr ? host->SendMessage(message, wParam, lParam) : 0;
}

LRESULT CModuleTabCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_CONFIGURATIONCHANGED)
        return CTabCtrl::WindowProc(message, wParam, lParam);
    for (const Tab& tab : m_tabs) {
        // wParam carries the dialog's address and is only compared, never dereferenced; an unknown
        // one sends nothing, yet the message still counts as handled.
        if (wParam != reinterpret_cast<WPARAM>(tab.dialog))
            continue;
        LOG_MSG(Log(), LOGLEVEL_DEBUG, "%s", tab.changedText);
        if (tab.sendChange() == 0)
            LOG_MSG(Log(), LOGLEVEL_WARNING, "%s", tab.failedText);
        break;
    }
    return 1;
}

// --- Phases -------------------------------------------------------------------------------------------

void CModuleTabCtrl::SetPhase(int phase)
{
    // Setting the same phase again does nothing, so a second offline report does not restart the
    // retry timer.
    if (phase == m_phase)
        return;
    m_phase = phase;
    // Loading and idle leave the trees as they are: after an offline spell they stay disabled
    // during the retry until the phase becomes online.
    if (phase == eOffline) {
        for (int tab = 0; tab < kTabs; ++tab)
            TabDialog(tab).Tree().SetDisabled(TRUE);
        Base::CTimer::Start();
    } else if (phase == eOnline) {
        for (int tab = 0; tab < kTabs; ++tab)
            TabDialog(tab).Tree().SetDisabled(FALSE);
    }
}

int CModuleTabCtrl::QueryModuleState()
{
    if (m_phase != eIdle) {
        LOG_ASSERT(Log(), m_phase == eIdle, "impossible");
        // Even when this query goes out, the phase stays as it is and the caller gets 0.
        if (m_keys.askStateWhenBusy)
            SendModuleStateQuery();
        return 0;
    }
    const int sent = SendModuleStateQuery() != 0 ? 1 : 0;
    SetPhase(sent != 0 ? eLoading : eOffline);
    return sent;
}

void CModuleTabCtrl::OnTimer()
{
    if (m_phase == eIdle || m_phase == eOffline) {
        // Set directly because QueryModuleState accepts only idle. It also makes a failed retry a
        // real change from idle to offline, which starts the timer again; with the phase still
        // offline, SetPhase would return early.
        m_phase = eIdle;
        QueryModuleState();
    }
}

void CModuleTabCtrl::Continue(int sent)
{
    if (sent == 0)
        SetPhase(eOffline);
}

// --- Tabs ---------------------------------------------------------------------------------------------

void CModuleTabCtrl::ShowCurrentTab()
{
    const int tab = GetCurSel();
    if (tab >= 0 && tab < kTabs) {
        for (int other = 0; other < kTabs; ++other) {
            if (TabDialog(other).GetSafeHwnd() != nullptr)
                TabDialog(other).ShowWindow(other == tab ? SW_SHOW : SW_HIDE);
        }
        if (tab == 0) {
            SendToHost(WM_ENABLEBUTTONS, kAllButFifth, 0);
        } else {
            OnSettingsTabShown();
            SendToHost(WM_ENABLEBUTTONS, kAllKeys, 1);
        }
    }
    UpdateChangedState();
}

void CModuleTabCtrl::UpdateChangedState()
{
    const int tab = GetCurSel();
    SendToHost(WM_ENABLEBUTTONSEX, kUndoKey, IsChanged(tab) != 0 ? kUndoKey : 0);
    // The range check matters with no tab selected: TabDialog would turn -1 into tab 2 and
    // activate an item there.
    const bool reactivate = m_keys.reactivateOnEveryTab ? tab >= 0 && tab < kTabs : tab == 2;
    if (reactivate) {
        if (PropTree::CPropTreeItem* item = TabDialog(tab).Tree().GetFocusedItem())
            Activate(*item);
    }
}

void CModuleTabCtrl::Undo()
{
    const int tab = GetCurSel();
    if (tab < 0 || tab >= kTabs) {
        LOG_ASSERT(Log(), false, "impossible!");
        return;
    }
    m_tabs[static_cast<size_t>(tab)].undo();
}

// --- Soft keys ----------------------------------------------------------------------------------------

void CModuleTabCtrl::OnModuleAction(WPARAM key, LPARAM argument)
{
    if (key == 1) {
        // With three tabs, 2 is followed by 0, and no selection (-1) also leads to 0.
        SetCurSel((GetCurSel() + 1) % kTabs);
        ShowCurrentTab();
    } else if (key == 101) {
        Undo();
    } else {
        Navigate(static_cast<int>(key), argument);
    }
}

void CModuleTabCtrl::Activate(PropTree::CPropTreeItem& item) const
{
    if (m_keys.activateMarks)
        item.Activate();
    else
        item.OnActivate();
}

void CModuleTabCtrl::Navigate(int command, LPARAM argument)
{
    const int tab = GetCurSel();
    if (tab < 0 || tab >= kTabs) {
        LOG_ASSERT(Log(), false, "impossible");
        return;
    }
    PropTree::CPropTree& tree = TabDialog(tab).Tree();
    // While the tree is disabled, as it is offline, the keys below have no effect, the family's
    // own included.
    if (tree.IsDisabled())
        return;
    PropTree::CPropTreeItem* item = tree.GetFocusedItem();
    switch (command) {
    case kStepPressed:
        if (IsUpOrDown(argument))
            StepKey(tab, tree, item, argument);
        break;
    case kStepReleased:
        // A combo that steps once never started repeating, so there is nothing to stop.
        if (item != nullptr && !(m_keys.combosStepOnce && IsCombo(item))) {
            item->StopAutoIncrement();
            item->StopAutoDecrement();
        }
        break;
    case kCommitAndMove:
        MoveFocus(tab, tree, item, argument);
        break;
    case kToggleCheck:
        if (tab == 0 && item != nullptr) {
            // The mark is flipped before the notification, so its receiver already finds the new
            // state.
            item->Check(!item->IsChecked());
            tree.SendNotify(PTN_CHECKCLICK, item);
            tree.InvalidateTree();
            if (!item->IsReadOnly())
                Activate(*item);
        }
        break;
    case kToggleBranch:
        ToggleBranch(tree, item);
        break;
    default:
        OnFamilyKey(command, tab);
        break;
    }
}

void CModuleTabCtrl::StepKey(int tab, PropTree::CPropTree& tree, PropTree::CPropTreeItem* item, LPARAM argument)
{
    if (item == nullptr) {
        CSpinButtonCtrl* spin = tab == 0 ? SelectedSetNumberSpin() : nullptr;
        if (spin == nullptr)
            return;
        // The set number steps as if its up-down were clicked at the top or the bottom edge.
        CRect area;
        spin->GetClientRect(&area);
        const int x = m_keys.spinClickAtCentre ? area.Width() / 2 : 0;
        // In an area 20 wide and 30 high, up clicks at y 0 and down at y 29, with x 10 for the
        // centre or 0 for the left edge.
        const LPARAM point = MAKELPARAM(x, argument == 1 ? 0 : area.Height() - 1);
        spin->PostMessage(WM_LBUTTONDOWN, MK_LBUTTON, point);
        spin->PostMessage(WM_LBUTTONUP, 0, point);
        return;
    }
    if (m_keys.combosStepOnce && IsCombo(item)) {
        if (argument == 1)
            item->OnIncrement();
        else
            item->OnDecrement();
    } else if (argument == 1) {
        item->StartAutoIncrement();
    } else {
        item->StartAutoDecrement();
    }
    tree.EnsureVisible(item);
}

void CModuleTabCtrl::MoveFocus(int tab, PropTree::CPropTree& tree, PropTree::CPropTreeItem* item, LPARAM argument)
{
    if (item != nullptr) {
        // Repeating ends before the commit, so the value cannot step on after it was taken over.
        item->StopAutoIncrement();
        item->StopAutoDecrement();
        item->Commit();
    }
    if (IsDeletionQueued(tree)) {
        // Items are about to go (the set's trees are rebuilt): the focus stays where it is.
    } else if (IsUpOrDown(argument)) {
        // With upMovesForward false, down (2) gives false == false and so moves forward, while up
        // (1) moves back.
        const bool forward = (argument == 1) == m_keys.upMovesForward;
        PropTree::CPropTreeItem* moved = forward ? tree.FocusNext() : tree.FocusPrev();
        // The tree signals its end either by null or by returning the item that already had the
        // focus.
        const bool atEdge = moved == nullptr || moved == item;
        if (tab == 0) {
            if (atEdge) {
                SelectSetNumber();
                // Cleared so that the item just left is not activated again below while the set
                // number is chosen.
                item = nullptr;
            } else {
                LeaveSetNumber();
                item = moved;
            }
        } else {
            // The other tabs' trees wrap around.
            if (atEdge)
                moved = forward ? tree.FocusFirst() : tree.FocusLast();
            // If wrapping finds no item either, the old one is kept and activated again.
            if (moved != nullptr)
                item = moved;
        }
    }
    if (item != nullptr && !item->IsReadOnly())
        Activate(*item);
}

}  // namespace PageFrame
