// CSetDlg: the first tab of the pre-balancer settings page (template 122). At the top the set
// line with the active set's number and an up-down that switches the module's active set
// (wrapping within the module's set numbers); below it the set's property tree with the
// set-parameter group and one group per plane (PBASetTrees.h), each bounded by the module's
// minimum and maximum set. A committed item that changes the edited set is sent to the tab
// control as WM_CONFIGURATIONCHANGED, which writes the set.
// Thread: the host's user-interface thread. Owner: the tab control.
#pragma once

#include "vqdlm/m_zaz/planebal/PBADialog.h"
#include "vqdlm/m_zaz/planebal/PBASetTrees.h"
#include "vqdlm/pageframe/settingstabs/SetNumberDialog.h"
#include "vqlib/vqprt/wren/Set.h"

#include <memory>

namespace Wren {
class CSetStates;
}

namespace Planebal {

class CSetDlg : public PageFrame::CSetNumberDialog {
public:
    // `protocol` switches the active set; not owned.
    explicit CSetDlg(Wren::CSetStates* protocol);
    ~CSetDlg() override;

    void SetMinimumSet(const Wren::CSet& set) { m_minimum = set; }
    void SetMaximumSet(const Wren::CSet& set) { m_maximum = set; }
    const Wren::CSet& GetMinimumSet() const { return m_minimum; }
    const Wren::CSet& GetMaximumSet() const { return m_maximum; }
    // Shows a set: the edited set, its trees, the spin's range and position and the number.
    void SetSet(const Wren::CSet& set);
    // Reads the trees into the edited set; `previous` (when given) gets the edited set before.
    const Wren::CSet& GetSet(Wren::CSet* previous = nullptr);
    void SetRPMLimitLocked(int locked);
    // Removes the set-parameter and plane groups (new limits: they are built anew).
    void RemoveTrees();
    // Selects the set line: keys (111, 0) to the host, help "FD002", no item focused or selected.
    void SelectSetLine();
    CPBASetParamsTree* ParamsTree() const { return m_paramsTree.get(); }
    CPlaneTree* PlaneTree(int index) const { return index == 0 ? m_planeTree1.get() : m_planeTree2.get(); }

protected:
    void OnItemCommitted(PropTree::CPropTreeItem* item) override;
    void OnFocusChanged(PropTree::CPropTreeItem* item) override;
    void SwitchActiveSet(int number) override;

private:
    void RebuildTrees();
    bool IsSinglePlane() const;

    Wren::CSetStates* m_protocol;
    Wren::CSet m_minimum;
    Wren::CSet m_maximum;
    Wren::CSet m_edited;
    std::unique_ptr<CPBASetParamsTree> m_paramsTree;
    std::unique_ptr<CPlaneTree> m_planeTree1;
    std::unique_ptr<CPlaneTree> m_planeTree2;
    int m_rpmLimitLocked = 1;
};

}  // namespace Planebal
