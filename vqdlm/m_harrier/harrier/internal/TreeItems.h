// Deleting an item of a settings dialog's property tree: posted to the tree while its window
// exists, else at once.
#pragma once

#include "vqlib/vqgui/PropTree.h"

namespace HarrierPage {

inline void PostDeletion(PropTree::CPropTree& tree, PropTree::CPropTreeItem* item)
{
    if (tree.GetSafeHwnd() != nullptr && ::IsWindow(tree.GetSafeHwnd()))
        ::PostMessage(tree.GetSafeHwnd(), WM_PROPTREE_DELETEITEM, reinterpret_cast<WPARAM>(item), 0);
    else
        tree.Delete(item);
}

}  // namespace HarrierPage
