// CSignalSourceTree: the supervision strategies of one channel of a Harrier set in the set
// configuration's tree: one CLimitNode per limit and at most one extended node (an envelope or a
// supervision kept raw). In full mode the channel's "ADD" combo box and the nodes' combo boxes
// report here: "ADD" appends a free strategy of the catalogue (taken from the default set
// values), a node's choice replaces or deletes its strategy. A strategy of the catalogue belongs
// to at most one channel of the set at a time (CHarrierSetConfiguration::CollectStrategies).
// Thread: the user-interface thread of the tree. Owner: the channel tree (CChannelTree); its
// destructor frees the nodes without touching the property tree, which owns the items.
#pragma once

#include "vqlib/vqgui/harriersetconfiguration/StrategyNodes.h"
#include "vqlib/vqgui/proptree/PropTreeItemComboBox.h"
#include "vqlib/vqprt/harrier/SignalSource.h"

#include <memory>
#include <vector>

class CSignalSourceTree final : public PropTree::CIFPropTreeItemComboBoxEvents {
public:
    // `parent`: the channel's heading (null in quick-menu mode); `channelText` prefixes labels
    // in quick-menu mode.
    CSignalSourceTree(CHarrierSetConfiguration* owner, PropTree::CPropTree* tree, PropTree::CPropTreeItem* parent,
                      const CString& channelText);
    ~CSignalSourceTree();
    CSignalSourceTree(const CSignalSourceTree&) = delete;
    CSignalSourceTree& operator=(const CSignalSourceTree&) = delete;

    // Brings the nodes in line with m_SignalSourceMessage.
    void UpdateTree();
    // Takes the nodes' values into m_SignalSourceMessage.
    void UpdateConfiguration();
    // Adds the catalogue's strategy (0x20 limit, 0x21 envelope; 255 nothing) of that ID.
    void Add(int type, BYTE id);
    // Removes the channel's strategy (0x20 limit, 0x21 envelope, 0xFE raw; 255 nothing).
    void Remove(int type, BYTE id);
    void RemoveExStrategy();
    // Posts the deletion of every node's items and frees the nodes.
    void RemoveItems();
    // Strikes the strategies this channel uses from `list`; 0 ("inconsitent!!!") when one is
    // missing there.
    int RemoveUsedStrategies(std::vector<CStrategy>& list, bool envelopesAllowed) const;
    // The node combo boxes report nowhere any more (their items are about to go).
    void DetachEvents();

    void OnAddStringsComboBox(int nIdentifier, CComboBox* pList) override;
    void OnCommitted(int nIdentifier, LONGLONG lData) override;

    size_t GetLimitNodeCount() const { return m_Limits.size(); }
    const CLimitNode* GetLimitNode(size_t index) const
    {
        return index < m_Limits.size() ? m_Limits[index].get() : nullptr;
    }
    // 0 none, 1 envelope node, -1 raw-supervision node.
    int GetExStrategyType() const { return m_pStrategy ? m_pStrategy->Type() : 0; }
    CExtendedStrategyNode* GetExStrategy() const { return m_pStrategy.get(); }

    Harrier::CSignalSource m_SignalSourceMessage;

private:
    void Attach(PropTree::CPropTreeItemComboBox* combo);

    CHarrierSetConfiguration* m_owner;
    PropTree::CPropTree* m_tree;
    PropTree::CPropTreeItem* m_parent;
    CString m_ChannelText;
    std::vector<std::unique_ptr<CLimitNode>> m_Limits;
    std::unique_ptr<CExtendedStrategyNode> m_pStrategy;
};
