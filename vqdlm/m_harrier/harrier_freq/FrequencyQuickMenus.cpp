// The band quick menus of the frequency page: one flat property tree of the active set's default
// quick-menu parameters at the foot of each band graph, moved together with the soft keys; the
// steps go to the first (LOW band) menu, whose edits are written to the module as a set (or, for
// the set number, as a switch of the active set).
#include "vqdlm/m_harrier/harrier_freq/AEWindow.h"

#include "vqdlm/m_harrier/harrier_freq/AEWindowBandMenus.h"
#include "vqlib/vqgui/harriersetconfiguration/HarrierSetConfiguration.h"
#include "vqlib/vqgui/proptree/PropTreeItemSpinEdit.h"

#include <algorithm>

namespace HarrierFreq {

CHarrierSetConfiguration* CAEWindow::GetBandMenu(int band) const
{
    if (!m_bandMenus || band < 0 || band >= kBands)
        return nullptr;
    return m_bandMenus->menus[static_cast<size_t>(band)].get();
}

void CAEWindow::OpenBandMenus()
{
    if (m_bandMenus)
        return;
    m_bandMenus = std::make_unique<BandMenus>();
    m_bandMenus->moduleID = m_attachedModuleID;
    for (int band = 0; band < kBands; ++band) {
        CAEGraph& graph = GetBandGraph(band);
        auto menu = std::make_unique<CHarrierSetConfiguration>(true, m_attachedModuleID);
        CRect area;
        graph.GetClientRect(&area);
        area.top = area.bottom - kQuickMenuHeight;
        PropTree::CPropTree& tree = menu->GetTree();
        tree.Create(WS_CHILD | WS_VISIBLE, area, &graph, kQuickMenuID);
        if (tree.GetSafeHwnd() != nullptr) {
            CRect client;
            tree.GetClientRect(&client);
            tree.SetColumn(std::min(QuickMenuLabelColumn(area.Width()), client.Width() - 16));
        }
        menu->m_MinSetValues = m_frequencyMinSet;
        menu->m_DefaultSetValues = m_frequencyMinSet;
        menu->SetMaxSetValues(m_frequencyMaxSet);
        menu->SetSet(m_activeSet, CHarrierSetConfiguration::eDefaultQuickMenu);
        if (tree.GetSafeHwnd() != nullptr)
            tree.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        tree.FocusFirst();
        m_bandMenus->menus[static_cast<size_t>(band)] = std::move(menu);
    }
}

void CAEWindow::CloseBandMenus()
{
    if (!m_bandMenus)
        return;
    for (auto& menu : m_bandMenus->menus) {
        if (menu)
            menu->Close();
    }
    m_bandMenus.reset();
}

void CAEWindow::StepFirstMenu(int direction)
{
    CHarrierSetConfiguration* first = GetBandMenu(0);
    PropTree::CPropTreeItem* item = first != nullptr ? first->GetTree().GetFocusedItem() : nullptr;
    if (item == nullptr)
        return;
    item->Activate();
    if (direction > 0)
        item->OnIncrement();
    else
        item->OnDecrement();
    item->Commit();
}

void CAEWindow::MoveBandFocus(bool next)
{
    for (int band = 0; band < kBands; ++band) {
        if (CHarrierSetConfiguration* menu = GetBandMenu(band))
            MoveQuickMenuFocus(menu->GetTree(), next);
    }
}

void CAEWindow::OnItemChanged(NMHDR* header, LRESULT* result)
{
    if (result != nullptr)
        *result = 0;
    CHarrierSetConfiguration* first = GetBandMenu(0);
    if (first != nullptr && header != nullptr)
        WriteQuickMenuEdit(*first);
}

}  // namespace HarrierFreq
