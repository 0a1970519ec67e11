// PropTree::CPropTreeInfo: the description pane of a property tree, a framed strip below the
// list pane. It shows the focused item's label as a bold one-line title and the item's info
// text word-wrapped below it (nothing but its background and frame while no item has the focus).
//
// Threads: the user-interface thread. Ownership: a member of its CPropTree, which creates the
// window (a child static control) in its WM_CREATE.
#pragma once

#include "platform/ui/Static.h"

namespace PropTree {

class CPropTree;

class CPropTreeInfo : public CStatic {
public:
    CPropTreeInfo();
    ~CPropTreeInfo() override;

    void SetPropOwner(CPropTree* pProp) { m_pProp = pProp; }

protected:
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    CPropTree* m_pProp = nullptr;  // the owning tree, set when it creates the pane
};

}  // namespace PropTree
