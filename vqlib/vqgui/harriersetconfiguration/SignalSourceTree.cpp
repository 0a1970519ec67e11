/*
 * Keeps a channel's strategies in m_SignalSourceMessage and mirrors them as nodes in the property
 * tree. UpdateTree carries the message into the nodes, and UpdateConfiguration carries edited
 * values back. A choice in a combo box arrives in OnCommitted, which first saves the edits, then
 * changes the message through Remove and Add, each of which ends in UpdateTree when it changed
 * something. That order matters, because UpdateTree overwrites the nodes with what the message
 * holds. Identifiers and entry data are packed numbers made of a kind, a strategy type and an ID.
 */
#include "vqlib/vqgui/harriersetconfiguration/SignalSourceTree.h"

#include "vqdll/journal/LogMacros.h"
#include "vqlib/vqgui/harriersetconfiguration/HarrierSetConfiguration.h"
#include "vqlib/vqgui/proptree/PropTreeItemSpinEdit.h"

#include <algorithm>

namespace {

// Bits 16 to 23 tell which combo box reports: 0 the channel's "ADD" box, 1 a limit node, 2 the
// extended node. 0x012003 splits into kind 1, type 0x20 and ID 3.
constexpr int KindOf(int code)
{
    return (code >> 16) & 0xFF;
}

constexpr BYTE TypeOf(LONGLONG value)
{
    return static_cast<BYTE>((value >> 8) & 0xFF);
}

constexpr BYTE IdOf(LONGLONG value)
{
    return static_cast<BYTE>(value & 0xFF);
}

// Removes the first match; false means that the strategy was not in the list, which the caller
// treats as an inconsistency.
bool Strike(std::vector<CStrategy>& list, BYTE type, BYTE id)
{
    const auto found = std::find(list.begin(), list.end(), CStrategy{type, id});
    if (found == list.end())
        return false;
    list.erase(found);
    return true;
}

}  // namespace

CSignalSourceTree::CSignalSourceTree(CHarrierSetConfiguration* owner, PropTree::CPropTree* tree,
                                     PropTree::CPropTreeItem* parent, const CString& channelText)
    : m_owner(owner), m_tree(tree), m_parent(parent), m_ChannelText(channelText)
{
}

CSignalSourceTree::~CSignalSourceTree() = default;

void CSignalSourceTree::Attach(PropTree::CPropTreeItemComboBox* combo)
{
    // In quick-menu mode strategies cannot be added or exchanged, so no combo box gets an event
    // target.
    if (combo != nullptr && !m_owner->IsQuickMenuMode())
        combo->m_pEvents = this;
}

void CSignalSourceTree::DetachEvents()
{
    for (const auto& node : m_Limits) {
        if (node->GetComboBox() != nullptr)
            node->GetComboBox()->m_pEvents = nullptr;
    }
    if (m_pStrategy && m_pStrategy->GetComboBox() != nullptr)
        m_pStrategy->GetComboBox()->m_pEvents = nullptr;
}

// --- Showing the strategies -------------------------------------------------------------------------

void CSignalSourceTree::UpdateTree()
{
    const auto& limits = m_SignalSourceMessage.GetLimitArray();
    // Nodes are kept only if the message has the same IDs in the same order; then just their
    // values are refreshed. Nodes 0 and 2 against limits 0, 2 and 3 differ in size, so all are
    // rebuilt.
    bool same = m_Limits.size() == static_cast<size_t>(limits.GetSize());
    for (size_t i = 0; same && i < m_Limits.size(); ++i)
        same = m_Limits[i]->GetID() == limits[static_cast<INT_PTR>(i)].GetID();
    if (!same) {
        // The items must be removed before the nodes are freed, since destroying a node leaves its
        // items in the property tree.
        for (const auto& node : m_Limits)
            node->RemoveNode();
        m_Limits.clear();
        for (INT_PTR i = 0; i < limits.GetSize(); ++i) {
            m_Limits.push_back(std::make_unique<CLimitNode>(limits[i], m_owner, m_tree, m_parent, m_ChannelText));
            Attach(m_Limits.back()->GetComboBox());
        }
    }
    // After the step above, node i and limit i have the same ID, so the index serves for both.
    for (size_t i = 0; i < m_Limits.size(); ++i)
        m_Limits[i]->UpdateNode(limits[static_cast<INT_PTR>(i)]);

    switch (m_SignalSourceMessage.GetExtendedSupervisionType()) {
    case Harrier::CSignalSource::eUnknownExtendedSupervisionType: {
        const Harrier::CUnknownSupervision* raw = m_SignalSourceMessage.GetUnknownSupervision();
        LOG_ASSERT(m_owner->Log(), raw != nullptr, "Unknown not set");
        // The type test also protects the cast below: a node of type -1 is a CUnknownStrategyNode.
        if (!m_pStrategy || m_pStrategy->Type() != -1) {
            RemoveExStrategy();
            m_pStrategy = std::make_unique<CUnknownStrategyNode>(m_owner, m_tree, m_parent);
            Attach(m_pStrategy->GetComboBox());
        }
        // The node only carries the raw supervision, so that UpdateConfiguration can put it back
        // unaltered.
        if (raw != nullptr)
            static_cast<CUnknownStrategyNode*>(m_pStrategy.get())->m_Supervision = *raw;
        break;
    }
    case Harrier::CSignalSource::eNoExtendedSupervision:
        RemoveExStrategy();
        break;
    case Harrier::CSignalSource::eEnvelopeSupervision: {
        const Harrier::CEnvelope* envelope = m_SignalSourceMessage.GetEnvelope();
        if (envelope == nullptr) {
            LOG_ASSERT(m_owner->Log(), envelope != nullptr, "Envelope not set");
            break;
        }
        // An envelope with another ID needs a new node, because the ID is part of the node's label
        // and of its combo box identifier.
        if (!m_pStrategy || m_pStrategy->Type() != 1 || m_pStrategy->GetID() != envelope->GetID()) {
            RemoveExStrategy();
            m_pStrategy = std::make_unique<CEnvelopeNode>(m_owner, envelope->GetID(), m_tree, m_parent, m_ChannelText);
            Attach(m_pStrategy->GetComboBox());
        }
        Harrier::CEnvelope minimum;
        Harrier::CEnvelope maximum;
        // The ranges come from the owner's minimum and maximum sets, and both must know this
        // envelope; otherwise the node is left without new values.
        if (m_owner->m_MinSetValues.FindEnvelope(envelope->GetID(), minimum) != 0 &&
            m_owner->m_MaxSetValues.FindEnvelope(envelope->GetID(), maximum) != 0)
            static_cast<CEnvelopeNode*>(m_pStrategy.get())->UpdateNode(minimum, maximum, *envelope);
        else
            LOG_ASSERT(m_owner->Log(), false, "not consistent");
        break;
    }
    default:
        LOG_ASSERT(m_owner->Log(), false, "not implemented");
        break;
    }
}

void CSignalSourceTree::UpdateConfiguration()
{
    auto& limits = m_SignalSourceMessage.GetLimitArray();
    for (const auto& node : m_Limits) {
        // Matched by ID and not by position, so a limit missing from the message is logged and
        // skipped without shifting the others.
        INT_PTR found = -1;
        for (INT_PTR i = 0; i < limits.GetSize() && found < 0; ++i) {
            if (limits[i].GetID() == node->GetID())
                found = i;
        }
        if (found < 0) {
            LOG_ASSERT(m_owner->Log(), found >= 0, "not consistent");
            continue;
        }
        // Without a threshold item, as for a limit not flagged in quick-menu mode, the limit keeps
        // its value and flags.
        if (const auto* spin = node->GetThreshold()) {
            Harrier::CLimit& limit = limits[found];
            limit.SetLimit(spin->m_Value);
            const BYTE flags = limit.GetQuickMenuFlags();
            // Only the lowest bit follows the check box: flags 0x05 become 0x04 when it is
            // unchecked.
            limit.SetQuickMenuFlags(static_cast<BYTE>(spin->IsChecked() ? (flags | 0x01) : (flags & ~0x01)));
        }
    }
    if (!m_pStrategy)
        return;
    if (m_pStrategy->Type() == -1) {
        Harrier::CUnknownSupervision* raw = m_SignalSourceMessage.GetUnknownSupervision();
        if (raw != nullptr)
            *raw = static_cast<CUnknownStrategyNode*>(m_pStrategy.get())->m_Supervision;
        else
            LOG_ASSERT(m_owner->Log(), raw != nullptr, "not consistent");
    } else {
        // A node that is not raw is an envelope node, so the cast below holds.
        Harrier::CEnvelope* envelope = m_SignalSourceMessage.GetEnvelope();
        if (envelope == nullptr)
            LOG_ASSERT(m_owner->Log(), envelope != nullptr, "not consistent");
        else if (static_cast<CEnvelopeNode*>(m_pStrategy.get())->GetEnvelope(*envelope) == 0)
            LOG_ASSERT(m_owner->Log(), false, "GetEnvelope failed");
    }
}

// --- Changing the strategies ------------------------------------------------------------------------

void CSignalSourceTree::Add(int type, BYTE id)
{
    switch (type) {
    case kLimitStrategy: {
        Harrier::CLimit limit;
        // An ID unknown to the default set leaves both the message and the tree as they are.
        if (m_owner->m_DefaultSetValues.FindLimit(id, limit) == 0)
            return;
        m_SignalSourceMessage.GetLimitArray().Add(limit);
        UpdateTree();
        break;
    }
    case kEnvelopeStrategy: {
        Harrier::CEnvelope envelope;
        if (m_owner->m_DefaultSetValues.FindEnvelope(id, envelope) == 0)
            return;
        *m_SignalSourceMessage.CreateEnvelope() = envelope;
        UpdateTree();
        break;
    }
    case kNoStrategy:
        break;
    default:
        LOG_ASSERT(m_owner->Log(), false, "not implemented");
        break;
    }
}

void CSignalSourceTree::Remove(int type, BYTE id)
{
    switch (type) {
    case kLimitStrategy: {
        auto& limits = m_SignalSourceMessage.GetLimitArray();
        for (INT_PTR i = 0; i < limits.GetSize(); ++i) {
            if (limits[i].GetID() == id) {
                limits.RemoveAt(i);
                // Stops at once, because RemoveAt has moved the later elements and changed the
                // size.
                break;
            }
        }
        UpdateTree();
        break;
    }
    case kEnvelopeStrategy:
        if (m_pStrategy && m_pStrategy->Type() == 1) {
            // The ID is taken from the node, as a channel has one envelope at most. The owner is
            // told first, since UpdateTree frees the node afterwards.
            m_owner->OnDeleteEnvelope(m_owner->CurrentSet().GetSet(), m_pStrategy->GetID());
            m_SignalSourceMessage.DestroyEnvelope();
            UpdateTree();
        }
        break;
    case kRawStrategy:
        if (m_pStrategy && m_pStrategy->Type() == -1) {
            if (m_SignalSourceMessage.GetUnknownSupervision() != nullptr)
                m_SignalSourceMessage.DeleteExtendedSupervison();
            else
                LOG_ASSERT(m_owner->Log(), false, "Unavailable!");
            UpdateTree();
        }
        break;
    case kNoStrategy:
        break;
    default:
        LOG_ASSERT(m_owner->Log(), false, "not implemented");
        break;
    }
}

void CSignalSourceTree::RemoveExStrategy()
{
    // The node posts the deletion of its items before it is freed; a call without a node does
    // nothing, so callers need not check.
    if (m_pStrategy)
        m_pStrategy->RemoveNode();
    m_pStrategy.reset();
}

void CSignalSourceTree::RemoveItems()
{
    for (const auto& node : m_Limits)
        node->RemoveNode();
    m_Limits.clear();
    RemoveExStrategy();
}

// Stops at the first strategy missing from the list, so on a result of 0 the list may already be
// partly struck.
int CSignalSourceTree::RemoveUsedStrategies(std::vector<CStrategy>& list, bool envelopesAllowed) const
{
    for (const auto& node : m_Limits) {
        if (!Strike(list, kLimitStrategy, node->GetID())) {
            LOG_ASSERT(m_owner->Log(), false, "inconsitent!!!");
            return 0;
        }
    }
    // With envelopes not allowed, the list is not expected to contain any, so the channel's own
    // envelope is not looked for.
    if (envelopesAllowed && m_pStrategy && m_pStrategy->Type() == 1 &&
        !Strike(list, kEnvelopeStrategy, m_pStrategy->GetID())) {
        LOG_ASSERT(m_owner->Log(), false, "inconsitent!!!");
        return 0;
    }
    return 1;
}

// --- Combo-box events ---------------------------------------------------------------------------------

void CSignalSourceTree::OnAddStringsComboBox(int nIdentifier, CComboBox* pList)
{
    switch (KindOf(nIdentifier)) {
    case 0:
    case 1:
        // A channel holds only one extended supervision, so a new limit box or an existing limit
        // node may offer envelopes only while there is none.
        m_owner->CollectStrategies(nIdentifier, pList,
                                   m_SignalSourceMessage.GetExtendedSupervisionType() ==
                                       Harrier::CSignalSource::eNoExtendedSupervision);
        break;
    case 2:
        // The extended node's own choice would replace that supervision, so envelopes may be
        // offered here in any case.
        m_owner->CollectStrategies(nIdentifier, pList, true);
        break;
    default:
        LOG_ASSERT(m_owner->Log(), false, "impossible");
        break;
    }
}

void CSignalSourceTree::OnCommitted(int nIdentifier, LONGLONG lData)
{
    // Saves what was typed into the nodes first; the UpdateTree calls below would otherwise reset
    // it to the old message values.
    UpdateConfiguration();
    switch (KindOf(nIdentifier)) {
    case 1:
    case 2:
        if (lData >= 0 && lData < 0x10000) {
            // Data below 0x10000 names a replacement: 0x2102 is envelope ID 2. The old strategy
            // goes first, which frees the single extended place before a new envelope is created.
            Remove(TypeOf(nIdentifier), IdOf(nIdentifier));
            Add(TypeOf(lData), IdOf(lData));
        } else if (lData >= 0xFE0000 && lData <= 0xFEFFFF) {
            // Data with 0xFE in bits 16 to 23 asks for deletion only: 0xFE2003 removes the limit
            // with ID 3.
            Remove(TypeOf(lData), IdOf(lData));
        } else if (lData < 0xFF0000 || lData > 0xFFFFFF) {
            // Data from 0xFF0000 to 0xFFFFFF does not get here and changes nothing; the rest is
            // logged.
            LOG_ASSERT(m_owner->Log(), false, "impossible");
        }
        break;
    case 0:
        // The "ADD" box has no strategy of its own to remove; data of type 255 adds nothing.
        Add(TypeOf(lData), IdOf(lData));
        break;
    default:
        LOG_ASSERT(m_owner->Log(), false, "impossible");
        break;
    }
}
