/*
 * Builds, refreshes and removes the tree items of single strategies: limits, envelopes and
 * supervisions kept raw. In full mode a node hangs its parameters under a combo box whose
 * identifier carries the strategy's type and ID, so that the listener knows which strategy a
 * choice concerns; in quick-menu mode there is no such box and the labels carry the context. Nodes
 * hold plain pointers to items that the property tree owns. RemoveNode must therefore run before a
 * node is dropped if its items are to disappear, and it clears the pointers because the deletion
 * is usually only posted.
 */
#include "vqlib/vqgui/harriersetconfiguration/StrategyNodes.h"

#include "vqdll/journal/LogMacros.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqlib/vqgui/PropTreeItemStatic.h"
#include "vqlib/vqgui/harriersetconfiguration/HarrierSetConfiguration.h"
#include "vqlib/vqgui/proptree/PropTreeItemComboBox.h"
#include "vqlib/vqgui/proptree/PropTreeItemSpinEdit.h"

#include <cmath>

using PropTree::CPropTreeItem;
using PropTree::CPropTreeItemComboBox;
using CSpinItem = PropTree::CPropTreeItemSpinEdit<unsigned char>;

// --- Helpers -----------------------------------------------------------------------------------------

void PostItemDeletion(PropTree::CPropTree& tree, CPropTreeItem* item)
{
    if (item == nullptr)
        return;
    // Posted and not done at once, because the removal can start inside an event of the very combo
    // box being removed, as when a strategy is replaced in CSignalSourceTree::OnCommitted; the box
    // must survive until that call returns.
    if (tree.GetSafeHwnd() != nullptr && ::IsWindow(tree.GetSafeHwnd()))
        ::PostMessage(tree.GetSafeHwnd(), WM_PROPTREE_DELETEITEM, reinterpret_cast<WPARAM>(item), 0);
    else
        tree.Delete(item);  // no window: nothing can be delivered, the item goes at once
}

// The tree owns the returned item, so the caller must not delete it. The code comes back as the
// identifier in the combo box events, and the first entry's data tells the listener what choosing
// that entry means.
CPropTreeItemComboBox* NewStrategyComboBox(PropTree::CPropTree& tree, int code, CPropTreeItem* parent,
                                           const CString& label, const char* firstEntry, DWORD_PTR firstData)
{
    auto* combo = new CPropTreeItemComboBox(code, TRUE);
    tree.InsertItem(combo, parent);
    combo->SetLabelText(label);
    combo->CreateComboBox();
    const int entry = combo->AddString(firstEntry);
    // AddString returns a negative value on failure, and then there is no entry to attach the data
    // to.
    if (entry >= 0)
        combo->CComboBox::SetItemData(entry, firstData);
    return combo;
}

namespace {

void DetachAndPost(PropTree::CPropTree& tree, CPropTreeItemComboBox* combo)
{
    if (combo == nullptr)
        return;
    // Until the posted message is handled the box still exists, while its listener may be freed;
    // clearing the target first prevents a call into a dead object.
    combo->m_pEvents = nullptr;
    PostItemDeletion(tree, combo);
}

}  // namespace

// --- CLimitNode --------------------------------------------------------------------------------------

CLimitNode::CLimitNode(const Harrier::CLimit& limit, CHarrierSetConfiguration* owner, PropTree::CPropTree* tree,
                       CPropTreeItem* parent, const CString& channelText)
    : m_owner(owner), m_ID(limit.GetID()), m_pTree(tree)
{
    CString help;
    // The help numbers come in two runs: IDs 0 to 3 give D_011 to D_014, and ID 4 continues with
    // D_042.
    help.Format("D_%03d", m_ID < 4 ? 11 + m_ID : 38 + m_ID);
    const bool quickMenu = owner->IsQuickMenuMode();
    if (quickMenu) {
        // Without a combo box above it, the threshold has to name channel and limit itself, so
        // this text becomes its whole label.
        if (channelText.IsEmpty())
            m_Label.Format("%s %d ", GetText("LIMIT").GetString(), m_ID + 1);
        else
            m_Label.Format("%s %s %d ", channelText.GetString(), GetText("LIMIT").GetString(), m_ID + 1);
    } else {
        m_Label.Format("%s %d", GetText("LIMIT").GetString(), m_ID + 1);
        m_pComboBox =
            NewStrategyComboBox(*tree, kLimitNodeCode + m_ID, parent, m_Label, GetText("CHANGE"), kChangeEntry);
        m_pComboBox->SetHelpText(help);
        m_pComboBox->Expand(TRUE);
    }
    // In quick-menu mode a limit whose lowest flag bit is clear gets no item at all; the node then
    // only stands for the ID.
    if (!quickMenu || (limit.GetQuickMenuFlags() & 0x01) != 0) {
        Harrier::CLimit minimum;
        Harrier::CLimit maximum;
        Harrier::CLimit start;
        // The item needs minimum, maximum and start value, so the limit must be known in all three
        // sets; if one lacks it, the node stays without a threshold.
        if (owner->m_MinSetValues.FindLimit(m_ID, minimum) != 0 &&
            owner->m_MaxSetValues.FindLimit(m_ID, maximum) != 0 &&
            owner->m_DefaultSetValues.FindLimit(m_ID, start) != 0) {
            m_pThreshold =
                new CSpinItem(minimum.GetLimit(), maximum.GetLimit(), start.GetLimit(), 1, "%", TRUE, FALSE, nullptr);
            // In quick-menu mode m_pComboBox is null here, so the threshold has no parent item.
            tree->InsertItem(m_pThreshold, m_pComboBox);
            m_pThreshold->SetLabelText(quickMenu ? m_Label : GetText("THRESHOLD"));
            m_pThreshold->SetCheckBox(TRUE);
            m_pThreshold->Check((limit.GetQuickMenuFlags() & 0x01) != 0 ? TRUE : FALSE);
            m_pThreshold->SetHelpText(help);
        } else {
            LOG_ASSERT(owner->Log(), false, "ranges not set");
        }
    }
}

void CLimitNode::UpdateNode(const Harrier::CLimit& limit)
{
    LOG_ASSERT(m_owner->Log(), limit.GetID() == m_ID, "invalid ID");
    // There may be no threshold, either by the quick-menu flag or for want of ranges; then there
    // is nothing to refresh.
    if (m_pThreshold == nullptr)
        return;
    m_pThreshold->SetItemValue(limit.GetLimit());
    m_pThreshold->Check((limit.GetQuickMenuFlags() & 0x01) != 0 ? TRUE : FALSE);
}

void CLimitNode::RemoveNode()
{
    if (m_pTree == nullptr) {
        LOG_ASSERT(m_owner->Log(), m_pTree != nullptr, "impossible");
        return;
    }
    if (m_pComboBox != nullptr)
        DetachAndPost(*m_pTree, m_pComboBox);  // the threshold goes with it
    else
        PostItemDeletion(*m_pTree, m_pThreshold);
    // The items may be gone soon, so the pointers are cleared; a second call then finds null and
    // posts nothing.
    m_pComboBox = nullptr;
    m_pThreshold = nullptr;
}

// --- CEnvelopeNode -----------------------------------------------------------------------------------

namespace {

// The order must match ValuesOf below and the row constants such as eSync and eNodes that
// GetEnvelope uses as indexes.
std::vector<CParamRow> EnvelopeRows()
{
    return {{"SEGMENT_SYNCRONISATION",
             CParamRow::eCombo,
             {"SYNC_DISABLED", "SYNC_WITHOUT_ADAPTION", "SYNC_WITH_ADAPTION"},
             true,
             nullptr,
             0x0080,
             "D_049",
             false},
            {"ENV_NumberOfNodes",
             CParamRow::eCombo,
             {"Dummy", "100", "200", "400", "800", "1600"},
             false,
             nullptr,
             0x0001,
             "D_050",
             false},
            {"ENV_DM_UpperLimit", CParamRow::eSpinDouble, {}, false, "%", 0x0002, "D_051", false, 0.5, "OFF"},
            {"ENV_DM_LowerLimit", CParamRow::eSpinDouble, {}, false, "%", 0x0004, "D_052", false, 0.5, "OFF"},
            {"ENV_DM_HorizontalOffset", CParamRow::eSpinDouble, {}, false, "s", 0x0008, "D_053", false, 0.01},
            {"ENV_DM_ErrorReactionTime", CParamRow::eSpinDouble, {}, false, "s", 0x0010, "D_054", false, 0.01},
            {"ENV_DM_LearningPercentage", CParamRow::eSpin, {}, false, "%", 0x0020, "D_055", false, 1, "NO"},
            {"ENV_DM_LearnNextProcess", CParamRow::eSpin, {}, false, "", 0x0040, "D_056", false, 1, "NO"}};
}

std::vector<double> ValuesOf(const Harrier::CEnvelope& e, bool withSync)
{
    // The synchronisation may be absent, so it is read only after the test; kUnchanged fills its
    // place and keeps the other values at their indexes.
    const auto sync = e.GetSegmentSynchronisation();
    return {withSync && sync ? static_cast<double>(*sync) : CParamTree::kUnchanged,
            static_cast<double>(e.GetNumberOfNodes()),
            e.GetUpperLimit(),
            e.GetLowerLimit(),
            e.GetHorizontalOffset(),
            e.GetErrorResponseTime(),
            static_cast<double>(e.GetLearnAfterEachWorkpiece()),
            static_cast<double>(e.GetLearnNextWorkpiece())};
}

}  // namespace

CEnvelopeNode::CEnvelopeNode(CHarrierSetConfiguration* owner, BYTE id, PropTree::CPropTree* tree, CPropTreeItem* parent,
                             const CString& channelText)
    : CParamTree(owner, tree, EnvelopeRows(), "ENVELOPE", "D_048", eOwnHeading), m_parent(parent)
{
    // ID and label must be set before EnsureHeading, because MakeHeading builds the combo box from
    // both.
    m_ID = id;
    m_Label.Format("%s %d", GetText("ENVELOPE").GetString(), id + 1);
    if (owner->IsQuickMenuMode())
        m_Prefix.Format("%s %s: ", channelText.GetString(), m_Label.GetString());
    else
        EnsureHeading();
}

CPropTreeItem* CEnvelopeNode::MakeHeading()
{
    return NewStrategyComboBox(*m_tree, kEnvelopeNodeCode + m_ID, m_parent, m_Label, GetText("CHANGE"), kChangeEntry);
}

CPropTreeItemComboBox* CEnvelopeNode::GetComboBox() const
{
    // The cast holds because the heading is made by MakeHeading, which creates this type; in
    // quick-menu mode no heading is requested and the result is null.
    return static_cast<CPropTreeItemComboBox*>(m_heading);
}

void CEnvelopeNode::UpdateNode(const Harrier::CEnvelope& minimum, const Harrier::CEnvelope& maximum,
                               const Harrier::CEnvelope& value)
{
    LOG_ASSERT(m_owner->Log(), value.GetID() == m_ID, "invalid ID");
    m_ID = value.GetID();
    // The synchronisation counts only if minimum, maximum and value all have it; if one lacks it,
    // all three vectors carry kUnchanged in that place.
    const bool sync =
        minimum.GetSegmentSynchronisation() && maximum.GetSegmentSynchronisation() && value.GetSegmentSynchronisation();
    UpdateRows(ValuesOf(minimum, sync), ValuesOf(maximum, sync), ValuesOf(value, sync), value.GetQuickMenuFlags(), -1);
    if (QuickMenuMode() || m_heading == nullptr)
        return;
    // Created on the first update and reused later. The duration is for display only: GetEnvelope
    // does not read it back.
    if (m_pDuration == nullptr) {
        m_pDuration = new PropTree::CPropTreeItemStatic(21);
        m_tree->InsertItem(m_pDuration, m_heading);
        CString label;
        label.Format("%s%s", m_Prefix.GetString(), GetText("ENV_DM_Duration").GetString());
        m_pDuration->SetLabelText(label);
        m_pDuration->SetHelpText("D_057");
    }
    CString text;
    // The duration is held in hundredths of a second: 250 is shown as 2.50 s.
    text.Format("%0.2f s", value.GetEnvelopeDuration() * 0.01);
    m_pDuration->SetItemValue(reinterpret_cast<LPARAM>(text.GetString()));
}

int CEnvelopeNode::GetEnvelope(Harrier::CEnvelope& envelope) const
{
    if (envelope.GetID() != m_ID) {
        LOG_ASSERT(m_owner->Log(), envelope.GetID() == m_ID, "not consistent");
        return 0;
    }
    // Starts from the envelope's present values and flags, so that a row without an item writes
    // back what was there.
    std::vector<double> v = ValuesOf(envelope, true);
    DWORD flags = envelope.GetQuickMenuFlags();
    ReadRows(v, flags, -1);
    envelope.SetNumberOfNodes(static_cast<int>(v[eNodes]));
    envelope.SetUpperLimit(v[eUpper]);
    envelope.SetLowerLimit(v[eLower]);
    envelope.SetHorizontalOffset(v[eOffset]);
    envelope.SetErrorResponseTime(v[eReaction]);
    envelope.SetLearnAfterEachWorkpiece(static_cast<BYTE>(v[eLearning]));
    envelope.SetLearnNextWorkpiece(static_cast<BYTE>(v[eLearnNext]));
    // Without a row the first value may be kUnchanged, which is no valid setting, so the
    // envelope's synchronisation is then not touched.
    if (GetItem(eSync) != nullptr)
        envelope.SetSegmentSynchronisation(static_cast<int>(v[eSync]));
    envelope.SetQuickMenuFlags(static_cast<WORD>(flags));
    return 1;
}

void CEnvelopeNode::RemoveNode()
{
    // The listener is cut off before RemoveItems, while the heading can still be reached through
    // GetComboBox.
    if (auto* combo = GetComboBox())
        combo->m_pEvents = nullptr;
    CParamTree::RemoveItems();
    // The duration item hangs under the heading and goes with it; with the pointer cleared, a
    // later update creates a new one.
    m_pDuration = nullptr;
}

// --- CUnknownStrategyNode ------------------------------------------------------------------------------

CUnknownStrategyNode::CUnknownStrategyNode(CHarrierSetConfiguration* owner, PropTree::CPropTree* tree,
                                           CPropTreeItem* parent)
    : m_pTree(tree)
{
    // A raw supervision is identified by its type alone, so the ID is a fixed 0.
    m_ID = 0;
    if (!owner->IsQuickMenuMode())
        m_pComboBox =
            NewStrategyComboBox(*tree, kRawNodeCode, parent, GetText("UNKNOWN_STRATEGY"), "invalid", kChangeEntry);
}

void CUnknownStrategyNode::RemoveNode()
{
    // In quick-menu mode no combo box was made; DetachAndPost accepts the null pointer.
    DetachAndPost(*m_pTree, m_pComboBox);
    m_pComboBox = nullptr;
}
