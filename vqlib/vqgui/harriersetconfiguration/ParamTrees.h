// The parameter sub-trees of a Harrier set configuration: CSetParamsTree (set parameters),
// CAETree (the AE channel with its crash parameters) and CVoltageTree (the voltage channel). Each
// turns one record into property-tree items bounded by the minimum and maximum records and reads
// the edited values and quick-menu check marks back. In full mode every parameter shows under a
// heading of its channel; in quick-menu mode only the parameters whose quick-menu flag is set,
// at the top level. One table of rows describes each tree; CParamTree does the work for all of
// them (also for the Profibus channels and the envelope nodes). A channel tree (CChannelTree)
// also owns the tree of its channel's supervision strategies (CSignalSourceTree); in full mode
// its heading is the channel's "ADD" combo box.
// Thread: the user-interface thread of the tree. Owner: CHarrierSetConfiguration (members);
// the items belong to the property tree, whose deletions are posted (WM_PROPTREE_DELETEITEM).
#pragma once

#include "vqlib/vqgui/PropTree.h"
#include "vqlib/vqprt/harrier/AE.h"
#include "vqlib/vqprt/harrier/SetParams.h"
#include "vqlib/vqprt/harrier/Voltage.h"

#include <limits>
#include <memory>
#include <vector>

class CHarrierSetConfiguration;
class CSignalSourceTree;

namespace PropTree {
class CPropTreeItemComboBox;
}

// One parameter item of a sub-tree.
struct CParamRow {
    enum Kind { eCombo, eSpin, eSpin16, eSpinDouble };
    const char* label;  // text key
    Kind kind;
    std::vector<const char*> entries;  // combo entries
    bool entriesAreKeys;               // entries looked up with GetText
    const char* unit;                  // spin unit
    DWORD flag;                        // quick-menu bit
    const char* help;                  // help topic ID
    bool offset;                       // range follows the channel's offset range
    double step = 1;                   // spin step
    const char* zeroKey = nullptr;     // spin: text key shown for 0
    bool limitEntries = false;         // combo: FALSE, then "LIMIT n" for n = 1 up to the maximum
};

class CParamTree {
public:
    // A value that leaves its row as it is (neither created, removed nor set).
    static constexpr double kUnchanged = std::numeric_limits<double>::quiet_NaN();

    CParamTree(const CParamTree&) = delete;
    CParamTree& operator=(const CParamTree&) = delete;
    virtual ~CParamTree() = default;

    // Posts the deletion of every item (the heading with its children when there is one).
    virtual void RemoveItems();
    bool IsBuilt() const { return m_built; }
    // The heading (null in quick-menu mode).
    PropTree::CPropTreeItem* GetHeading() const { return m_heading; }
    // The item of row `row`; null when not shown.
    PropTree::CPropTreeItem* GetItem(size_t row) const { return row < m_items.size() ? m_items[row] : nullptr; }
    const std::vector<CParamRow>& Rows() const { return m_rows; }

protected:
    enum HeadingKind { eNoHeading, ePlainHeading, eChannelHeading, eOwnHeading };

    CParamTree(CHarrierSetConfiguration* owner, PropTree::CPropTree* tree, std::vector<CParamRow> rows,
               const char* headingKey, const char* headingHelp, HeadingKind headingKind);

    bool QuickMenuMode() const;
    // Full mode: creates the heading when missing (and "SETTINGS" below a channel heading).
    void EnsureHeading();
    // Creates, removes and fills the items; values per row (kUnchanged: leave the row), the
    // flags of the record, the channel's offset range (-1 none); `hideAll` removes every row.
    void UpdateRows(const std::vector<double>& minimum, const std::vector<double>& maximum,
                    const std::vector<double>& value, DWORD flags, int offsetRange, bool hideAll = false);
    // Values of the shown rows (others keep theirs) and the flags of their check marks.
    void ReadRows(std::vector<double>& values, DWORD& flags, int offsetRange) const;
    // The label prefix of the items ("" by default).
    virtual CString LabelPrefix() const { return CString(); }
    // The heading's label (the text of the heading key by default).
    virtual CString HeadingLabel() const;
    // eOwnHeading: the derived class makes its heading (inserted, labelled).
    virtual PropTree::CPropTreeItem* MakeHeading() { return nullptr; }
    // Parent of new items: the settings heading or the heading in full mode, else the root.
    PropTree::CPropTreeItem* ItemParent() const;
    void PostDeletion(PropTree::CPropTreeItem* item);
    // A combo-box item with the tree's font and list window, inserted under `parent`.
    PropTree::CPropTreeItemComboBox* NewComboBox(int code, PropTree::CPropTreeItem* parent, const CString& label,
                                                 const char* firstEntry, DWORD_PTR firstData);

    CHarrierSetConfiguration* m_owner;
    PropTree::CPropTree* m_tree;
    std::vector<CParamRow> m_rows;
    const char* m_headingKey;
    const char* m_headingHelp;
    HeadingKind m_headingKind;
    bool m_built = false;
    PropTree::CPropTreeItem* m_heading = nullptr;
    PropTree::CPropTreeItem* m_settings = nullptr;  // "SETTINGS" below the channel heading
    std::vector<PropTree::CPropTreeItem*> m_items;

private:
    PropTree::CPropTreeItem* CreateItem(size_t row, double minimum, double maximum);
    static void RangeOfOffset(int offsetRange, double& minimum, double& maximum);
};

// A channel of the set (AE, voltage, Profibus): parameters and the supervision strategies.
class CChannelTree : public CParamTree {
public:
    ~CChannelTree() override;
    void RemoveItems() override;
    BYTE GetID() const { return m_id; }
    // The tree of the channel's strategies (null before the first update and after a removal).
    CSignalSourceTree* GetSignalSourceTree() const { return m_signalSourceTree.get(); }
    PropTree::CPropTreeItemComboBox* GetAddComboBox() const;

protected:
    CChannelTree(CHarrierSetConfiguration* owner, PropTree::CPropTree* tree, std::vector<CParamRow> rows,
                 const char* headingKey, const char* headingHelp);
    // The label prefix of the strategy nodes in quick-menu mode.
    virtual CString ChannelText() const = 0;
    // Creates the signal-source tree once and shows the channel's strategies.
    void UpdateStrategies(const Harrier::CSignalSource& value);
    // Takes the strategy items into `channel`'s signal-source part; 0 when there is no tree.
    int ReadStrategies(Harrier::CSignalSource& channel) const;

    BYTE m_id = 255;
    std::unique_ptr<CSignalSourceTree> m_signalSourceTree;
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

class CAETree : public CChannelTree {
public:
    CAETree(CHarrierSetConfiguration* owner, PropTree::CPropTree* tree);
    void Update(const Harrier::CAE& minimum, const Harrier::CAE& maximum, const Harrier::CAE& value);
    int GetAE(Harrier::CAE& channel) const;

protected:
    CString ChannelText() const override;
};

class CVoltageTree : public CChannelTree {
public:
    CVoltageTree(CHarrierSetConfiguration* owner, PropTree::CPropTree* tree);
    void Update(const Harrier::CVoltage& minimum, const Harrier::CVoltage& maximum, const Harrier::CVoltage& value);
    int GetVoltage(Harrier::CVoltage& channel) const;

protected:
    CString LabelPrefix() const override;
    CString ChannelText() const override;
};
