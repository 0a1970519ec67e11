/*
 * Turns the set parameters and the AE and voltage channels into property-tree items and writes the
 * edits back, all through one table-driven path. A derived Update flattens its three records into
 * vectors of doubles, UpdateRows creates, refreshes or removes the item of each row, and a channel
 * then hands its strategies to its CSignalSourceTree. Reading goes the other way: ReadRows
 * overwrites the record's values only where a row has an item, so what is not shown survives. Rows
 * are matched by position alone, so row table, value vectors and setters must change together.
 * Update has to run before reading, and m_built records that it did.
 */
#include "vqlib/vqgui/harriersetconfiguration/ParamTrees.h"

#include "vqdll/journal/LogMacros.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqlib/vqgui/harriersetconfiguration/HarrierSetConfiguration.h"
#include "vqlib/vqgui/harriersetconfiguration/SignalSourceTree.h"
#include "vqlib/vqgui/proptree/PropTreeItemCombo.h"
#include "vqlib/vqgui/proptree/PropTreeItemComboBox.h"
#include "vqlib/vqgui/proptree/PropTreeItemEdit.h"
#include "vqlib/vqgui/proptree/PropTreeItemSpinEdit.h"

#include <algorithm>
#include <cmath>

using PropTree::CPropTreeItem;
using PropTree::CPropTreeItemCombo;
using CSpinItem = PropTree::CPropTreeItemSpinEdit<unsigned char>;
using CWordSpinItem = PropTree::CPropTreeItemSpinEdit<unsigned short>;
using CDoubleSpinItem = PropTree::CPropTreeItemSpinEdit<double>;

namespace {

// Entry 0 stands for FALSE and entry 1 for TRUE; the readers turn every value other than 0 into
// TRUE.
const std::vector<const char*> kBoolKeys = {"FALSE", "TRUE"};
// The position is the offset range stored in the record, and RangeOfOffset holds the same four
// tops in the same order; a change here needs one there.
const std::vector<const char*> kOffsetRanges = {"0..25 %", "0..66 %", "0..150 %", "0..200 %"};

// Clamps before the cast, since converting a double outside the target's range is undefined: 300
// gives 255, -1 gives 0, and 12.7 is cut to 12. NaN passes through clamp unchanged and must not
// arrive here.
BYTE Byte(double value)
{
    return static_cast<BYTE>(std::clamp(value, 0.0, 255.0));
}

// Same rule as Byte for 16-bit spins: 70000 gives 65535 and -1 gives 0.
WORD Word(double value)
{
    return static_cast<WORD>(std::clamp(value, 0.0, 65535.0));
}

}  // namespace

// --- CParamTree ------------------------------------------------------------------------------------

CParamTree::CParamTree(CHarrierSetConfiguration* owner, PropTree::CPropTree* tree, std::vector<CParamRow> rows,
                       const char* headingKey, const char* headingHelp, HeadingKind headingKind)
    : m_owner(owner), m_tree(tree), m_rows(std::move(rows)), m_headingKey(headingKey), m_headingHelp(headingHelp),
      m_headingKind(headingKind), m_items(m_rows.size(), nullptr)
{
}

bool CParamTree::QuickMenuMode() const
{
    return m_owner->IsQuickMenuMode();
}

// Null means the root of the tree. m_settings is set only below a channel heading, so items of
// plain and own headings hang directly on the heading, and a tree without a heading puts them at
// the root even in full mode.
CPropTreeItem* CParamTree::ItemParent() const
{
    if (QuickMenuMode())
        return nullptr;
    return m_settings != nullptr ? m_settings : m_heading;
}

// The item is not destroyed during this call, so the caller has to drop its own pointer at once
// and not wait for the item to vanish.
void CParamTree::PostDeletion(CPropTreeItem* item)
{
    PostItemDeletion(*m_tree, item);
}

CString CParamTree::HeadingLabel() const
{
    return GetText(m_headingKey);
}

PropTree::CPropTreeItemComboBox* CParamTree::NewComboBox(int code, CPropTreeItem* parent, const CString& label,
                                                         const char* firstEntry, DWORD_PTR firstData)
{
    return NewStrategyComboBox(*m_tree, code, parent, label, firstEntry, firstData);
}

// Safe to repeat: an existing heading is kept, so UpdateRows can call it on every update and
// CSetParamsTree can call it earlier to place its name item first.
void CParamTree::EnsureHeading()
{
    if (m_heading != nullptr || QuickMenuMode() || m_headingKind == eNoHeading)
        return;
    switch (m_headingKind) {
    case ePlainHeading:
        m_heading = m_tree->InsertItem(new CPropTreeItem());
        m_heading->SetLabelText(HeadingLabel());
        break;
    case eChannelHeading:
        m_heading = NewComboBox(0, nullptr, HeadingLabel(), GetText("ADD"), kAddEntry);
        break;
    default:
        m_heading = MakeHeading();
        break;
    }
    // MakeHeading returns null by default, so a derived class that supplies no heading ends here
    // and its items go to the root.
    if (m_heading == nullptr)
        return;
    m_heading->SetHelpText(m_headingHelp);
    m_heading->Expand(TRUE);
    // The parameters get their own "SETTINGS" node, which keeps them apart from the strategies:
    // those receive m_heading itself as their parent in UpdateStrategies.
    if (m_headingKind == eChannelHeading) {
        m_settings = m_tree->InsertItem(new CPropTreeItem(), m_heading);
        m_settings->SetLabelText(GetText("SETTINGS"));
        m_settings->Expand(TRUE);
    }
}

// Replaces both bounds for a known offset range, for example 2 gives 0..150. For a value outside
// 0..3, such as -1 for "none", both arguments stay as the caller set them, so they must be
// initialised beforehand.
void CParamTree::RangeOfOffset(int offsetRange, double& minimum, double& maximum)
{
    static const int kTops[] = {25, 66, 150, 200};
    if (offsetRange >= 0 && offsetRange <= 3) {
        minimum = 0;
        maximum = kTops[offsetRange];
    }
}

// Makes the item of one row and inserts it under ItemParent, so the heading must exist by then.
// The item starts at its minimum; UpdateRows sets the real value and the check mark right
// afterwards.
CPropTreeItem* CParamTree::CreateItem(size_t index, double minimum, double maximum)
{
    const CParamRow& row = m_rows[index];
    CPropTreeItem* item = nullptr;
    CString label;
    label.Format("%s%s", LabelPrefix().GetString(), GetText(row.label).GetString());
    // The local string has to outlive the switch, because `special` points into it while the spin
    // item is constructed.
    const CString zero = row.zeroKey != nullptr ? GetText(row.zeroKey) : CString();
    const char* special = row.zeroKey != nullptr ? zero.GetString() : nullptr;
    switch (row.kind) {
    case CParamRow::eCombo: {
        // Negative bounds are raised to 0 first, since casting a negative double to DWORD is
        // undefined.
        auto* combo = new CPropTreeItemCombo(static_cast<DWORD>(std::max(minimum, 0.0)),
                                             static_cast<DWORD>(std::max(maximum, 0.0)));
        m_tree->InsertItem(combo, ItemParent());
        combo->SetLabelText(label);
        combo->CreateComboBox();
        // The loop includes the maximum: 3 gives FALSE, "LIMIT 1", "LIMIT 2" and "LIMIT 3", so
        // entry n stands for limit n and entry 0 for no limit. The list is built once, when the
        // item is created.
        if (row.limitEntries) {
            for (int n = 0; n <= static_cast<int>(maximum); ++n) {
                CString entry;
                entry.Format("%s %d", GetText("LIMIT").GetString(), n);
                combo->AddString(n == 0 ? GetText("FALSE").GetString() : entry.GetString());
            }
        }
        for (const char* entry : row.entries)
            combo->AddString(row.entriesAreKeys ? GetText(entry).GetString() : entry);
        item = combo;
        break;
    }
    case CParamRow::eSpin: {
        auto* spin =
            new CSpinItem(Byte(minimum), Byte(maximum), Byte(minimum), Byte(row.step), row.unit, TRUE, FALSE, special);
        m_tree->InsertItem(spin, ItemParent());
        item = spin;
        break;
    }
    case CParamRow::eSpin16: {
        auto* spin = new CWordSpinItem(Word(minimum), Word(maximum), Word(minimum), Word(row.step), row.unit, TRUE,
                                       FALSE, special);
        m_tree->InsertItem(spin, ItemParent());
        item = spin;
        break;
    }
    case CParamRow::eSpinDouble: {
        auto* spin = new CDoubleSpinItem(minimum, maximum, minimum, row.step, row.unit, TRUE, FALSE, special);
        m_tree->InsertItem(spin, ItemParent());
        item = spin;
        break;
    }
    }
    item->SetLabelText(label);
    item->SetCheckBox(TRUE);
    item->SetHelpText(row.help);
    return item;
}

// Brings the items in line with the record, row by row, and can be repeated with new values. The
// three vectors are indexed without a check and must each hold at least as many values as there
// are rows.
void CParamTree::UpdateRows(const std::vector<double>& minimum, const std::vector<double>& maximum,
                            const std::vector<double>& value, DWORD flags, int offsetRange, bool hideAll)
{
    EnsureHeading();
    // Channel and own headings are labelled again on each update because HeadingLabel is virtual
    // and may depend on the record; a plain heading keeps the label it got when created.
    if (m_heading != nullptr && m_headingKind != ePlainHeading)
        m_heading->SetLabelText(HeadingLabel());
    // Set even if no row ends up visible, so a quick-menu tree without flagged parameters still
    // counts as built and can be read.
    m_built = true;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const CParamRow& row = m_rows[i];
        // NaN is kUnchanged. It compares unequal even to itself, so the test has to be isnan and
        // not ==.
        if (std::isnan(value[i]))
            continue;
        const bool shown = !hideAll && (!QuickMenuMode() || (flags & row.flag) != 0);
        if (!shown) {
            PostDeletion(m_items[i]);
            // Cleared along with the posted deletion, so that ReadRows skips the row and a later
            // update creates a fresh item.
            m_items[i] = nullptr;
            continue;
        }
        double low = minimum[i];
        double high = maximum[i];
        // An offset row takes its bounds from the channel's offset range instead of the records:
        // with range 1 the spin runs 0..66. -1 is accepted silently and keeps the records' bounds;
        // other values outside 0..3 are reported.
        if (row.offset) {
            if (offsetRange < -1 || offsetRange > 3)
                LOG_ASSERT(m_owner->Log(), offsetRange >= 0 && offsetRange <= 3, "impossible");
            RangeOfOffset(offsetRange, low, high);
        }
        if (m_items[i] == nullptr)
            m_items[i] = CreateItem(i, low, high);
        switch (row.kind) {
        case CParamRow::eCombo:
            static_cast<CPropTreeItemCombo*>(m_items[i])->SetCurSel(static_cast<int>(value[i]));
            break;
        case CParamRow::eSpin: {
            auto* spin = static_cast<CSpinItem*>(m_items[i]);
            // The range is set on existing items too, as the offset range may have changed since
            // the item was created, and it is set before the value so that the value meets its new
            // bounds.
            spin->ChangeMinMax(Byte(low), Byte(high));
            spin->SetItemValue(Byte(value[i]));
            break;
        }
        case CParamRow::eSpin16: {
            auto* spin = static_cast<CWordSpinItem*>(m_items[i]);
            spin->ChangeMinMax(Word(low), Word(high));
            spin->SetItemValue(Word(value[i]));
            break;
        }
        case CParamRow::eSpinDouble: {
            auto* spin = static_cast<CDoubleSpinItem*>(m_items[i]);
            spin->ChangeMinMax(low, high);
            spin->SetItemValue(value[i]);
            break;
        }
        }
        // The check mark shows the quick-menu flag. In quick-menu mode a shown row has its flag
        // set, so it starts out checked.
        m_items[i]->Check((flags & row.flag) != 0 ? TRUE : FALSE);
    }
}

// Overwrites only the entries of rows that have an item. The caller therefore fills `values` and
// `flags` from the record first, and hidden parameters come through with their old value and flag.
void CParamTree::ReadRows(std::vector<double>& values, DWORD& flags, int offsetRange) const
{
    for (size_t i = 0; i < m_rows.size(); ++i) {
        CPropTreeItem* item = m_items[i];
        if (item == nullptr)
            continue;
        switch (m_rows[i].kind) {
        case CParamRow::eCombo:
            values[i] = static_cast<double>(static_cast<CPropTreeItemCombo*>(item)->GetCurSelData());
            break;
        case CParamRow::eSpin:
            values[i] = static_cast<CSpinItem*>(item)->m_Value;
            break;
        case CParamRow::eSpin16:
            values[i] = static_cast<CWordSpinItem*>(item)->m_Value;
            break;
        case CParamRow::eSpinDouble:
            values[i] = static_cast<CDoubleSpinItem*>(item)->m_Value;
            break;
        }
        // Cuts the offset to the top of the range passed in: with range 1 an entry of 80 becomes
        // 66. If the range is not 0..3, `high` stays 255, which a byte spin cannot exceed.
        if (m_rows[i].offset) {
            double low = 0;
            double high = 255;
            RangeOfOffset(offsetRange, low, high);
            values[i] = std::min(values[i], high);
        }
        // Changes this row's bit alone. With AE flags 0x0060 and AE_OFFSET (0x0040) unchecked, the
        // result is 0x0020.
        flags = item->IsChecked() ? (flags | m_rows[i].flag) : (flags & ~m_rows[i].flag);
    }
}

// Forgets all items at once although their deletion is only posted, and clears m_built, so the
// readers refuse to work until the next update.
void CParamTree::RemoveItems()
{
    // The children go with their heading, so posting them as well would delete them twice; only
    // items without a heading are posted singly.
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

// --- CChannelTree ----------------------------------------------------------------------------------

CChannelTree::CChannelTree(CHarrierSetConfiguration* owner, PropTree::CPropTree* tree, std::vector<CParamRow> rows,
                           const char* headingKey, const char* headingHelp)
    : CParamTree(owner, tree, std::move(rows), headingKey, headingHelp, eChannelHeading)
{
}

// Defined here because the header only forward-declares CSignalSourceTree, and unique_ptr needs
// the complete type to delete it.
CChannelTree::~CChannelTree() = default;

// The cast holds because EnsureHeading makes a channel heading with NewComboBox. Null in
// quick-menu mode, before the first update and after a removal.
PropTree::CPropTreeItemComboBox* CChannelTree::GetAddComboBox() const
{
    return m_heading != nullptr && m_headingKind == eChannelHeading
               ? static_cast<PropTree::CPropTreeItemComboBox*>(m_heading)
               : nullptr;
}

// Removes parameters and strategies together. With a heading, the strategy nodes are its children
// and only their events need detaching; without one they stand at the root and the strategies'
// tree must remove them itself.
void CChannelTree::RemoveItems()
{
    if (m_heading != nullptr) {
        // The nodes go with the heading; nothing may call the strategies' tree meanwhile.
        if (auto* add = GetAddComboBox())
            add->m_pEvents = nullptr;
        if (m_signalSourceTree)
            m_signalSourceTree->DetachEvents();
        CParamTree::RemoveItems();
    } else {
        CParamTree::RemoveItems();
        if (m_signalSourceTree)
            m_signalSourceTree->RemoveItems();
    }
    // Must come last, since the "ADD" box refers to this object until its m_pEvents is cleared
    // above. It also has to go because it was built with the old heading; the next
    // UpdateStrategies makes one for the new heading.
    m_signalSourceTree.reset();
}

// Has to follow UpdateRows: the strategies' tree takes m_heading once, at its creation, and in
// full mode the heading must exist by then. Later calls reuse the same tree.
void CChannelTree::UpdateStrategies(const Harrier::CSignalSource& value)
{
    if (!m_signalSourceTree)
        m_signalSourceTree = std::make_unique<CSignalSourceTree>(m_owner, m_tree, m_heading, ChannelText());
    if (auto* add = GetAddComboBox())
        add->m_pEvents = m_signalSourceTree.get();
    // Only the CSignalSource part of the channel record is taken over, and it must be in place
    // before UpdateTree shows it.
    m_signalSourceTree->m_SignalSourceMessage = value;
    m_signalSourceTree->UpdateTree();
}

// Pulls the edits from the strategy items into the message first, then copies the message over the
// signal-source part of `channel`; the parameters of the derived record are not part of that
// assignment.
int CChannelTree::ReadStrategies(Harrier::CSignalSource& channel) const
{
    if (!m_signalSourceTree)
        return 0;
    m_signalSourceTree->UpdateConfiguration();
    channel = m_signalSourceTree->m_SignalSourceMessage;
    return 1;
}

// --- CSetParamsTree --------------------------------------------------------------------------------

CSetParamsTree::CSetParamsTree(CHarrierSetConfiguration* owner, PropTree::CPropTree* tree)
    : CParamTree(owner, tree,
                 {{"CONTINUOUS_MSRMNT", CParamRow::eCombo, kBoolKeys, true, nullptr, 1, "D_002", false},
                  {"MEASUREMENT_TIME", CParamRow::eSpin, {}, false, "s", 2, "D_005", false}},
                 "GENERAL_SETTINGS", nullptr, ePlainHeading)
{
}

// Shows the record, and on the first full-mode update also creates the set-name item. In
// quick-menu mode there is no name item, so the name cannot be edited there.
void CSetParamsTree::Update(const Harrier::CSetParams& minimum, const Harrier::CSetParams& maximum,
                            const Harrier::CSetParams& value)
{
    // Tests m_built because UpdateRows sets it further down; this way the name item is created
    // once per build and lands above the parameters.
    if (!m_built && !QuickMenuMode()) {
        // The heading with the set name first, then the parameters below it.
        EnsureHeading();
        auto* name = new PropTree::CPropTreeItemEdit();
        m_tree->InsertItem(name, m_heading);
        name->SetLabelText(GetText("PB_SET_Name_TEXT"));
        name->SetHelpText("D_061");
        m_name = name;
    }
    if (m_name != nullptr)
        m_name->SetItemValue(reinterpret_cast<LPARAM>(value.GetSetName().GetString()));
    // The order within each list is that of the row table: continuous measurement, then
    // measurement time. -1 says that this record has no offset range.
    UpdateRows(
        {static_cast<double>(minimum.GetContinuousMeasurement()), static_cast<double>(minimum.GetMeasurementTime())},
        {static_cast<double>(maximum.GetContinuousMeasurement()), static_cast<double>(maximum.GetMeasurementTime())},
        {static_cast<double>(value.GetContinuousMeasurement()), static_cast<double>(value.GetMeasurementTime())},
        value.GetQuickMenuFlags(), -1);
}

// Edits `params` in place, so it should hold the current record on entry: fields without an item
// keep what it brings along. Before the first update it stays untouched and the result is 0.
int CSetParamsTree::GetSetParams(Harrier::CSetParams& params) const
{
    if (!m_built)
        return 0;
    std::vector<double> values = {static_cast<double>(params.GetContinuousMeasurement()),
                                  static_cast<double>(params.GetMeasurementTime())};
    DWORD flags = params.GetQuickMenuFlags();
    ReadRows(values, flags, -1);
    params.SetContinuousMeasurement(values[0] != 0 ? TRUE : FALSE);
    params.SetMeasurementTime(Byte(values[1]));
    params.SetQuickMenuFlags(flags);
    if (m_name != nullptr)
        params.SetSetName(reinterpret_cast<const char*>(m_name->GetItemValue()));
    return 1;
}

// Use this rather than RemoveItems alone: the name item is a child of the heading and goes with
// it, but the base class does not know m_name, which would be left pointing to a deleted item.
void CSetParamsTree::RemoveAll()
{
    RemoveItems();
    m_name = nullptr;
}

// --- CAETree ---------------------------------------------------------------------------------------

CAETree::CAETree(CHarrierSetConfiguration* owner, PropTree::CPropTree* tree)
    : CChannelTree(owner, tree,
                   {{"AE_INPUT", CParamRow::eCombo, {"S1", "S2", "S3", "S4"}, false, nullptr, 0x0004, "D_006", false},
                    {"AE_SIGNAL_SMOOTHING",
                     CParamRow::eCombo,
                     {"3 Hz", "10 Hz", "30 Hz", "100 Hz", "300 Hz"},
                     false,
                     nullptr,
                     0x0008,
                     "D_007",
                     false},
                    {"AE_FRQ_RANGE",
                     CParamRow::eCombo,
                     {"LOW_FRQ", "MIDDLE_LOW_FRQ", "MIDDLE_HIGH_FRQ", "HIGH_FRQ"},
                     true,
                     nullptr,
                     0x0010,
                     "D_008",
                     false},
                    {"AE_AMPLIFICATION", CParamRow::eSpin, {}, false, "dB", 0x0020, "D_009", false},
                    {"AE_OFFSET_RANGE", CParamRow::eCombo, kOffsetRanges, false, nullptr, 0x0001, "D_003", false},
                    {"AE_OFFSET", CParamRow::eSpin, {}, false, "%", 0x0040, "D_010", true},
                    {"AE_AUTOOFFSET", CParamRow::eCombo, kBoolKeys, true, nullptr, 0x0002, "D_004", false},
                    {"CRASH_AMPLIFICATION",
                     CParamRow::eCombo,
                     {"0 dB", "5 dB", "10 dB", "15 dB", "20 dB", "25 dB", "30 dB", "35 dB"},
                     false,
                     nullptr,
                     0x0080,
                     "D_015",
                     false},
                    {"CRASH_OFFSET", CParamRow::eSpin, {}, false, "%", 0x0100, "D_016", false},
                    {"CRASH_LIMIT", CParamRow::eSpin, {}, false, "%", 0x0200, "D_017", false}},
                   "AE_CRASH", "D_022")
{
}

namespace {

// Flattens the channel in the row order of the CAETree constructor. GetAE and the check in Update
// use these positions as plain numbers: 4 is the offset range, 5 the offset it bounds, 7 the crash
// amplification.
std::vector<double> ValuesOf(const Harrier::CAE& c)
{
    return {static_cast<double>(c.GetAEInput()),        static_cast<double>(c.GetAESignalSmoothing()),
            static_cast<double>(c.GetFrequencyRange()), static_cast<double>(c.GetAEAmplification()),
            static_cast<double>(c.GetAEOffsetRange()),  static_cast<double>(c.GetAEOffset()),
            static_cast<double>(c.GetAEAutoOffset()),   static_cast<double>(c.GetCrashAmplification()),
            static_cast<double>(c.GetCrashOffset()),    static_cast<double>(c.GetCrashLimit())};
}

// Same rule for CVoltageTree: 0 is the amplification, 1 the offset range, 2 the offset it bounds
// and 3 the automatic offset.
std::vector<double> ValuesOf(const Harrier::CVoltage& c)
{
    return {static_cast<double>(c.GetVoltageAmplification()), static_cast<double>(c.GetVoltageOffsetRange()),
            static_cast<double>(c.GetVoltageOffset()), static_cast<double>(c.GetVoltageAutoOffset())};
}

}  // namespace

CString CAETree::ChannelText() const
{
    return GetText("AE");
}

// Remembers the channel's ID for GetAE, then shows parameters and strategies. The parameters come
// first because UpdateRows creates the heading that the strategies hang on.
void CAETree::Update(const Harrier::CAE& minimum, const Harrier::CAE& maximum, const Harrier::CAE& value)
{
    m_id = value.GetID();
    const std::vector<double> low = ValuesOf(minimum);
    const std::vector<double> high = ValuesOf(maximum);
    const std::vector<double> now = ValuesOf(value);
    // These are the combo rows except the Boolean one (6). A -1 in any of the three records is
    // reported, as it matches no entry of the list.
    for (size_t i : {0u, 1u, 2u, 4u, 7u})
        LOG_ASSERT(m_owner->Log(), low[i] != -1 && high[i] != -1 && now[i] != -1, "invalid");
    UpdateRows(low, high, now, value.GetQuickMenuFlags(), value.GetAEOffsetRange());
    UpdateStrategies(value);
}

// Starts from the values already in `channel`, so parameters hidden in quick-menu mode come back
// unchanged. If Update has not run since construction or the last removal, this is logged,
// `channel` stays as it is and the result is 0.
int CAETree::GetAE(Harrier::CAE& channel) const
{
    if (!m_built) {
        LOG_ASSERT(m_owner->Log(), m_built, "BuildTree not called");
        return 0;
    }
    std::vector<double> v = ValuesOf(channel);
    DWORD flags = channel.GetQuickMenuFlags();
    ReadRows(v, flags, static_cast<int>(v[4]));
    // The ID is that of the record last shown, not the one `channel` came with.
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
    // The highest flag in the row table is 0x0200, so the cast to WORD loses none of this tree's
    // bits.
    channel.SetQuickMenuFlags(static_cast<WORD>(flags));
    ReadStrategies(channel);
    return 1;
}

// --- CVoltageTree ----------------------------------------------------------------------------------

CVoltageTree::CVoltageTree(CHarrierSetConfiguration* owner, PropTree::CPropTree* tree)
    : CChannelTree(owner, tree,
                   {{"MEASUREMENT_RANGE",
                     CParamRow::eCombo,
                     {"1 V", "2 V", "5 V", "10 V", "-1..1 V", "-2..2 V", "-5..5 V", "-10..10 V"},
                     false,
                     nullptr,
                     0x04,
                     "D_018",
                     false},
                    {"OFFSET_RANGE", CParamRow::eCombo, kOffsetRanges, false, nullptr, 0x01, "D_019", false},
                    {"OFFSET", CParamRow::eSpin, {}, false, "%", 0x08, "D_021", true},
                    {"AUTO_OFFSET", CParamRow::eCombo, kBoolKeys, true, nullptr, 0x02, "D_020", false}},
                   "VOLTAGE_CHANNEL", "D_058")
{
}

// Without a heading in quick-menu mode, a label such as that of OFFSET would not tell which
// channel it belongs to, so the channel name and a space go in front. In full mode the heading
// says it.
CString CVoltageTree::LabelPrefix() const
{
    if (!QuickMenuMode())
        return CString();
    CString prefix;
    prefix.Format("%s ", GetText("VOLTAGE_CHANNEL").GetString());
    return prefix;
}

CString CVoltageTree::ChannelText() const
{
    return GetText("VOLTAGE_CHANNEL");
}

// Works like CAETree::Update, with the offset range taken from the voltage record.
void CVoltageTree::Update(const Harrier::CVoltage& minimum, const Harrier::CVoltage& maximum,
                          const Harrier::CVoltage& value)
{
    m_id = value.GetID();
    const std::vector<double> low = ValuesOf(minimum);
    const std::vector<double> high = ValuesOf(maximum);
    const std::vector<double> now = ValuesOf(value);
    // Measurement range and offset range are the combo rows whose -1 has no entry; row 3 is
    // Boolean and is not checked.
    for (size_t i : {0u, 1u})
        LOG_ASSERT(m_owner->Log(), low[i] != -1 && high[i] != -1 && now[i] != -1, "invalid");
    UpdateRows(low, high, now, value.GetQuickMenuFlags(), value.GetVoltageOffsetRange());
    UpdateStrategies(value);
}

// Counterpart of Update, filling `channel` in place on the same terms as GetAE, except that a tree
// not yet built is no logged error here: the result is simply 0.
int CVoltageTree::GetVoltage(Harrier::CVoltage& channel) const
{
    if (!m_built)
        return 0;
    std::vector<double> v = ValuesOf(channel);
    DWORD flags = channel.GetQuickMenuFlags();
    ReadRows(v, flags, static_cast<int>(v[1]));
    channel.SetID(m_id);
    channel.SetVoltageAmplification(static_cast<Harrier::VoltageAmplification>(v[0]));
    channel.SetVoltageOffsetRange(static_cast<Harrier::VoltageOffsetRange>(v[1]));
    channel.SetVoltageOffset(Byte(v[2]));
    channel.SetVoltageAutoOffset(v[3] != 0 ? TRUE : FALSE);
    // The flags of the four rows end at 0x08 and fit a BYTE; a row with a flag above 0x80 would
    // lose it here.
    channel.SetQuickMenuFlags(static_cast<BYTE>(flags));
    ReadStrategies(channel);
    return 1;
}
