// The plane part of the configuration's property tree: CBalancingBase and its single-plane kind
// CSinglePlaneBalancingTree (rotation direction, the stored calibration for service staff, the
// compensation-method choice with its sub-tree) and its two-plane kind CTwoPlaneBalancingTree
// (one rotation direction, a method choice and sub-tree per plane). It writes the edited values back and decides
// whether the configuration still counts as calibrated after an edit. While the OPC client is
// connected and the NC offers a rotation direction, the choice shows the NC's direction and
// follows it, stale while the NC's quality is not good (the NC lost).
//
// Threads: the user-interface thread. Ownership: the base tree owns the plane tree; the plane
// tree owns its compensation sub-tree; the property tree owns the items.
#pragma once

#include "vqdlm/m_zaz/trimguide/config/CompensationTrees.h"
#include "vqdlm/m_zaz/trimguide/config/TreeNCItem.h"
#include "vqdll/ncbridge/PreBalItems.h"
#include "vqdll/plantdata/prebaldb/PreBalBaseTableEntry.h"
#include "vqdll/plantdata/prebaldb/SinglePlaneBalancingTableEntry.h"
#include "vqdll/plantdata/prebaldb/TwoPlaneBalancingTableEntry.h"

#include <memory>
#include <vector>

namespace Trimguide {

class CBalancingBase {
public:
    explicit CBalancingBase(PropTree::CPropTree* pTree) : m_pTree(pTree) {}
    virtual ~CBalancingBase() = default;
    CBalancingBase(const CBalancingBase&) = delete;
    CBalancingBase& operator=(const CBalancingBase&) = delete;

    // 0 single plane, 1 two planes.
    virtual int GetBalancingMethod() = 0;
    virtual void RemoveItems() = 0;
    // After a committed item: adapts the sub-trees and gives the calibrated flag (in and out).
    virtual void UpdateChangedConfig(PreBalDB::CPreBalBaseTableEntry& config, int& calibrated) = 0;
    virtual void SetServiceView(int serviceView) { m_ServiceView = serviceView; }
    virtual bool HasScrewCompensation() = 0;

protected:
    PropTree::CPropTree* m_pTree;  // not owned
    Base::CStringArray m_ScrewTableNames;
    int m_ServiceView = 0;
};

// What both plane trees hold: the rotation direction choice, which follows the NC's direction,
// the read-only service lines under the plane header, and that header.
class CPlaneBalancingTree : public CBalancingBase, public CPreBalRotationDirectionInterface {
public:
    using CBalancingBase::CBalancingBase;

    // The NC's rotation direction: that entry of the choice is selected, stale while the quality
    // is not good.
    void OnValueFromNCRotationDirectionChanged(int value, const FILETIME& timeStamp, WORD quality) override;
    void OnValueFromNCRotationDirectionFailure() override;

    PropTree::CPropTreeItemCombo* GetRotationDirectionItem() const { return m_pRotationDirection; }
    CPreBalInterfaceFromNcRotationDirection* GetNCRotationDirection() const { return m_NCRotationDirection.Get(); }
    const std::vector<PropTree::CPropTreeItemStatic*>& GetServiceItems() const { return m_ServiceItems; }

protected:
    // A read-only service line under the header.
    PropTree::CPropTreeItemStatic* AddText(const CString& label, const CString& value);
    // Has the property tree delete `item` once its window exists (nothing for null).
    void PostDeleteItem(PropTree::CPropTreeItem* item);
    // Deletes the rotation direction choice and the service lines and forgets them.
    void RemovePlaneItems();

    PropTree::CPropTreeItemCombo* m_pRotationDirection = nullptr;
    std::vector<PropTree::CPropTreeItemStatic*> m_ServiceItems;  // adaptions, speed input, INV, UA
    PropTree::CPropTreeItem* m_pHeader = nullptr;
    CTreeNCItem<CPreBalInterfaceFromNcRotationDirection> m_NCRotationDirection;  // none without the NC's value
};

class CSinglePlaneBalancingTree : public CPlaneBalancingTree {
public:
    using CPlaneBalancingTree::CPlaneBalancingTree;
    ~CSinglePlaneBalancingTree() override;

    int GetBalancingMethod() override { return 0; }
    void RemoveItems() override;
    void UpdateChangedConfig(PreBalDB::CPreBalBaseTableEntry& config, int& calibrated) override;
    void SetServiceView(int serviceView) override;
    bool HasScrewCompensation() override;

    // mode: 0 plane 1, 1 plane 2.
    void SetConfig(PreBalDB::CSinglePlaneBalancingTableEntry& row, int mode, PropTree::CPropTreeItem* header,
                   const Base::CStringArray& screwTableNames);
    PropTree::CPropTreeItem* GetConfig(PreBalDB::CSinglePlaneBalancingTableEntry& row);

    PropTree::CPropTreeItemCombo* GetCompensationMethodItem() const { return m_pCompensationMethod; }
    CCompensationBase* GetCompensationTree() const { return m_pCompensation.get(); }

private:
    // Makes the sub-tree of a method (0 weights, 1 screws) under the method choice from a row
    // (or defaults without one).
    void MakeCompensationTree(int method, PreBalDB::CSinglePlaneBalancingTableEntry* row);
    void RemoveCompensationTree();
    // The method's sub-tree, made when there is none (the caller removed one of the other
    // method), shown in the present service view.
    template <class Tree>
    Tree& CompensationTree();

    int m_Plane = PreBalDB::CTypeBase::eUnknownPlane;  // 0 plane 1, 1 plane 2, 255 not set
    PropTree::CPropTreeItemCombo* m_pCompensationMethod = nullptr;
    std::unique_ptr<CCompensationBase> m_pCompensation;
};

class CTwoPlaneBalancingTree : public CPlaneBalancingTree {
public:
    using CPlaneBalancingTree::CPlaneBalancingTree;
    ~CTwoPlaneBalancingTree() override;

    int GetBalancingMethod() override { return 1; }
    void RemoveItems() override;
    // A plane whose chosen method changed gets a new sub-tree with defaults; the other plane
    // keeps its edited values.
    void UpdateChangedConfig(PreBalDB::CPreBalBaseTableEntry& config, int& calibrated) override;
    void SetServiceView(int serviceView) override;
    bool HasScrewCompensation() override;

    void SetConfig(PreBalDB::CTwoPlaneBalancingTableEntry& row, int mode, PropTree::CPropTreeItem* header,
                   const Base::CStringArray& screwTableNames);
    // Plane 1 first; the first blocking item is returned.
    PropTree::CPropTreeItem* GetConfig(PreBalDB::CTwoPlaneBalancingTableEntry& row);

    PropTree::CPropTreeItemCombo* GetCompensationMethodItem(int plane) const { return m_pMethod[plane]; }
    CCompensationBase* GetCompensationTree(int plane) const { return m_pCompensation[plane].get(); }

private:
    void MakeCompensationTree(int plane, int method, const PreBalDB::CTwoPlaneBalancingTableEntry* row);

    PropTree::CPropTreeItemCombo* m_pMethod[2] = {nullptr, nullptr};
    std::unique_ptr<CCompensationBase> m_pCompensation[2];
};

}  // namespace Trimguide
