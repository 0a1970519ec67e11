/*
 * Shows one edited set as up to three groups in a property tree and reads the user's changes back
 * from it. SetSet stores a set and rebuilds the groups; a committed item runs the other way,
 * through GetSet into the edited set and on to the host if something differs. Both limit sets have
 * to be stored before SetSet, because a group appears only when minimum, maximum and edited set
 * hold its record. Items take their ranges when they are created, so new limits show only after
 * RemoveTrees and another SetSet.
 */
#include "vqdlm/m_zaz/planebal/PBASetDlg.h"

#include "vqdll/journal/LogMacros.h"
#include "vqdlm/pageframe/PageLibrary.h"
#include "vqlib/vqbas/PageMessages.h"
#include "vqlib/vqprt/wren/SetStates.h"

namespace Planebal {

namespace {

constexpr PageFrame::CSetNumberDialog::SetLine kSetLine{"FD002", false, true};

// The connector kind of plane group 1 and 2 for a mode and swap flag.
int SetDlgPlane1Kind(int mode, BOOL swap)
{
    if (mode == Wren::CSetParams::eBothIndependent)
        return swap ? 4 : 3;
    if (mode == Wren::CSetParams::eTwoPlane)
        return swap ? 2 : 1;
    return 0;
}

// Mirror of SetDlgPlane1Kind: swap exchanges the partners, so with eTwoPlane and swap set plane 1
// gets kind 2 and plane 2 gets kind 1. Other modes give 0, which adds no suffix to the caption.
int SetDlgPlane2Kind(int mode, BOOL swap)
{
    if (mode == Wren::CSetParams::eBothIndependent)
        return swap ? 3 : 4;
    if (mode == Wren::CSetParams::eTwoPlane)
        return swap ? 1 : 2;
    return 0;
}

}  // namespace

CSetDlg::CSetDlg(Wren::CSetStates* protocol)
    : CSetNumberDialog(kDialogLook, kSetLine), m_protocol(protocol), m_minimum("notSet"), m_maximum("notSet"),
      m_edited("notSet")
{
    Tree().SetDefaultHelpText("_F001");
}

CSetDlg::~CSetDlg()
{
    // The window goes first, while this class's overrides and the groups still exist for calls
    // made during its teardown.
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
    m_paramsTree.reset();
    m_planeTree1.reset();
    m_planeTree2.reset();
}

bool CSetDlg::IsSinglePlane() const
{
    // The module's maximum set decides, not the edited one: a set in mode ePlane1 on a two-plane
    // module still gets the two-plane rows.
    const Wren::CSetParams* params = m_maximum.FindSetParams();
    return params != nullptr && params->GetMode() == Wren::CSetParams::ePlane1;
}

void CSetDlg::SetSet(const Wren::CSet& set)
{
    m_edited = set;
    RebuildTrees();
    ShowSetNumber(m_minimum.GetSetNumber(), m_maximum.GetSetNumber(), set.GetSetNumber());
}

void CSetDlg::RemoveTrees()
{
    // The planes go before the parameter group, whose root can be the parent of plane rows in the
    // single-plane layout.
    for (std::unique_ptr<CPlaneTree>* plane : {&m_planeTree2, &m_planeTree1}) {
        if (*plane) {
            (*plane)->Clear();
            plane->reset();
        }
    }
    if (m_paramsTree) {
        m_paramsTree->Clear();
        m_paramsTree.reset();
    }
}

void CSetDlg::RebuildTrees()
{
    // The tree is repainted when a group changed: a module that answers every query with the same
    // set (a retry, an indication of an unchanged set) leaves the picture as it is.
    bool changed = false;
    // Order matters from here on: the parameter group is updated first because, in the
    // single-plane layout, plane 1 hangs its rows under the tree's first top-level item.
    const int single = IsSinglePlane() ? 1 : 0;
    const Wren::CSetParams* params = m_edited.FindSetParams();
    if (m_minimum.FindSetParams() != nullptr && m_maximum.FindSetParams() != nullptr && params != nullptr) {
        if (!m_paramsTree)
            m_paramsTree = std::make_unique<CPBASetParamsTree>(Tree());
        changed = m_paramsTree->Update(*m_minimum.FindSetParams(), *m_maximum.FindSetParams(), *params, single);
    } else if (m_paramsTree) {
        m_paramsTree->Clear();
        m_paramsTree.reset();
        changed = true;
    }
    const int mode = params != nullptr ? params->GetMode() : Wren::CSetParams::eUndefinedMode;
    const BOOL swap = params != nullptr ? params->GetSwap() : FALSE;

    const bool plane1 = m_minimum.FindFirstPlane() != nullptr && m_maximum.FindFirstPlane() != nullptr &&
                        m_edited.FindFirstPlane() != nullptr && params != nullptr &&
                        mode != Wren::CSetParams::eNothing && mode != Wren::CSetParams::ePlane2;
    if (plane1) {
        if (!m_planeTree1) {
            // A plane-2 group goes first, so that it is built again below plane 1.
            if (m_planeTree2) {
                m_planeTree2->Clear();
                m_planeTree2.reset();
            }
            m_planeTree1 = std::make_unique<CPlaneTree>(Tree(), false);
        }
        // Update stands left of the || so that it runs even when changed is already true.
        changed = m_planeTree1->Update(*m_minimum.FindFirstPlane(), *m_maximum.FindFirstPlane(),
                                       *m_edited.FindFirstPlane(), single, SetDlgPlane1Kind(mode, swap)) ||
                  changed;
        // A new group starts locked, so the dialog's own state is handed on here.
        m_planeTree1->SetRPMLimitLocked(m_rpmLimitLocked);
    } else if (m_planeTree1) {
        m_planeTree1->Clear();
        m_planeTree1.reset();
        changed = true;
    }

    const bool records = m_minimum.FindSecondPlane() != nullptr && m_maximum.FindSecondPlane() != nullptr &&
                         m_edited.FindSecondPlane() != nullptr && params != nullptr;
    if (records && mode != Wren::CSetParams::eNothing && mode != Wren::CSetParams::ePlane1) {
        const bool shownOnly = mode == Wren::CSetParams::eTwoPlane;
        // The kind of input row is fixed when a group is constructed. Going from eTwoPlane to
        // eBothIndependent turns shownOnly from true to false, so the group is dropped and built
        // anew with a combo.
        if (m_planeTree2 && m_planeTree2->IsInputShownOnly() != shownOnly) {
            m_planeTree2->Clear();
            m_planeTree2.reset();
        }
        if (!m_planeTree2)
            m_planeTree2 = std::make_unique<CPlaneTree>(Tree(), shownOnly);
        changed = m_planeTree2->Update(*m_minimum.FindSecondPlane(), *m_maximum.FindSecondPlane(),
                                       *m_edited.FindSecondPlane(), single, SetDlgPlane2Kind(mode, swap)) ||
                  changed;
        m_planeTree2->SetRPMLimitLocked(m_rpmLimitLocked);
    } else if (m_planeTree2) {
        m_planeTree2->Clear();
        m_planeTree2.reset();
        changed = true;
    }
    if (changed && Tree().GetSafeHwnd() != nullptr)
        Tree().InvalidateTree();
}

const Wren::CSet& CSetDlg::GetSet(Wren::CSet* previous)
{
    // The copy has to be taken before the groups overwrite m_edited below.
    if (previous != nullptr)
        *previous = m_edited;
    if (m_paramsTree) {
        m_paramsTree->GetSetParams(*m_edited.GetSetParams());
    } else {
        LOG_ASSERT(PageFrame::CPageLibrary::LibraryLog(), false, "impossible");
        m_edited.DeleteSetParams();
    }
    // A plane without a group, such as plane 2 in mode ePlane1, is dropped from the edited set.
    if (m_planeTree1)
        m_planeTree1->GetPlane(*m_edited.GetFirstPlane());
    else
        m_edited.DeleteFirstPlane();
    if (m_planeTree2)
        m_planeTree2->GetPlane(*m_edited.GetSecondPlane());
    else
        m_edited.DeleteSecondPlane();
    return m_edited;
}

void CSetDlg::SetRPMLimitLocked(int locked)
{
    m_rpmLimitLocked = locked;
    for (CPlaneTree* plane : {m_planeTree1.get(), m_planeTree2.get()}) {
        if (plane != nullptr)
            plane->SetRPMLimitLocked(locked);
    }
}

void CSetDlg::SelectSetLine()
{
    ChooseSetLine();
    Tree().DeselectAll();
    Tree().SetFocusedItem(nullptr);
}

void CSetDlg::SwitchActiveSet(int number)
{
    if (m_protocol != nullptr)
        m_protocol->SwitchActiveSet(static_cast<BYTE>(number));
}

void CSetDlg::OnItemCommitted(PropTree::CPropTreeItem*)
{
    Wren::CSet previous("notSet");
    const Wren::CSet& edited = GetSet(&previous);
    // Committing a value equal to the old one sends nothing. The groups are not rebuilt here: rows
    // for a newly chosen mode wait for the next SetSet.
    if (edited.IsDifferent(previous) != 0)
        SendChange();
}

void CSetDlg::OnFocusChanged(PropTree::CPropTreeItem* item)
{
    DeselectSetLine();
    SendToHost(WM_ENABLEBUTTONSEX, 16, item->GetChild() != nullptr ? 16 : 0);
}

}  // namespace Planebal
