// CHarrierSetConfiguration: one set of a Harrier module in a property tree, editable within the
// minimum and maximum set values the module reports, with the set's quick-menu selection (the
// parameters the data pages show in their compact tree) kept per module and set in the table
// QuickMenu of the system configuration database ("Cockpit_SysConfig").
//
// Full mode: every parameter under a heading of its channel, each with a check box for its
// quick-menu flag. Quick-menu mode: a "SET_NUMBER" item, then only the flagged parameters as a
// flat list. The mode is fixed at construction.
//
//   CHarrierSetConfiguration quick(true, address);
//   quick.GetTree().Create(WS_CHILD | WS_VISIBLE, rect, parent, 100);
//   quick.m_MinSetValues = min; quick.SetMaxSetValues(max); quick.m_DefaultSetValues = min;
//   quick.SetSet(active, CHarrierSetConfiguration::eLoadQuickMenu);
//   ... on PTN_ITEMCHANGED: Harrier::CSet edited = quick.GetSet(nullptr);
//
// Supervision strategies (limits, envelopes) come from a catalogue, the supervision-strategy part
// of the three range records; each belongs to at most one channel of the set. In full mode each
// channel heading is an "ADD" combo box and each strategy a combo box ("CHANGE", "DELETE", the
// free strategies); CollectStrategies fills them.
//
// Module IDs and set numbers reach SQL as bound parameters; the column Set is quoted ([Set]).
// Thread: the user-interface thread of the tree. Owner: the page that shows the tree; the items
// belong to the tree.
#pragma once

#include "vqdll/plantdata/DirectSQL.h"
#include "vqlib/vqbas/DataString.h"
#include "vqlib/vqgui/PropTree.h"
#include "vqlib/vqgui/harriersetconfiguration/ParamTrees.h"
#include "vqlib/vqgui/harriersetconfiguration/ProfibusTree.h"
#include "vqlib/vqgui/harriersetconfiguration/StrategyNodes.h"
#include "vqlib/vqprt/harrier/Set.h"
#include "vqlib/vqprt/harrier/SetRange.h"

#include <array>
#include <memory>
#include <vector>

class CLogComponent;

namespace PropTree {
template <class T>
class CPropTreeItemSpinEdit;
}

class CHarrierSetConfiguration : public CDirectSQL {
public:
    // Modes of SetSet and GetSet.
    enum Mode { eKeepQuickMenu = 0, eLoadQuickMenu = 1, eSaveQuickMenu = 2, eDefaultQuickMenu = 3 };
    static constexpr int kNoModule = 255;

    CHarrierSetConfiguration(bool quickMenuMode, int moduleID = kNoModule);
    ~CHarrierSetConfiguration() override;

    // Called before an envelope is removed from a channel; the set dialog deletes it in the
    // module. Here: "impossible" (no owner that can delete envelopes).
    virtual void OnDeleteEnvelope(BYTE set, BYTE envelopeID);

    bool IsQuickMenuMode() const { return m_quickMenuMode; }
    // The module whose QuickMenu rows are read and written.
    void SetModuleID(int moduleID) { m_ModuleID = static_cast<BYTE>(moduleID & 0xFF); }
    int GetModuleID() const { return m_ModuleID; }
    PropTree::CPropTree& GetTree() { return m_Tree; }
    CLogComponent* Log() const;

    // Takes a set of the module and shows it; modes 0, 1 and 3 (others refused as "impossible").
    void SetSet(const Harrier::CSet& set, int mode);
    // The set with the tree's values and quick-menu flags; `previous` receives the set as it was.
    Harrier::CSet GetSet(Harrier::CSet* previous);
    // As above, then mode 1 reloads the quick menu and rebuilds the tree, mode 2 saves it.
    Harrier::CSet GetSet(int mode, Harrier::CSet* previous);
    void SetMaxSetValues(const Harrier::CSetRange& maximum);
    void UpdateTree();
    void RemoveTreeItems();
    // The channel an item belongs to: type 0 (set parameters, ID 0), 2 (AE), 7 (voltage) or 5
    // (Profibus) with the channel's ID; 1 when the item lies below one of these headings, else 0.
    int GetSignalSource(const PropTree::CPropTreeItem* item, int& type, BYTE& id) const;
    // Fills a strategy combo box (code: see StrategyNodes.h) with the fixed entries and the
    // catalogue's strategies no channel uses; 1, or 0 (list untouched) when inconsistent.
    int CollectStrategies(int comboCode, CComboBox* combo, bool envelopesAllowed);
    // The catalogue's strategies no channel uses (envelopes only when allowed); 0 when inconsistent.
    int FreeStrategies(std::vector<CStrategy>& list, bool envelopesAllowed) const;
    // Strikes from `sources` the signal sources of the set's other Profibus channels (off never).
    void RemoveUsedSignalSource(BYTE profibusID, std::vector<BYTE>& sources) const;
    // 1 when a row was read into the data string.
    int LoadDataStringFromDataBase();
    void SaveDataStringToDataBase();
    // The set-number item of quick-menu mode (null before the first update and in full mode).
    PropTree::CPropTreeItemSpinEdit<unsigned char>* GetSetNumberItem() const { return m_pSetNumber; }
    int GetProfibusMismatch() const { return m_ProfibusMismatch; }
    const Base::CDataString& GetDataString() const { return m_DataString; }
    const Harrier::CSet& CurrentSet() const { return m_Set; }
    CSetParamsTree& GetSetParamsTree() { return m_SetParamsTree; }
    CAETree& GetAETree() { return m_AETree; }
    CVoltageTree& GetVoltageTree() { return m_VoltageTree; }
    // Profibus tree n (0..3); null when the maximum set values have no such channel.
    CProfibusTree* GetProfibusTree(size_t n) const
    {
        return n < m_ProfibusTrees.size() ? m_ProfibusTrees[n].get() : nullptr;
    }

    Harrier::CSetRange m_MinSetValues;
    Harrier::CSetRange m_MaxSetValues;
    Harrier::CSetRange m_DefaultSetValues;

private:
    bool m_quickMenuMode;
    PropTree::CPropTree m_Tree;
    Harrier::CSet m_Set;
    PropTree::CPropTreeItemSpinEdit<unsigned char>* m_pSetNumber = nullptr;  // owned by the tree
    CSetParamsTree m_SetParamsTree;
    CAETree m_AETree;
    CVoltageTree m_VoltageTree;
    std::array<std::unique_ptr<CProfibusTree>, 4> m_ProfibusTrees;
    Base::CDataString m_DataString;
    BYTE m_ModuleID;
    int m_ProfibusMismatch = 0;
    bool m_database = false;
};
