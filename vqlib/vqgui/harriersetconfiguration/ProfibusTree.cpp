/*
 * Shows one channel's values as tree items and reads them back. Update creates or refreshes the
 * signal source item itself and hands the remaining parameters to the base class rows as vectors
 * of doubles. GetProfibus goes the opposite way and needs an earlier Update for the same channel
 * ID. The signal source is kept apart from the rows because its choices depend on what the other
 * channels use, so its list is refilled on each update and whenever the combo box asks for its
 * strings.
 */
#include "vqlib/vqgui/harriersetconfiguration/ProfibusTree.h"

#include "vqdll/journal/LogMacros.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqlib/vqgui/harriersetconfiguration/HarrierSetConfiguration.h"
#include "vqlib/vqgui/harriersetconfiguration/SignalSourceTree.h"

namespace {

// Indexes into the vectors of ProfibusRows and ValuesOf; all three must keep the same order, or
// GetProfibus writes a value into the wrong parameter.
enum Row { eSignalType, eFilterType, eTimeConstant, eAttenuation, eOffset, eAutoOffset, eEmergencyStop };
// Quick-menu bit of the signal source, which has no entry in ProfibusRows; no row may use the same
// bit.
constexpr DWORD kSignalSourceFlag = 0x0004;

std::vector<CParamRow> ProfibusRows()
{
    return {{"PROFIBUS_SIGNALTYPE",
             CParamRow::eCombo,
             {"UNDEFINED", "TORQUE", "REAL_POWER", "ACTUAL_CURRENT"},
             true,
             nullptr,
             0x0008,
             "D_036",
             false},
            {"FILTER_TYPE", CParamRow::eCombo, {"BLOCK_FILTER", "PT1"}, true, nullptr, 0x0010, "D_037", false},
            {"FILTER_TIMECONSTANT", CParamRow::eSpin16, {}, false, "ms", 0x0020, "D_038", false},
            {"SIGNAL_ATTENUATION", CParamRow::eSpin, {}, false, "dB", 0x0040, "D_039", false},
            {"SIGNAL_OFFSET", CParamRow::eSpin, {}, false, "%", 0x0080, "D_040", true},
            {"AUTO_OFFSET", CParamRow::eCombo, {"FALSE", "TRUE"}, true, nullptr, 0x0002, "D_034", false},
            {"EMERGENCY_STOP", CParamRow::eCombo, {}, false, nullptr, 0x0100, "D_041", false, 1, nullptr, true}};
}

std::vector<double> ValuesOf(const Harrier::CProfibus& p)
{
    return {static_cast<double>(p.GetSignalSourceType()),
            static_cast<double>(p.GetFilterType()),
            static_cast<double>(p.GetMsFilterTimeConstant()),
            static_cast<double>(p.GetAmplification()),
            static_cast<double>(p.GetOffset()),
            static_cast<double>(p.GetAutoOffset()),
            static_cast<double>(p.GetEmergencyStopOutputPort())};
}

}  // namespace

CProfibusTree::CProfibusTree(CHarrierSetConfiguration* owner, PropTree::CPropTree* tree)
    : CChannelTree(owner, tree, ProfibusRows(), "PROFIBUS", nullptr)
{
    m_id = 0;
}

CString CProfibusTree::HeadingLabel() const
{
    CString label;
    label.Format("%s %d", GetText("PROFIBUS").GetString(), m_id + 1);
    return label;
}

CString CProfibusTree::LabelPrefix() const
{
    if (!QuickMenuMode())
        return CString();
    CString prefix;
    prefix.Format("%s %d ", GetText("PROFIBUS").GetString(), m_id + 1);
    return prefix;
}

CString CProfibusTree::ChannelText() const
{
    return HeadingLabel();
}

void CProfibusTree::Update(const Harrier::CProfibus& minimum, const Harrier::CProfibus& maximum,
                           const Harrier::CProfibus& value)
{
    m_built = true;
    // The ID must be set before the heading and the labels are made, as they are built from it: ID
    // 0 is shown as number 1.
    m_id = value.GetID();
    EnsureHeading();
    if (m_heading != nullptr)
        m_heading->SetLabelText(HeadingLabel());
    LOG_ASSERT(m_owner->Log(),
               minimum.GetOffsetRange() != -1 && maximum.GetOffsetRange() != -1 && value.GetOffsetRange() != -1,
               "invalid");

    const DWORD flags = value.GetQuickMenuFlags();
    // In quick-menu mode the item exists only while its bit is set: flags 0x000C contain 0x0004
    // and show it, flags 0x0008 do not.
    if (!QuickMenuMode() || (flags & kSignalSourceFlag) != 0) {
        if (m_pSignalSource == nullptr) {
            m_Allowed.clear();
            // Both ends are included. The counter is an int because a BYTE would wrap from 255 to
            // 0 and never leave the loop if the maximum were 255.
            for (int s = minimum.GetSignalSource(); s <= maximum.GetSignalSource(); ++s)
                m_Allowed.push_back(static_cast<BYTE>(s));
            CString label;
            label.Format("%s%s", LabelPrefix().GetString(), GetText("PROFIBUS_SIGNALSOURCE").GetString());
            m_pSignalSource = new PropTree::CPropTreeItemComboBox(m_id, TRUE);
            m_tree->InsertItem(m_pSignalSource, ItemParent());
            m_pSignalSource->SetLabelText(label);
            m_pSignalSource->CreateComboBox();
            m_pSignalSource->SetCheckBox(TRUE);
            m_pSignalSource->SetHelpText("D_035");
            m_pSignalSource->Expand(TRUE);
            m_pSignalSource->m_pEvents = this;
        }
        // Refilled on every update, since another channel may have taken or released a source in
        // the meantime.
        AddSignalSourceStrings(value.GetSignalSource(), m_pSignalSource);
        m_pSignalSource->m_nSelection = m_pSignalSource->CComboBox::GetCurSel();
        m_pSignalSource->m_lValue = value.GetSignalSource();
        m_pSignalSource->Check((flags & kSignalSourceFlag) != 0 ? TRUE : FALSE);
    } else if (m_pSignalSource != nullptr) {
        // The item may outlive this call, as its deletion is only posted; without an event target
        // it can no longer call back.
        m_pSignalSource->m_pEvents = nullptr;
        PostDeletion(m_pSignalSource);
        m_pSignalSource = nullptr;
    }

    UpdateRows(ValuesOf(minimum), ValuesOf(maximum), ValuesOf(value), flags, value.GetOffsetRange(),
               value.GetSignalSource() == kSourceOff);
    UpdateStrategies(value);
}

void CProfibusTree::AddSignalSourceStrings(BYTE current, CComboBox* list)
{
    list->ResetContent();
    // Works on a copy, so that m_Allowed keeps the sources now in use elsewhere and can offer them
    // again later. With 0 to 8 allowed and 2 taken, the list reads 1, 2, 4 to 8 and off. Source 3
    // then sits at index 2, which is why the source is stored as item data and not derived from
    // the index.
    std::vector<BYTE> free = m_Allowed;
    m_owner->RemoveUsedSignalSource(m_id, free);
    int selection = -1;
    for (size_t i = 0; i < free.size(); ++i) {
        CString text;
        if (free[i] == kSourceOff)
            text = GetText("OFF");
        else
            text.Format("%d", free[i] + 1);
        const int index = list->AddString(text);
        LOG_ASSERT(m_owner->Log(), index == static_cast<int>(i), "impossible");
        if (index >= 0)
            list->SetItemData(index, free[i]);
        if (free[i] == current)
            selection = index;
    }
    // A current source that is not among the free ones leaves the list without a selection;
    // GetProfibus then keeps the channel's source.
    if (selection < 0)
        LOG_ASSERT(m_owner->Log(), selection >= 0, "inconsisten signal source");
    else
        list->SetCurSel(selection);
}

void CProfibusTree::OnAddStringsComboBox(int /*nIdentifier*/, CComboBox* pList)
{
    // The current source is read before the refill, because ResetContent drops the selection and
    // the item data. With nothing selected, off is taken.
    const int selected = pList->GetCurSel();
    const BYTE current = static_cast<BYTE>(selected >= 0 ? pList->GetItemData(selected) & 0xFF : kSourceOff);
    AddSignalSourceStrings(current, pList);
}

// Nothing to store here: the choice stays in the combo box until GetProfibus reads it.
void CProfibusTree::OnCommitted(int /*nIdentifier*/, LONGLONG /*lData*/) {}

int CProfibusTree::GetProfibus(Harrier::CProfibus& channel) const
{
    if (!m_built || channel.GetID() != m_id) {
        LOG_MSG(m_owner->Log(), LOGLEVEL_WARNING, "tree incomplete");
        return 0;
    }
    // Starts from the channel's own values and flags, so that a parameter without an item is
    // written back as it was.
    std::vector<double> v = ValuesOf(channel);
    DWORD flags = channel.GetQuickMenuFlags();
    ReadRows(v, flags, channel.GetOffsetRange());
    if (m_pSignalSource != nullptr) {
        const int selected = m_pSignalSource->CComboBox::GetCurSel();
        if (selected >= 0)
            channel.SetSignalSource(static_cast<BYTE>(m_pSignalSource->CComboBox::GetItemData(selected) & 0xFF));
        flags = m_pSignalSource->IsChecked() ? (flags | kSignalSourceFlag) : (flags & ~kSignalSourceFlag);
    }
    channel.SetAutoOffset(v[eAutoOffset] != 0 ? TRUE : FALSE);
    channel.SetSignalSourceType(static_cast<Harrier::SignalSourceType>(v[eSignalType]));
    channel.SetFilterType(static_cast<Harrier::FilterType>(v[eFilterType]));
    channel.SetMsFilterTimeConstant(static_cast<WORD>(v[eTimeConstant]));
    channel.SetAmplification(static_cast<BYTE>(v[eAttenuation]));
    channel.SetOffset(static_cast<BYTE>(v[eOffset]));
    channel.SetEmergencyStopOutputPort(static_cast<BYTE>(v[eEmergencyStop]));
    channel.SetQuickMenuFlags(static_cast<WORD>(flags));
    if (ReadStrategies(channel) == 0)
        LOG_ASSERT(m_owner->Log(), false, "impossible");
    return 1;
}

void CProfibusTree::RemoveItems()
{
    if (m_pSignalSource != nullptr) {
        m_pSignalSource->m_pEvents = nullptr;
        // Read before the base class removes its items: under a heading the combo box goes with
        // its parent, so only one without a heading is posted by itself.
        if (m_heading == nullptr)
            PostDeletion(m_pSignalSource);
    }
    m_pSignalSource = nullptr;
    CChannelTree::RemoveItems();
}
