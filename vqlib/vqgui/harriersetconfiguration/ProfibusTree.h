// CProfibusTree: one Profibus channel of a Harrier set in the set configuration's tree: in full
// mode under the heading "PROFIBUS n" (the channel's "ADD" combo box), in quick-menu mode the
// flagged parameters with the prefix "PROFIBUS n ". The signal source is chosen among the
// sources the module allows that no other Profibus channel of the set uses (8 is off and never
// blocks); a channel switched off shows no other parameter.
// Thread: the user-interface thread of the tree. Owner: CHarrierSetConfiguration (one per
// Profibus channel of the maximum set values); the items belong to the property tree.
#pragma once

#include "vqlib/vqgui/harriersetconfiguration/ParamTrees.h"
#include "vqlib/vqgui/proptree/PropTreeItemComboBox.h"
#include "vqlib/vqprt/harrier/Profibus.h"

#include <vector>

class CProfibusTree : public CChannelTree, public PropTree::CIFPropTreeItemComboBoxEvents {
public:
    static constexpr BYTE kSourceOff = 8;

    CProfibusTree(CHarrierSetConfiguration* owner, PropTree::CPropTree* tree);
    void Update(const Harrier::CProfibus& minimum, const Harrier::CProfibus& maximum, const Harrier::CProfibus& value);
    // 1 with the channel filled; 0 ("tree incomplete") when never built or another channel.
    int GetProfibus(Harrier::CProfibus& channel) const;
    // Fills `list` with the free sources and selects `current`.
    void AddSignalSourceStrings(BYTE current, CComboBox* list);
    void RemoveItems() override;

    PropTree::CPropTreeItemComboBox* GetSignalSourceItem() const { return m_pSignalSource; }
    const std::vector<BYTE>& GetAllowedSources() const { return m_Allowed; }

    void OnAddStringsComboBox(int nIdentifier, CComboBox* pList) override;
    void OnCommitted(int nIdentifier, LONGLONG lData) override;

protected:
    CString LabelPrefix() const override;
    CString HeadingLabel() const override;
    CString ChannelText() const override;

private:
    std::vector<BYTE> m_Allowed;
    PropTree::CPropTreeItemComboBox* m_pSignalSource = nullptr;
};
