// The two kinds of group in the set dialog's property tree (CSetDlg): the set parameters
// (CPBASetParamsTree: name, operating mode and connector on two-plane devices, speed-output
// scaling) and one group per plane (CPlaneTree: speed input, sensor adaption, the two unbalance
// limits, RPM limit 1, offset). Every choice and range is bounded by the module's minimum and
// maximum set, so the page offers only what the module takes. Items are created once and get
// their values on every update; the owner reads them back into a set record.
// Thread: the host's user-interface thread. Owner: the set dialog; the items belong to the tree.
#pragma once

#include "vqlib/vqgui/PropTree.h"
#include "vqlib/vqprt/wren/Plane.h"
#include "vqlib/vqprt/wren/SetParams.h"

namespace Planebal {

class CPBASetParamsTree {
public:
    explicit CPBASetParamsTree(PropTree::CPropTree& tree) : m_tree(tree) {}
    CPBASetParamsTree(const CPBASetParamsTree&) = delete;
    CPBASetParamsTree& operator=(const CPBASetParamsTree&) = delete;

    // True when the group changed in a way its items do not repaint themselves (items created, a
    // caption or the set name changed): the owner repaints the tree then.
    bool Update(const Wren::CSetParams& minimum, const Wren::CSetParams& maximum, const Wren::CSetParams& current,
                int singlePlane);
    // Writes the group's values into `params`; 1 when the group exists.
    int GetSetParams(Wren::CSetParams& params);
    PropTree::CPropTreeItem* Root() const { return m_root; }
    PropTree::CPropTreeItem* ModeItem() const { return m_mode; }
    PropTree::CPropTreeItem* ConnectorItem() const { return m_connector; }
    // Posts the group's root for deletion and forgets the items.
    void Clear();

    // The operating-mode entry of a set's mode (0 none, 1 two planes, 2 single plane, 3 two single
    // planes); -1 for another mode.
    static int ModeEntry(int mode);

private:
    // True when the caption changed.
    bool UpdateConnectorCaption();

    PropTree::CPropTree& m_tree;
    PropTree::CPropTreeItem* m_root = nullptr;
    PropTree::CPropTreeItem* m_name = nullptr;
    PropTree::CPropTreeItem* m_mode = nullptr;
    PropTree::CPropTreeItem* m_connector = nullptr;
    PropTree::CPropTreeItem* m_scaling = nullptr;
};

class CPlaneTree {
public:
    // `inputShownOnly`: the speed input is shown, not edited (the second plane of a two-plane set).
    CPlaneTree(PropTree::CPropTree& tree, bool inputShownOnly) : m_tree(tree), m_inputShownOnly(inputShownOnly) {}
    CPlaneTree(const CPlaneTree&) = delete;
    CPlaneTree& operator=(const CPlaneTree&) = delete;

    // `kind`: the connector suffix of the caption (0 none, 1 plane 1, 2 plane 2, 3 rotor A, 4 rotor B).
    // True when the group changed in a way its items do not repaint themselves (items created, the
    // caption changed).
    bool Update(const Wren::CPlane& minimum, const Wren::CPlane& maximum, const Wren::CPlane& current, int singlePlane,
                int kind);
    // Writes the group's values into `plane`; 1 when the group exists.
    int GetPlane(Wren::CPlane& plane);
    // Read-only (locked) or editable RPM limit 1.
    void SetRPMLimitLocked(int locked);
    // Removes the group's root (unless it is the tree's first top-level item) and forgets the items.
    void Clear();
    bool IsInputShownOnly() const { return m_inputShownOnly; }
    PropTree::CPropTreeItem* Root() const { return m_root; }
    PropTree::CPropTreeItem* RPMLimitItem() const { return m_rpmLimit; }

private:
    PropTree::CPropTree& m_tree;
    const bool m_inputShownOnly;
    bool m_ownRoot = false;
    PropTree::CPropTreeItem* m_root = nullptr;
    PropTree::CPropTreeItem* m_input = nullptr;
    PropTree::CPropTreeItem* m_adaption = nullptr;
    PropTree::CPropTreeItem* m_limit1 = nullptr;
    PropTree::CPropTreeItem* m_limit2 = nullptr;
    PropTree::CPropTreeItem* m_rpmLimit = nullptr;
    PropTree::CPropTreeItem* m_offset = nullptr;
    int m_locked = 1;
};

}  // namespace Planebal
