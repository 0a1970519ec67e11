// The compensation sub-trees of a plane in the configuration's property tree: the settings of
// weight compensation (CWeightCompensationTree: the scaling direction) and of screw compensation
// (CScrewCompensationTree: screw table, number of holes, number of screws, scaling direction and,
// for service staff, the reference weight). They make their items below the plane's method
// choice, load them from a compensation row, write them back and tell whether the scaling
// direction, on which the calibration depends, was changed.
//
// Threads: the user-interface thread. Ownership: the plane tree owns a sub-tree; the property
// tree owns the items (RemoveItems hands them back for deferred deletion).
#pragma once

#include "vqdll/plantdata/StringArray.h"
#include "vqdll/plantdata/prebaldb/ScrewCompensationTableEntry.h"
#include "vqdll/plantdata/prebaldb/TypeBase.h"
#include "vqdll/plantdata/prebaldb/WeightCompensationTableEntry.h"
#include "vqlib/vqgui/PropTree.h"
#include "vqlib/vqgui/PropTreeItemStatic.h"
#include "vqlib/vqgui/proptree/PropTreeItemCombo.h"
#include "vqlib/vqgui/proptree/PropTreeItemSpinEdit.h"

namespace Trimguide {

class CCompensationBase : public PreBalDB::CTypeBase {
public:
    explicit CCompensationBase(PropTree::CPropTree* pTree) : m_pTree(pTree) {}
    virtual ~CCompensationBase() = default;
    CCompensationBase(const CCompensationBase&) = delete;
    CCompensationBase& operator=(const CCompensationBase&) = delete;

    // 0 weight compensation, 1 screw compensation.
    virtual int GetCompensationMethod() = 0;
    virtual void RemoveItems() = 0;
    virtual void SetServiceView(int serviceView) { m_ServiceView = serviceView; }

    int GetPlane() const { return m_Plane; }

protected:
    // Hands an item to the tree for deletion later (message 1150) and forgets it.
    template <class T>
    void Remove(T*& item)
    {
        if (item != nullptr && m_pTree != nullptr && m_pTree->m_hWnd != nullptr)
            m_pTree->PostMessage(WM_PROPTREE_DELETEITEM,
                                 reinterpret_cast<WPARAM>(static_cast<PropTree::CPropTreeItem*>(item)), 0);
        item = nullptr;
    }
    // A choice of "CW_TEXT" (0) and "CCW_TEXT" (1) as the last child of parent.
    PropTree::CPropTreeItemCombo* MakeScalingDirectionChoice(PropTree::CPropTreeItem* parent);
    // The item data of the selected entry (of the first one when none is selected).
    static int ChoiceData(PropTree::CPropTreeItemCombo* choice);
    // Selects entry 0 or 1 as stored; another value is reported as impossible.
    static void SelectDirection(PropTree::CPropTreeItemCombo* choice, int direction);

    int m_ServiceView = 0;                             // 1: items for service staff are shown
    PropTree::CPropTree* m_pTree;                      // holds the items; not owned
    int m_Plane = PreBalDB::CTypeBase::eUnknownPlane;  // 0 plane 1, 1 plane 2, 255 not set
};

class CWeightCompensationTree : public CCompensationBase {
public:
    using CCompensationBase::CCompensationBase;
    ~CWeightCompensationTree() override = default;

    int GetCompensationMethod() override { return 0; }
    void RemoveItems() override;

    void SetConfig(const PreBalDB::CWeightCompensationTableEntry* row, int plane, PropTree::CPropTreeItem* parent);
    PropTree::CPropTreeItem* GetConfig(PreBalDB::CWeightCompensationTableEntry& row);
    bool IsScalingDirectionChanged(const PreBalDB::CWeightCompensationTableEntry& row);

    PropTree::CPropTreeItemCombo* GetScalingDirectionItem() const { return m_pScalingDirection; }

private:
    PropTree::CPropTreeItemCombo* m_pScalingDirection = nullptr;
};

class CScrewCompensationTree : public CCompensationBase {
public:
    using CCompensationBase::CCompensationBase;
    ~CScrewCompensationTree() override = default;

    int GetCompensationMethod() override { return 1; }
    void RemoveItems() override;

    void SetConfig(const PreBalDB::CScrewCompensationTableEntry* row, int plane, PropTree::CPropTreeItem* parent,
                   const Base::CStringArray& screwTableNames);
    PropTree::CPropTreeItem* GetConfig(PreBalDB::CScrewCompensationTableEntry& row);
    bool IsScalingDirectionChanged(const PreBalDB::CScrewCompensationTableEntry& row);

    PropTree::CPropTreeItemCombo* GetScrewTableItem() const { return m_pScrewTable; }
    PropTree::CPropTreeItemSpinEdit<unsigned short>* GetHolesItem() const { return m_pNumberOfHoles; }
    PropTree::CPropTreeItemSpinEdit<unsigned char>* GetScrewsItem() const { return m_pNumberOfScrews; }
    PropTree::CPropTreeItemCombo* GetScalingDirectionItem() const { return m_pScalingDirection; }
    PropTree::CPropTreeItemStatic* GetReferenceWeightItem() const { return m_pReferenceWeight; }

private:
    PropTree::CPropTreeItemCombo* m_pScrewTable = nullptr;
    PropTree::CPropTreeItemSpinEdit<unsigned short>* m_pNumberOfHoles = nullptr;  // 3 .. 24
    PropTree::CPropTreeItemStatic* m_pReferenceWeight = nullptr;                  // service view only
    PropTree::CPropTreeItemSpinEdit<unsigned char>* m_pNumberOfScrews = nullptr;  // 2 .. 3
    PropTree::CPropTreeItemCombo* m_pScalingDirection = nullptr;
    Base::CStringArray m_ScrewTableNames;
};

}  // namespace Trimguide
