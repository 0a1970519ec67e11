// CDemoDataTree: the grinding-disk data set in a property tree: a root item
// ("INTELLIGENT_GRINDING_DISK") with one item per field of the set (texts, two dates, the
// geometry file and six numbers with their units), labelled with the language texts of their
// keys. Decode fills the items from the 100 bytes read from the unit; Encode writes them into
// the bytes to write back. Dates are local calendar dates (TZ).
//
// Thread: the page's user-interface thread. Owned by the page window; the items belong to the
// tree.
#pragma once

#include "platform/core/Collections.h"
#include "vqdlm/m_da/acqview2/GrindingDiskData.h"

#include <array>

class CLogComponent;

namespace PropTree {
class CPropTree;
class CPropTreeItem;
class CPropTreeItemDateTime;
class CPropTreeItemEdit;
class CPropTreeItemFileDialog;
template <typename T>
class CPropTreeItemSpinEdit;
}  // namespace PropTree

class CDemoDataTree {
public:
    CDemoDataTree(PropTree::CPropTree& tree, CLogComponent* log);

    // Builds the tree once (a second call does nothing) and sets the defaults.
    void Display();
    // Fills the items from exactly 100 bytes; false (defaults set) otherwise.
    bool Decode(const CByteArray& data);
    // Writes the items into at least 100 bytes that are 0; false (defaults set) otherwise.
    bool Encode(CByteArray& data);
    // Empty items, dates at time value 0, the root collapsed.
    void SetDefaultValues();

private:
    bool Complete() const;
    void SetDate(PropTree::CPropTreeItemDateTime* item, const CGrindingDiskDate& date);
    CGrindingDiskDate DateOf(PropTree::CPropTreeItemDateTime* item) const;
    void Redraw();

    PropTree::CPropTree& m_Tree;
    CLogComponent* m_pLog;
    PropTree::CPropTreeItem* m_pRoot = nullptr;
    PropTree::CPropTreeItemEdit* m_pArticleNumber = nullptr;
    PropTree::CPropTreeItemEdit* m_pToolNumber = nullptr;
    PropTree::CPropTreeItemEdit* m_pMachineNumber = nullptr;
    PropTree::CPropTreeItemDateTime* m_pProductionDate = nullptr;
    PropTree::CPropTreeItemFileDialog* m_pGeometry = nullptr;
    PropTree::CPropTreeItemDateTime* m_pLastAllocationDate = nullptr;
    std::array<PropTree::CPropTreeItemSpinEdit<unsigned short>*, 6> m_Counters{};
    bool m_bDisplayed = false;
};
