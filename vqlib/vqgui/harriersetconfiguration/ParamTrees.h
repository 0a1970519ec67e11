// The parameter sub-trees of a Harrier set configuration: CSetParamsTree (set parameters),
// CAETree (the AE channel with its crash parameters) and CVoltageTree (the voltage channel). Each
// turns one record into property-tree items bounded by the minimum and maximum records and reads
// the edited values and quick-menu check marks back. In full mode every parameter shows under a
// heading of its channel; in quick-menu mode only the parameters whose quick-menu flag is set,
// at the top level. One table of rows describes each tree; CParamTree does the work for all
// three.
// Thread: the user-interface thread of the tree. Owner: CHarrierSetConfiguration (members);
// the items belong to the property tree, whose deletions are posted (WM_PROPTREE_DELETEITEM).
#pragma once

#include "vqlib/vqgui/PropTree.h"
#include "vqlib/vqprt/harrier/AE.h"
#include "vqlib/vqprt/harrier/SetParams.h"
#include "vqlib/vqprt/harrier/Voltage.h"

#include <vector>

class CHarrierSetConfiguration;

// One parameter item of a sub-tree.
struct CParamRow {
    enum Kind { eCombo, eSpin };
    const char* label;                 // text key
    Kind kind;
    std::vector<const char*> entries;  // combo entries
    bool entriesAreKeys;               // entries looked up with GetText
    const char* unit;                  // spin unit
    DWORD flag;                        // quick-menu bit
    const char* help;                  // help topic ID
    bool offset;                       // range follows the channel's offset range
};

class CParamTree {
public:
    CParamTree(const CParamTree&) = delete;
    CParamTree& operator=(const CParamTree&) = delete;

    // Posts the deletion of every item (the heading with its children when there is one).
    void RemoveItems();
    bool IsBuilt() const { return m_built; }
    // The heading just below the root (null in quick-menu mode).
    PropTree::CPropTreeItem* GetHeading() const { return m_heading; }
    // The item of row `row`; null when not shown.
    PropTree::CPropTreeItem* GetItem(size_t row) const { return row < m_items.size() ? m_items[row] : nullptr; }
    const std::vector<CParamRow>& Rows() const { return m_rows; }

protected:
    CParamTree(CHarrierSetConfiguration* owner, PropTree::CPropTree* tree, std::vector<CParamRow> rows,
               const char* headingKey, const char* headingHelp, bool comboHeading);
    ~CParamTree() = default;

    bool QuickMenuMode() const;
    // Creates, removes and fills the items; values per row, the flags of the record, the
    // channel's offset range (-1 none).
    void UpdateRows(const std::vector<int>& minimum, const std::vector<int>& maximum, const std::vector<int>& value,
                    DWORD flags, int offsetRange);
    // Values of the shown rows (others keep theirs) and the flags of their check marks.
    void ReadRows(std::vector<int>& values, DWORD& flags, int offsetRange) const;
    // The label prefix in quick-menu mode ("" by default).
    virtual CString LabelPrefix() const { return CString(); }
    // Parent of new items: the settings heading in full mode, else the root.
    PropTree::CPropTreeItem* ItemParent() const;
    void PostDeletion(PropTree::CPropTreeItem* item);

    CHarrierSetConfiguration* m_owner;
    PropTree::CPropTree* m_tree;
    std::vector<CParamRow> m_rows;
    const char* m_headingKey;
    const char* m_headingHelp;
    bool m_comboHeading;
    bool m_built = false;
    PropTree::CPropTreeItem* m_heading = nullptr;
    PropTree::CPropTreeItem* m_settings = nullptr;  // "SETTINGS" below the channel heading
    std::vector<PropTree::CPropTreeItem*> m_items;

private:
    PropTree::CPropTreeItem* CreateItem(size_t row, int minimum, int maximum);
    static void RangeOfOffset(int offsetRange, int& minimum, int& maximum);
};

class CSetParamsTree : public CParamTree {
public:
    CSetParamsTree(CHarrierSetConfiguration* owner, PropTree::CPropTree* tree);
    void Update(const Harrier::CSetParams& minimum, const Harrier::CSetParams& maximum,
                const Harrier::CSetParams& value);
    // 1 with the record filled, 0 when the tree was never built.
    int GetSetParams(Harrier::CSetParams& params) const;
    void RemoveAll();

private:
    PropTree::CPropTreeItem* m_name = nullptr;  // full mode: the set name
};

class CAETree : public CParamTree {
public:
    CAETree(CHarrierSetConfiguration* owner, PropTree::CPropTree* tree);
    void Update(const Harrier::CAE& minimum, const Harrier::CAE& maximum, const Harrier::CAE& value);
    int GetAE(Harrier::CAE& channel) const;
    BYTE GetID() const { return m_id; }

private:
    BYTE m_id = 255;
};

class CVoltageTree : public CParamTree {
public:
    CVoltageTree(CHarrierSetConfiguration* owner, PropTree::CPropTree* tree);
    void Update(const Harrier::CVoltage& minimum, const Harrier::CVoltage& maximum, const Harrier::CVoltage& value);
    int GetVoltage(Harrier::CVoltage& channel) const;
    BYTE GetID() const { return m_id; }

protected:
    CString LabelPrefix() const override;

private:
    BYTE m_id = 255;
};
