#include "vqlib/vqgui/harriersetconfiguration/ParamTrees.h"

#include "vqdll/journal/LogMacros.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqlib/vqgui/harriersetconfiguration/HarrierSetConfiguration.h"
#include "vqlib/vqgui/proptree/PropTreeItemCombo.h"
#include "vqlib/vqgui/proptree/PropTreeItemEdit.h"
#include "vqlib/vqgui/proptree/PropTreeItemSpinEdit.h"

#include <algorithm>

using PropTree::CPropTreeItem;
using PropTree::CPropTreeItemCombo;
using CSpinItem = PropTree::CPropTreeItemSpinEdit<unsigned char>;

namespace {


const std::vector<const char*> kBoolKeys = {"FALSE", "TRUE"};
const std::vector<const char*> kOffsetRanges = {"0..25 %", "0..66 %", "0..150 %", "0..200 %"};

BYTE Byte(int value)
{
    return static_cast<BYTE>(std::clamp(value, 0, 255));
}

}  // namespace

// --- CParamTree ------------------------------------------------------------------------------------

CParamTree::CParamTree(CHarrierSetConfiguration* owner, PropTree::CPropTree* tree, std::vector<CParamRow> rows,
                       const char* headingKey, const char* headingHelp, bool comboHeading)
    : m_owner(owner), m_tree(tree), m_rows(std::move(rows)), m_headingKey(headingKey), m_headingHelp(headingHelp),
      m_comboHeading(comboHeading), m_items(m_rows.size(), nullptr)
{
}

bool CParamTree::QuickMenuMode() const
{
    return m_owner->IsQuickMenuMode();
}

CPropTreeItem* CParamTree::ItemParent() const
{
    if (QuickMenuMode())
        return nullptr;
    return m_settings != nullptr ? m_settings : m_heading;
}

void CParamTree::PostDeletion(CPropTreeItem* item)
{
    if (item == nullptr)
        return;
    if (m_tree->GetSafeHwnd() != nullptr && ::IsWindow(m_tree->GetSafeHwnd()))
        ::PostMessage(m_tree->GetSafeHwnd(), WM_PROPTREE_DELETEITEM, reinterpret_cast<WPARAM>(item), 0);
    else
        m_tree->Delete(item);  // no window: nothing can be delivered, the item goes at once
}

void CParamTree::RangeOfOffset(int offsetRange, int& minimum, int& maximum)
{
    static const int kTops[] = {25, 66, 150, 200};
    if (offsetRange >= 0 && offsetRange <= 3) {
        minimum = 0;
        maximum = kTops[offsetRange];
    }
}

CPropTreeItem* CParamTree::CreateItem(size_t index, int minimum, int maximum)
{
    const CParamRow& row = m_rows[index];
    CPropTreeItem* item = nullptr;
    CString label;
    label.Format("%s%s", LabelPrefix().GetString(), GetText(row.label).GetString());
    if (row.kind == CParamRow::eCombo) {
        auto* combo = new CPropTreeItemCombo(static_cast<DWORD>(std::max(minimum, 0)), static_cast<DWORD>(std::max(maximum, 0)));
        m_tree->InsertItem(combo, ItemParent());
        combo->SetLabelText(label);
        combo->CreateComboBox();
        for (const char* entry : row.entries)
            combo->AddString(row.entriesAreKeys ? GetText(entry).GetString() : entry);
        item = combo;
    } else {
        auto* spin = new CSpinItem(Byte(minimum), Byte(maximum), Byte(minimum), 1, row.unit, TRUE, FALSE, nullptr);
        m_tree->InsertItem(spin, ItemParent());
        spin->SetLabelText(label);
        item = spin;
    }
    item->SetCheckBox(TRUE);
    item->SetHelpText(row.help);
    return item;
}

void CParamTree::UpdateRows(const std::vector<int>& minimum, const std::vector<int>& maximum,
                            const std::vector<int>& value, DWORD flags, int offsetRange)
{
    if (!m_built && !QuickMenuMode() && m_headingKey != nullptr) {
        m_heading = m_tree->InsertItem(new CPropTreeItem());
        m_heading->SetLabelText(GetText(m_headingKey));
        m_heading->SetHelpText(m_headingHelp);
        m_heading->Expand(TRUE);
        if (m_comboHeading) {
            m_settings = m_tree->InsertItem(new CPropTreeItem(), m_heading);
            m_settings->SetLabelText(GetText("SETTINGS"));
            m_settings->Expand(TRUE);
        }
    }
    m_built = true;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const CParamRow& row = m_rows[i];
        const bool shown = !QuickMenuMode() || (flags & row.flag) != 0;
        if (!shown) {
            PostDeletion(m_items[i]);
            m_items[i] = nullptr;
            continue;
        }
        int low = minimum[i];
        int high = maximum[i];
        if (row.offset) {
            if (offsetRange < -1 || offsetRange > 3)
                LOG_ASSERT(m_owner->Log(), offsetRange >= 0 && offsetRange <= 3, "impossible");
            RangeOfOffset(offsetRange, low, high);
        }
        if (m_items[i] == nullptr)
            m_items[i] = CreateItem(i, low, high);
        if (row.kind == CParamRow::eCombo) {
            static_cast<CPropTreeItemCombo*>(m_items[i])->SetCurSel(value[i]);
        } else {
            auto* spin = static_cast<CSpinItem*>(m_items[i]);
            spin->ChangeMinMax(Byte(low), Byte(high));
            spin->SetItemValue(Byte(value[i]));
        }
        m_items[i]->Check((flags & row.flag) != 0 ? TRUE : FALSE);
    }
}

void CParamTree::ReadRows(std::vector<int>& values, DWORD& flags, int offsetRange) const
{
    for (size_t i = 0; i < m_rows.size(); ++i) {
        CPropTreeItem* item = m_items[i];
        if (item == nullptr)
            continue;
        if (m_rows[i].kind == CParamRow::eCombo) {
            values[i] = static_cast<int>(static_cast<CPropTreeItemCombo*>(item)->GetCurSelData());
        } else {
            int value = static_cast<CSpinItem*>(item)->m_Value;
            if (m_rows[i].offset) {
                int low = 0;
                int high = 255;
                RangeOfOffset(offsetRange, low, high);
                value = std::min(value, high);
            }
            values[i] = value;
        }
        flags = item->IsChecked() ? (flags | m_rows[i].flag) : (flags & ~m_rows[i].flag);
    }
}

void CParamTree::RemoveItems()
{
    if (m_heading != nullptr) {
        PostDeletion(m_heading);
    } else {
        for (CPropTreeItem* item : m_items)
            PostDeletion(item);
    }
    m_heading = nullptr;
    m_settings = nullptr;
    std::fill(m_items.begin(), m_items.end(), nullptr);
    m_built = false;
}

// --- CSetParamsTree --------------------------------------------------------------------------------

CSetParamsTree::CSetParamsTree(CHarrierSetConfiguration* owner, PropTree::CPropTree* tree)
    : CParamTree(owner, tree,
                 {{"CONTINUOUS_MSRMNT", CParamRow::eCombo, kBoolKeys, true, nullptr, 1, "D_002", false},
                  {"MEASUREMENT_TIME", CParamRow::eSpin, {}, false, "s", 2, "D_005", false}},
                 "GENERAL_SETTINGS", nullptr, false)
{
}

void CSetParamsTree::Update(const Harrier::CSetParams& minimum, const Harrier::CSetParams& maximum,
                            const Harrier::CSetParams& value)
{
    const bool first = !m_built;
    if (first && !QuickMenuMode()) {
        // The heading with the set name first, then the parameters below it.
        UpdateRows({0, 0}, {0, 0}, {0, 0}, 0, -1);
        for (CPropTreeItem*& item : m_items) {
            PostDeletion(item);
            item = nullptr;
        }
        auto* name = new PropTree::CPropTreeItemEdit();
        m_tree->InsertItem(name, m_heading);
        name->SetLabelText(GetText("PB_SET_Name_TEXT"));
        name->SetHelpText("D_061");
        m_name = name;
    }
    if (m_name != nullptr)
        m_name->SetItemValue(reinterpret_cast<LPARAM>(value.GetSetName().GetString()));
    UpdateRows({minimum.GetContinuousMeasurement(), minimum.GetMeasurementTime()},
               {maximum.GetContinuousMeasurement(), maximum.GetMeasurementTime()},
               {value.GetContinuousMeasurement(), value.GetMeasurementTime()}, value.GetQuickMenuFlags(), -1);
}

int CSetParamsTree::GetSetParams(Harrier::CSetParams& params) const
{
    if (!m_built)
        return 0;
    std::vector<int> values = {params.GetContinuousMeasurement(), params.GetMeasurementTime()};
    DWORD flags = params.GetQuickMenuFlags();
    ReadRows(values, flags, -1);
    params.SetContinuousMeasurement(values[0] != 0 ? TRUE : FALSE);
    params.SetMeasurementTime(Byte(values[1]));
    params.SetQuickMenuFlags(flags);
    if (m_name != nullptr)
        params.SetSetName(reinterpret_cast<const char*>(m_name->GetItemValue()));
    return 1;
}

void CSetParamsTree::RemoveAll()
{
    RemoveItems();
    m_name = nullptr;
}

// --- CAETree ---------------------------------------------------------------------------------------

CAETree::CAETree(CHarrierSetConfiguration* owner, PropTree::CPropTree* tree)
    : CParamTree(owner, tree,
                 {{"AE_INPUT", CParamRow::eCombo, {"S1", "S2", "S3", "S4"}, false, nullptr, 0x0004, "D_006", false},
                  {"AE_SIGNAL_SMOOTHING", CParamRow::eCombo, {"3 Hz", "10 Hz", "30 Hz", "100 Hz", "300 Hz"}, false,
                   nullptr, 0x0008, "D_007", false},
                  {"AE_FRQ_RANGE", CParamRow::eCombo, {"LOW_FRQ", "MIDDLE_LOW_FRQ", "MIDDLE_HIGH_FRQ", "HIGH_FRQ"}, true,
                   nullptr, 0x0010, "D_008", false},
                  {"AE_AMPLIFICATION", CParamRow::eSpin, {}, false, "dB", 0x0020, "D_009", false},
                  {"AE_OFFSET_RANGE", CParamRow::eCombo, kOffsetRanges, false, nullptr, 0x0001, "D_003", false},
                  {"AE_OFFSET", CParamRow::eSpin, {}, false, "%", 0x0040, "D_010", true},
                  {"AE_AUTOOFFSET", CParamRow::eCombo, kBoolKeys, true, nullptr, 0x0002, "D_004", false},
                  {"CRASH_AMPLIFICATION", CParamRow::eCombo,
                   {"0 dB", "5 dB", "10 dB", "15 dB", "20 dB", "25 dB", "30 dB", "35 dB"}, false, nullptr, 0x0080,
                   "D_015", false},
                  {"CRASH_OFFSET", CParamRow::eSpin, {}, false, "%", 0x0100, "D_016", false},
                  {"CRASH_LIMIT", CParamRow::eSpin, {}, false, "%", 0x0200, "D_017", false}},
                 "AE_CRASH", "D_022", true)
{
}

namespace {

std::vector<int> ValuesOf(const Harrier::CAE& c)
{
    return {c.GetAEInput(),         c.GetAESignalSmoothing(), c.GetFrequencyRange(),     c.GetAEAmplification(),
            c.GetAEOffsetRange(),   c.GetAEOffset(),          c.GetAEAutoOffset(),       c.GetCrashAmplification(),
            c.GetCrashOffset(),     c.GetCrashLimit()};
}

std::vector<int> ValuesOf(const Harrier::CVoltage& c)
{
    return {c.GetVoltageAmplification(), c.GetVoltageOffsetRange(), c.GetVoltageOffset(), c.GetVoltageAutoOffset()};
}

}  // namespace

void CAETree::Update(const Harrier::CAE& minimum, const Harrier::CAE& maximum, const Harrier::CAE& value)
{
    m_id = value.GetID();
    const std::vector<int> low = ValuesOf(minimum);
    const std::vector<int> high = ValuesOf(maximum);
    const std::vector<int> now = ValuesOf(value);
    for (size_t i : {0u, 1u, 2u, 4u, 7u})
        LOG_ASSERT(m_owner->Log(), low[i] != -1 && high[i] != -1 && now[i] != -1, "invalid");
    UpdateRows(low, high, now, value.GetQuickMenuFlags(), value.GetAEOffsetRange());
}

int CAETree::GetAE(Harrier::CAE& channel) const
{
    if (!m_built) {
        LOG_ASSERT(m_owner->Log(), m_built, "BuildTree not called");
        return 0;
    }
    std::vector<int> v = ValuesOf(channel);
    DWORD flags = channel.GetQuickMenuFlags();
    ReadRows(v, flags, v[4]);
    channel.SetID(m_id);
    channel.SetAEInput(static_cast<Harrier::AEInput>(v[0]));
    channel.SetAESignalSmoothing(static_cast<Harrier::AESignalSmoothing>(v[1]));
    channel.SetFrequencyRange(static_cast<Harrier::AEFrequencyRange>(v[2]));
    channel.SetAEAmplification(Byte(v[3]));
    channel.SetAEOffsetRange(static_cast<Harrier::AEOffsetRange>(v[4]));
    channel.SetAEOffset(Byte(v[5]));
    channel.SetAEAutoOffset(v[6] != 0 ? TRUE : FALSE);
    channel.SetCrashAmplification(static_cast<Harrier::CrashAmplification>(v[7]));
    channel.SetCrashOffset(Byte(v[8]));
    channel.SetCrashLimit(Byte(v[9]));
    channel.SetQuickMenuFlags(static_cast<WORD>(flags));
    return 1;
}

// --- CVoltageTree ----------------------------------------------------------------------------------

CVoltageTree::CVoltageTree(CHarrierSetConfiguration* owner, PropTree::CPropTree* tree)
    : CParamTree(owner, tree,
                 {{"MEASUREMENT_RANGE", CParamRow::eCombo,
                   {"1 V", "2 V", "5 V", "10 V", "-1..1 V", "-2..2 V", "-5..5 V", "-10..10 V"}, false, nullptr, 0x04,
                   "D_018", false},
                  {"OFFSET_RANGE", CParamRow::eCombo, kOffsetRanges, false, nullptr, 0x01, "D_019", false},
                  {"OFFSET", CParamRow::eSpin, {}, false, "%", 0x08, "D_021", true},
                  {"AUTO_OFFSET", CParamRow::eCombo, kBoolKeys, true, nullptr, 0x02, "D_020", false}},
                 "VOLTAGE_CHANNEL", "D_058", true)
{
}

CString CVoltageTree::LabelPrefix() const
{
    if (!QuickMenuMode())
        return CString();
    CString prefix;
    prefix.Format("%s ", GetText("VOLTAGE_CHANNEL").GetString());
    return prefix;
}

void CVoltageTree::Update(const Harrier::CVoltage& minimum, const Harrier::CVoltage& maximum,
                          const Harrier::CVoltage& value)
{
    m_id = value.GetID();
    const std::vector<int> low = ValuesOf(minimum);
    const std::vector<int> high = ValuesOf(maximum);
    const std::vector<int> now = ValuesOf(value);
    for (size_t i : {0u, 1u})
        LOG_ASSERT(m_owner->Log(), low[i] != -1 && high[i] != -1 && now[i] != -1, "invalid");
    UpdateRows(low, high, now, value.GetQuickMenuFlags(), value.GetVoltageOffsetRange());
}

int CVoltageTree::GetVoltage(Harrier::CVoltage& channel) const
{
    if (!m_built)
        return 0;
    std::vector<int> v = ValuesOf(channel);
    DWORD flags = channel.GetQuickMenuFlags();
    ReadRows(v, flags, v[1]);
    channel.SetID(m_id);
    channel.SetVoltageAmplification(static_cast<Harrier::VoltageAmplification>(v[0]));
    channel.SetVoltageOffsetRange(static_cast<Harrier::VoltageOffsetRange>(v[1]));
    channel.SetVoltageOffset(Byte(v[2]));
    channel.SetVoltageAutoOffset(v[3] != 0 ? TRUE : FALSE);
    channel.SetQuickMenuFlags(static_cast<BYTE>(flags));
    return 1;
}
