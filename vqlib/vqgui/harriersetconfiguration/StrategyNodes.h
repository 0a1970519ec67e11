// The item groups of a channel's supervision strategies in a Harrier set configuration:
// CLimitNode (one limit: in full mode a combo box "LIMIT n" with the threshold below it),
// CEnvelopeNode (the envelope: a combo box "ENVELOPE n" with the envelope parameters below it)
// and CUnknownStrategyNode (a supervision this system does not interpret, kept as the module sent
// it). The combo boxes carry a code (kind, strategy type, ID) and offer "CHANGE", "DELETE" and the
// free strategies of the catalogue; their choices go to the channel's CSignalSourceTree.
//
//   code of a strategy combo box: bits 16-23 kind (0 adding, 1 limit node, 2 extended node),
//   bits 8-15 strategy type (0x20 limit, 0x21 envelope, 0xFE raw), bits 0-7 the ID.
//
// Thread: the user-interface thread of the tree. Owner: the channel's CSignalSourceTree; the
// items belong to the property tree (deletions posted, never done in a destructor).
#pragma once

#include "vqlib/vqgui/PropTree.h"
#include "vqlib/vqgui/harriersetconfiguration/ParamTrees.h"
#include "vqlib/vqprt/harrier/Envelope.h"
#include "vqlib/vqprt/harrier/Limit.h"
#include "vqlib/vqprt/harrier/UnknownSupervision.h"

class CHarrierSetConfiguration;

namespace PropTree {
class CPropTreeItemComboBox;
template <class T>
class CPropTreeItemSpinEdit;
class CPropTreeItemStatic;
}  // namespace PropTree

// Strategy types, combo-box codes and the item data of the fixed entries.
inline constexpr BYTE kLimitStrategy = 0x20;
inline constexpr BYTE kEnvelopeStrategy = 0x21;
inline constexpr BYTE kRawStrategy = 0xFE;
inline constexpr BYTE kNoStrategy = 0xFF;
inline constexpr int kLimitNodeCode = 0x012000;
inline constexpr int kEnvelopeNodeCode = 0x022100;
inline constexpr int kRawNodeCode = 0x02FE00;
inline constexpr DWORD_PTR kAddEntry = 0xFFFF;
inline constexpr DWORD_PTR kChangeEntry = 0xFFFFFF;
inline constexpr DWORD_PTR kDeleteEntry = 0xFE0000;

// Posts the deletion of an item to its tree (at once when the tree has no window).
void PostItemDeletion(PropTree::CPropTree& tree, PropTree::CPropTreeItem* item);
// A combo-box item with its list window and one first entry, inserted under `parent`.
PropTree::CPropTreeItemComboBox* NewStrategyComboBox(PropTree::CPropTree& tree, int code,
                                                     PropTree::CPropTreeItem* parent, const CString& label,
                                                     const char* firstEntry, DWORD_PTR firstData);

// An element of a strategy list: type (0x20 limit, 0x21 envelope) and ID; 255 both when new.
struct CStrategy {
    BYTE m_Type = 255;
    BYTE m_ID = 255;
    bool operator==(const CStrategy&) const = default;
};

class CLimitNode {
public:
    CLimitNode(const Harrier::CLimit& limit, CHarrierSetConfiguration* owner, PropTree::CPropTree* tree,
               PropTree::CPropTreeItem* parent, const CString& channelText);
    CLimitNode(const CLimitNode&) = delete;
    CLimitNode& operator=(const CLimitNode&) = delete;

    void UpdateNode(const Harrier::CLimit& limit);
    // Posts the deletion of the node's items and forgets them.
    void RemoveNode();
    BYTE GetID() const { return m_ID; }
    PropTree::CPropTreeItemComboBox* GetComboBox() const { return m_pComboBox; }
    PropTree::CPropTreeItemSpinEdit<unsigned char>* GetThreshold() const { return m_pThreshold; }
    const CString& GetLabel() const { return m_Label; }

private:
    CHarrierSetConfiguration* m_owner;
    BYTE m_ID = 255;
    CString m_Label;
    PropTree::CPropTree* m_pTree;
    PropTree::CPropTreeItemComboBox* m_pComboBox = nullptr;
    PropTree::CPropTreeItemSpinEdit<unsigned char>* m_pThreshold = nullptr;
};

// The node of a channel's extended supervision (envelope or raw).
class CExtendedStrategyNode {
public:
    virtual ~CExtendedStrategyNode() = default;
    virtual int Type() const = 0;  // 1 envelope, -1 raw
    virtual PropTree::CPropTreeItemComboBox* GetComboBox() const = 0;
    // Posts the deletion of the node's items and forgets them.
    virtual void RemoveNode() = 0;
    BYTE GetID() const { return m_ID; }

protected:
    BYTE m_ID = 0;
};

class CEnvelopeNode : public CExtendedStrategyNode, public CParamTree {
public:
    // Row indexes of the envelope parameters.
    enum Row { eSync, eNodes, eUpper, eLower, eOffset, eReaction, eLearning, eLearnNext };

    CEnvelopeNode(CHarrierSetConfiguration* owner, BYTE id, PropTree::CPropTree* tree, PropTree::CPropTreeItem* parent,
                  const CString& channelText);
    int Type() const override { return 1; }
    PropTree::CPropTreeItemComboBox* GetComboBox() const override;
    void RemoveNode() override;
    void UpdateNode(const Harrier::CEnvelope& minimum, const Harrier::CEnvelope& maximum,
                    const Harrier::CEnvelope& value);
    // 1 with the items read into `envelope`; 0 ("not consistent") when the IDs differ.
    int GetEnvelope(Harrier::CEnvelope& envelope) const;
    PropTree::CPropTreeItemStatic* GetDurationItem() const { return m_pDuration; }

protected:
    CString LabelPrefix() const override { return m_Prefix; }
    CString HeadingLabel() const override { return m_Label; }
    PropTree::CPropTreeItem* MakeHeading() override;

private:
    PropTree::CPropTreeItem* m_parent;
    CString m_Label;
    CString m_Prefix;
    PropTree::CPropTreeItemStatic* m_pDuration = nullptr;  // full mode only
};

class CUnknownStrategyNode : public CExtendedStrategyNode {
public:
    CUnknownStrategyNode(CHarrierSetConfiguration* owner, PropTree::CPropTree* tree, PropTree::CPropTreeItem* parent);
    int Type() const override { return -1; }
    PropTree::CPropTreeItemComboBox* GetComboBox() const override { return m_pComboBox; }
    void RemoveNode() override;
    // The supervision as the module sent it.
    Harrier::CUnknownSupervision m_Supervision;

private:
    PropTree::CPropTree* m_pTree;
    PropTree::CPropTreeItemComboBox* m_pComboBox = nullptr;
};
