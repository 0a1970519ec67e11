// The band quick menus of the frequency page: one flat property tree of the active set's default
// quick-menu parameters at the foot of each band graph, moved together with the soft keys; the
// steps go to the first (LOW band) menu, whose edits are written to the module as a set (or, for
// the set number, as a switch of the active set).
#include "vqdlm/m_harrier/harrier_freq/AEWindow.h"

#include "vqdll/journal/LogMacros.h"
#include "vqlib/vqgui/harriersetconfiguration/HarrierSetConfiguration.h"
#include "vqlib/vqgui/proptree/PropTreeItemSpinEdit.h"

#include <algorithm>

struct CAEWindow::BandMenus {
    int moduleID = 0;
    std::array<std::unique_ptr<CHarrierSetConfiguration>, kBands> menus;
};

namespace {

// The label column: three quarters of the width (16 when a quarter is below 6), at most the
// width less 16.
int FrequencyMenuColumn(int width)
{
    const int quarter = width / 4;
    const int column = quarter < 6 ? 16 : quarter * 3;
    return std::min(column, width - 16);
}

}  // namespace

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
            tree.SetColumn(std::min(FrequencyMenuColumn(area.Width()), client.Width() - 16));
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
        CHarrierSetConfiguration* menu = GetBandMenu(band);
        if (menu == nullptr)
            continue;
        PropTree::CPropTree& tree = menu->GetTree();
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
}

void CAEWindow::OnItemChanged(NMHDR* header, LRESULT* result)
{
    if (result != nullptr)
        *result = 0;
    CHarrierSetConfiguration* first = GetBandMenu(0);
    if (first == nullptr || header == nullptr)
        return;
    if (first->IsQuickMenuMode() && first->GetSetNumberItem() != nullptr) {
        const unsigned char number = first->GetSetNumberItem()->m_Value;
        if (number != 0xFF && number != m_activeSet.GetSet()) {
            if (SwitchActiveSet(number) == 0)
                LOG_MSG(Log(), LOGLEVEL_ERROR, "SwitchActiveSet failed!");
            return;
        }
    }
    const Harrier::CSet edited = first->GetSet(nullptr);
    if (!edited.IsEqual(m_activeSet) && CSetStates::SetSet(edited) == 0)
        LOG_MSG(Log(), LOGLEVEL_ERROR, "Sending new set failed!");
}
