/*
 * Shows one parameter set as a property tree, reads the edited values back, and keeps the set's
 * quick menu as text in a database table. m_Set is the current set: SetSet fills it and UpdateTree
 * passes it, with the minimum and maximum sets, to the sub-trees, while GetSet pulls the edits
 * back into it. m_DataString carries the quick menu text between encoding, decoding and SQL.
 * SetMaxSetValues has to run before a set with Profibus channels is shown, because it creates
 * their sub-trees. The strategy methods work out which limits and envelopes no channel uses yet
 * and offer them in a combo box.
 */
#include "vqlib/vqgui/harriersetconfiguration/HarrierSetConfiguration.h"

#include "vqdll/journal/LogMacros.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqlib/vqbas/BaseLog.h"
#include "vqlib/vqgui/proptree/PropTreeItemSpinEdit.h"
#include "vqlib/vqgui/harriersetconfiguration/SignalSourceTree.h"
#include "vqlib/vqprt/harrier/QuickMenu.h"

#include <algorithm>

namespace {

constexpr const char* kDataSource = "Cockpit_SysConfig";
// The primary key allows one row per module, type and set, and SaveDataStringToDataBase relies on
// it. Set is an SQL keyword and therefore stands in brackets.
constexpr const char* kCreateTable =
    "CREATE TABLE QuickMenu (ModuleID INT, ModuleType VARCHAR(20), [Set] INT, Data VARCHAR(255), "
    "PRIMARY KEY (ModuleID, ModuleType, [Set]));";
// Parameters are bound by position, and the order differs: the insert takes module, set, data, but
// the update takes data, module, set. Change a statement together with its CSqlParameters chain.
constexpr const char* kInsert = "INSERT INTO QuickMenu VALUES(?,'HARRIER',?,?);";
constexpr const char* kUpdate = "UPDATE QuickMenu SET Data=? WHERE ModuleID=? AND ModuleType='HARRIER' AND [Set]=?;";
constexpr const char* kSelect = "SELECT Data FROM QuickMenu WHERE ModuleID=? AND ModuleType='HARRIER' AND [Set]=?;";
// Equals the width of the Data column. The save asserts the lower bound of 250 characters.
constexpr UINT kDataCapacity = 255;
constexpr int kLongestText = 250;

}  // namespace

// The sub-trees keep a pointer to this object and to m_Tree. Of moduleID the low byte alone is
// kept, so 300 would become 44, and this byte is the key in the table.
CHarrierSetConfiguration::CHarrierSetConfiguration(bool quickMenuMode, int moduleID)
    : m_MinSetValues("notSet"), m_MaxSetValues("notSet"), m_DefaultSetValues("notSet"), m_quickMenuMode(quickMenuMode),
      m_Set("notSet"), m_SetParamsTree(this, &m_Tree), m_AETree(this, &m_Tree), m_VoltageTree(this, &m_Tree),
      m_DataString(kDataCapacity), m_ModuleID(static_cast<BYTE>(moduleID & 0xFF))
{
    // Without a connection the object still works as an editor: m_database is not set, and load
    // and save check it before any SQL.
    if (Open(kDataSource) != 0) {
        LOG_MSG(Log(), LOGLEVEL_ERROR, "Connect to database failed!");
        return;
    }
    m_database = true;
    // The SELECT serves as a test for the table. CREATE TABLE runs only if it fails, and the
    // message appears only if both fail.
    if (ExecuteSQLStatement("SELECT * FROM QuickMenu", 1) == -1 && ExecuteSQLStatement(kCreateTable, 1) == -1)
        LOG_MSG(Log(), LOGLEVEL_ERROR, "Create table (QuickMenu) failed!");
    EnableAutoLogging(0);
}

CHarrierSetConfiguration::~CHarrierSetConfiguration()
{
    // Done in the destructor body, while the sub-trees that point to m_Tree still exist; members
    // are destroyed after it.
    if (m_Tree.GetSafeHwnd() != nullptr)
        m_Tree.DestroyWindow();
}

void CHarrierSetConfiguration::OnDeleteEnvelope(BYTE /*set*/, BYTE /*envelopeID*/)
{
    // Part of the interface the sub-trees call back on, but not expected to be called here, so a
    // call shows up as an assertion.
    LOG_ASSERT(Log(), false, "impossible");
}

CLogComponent* CHarrierSetConfiguration::Log() const
{
    return ::Base::g_pLogGUIToolkit;
}

// --- Sets ---------------------------------------------------------------------------------------------

void CHarrierSetConfiguration::SetSet(const Harrier::CSet& set, int mode)
{
    // eSaveQuickMenu is valid for GetSet but not here. The check comes before any change, so a
    // wrong mode leaves set and tree as they were.
    if (mode != eKeepQuickMenu && mode != eLoadQuickMenu && mode != eDefaultQuickMenu) {
        LOG_ASSERT(Log(), mode == eKeepQuickMenu || mode == eLoadQuickMenu || mode == eDefaultQuickMenu, "impossible");
        return;
    }
    // Compares with the old m_Set, so it must come before the switch overwrites it. A different
    // set number removes the rows, and UpdateTree builds them again at the end.
    if (m_quickMenuMode && set.GetSet() != m_Set.GetSet()) {
        RemoveTreeItems();
        if (m_Tree.GetSafeHwnd() != nullptr)
            m_Tree.GetList()->RedrawWindow(nullptr, nullptr, RDW_ERASENOW | RDW_UPDATENOW | RDW_ALLCHILDREN);
        m_Tree.FocusFirst();
    }
    UINT size = 0;
    switch (mode) {
    case eKeepQuickMenu: {
        // Reads the tree and encodes the quick menu before m_Set is replaced. The text is then
        // decoded into the new set, which thus takes over the quick menu that was shown.
        const Harrier::CSet shown = GetSet(nullptr);
        UINT written = 0;
        shown.EncodeQuickMenu(m_DataString.GetBuffer(), m_DataString.GetCapacity(), &written);
        m_DataString.SetData(written);
        m_Set = set;
        const BYTE* data = m_DataString.GetData(&size);
        m_Set.DecodeQuickMenu(data, size);
        break;
    }
    case eLoadQuickMenu: {
        // Has to come before the load, which uses the number in m_Set as its key.
        m_Set = set;
        LoadDataStringFromDataBase();
        const BYTE* data = m_DataString.GetData(&size);
        m_Set.DecodeQuickMenu(data, size);
        break;
    }
    // Only eDefaultQuickMenu gets here, as other modes were turned away above. The text is a
    // built-in constant, so failing to decode it is a programming error.
    default: {
        m_Set = set;
        m_DataString.SetString(Harrier::kDefaultQuickMenu);
        const BYTE* data = m_DataString.GetData(&size);
        const int decoded = m_Set.DecodeQuickMenu(data, size);
        LOG_ASSERT(Log(), decoded != 0, "must not fail!");
        break;
    }
    }
    UpdateTree();
}

Harrier::CSet CHarrierSetConfiguration::GetSet(Harrier::CSet* previous)
{
    // Copied before the sub-trees write into m_Set, so that the caller can compare the values
    // before and after the edit.
    if (previous != nullptr)
        *previous = m_Set;
    // A set lacking one of the three parts has nothing to read the tree into and is returned
    // unchanged.
    if (m_Set.GetSetParams() == nullptr || m_Set.GetAE() == nullptr || m_Set.GetVoltage() == nullptr)
        return m_Set;
    // The sub-trees write straight into m_Set, one after the other. If one fails, the parts read
    // before it keep their new values and the rest stay as they were.
    if (m_SetParamsTree.GetSetParams(*m_Set.GetSetParams()) == 0) {
        LOG_ASSERT(Log(), m_SetParamsTree.IsBuilt(), "impossible");
        LOG_MSG(Log(), LOGLEVEL_ERROR, "GetSetParams failed");
        return m_Set;
    }
    if (m_AETree.GetAE(*m_Set.GetAE()) == 0) {
        LOG_ASSERT(Log(), false, "GetAE failed");
        return m_Set;
    }
    if (m_VoltageTree.GetVoltage(*m_Set.GetVoltage()) == 0) {
        LOG_ASSERT(Log(), false, "GetVoltage failed");
        return m_Set;
    }
    auto& channels = m_Set.GetProfibusArray();
    if (channels.GetSize() < 1 || channels.GetSize() > 4)
        return m_Set;
    // A slot can be empty, since UpdateTree clears the slots on a mismatch in quick menu mode, and
    // there may be more slots than channels. Both are skipped, but a failed read ends the loop.
    for (size_t n = 0; n < m_ProfibusTrees.size(); ++n) {
        if (!m_ProfibusTrees[n] || static_cast<INT_PTR>(n) >= channels.GetSize())
            continue;
        if (m_ProfibusTrees[n]->GetProfibus(channels[static_cast<INT_PTR>(n)]) == 0) {
            LOG_MSG(Log(), LOGLEVEL_WARNING, "GetProfibus%d failed", static_cast<int>(n + 1));
            break;
        }
    }
    return m_Set;
}

Harrier::CSet CHarrierSetConfiguration::GetSet(int mode, Harrier::CSet* previous)
{
    // The copy is taken before the mode is handled. With eLoadQuickMenu the caller therefore gets
    // the set as edited, while m_Set and the tree go on with the loaded quick menu.
    Harrier::CSet result = GetSet(previous);
    switch (mode) {
    case eKeepQuickMenu:
        break;
    case eLoadQuickMenu: {
        RemoveTreeItems();
        LoadDataStringFromDataBase();
        UINT size = 0;
        const BYTE* data = m_DataString.GetData(&size);
        m_Set.DecodeQuickMenu(data, size);
        UpdateTree();
        break;
    }
    case eSaveQuickMenu:
        // Saves m_Set, which GetSet has just refreshed from the tree, so the stored text includes
        // the latest edits.
        SaveDataStringToDataBase();
        break;
    default:
        LOG_ASSERT(Log(), mode >= eKeepQuickMenu && mode <= eSaveQuickMenu, "impossible");
        break;
    }
    return result;
}

void CHarrierSetConfiguration::SetMaxSetValues(const Harrier::CSetRange& maximum)
{
    m_MaxSetValues = maximum;
    // The rows are taken out of m_Tree while the sub-tree still exists to do it; only then is the
    // object released.
    for (auto& tree : m_ProfibusTrees) {
        if (tree)
            tree->RemoveItems();
        tree.reset();
    }
    // There are four slots, so a maximum set with six channels would still get four sub-trees.
    // They stay without values until UpdateTree runs.
    const auto count = std::min<INT_PTR>(m_MaxSetValues.GetProfibusArray().GetSize(), 4);
    for (INT_PTR n = 0; n < count; ++n)
        m_ProfibusTrees[static_cast<size_t>(n)] = std::make_unique<CProfibusTree>(this, &m_Tree);
}

// --- The tree ------------------------------------------------------------------------------------------

void CHarrierSetConfiguration::UpdateTree()
{
    m_ProfibusMismatch = 0;
    if (m_quickMenuMode) {
        // The set number row is created once and reused. Range and value are set again on each
        // pass because the minimum and maximum sets may have changed, with the range first so that
        // the value is placed within the new bounds.
        if (m_pSetNumber == nullptr) {
            m_pSetNumber = new PropTree::CPropTreeItemSpinEdit<unsigned char>(
                m_MinSetValues.GetSet(), m_MaxSetValues.GetSet(), m_MinSetValues.GetSet(), 1, "", TRUE, FALSE, nullptr);
            m_Tree.InsertItem(m_pSetNumber);
            m_pSetNumber->SetLabelText(GetText("SET_NUMBER"));
        }
        m_pSetNumber->ChangeMinMax(m_MinSetValues.GetSet(), m_MaxSetValues.GetSet());
        m_pSetNumber->SetItemValue(static_cast<unsigned char>(m_Set.GetSet()));
    }
    // A section is updated only if minimum, maximum and current set all have it; the pointers are
    // followed without further checks.
    if (m_MinSetValues.GetSetParams() && m_MaxSetValues.GetSetParams() && m_Set.GetSetParams())
        m_SetParamsTree.Update(*m_MinSetValues.GetSetParams(), *m_MaxSetValues.GetSetParams(), *m_Set.GetSetParams());
    if (m_MinSetValues.GetAE() && m_MaxSetValues.GetAE() && m_Set.GetAE())
        m_AETree.Update(*m_MinSetValues.GetAE(), *m_MaxSetValues.GetAE(), *m_Set.GetAE());
    if (m_MinSetValues.GetVoltage() && m_MaxSetValues.GetVoltage() && m_Set.GetVoltage())
        m_VoltageTree.Update(*m_MinSetValues.GetVoltage(), *m_MaxSetValues.GetVoltage(), *m_Set.GetVoltage());
    // Differing channel counts are noted in m_ProfibusMismatch and logged. In quick menu mode the
    // Profibus sub-trees go as well, and SetMaxSetValues is what creates them again.
    if (m_MaxSetValues.GetProfibusArray().GetSize() != m_Set.GetProfibusArray().GetSize()) {
        m_ProfibusMismatch = 1;
        LOG_MSG(Log(), LOGLEVEL_WARNING, "Profibus values are different with the Min/Max-values!!!!!!");
        if (m_quickMenuMode) {
            for (auto& tree : m_ProfibusTrees) {
                if (tree)
                    tree->RemoveItems();
                tree.reset();
            }
        }
    }
    const auto& minimum = m_MinSetValues.GetProfibusArray();
    const auto& maximum = m_MaxSetValues.GetProfibusArray();
    const auto& value = m_Set.GetProfibusArray();
    for (INT_PTR n = 0; n < 4; ++n) {
        // The shortest of the three arrays decides. With 3 minimum, 3 maximum and 2 current
        // channels, n = 0 and 1 pass and 2 and 3 are skipped.
        if (minimum.GetSize() <= n || maximum.GetSize() <= n || value.GetSize() <= n)
            continue;
        CProfibusTree* tree = m_ProfibusTrees[static_cast<size_t>(n)].get();
        if (tree == nullptr) {
            LOG_ASSERT(Log(), tree != nullptr, "impossible");
            continue;
        }
        tree->Update(minimum[n], maximum[n], value[n]);
    }
}

// Clears the rows but keeps the Profibus sub-tree objects, unlike SetMaxSetValues, so UpdateTree
// can fill them again. The set number row stays.
void CHarrierSetConfiguration::RemoveTreeItems()
{
    m_SetParamsTree.RemoveAll();
    m_AETree.RemoveItems();
    m_VoltageTree.RemoveItems();
    for (auto& tree : m_ProfibusTrees) {
        if (tree)
            tree->RemoveItems();
    }
}

int CHarrierSetConfiguration::GetSignalSource(const PropTree::CPropTreeItem* item, int& type, BYTE& id) const
{
    const PropTree::CPropTreeItem* top = item;
    // Climbs until the item has a parent but no grandparent, which is a section heading directly
    // below the root. A value two levels under a heading takes two steps. The root itself does not
    // move and matches no heading.
    while (top != nullptr && top->GetParent() != nullptr && top->GetParent()->GetParent() != nullptr)
        top = top->GetParent();
    if (top == nullptr)
        return 0;
    if (top == m_SetParamsTree.GetHeading()) {
        LOG_MSG(Log(), LOGLEVEL_DEBUG, "SetParamsTree selected");
        type = 0;
        id = 0;
        return 1;
    }
    if (top == m_AETree.GetHeading()) {
        LOG_MSG(Log(), LOGLEVEL_DEBUG, "AETree selected");
        type = 2;
        id = m_AETree.GetID();
        return 1;
    }
    if (top == m_VoltageTree.GetHeading()) {
        LOG_MSG(Log(), LOGLEVEL_DEBUG, "VoltageTree selected");
        type = 7;
        id = m_VoltageTree.GetID();
        return 1;
    }
    // type and id are written only together with a return of 1. All Profibus channels share type
    // 5, so id is what tells them apart.
    for (size_t n = 0; n < m_ProfibusTrees.size(); ++n) {
        if (m_ProfibusTrees[n] && top == m_ProfibusTrees[n]->GetHeading()) {
            LOG_MSG(Log(), LOGLEVEL_DEBUG, "Profibus%dTree selected", static_cast<int>(n + 1));
            type = 5;
            id = m_ProfibusTrees[n]->GetID();
            return 1;
        }
    }
    return 0;
}

// --- Strategies -------------------------------------------------------------------------------------------

int CHarrierSetConfiguration::FreeStrategies(std::vector<CStrategy>& list, bool envelopesAllowed) const
{
    const Harrier::CSupervisionStrategy* minimum = m_MinSetValues.GetSupervisionStrategy();
    const Harrier::CSupervisionStrategy* maximum = m_MaxSetValues.GetSupervisionStrategy();
    const Harrier::CSupervisionStrategy* defaults = m_DefaultSetValues.GetSupervisionStrategy();
    // The three sets must agree in their number of limits and envelopes. This is checked before
    // the list is cleared, so a failure here leaves the caller's list alone.
    if (minimum == nullptr || maximum == nullptr || defaults == nullptr ||
        minimum->GetLimitArray().GetSize() != maximum->GetLimitArray().GetSize() ||
        minimum->GetLimitArray().GetSize() != defaults->GetLimitArray().GetSize() ||
        minimum->GetEnvelopeArray().GetSize() != maximum->GetEnvelopeArray().GetSize() ||
        minimum->GetEnvelopeArray().GetSize() != defaults->GetEnvelopeArray().GetSize()) {
        LOG_ASSERT(Log(), false, "not all strategies available");
        return 0;
    }
    list.clear();
    for (INT_PTR i = 0; i < minimum->GetLimitArray().GetSize(); ++i) {
        const BYTE id = minimum->GetLimitArray()[i].GetID();
        // Equal counts do not prove equal IDs, so each ID of the minimum set is looked up in the
        // other two. A failure from here on leaves a partly filled list, which must not be used
        // after a return of 0.
        Harrier::CLimit found;
        if (m_MaxSetValues.FindLimit(id, found) == 0 || m_DefaultSetValues.FindLimit(id, found) == 0) {
            LOG_ASSERT(Log(), false, "limit not available in all entities (inconsistent)");
            return 0;
        }
        list.push_back({kLimitStrategy, id});
    }
    if (envelopesAllowed) {
        for (INT_PTR i = 0; i < minimum->GetEnvelopeArray().GetSize(); ++i) {
            const BYTE id = minimum->GetEnvelopeArray()[i].GetID();
            Harrier::CEnvelope found;
            if (m_MaxSetValues.FindEnvelope(id, found) == 0 || m_DefaultSetValues.FindEnvelope(id, found) == 0) {
                LOG_ASSERT(Log(), false, "envelope not available in all entities (inconsistent)");
                return 0;
            }
            list.push_back({kEnvelopeStrategy, id});
        }
    }
    // AE and voltage are fixed members, while Profibus slots may be empty. The pointers are
    // borrowed for this call.
    std::vector<const CChannelTree*> channels = {&m_AETree, &m_VoltageTree};
    for (const auto& tree : m_ProfibusTrees) {
        if (tree)
            channels.push_back(tree.get());
    }
    for (const CChannelTree* channel : channels) {
        // Each channel strikes the strategies it uses from the list, so what remains is free for
        // all of them. A channel without a strategy tree uses none and is passed over.
        const CSignalSourceTree* strategies = channel->GetSignalSourceTree();
        if (strategies != nullptr && strategies->RemoveUsedStrategies(list, envelopesAllowed) == 0)
            return 0;
    }
    return 1;
}

int CHarrierSetConfiguration::CollectStrategies(int comboCode, CComboBox* combo, bool envelopesAllowed)
{
    std::vector<CStrategy> list;
    // The list is built before the combo is emptied, so on failure the combo keeps its old
    // entries.
    if (FreeStrategies(list, envelopesAllowed) == 0)
        return 0;
    combo->ResetContent();
    // The high word selects the entries offered, and the low word travels in the delete entry. For
    // 0x00010003, kind is 1 and the delete entry carries kDeleteEntry + 3.
    const int kind = (comboCode >> 16) & 0xFFFF;
    auto add = [combo](const CString& text, DWORD_PTR data) {
        const int index = combo->AddString(text.GetString());
        // AddString returns a negative value on failure, and there is then no entry to attach the
        // data to.
        if (index >= 0)
            combo->SetItemData(index, data);
    };
    if (kind == 0) {
        add(GetText("ADD"), kAddEntry);
    } else if (kind == 1 || kind == 2) {
        add(GetText("CHANGE"), kChangeEntry);
        add(GetText("DELETE"), kDeleteEntry + static_cast<DWORD_PTR>(comboCode & 0xFFFF));
    } else {
        LOG_ASSERT(Log(), false, "impossible");
    }
    LOG_MSG(Log(), LOGLEVEL_DEBUG, "Available strategies:");
    for (const CStrategy& strategy : list) {
        CString text;
        // The text counts from one, the data from zero: ID 4 is shown as 5. The ID fits in a byte,
        // so type * 256 + ID can be split again without loss.
        text.Format("%s %d", GetText(strategy.m_Type == kLimitStrategy ? "LIMIT" : "ENV_Envelope").GetString(),
                    strategy.m_ID + 1);
        add(text, static_cast<DWORD_PTR>(strategy.m_Type) * 256 + strategy.m_ID);
    }
    // SetCurSel sends no CBN_SELCHANGE, so filling the combo does not look like a choice by the
    // user.
    combo->SetCurSel(0);
    return 1;
}

void CHarrierSetConfiguration::RemoveUsedSignalSource(BYTE profibusID, std::vector<BYTE>& sources) const
{
    const auto& channels = m_Set.GetProfibusArray();
    for (INT_PTR i = 0; i < channels.GetSize(); ++i) {
        // The channel asking is left out so that its own present source stays on offer. kSourceOff
        // may be used by several channels and is not struck off.
        if (channels[i].GetID() == profibusID || channels[i].GetSignalSource() == CProfibusTree::kSourceOff)
            continue;
        // With sources 1, 2 and 3 and another channel on 2, 1 and 3 remain. A source that is not
        // in the list, for instance because two channels share it, triggers the assertion.
        const auto found = std::find(sources.begin(), sources.end(), channels[i].GetSignalSource());
        if (found == sources.end())
            LOG_ASSERT(Log(), false, "inconsistent");
        else
            sources.erase(found);
    }
}

// --- The QuickMenu table ----------------------------------------------------------------------------------

int CHarrierSetConfiguration::LoadDataStringFromDataBase()
{
    if (!m_database)
        return 0;
    if (ExecuteSQLStatement(kSelect, CSqlParameters().Int(m_ModuleID).Int(m_Set.GetSet()), 1) == -1) {
        LOG_MSG(Log(), LOGLEVEL_ERROR, "Get quick menu data failed!");
        return 0;
    }
    const short fetched = Fetch();
    // Both 0 and 1 count as a row that can be read. 100 returns 0 without an error entry, unlike
    // other results. m_DataString is changed only on success.
    if (fetched == 0 || fetched == 1) {
        CString text;
        if (GetCol(1, text) == -1) {
            LOG_MSG(Log(), LOGLEVEL_ERROR, "SQL GetCol failed (%d)!", -1);
            return 0;
        }
        m_DataString.SetString(text.GetString());
        return 1;
    }
    if (fetched != 100)
        LOG_MSG(Log(), LOGLEVEL_ERROR, "SQL fetch failed (%d)!", static_cast<int>(fetched));
    return 0;
}

void CHarrierSetConfiguration::SaveDataStringToDataBase()
{
    UINT written = 0;
    // Encoding comes before the database check, so m_DataString holds the current quick menu even
    // when nothing can be stored.
    m_Set.EncodeQuickMenu(m_DataString.GetBuffer(), m_DataString.GetCapacity(), &written);
    m_DataString.SetData(written);
    const CString& text = m_DataString.GetString();
    LOG_ASSERT(Log(), text.GetLength() <= kLongestText, "impossible");
    if (!m_database)
        return;
    // Tries the insert first. If the row exists, the primary key makes it fail and the update
    // below replaces the data. An error is logged only when both fail.
    if (ExecuteSQLStatement(kInsert, CSqlParameters().Int(m_ModuleID).Int(m_Set.GetSet()).Text(text.GetString()), 1) !=
        -1)
        return;
    if (ExecuteSQLStatement(kUpdate, CSqlParameters().Text(text.GetString()).Int(m_ModuleID).Int(m_Set.GetSet()), 1) ==
        -1)
        LOG_MSG(Log(), LOGLEVEL_ERROR, "Insert into QuickMenu failed!");
}
